#!/bin/sh
# make soak: generated machines, each on a fresh copy of the clean prefix,
# installed and uninstalled and judged by the oracle (tests/soak), in
# parallel over a pool of prefixes; a progress line per machine, then the
# closing table.
#   SEEDS=N   seeds 1..N (default 1000)       SEED=S  only seed S (a replay;
#             SEED="S T ..." several)
#   SOAK_JOBS machines at once (default: one a core, at most 12)
# Records, and the transcripts of failed machines, go to build/soak.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/win32"
out="$here/build/soak"
. "$here/scripts/wine-env.sh"

tool="$build/tests/soak.exe"
[ -f "$tool" ] || { echo "soak: $tool is missing (make build)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
if [ -n "${SEED:-}" ]; then
    printf '%s\n' $SEED >"$out/seeds"
else
    seq 1 "${SEEDS:-1000}" >"$out/seeds"
fi
count=$(wc -l <"$out/seeds")
jobs=${SOAK_JOBS:-$(nproc)}
[ -n "${SOAK_JOBS:-}" ] || [ "$jobs" -le 12 ] || jobs=12
[ "$jobs" -le "$count" ] || jobs=$count
trap stop_wine_pool EXIT
trap 'stop_wine_pool; exit 130' INT TERM
make_prefix
SWEEPNET_WINE_POOL="$here/build/soak-pool"
export SWEEPNET_WINE_POOL
start_wine_pool "$jobs" "$build/tests/keepdesktop.exe"

kind=32
echo "soak: $count seeds ($(head -n 1 "$out/seeds") to $(tail -n 1 "$out/seeds")) on the $kind-bit prefix, $jobs at once"
started=$(date +%s)

# Worker K takes every seed whose line number N has N mod jobs = K; each
# machine on a fresh copy of the prefix.
worker() {
    k=$1
    n=0
    for seed in $(cat "$out/seeds"); do
        n=$((n + 1))
        if [ $((n % jobs)) -eq "$k" ]; then
            if ! ( refresh_pool_slot "$k" "$build/tests/keepdesktop.exe" ); then
                echo "result=error seconds=0 seed=$seed kind=$kind (no fresh prefix)" >>"$out/records.$k"
                continue
            fi
            slot="$SWEEPNET_WINE_POOL/p$k"
            run="SWEEPNET_WINEPREFIX=$slot/prefix DISPLAY=$(cat "$slot/display")"
            locale=$(env $run "$here/scripts/wine-run.sh" "$tool" locale "$seed" | tr -d '\r')
            transcript="Z:$(printf '%s' "$out/transcript.$kind.$seed.txt" | tr / '\\')"
            env $run LC_ALL="$locale" SWEEPNET_TIMEOUT=600 "$here/scripts/wine-run.sh" "$tool" run "$seed" \
                --transcript "$transcript" 2>/dev/null | tr -d '\r' >"$out/record.$k" || true
            [ -s "$out/record.$k" ] || echo "result=error seconds=0 seed=$seed kind=$kind (the tool gave no record)" >"$out/record.$k"
            cat "$out/record.$k" >>"$out/records.$k"
            done_now=$(cat "$out"/records.* | grep -c '^result=' || true)
            printf 'soak: [%d/%d] %s\n' "$done_now" "$count" "$(head -n 1 "$out/record.$k" | cut -c1-150)"
        fi
    done
}

pids=
k=0
while [ $k -lt "$jobs" ]; do
    worker $k &
    pids="$pids $!"
    k=$((k + 1))
done
for pid in $pids; do
    wait "$pid" || true
done
wall=$(( $(date +%s) - started ))
cat "$out"/records.* >"$out/records.txt"

# The closing table: machines and failures by each generated dimension, then
# the totals and the times.
awk -v wall="$wall" -v jobs="$jobs" '
/^result=/ {
    n++
    failed = ($1 != "result=pass")
    if ($1 == "result=fail") fails++
    if ($1 == "result=error") errors++
    split($2, t, "="); secs[n] = t[2]; total += t[2]
    for (i = 4; i <= NF; i++) {
        if (index($i, "=") == 0) continue
        split($i, kv, "=")
        if (kv[1] == "length") continue
        m = split(kv[2], vals, "+")
        if (!(kv[1] in dim)) dim[kv[1]] = ++ndims
        for (j = 1; j <= m; j++) {
            key = sprintf("%03d", dim[kv[1]]) SUBSEP kv[1] SUBSEP vals[j]
            if (!(key in count)) keys[++nkeys] = key
            count[key]++
            if (failed) bad[key]++
        }
    }
}
END {
    if (n == 0) { print "soak: no machine ran"; exit 1 }
    printf "\n%-14s %-28s %9s %9s\n", "dimension", "value", "machines", "failures"
    # In the order the dimensions were generated, each one's values sorted.
    for (i = 2; i <= nkeys; i++) for (j = i; j > 1 && keys[j - 1] > keys[j]; j--) { x = keys[j]; keys[j] = keys[j - 1]; keys[j - 1] = x }
    last = ""
    for (i = 1; i <= nkeys; i++) {
        split(keys[i], a, SUBSEP)
        printf "%-14s %-28s %9d %9d\n", (a[2] == last ? "" : a[2]), a[3], count[keys[i]], bad[keys[i]] + 0
        last = a[2]
    }
    # Median time per machine.
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (secs[j] + 0 < secs[i] + 0) { x = secs[i]; secs[i] = secs[j]; secs[j] = x }
    printf "\nmachines %d, failures %d, errors %d; wall time %d s with %d at once (%.1f s a machine);\n", n, fails + 0, errors + 0, wall, jobs, wall / n
    printf "time per machine (its own run, without the fresh prefix): mean %.1f s, median %.1f s\n", total / n, secs[int((n + 1) / 2)]
}' "$out/records.txt" | tee "$out/table.txt"
if grep -q '^result=\(fail\|error\)' "$out/records.txt"; then
    echo
    echo "soak: failed machines (records in $out/records.txt, transcripts beside):"
    grep -A 40 '^result=\(fail\|error\)' "$out/records.txt" | grep -v '^result=pass' | head -n 200
    exit 1
fi
