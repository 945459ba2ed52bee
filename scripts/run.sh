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
# How far the build got: on a terminal one line, written over each time;
# elsewhere (a log) a line each.
progress() {
  if [ -t 2 ]; then
    printf '\r\033[K%s' "$1" >&2
  else
    [ -z "$1" ] || echo "$1" >&2
  fi
}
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
      progress "tebra: building $step"
      shown=$step
    fi
  fi
done
if ! wait "$builder"; then
  [ -n "$shown" ] && progress ""
  cat "$log" >&2
  echo "tebra: the build failed (log: $log)" >&2
  exit 1
fi
if [ -n "$said" ]; then
  progress "tebra: built"
  if [ -t 2 ]; then echo >&2; fi
fi
# Most terminals open at 80 x 24; the editor asks the window to grow, which
# not every terminal allows.
if [ -t 1 ] && size=$(stty size 2>/dev/null) && read -r rows cols <<<"$size" && [ "$rows" -gt 0 ] &&
  { [ "$rows" -lt 25 ] || [ "$cols" -lt 80 ]; }; then
  echo "tebra: this window is $cols x $rows and the editor needs 80 x 25; for example" \
    "xterm -geometry 80x25 -fa IPAGothic -fs 11 -e $0 (README.md: Running the editor)" >&2
fi
exec "$build/tebra" "$@"
