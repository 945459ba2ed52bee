#!/usr/bin/env bash
# The test command: installs what is missing, builds if needed, runs the whole suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build "$root/scripts/build.sh"
cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@"
