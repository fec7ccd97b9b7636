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
want xvfb Xvfb
want x11-utils xdpyinfo
want imagemagick /usr/bin/convert
want googletest /usr/src/googletest/googletest/CMakeLists.txt
want nsis makensis
# The Japanese locale, for the code page 932 tests: without it Wine's C
# library side drops the high bits of file names and command lines.
has_ja_locale() {
    locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'
}
has_ja_locale || want locales /usr/share/i18n/locales/ja_JP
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

if ! has_ja_locale; then
    echo "install-deps: making the locale ja_JP.UTF-8"
    $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
