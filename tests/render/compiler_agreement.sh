#!/usr/bin/env bash
# The renderers of two builds (g++ and clang++) draw the same bytes: a handful of scenes, each
# written as PPM and as SVG by both and compared, with their --info lines and exit statuses. A
# scene that a fault stops is written as painted (--partial).
set -uo pipefail
FIRST="${1:?first build folder}"
SECOND="${2:?second build folder}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

scenes=(
    "default|"
    "zoomed|--x1 -2 --x2 2 --y1 -2"
    "from below|--alpha 200 --beta -35 --distance 12"
    "eye inside|--beta 10 --distance 5"
    "saddle|--fx r --fy s --fz sin(r)*cos(s) --r1 -3 --r2 3 --s1 -3 --s2 3 --distance 20"
    "sphere|--fx sin(s)*cos(r) --fy sin(s)*sin(r) --fz cos(s) --s1 0 --s2 3.14 --distance 5 --x1 -1.5 --x2 1.5 --y1 -1.5"
    "powers and factorials|--fz (1+r/100)^50+fa(3)/s --fx r^3 --fy s^(-2)"
    "a fault while sampling|--fz exp(r*1000)"
    "a fault while painting|--alpha 0 --beta 0 --distance 5 --fx 4.99999999999*sqr(sin(r)) --fy cos(s) --fz sin(s) --r1 0 --r2 1.5707963267949 --s1 0 --s2 6.28"
    "another size|--size 640x360 --alpha 75"
    "a fine grid, mesh and shading|--grid 320x80 --mesh 4 --shade --s1 0"
    "a scene by the order hiding|--grid 30x30 --surface fx=3*r;fy=3*s;fz=0.5+0.3*r;grid=20x20 --curve fx=4*cos(r);fy=4*sin(r);fz=1;r2=6.28 --point z=2.5 --axes"
    "the same hidden exactly, shaded|--grid 30x30 --surface fx=3*r;fy=3*s;fz=0.5+0.3*r;grid=20x20 --curve fx=4*cos(r);fy=4*sin(r);fz=1;r2=6.28 --point z=2.5 --axes --hiding exact --shade"
    "crossing surfaces, a tree made by two threads|--fx r --fy s --fz (sqr(r)-sqr(s))/2 --r1 -1.5 --r2 1.5 --s1 -1.5 --s2 1.5 --grid 110x110 --surface fx=r;fy=s;fz=sin(2*r)*cos(2*s)/2;r1=-1.5;r2=1.5;s1=-1.5;s2=1.5;grid=110x110 --hiding exact --x1 -2.6 --x2 2.3 --y1 -2.5 --distance 10"
)
for scene in "${scenes[@]}"; do
    name="${scene%%|*}"
    read -ra arguments <<<"${scene#*|}"
    rm -f "$WORK"/first.* "$WORK"/second.*
    for build in first second; do
        folder="$FIRST"
        [ "$build" = second ] && folder="$SECOND"
        "$folder/linpersp-render" "${arguments[@]}" --partial --info -o "$WORK/$build.ppm" \
            >"$WORK/$build.info" 2>&1
        echo "exit $?" >>"$WORK/$build.info"
        "$folder/linpersp-render" "${arguments[@]}" --partial -o "$WORK/$build.svg" 2>/dev/null
    done
    if cmp -s "$WORK/first.ppm" "$WORK/second.ppm" && cmp -s "$WORK/first.svg" "$WORK/second.svg" &&
        cmp -s "$WORK/first.info" "$WORK/second.info"; then
        echo "ok: $name"
    else
        echo "FAILED: $name differs between $FIRST and $SECOND"
        failures=$((failures + 1))
    fi
done
echo "$failures failed"
[ "$failures" -eq 0 ]
