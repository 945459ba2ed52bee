# The fuzz targets and the libFuzzer options each runs with; sourced by
# run.sh and smoke.sh.
FUZZ_TARGETS=(inputdecoder console script charset options session renderer sheetload)

# fuzzoptions NAME: the options of target NAME, one a line.
fuzzoptions() {
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    case $1 in
    script) echo "-dict=$here/script.dict" ;;
    # A session, or a run of screen changes, needs room for many events from
    # its first run on.
    session | renderer) printf '%s\n' -max_len=600 -len_control=0 ;;
    esac
}
