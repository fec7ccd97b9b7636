# Sourced by the entry scripts: the private Wine prefix and X display.
#   start_wine_env  makes the prefix when missing, starts Xvfb on a free
#                   display and keeps the prefix's wineserver up;
#   stop_wine_env   stops exactly what start_wine_env started.
# Set SWEEPNET_WINEPREFIX to use another prefix, and SWEEPNET_OWN_DISPLAY=1
# to show the windows on the caller's DISPLAY instead of a private Xvfb.

export WINEPREFIX="${SWEEPNET_WINEPREFIX:-$here/build/wine-prefix}"
export SWEEPNET_WINEPREFIX="$WINEPREFIX"
export WINEARCH=win32
export WINEDEBUG=-all
xvfb_pid=
wine_env_started=

make_prefix() {
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    echo "wine-env: making the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    # Without a window manager Wine waits about 2 s whenever a dialog closes
    # unless its windows are unmanaged.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
}

start_xvfb() {
    # Another run may take the same display at the same moment; the loser
    # moves on to the next number.
    n=90
    while [ $n -lt 190 ]; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
            xvfb_pid=$!
            i=0
            while kill -0 "$xvfb_pid" 2>/dev/null && [ $i -lt 100 ]; do
                if [ -e "/tmp/.X11-unix/X$n" ]; then
                    export DISPLAY=":$n"
                    return 0
                fi
                i=$((i + 1))
                sleep 0.1
            done
            kill "$xvfb_pid" 2>/dev/null || true
            xvfb_pid=
        fi
        n=$((n + 1))
    done
    echo "wine-env: no free X display for Xvfb" >&2
    return 1
}

start_wine_env() {
    if [ "${SWEEPNET_OWN_DISPLAY:-}" != 1 ]; then
        start_xvfb
    fi
    wine_env_started=1
    make_prefix
    # The port COM9 backed by a file in drive C, for the tests of device
    # names in the uninstall list: a deletion through the device shows as
    # that file gone.
    ln -sfn "../drive_c/Sweepnet Port COM9.txt" "$WINEPREFIX/dosdevices/com9"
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
