#!/usr/bin/env bash
# The C++ sources keep the one layout .clang-format states: clang-format names
# every line it would change, and any such line fails the check.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
find core screen input sheet modes region menu platform hosts tests fuzz bench \
  \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null |
  xargs -0 clang-format --dry-run --Werror
