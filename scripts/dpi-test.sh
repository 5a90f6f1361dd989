#!/usr/bin/env bash
# Runs a test program on a display scaled to DPI, for ctest:
#   scripts/dpi-test.sh DPI PROGRAM [ARGS...]
# Wine reads the display's DPI (LogPixels) when its server starts, so the program runs in a
# prefix of its own, build/wineprefix-dpiDPI: a copy of the test prefix with LogPixels set,
# made once and reused, with a server of its own that ends with the run. The test prefix
# itself stays as it is.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[[ $# -ge 2 && $1 =~ ^[1-9][0-9]*$ ]] || die "usage: $0 DPI PROGRAM [ARGS...]"
DPI=$1
shift

install_cleanup
# A display of its own, as many pixels larger as the scaling: the screen a user at this
# scaling has, so the windows fit as they do at 96 dpi on 1280 x 800.
XVFB_SCREEN="$((1280 * DPI / 96))x$((800 * DPI / 96))x24" start_virtual_display

# The test prefix first (made here when ctest runs without scripts/test.sh).
ensure_prefix
BASE_PREFIX=$WINEPREFIX
export WINEPREFIX=$BUILD_DIR/wineprefix-dpi$DPI
MARK=$WINEPREFIX/.vivorin-logpixels

if [[ ! -f $MARK || $(cat "$MARK") != "$DPI" ]]; then
    say "making the Wine prefix $WINEPREFIX (LogPixels $DPI)"
    rm -rf "$WINEPREFIX"
    # The registry files on disk are whole even while the test prefix's server runs: Wine
    # writes them to a new file and renames it.
    cp -a "$BASE_PREFIX" "$WINEPREFIX"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1 ||
        die "cannot set LogPixels in $WINEPREFIX"
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1 || die "cannot set LogPixels in $WINEPREFIX"
    # The new DPI counts from the next server on; this one writes the keys to disk as it ends
    # by itself, a few seconds after the last program.
    timeout 30 wineserver -w || wineserver -k 2>/dev/null || true
    grep -q '"LogPixels"=dword' "$WINEPREFIX/user.reg" || die "LogPixels did not reach $WINEPREFIX/user.reg"
    echo "$DPI" >"$MARK"
fi

start_wineserver
export VIVORIN_TEST_DPI=$DPI
rc=0
wine "$@" || rc=$?
exit "$rc"
