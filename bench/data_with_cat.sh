#!/usr/bin/env bash
# Times each jianli-data subcommand on a full register (200 resumes) against
# cat of the same file, paired in one run, and prints the ratios of wall time.
#
#   bench/data_with_cat.sh [BUILD_DIR] [RUNS] [ROUNDS]
#
# RUNS pairs per subcommand (default 41), in ROUNDS rounds (default 5); each
# round runs the subcommands in an order of its own, shuffled, so that no
# subcommand always follows the same one. Each line gives the median of the
# rounds' medians of the pairs' ratios, the spread of the rounds' medians
# (lowest-highest), and the median times of both programs. cat reads the
# data file, or for import the input it imports. The workbook's lines load
# its libraries, as every run that writes or reads a workbook does.
#
# The program timed is a copy of the one built, as an installed one would
# be: a freshly linked file starts some 0.05-0.09 of a ratio slower, while
# the kernel still holds it as just written. JIANLI_DATA names another
# (an installed /usr/bin/jianli-data) to time instead.
#
# Import syncs the target to disk twice by design. The files lie in memory
# (/dev/shm) where it is there, so that a sync has no disk to wait for and
# import is timed by its own work. Its CPU time would not do instead: the
# kernel may split a run this short into user and system time by the one
# clock tick that lands in it, giving all of it to one or the other. One
# more line imports into a folder of the build directory, where that is on
# a disk (not tmpfs): what the two syncs cost there.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-41}
rounds=${3:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
pair=$build/pair_with_cat
work=$(mktemp -d -p "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
disk=$(mktemp -d -p "$build")
trap 'rm -rf "$work" "$disk"' EXIT
cd "$work"
data=${JIANLI_DATA:-$work/jianli-data}
[[ -n ${JIANLI_DATA:-} ]] || cp "$build/jianli-data" "$data"
ln -s "$disk" disk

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

# An office of five full registers, a folder each, for show and export over
# several, paired with cat of the five files.
office=
for group in 一组 二组 三组 四组 五组; do
  mkdir "$group"
  cp 简历txt "$group/简历txt"
  office+=${office:+ }$group/简历txt
done

# Beside each of the five, the texts of 200 kept documents of about 5 KB,
# each first line naming its resume as import writes it; one in ten holds
# the word that show --grep looks for, which no item holds.
filler=$(for ((k = 0; k < 60; k++)); do printf '2016.07 - 至今　乙科技公司　架构师，负责服务端开发与运维，日均请求过亿\n'; done)
for group in 一组 二组 三组 四组 五组; do
  mkdir -p "$group/简历txt.附件/文字"
  awk -F, -v folder="$group/简历txt.附件/文字" -v filler="$filler" 'NR > 1 {
      text = folder "/" $2 "-" $3 ".txt"
      printf "# %s %s %s\n%s\n%s\n", $2, $3, $6, filler, (NR % 10 == 0 ? "熟悉 Kubernetes 集群" : "熟悉 Linux") > text
      close(text) }' export.csv
done

# Each subcommand timed: its name, the files cat reads, and its arguments
# (words without blanks).
names=(check 'export csv' 'export json' show 'show --table' 'show, 5 files' 'export, 5 files' report 'export xlsx'
       'import csv' 'import json' 'import xlsx')
declare -A file=([import csv]=export.csv [import json]=export.json [import xlsx]=export.xlsx
                 [show, 5 files]=$office [export, 5 files]=$office)
declare -A arguments=(
  [show, 5 files]="show $office"
  [export, 5 files]="export $office"
  [check]='check 简历txt'
  [export csv]='export 简历txt'
  [export json]='export --format json 简历txt'
  [show]='show 简历txt'
  [show --table]='show --table 简历txt'
  [report]='report 简历txt'
  [export xlsx]='export --format xlsx -o workbook.xlsx 简历txt'
  [import csv]='import --replace --into target export.csv'
  [import json]='import --replace --into target export.json'
  [import xlsx]='import --replace --into target export.xlsx'
)
if [[ $(df --output=fstype "$disk" | tail -n 1) != tmpfs ]]; then
  names+=('import csv, disk')
  file['import csv, disk']=export.csv
  arguments['import csv, disk']='import --replace --into disk/target export.csv'
fi

# Each round: every subcommand, in a shuffled order, its pairs' line kept.
pairs=$(((runs + rounds - 1) / rounds))
: > rounds.tsv
for ((round = 0; round < rounds; round++)); do
  while IFS= read -r name; do
    read -ra words <<< "${arguments[$name]}"
    read -ra cats <<< "${file[$name]:-简历txt}"
    ((${#cats[@]} == 1)) || cats+=(--)  # several files for cat
    read -r wall _ ms cat_ms _ < <("$pair" "$pairs" "${cats[@]}" "$data" "${words[@]}")
    printf '%s\t%s\t%s\t%s\n' "$name" "$wall" "$ms" "$cat_ms" >> rounds.tsv
  done < <(printf '%s\n' "${names[@]}" | shuf)
done

# The median of a column of the rounds of one subcommand; with "spread",
# the lowest and the highest too.
of_rounds() {
  local name=$1 column=$2 values
  mapfile -t values < <(awk -F '\t' -v name="$name" -v column="$column" '$1 == name { print $column }' rounds.tsv |
    sort -g)
  local median=${values[$((${#values[@]} / 2))]}
  if [[ ${3:-} == spread ]]; then
    printf '%s %s-%s\n' "$median" "${values[0]}" "${values[-1]}"
  else
    printf '%s\n' "$median"
  fi
}

printf 'jianli-data / cat, wall time, median of %s rounds of %s pairs (spread of the rounds), on %s bytes of 200 resumes in %s\n' \
  "$rounds" "$pairs" "$(wc -c < 简历txt)" "$(df --output=fstype . | tail -n 1)"
for name in "${names[@]}"; do
  read -r wall spread < <(of_rounds "$name" 2 spread)
  printf '%-16s %5s (%s)   (%5.2f ms, cat %5.2f ms)\n' "$name" "$wall" "$spread" "$(of_rounds "$name" 3)" \
    "$(of_rounds "$name" 4)"
done
[[ ${#names[@]} -gt 12 ]] && echo "(disk: $(df --output=fstype "$disk" | tail -n 1) under $build)"
# show --grep over the five and their 1,000 kept texts, against grep -r of
# the same word over the same folders: the five data files and the texts.
folders=${office//\/简历txt/}
read -r wall _ ms base_ms _ < <("$pair" "$runs" --against grep -r Kubernetes $folders -- \
  "$data" show --grep Kubernetes $office)
printf '%-16s %5s   (%5.2f ms, grep -r %5.2f ms)\n' 'show --grep, 5' "$wall" "$ms" "$base_ms"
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
  read -r wall _ ms cat_ms _ < <("$pair" "$runs" resume.docx "$data" import --replace --into target resume.docx)
  printf '%-16s %5s   (%5.2f ms, cat %5.2f ms)\n' 'import docx' "$wall" "$ms" "$cat_ms"
  read -r wall _ ms base_ms _ < <("$pair" "$runs" --against pdftotext -q -bbox-layout -l 11 resume.pdf - -- \
    "$data" import --replace --into target resume.pdf)
  printf '%-16s %5s   (%5.2f ms, pdftotext %5.2f ms)\n' 'import pdf' "$wall" "$ms" "$base_ms"
fi
exit 0
