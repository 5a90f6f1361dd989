#!/usr/bin/env bash
# Runs a test program under Wine on the test lane ctest gave it, for ctest:
#   scripts/lane-test.sh PROGRAM [ARGS...]
# scripts/test.sh runs TEST_LANES lanes, each a Wine prefix with a server and a virtual display
# of its own: lane 0 is the test prefix on the run's display, lane N build/wineprefix-laneN on
# the display VIVORIN_LANE<N>_DISPLAY. ctest hands out the lanes as resources (tests/lanes.json),
# so programs that run at once never share a server, a registry, the focus or the mouse.
# Without a lane (ctest run without that file) the program runs in the test prefix.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[[ $# -ge 1 ]] || die "usage: $0 PROGRAM [ARGS...]"
# ctest says "id:1,slots:1" for the lane it allotted.
lane=${CTEST_RESOURCE_GROUP_0_LANES:-}
lane=${lane#id:}
lane=${lane%%,*}
if [[ -n $lane && $lane != 0 ]]; then
    [[ $lane =~ ^[0-9]+$ && $lane -lt $TEST_LANES ]] || die "no test lane $lane"
    display_variable=VIVORIN_LANE${lane}_DISPLAY
    [[ -n ${!display_variable:-} ]] || die "lane $lane has no display: run the tests through scripts/test.sh"
    WINEPREFIX=$(lane_prefix "$lane")
    export WINEPREFIX DISPLAY=${!display_variable}
fi
# The output goes through a file: a process a test left running (a test's failure, or a shell
# window) could hold a pipe open for as long as its server runs, and ctest waits for the pipe.
output=$(mktemp)
trap 'cat "$output"; rm -f "$output"' EXIT
rc=0
wine "$@" >"$output" 2>&1 </dev/null || rc=$?
exit "$rc"
