#!/usr/bin/env bash
# Configures (once) and builds. BUILD_DIR and TEBRA_SANITIZE choose the variant.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BUILD_DIR:-$root/build}
sanitize=${TEBRA_SANITIZE:-OFF}
# The sanitizer variant is built with Clang: its AddressSanitizer also catches an
# overflow from one member of an object into the next, which GCC's misses.
compiler=()
[ "$sanitize" = ON ] && compiler=(-DCMAKE_CXX_COMPILER=clang++)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEBRA_SANITIZE="$sanitize" \
    "${compiler[@]}" >&2
fi
cmake --build "$build" >&2
