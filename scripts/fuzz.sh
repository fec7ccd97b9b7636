#!/bin/bash
# Runs every fuzz target of the native build (make native) for FUZZ_RUNS
# executions (default 10,000,000), all targets at once, one process each,
# starting from the committed seeds in tests/fuzz/corpus and what earlier
# runs found in build/fuzz/corpus. The first finding stops every target;
# libFuzzer keeps its input in build/fuzz/findings. Ends with each target's
# runs, executions per second and coverage.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
native="$here/build/native"
work="$here/build/fuzz"
runs="${FUZZ_RUNS:-10000000}"

if [ ! -f "$native/fuzz-targets.txt" ]; then
    echo "fuzz: no native build in $native (make native)" >&2
    exit 1
fi
mkdir -p "$work/findings"

declare -A target_of
while read -r target max_len; do
    mkdir -p "$work/corpus/$target"
    "$native/fuzz_$target" -runs="$runs" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/findings/$target-" \
        "$work/corpus/$target" "$here/tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1 &
    target_of[$!]=$target
done <"$native/fuzz-targets.txt"
echo "fuzz: ${#target_of[@]} targets, $runs runs each; logs in $work/<target>.log"

status=0
failed=
while [ ${#target_of[@]} -gt 0 ]; do
    wait -n -p pid "${!target_of[@]}"
    rc=$?
    target=${target_of[$pid]}
    unset "target_of[$pid]"
    if [ $rc -ne 0 ] && [ $status -eq 0 ]; then
        status=$rc
        failed=$target
        echo "fuzz: $target found a fault (exit $rc); stopping the others" >&2
        for other in "${!target_of[@]}"; do
            kill "$other" 2>/dev/null
        done
    fi
done

printf '%-12s %12s %10s %8s %8s\n' target runs exec/s cov ft
while read -r target _; do
    log="$work/$target.log"
    # A stopped target did not say "Done": its last progress line counts.
    done_runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)
    [ -n "$done_runs" ] || done_runs=$(grep -a -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$(grep -a -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -a -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    printf '%-12s %12s %10s %8s %8s\n' "$target" "${done_runs:--}" "${speed:--}" "${cov:--}" "${ft:--}"
done <"$native/fuzz-targets.txt"

if [ $status -ne 0 ]; then
    echo "fuzz: finding of $failed, see $work/$failed.log; its input:" >&2
    ls -t "$work/findings/$failed-"* 2>/dev/null | head -1 >&2
fi
exit $status
