#!/bin/sh
# The test bed itself: no prefix it makes has a link below drive_c/users that
# leads out of the prefix (Wine links Desktop, Documents and the rest to the
# Unix home directory). Checks a prefix made now by make_prefix, an old one
# with such a link, which make_prefix repairs and the runner refuses until
# then, the test prefix and every copy of the pool; and that a file written
# to the Desktop of this test's copy stays in that copy.
# Run by CTest under scripts/run-tests.sh (one slot of the pool).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

scratch=$(mktemp -d)
fresh="$scratch/prefix"
trap 'WINEPREFIX="$fresh" wineserver -k 2>/dev/null; rm -rf "$scratch"' EXIT

# A prefix made now, as the test prefix, the demo's and the benchmark's are.
(
    SWEEPNET_WINEPREFIX="$fresh"
    . "$here/scripts/wine-env.sh"
    make_prefix >/dev/null
) || fail "make_prefix refused the prefix it made"
[ -f "$fresh/system.reg" ] || fail "make_prefix made no prefix in $fresh"
for user in "$fresh"/drive_c/users/*; do
    [ "${user##*/}" = Public ] && continue
    for folder in Desktop Documents Downloads Music Pictures Videos; do
        if [ -L "$user/$folder" ] || [ ! -d "$user/$folder" ]; then
            fail "$user/$folder is not a folder of the prefix"
        fi
    done
done

# An older prefix, whose Desktop still leads to a home directory (a stand-in
# here, never the real one): refused, then repaired, the home untouched.
user=$(ls -d "$fresh"/drive_c/users/* | grep -v '/Public$' | head -n 1)
mkdir "$scratch/home"
echo kept >"$scratch/home/file.txt"
rmdir "$user/Desktop" && ln -s "$scratch/home" "$user/Desktop"
(
    . "$here/scripts/wine-env.sh"
    check_shell_folders "$fresh" 2>/dev/null
) && fail "a Desktop linked out of the prefix was not refused"
(
    SWEEPNET_WINEPREFIX="$fresh"
    . "$here/scripts/wine-env.sh"
    make_prefix >/dev/null
) || fail "make_prefix did not repair the Desktop linked out of the prefix"
[ -d "$user/Desktop" ] && [ ! -L "$user/Desktop" ] || fail "the old prefix's Desktop is still a link"
[ "$(cat "$scratch/home/file.txt" 2>/dev/null)" = kept ] || fail "the repair changed the home directory"

# The test prefixes and every copy of the pool.
checked=0
for prefix in "${SWEEPNET_WINE_POOL:-$here/build/wine-pool}"/p*/prefix "$here/build/wine-prefix" \
    "$here/build/wine-prefix64"; do
    [ -d "$prefix" ] || continue
    checked=$((checked + 1))
    outside=$(. "$here/scripts/wine-env.sh"; links_out_of_prefix "$prefix")
    [ -z "$outside" ] || fail "links out of $prefix: $outside"
done
[ $checked -gt 0 ] || fail "no test prefix and no pool found"

# What a program writes to the Desktop of this test's copy lands in it.
slot=${CTEST_RESOURCE_GROUP_0_WINE_PREFIX:-}
if [ -n "$slot" ] && [ -n "${SWEEPNET_WINE_POOL:-}" ]; then
    slot=${slot#id:}
    prefix="$SWEEPNET_WINE_POOL/${slot%%,*}/prefix"
    name="sweepnet-bed-$$.txt"
    WINEPREFIX="$prefix" WINEDEBUG=-all timeout 60 wine cmd.exe /c "echo canary>%USERPROFILE%\\Desktop\\$name" \
        </dev/null >/dev/null 2>&1
    found=$(find "$prefix/drive_c/users" -name "$name" 2>/dev/null)
    [ -n "$found" ] || fail "the canary written to the Desktop is not in $prefix"
    [ ! -e "${HOME:-/nonexistent}/$name" ] || fail "the canary written to the Desktop landed in $HOME"
    rm -f "${HOME:-/nonexistent}/$name"
    find "$prefix/drive_c/users" -name "$name" -delete 2>/dev/null
fi

[ $failed -eq 0 ] && echo "PASS: shell folders stay inside every prefix"
exit $failed
