# Sourced by the entry scripts: the private Wine prefix and X display.
#   start_wine_env  makes the prefix when missing, starts Xvfb on a free
#                   display and keeps the prefix's wineserver up;
#   stop_wine_env   stops exactly what start_wine_env started.
#   start_wine_pool N KEEPER  makes the prefix when missing and N copies of
#                   it, each with its own Xvfb, wineserver and desktop, held
#                   by the program KEEPER (the test run's pool);
#   refresh_pool_slot K KEEPER  gives slot K a fresh copy of the prefix (make soak);
#   stop_wine_pool  stops them and removes the copies.
# Set SWEEPNET_WINEPREFIX to use another prefix, and SWEEPNET_OWN_DISPLAY=1
# to show the windows on the caller's DISPLAY instead of a private Xvfb.

export WINEPREFIX="${SWEEPNET_WINEPREFIX:-$here/build/wine-prefix}"
export SWEEPNET_WINEPREFIX="$WINEPREFIX"
export WINEARCH=win32
# No menu entries of the desktop for the shortcuts that programs make: they
# would land outside the prefix, in the home directory.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d}"
export WINEDEBUG=-all
xvfb_pid=
wine_env_started=

make_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine-env: making the Wine prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        # Without a window manager Wine waits about 2 s whenever a dialog
        # closes unless its windows are unmanaged.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        wineserver -w
    fi
    # Windows does not hide a name that begins with a dot; Wine does unless
    # told, and the hidden bit would keep such folders from a removal for a
    # reason of its own.
    if ! grep -q '"ShowDotFiles"="Y"' "$WINEPREFIX/user.reg" 2>/dev/null; then
        wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /t REG_SZ /d Y /f >/dev/null 2>&1
        wineserver -w
    fi
    # The port COM9 backed by a file in drive C, for the tests of device
    # names in the uninstall list: a deletion through the device shows as
    # that file gone. Relative, so that copies of the prefix keep their own.
    ln -sfn "../drive_c/Sweepnet Port COM9.txt" "$WINEPREFIX/dosdevices/com9"
}

start_xvfb() {
    # Xvfb takes the first free display itself and writes its number once it
    # accepts clients, so that runs started at the same moment never share one.
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    i=0
    while kill -0 "$xvfb_pid" 2>/dev/null && [ $i -lt 100 ]; do
        n=$(cat "$number_file")
        case "$n" in
            *[0-9]*)
                rm -f "$number_file"
                export DISPLAY=":$n"
                return 0
                ;;
        esac
        i=$((i + 1))
        sleep 0.1
    done
    rm -f "$number_file"
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    echo "wine-env: Xvfb did not start" >&2
    return 1
}

start_wine_env() {
    if [ "${SWEEPNET_OWN_DISPLAY:-}" != 1 ]; then
        start_xvfb
    fi
    wine_env_started=1
    make_prefix
    # Keep the wineserver up between program starts (about 0.25 s a start
    # instead of 2 to 3 s); stop_wine_env ends it.
    wineserver -p
    # Start the prefix's own services (explorer, services, winedevice) here,
    # detached from any output: started later by a test they would inherit
    # and hold open the pipe through which CTest reads that test's output.
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1
}

stop_wine_env() {
    if [ -n "$wine_env_started" ]; then
        wineserver -k 2>/dev/null || true
        wine_env_started=
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}

# --- the test run's pool -------------------------------------------------------
# Slot K is $SWEEPNET_WINE_POOL/pK: prefix/ (a copy of the prefix), display
# (its Xvfb's DISPLAY), xvfb.pid and desktop (what the keeper wrote).
# scripts/wine-run.sh finds the slot that CTest gave a test there.
export SWEEPNET_WINE_POOL="${SWEEPNET_WINE_POOL:-$here/build/wine-pool}"
wine_pool_ours=

# The prefix that the pool's slots are copies of.
wine_clean_prefix="$WINEPREFIX"

# Runs in a subshell of its own: the exported WINEPREFIX and DISPLAY stay there.
start_pool_slot() {
    slot="$SWEEPNET_WINE_POOL/p$1"
    mkdir -p "$slot"
    start_xvfb || return 1
    printf '%s\n' "$xvfb_pid" >"$slot/xvfb.pid"
    printf '%s\n' "$DISPLAY" >"$slot/display"
    refresh_pool_slot "$1" "$2"
}

# Slot K's prefix made anew as a copy of the clean one, with its wineserver
# and its desktop (held by the program KEEPER) started; what ran there before
# is ended first. Also in a subshell of its own.
refresh_pool_slot() {
    slot="$SWEEPNET_WINE_POOL/p$1"
    if [ -d "$slot/prefix" ]; then
        WINEPREFIX="$slot/prefix" wineserver -k 2>/dev/null || true
        rm -rf "$slot/prefix"
    fi
    rm -f "$slot/desktop"
    cp -a "$wine_clean_prefix" "$slot/prefix" || return 1
    export WINEPREFIX="$slot/prefix"
    DISPLAY=$(cat "$slot/display")
    export DISPLAY
    wineserver -p
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1
    # Ended by the wineserver's end.
    wine "$2" </dev/null >"$slot/desktop" 2>/dev/null &
    i=0
    until grep -qs ready "$slot/desktop"; do
        i=$((i + 1))
        if [ $i -gt 300 ]; then
            echo "wine-env: no desktop in $WINEPREFIX" >&2
            return 1
        fi
        sleep 0.1
    done
}

start_wine_pool() {
    make_prefix
    # What an interrupted run left.
    stop_wine_pool
    wine_pool_ours=1
    k=0
    pids=
    while [ $k -lt "$1" ]; do
        start_pool_slot $k "$2" &
        pids="$pids $!"
        k=$((k + 1))
    done
    failed=
    for pid in $pids; do
        wait "$pid" || failed=1
    done
    if [ -n "$failed" ]; then
        echo "wine-env: a prefix of the pool could not be made" >&2
        return 1
    fi
}

# The Xvfb of a slot is ended only by the run that started it: the number
# left by an earlier run may name another process by now.
stop_pool_slot() {
    [ -d "$1/prefix" ] && WINEPREFIX="$1/prefix" wineserver -k 2>/dev/null
    [ -n "$wine_pool_ours" ] && [ -f "$1/xvfb.pid" ] && kill "$(cat "$1/xvfb.pid")" 2>/dev/null
    rm -rf "$1"
}

stop_wine_pool() {
    [ -d "$SWEEPNET_WINE_POOL" ] || return 0
    pids=
    for slot in "$SWEEPNET_WINE_POOL"/p*; do
        [ -d "$slot" ] || continue
        stop_pool_slot "$slot" &
        pids="$pids $!"
    done
    for pid in $pids; do
        wait "$pid" || true
    done
    rm -rf "$SWEEPNET_WINE_POOL"
    wine_pool_ours=
}
