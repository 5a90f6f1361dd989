#!/usr/bin/env bash
# Runs a test program under Wine on the test lane ctest gave it, for ctest:
#   scripts/lane-test.sh PROGRAM [ARGS...]
# scripts/test.sh runs two lanes, each a Wine prefix with a server and a virtual display of its
# own: lane 0 is the test prefix on the run's display, lane 1 build/wineprefix-lane1 on a second
# display (VIVORIN_LANE1_DISPLAY). ctest hands out the lanes as resources (tests/lanes.json), so
# two programs that run at once never share a server, a registry, the focus or the mouse.
# Without a lane (ctest run without that file) the program runs in the test prefix.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[[ $# -ge 1 ]] || die "usage: $0 PROGRAM [ARGS...]"
# ctest says "id:1,slots:1" for the lane it allotted.
lane=${CTEST_RESOURCE_GROUP_0_LANES:-}
lane=${lane#id:}
lane=${lane%%,*}
case $lane in
    '' | 0) ;;
    1)
        [[ -n ${VIVORIN_LANE1_DISPLAY:-} ]] || die "lane 1 has no display: run the tests through scripts/test.sh"
        export WINEPREFIX=$LANE_PREFIX DISPLAY=$VIVORIN_LANE1_DISPLAY
        ;;
    *) die "no test lane $lane" ;;
esac
exec wine "$@"
