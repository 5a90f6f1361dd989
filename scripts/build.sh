#!/usr/bin/env bash
# Builds Vivorin and its tests for 64-bit Windows into build/ (the program: build/bin/Vivorin.exe).
# Installs missing build packages first. Extra arguments go to "cmake --build",
# e.g. scripts/build.sh --target Vivorin
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages BUILD

# Configure only once; afterwards "cmake --build" re-runs it by itself when a CMakeLists or
# the set of source files changes. Ninja: it finds what a change needs rebuilt in a fraction of
# the time make takes. (A build/ configured for make earlier stays with make.)
if [[ ! -f $BUILD_DIR/CMakeCache.txt || ! ( -f $BUILD_DIR/Makefile || -f $BUILD_DIR/build.ninja ) ]]; then
    rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
    cmake -S "$VIVORIN_ROOT" -B "$BUILD_DIR" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$VIVORIN_ROOT/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
