#!/bin/sh
# Runs the whole test suite under Wine: makes the private prefix when it is
# missing, starts a private Xvfb and a persistent wineserver, runs CTest, and
# stops what it started. Usage: run-tests.sh [ctest arguments...]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/win32"
. "$here/scripts/wine-env.sh"

start_wine_env
trap stop_wine_env EXIT INT TERM

rc=0
ctest --test-dir "$build" --output-on-failure "$@" || rc=$?
exit $rc
