#!/usr/bin/env bash
# Times the real jianli on a long generated session (200 entries, then
# rounds of listings, queries, statistics, modifies and deletes, no save or
# load) against cat writing the very same screen bytes, and prints the ratio
# of their times and both peaks of resident memory.
#
#   bench/compare_with_cat.sh [BUILD_DIR] [ROUNDS] [RUNS]
#
# Each command runs RUNS times and its fastest run counts, once with the
# output thrown away (/dev/null) and once through a pipe to a reader, as a
# terminal would read it.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-200}
runs=${3:-7}
jianli=$build/jianli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/tests/make_session" "$rounds" > session
"$jianli" < session > screens
if grep -q '你输入错误' screens; then
  echo "the generated session went out of step with the screens" >&2
  exit 1
fi

now() { date +%s%N; }
fastest() {  # fastest of $runs runs of "$@", in nanoseconds
  local best=0 start took
  for _ in $(seq "$runs"); do
    start=$(now); "$@"; took=$(( $(now) - start ))
    if (( best == 0 || took < best )); then best=$took; fi
  done
  echo "$best"
}
jianli_to_null() { "$jianli" < session > /dev/null; }
cat_to_null() { cat screens > /dev/null; }
jianli_to_pipe() { "$jianli" < session | cat > /dev/null; }
cat_to_pipe() { cat screens | cat > /dev/null; }

printf 'session: %s bytes of answers, %s bytes of screens\n' "$(wc -c < session)" "$(wc -c < screens)"
for sink in null pipe; do
  j=$(fastest "jianli_to_$sink")
  c=$(fastest "cat_to_$sink")
  awk -v s="$sink" -v j="$j" -v c="$c" \
    'BEGIN { printf "to %-4s  jianli %7.1f ms   cat %7.1f ms   ratio %.2f\n", s, j / 1e6, c / 1e6, j / c }'
done

# Peak resident memory of one run each, as the kernel accounts it.
peak() { "$build/peak_memory" "$@" 2>&1 >/dev/null | tail -n 1; }
j=$(peak sh -c 'exec "$0" < session' "$jianli")
c=$(peak sh -c 'exec cat screens')
awk -v j="$j" -v c="$c" 'BEGIN { printf "peak RSS  jianli %7.1f MB   cat %7.1f MB   ratio %.2f\n", j / 1024, c / 1024, j / c }'
