#!/usr/bin/env bash
# Runs a test program on a display scaled to DPI, for ctest:
#   scripts/dpi-test.sh DPI PROGRAM [ARGS...]
# Wine reads the display's DPI (LogPixels) from the registry when its server starts, so the
# program runs in a prefix of its own, build/wineprefix-dpi, with a server and a virtual display
# of its own that end with the run. That prefix is made once from the test prefix, sharing
# Wine's program files with it (a few MB of its own instead of 700 MB), and serves every DPI:
# before its server starts, this script writes the DPI into its registry files. So two runs
# must not overlap (ctest keeps them apart), while the test prefix itself stays as it is.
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
ensure_dpi_prefix

export WINEPREFIX=$DPI_PREFIX
# A server left running (by a run that was killed) would keep the old DPI and write its own
# registry over the one changed below.
stop_wineserver
set_registry_dword "$WINEPREFIX/user.reg" 'Control Panel\\Desktop' LogPixels "$DPI"
set_registry_dword "$WINEPREFIX/system.reg" \
    'System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts' LogPixels "$DPI"

start_wineserver
export VIVORIN_TEST_DPI=$DPI
rc=0
wine "$@" || rc=$?
# Said, since a program that cannot start under Wine (with WINEDEBUG=-all) prints nothing.
[[ $rc -eq 0 ]] || say "$(basename "$1") at $DPI dpi on $DISPLAY ended with exit code $rc"
exit "$rc"
