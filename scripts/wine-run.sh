#!/bin/sh
# Runs one Windows program under the project's Wine prefix:
#   wine-run.sh program.exe [arguments...]
# The prefix, the display and the time limit come from the environment that
# scripts/run-tests.sh sets up; the defaults suit a manual run after `make test`.
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${SWEEPNET_WINEPREFIX:-$here/build/wine-prefix}"
export WINEARCH=win32
export WINEDEBUG="${SWEEPNET_WINEDEBUG:--all}"
if [ -z "${DISPLAY:-}" ]; then
    echo "wine-run: DISPLAY is not set; windows need an X display" >&2
    exit 125
fi
exec timeout --kill-after=10 "${SWEEPNET_TIMEOUT:-180}" wine "$@"
