#!/bin/sh
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Safe to run again: it does nothing when all is present.
set -eu

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

# package:command-or-path pairs; a package is wanted when its probe is missing
need=
want() {
    case "$2" in
        /*) [ -e "$2" ] || need="$need $1" ;;
        *) command -v "$2" >/dev/null 2>&1 || need="$need $1" ;;
    esac
}
want cmake cmake
want make make
want g++-mingw-w64-i686-posix i686-w64-mingw32-g++-posix
want binutils-mingw-w64-i686 i686-w64-mingw32-windres
want wine wine
want wine32:i386 /usr/lib/wine/wine
# The 64-bit prefix: 32-bit programs then run under WoW64, as on today's Windows.
want wine64 /usr/lib/wine/wine64
# The dialog tests run under both host fonts that stand in for Windows'
# dialog font; Wine's own fonts bring Marlett, which draws the caption buttons.
want fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
want fonts-liberation /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
want fonts-wine /usr/share/wine/fonts/marlett.ttf
# fc-list tells the test bed which of those fonts the machine has.
want fontconfig fc-list
want xvfb Xvfb
want x11-utils xdpyinfo
want imagemagick /usr/bin/convert
want googletest /usr/src/googletest/googletest/CMakeLists.txt
want nsis makensis
# The Japanese locale, for the code page 932 tests, and the American one, for
# names outside code page 1252: without the locale Wine's C library side
# drops the high bits of file names and command lines.
has_locale() {
    locale -a 2>/dev/null | grep -qix "$1\\.utf-\\?8"
}
for loc in ja_JP en_US; do
    has_locale $loc || want locales /usr/share/i18n/locales/$loc
done
# The native build of the shared code (make fuzz, and its corpus replay in
# make test): clang, and its libFuzzer and sanitizer runtimes, which Debian
# ships apart from clang.
want clang clang++
want libclang-rt-dev "$(clang++ -print-runtime-dir 2>/dev/null)/libclang_rt.fuzzer-x86_64.a"

# Other runs may hold the dpkg lock; wait for it rather than fail.
apt_get() {
    # shellcheck disable=SC2086
    $SUDO apt-get -o DPkg::Lock::Timeout=300 "$@"
}

if [ -n "$need" ]; then
    echo "install-deps: installing$need"
    if echo "$need" | grep -q ':i386' && ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -q
    # shellcheck disable=SC2086
    apt_get install -y -q --no-install-recommends $need
fi

for loc in ja_JP en_US; do
    if ! has_locale $loc; then
        echo "install-deps: making the locale $loc.UTF-8"
        $SUDO localedef -i $loc -f UTF-8 $loc.UTF-8
    fi
done
