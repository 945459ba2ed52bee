#!/usr/bin/env bash
# The benchmarks: tebra beside vim and nano on pseudo-terminals, the
# headless runner's throughput, and tebra-shot beside ansilove. Installs the
# peers, builds, prints the table and writes it into bench/RESULTS.md. Not
# part of the test command.
#   bench/run.sh [--events N] [--idle SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
"$root/scripts/setup.sh"
missing=()
for p in vim nano ansilove python3 time; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get install -y "${missing[@]}" || { $sudo apt-get update && $sudo apt-get install -y "${missing[@]}"; }
fi
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build "$root/scripts/build.sh"
results=$(python3 "$here/bench.py" "$build" "$@")
printf '# Benchmark results\n\n%s\n' "$results" > "$here/RESULTS.md"
printf '%s\n' "$results"
