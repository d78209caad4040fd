#!/usr/bin/env bash
# Runs jianli under valgrind memcheck on a long session, one ten times as
# long, one whose answers include a remark and a menu choice of 10 MB, and
# the long one with its input ending on the entry screen. Fails on any
# memory error or leak, and when the sessions do not make exactly the same
# number of heap allocations: the program allocates nothing per screen,
# nothing per line, and nothing when its input ends.
#
#   constant_memory.sh JIANLI MAKE_SESSION
set -euo pipefail
jianli=$1
make_session=$2
suppressions=$(cd "$(dirname "$0")" && pwd)/runtime.supp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$make_session" 60 > long
"$make_session" 600 > ten-times-longer
"$make_session" 60 10000000 > answers-of-10MB
{ sed '$d' long; printf '1\n'; } > input-ends-early

counts=()
for session in long ten-times-longer answers-of-10MB input-ends-early; do
  if ! valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=all \
       --errors-for-leak-kinds=all \
       --suppressions="$suppressions" "$jianli" < "$session" > screens 2> memcheck.log; then
    echo "memcheck found errors or leaks in the session '$session':" >&2
    cat memcheck.log >&2
    exit 1
  fi
  if grep -q '你输入错误' screens; then
    echo "the session '$session' went out of step with the screens" >&2
    exit 1
  fi
  allocs=$(sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' memcheck.log)
  printf '%-18s %8s bytes of answers  %10s bytes of screens  %s heap allocations\n' \
    "$session" "$(wc -c < "$session")" "$(wc -c < screens)" "$allocs"
  counts+=("$allocs")
done

if [[ $(printf '%s\n' "${counts[@]}" | sort -u | wc -l) != 1 ]]; then
  echo "the heap allocation counts differ: ${counts[*]}" >&2
  exit 1
fi
