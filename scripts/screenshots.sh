#!/usr/bin/env bash
# Makes the README's screenshots: builds if needed, then plays every
# docs/screenshots/*.script with tebra-script in that folder, where its shot
# lines write their PNGs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build "$root/scripts/build.sh"
cd "$root/docs/screenshots"
for script in *.script; do
  # Each script ends the editor; any other end, a shot that could not be
  # written included, stops here.
  if ! "$build/tebra-script" "$script" >/dev/null; then
    echo "screenshots: $script did not end cleanly" >&2
    exit 1
  fi
done
