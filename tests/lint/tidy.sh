#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over the program's sources;
# any finding fails.
#   tidy.sh SOURCE_DIR BUILD_DIR   (BUILD_DIR holds compile_commands.json)
set -euo pipefail
cd "$1"
find src -name '*.cpp' -print0 | xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$2" --quiet
