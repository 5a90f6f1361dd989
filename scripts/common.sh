# shellcheck shell=bash
# Shared by the scripts (sourced, not run): paths, the packages the build needs, the private
# Wine prefixes, a virtual display and the clean-up of what we started.

VIVORIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck disable=SC2034  # used by the scripts that source this file
SCRIPTS_DIR=$VIVORIN_ROOT/scripts
BUILD_DIR=$VIVORIN_ROOT/build

# Always our own prefix: the tests write to HKCU and %APPDATA%, which must not be the user's.
# run.sh and dpi-test.sh switch to prefixes of their own (RUN_PREFIX, DPI_PREFIX).
TEST_PREFIX=$BUILD_DIR/wineprefix
# shellcheck disable=SC2034
RUN_PREFIX=$BUILD_DIR/wineprefix-run
# shellcheck disable=SC2034
DPI_PREFIX=$BUILD_DIR/wineprefix-dpi
# The test lanes (see lane-test.sh): lane 0 is the test prefix itself, lane N (1 to 3) the prefix
# wineprefix-laneN beside it. tests/lanes.json names as many.
TEST_LANES=4
export WINEPREFIX=$TEST_PREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono/Gecko installer dialog, neither when the prefix is created nor when Wine decides to
# update it after an upgrade; on a display nobody looks at, that dialog would hang the run.
export WINEDLLOVERRIDES="mscoree,mshtml="

XVFB_PID=
OWN_WINESERVER=
# What start_test_lanes started besides: the other lanes' displays and their servers' prefixes.
LANE_XVFB_PIDS=()
LANE_WINESERVER_PREFIXES=()

say() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; }
die() { say "$*"; exit 1; }

as_root() {
    if [[ $EUID -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        die "need root (or sudo) to run: $*"
    fi
}

package_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'
}

# What the Windows build needs (BUILD) or what running the tests needs besides (TEST) that is
# missing, as package names.
missing_packages() {
    local missing=()
    if [[ $1 == BUILD ]]; then
        command -v cmake >/dev/null || missing+=(cmake)
        command -v ninja >/dev/null || missing+=(ninja-build)
        command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
        [[ -f /usr/src/googletest/CMakeLists.txt ]] || missing+=(googletest)
    else
        command -v wine >/dev/null || missing+=(wine)
        # The test programs are 64-bit; "wine" alone may bring only the 32-bit loader.
        if command -v dpkg-query >/dev/null && ! package_installed wine64; then
            missing+=(wine64)
        fi
        command -v Xvfb >/dev/null || missing+=(xvfb)
    fi
    echo "${missing[@]}"
}

# Installs what is missing of the build's and the tests' packages (BUILD or TEST: only those),
# so a machine that has everything does no apt work at all.
ensure_packages() {
    local missing=()
    # shellcheck disable=SC2207  # package names have no blanks
    case ${1:-} in
        BUILD | TEST) missing=($(missing_packages "$1")) ;;
        *) missing=($(missing_packages BUILD) $(missing_packages TEST)) ;;
    esac
    [[ ${#missing[@]} -eq 0 ]] && return 0

    command -v apt-get >/dev/null || die "missing ${missing[*]}; install them by hand (no apt-get here)"
    say "installing ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Creates WINEPREFIX once (about 10 s) and reuses it afterwards.
create_prefix() {
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        say "creating the Wine prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 || die "wineboot --init failed for $WINEPREFIX"
        # The registry files appear only when the server that wineboot started has shut down.
        wineserver -w
        [[ -f $WINEPREFIX/system.reg ]] || die "the Wine prefix $WINEPREFIX was not created"
    fi
}

# The tests' prefix, made once and reused.
ensure_prefix() {
    create_prefix
    # Xvfb has no window manager: with managed windows Wine waits about 2 s for one at every
    # hide, minimise and destroy. Unmanaged windows behave the same for the tests. Also set on
    # prefixes made before this setting existed.
    if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
        # A server kept alive by someone else never ends by itself; it saves the key later.
        timeout 30 wineserver -w || true
    fi
}

# Wine's own program files in a prefix: copies of the files Wine installs, never written but
# when a newer Wine updates the prefix (and then with the same content in every prefix).
WINE_PROGRAM_FILES=(-iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys'
    -o -iname '*.nls' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb'
    -o -iname '*.ds' -o -iname '*.ax' -o -iname '*.com' -o -iname '*.msstyles')

# Makes the prefix TO from the prefix FROM without copying its 700 MB: Wine's program files
# (the DLLs and programs under drive_c) are hard links to FROM's; the registry and every other
# file Wine or a program may write are copies of their own. The user profile comes over as its
# folders and links only, empty: the files in it are what the programs run in FROM left there.
# FROM may be in use: Wine writes its registry files whole, to a new file that it then renames.
make_linked_prefix() {
    local from=$1 to=$2 new=$2.new
    rm -rf "$new"
    mkdir -p "$new/drive_c"
    cp -a "$from"/*.reg "$from/.update-timestamp" "$from/dosdevices" "$new/" ||
        die "cannot copy the registry of $from"
    local item
    for item in "$from/drive_c"/*; do
        [[ $(basename "$item") == users ]] && continue
        cp -a --link "$item" "$new/drive_c/" || die "cannot link $item into $new"
    done
    find "$new/drive_c" -type f ! \( "${WINE_PROGRAM_FILES[@]}" \) -exec sh -c \
        'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f" || exit 1; done' sh {} + ||
        die "cannot copy the files of $from that programs write"
    # Files programs in FROM are writing right now may vanish while they are copied: the
    # profile's folders and links are all that is kept, so those errors do not matter.
    cp -a "$from/drive_c/users" "$new/drive_c/" 2>/dev/null || true
    find "$new/drive_c/users" -type f -delete
    [[ -d $new/drive_c/users && -f $new/drive_c/windows/system32/kernel32.dll ]] ||
        die "the Wine prefix $to was not made"
    rm -rf "$to"
    mv "$new" "$to"
}

# Makes the prefix TO from the test prefix once (make_linked_prefix) and keeps it.
ensure_linked_prefix() {
    if [[ ! -f $1/system.reg ]]; then
        say "making the Wine prefix $1 from $TEST_PREFIX"
        make_linked_prefix "$TEST_PREFIX" "$1"
    fi
}

# The scaled-display tests' prefix (see dpi-test.sh).
ensure_dpi_prefix() {
    ensure_linked_prefix "$DPI_PREFIX"
    # The full copies, one per DPI, that earlier versions made.
    rm -rf "$BUILD_DIR"/wineprefix-dpi[0-9]*
}

# The prefix of test lane N (1 and up).
lane_prefix() { printf '%s/wineprefix-lane%s' "$BUILD_DIR" "$1"; }

# The other test lanes' prefixes.
ensure_lane_prefixes() {
    local lane
    for ((lane = 1; lane < TEST_LANES; lane++)); do
        ensure_linked_prefix "$(lane_prefix "$lane")"
    done
}

# Starts the test lanes: lane 0's Wine server on the test prefix and this display, and for each
# lane from 1 up a virtual display and a Wine server of its own on its prefix, so that a test
# program there shares no server, registry, focus or mouse with one on another lane. The servers
# start at once (each takes a second or two). Exports VIVORIN_LANE<N>_DISPLAY for lane-test.sh;
# cleanup ends what was started.
start_test_lanes() {
    local display=${DISPLAY:-} xvfb=$XVFB_PID lane prefix jobs=()
    for ((lane = 1; lane < TEST_LANES; lane++)); do
        start_virtual_display
        LANE_XVFB_PIDS+=("$XVFB_PID")
        export "VIVORIN_LANE${lane}_DISPLAY=$DISPLAY"
        prefix=$(lane_prefix "$lane")
        LANE_WINESERVER_PREFIXES+=("$prefix")
        (
            export WINEPREFIX=$prefix
            # A server left by a killed run would be on a display that is gone.
            stop_wineserver
            OWN_WINESERVER=
            start_wineserver
        ) &
        jobs+=("$!")
    done
    XVFB_PID=$xvfb
    if [[ -n $display ]]; then export DISPLAY=$display; else unset DISPLAY; fi
    start_wineserver
    local job
    for job in "${jobs[@]}"; do
        wait "$job" || die "a test lane's Wine server did not start"
    done
}

# Sets the REG_DWORD value NAME of the key KEY (as Wine's registry file FILE writes it, with
# doubled backslashes) to VALUE, in the file itself: for a prefix no Wine server runs on.
set_registry_dword() {
    local file=$1
    REG_KEY="[$2]" REG_NAME="\"$3\"" REG_VALUE=$(printf 'dword:%08x' "$4") awk '
        BEGIN { key = ENVIRON["REG_KEY"]; line = ENVIRON["REG_NAME"] "=" ENVIRON["REG_VALUE"] }
        inkey && ($0 == "" || /^\[/) { if (!done) print line; done = 1; inkey = 0 }
        !done && (index($0, key " ") == 1 || $0 == key) { inkey = 1 }
        inkey && index($0, ENVIRON["REG_NAME"] "=") == 1 { print line; done = 1; inkey = 0; next }
        { print }
        END { if (inkey && !done) { print line; done = 1 } exit done ? 0 : 1 }
    ' "$file" >"$file.new" || { rm -f "$file.new"; die "no key $2 in $file"; }
    mv -f "$file.new" "$file"
}

# Ends the Wine server of WINEPREFIX, if one runs, and waits until it is gone.
stop_wineserver() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}

# One server for the whole run, so each test program starts in a fraction of a second.
# A server someone else already runs for this prefix is used as it is and left alone.
start_wineserver() {
    local rc=0
    wineserver -p || rc=$?
    case $rc in
        0) OWN_WINESERVER=1 ;;
        2)  # already running for this prefix, started by someone else
            # Its desktop window lives on the display it was started with; windows created on
            # another X server fail with BadWindow.
            if [[ -n $XVFB_PID ]]; then
                say "warning: a Wine server already runs in $WINEPREFIX; if windows fail" \
                    "with X errors, set DISPLAY to the display it was started on"
            fi
            ;;
        *) die "wineserver -p failed ($rc)" ;;
    esac
    # Start Wine's own services (services.exe, rpcss, ...) now, detached from any output. Else
    # the first test program starts them, they inherit its stdout, and as the server keeps
    # them alive, ctest waits for that pipe to close until the test times out.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || die "wine does not start in $WINEPREFIX"
}

# Starts Xvfb on the first free display number and exports DISPLAY. XVFB_SCREEN sets the
# screen (default 1280x800x24).
start_virtual_display() {
    local n i
    for ((n = 100; n < 200; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1280x800x24}" -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        for ((i = 0; i < 100; i++)); do
            if [[ -S /tmp/.X11-unix/X$n ]]; then
                export DISPLAY=:$n
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        # Lost a race for this number, or the server hung: try the next one.
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    done
    die "could not start Xvfb on any display from :100 to :199"
}

# Ends only what this script started: the Wine servers (the test prefix's, the other lanes'),
# then the displays.
cleanup() {
    if [[ -n $OWN_WINESERVER ]]; then
        wineserver -k 2>/dev/null || true
        OWN_WINESERVER=
    fi
    local prefix pid
    for prefix in "${LANE_WINESERVER_PREFIXES[@]}"; do
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
    LANE_WINESERVER_PREFIXES=()
    for pid in "$XVFB_PID" "${LANE_XVFB_PIDS[@]}"; do
        [[ -n $pid ]] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    XVFB_PID=
    LANE_XVFB_PIDS=()
}

install_cleanup() {
    trap cleanup EXIT
    # Ctrl+C or a kill still runs the EXIT trap.
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
