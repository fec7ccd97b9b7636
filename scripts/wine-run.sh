#!/bin/sh
# Runs one Windows program under the project's Wine prefix:
#   wine-run.sh program.exe [arguments...]
# The prefix, the display and the time limit come from the environment that
# scripts/run-tests.sh sets up; the defaults suit a manual run after `make test`.
here=$(cd "$(dirname "$0")/.." && pwd)
# Under CTest a test holds one slot of the run's pool of prefixes
# ("id:pK,slots:1", see scripts/wine-env.sh): that prefix and its display.
slot=${CTEST_RESOURCE_GROUP_0_WINE_PREFIX:-}
if [ -n "$slot" ] && [ -n "${SWEEPNET_WINE_POOL:-}" ]; then
    slot=${slot#id:}
    slot="$SWEEPNET_WINE_POOL/${slot%%,*}"
    SWEEPNET_WINEPREFIX="$slot/prefix"
    DISPLAY=$(cat "$slot/display") || exit 125
    export DISPLAY
fi
export WINEPREFIX="${SWEEPNET_WINEPREFIX:-$here/build/wine-prefix}"
export WINEARCH=win32
# No menu entries of the desktop for the shortcuts that programs make: they
# would land outside the prefix, in the home directory.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d}"
export WINEDEBUG="${SWEEPNET_WINEDEBUG:--all}"
if [ -z "${DISPLAY:-}" ]; then
    echo "wine-run: DISPLAY is not set; windows need an X display" >&2
    exit 125
fi
# The dialog font: the one a test names (SWEEPNET_DIALOG_FONT), else the
# default, chosen where each test starts, so that none inherits another's.
. "$here/scripts/dialog-font.sh"
if [ -n "${SWEEPNET_DIALOG_FONT:-}" ] && ! has_host_font "$SWEEPNET_DIALOG_FONT"; then
    echo "wine-run: the dialog font $SWEEPNET_DIALOG_FONT is not on this machine; skipped"
    exit 0
fi
if ! choose_dialog_font "${SWEEPNET_DIALOG_FONT:-}"; then
    echo "wine-run: cannot choose the dialog font in $WINEPREFIX" >&2
    exit 125
fi
exec timeout --kill-after=10 "${SWEEPNET_TIMEOUT:-180}" wine "$@"
