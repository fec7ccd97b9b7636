#!/bin/sh
# make soak: generated machines, each on a fresh copy of the clean prefix,
# installed and uninstalled and judged by the oracle (tests/soak), in
# parallel over a pool of prefixes; a progress line per machine, then the
# closing table.
#   SEEDS=N   seeds 1..N (default 1000) on each kind of prefix
#   SEED=S    only seed S (a replay; SEED="S T ..." several)
#   KIND=32 or KIND=64   one kind of prefix only (default both)
#   SOAK_JOBS machines at once (default: one a core, at most 12), shared
#             between the kinds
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
case "${KIND:-both}" in
    32) jobs32=$jobs; jobs64=0 ;;
    64) jobs32=0; jobs64=$jobs ;;
    *) jobs64=$((jobs / 2)); [ "$jobs64" -gt 0 ] || jobs64=1; jobs32=$((jobs - jobs64)); [ "$jobs32" -gt 0 ] || jobs32=1 ;;
esac
[ "$jobs32" -le "$count" ] || jobs32=$count
[ "$jobs64" -le "$count" ] || jobs64=$count
kinds=$( [ "$jobs32" -eq 0 ] || echo 32; [ "$jobs64" -eq 0 ] || echo 64 )
total=$((count * $(echo $kinds | wc -w)))
trap stop_wine_pool EXIT
trap 'stop_wine_pool; exit 130' INT TERM
SWEEPNET_WINE_POOL="$here/build/soak-pool"
export SWEEPNET_WINE_POOL
start_wine_pool "$jobs32" "$jobs64" "$build/tests/keepdesktop.exe"

echo "soak: $count seeds ($(head -n 1 "$out/seeds") to $(tail -n 1 "$out/seeds")) on the" $kinds "bit prefix, $jobs32 + $jobs64 at once"
started=$(date +%s)

# Worker K of a kind takes every seed whose line number N has N mod (that
# kind's workers) = K; each machine on a fresh copy of that kind's prefix.
worker() {
    kind=$1
    k=$2
    if [ "$kind" = 64 ]; then
        id=p64_$k; workers=$jobs64; clean="$SWEEPNET_WINEPREFIX64"; arch=win64
    else
        id=p$k; workers=$jobs32; clean="$WINEPREFIX"; arch=win32
    fi
    slot="$SWEEPNET_WINE_POOL/$id"
    n=0
    for seed in $(cat "$out/seeds"); do
        n=$((n + 1))
        [ $((n % workers)) -eq "$k" ] || continue
        if ! ( refresh_pool_slot "$id" "$build/tests/keepdesktop.exe" "$clean" "$arch" ); then
            echo "result=error seconds=0 seed=$seed kind=$kind (no fresh prefix)" >>"$out/records.$id"
            continue
        fi
        run="SWEEPNET_WINEPREFIX=$slot/prefix DISPLAY=$(cat "$slot/display")"
        locale=$(env $run "$here/scripts/wine-run.sh" "$tool" locale "$seed" | tr -d '\r')
        transcript="Z:$(printf '%s' "$out/transcript.$kind.$seed.txt" | tr / '\\')"
        env $run LC_ALL="$locale" SWEEPNET_TIMEOUT=600 "$here/scripts/wine-run.sh" "$tool" run "$seed" \
            --transcript "$transcript" 2>/dev/null | tr -d '\r' >"$out/record.$id" || true
        [ -s "$out/record.$id" ] || echo "result=error seconds=0 seed=$seed kind=$kind (the tool gave no record)" >"$out/record.$id"
        cat "$out/record.$id" >>"$out/records.$id"
        done_now=$(cat "$out"/records.* | grep -c '^result=' || true)
        printf 'soak: [%d/%d] %s\n' "$done_now" "$total" "$(head -n 1 "$out/record.$id" | cut -c1-150)"
    done
}

pids=
for kind in $kinds; do
    k=0
    [ "$kind" = 64 ] && workers=$jobs64 || workers=$jobs32
    while [ $k -lt "$workers" ]; do
        worker "$kind" $k &
        pids="$pids $!"
        k=$((k + 1))
    done
done
for pid in $pids; do
    wait "$pid" || true
done
wall=$(( $(date +%s) - started ))
cat "$out"/records.* >"$out/records.txt"

# The closing table: machines and failures by each generated dimension, then
# the totals and the times.
awk -v wall="$wall" -v jobs="$((jobs32 + jobs64))" '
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
    # In the order the dimensions were generated, the values of each sorted.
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
