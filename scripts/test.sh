#!/usr/bin/env bash
# Builds the program and the test programs, then runs the tests under Wine through ctest.
# Extra arguments go to ctest, e.g. scripts/test.sh -R io
# VIVORIN_TEST_TIMEOUT (seconds, default 2400) bounds the whole ctest run.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The test programs that the tests ctest is asked for run, as build targets: all of them
# (vivorin_tests) before the first build, or when the build's set-up changed since it was last
# generated (ctest may not know its tests yet). Each test program's target builds Vivorin.exe
# and the fixtures too.
test_targets() {
    local generated=$BUILD_DIR/build.ninja programs
    if [[ -f $generated && -z $(find "$VIVORIN_ROOT"/{CMakeLists.txt,tests/CMakeLists.txt,cmake} \
        -newer "$generated" -print -quit) ]]; then
        programs=$(cd "$BUILD_DIR" && ctest -N --show-only=json-v1 "$@" 2>/dev/null |
            grep -o 'test_[a-z0-9_]*\.exe' | sort -u | sed 's/\.exe$//') || programs=
        if [[ -n $programs ]]; then
            echo "$programs"
            return
        fi
    fi
    echo vivorin_tests
}

ensure_packages
install_cleanup
# The Wine servers, displays and prefixes are made ready while the build runs: mostly waiting
# on Wine, a few seconds saved on every run. Only the test programs asked for are built.
mapfile -t targets < <(test_targets "$@")
bash "$SCRIPTS_DIR/build.sh" --target "${targets[@]}" &
build_job=$!
if [[ -z ${DISPLAY:-} ]]; then
    start_virtual_display
    say "no display set: started Xvfb on $DISPLAY"
fi
ensure_prefix
# Made now, before any test program writes to the test prefix they are made from.
ensure_dpi_prefix
ensure_lane_prefixes
start_test_lanes
wait "$build_job" || die "the build failed"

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
