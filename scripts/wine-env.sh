# Sourced by the entry scripts: the private Wine prefix and X display.
#   start_wine_env  makes the prefix when missing, starts Xvfb on a free
#                   display and keeps the prefix's wineserver up;
#   stop_wine_env   stops exactly what start_wine_env started.
#   start_wine_pool N N64 KEEPER  makes both test prefixes when missing and
#                   copies of them, N of the 32-bit one and N64 of the 64-bit
#                   one, each with its own Xvfb, wineserver and desktop, held
#                   by the program KEEPER (the test run's pool);
#   refresh_pool_slot ID KEEPER PREFIX KIND  gives the slot ID a fresh copy of
#                   PREFIX, of KIND (win32, win64), with its wineserver and
#                   desktop (make soak: a clean machine for each case);
#   stop_wine_pool  stops them and removes the copies.
# Set SWEEPNET_WINEPREFIX to use another prefix, SWEEPNET_WINEARCH=win64 to
# make it a 64-bit one (win32 by default), and SWEEPNET_OWN_DISPLAY=1 to
# show the windows on the caller's DISPLAY instead of a private Xvfb.

export WINEPREFIX="${SWEEPNET_WINEPREFIX:-$here/build/wine-prefix}"
export SWEEPNET_WINEPREFIX="$WINEPREFIX"
export WINEARCH="${SWEEPNET_WINEARCH:-win32}"
# The test run's 64-bit prefix, where the 32-bit programs run under WoW64.
SWEEPNET_WINEPREFIX64="${SWEEPNET_WINEPREFIX64:-$here/build/wine-prefix64}"
# No menu entries of the desktop for the shortcuts that programs make: they
# would land outside the prefix, in the home directory.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d}"
export WINEDEBUG=-all
. "$here/scripts/dialog-font.sh"
xvfb_pid=
wine_env_started=

# The links below drive_c/users of prefix $1 that lead out of it, one a line.
links_out_of_prefix() {
    top=$(cd "$1" && pwd -P) || return 1
    [ -d "$1/drive_c/users" ] || return 0
    find "$1/drive_c/users" -type l | while IFS= read -r link; do
        case "$(readlink -f "$link")" in
            "$top"/*) ;;
            *) printf '%s\n' "$link" ;;
        esac
    done
}

# Wine links a new prefix's shell folders (Desktop, Documents, Downloads,
# Music, Pictures, Videos) to the Unix home directory, so that a program that
# empties its Desktop would empty the user's home. Each such link becomes an
# empty folder of the prefix; Wine leaves real folders alone later.
keep_shell_folders_inside() {
    links_out_of_prefix "$1" | while IFS= read -r link; do
        rm -f "$link" && mkdir "$link" || echo "wine-env: cannot make $link a folder" >&2
    done
}

# Refuses a prefix that still has a link out of it below drive_c/users.
check_shell_folders() {
    outside=$(links_out_of_prefix "$1") || return 1
    [ -z "$outside" ] && return 0
    echo "wine-env: these folders of $1 lead out of the prefix:" >&2
    printf '%s\n' "$outside" | sed 's/^/  /' >&2
    return 1
}

make_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine-env: making the Wine prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        keep_shell_folders_inside "$WINEPREFIX"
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
    # Wine draws the caption buttons with the symbol font Marlett, and shows
    # letters in their place without it. Debian keeps Wine's own fonts apart
    # (fonts-wine), where this Wine does not look for them: the prefix gets
    # Marlett alone, so that no font of Wine's takes the place of the dialog
    # fonts the tests choose.
    marlett=/usr/share/wine/fonts/marlett.ttf
    if [ -f "$marlett" ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" && cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    # A prefix made before its shell folders were made folders.
    keep_shell_folders_inside "$WINEPREFIX"
    check_shell_folders "$WINEPREFIX" || return 1
    # Copies of the prefix must find the choice in its files.
    choose_dialog_font "" && wineserver -w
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
    make_prefix || return 1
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
# Slot ID is $SWEEPNET_WINE_POOL/ID: prefix/ (a copy of a test prefix),
# display (its Xvfb's DISPLAY), xvfb.pid and desktop (what the keeper
# wrote). The copies of the 32-bit prefix are p0, p1, ..., those of the
# 64-bit one p64_0, p64_1, ...; scripts/wine-run.sh finds the slot that CTest
# gave a test there.
export SWEEPNET_WINE_POOL="${SWEEPNET_WINE_POOL:-$here/build/wine-pool}"
wine_pool_ours=

# Makes the prefix $1 of the kind $2 (win32 or win64) when it is missing,
# in a subshell of its own.
make_prefix_of() (
    export WINEPREFIX="$1" WINEARCH="$2"
    make_prefix
)

# Copies the prefix $1 to $2. The files of Wine's system folders (system32,
# syswow64: its DLLs, programs, drivers and code pages, 1.2 GB of a 64-bit
# prefix's 1.3 and 0.5 of a 32-bit one's 0.6) are hard links to the
# prefix's own: a test adds files there and deletes some, which takes only
# the copy's link, but never writes into one. The rest is the copy's own.
copy_prefix() {
    copy_prefix_level "$1" "$2" ""
}

copy_prefix_level() {
    mkdir "$2" || return 1
    for entry in "$1"/* "$1"/.[!.]*; do
        [ -e "$entry" ] || [ -L "$entry" ] || continue
        name=${entry##*/}
        case "$3$name" in
            drive_c|drive_c/windows)
                copy_prefix_level "$entry" "$2/$name" "$3$name/" || return 1
                ;;
            drive_c/windows/system32|drive_c/windows/syswow64)
                cp -al "$entry" "$2/$name" || return 1
                # Only the program files are shared; a text such as
                # drivers\etc\hosts is the copy's own.
                find "$2/$name" -type f ! -regex '.*\.\(acm\|ax\|com\|cpl\|dll\|drv\|exe\|mod\|nls\|ocx\|sys\|tlb\|vxd\)' \
                    -exec sh -c 'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} + \
                    || return 1
                ;;
            *)
                cp -a "$entry" "$2/$name" || return 1
                ;;
        esac
    done
}

# Runs in a subshell of its own: the exported WINEPREFIX and DISPLAY stay
# there. $1 the slot's id, $2 the keeper, $3 the prefix to copy, $4 its kind.
start_pool_slot() {
    slot="$SWEEPNET_WINE_POOL/$1"
    mkdir -p "$slot"
    start_xvfb || return 1
    printf '%s\n' "$xvfb_pid" >"$slot/xvfb.pid"
    printf '%s\n' "$DISPLAY" >"$slot/display"
    refresh_pool_slot "$@"
}

# The slot's prefix made anew as a copy of the prefix $3 of kind $4, with its
# wineserver and its desktop (held by the keeper $2) started; what ran there
# before is ended first. Also in a subshell of its own.
refresh_pool_slot() {
    slot="$SWEEPNET_WINE_POOL/$1"
    if [ -d "$slot/prefix" ]; then
        WINEPREFIX="$slot/prefix" wineserver -k 2>/dev/null || true
        rm -rf "$slot/prefix"
    fi
    rm -f "$slot/desktop"
    copy_prefix "$3" "$slot/prefix" || return 1
    check_shell_folders "$slot/prefix" || return 1
    export WINEPREFIX="$slot/prefix" WINEARCH="$4"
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
    # Both prefixes at once when both are missing (about 20 s each).
    make_prefix_of "$WINEPREFIX" win32 &
    pid32=$!
    pid64=
    if [ "$2" -gt 0 ]; then
        make_prefix_of "$SWEEPNET_WINEPREFIX64" win64 &
        pid64=$!
    fi
    failed=
    wait "$pid32" || failed=1
    [ -z "$pid64" ] || wait "$pid64" || failed=1
    if [ -n "$failed" ]; then
        echo "wine-env: a test prefix could not be made" >&2
        return 1
    fi
    # What an interrupted run left.
    stop_wine_pool
    wine_pool_ours=1
    pids=
    k=0
    while [ $k -lt "$1" ]; do
        start_pool_slot "p$k" "$3" "$WINEPREFIX" win32 &
        pids="$pids $!"
        k=$((k + 1))
    done
    k=0
    while [ $k -lt "$2" ]; do
        start_pool_slot "p64_$k" "$3" "$SWEEPNET_WINEPREFIX64" win64 &
        pids="$pids $!"
        k=$((k + 1))
    done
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
