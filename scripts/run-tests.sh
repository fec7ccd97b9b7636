#!/bin/sh
# Runs the whole test suite: first the native build's corpus replay of the
# fuzz targets (no Wine needed), then everything under Wine, in parallel:
# makes the private prefix when it is missing, copies it into a pool of
# prefixes, each with its own Xvfb and wineserver, runs CTest with one test
# at a time in each prefix, and stops and removes what it started. Both runs
# are CTest's, with the same arguments; the suite fails when either fails.
# Usage: run-tests.sh [ctest arguments...]
# SWEEPNET_TEST_JOBS sets the number of tests run at once (and of prefixes).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/win32"
native="$here/build/native"
. "$here/scripts/wine-env.sh"

if [ ! -f "$native/CTestTestfile.cmake" ]; then
    echo "run-tests: no native build in $native (make native)" >&2
    exit 1
fi
native_rc=0
ctest --test-dir "$native" --output-on-failure "$@" || native_rc=$?

# Twice as many tests as cores, up to 32: many tests spend seconds in the
# programs' own pauses rather than on a core. On 11 cores 21 at once took
# 93 to 100 s where 14 took 112 to 126 s, with the same CPU time; each
# further prefix costs time to make (about 1.5 s of CPU) and memory (about
# 80 MB).
jobs=${SWEEPNET_TEST_JOBS:-$(( $(nproc) * 2 ))}
[ -n "${SWEEPNET_TEST_JOBS:-}" ] || [ "$jobs" -le 32 ] || jobs=32
# As many copies of the 64-bit prefix (SWEEPNET_POOL64 sets another
# number): with half as many, the run ended on its 64-bit tests alone.
jobs64=${SWEEPNET_POOL64:-$jobs}

trap stop_wine_pool EXIT
trap 'stop_wine_pool; exit 130' INT TERM
start_wine_pool "$jobs" "$jobs64" "$build/tests/keepdesktop.exe"

# CTest hands each test under Wine one slot of the resource wine_prefix (a
# copy of the 32-bit prefix) or wine_prefix64 (of the 64-bit one).
spec="$SWEEPNET_WINE_POOL/resources.json"
slots() {
    k=0
    while [ $k -lt "$2" ]; do
        [ $k -eq 0 ] || printf ', '
        printf '{"id": "%s%d", "slots": 1}' "$1" $k
        k=$((k + 1))
    done
}
{
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine_prefix": ['
    slots p "$jobs"
    printf '], "wine_prefix64": ['
    slots p64_ "$jobs64"
    printf ']}]}\n'
} >"$spec"

# Finding the tests of a test program (at CTest's start) runs it in slot 0.
export SWEEPNET_WINEPREFIX="$SWEEPNET_WINE_POOL/p0/prefix"
DISPLAY=$(cat "$SWEEPNET_WINE_POOL/p0/display")
export DISPLAY

rc=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --resource-spec-file "$spec" "$@" || rc=$?
if [ $native_rc -ne 0 ]; then
    echo "run-tests: the native tests failed (exit $native_rc)" >&2
    [ $rc -ne 0 ] || rc=$native_rc
fi
exit $rc
