#!/usr/bin/env bash
# Fails on any C++ file of the tree that clang-format would change.
#   format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
