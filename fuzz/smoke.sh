#!/usr/bin/env bash
# A short run of one fuzz target, as the test command runs it: every kept
# crash case once, then a few seconds from its starting inputs.
#   fuzz/smoke.sh BINARY NAME [SECONDS]
set -euo pipefail
binary=$1 name=$2 seconds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/targets.sh"
mapfile -t options < <(fuzzoptions "$name")
crashes="$(dirname "$binary")/crashes"
mkdir -p "$crashes"

shopt -s nullglob
regressions=("$here/regressions/$name"/*)
if [ ${#regressions[@]} -gt 0 ]; then
    "$binary" "${options[@]}" -artifact_prefix="$crashes/$name-" "${regressions[@]}"
fi

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
starts=()
[ -d "$here/inputs/$name" ] && starts=("$here/inputs/$name")
"$binary" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/$name-" "$corpus" "${starts[@]}"
