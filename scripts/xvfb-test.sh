#!/usr/bin/env bash
# Runs linpersp's windows on a private Xvfb server and checks them against linpersp-render.
#
# Usage: scripts/xvfb-test.sh [--screenshot FILE] [--drag-benchmark] BUILD_DIR
#        scripts/xvfb-test.sh [--screenshot FILE] [--drag-benchmark] --installed
# BUILD_DIR holds linpersp and linpersp-render; --installed takes the ones on PATH. With
# --screenshot, both windows after the default drawing are written to FILE as a PNG; the
# README's picture is refreshed by: scripts/xvfb-test.sh --screenshot docs/screenshot.png build
# With --drag-benchmark, only the time the view takes to follow a drag is measured.
# Needs Xvfb and Debian's python3-xlib (run by /usr/bin/python3, which sees Debian's modules).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PYTHON=/usr/bin/python3
TEST_TIMEOUT=300
XVFB_WAIT=10

usage() {
    echo "usage: $0 [--screenshot FILE] [--drag-benchmark] (BUILD_DIR | --installed)" >&2
    exit 2
}

screenshot=""
drag_benchmark=""
programs=""
while [ $# -gt 0 ]; do
    case "$1" in
        --screenshot) [ $# -ge 2 ] || usage; screenshot="$(realpath -m "$2")"; shift 2 ;;
        --installed) programs="installed"; shift ;;
        --drag-benchmark) drag_benchmark="yes"; shift ;;
        -*) usage ;;
        *) programs="$1"; shift ;;
    esac
done
[ -n "$programs" ] || usage

if [ "$programs" = "installed" ]; then
    linpersp="$(command -v linpersp || true)"
    render="$(command -v linpersp-render || true)"
else
    linpersp="$(realpath -m "$programs/linpersp")"
    render="$(realpath -m "$programs/linpersp-render")"
fi

# Ends the run before any window is shown: the reason, and one failure in the count.
fail_setup() {
    echo "FAIL: $*"
    echo "0 passed, 1 failed"
    exit 1
}

[ -x "$linpersp" ] || fail_setup "no linpersp program found (${linpersp:-not on PATH})"
[ -x "$render" ] || fail_setup "no linpersp-render program found (${render:-not on PATH})"
command -v Xvfb >/dev/null || fail_setup "Xvfb is not installed (Debian package xvfb)"
"$PYTHON" -c "import Xlib" 2>/dev/null ||
    fail_setup "$PYTHON cannot import Xlib (Debian package python3-xlib)"

work="$(mktemp -d "${TMPDIR:-/tmp}/linpersp-xvfb.XXXXXX")"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq $((XVFB_WAIT * 10))); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || fail_setup "Xvfb did not start within ${XVFB_WAIT} s (see $work/xvfb.log)"
display=":$(tr -d '[:space:]' <"$work/display")"
echo "Xvfb on display $display; linpersp: $linpersp; linpersp-render: $render"

arguments=(--display "$display" --linpersp "$linpersp" --render "$render" --workdir "$work")
[ -n "$screenshot" ] && arguments+=(--screenshot "$screenshot")
[ -n "$drag_benchmark" ] && arguments+=(--drag-benchmark)
timeout --kill-after=10 "$TEST_TIMEOUT" "$PYTHON" "$ROOT/tests/windows/xvfb/window_test.py" \
    "${arguments[@]}" 2>&1 | tee "$work/checks.log"
status=${PIPESTATUS[0]}

passed="$(grep -c '^PASS:' "$work/checks.log")"
failed="$(grep -c '^FAIL:' "$work/checks.log")"
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    [ "$status" -eq 124 ] && echo "FAIL: the window test did not end within ${TEST_TIMEOUT} s" ||
        echo "FAIL: the window test ended with status $status"
    failed=1
fi
[ "$passed" -eq 0 ] && [ "$failed" -eq 0 ] && { echo "FAIL: no check ran"; failed=1; }
if [ "$failed" -eq 0 ]; then
    rm -rf "$work"
else
    echo "logs and pictures kept in $work"
fi
echo "${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
