#!/bin/sh
# The demo: a whole uninstall of a demo installation of the component, in a
# private Wine prefix (build/demo-prefix), with its files under build/demo.
#
#   1. Quilan-Setup.exe, the maker's installer, installs the component
#      silently into its default folder: the component directory with both
#      programs, Sweepnet.RML and the listed files; the product keys, the
#      uninstall entries, the COM classes, the Start-menu link folder.
#   2. The uninstall entry's command, its UninstallString (the component
#      directory's Hopstart.exe), runs under userplay.exe, which watches
#      every dialog and writes the transcript. With a reachable DISPLAY the
#      dialogs are shown there and the user answers them; otherwise a private
#      Xvfb shows them and userplay takes a screenshot of the confirmation,
#      presses Next and OK.
#   3. The report: what was installed, what the user saw, what is left, and
#      the screenshot as PNG. fixture.exe lists the component's pieces;
#      demoreport.exe tells them and the transcript.
#
# DISPLAY= make demo  runs the scripted user even on a desktop.
# The prefix is a 64-bit Windows, as most machines are today, where the
# 32-bit installer and programs run under WoW64 (build/demo-prefix64);
# DEMO_ARCH=win32 make demo  uses a 32-bit one (build/demo-prefix).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
demo="$here/build/demo"
tests="$here/build/win32/tests"
setup="$here/build/win32/bin/Quilan-Setup.exe"
arch=${DEMO_ARCH:-win64}
case "$arch" in
    win64) export SWEEPNET_WINEPREFIX="$here/build/demo-prefix64" ;;
    win32) export SWEEPNET_WINEPREFIX="$here/build/demo-prefix" ;;
    *)
        echo "demo: DEMO_ARCH=$arch: win64 or win32" >&2
        exit 1
        ;;
esac
export SWEEPNET_WINEARCH="$arch"

# dash's echo reads backslashes as escapes; Windows paths need them kept.
say() {
    printf '%s\n' "$*"
}

# Windows' name of a path of this machine (Wine maps / to Z:\).
win_path() {
    printf 'Z:%s\n' "$1" | sed 's|/|\\|g'
}

# Where the installer puts the component by default: the Program Files of
# the 32-bit registry view, which on 64-bit Windows is Program Files (x86);
# and its link folder below the Programs folder of all users (Wine's default
# version is NT).
component_dir='C:\Program Files\Kelvarin\Quilan'
[ "$arch" = win64 ] && component_dir='C:\Program Files (x86)\Kelvarin\Quilan'
start_menu='C:\ProgramData\Microsoft\Windows\Start Menu'
# What a demo install has that is not the component's: the Start-menu
# Programs folder (and the Shell Folders values that point to it).
programs_folder="$start_menu\\Programs"

use_display=
if [ -n "${DISPLAY:-}" ]; then
    if command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1; then
        use_display=1
    else
        say "demo: DISPLAY=$DISPLAY cannot be reached; the dialogs go to a private Xvfb instead"
    fi
fi
if [ -n "$use_display" ]; then
    export SWEEPNET_OWN_DISPLAY=1
else
    unset SWEEPNET_OWN_DISPLAY
fi

for tool in "$tests/fixture.exe" "$tests/userplay.exe" "$tests/demoreport.exe" "$setup"; do
    if [ ! -f "$tool" ]; then
        say "demo: $tool is missing; run make installer first" >&2
        exit 1
    fi
done

. "$here/scripts/wine-env.sh"
trap stop_wine_env EXIT
trap 'stop_wine_env; exit 130' INT TERM

rm -rf "$demo"
mkdir -p "$demo"
start_wine_env
# Liberation Sans, Arial's metric twin, is the host font closest to Windows'
# own dialog font: the dialogs, and so the screenshot, are drawn with it.
if has_host_font "Liberation Sans"; then
    choose_dialog_font "Liberation Sans"
fi

# A window manager needs managed windows to frame and focus the dialogs;
# a bare Xvfb has none, and unmanaged windows spare its 2 s wait per close.
managed=N
[ -n "$use_display" ] && managed=Y
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$managed" /f >/dev/null 2>&1

# Wine writes the tools' output with CR LF line ends. The fixture's pieces
# are laid out as the installer lays them.
fixture() {
    wine "$tests/fixture.exe" "$1" --component-dir "$component_dir" --programs-root "$start_menu" \
        --link-folder 'Vodavi Rizidira Zovozoduze' | tr -d '\r'
}

# A fresh demo installation, whatever an earlier run left.
fixture clean >/dev/null
rm -f "$SWEEPNET_WINEPREFIX"/drive_c/users/*/Temp/Sweepnet.exe
if ! wine "$setup" /S; then
    say "demo: Quilan-Setup.exe could not install the demo component" >&2
    exit 1
fi
fixture report >"$demo/before.txt"

# The command that Windows' list of installed programs runs, from the
# registry view that the 32-bit installer wrote (reg.exe of a 64-bit prefix
# reads the 64-bit one unless told).
uninstall_command=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QUILAN' \
    /v UninstallString /reg:32 | tr -d '\r' | sed -n 's/^ *UninstallString *REG_SZ *//p')
if [ -z "$uninstall_command" ]; then
    say "demo: the installer wrote no UninstallString" >&2
    exit 1
fi

transcript="$demo/transcript.txt"
shot_bmp="$demo/confirm.bmp"
shot_png="$demo/confirm.png"
script="$demo/answers.txt"
if [ -n "$use_display" ]; then
    timeout_ms=900000
    {
        say "# The user answers on the display; userplay takes the picture and watches."
        say "shot $(win_path "$shot_bmp")"
        # A dialog still open takes one answer each 400 ms: enough "leave"
        # answers for the whole time allowed.
        i=0
        while [ $i -lt $((timeout_ms / 400 + 50)) ]; do
            say leave
            i=$((i + 1))
        done
    } >"$script"
    say
    say "demo: the uninstaller's dialogs open on $DISPLAY now; answer them yourself"
    say "      (Next removes the demo component, Cancel keeps it). 15 minutes at most."
else
    timeout_ms=60000
    {
        say "shot $(win_path "$shot_bmp")"
        say "press 100"
        say "ok"
    } >"$script"
fi

# Wine quotes an argument with blanks as it builds userplay's command line,
# which then holds the UninstallString as written: in quotes, as the
# installer writes it for a path with blanks.
uninstall_args=$(printf '%s\n' "$uninstall_command" | sed 's/^"\(.*\)"$/\1/')
userplay_rc=0
timeout --kill-after=10 $((timeout_ms / 1000 + 60)) \
    wine "$tests/userplay.exe" --timeout "$timeout_ms" --transcript "$(win_path "$transcript")" \
        --script "$(win_path "$script")" -- "$uninstall_args" || userplay_rc=$?

fixture report >"$demo/after.txt"

shot_ok=
if [ -f "$shot_bmp" ] && convert "$shot_bmp" "$shot_png" 2>/dev/null; then
    rm -f "$shot_bmp"
    shot_ok=1
fi

# --- report -------------------------------------------------------------------

# The account comes from demoreport.exe, which reads the fixture's reports
# and userplay's transcript as the scenarios do.
report() {
    wine "$tests/demoreport.exe" "$@" | tr -d '\r'
}

say
kind="64-bit Windows, the programs under WoW64"
[ "$arch" = win32 ] && kind="32-bit Windows"
say "=== Installed by Quilan-Setup.exe (the maker's installer), on $kind ($SWEEPNET_WINEPREFIX) ==="
report installed "$(win_path "$demo/before.txt")" --programs-folder "$programs_folder"
say "All of it in $demo/before.txt"
say "The uninstall entry's UninstallString, run as Windows runs it: $uninstall_command"

say
if [ -n "$use_display" ]; then
    say "=== What you saw and answered (userplay's transcript: $transcript) ==="
    report dialogs "$(win_path "$transcript")" --by-user
else
    say "=== What the user saw and how userplay answered (transcript: $transcript) ==="
    report dialogs "$(win_path "$transcript")"
fi

say
say "=== Left after the uninstall ==="
component_gone=1
# A pipe's status is its last command's: demoreport's is needed here.
left=$(wine "$tests/demoreport.exe" left "$(win_path "$demo/before.txt")" "$(win_path "$demo/after.txt")" \
    --programs-folder "$programs_folder") || component_gone=
say "$left" | tr -d '\r'
temp_copy=$(find "$SWEEPNET_WINEPREFIX/drive_c/users" -maxdepth 3 -path '*/Temp/Sweepnet.exe' 2>/dev/null | head -n 1)
if [ -n "$temp_copy" ]; then
    temp_copy=$(printf 'C:%s\n' "${temp_copy#"$SWEEPNET_WINEPREFIX/drive_c"}" | sed 's|/|\\|g')
    say "  $temp_copy, the launcher's copy of the uninstaller in the temporary directory"
    say "  (a running program cannot delete itself; the next uninstall overwrites it)"
fi
say "All of it in $demo/after.txt"

say
if [ -n "$shot_ok" ]; then
    say "Screenshot of the confirmation dialog: $shot_png"
else
    say "No screenshot of the confirmation dialog was taken"
fi

if [ "$userplay_rc" -ne 0 ]; then
    say "demo: userplay ended with status $userplay_rc (1: a dialog had no answer, 2: time was up)" >&2
fi
# The scripted run must remove everything; a user may have chosen Cancel.
if [ -z "$use_display" ] && { [ "$userplay_rc" -ne 0 ] || [ -z "$component_gone" ] || [ -z "$shot_ok" ]; }; then
    exit 1
fi
exit 0
