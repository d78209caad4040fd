#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over the programs' sources and
# the benchmarks; any finding fails. A file the build does not compile (the
# benchmarks without Google Benchmark) has no compile command and is left out.
#   tidy.sh SOURCE_DIR BUILD_DIR   (BUILD_DIR holds compile_commands.json)
set -euo pipefail
cd "$1"
files=()
while IFS= read -r -d '' file; do
  grep -qF "\"$PWD/$file\"" "$2/compile_commands.json" && files+=("$file")
done < <(find src bench -name '*.cpp' -print0)
jobs=$(nproc)
((jobs <= 8)) || jobs=8
printf '%s\0' "${files[@]}" | xargs -0 -n 4 -P "$jobs" clang-tidy -p "$2" --quiet
