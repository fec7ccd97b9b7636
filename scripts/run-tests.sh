#!/bin/sh
# Runs the whole test suite: first the native build's corpus replay of the
# fuzz targets (no Wine needed), then, in the private prefix made when it is
# missing, with a private Xvfb and a persistent wineserver, everything under
# Wine; stops what it started. Both runs are CTest's, with the same
# arguments; the suite fails when either fails.
# Usage: run-tests.sh [ctest arguments...]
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

start_wine_env
trap stop_wine_env EXIT INT TERM

rc=0
ctest --test-dir "$build" --output-on-failure "$@" || rc=$?
if [ $native_rc -ne 0 ]; then
    echo "run-tests: the native tests failed (exit $native_rc)" >&2
    [ $rc -ne 0 ] || rc=$native_rc
fi
exit $rc
