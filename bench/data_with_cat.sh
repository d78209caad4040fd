#!/usr/bin/env bash
# Times each jianli-data subcommand on a full register (200 resumes) against
# cat of the same file, paired in one run, and prints the ratios of wall time.
#
#   bench/data_with_cat.sh [BUILD_DIR] [RUNS]
#
# RUNS pairs per subcommand (default 41); each line gives the median of the
# pairs' ratios and the median times of both programs. cat reads the data
# file, or for import the input it imports. The workbook's lines load its
# libraries, as every run that writes or reads a workbook does.
#
# Import syncs the target to disk twice by design. The files lie in memory
# (/dev/shm) where it is there, so that a sync has no disk to wait for and
# import is timed by its own work. Its CPU time would not do instead: the
# kernel may split a run this short into user and system time by the one
# clock tick that lands in it, giving all of it to one or the other.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-41}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
data=$build/jianli-data
pair=$build/pair_with_cat
work=$(mktemp -d -p "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT
cd "$work"

# 200 resumes: the sample's rows over and over, each under an id of its own,
# the sample's blanks around a text trimmed, so that the register is clean.
awk -F, 'NR == 1 { print; next } { rows[n++] = $0 }
  END { for (k = 0; k < 200; ++k) { row = rows[k % n]; sub(/^[^,]*/, 1000 + k, row); print row } }' \
  "$source_dir/docs/sample.csv" > register.csv
"$data" import --trim --into 简历txt register.csv 2> /dev/null
"$data" export > export.csv
"$data" export --format json > export.json
"$data" export --format xlsx -o export.xlsx
if [[ $("$data" check 简历txt | head -n 1) != "简历txt: 没有发现问题" || $(grep -c . export.csv) != 201 ]]; then
  echo "data_with_cat.sh: the generated register is not 200 clean resumes" >&2
  exit 1
fi

# An office of five full registers, one a folder, for the lines over several.
offices=()
for group in 一组 二组 三组 四组 五组; do
  mkdir "$group"
  cp 简历txt "$group/简历txt"
  offices+=("$group/简历txt")
done

# name, file cat reads, then the command
measure() {
  local name=$1 file=$2
  shift 2
  read -r wall _ ms cat_ms _ < <("$pair" "$runs" "$file" "$@")
  printf '%-16s %5s   (%5.2f ms, cat %5.2f ms)\n' "$name" "$wall" "$ms" "$cat_ms"
}

# name, then the command over the five registers, paired with cat of the five files
measure_office() {
  local name=$1
  shift
  read -r wall _ ms cat_ms _ < <("$pair" "$runs" "${offices[@]}" -- "$@" "${offices[@]}")
  printf '%-16s %5s   (%5.2f ms, cat %5.2f ms)\n' "$name" "$wall" "$ms" "$cat_ms"
}

printf 'jianli-data / cat, wall time, median of %s pairs, on %s bytes of 200 resumes in %s\n' \
  "$runs" "$(wc -c < 简历txt)" "$(df --output=fstype . | tail -n 1)"
measure check 简历txt "$data" check 简历txt
measure 'export csv' 简历txt "$data" export 简历txt
measure 'export json' 简历txt "$data" export --format json 简历txt
measure show 简历txt "$data" show 简历txt
measure 'show --table' 简历txt "$data" show --table 简历txt
measure_office 'show, 5 files' "$data" show
measure_office 'export, 5 files' "$data" export
measure report 简历txt "$data" report 简历txt
measure 'export xlsx' 简历txt "$data" export --format xlsx -o workbook.xlsx 简历txt
measure 'import csv' export.csv "$data" import --replace --into target export.csv
measure 'import json' export.json "$data" import --replace --into target export.json
measure 'import xlsx' export.xlsx "$data" import --replace --into target export.xlsx
