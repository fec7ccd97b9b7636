#!/bin/sh
# Times the whole uninstall of a component with many listed files against a
# plain loop of DeleteFileA and RemoveDirectoryA over the same files and
# folders, and its start-up against a program that shows one message box, in
# alternated runs under the project's Wine prefix; for a flat component (all
# files in its directory) and a nested one (files spread over its directory
# and the folders bin, data and data\sub). Not part of the test suite. Builds
# what is missing, starts a private Xvfb and keeps the prefix's wineserver up
# while it runs.
#   bench-uninstall.sh [--rounds R] [--limit X] [--poll MS] [--no-userplay]
#                      [--quick] [--shape flat|nested] [N...]
# Defaults: 5 rounds, limit 1.2, both shapes, N = 1000, 10000 and 100000
# (--quick: 1000 and 10000). Exit code 0 when every target is met (see
# tests/tools/bench.cpp), 1 when one is not, 2 when a run failed.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/win32"

"$here/scripts/install-deps.sh"
make -C "$here" build >/dev/null

. "$here/scripts/wine-env.sh"
start_wine_env
trap stop_wine_env EXIT INT TERM

rc=0
wine "$build/tests/bench.exe" "$@" || rc=$?
exit $rc
