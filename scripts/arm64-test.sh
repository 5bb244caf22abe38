#!/usr/bin/env bash
# The arm64 build, tested on this x86 machine: cross-builds the core's tests, the renderer and
# the windowed program with Debian's cross compiler (cmake/aarch64-linux-gnu.cmake), runs the
# core's test suite under qemu-aarch64, draws the generated scenes with the arm64 renderer
# against the x86 build's pictures, and checks the arm64 Debian package. Prints one "ok:" or
# "FAILED:" line per step and "N passed, N failed".
#
# Usage: scripts/arm64-test.sh X86_BUILD_FOLDER [ARM64_BUILD_FOLDER]   (as root, or with sudo)
# scripts/install-arm64-deps.sh installs what it needs.
set -uo pipefail
cd "$(dirname "$0")/.."
X86="${1:?usage: scripts/arm64-test.sh X86_BUILD_FOLDER [ARM64_BUILD_FOLDER]}"
ARM64="${2:-build-arm64}"
JOBS="$(nproc)"
source tests/support/checks.sh

# Left to the x86 build: the test that builds a large hiding tree by one and by two threads
# eight times over (some ten minutes under the emulator, in double arithmetic that is the same
# on both). The tests whose expected values are the x87's own results skip themselves here.
X86_ONLY='^HidingTreeTest\.TwoThreadsMakeTheTreeOfOne$'

# Runs the core's tests, showing the summary, or the failures in full.
core_tests() {
    local log
    log="$(mktemp)"
    ctest --test-dir "$ARM64" -L core -E "$X86_ONLY" -j"$JOBS" --output-on-failure > "$log" 2>&1
    local status=$?
    if [ "$status" -eq 0 ]; then grep -E 'tests passed|Total Test time' "$log"; else tail -80 "$log"; fi
    rm -f "$log"
    return "$status"
}

mkdir -p "$ARM64"
build_log="$ARM64/cross-build.log"
if ! cmake -S . -B "$ARM64" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
        -DCMAKE_BUILD_TYPE=Release -DLINPERSP_WERROR=ON -DLINPERSP_GUI=ON -DLINPERSP_BENCH=OFF \
        > "$build_log" 2>&1 ||
    ! cmake --build "$ARM64" -j"$JOBS" >> "$build_log" 2>&1; then
    tail -40 "$build_log"
    fail "the arm64 cross build"
    report_checks
    exit 1
fi
pass "the arm64 cross build"

check "the core's tests under qemu-aarch64" core_tests
check "the arm64 renderer draws the generated scenes as the x86 build" \
    python3 tests/web/compare_renderers.py "$X86/linpersp-render" \
        "qemu-aarch64 -L / $ARM64/linpersp-render" 1000
package_log="$(mktemp)"
scripts/package-test.sh --arm64 "$ARM64" "$X86" > "$package_log" 2>&1
package_status=$?
grep -v '^ok: ' "$package_log"
check "the arm64 Debian package ($(grep -E '^[0-9]+ passed' "$package_log"))" test "$package_status" -eq 0
rm -f "$package_log"
report_checks
