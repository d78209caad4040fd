#!/usr/bin/env bash
# Makes the README's picture of a report: docs/sample.csv imported into a
# new data file, its report, and headless Chromium's screenshot of it.
#
#   scripts/report-screenshot.sh [BUILD_DIR]     (writes docs/report.png)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
chromium=${JIANLI_CHROMIUM:-$(command -v chromium || command -v chromium-browser)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/jianli-data" import "$top/docs/sample.csv"
"$build/jianli-data" report > report.html
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars)
[[ $(id -u) != 0 ]] || flags+=(--no-sandbox)  # Chromium will not start as root otherwise
"$chromium" "${flags[@]}" --window-size=900,1250 --screenshot="$top/docs/report.png" "file://$work/report.html" 2>/dev/null
echo "wrote $top/docs/report.png"
