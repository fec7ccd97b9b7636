# Sourced by wine-env.sh and wine-run.sh: the host font that stands in for
# Windows' dialog fonts in a prefix.
#   choose_dialog_font FONT  makes the dialog fonts of $WINEPREFIX that font
#                   (DejaVu Sans when empty), unless the prefix has it already.
# Wine draws "MS Sans Serif", "MS Shell Dlg" and "MS Shell Dlg 2", which a
# Linux machine lacks, with the host's font that fontconfig finds like them:
# Liberation Sans where it is installed, DejaVu Sans otherwise. Their
# substitutes under HKLM's FontSubstitutes decide it instead (Wine 8.0 takes
# them, and HKCU\Software\Wine\Fonts\Replacements, only for a name that no
# font of the prefix has). Programs started after the choice see it.
SWEEPNET_DEFAULT_DIALOG_FONT="DejaVu Sans"

# Whether fontconfig knows the font family $1 on this machine.
has_host_font() {
    fc-list : family 2>/dev/null | tr ',' '\n' | grep -qxF "$1"
}

choose_dialog_font() {
    font=${1:-$SWEEPNET_DEFAULT_DIALOG_FONT}
    chosen="$WINEPREFIX/sweepnet-dialog-font"
    [ "$(cat "$chosen" 2>/dev/null)" = "$font" ] && return 0
    reg_file=$(mktemp --suffix=.reg) || return 1
    {
        printf 'REGEDIT4\r\n\r\n'
        printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
        for name in "MS Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
            printf '"%s"="%s"\r\n' "$name" "$font"
        done
    } >"$reg_file"
    rc=0
    wine regedit /S "Z:$(printf '%s' "$reg_file" | sed 's|/|\\|g')" </dev/null >/dev/null 2>&1 || rc=1
    rm -f "$reg_file"
    [ $rc -eq 0 ] && printf '%s\n' "$font" >"$chosen"
    return $rc
}
