#!/usr/bin/env bash
# The run command: installs what is missing, builds if needed, then runs the
# editor in this terminal with the arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
mkdir -p "$build"
log="$build/last-build.log"
# The build goes to a log, so the terminal is the editor's. An up-to-date
# build is over at once and says nothing; a longer one says what it is doing
# and how far it got, and a failed one shows its log.
BUILD_DIR=$build "$root/scripts/build.sh" >"$log" 2>&1 &
builder=$!
said=""
shown=""
waited=0
while kill -0 "$builder" 2>/dev/null; do
  sleep 0.2
  waited=$((waited + 1))
  if [ -z "$said" ] && [ "$waited" -ge 5 ]; then
    echo "tebra: building in $build (the first build takes a while; log: $log)" >&2
    said=yes
  fi
  if [ -n "$said" ] && [ $((waited % 5)) -eq 0 ]; then
    step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1 || true)
    if [ -n "$step" ] && [ "$step" != "$shown" ]; then
      echo "tebra: building $step" >&2
      shown=$step
    fi
  fi
done
if ! wait "$builder"; then
  cat "$log" >&2
  echo "tebra: the build failed (log: $log)" >&2
  exit 1
fi
[ -n "$said" ] && echo "tebra: built" >&2
exec "$build/tebra" "$@"
