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
start_wineserver

cd "$BUILD_DIR"
rc=0
timeout --kill-after=30 "${VIVORIN_TEST_TIMEOUT:-2400}" \
    ctest --output-on-failure --timeout 300 "$@" || rc=$?
[[ $rc -eq 124 ]] && say "ctest did not finish within ${VIVORIN_TEST_TIMEOUT:-2400} s"
exit "$rc"
