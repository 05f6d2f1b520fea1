#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset, build-fuzz/) and runs each for a bounded time.
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Default: 60 seconds for each of the six targets; fuzz/<target>.dict, when there is one, gives
# libFuzzer the tokens of the target's format. The seeds in fuzz/corpus/<target>/ stay as
# they are; what a run finds worth keeping goes to build-fuzz/corpus/<target>/ and is reused
# by the next run. A crash, a hang (over 10 s for one input) or over 2 GB of memory stops the
# run: the input is kept in build-fuzz/artifacts/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(tag_list numeric_default defaults_workbook xls_round_trip workbook_file worksheet_part)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    artifacts=build-fuzz/artifacts
    log=build-fuzz/fuzz-$target.log
    mkdir -p "$corpus" "$artifacts"
    dict=()
    [[ -f fuzz/$target.dict ]] && dict=(-dict="fuzz/$target.dict")
    if build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "${dict[@]}" \
        "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz_$target: ${runs:-?} inputs in ${seconds} s, nothing found"
    else
        echo "fuzz_$target: FAILED, see $log; the input is in $artifacts/"
        tail -n 40 "$log"
        status=1
    fi
done
exit $status
