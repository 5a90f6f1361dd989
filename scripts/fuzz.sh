#!/usr/bin/env bash
# Fuzzes the INI reader natively on Linux for SECONDS (default 60): builds fuzz/IniFuzz.cpp with
# clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/, then runs
# it from a copy of fuzz/corpus/. Exits non-zero on any finding; the input that caused it is
# kept in build-fuzz/findings/ and can be replayed with
#   build-fuzz/ini_fuzz build-fuzz/findings/<file>
# Installs a suitable clang and its runtimes when missing. With --build-only it installs and
# builds but does not fuzz.
#
# Usage: scripts/fuzz.sh [SECONDS | --build-only]
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD_ONLY=
if [[ ${1:-} == --build-only ]]; then
    BUILD_ONLY=1
    FUZZ_SECONDS=0
else
    FUZZ_SECONDS=${1:-60}
    [[ $FUZZ_SECONDS =~ ^[1-9][0-9]*$ ]] || die "usage: $0 [SECONDS | --build-only] (SECONDS a whole number above 0)"
fi

FUZZ_BUILD_DIR=$VIVORIN_ROOT/build-fuzz
mkdir -p "$FUZZ_BUILD_DIR"

# A compiler that links libFuzzer with both sanitizers and whose C++ library has
# std::source_location, which our exception header uses: with Debian's libstdc++ that takes
# clang 15 or newer (clang 14 lacks the builtin behind it).
fuzz_compiler_works() {
    command -v "$1" >/dev/null || return 1
    printf '%s\n' '#include <source_location>' \
        'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long)' \
        '{ return std::source_location::current().line() > 0 ? 0 : 1; }' |
        "$1" -std=c++20 -x c++ -fsanitize=fuzzer,address,undefined - \
            -o "$FUZZ_BUILD_DIR/compiler-probe" >/dev/null 2>&1
}

find_fuzz_compiler() {
    local cxx
    for cxx in clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15; do
        if fuzz_compiler_works "$cxx"; then
            echo "$cxx"
            return 0
        fi
    done
    return 1
}

# Installs only what is missing, as ensure_packages does for the Windows build.
ensure_fuzz_packages() {
    local missing=() updated=
    command -v cmake >/dev/null || missing+=(cmake)
    command -v make >/dev/null || missing+=(make)
    if ! find_fuzz_compiler >/dev/null; then
        command -v apt-get >/dev/null || die "no clang with libFuzzer found; install clang 15 or newer and its runtimes by hand"
        # apt-cache knows the versions on offer only after an update.
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
        updated=1
        # The distribution's default clang when it is new enough (its runtimes are in
        # libclang-rt-dev), else clang 16, which Debian 12 carries beside its clang 14.
        local major
        major=$(apt-cache policy clang | sed -n 's/^ *Candidate: *\([0-9]*:\)\{0,1\}\([0-9]*\).*/\2/p')
        if [[ -n $major && $major -ge 15 ]]; then
            missing+=(clang libclang-rt-dev)
        else
            missing+=(clang-16 libclang-rt-16-dev)
        fi
    fi
    [[ ${#missing[@]} -eq 0 ]] && return 0

    command -v apt-get >/dev/null || die "missing ${missing[*]}; install them by hand (no apt-get here)"
    say "installing ${missing[*]}"
    [[ -n $updated ]] || as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}

ensure_fuzz_packages
FUZZ_CXX=$(find_fuzz_compiler) || die "no clang with libFuzzer and std::source_location after installing"
FUZZ_CXX=$(command -v "$FUZZ_CXX")

# Configure again when the compiler changed since the last build.
if ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$FUZZ_CXX" "$FUZZ_BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
    rm -rf "$FUZZ_BUILD_DIR/CMakeCache.txt" "$FUZZ_BUILD_DIR/CMakeFiles"
    cmake -S "$VIVORIN_ROOT/fuzz" -B "$FUZZ_BUILD_DIR" -DCMAKE_CXX_COMPILER="$FUZZ_CXX" >/dev/null
fi
cmake --build "$FUZZ_BUILD_DIR" --parallel "$(nproc)"
[[ -n $BUILD_ONLY ]] && exit 0

# libFuzzer adds every input that finds something new to the corpus directory: it works on a
# copy, so the committed corpus stays small, and each run starts from the same files.
WORK_CORPUS=$FUZZ_BUILD_DIR/corpus
FINDINGS=$FUZZ_BUILD_DIR/findings
rm -rf "$WORK_CORPUS"
mkdir -p "$WORK_CORPUS" "$FINDINGS"
cp "$VIVORIN_ROOT"/fuzz/corpus/* "$WORK_CORPUS/"

# libFuzzer reports every new input it keeps: the whole report goes to a log, and the end of it,
# where the statistics or the finding stand, to the terminal.
FUZZ_LOG=$FUZZ_BUILD_DIR/fuzz.log
say "fuzzing the INI reader for $FUZZ_SECONDS s with $FUZZ_CXX (log: $FUZZ_LOG)"
rc=0
"$FUZZ_BUILD_DIR/ini_fuzz" -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$FINDINGS/" "$WORK_CORPUS" >"$FUZZ_LOG" 2>&1 || rc=$?
if [[ $rc -ne 0 ]]; then
    tail -n 60 "$FUZZ_LOG"
    say "the fuzzer found a fault (exit code $rc); the input is in $FINDINGS/"
    exit "$rc"
fi
grep -E '^(Done |stat::)' "$FUZZ_LOG" || true
say "no finding in $FUZZ_SECONDS s"
