#!/usr/bin/env bash
# scripts/run.sh against stand-in builds: a quick one says nothing, a long one
# says it is building and how far it got, a failed one shows its log and ends
# with status 1. Each build folder holds a hand-made Ninja build and a `tebra`
# that only says it ran.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A build folder whose build runs `command` for each of two steps, one after
# the other.
standin() {
  local dir=$work/$1
  mkdir -p "$dir"
  printf 'CMAKE_PROJECT_NAME:STATIC=standin\nTEBRA_WERROR:BOOL=ON\nCMAKE_GENERATOR:INTERNAL=Ninja\nCMAKE_COMMAND:INTERNAL=%s\nCMAKE_MAKE_PROGRAM:FILEPATH=%s\n' \
    "$(command -v cmake)" "$(command -v ninja)" >"$dir/CMakeCache.txt"
  printf 'rule step\n  command = %s\nbuild one: step\nbuild two: step one\ndefault one two\n' "$2" >"$dir/build.ninja"
  printf '#!/bin/sh\necho "tebra ran with $*"\n' >"$dir/tebra"
  chmod +x "$dir/tebra"
}

# Runs scripts/run.sh on the folder; sets status, out and err.
run() {
  status=0
  BUILD_DIR=$work/$1 "$root/scripts/run.sh" a b >"$work/out" 2>"$work/err" </dev/null || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

expect() {   # DESCRIPTION TEST...
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what" >&2
    echo "  status $status; stdout: $out" >&2
    echo "  stderr: $err" >&2
    failures=$((failures + 1))
  fi
}
has() { grep -qF -- "$2" <<<"$1"; }

standin quick "true"
run quick
expect "a quick build runs the editor" [ "$status" -eq 0 ]
expect "the editor gets the arguments" has "$out" "tebra ran with a b"
expect "a quick build says nothing" [ -z "$err" ]

standin long "sleep 1.5"
run long
expect "a long build runs the editor" [ "$status" -eq 0 ]
expect "a long build says it is building" has "$err" "tebra: building in $work/long"
expect "a long build shows how far it got" has "$err" "tebra: building ["
expect "a long build says when it is done" has "$err" "tebra: built"
expect "then the editor runs" has "$out" "tebra ran with a b"

# On a terminal the progress is one line, written over; a window smaller than
# the editor's is told how to open one of its size.
standin steps "sleep 1.3"
status=0
out=$(BUILD_DIR=$work/steps script -qec "stty rows 24 cols 80; $root/scripts/run.sh a b" /dev/null </dev/null) || status=$?
err=$out
expect "on a terminal the editor runs" has "$out" "tebra ran with a b"
expect "on a terminal the step is written over the line" has "$out" $'\r\e[Ktebra: building [1/2]'
expect "on a terminal no step starts a line of its own" [ "$(grep -c '^tebra: building \[' <<<"$out")" -eq 0 ]
expect "the line is ended before the editor starts" has "$out" $'tebra: built\r\n'
expect "a window of 80 x 24 is told the size needed" has "$out" "this window is 80 x 24 and the editor needs 80 x 25"
expect "and how to open xterm at that size" has "$out" "xterm -geometry 80x25"

standin broken "sleep 1.2 && echo 'broken.cpp:1: error: no such thing' && false"
run broken
expect "a failed build ends with status 1" [ "$status" -eq 1 ]
expect "a failed build shows its log" has "$err" "broken.cpp:1: error: no such thing"
expect "a failed build says so" has "$err" "tebra: the build failed"
expect "a failed build runs nothing" [ -z "$out" ]

exit $((failures > 0))
