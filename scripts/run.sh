#!/usr/bin/env bash
# The run command: installs what is missing, builds if needed, then runs the
# editor in this terminal with the arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
mkdir -p "$build"
# The build speaks only when it fails, so the terminal is the editor's.
log="$build/last-build.log"
if ! BUILD_DIR=$build "$root/scripts/build.sh" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
exec "$build/tebra" "$@"
