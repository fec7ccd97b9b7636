#!/bin/sh
# The uninstall cut off at points spread over its whole removal, then the
# uninstall entry run again, as a user does next:
#   cutoff.sh kill|power POINT...
# The component is installed by Quilan-Setup.exe /S and made larger by
# LISTED listed files and DATA files of its own run in folders below it
# (written from this side: under Wine each new name costs a read of the whole
# directory). A point is reached by what is gone, never by time:
#   link     the first shortcut of the link folder is gone
#   linktop  the link folder is gone (the walk waits before the top level)
#   pN       N percent of the files that are not kept back are gone
#   kept     only the files kept back for a later run are left
#   kept3    one of them is gone
#   none     no file of the component is left
#   endbox   the end box is on the screen
# kill ends the uninstaller's process there (as the task manager does);
# power ends every process of the prefix and its wineserver with SIGKILL,
# so that what the wineserver had not yet saved of the registry is lost, as
# in a power loss (an orderly `wineserver -k` saves it first). A line of the
# table per point: where it was cut, what the user finds, what the second
# run showed and left. Where the entry is still there and its launcher
# with it, the second run must show the confirmation and the plain success
# box and leave the machine as before the install;
# the canary program is never changed; where the entry is gone, no file of
# the component may be left.
# Run by CTest under scripts/run-tests.sh (one slot of the pool).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build="$here/build/win32"
mode=$1
shift
LISTED=${CUTOFF_LISTED:-1000}
DATA=${CUTOFF_DATA:-2000}

slot=${CTEST_RESOURCE_GROUP_0_WINE_PREFIX64:-${CTEST_RESOURCE_GROUP_0_WINE_PREFIX:-}}
[ -n "$slot" ] && [ -n "${SWEEPNET_WINE_POOL:-}" ] || { echo "cutoff: run it under scripts/run-tests.sh"; exit 1; }
slot=${slot#id:}
slot="$SWEEPNET_WINE_POOL/${slot%%,*}"
export WINEPREFIX="$slot/prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
DISPLAY=$(cat "$slot/display")
export DISPLAY
[ -n "${CTEST_RESOURCE_GROUP_0_WINE_PREFIX64:-}" ] && kind=64 || kind=32
# As wine-run.sh gives it: without it the wine of the 32-bit loader cannot
# start the 64-bit prefix again.
[ $kind = 64 ] && WINEARCH=win64 || WINEARCH=win32
export WINEARCH

work=$(mktemp -d "$here/build/cutoff.XXXXXX")
trap 'rm -rf "$work"' EXIT
winwork="Z:$(printf '%s' "$work" | tr / '\\')"
# The tool's output without CR into $work/$1.out, its exit code kept. What
# Wine starts on the way (its services, after a power loss) inherits files,
# never this test's output, which it would hold open past the test's end.
tool() {
    "$here/scripts/wine-run.sh" "$build/tests/cutoff.exe" "$1" "$winwork" </dev/null >"$work/$1.raw" 2>>"$work/wine.err"
    rc=$?
    tr -d '\r' <"$work/$1.raw" >"$work/$1.out"
    return $rc
}
unix_path() {
    printf '%s' "$WINEPREFIX/drive_c$(printf '%s' "${1#C:}" | tr '\\' /)"
}

# The Unix processes of this prefix's Wine (the wineserver among them).
prefix_pids() {
    grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | while IFS= read -r file; do
        d=${file%/environ}
        case "$(readlink "$d/exe" 2>/dev/null)" in
            *wine*) echo "${d#/proc/}" ;;
        esac
    done
}

# The uninstaller's process: the one whose program is Sweepnet.exe.
uninstaller_pid() {
    for pid in $(prefix_pids); do
        first=$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/cmdline" | head -n 1)
        case "$first" in
            *Sweepnet.exe) echo "$pid"; return ;;
        esac
    done
}

# The prefix's wineserver and desktop as the pool starts them, none of them
# holding this test's output open, and in a session of their own: they
# outlive the test, as the pool's do, so that the next test in the slot
# finds its desktop up (a new one writes its display driver's date anew).
start_prefix() {
    setsid wineserver -p </dev/null >/dev/null 2>&1
    setsid wine cmd.exe /c exit </dev/null >/dev/null 2>&1
    setsid wine "$build/tests/keepdesktop.exe" </dev/null >"$slot/desktop" 2>/dev/null &
    i=0
    until grep -qs ready "$slot/desktop" || [ $i -gt 300 ]; do
        i=$((i + 1))
        sleep 0.1
    done
}

# Every process of the prefix ended at once, the wineserver first.
power_loss() {
    wineserver -k9 </dev/null >/dev/null 2>&1
    for pid in $(prefix_pids); do
        kill -9 "$pid" 2>/dev/null
    done
    i=0
    while [ -n "$(prefix_pids)" ] && [ $i -lt 100 ]; do
        i=$((i + 1))
        sleep 0.1
    done
    start_prefix
}

files_left() {
    find "$comp" -type f 2>/dev/null | wc -l
}

reached() {
    case "$1" in
        link) [ "$(find "$linkdir" -type f 2>/dev/null | wc -l)" -lt 3 ] ;;
        linktop) [ ! -d "$linkdir" ] ;;
        p*) [ $((total - $(files_left))) -ge $(( (total - 4) * ${1#p} / 100 )) ] && [ $((total - $(files_left))) -gt 0 ] ;;
        kept) [ "$(files_left)" -le 4 ] ;;
        kept3) [ "$(files_left)" -le 3 ] ;;
        none) [ "$(files_left)" -eq 0 ] ;;
        endbox) [ "$(grep -c '^dialog .* again=0' "$work/first.txt" 2>/dev/null)" -ge 2 ] ;;
        *) echo "cutoff: no point $1" >&2; exit 1 ;;
    esac
}

failed=0
rows=
for point in "$@"; do
    tool before >/dev/null || { echo "FAIL: $point: no picture before the install"; failed=1; continue; }
    tool install || { echo "FAIL: $point: the install failed"; failed=1; continue; }
    comp=$(unix_path "$(sed -n 1p "$work/install.out")")
    linkdir=$(unix_path "$(sed -n 2p "$work/install.out")")
    # The larger component: listed files beside its own, data of its run below.
    i=1
    while [ $i -le "$LISTED" ]; do
        name=$(printf 'Part%05d.dat' $i)
        printf 'part %d\n' $i >"$comp/$name"
        printf '%s\r\n' "$name" >>"$comp/Sweepnet.RML"
        i=$((i + 1))
    done
    i=1
    while [ $i -le "$DATA" ]; do
        set_dir="$comp/Data/Set$(printf '%02d' $((i % 20)))"
        mkdir -p "$set_dir"
        printf 'data %d\n' $i >"$set_dir/$(printf 'Save%05d.dat' $i)"
        i=$((i + 1))
    done
    total=$(files_left)
    tool installed >/dev/null || { echo "FAIL: $point: no picture after the install"; failed=1; continue; }
    # What is not yet saved is lost in a power loss: the install is saved.
    if [ "$mode" = power ]; then
        wineserver -k </dev/null >/dev/null 2>&1
        start_prefix
    fi

    rm -f "$work/first.txt"
    tool first &
    first=$!
    # The uninstaller is found while its confirmation waits for Next.
    pid=
    while [ -z "$pid" ] && kill -0 $first 2>/dev/null; do
        pid=$(uninstaller_pid)
    done
    cut=0
    while kill -0 $first 2>/dev/null; do
        if reached "$point"; then
            cut=1
            break
        fi
    done
    gone=$((total - $(files_left)))
    if [ $cut -eq 1 ]; then
        if [ "$mode" = kill ]; then
            kill -9 "$pid"
            gone=$((total - $(files_left)))
            wait $first
        else
            power_loss
            gone=$((total - $(files_left)))
            wait $first 2>/dev/null
        fi
    else
        wait $first
    fi
    tool state
    found=$(cat "$work/state.out")
    if echo "$found" | grep -q 'entry=1'; then
        tool again
        boxes=$(cat "$work/again.out")
    else
        boxes="boxes=(no entry: not run again)"
    fi
    tool judge
    judged=$?
    verdict=$(cat "$work/judge.out")
    tool clean >/dev/null
    row="$point: cut=$cut gone=$gone/$total | after the cut: $found | again: ${boxes#boxes=} | $( [ $judged -eq 0 ] && echo "as before" || echo "not as before")"
    echo "$row"
    [ $judged -eq 0 ] || echo "$verdict"
    rows="$rows$row
"
    if [ $cut -ne 1 ]; then
        echo "FAIL: $point: the run ended before the point was reached"
        failed=1
    fi
    if echo "$verdict" | grep -q 'gone or changed:\|new:\|canary'; then
        echo "FAIL: $point: something not the component's changed"
        failed=1
    fi
    if echo "$found" | grep -q 'entry=1 launcher=1'; then
        if [ $judged -ne 0 ]; then
            echo "FAIL: $point: the entry was still there, and running it again left the component"
            failed=1
        fi
        # The confirmation, then the plain success box: no error for what
        # the first run took.
        if [ "$boxes" != "boxes=[dialog] | Vodavi Rizidira Zovozoduze uninstalled." ]; then
            echo "FAIL: $point: running the entry again showed: ${boxes#boxes=}"
            failed=1
        fi
    fi
    # Up to the point where only they are left, what a later run needs is
    # all there: the entry, its launcher and the list.
    case "$point" in
        kept3 | none | endbox) ;;
        *)
            if ! echo "$found" | grep -q 'entry=1 launcher=1 list=1'; then
                echo "FAIL: $point: cut before the files kept back, the record is not whole"
                failed=1
            fi
            ;;
    esac
    if echo "$found" | grep -q 'entry=0' && ! echo "$found" | grep -q 'files=0'; then
        echo "FAIL: $point: the entry is gone while files of the component are left"
        failed=1
    fi
done

echo
echo "cutoff ($mode, $kind-bit prefix):"
printf '%s' "$rows"
[ $failed -eq 0 ] && echo "PASS: every cut-off run is finished by the uninstall entry"
exit $failed
