#!/bin/sh
# Runs one Windows program under the project's Wine prefix:
#   wine-run.sh program.exe [arguments...]
# The prefix, the display and the time limit come from the environment that
# scripts/run-tests.sh sets up; the defaults suit a manual run after `make test`.
here=$(cd "$(dirname "$0")/.." && pwd)
# Under CTest a test holds one slot of the run's pool of prefixes
# ("id:ID,slots:1", see scripts/wine-env.sh): of the resource wine_prefix
# (a copy of the 32-bit prefix) or wine_prefix64 (of the 64-bit one). It runs
# in that prefix, of that kind, on that slot's display. Elsewhere the kind
# is the one the prefix was made as (SWEEPNET_WINEARCH for a new one).
arch=
slot=
if [ -n "${CTEST_RESOURCE_GROUP_0_WINE_PREFIX64:-}" ]; then
    slot=$CTEST_RESOURCE_GROUP_0_WINE_PREFIX64
    arch=win64
elif [ -n "${CTEST_RESOURCE_GROUP_0_WINE_PREFIX:-}" ]; then
    slot=$CTEST_RESOURCE_GROUP_0_WINE_PREFIX
    arch=win32
fi
if [ -n "$slot" ] && [ -n "${SWEEPNET_WINE_POOL:-}" ]; then
    slot=${slot#id:}
    slot="$SWEEPNET_WINE_POOL/${slot%%,*}"
    SWEEPNET_WINEPREFIX="$slot/prefix"
    DISPLAY=$(cat "$slot/display") || exit 125
    export DISPLAY
    # The file where the pictures of the machine keep the hashes of files,
    # shared by the tests on this kind of prefix (tests/support/machine_state.cpp).
    SWEEPNET_HASH_CACHE="Z:$(printf '%s' "$SWEEPNET_WINE_POOL/hashes-$arch.txt" | sed 's|/|\\|g')"
    export SWEEPNET_HASH_CACHE
fi
export WINEPREFIX="${SWEEPNET_WINEPREFIX:-$here/build/wine-prefix}"
if [ -z "$arch" ]; then
    arch=${SWEEPNET_WINEARCH:-win32}
    if grep -qs '^#arch=win64' "$WINEPREFIX/system.reg"; then
        arch=win64
    elif grep -qs '^#arch=win32' "$WINEPREFIX/system.reg"; then
        arch=win32
    fi
fi
export WINEARCH="$arch"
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
timeout --kill-after=10 "${SWEEPNET_TIMEOUT:-180}" wine "$@"
rc=$?
# Wine now and then dies of SIGSEGV as a 32-bit program ends, after the
# program's own work and output. Ended by the signal, the test would fail
# whatever it printed; as an exit code, CTest judges it by its output, as
# it judges every test here (PASS_REGULAR_EXPRESSION).
if [ $rc -eq 139 ]; then
    echo "wine-run: wine ended by SIGSEGV (exit status 139) after: $*" >&2
fi
exit $rc
