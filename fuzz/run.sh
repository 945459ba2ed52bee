#!/usr/bin/env bash
# The long fuzz run: builds the targets, then runs each of them (all by
# default) in parallel for SECONDS (default 600). Corpora grow in
# build-fuzz/corpus/NAME, crashing inputs land in build-fuzz/crashes/, logs in
# build-fuzz/logs/NAME.log; at the end a line per target gives its runs,
# coverage and crashes. FUZZ_FORKS (default 1) sets the worker processes of
# each target.
#   fuzz/run.sh [SECONDS] [NAME...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}
[ $# -gt 0 ] && shift
source "$here/targets.sh"
names=("$@")
[ ${#names[@]} -eq 0 ] && names=("${FUZZ_TARGETS[@]}")

"$root/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >&2
fi
cmake --build "$build" >&2
mkdir -p "$build/logs" "$build/crashes"

for name in "${names[@]}"; do
    mapfile -t options < <(fuzzoptions "$name")
    mkdir -p "$build/corpus/$name"
    starts=()
    [ -d "$here/inputs/$name" ] && starts+=("$here/inputs/$name")
    [ -d "$here/regressions/$name" ] && starts+=("$here/regressions/$name")
    # -fork keeps fuzzing past a crash, so one finding does not end the run.
    "$build/${name}_fuzz" "${options[@]}" -fork="${FUZZ_FORKS:-1}" -ignore_crashes=1 -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" \
        "$build/corpus/$name" "${starts[@]}" >"$build/logs/$name.log" 2>&1 &
done
wait || true

for name in "${names[@]}"; do
    log="$build/logs/$name.log"
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    crashes=$(find "$build/crashes" -name "$name-*" | wc -l)
    echo "$name: ${last:-no runs} crashes: $crashes"
done
