#!/usr/bin/env bash
# The run command: installs what is missing, builds if needed, then runs the
# editor in this terminal, in the current folder, with the arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build "$root/scripts/build.sh"
exec "$build/tebra" "$@"
