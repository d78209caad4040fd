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

# name, file cat reads, then the command
measure() {
  local name=$1 file=$2
  shift 2
  read -r wall _ ms cat_ms _ < <("$pair" "$runs" "$file" "$@")
  printf '%-16s %5s   (%5.2f ms, cat %5.2f ms)\n' "$name" "$wall" "$ms" "$cat_ms"
}

printf 'jianli-data / cat, wall time, median of %s pairs, on %s bytes of 200 resumes in %s\n' \
  "$runs" "$(wc -c < 简历txt)" "$(df --output=fstype . | tail -n 1)"
measure check 简历txt "$data" check 简历txt
measure 'export csv' 简历txt "$data" export 简历txt
measure 'export json' 简历txt "$data" export --format json 简历txt
measure show 简历txt "$data" show 简历txt
measure 'show --table' 简历txt "$data" show --table 简历txt
measure report 简历txt "$data" report 简历txt
measure 'export xlsx' 简历txt "$data" export --format xlsx -o workbook.xlsx 简历txt
measure 'import csv' export.csv "$data" import --replace --into target export.csv
measure 'import json' export.json "$data" import --replace --into target export.json
measure 'import xlsx' export.xlsx "$data" import --replace --into target export.xlsx

# A one-page resume as a .docx (python-docx) and as a .pdf (Writer's export):
# the .docx against cat of it, the .pdf against pdftotext -bbox-layout alone.
if python3 -c "import docx" 2> /dev/null && command -v soffice > /dev/null && command -v pdftotext > /dev/null; then
  python3 - <<'PYTHON'
import docx
document = docx.Document()
for line in ["张三的简历", "性别：男　　民族：汉族", "出生日期：1990年1月2日", "手机：138-0000-1234",
             "邮箱：zs@example.com", "求职意向：后端工程师", "教育背景", "2008.09 - 2012.06　清华大学　计算机　本科",
             "工作经历", "2016.07 - 至今　乙科技公司　架构师"]:
    document.add_paragraph(line)
document.save("resume.docx")
PYTHON
  HOME=$work soffice --headless --convert-to pdf resume.docx > /dev/null 2>&1
  measure 'import docx' resume.docx "$data" import --replace --into target resume.docx
  read -r wall _ ms base_ms _ < <("$pair" "$runs" --against pdftotext -q -bbox-layout -l 11 resume.pdf - -- \
    "$data" import --replace --into target resume.pdf)
  printf '%-16s %5s   (%5.2f ms, pdftotext %5.2f ms)\n' 'import pdf' "$wall" "$ms" "$base_ms"
fi
