#!/usr/bin/env bash
# Builds everything, then runs the test programs under Wine through ctest.
# Extra arguments go to ctest, e.g. scripts/test.sh -R io
# VIVORIN_TEST_TIMEOUT (seconds, default 2400) bounds the whole ctest run.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$SCRIPTS_DIR/build.sh"

install_cleanup
if [[ -z ${DISPLAY:-} ]]; then
    start_virtual_display
    say "no display set: started Xvfb on $DISPLAY"
fi
ensure_prefix
# Made now, before any test program writes to the test prefix they are made from.
ensure_dpi_prefix
ensure_lane_prefixes
# Lane 0: the test prefix on this display; the other lanes: each its own prefix, server and display.
start_wineserver
start_lanes

cd "$BUILD_DIR"
# ctest would start the tests that took longest last time first, which can leave the timing
# tests waiting for each other at the end: the order of tests/CMakeLists.txt is the one
# planned for running them side by side.
rm -f Testing/Temporary/CTestCostData.txt
rc=0
timeout --kill-after=30 "${VIVORIN_TEST_TIMEOUT:-2400}" \
    ctest --output-on-failure --timeout 300 --parallel "$TEST_LANES" \
    --resource-spec-file "$VIVORIN_ROOT/tests/lanes.json" "$@" || rc=$?
[[ $rc -eq 124 ]] && say "ctest did not finish within ${VIVORIN_TEST_TIMEOUT:-2400} s"
exit "$rc"
