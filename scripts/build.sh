#!/usr/bin/env bash
# Configures (once) and builds. BUILD_DIR and TEBRA_SANITIZE choose the variant.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BUILD_DIR:-$root/build}
sanitize=${TEBRA_SANITIZE:-OFF}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEBRA_SANITIZE="$sanitize" >&2
fi
cmake --build "$build" >&2
