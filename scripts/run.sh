#!/usr/bin/env bash
# Builds Vivorin and starts it under Wine in a prefix of its own, build/wineprefix-run: made on
# first use and kept between runs like a user's own Windows profile, apart from the tests'.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
bash "$SCRIPTS_DIR/build.sh" --target Vivorin

install_cleanup
if [[ -z ${DISPLAY:-} ]]; then
    start_virtual_display
    say "no display found: Vivorin runs on a virtual one (Xvfb $DISPLAY) where it cannot be seen;" \
        "press Ctrl+C to end it"
fi
export WINEPREFIX=$RUN_PREFIX
create_prefix
start_wineserver

rc=0
wine "$BUILD_DIR/bin/Vivorin.exe" || rc=$?
exit "$rc"
