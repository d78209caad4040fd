#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing,
# and says which. Runs apt-get as root, or through sudo otherwise.
#
#   scripts/need.sh build|test|fuzz
#
# build: what building jianli and jianli-data needs.
# test:  build, and what the test suite uses (the package, lint, memory,
#        benchmark and jianli-data tests; a browser and a CJK font for the
#        printed report).
# fuzz:  test, and clang with its sanitizer and fuzzer runtimes.
set -euo pipefail

build=(cmake ninja-build g++ libcli11-dev libfmt-dev rapidjson-dev libutf8proc-dev pkg-config libxlsxwriter-dev
       libzip-dev zlib1g-dev libexpat1-dev poppler-utils)
test=("${build[@]}" nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev valgrind clang-format
      clang-tidy binutils dpkg-dev file lintian man-db groff-base gzip python3 python3-html5lib
      chromium poppler-utils fonts-noto-cjk python3-openpyxl libreoffice-calc-nogui python3-docx libreoffice-writer-nogui
      python3-reportlab fonts-wqy-zenhei)
fuzz=("${test[@]}" clang libclang-rt-14-dev)

case "${1:-}" in
  build) wanted=("${build[@]}") ;;
  test) wanted=("${test[@]}") ;;
  fuzz) wanted=("${fuzz[@]}") ;;
  *) echo "usage: scripts/need.sh build|test|fuzz" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[[ ${#missing[@]} -gt 0 ]] || exit 0

echo "scripts/need.sh: installing ${missing[*]}" >&2
as_root=()
if [[ $(id -u) != 0 ]]; then
  command -v sudo >/dev/null || { echo "scripts/need.sh: not root and no sudo: install ${missing[*]} first" >&2; exit 1; }
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
