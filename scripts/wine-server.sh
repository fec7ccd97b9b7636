# Sourced by the scripts that start Wine: the wineserver of a prefix's kind.
# With wine64 installed, Debian's wrapper starts the 64-bit server for every
# prefix; the programs of a 32-bit prefix served by it crash now and then as
# they exit (SIGSEGV after their work is done, about once a run under load),
# which they never did with the 32-bit server. So a 32-bit prefix gets the
# 32-bit server, and the loader starts the one WINESERVER names whenever it
# finds none running.
#   use_wine_kind KIND   exports WINEARCH=KIND (win32, win64) and its WINESERVER
#   wineserver ARGS...   that server, run with ARGS

use_wine_kind() {
    export WINEARCH="$1"
    WINESERVER=/usr/lib/wine/wineserver64
    if [ "$1" = win32 ] && [ -x /usr/lib/wine/wineserver32 ]; then
        WINESERVER=/usr/lib/wine/wineserver32
    fi
    [ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
    export WINESERVER
}

wineserver() {
    "$WINESERVER" "$@"
}
