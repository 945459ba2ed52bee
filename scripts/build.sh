#!/usr/bin/env bash
# Configures (once) and builds. BUILD_DIR, TEBRA_BUILD_TYPE (default
# RelWithDebInfo), TEBRA_SANITIZE and TEBRA_FUZZ (default ON) choose the
# variant; our own builds treat warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BUILD_DIR:-$root/build}
sanitize=${TEBRA_SANITIZE:-OFF}
type=${TEBRA_BUILD_TYPE:-RelWithDebInfo}
# The sanitizer variant is built with Clang: its AddressSanitizer also catches an
# overflow from one member of an object into the next, which GCC's misses.
compiler=()
[ "$sanitize" = ON ] && compiler=(-DCMAKE_CXX_COMPILER=clang++)
# A build folder made before warnings were errors is configured again.
if [ ! -f "$build/build.ninja" ] || ! grep -q '^TEBRA_WERROR:BOOL=ON$' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DTEBRA_SANITIZE="$sanitize" -DTEBRA_WERROR=ON \
    -DTEBRA_FUZZ="${TEBRA_FUZZ:-ON}" "${compiler[@]}" >&2
fi
cmake --build "$build" >&2
