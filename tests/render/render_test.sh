#!/usr/bin/env bash
# linpersp-render end to end: pictures, exit codes, --info, --eval and wrong usage.
set -uo pipefail
BUILD="${1:?build folder}"
RENDER="$BUILD/linpersp-render"
SUMMARY="$(dirname "$0")/png_summary.py"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

check() { # description, then a command that must succeed
    local description="$1"
    shift
    if "$@"; then echo "ok: $description"; else echo "FAILED: $description"; failures=$((failures + 1)); fi
}
field() { grep -E "^$1: " <<<"$2" | sed -E "s/^$1: //"; }

# The default picture: 500x500, the three colours of a drawing and the background, no marker.
"$RENDER" -o "$WORK/torus.png"
check "default drawing exits 0" test $? -eq 0
png="$(python3 "$SUMMARY" "$WORK/torus.png")"
check "PNG decodes to 500x500" test "$(field size "$png")" = "500x500"
for colour in front back edge background; do
    check "default picture has $colour pixels" test "$(field "$colour" "$png")" -gt 1000
done
check "no marker pixel left" test "$(field marker "$png")" -eq 0

# The PPM holds the same pixels as the PNG.
"$RENDER" -o "$WORK/torus.ppm"
ppm="$(python3 "$SUMMARY" "$WORK/torus.ppm")"
check "PPM and PNG agree" test "$(field digest "$ppm")" = "$(field digest "$png")"
check "PPM is P6 of the exact size" test "$(stat -c %s "$WORK/torus.ppm")" -eq $((15 + 750000))

info="$("$RENDER" --info)"
check "--info cells" test "$(field cells "$info")" = 1701
check "--info repaints" test "$(field repaints "$info")" = 18
check "--info dr" test "$(field dr "$info")" = 0.0785
check "--info ds" test "$(field ds "$info")" = 0.157
check "--info message empty" grep -qx "message: " <<<"$info"

# Changed inputs change the picture; Y2 is derived from the window as the panel derives it.
"$RENDER" --alpha 120 --beta 40 --x1 -10 --x2 10 --y1 -8 -o "$WORK/other.png"
other="$(python3 "$SUMMARY" "$WORK/other.png")"
check "other inputs give another picture" test "$(field digest "$other")" != "$(field digest "$png")"

# Messages: exit 1, the text on standard error, the picture still written as it stands.
"$RENDER" --fy "sin x" -o "$WORK/error.png" 2>"$WORK/stderr"
check "compile error exits 1" test $? -eq 1
check "compile error text" test "$(cat "$WORK/stderr")" = "Chybny vyraz"
check "picture written with the background only" \
    test "$(field background "$(python3 "$SUMMARY" "$WORK/error.png")")" -eq 250000
"$RENDER" --x2 -7 2>"$WORK/stderr"
check "fault exits 1" test $? -eq 1
check "fault text with its full stop" test "$(cat "$WORK/stderr")" = "Floating point division by zero."
"$RENDER" --distance 2,5 2>"$WORK/stderr"
check "malformed number exits 1" test $? -eq 1
check "malformed number text" test "$(cat "$WORK/stderr")" = "Chybne cislo"
"$RENDER" --r2 0 --info >"$WORK/stdout" 2>"$WORK/stderr"
check "equal limits exit 1" test $? -eq 1
check "equal limits text" test "$(cat "$WORK/stderr")" = "Příliš mnoho buněk: zkontrolujte meze r a s"
check "equal limits message in --info" \
    grep -qx "message: Příliš mnoho buněk: zkontrolujte meze r a s" "$WORK/stdout"

# --eval
check "--eval power" test "$("$RENDER" --eval '2^3^2')" = 64
check "--eval at r" test "$("$RENDER" --eval 'sqrt(r)+s' --r 4 --s=0.5)" = 2.5
check "--eval value to 17 digits" test "$("$RENDER" --eval '0.1')" = 0.10000000000000001
"$RENDER" --eval '1/0' 2>"$WORK/stderr"
check "--eval message exits 1" test $? -eq 1
check "--eval message text" test "$(cat "$WORK/stderr")" = "Dělení nulou"

# Wrong usage and unwritable outputs: exit 2, no partial file.
"$RENDER" --bogus 2>/dev/null
check "unknown option exits 2" test $? -eq 2
"$RENDER" --alpha 2>/dev/null
check "missing value exits 2" test $? -eq 2
"$RENDER" -o "$WORK/missing/torus.png" 2>/dev/null
check "unwritable output exits 2" test $? -eq 2
"$RENDER" -o "$WORK/torus.txt" 2>/dev/null
check "unknown ending exits 2" test $? -eq 2
check "no partial file left" test -z "$(ls "$WORK" | grep -E 'XXXXXX|\.png\.|\.txt')"
check "--help" bash -c "'$RENDER' --help | grep -q '^Usage: linpersp-render'"

echo "$failures failed"
[ "$failures" -eq 0 ]
