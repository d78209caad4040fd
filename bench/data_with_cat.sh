#!/usr/bin/env bash
# Times each jianli-data subcommand on a full register (200 resumes) against
# cat of the same file, paired in one run, and prints the ratios: wall time
# for the subcommands that only read, CPU time for import, which syncs the
# target to disk twice by design.
#
#   bench/data_with_cat.sh [BUILD_DIR] [RUNS]
#
# RUNS pairs per subcommand (default 41); each line gives the median of the
# pairs' ratios and the median times of both programs. cat reads the data
# file, or for import the input it imports.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-41}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
data=$build/jianli-data
pair=$build/pair_with_cat
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 200 resumes: the sample's rows over and over, each under an id of its own.
awk -F, 'NR == 1 { print; next } { rows[n++] = $0 }
  END { for (k = 0; k < 200; ++k) { row = rows[k % n]; sub(/^[^,]*/, 1000 + k, row); print row } }' \
  "$source_dir/docs/sample.csv" > register.csv
"$data" import --into 简历txt register.csv 2> /dev/null
"$data" export > export.csv
"$data" export --format json > export.json
if [[ $("$data" check 简历txt) != "简历txt: 没有发现问题" || $(grep -c . export.csv) != 201 ]]; then
  echo "data_with_cat.sh: the generated register is not 200 clean resumes" >&2
  exit 1
fi

# name, file cat reads, which ratio counts, then the command
measure() {
  local name=$1 file=$2 counts=$3
  shift 3
  read -r wall cpu ms cat_ms cpu_ms cat_cpu_ms < <("$pair" "$runs" "$file" "$@")
  if [[ $counts == wall ]]; then
    printf '%-16s wall %5s   (%7.2f ms, cat %5.2f ms)\n' "$name" "$wall" "$ms" "$cat_ms"
  else
    printf '%-16s CPU  %5s   (%7.2f ms, cat %5.2f ms)\n' "$name" "$cpu" "$cpu_ms" "$cat_cpu_ms"
  fi
}

printf 'jianli-data / cat, median of %s pairs, on %s bytes of 200 resumes\n' "$runs" "$(wc -c < 简历txt)"
measure check 简历txt wall "$data" check 简历txt
measure 'export csv' 简历txt wall "$data" export 简历txt
measure 'export json' 简历txt wall "$data" export --format json 简历txt
measure show 简历txt wall "$data" show 简历txt
measure 'show --table' 简历txt wall "$data" show --table 简历txt
measure report 简历txt wall "$data" report 简历txt
measure 'import csv' export.csv cpu "$data" import --replace --into target export.csv
measure 'import json' export.json cpu "$data" import --replace --into target export.json
