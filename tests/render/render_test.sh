#!/usr/bin/env bash
# linpersp-render end to end, in tables: exit statuses, messages and what happens to the output
# file; writes to the standard output; every format checked by a real reader; sizes; the
# turntable; scene files; scenes of several objects; the output file's safety (links, modes,
# long names, interruptions).
set -uo pipefail
BUILD="${1:?build folder}"
RENDER="$(cd "$BUILD" && pwd)/linpersp-render"
HERE="$(cd "$(dirname "$0")" && pwd)"
CHECK=(/usr/bin/python3 "$HERE/picture_check.py") # Pillow is Debian's python3-pil
# The scratch folder lives in the build folder, out of reach of anything that clears /tmp.
WORK="$(mktemp -d "$(cd "$BUILD" && pwd)/render-test.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
source "$HERE/../support/checks.sh"

field() { grep -E "^$1: " <<<"$2" | sed -E "s/^$1: //"; }
summary() { "${CHECK[@]}" summary "$1" 2>&1; }

# A painting that a fault stops after some 1600 cells: a point by the eye's plane maps to a
# pixel beyond the 32-bit range.
PAINTING_FAULT="--alpha;0;--beta;0;--distance;5;--fx;4.99999999999*sqr(sin(r));--fy;cos(s);--fz;sin(s);--r1;0;--r2;1.5707963267949;--s1;0;--s2;6.28"

"$RENDER" -o "$WORK/torus.png" || echo "FAILED: the default drawing"
TORUS_DIGEST="$(field digest "$(summary "$WORK/torus.png")")"

# --- Exit statuses, messages and the output file --------------------------------------------
# name | arguments separated by ";" (OUT: an existing good picture, MISSING: a path in a folder
# that does not exist, EMPTY: an empty argument) | exit status | standard error, the help hint left out ("\n" between
# lines) | OUT afterwards: written (a new picture), kept (untouched) or - (not named)
USAGE="Try 'linpersp-render --help'."
status_cases=(
    "default drawing|-o;OUT|0||written"
    "a compile message keeps the file|--fy;sin x;-o;OUT|1|Chybny vyraz|kept"
    "an evaluation message keeps the file|--fz;1/0;-o;OUT|1|Dělení nulou|kept"
    "too many cells keeps the file|--r2;0;-o;OUT|1|Příliš mnoho buněk: zkontrolujte meze r a s|kept"
    "a fault in painting keeps the file|$PAINTING_FAULT;-o;OUT|1|Invalid floating point operation.|kept"
    "--partial writes the painted part|$PAINTING_FAULT;--partial;-o;OUT|1|Invalid floating point operation.|written"
    "a fault before painting|--x2;-7;-o;OUT|1|Floating point division by zero.|kept"
    "a number too large for a double|--distance;1e400;-o;OUT|1|Floating point overflow.|kept"
    "malformed number: usage|--distance;2,5;-o;OUT|2|linpersp-render: --distance: not a number: '2,5'|kept"
    "malformed edge: usage|--x1;7x;-o;OUT|2|linpersp-render: --x1: not a number: '7x'|kept"
    "malformed --y2 when given|--y2;;-o;OUT|2|linpersp-render: --y2: not a number: ''|kept"
    "empty output name|-o;EMPTY|2|linpersp-render: the output name is empty: give -o FILE|-"
    "empty --output=|--output=|2|linpersp-render: the output name is empty: give -o FILE|-"
    "nothing to do|--alpha;40|2|linpersp-render: nothing to do: give -o FILE to write the picture (or --info to print what the drawing did)|-"
    "--eval with -o|--eval;1;-o;OUT|2|linpersp-render: --eval prints one value; it does not go with -o|kept"
    "--eval with an input|--fx;r;--eval;1|2|linpersp-render: --eval prints one value; it does not go with --fx|-"
    "--r without --eval|--r;1;-o;OUT|2|linpersp-render: --r and --s go with --eval|kept"
    "--eval's malformed --s|--eval;s;--s;x|2|linpersp-render: --s: not a number: 'x'|-"
    "unknown option|--bogus|2|linpersp-render: unknown option: --bogus|-"
    "missing value|-o|2|linpersp-render: option -o needs a value|-"
    "a flag with a value|--info=1|2|linpersp-render: option --info takes no value|-"
    "unknown ending|-o;$WORK/x.txt|2|linpersp-render: cannot tell the format of '$WORK/x.txt': end its name in .png, .ppm, .svg, .pdf, .gif, .obj, .stl or .ply, or give --format|-"
    "--format against the ending|-o;OUT;--format;svg|2|linpersp-render: the output name ends in .png but --format is svg|kept"
    "unknown --format|-o;OUT;--format;jpg|2|linpersp-render: --format: unknown format 'jpg' (png, ppm, svg, pdf, gif, obj, stl or ply)|kept"
    "size 0|--size;0;-o;OUT|2|linpersp-render: --size: not a size: '0' (give N or WxH, from 1 to 8192)|kept"
    "size too large|--size;8193;-o;OUT|2|linpersp-render: --size: not a size: '8193' (give N or WxH, from 1 to 8192)|kept"
    "size with a sign|--size;+64x64;-o;OUT|2|linpersp-render: --size: not a size: '+64x64' (give N or WxH, from 1 to 8192)|kept"
    "frames 0|--turntable;0;-o;$WORK/t.gif|2|linpersp-render: --turntable: not a number of frames from 1 to 3600: '0'|-"
    "turntable into one PNG|--turntable;4;-o;OUT|2|linpersp-render: --turntable writes an animated GIF (.gif) or numbered files (a %d in the name)|kept"
    "a name with two fields|--turntable;4;-o;$WORK/%d-%d.png|2|linpersp-render: the output name may hold one %d, %03d or %3d field (and %% for a %)|-"
    "--info on the picture's stream|--info;-o;-|2|linpersp-render: --info prints on the standard output, where -o - writes the picture|-"
    "--info with --turntable|--info;--turntable;4;-o;$WORK/t.gif|2|linpersp-render: --info tells of one drawing; it does not go with --turntable|-"
    "unwritable output|-o;MISSING|2|linpersp-render: cannot write MISSING: No such file or directory|-"
    "a message and an unwritable output: both told|--fz;1/0;-o;MISSING|2|Dělení nulou\nlinpersp-render: cannot write MISSING: No such file or directory|-"
    "a grid of 0|--grid;0x20;-o;OUT|2|linpersp-render: --grid: not a grid: '0x20' (give RxS, each side a whole number from 1 to 1000)|kept"
    "a grid too fine|--grid;80x1001;-o;OUT|2|linpersp-render: --grid: not a grid: '80x1001' (give RxS, each side a whole number from 1 to 1000)|kept"
    "a negative grid|--grid=-80x20;-o;OUT|2|linpersp-render: --grid: not a grid: '-80x20' (give RxS, each side a whole number from 1 to 1000)|kept"
    "a grid without its cross|--grid;80;-o;OUT|2|linpersp-render: --grid: not a grid: '80' (give RxS, each side a whole number from 1 to 1000)|kept"
    "a negative mesh|--mesh;-1;-o;OUT|2|linpersp-render: --mesh: not a mesh: '-1' (give a whole number of at least 0, or all)|kept"
    "a mesh that is no number|--mesh;2.5;-o;OUT|2|linpersp-render: --mesh: not a mesh: '2.5' (give a whole number of at least 0, or all)|kept"
    "--shade with a value|--shade=1;-o;OUT|2|linpersp-render: option --shade takes no value|-"
    "a fine grid's too many cells|--grid;1000x1000;--r2;0;-o;OUT|1|Příliš mnoho buněk: zkontrolujte meze r a s|kept"
    "a surface format against a picture's ending|-o;OUT;--format;stl|2|linpersp-render: the output name ends in .png but --format is stl|kept"
    "a picture format against a surface's ending|-o;$WORK/x.obj;--format;png|2|linpersp-render: the output name ends in .obj but --format is png|-"
    "a turntable of a 3D file|--turntable;4;-o;$WORK/x.stl|2|linpersp-render: --turntable draws pictures; a 3D file holds the one surface|-"
    "a 3D file with an unwritable output|-o;$WORK/missing/x.ply|2|linpersp-render: cannot write $WORK/missing/x.ply: No such file or directory|-"
)
for row in "${status_cases[@]}"; do
    IFS='|' read -r name arguments expected_status expected_error file <<<"$row"
    printf 'old picture' >"$WORK/out.png"
    arguments="${arguments//OUT/$WORK/out.png}"
    arguments="${arguments//MISSING/$WORK/missing/x.png}"
    IFS=';' read -ra argv <<<"$arguments"
    argv=("${argv[@]/#EMPTY/}")
    "$RENDER" "${argv[@]}" >"$WORK/stdout" 2>"$WORK/stderr"
    status=$?
    expected_error="$(printf '%b' "${expected_error//MISSING/$WORK/missing/x.png}")"
    same "$name: exit status" "$expected_status" "$status"
    same "$name: standard error" "$expected_error" "$(grep -vxF "$USAGE" "$WORK/stderr")"
    case "$file" in
    kept) check "$name: the old file stays" test "$(cat "$WORK/out.png")" = "old picture" ;;
    written) check "$name: a new picture" test "$(field size "$(summary "$WORK/out.png")")" = 500x500 ;;
    esac
done
check "no stray file after the status cases" test "$(ls -A "$WORK" | grep -cvE '^(torus.png|out.png|stdout|stderr)$')" -eq 0

# The --info lines come beside a message and a write failure.
"$RENDER" --fz 1/0 --info -o "$WORK/missing/x.png" >"$WORK/stdout" 2>/dev/null
same "--info beside both failures" "$(printf 'cells: 0\nrepaints: 0\ndr: 0.0785\nds: 0.157\nmessage: Dělení nulou')" \
    "$(cat "$WORK/stdout")"
info="$("$RENDER" --info)"
same "--info of the default drawing" "$(printf 'cells: 1701\nrepaints: 18\ndr: 0.0785\nds: 0.157\nmessage: ')" "$info"

# --- Every write to the standard output is checked -------------------------------------------
# name | arguments | where the standard output goes: full (/dev/full) or closed
stdout_cases=(
    "--eval|--eval;2^3^2|full"
    "--info|--info|full"
    "--help|--help|full"
    "--version|--version|full"
    "a picture on -o -|-o;-|full"
    "--info, standard output closed|--info|closed"
    "--eval, standard output closed|--eval;1|closed"
)
for row in "${stdout_cases[@]}"; do
    IFS='|' read -r name arguments target <<<"$row"
    IFS=';' read -ra argv <<<"$arguments"
    if [ "$target" = full ]; then
        "$RENDER" "${argv[@]}" >/dev/full 2>"$WORK/stderr"
    else
        "$RENDER" "${argv[@]}" >&- 2>"$WORK/stderr"
    fi
    same "$name into a $target standard output: exit 2" 2 $?
    check "$name into a $target standard output: told" grep -q "^linpersp-render: cannot write to the standard output: " "$WORK/stderr"
done
check "--eval prints its value" test "$("$RENDER" --eval 'sqrt(r)+s' --r 4 --s=0.5)" = 2.5
check "--eval to 17 digits" test "$("$RENDER" --eval '0.1')" = 0.10000000000000001
"$RENDER" --eval '1/0' 2>"$WORK/stderr"
same "--eval's message: exit 1" 1 $?
same "--eval's message" "Dělení nulou" "$(cat "$WORK/stderr")"

# --- Formats: each written to a file and to the standard output, read by a real tool -----------
for size in 500x500 640x400; do
    "$RENDER" --size "$size" -o "$WORK/ref.png"
    for format in png ppm gif svg pdf; do
        name="$format at $size"
        "$RENDER" --size "$size" -o "$WORK/pic.$format"
        same "$name: exit 0" 0 $?
        "$RENDER" --size "$size" -o - --format "$format" >"$WORK/stdout.$format"
        check "$name: -o - writes the same bytes" cmp -s "$WORK/pic.$format" "$WORK/stdout.$format"
        case "$format" in
        png | ppm | gif)
            same "$name: the drawing's pixels" "$(field digest "$(summary "$WORK/ref.png")")" \
                "$(field digest "$(summary "$WORK/pic.$format")")"
            continue
            ;;
        svg)
            check "$name: well-formed XML" xmllint --noout "$WORK/pic.svg"
            rsvg-convert -w "${size%x*}" -h "${size#*x}" -o "$WORK/raster.png" "$WORK/pic.svg"
            ;;
        pdf)
            check "$name: qpdf finds no error" qpdf --check "$WORK/pic.pdf" >/dev/null
            pdftoppm -png -r 96 -singlefile "$WORK/pic.pdf" "$WORK/raster"
            ;;
        esac
        classes="$("${CHECK[@]}" classes "$WORK/ref.png" "$WORK/raster.png")"
        check "$name: compares most pixels" test "$(field compared "$classes")" -gt 100000
        same "$name: every pixel where no edge passes in its colour class" 0 "$(field differing "$classes")"
    done
done
"$RENDER" -o "$WORK/torus.ppm"
check "PPM is P6 of the exact size" test "$(stat -c %s "$WORK/torus.ppm")" -eq $((15 + 750000))
torus="$(summary "$WORK/torus.png")"
for colour in front back edge background; do
    check "the default picture has $colour pixels" test "$(field "$colour" "$torus")" -gt 1000
done
check "the default picture has no other colour" test "$(field other "$torus")" -eq 0

# --- Sizes ------------------------------------------------------------------------------------
"$RENDER" --size 500 -o "$WORK/size500.png"
check "--size 500 is the default picture, byte for byte" cmp -s "$WORK/size500.png" "$WORK/torus.png"
# The top edge for 1000 x 500: (7 - -7) * 500 / 1000 + -6.5 = 0.5.
"$RENDER" --size 1000x500 -o "$WORK/wide.png"
"$RENDER" --size 1000x500 --y2 0.5 -o "$WORK/wide-given.png"
check "--size WxH derives the top edge for its proportions" cmp -s "$WORK/wide.png" "$WORK/wide-given.png"
same "--size WxH: width and height" 1000x500 "$(field size "$(summary "$WORK/wide.png")")"
# Edges stay one pixel wide: twice the size has about twice the edge pixels (four times if
# they were scaled up).
"$RENDER" --size 1000 -o "$WORK/large.png"
edges500="$(field edge "$torus")"
edges1000="$(field edge "$(summary "$WORK/large.png")")"
check "edges one pixel wide at 1000x1000 ($edges1000 edge pixels against $edges500)" \
    test $((edges1000 * 10)) -gt $((edges500 * 16)) -a $((edges1000 * 10)) -lt $((edges500 * 24))

# --- Turntable --------------------------------------------------------------------------------
"$RENDER" --turntable 8 -o "$WORK/turn.gif" 2>"$WORK/stderr"
same "turntable: exit 0" 0 $?
same "turntable: nothing on standard error when it is no terminal" "" "$(cat "$WORK/stderr")"
turn="$(summary "$WORK/turn.gif")"
same "turntable: 8 frames" 8 "$(field frames "$turn")"
same "turntable: frame 0 is the plain drawing" "$TORUS_DIGEST" "$(field digest "$turn")"
"$RENDER" --alpha 165 -o "$WORK/alpha165.png"
same "turntable: frame 3 is the drawing at 30 + 3 * 45 degrees" \
    "$(field digest "$(summary "$WORK/alpha165.png")")" \
    "$(field digest "$("${CHECK[@]}" frame "$WORK/turn.gif" 3)")"
"$RENDER" --turntable 5 -o - >"$WORK/stdout.gif"
same "turntable on -o -: a GIF of 5 frames" 5 "$(field frames "$(summary "$WORK/stdout.gif")")"
"$RENDER" --turntable 4 --size 64x48 -o "$WORK/frame%03d.png"
same "numbered frames: one file each" "frame000.png frame001.png frame002.png frame003.png" \
    "$(cd "$WORK" && echo frame*.png)"
"$RENDER" --alpha 210 --size 64x48 -o "$WORK/alpha210.png"
check "numbered frames: frame 2 is the drawing at 210 degrees" cmp -s "$WORK/frame002.png" "$WORK/alpha210.png"
printf 'old animation' >"$WORK/keep.gif"
"$RENDER" --fz 1/0 --turntable 4 -o "$WORK/keep.gif" 2>"$WORK/stderr"
same "turntable with a message: exit 1" 1 $?
same "turntable with a message: told with its frame" "frame 0: Dělení nulou" "$(cat "$WORK/stderr")"
check "turntable with a message: the old file stays" test "$(cat "$WORK/keep.gif")" = "old animation"
if script -qec true /dev/null >/dev/null 2>&1; then
    script -qec "'$RENDER' --turntable 6 --size 50 -o '$WORK/tty.gif'" /dev/null >"$WORK/tty" 2>&1
    check "turntable on a terminal: a progress bar" grep -qF '6/6 frames' "$WORK/tty"
    script -qec "'$RENDER' -o -; echo \"exit \$?\"" /dev/null >"$WORK/tty" 2>&1
    check "a PNG is not written to a terminal" grep -q "the standard output is a terminal" "$WORK/tty"
    check "a PNG is not written to a terminal: exit 2" grep -q "exit 2" "$WORK/tty"
else
    echo "skipped: script (util-linux) cannot make a terminal here"
fi

# --- Scene files ------------------------------------------------------------------------------
cat >"$WORK/saddle.scene" <<'SCENE'
# a saddle seen from further away
fx = r
fy = s
fz = sin(r)*cos(s)
r1 = -3
r2 = 3
s1 = -3
s2 = 3
distance = 20
SCENE
saddle=(--fx r --fy s --fz 'sin(r)*cos(s)' --r1 -3 --r2 3 --s1 -3 --s2 3)
"$RENDER" --scene "$WORK/saddle.scene" -o "$WORK/scene.png"
"$RENDER" "${saddle[@]}" --distance 20 -o "$WORK/options.png"
check "a scene draws as its options" cmp -s "$WORK/scene.png" "$WORK/options.png"
"$RENDER" --scene "$WORK/saddle.scene" --distance 30 -o "$WORK/scene.png"
"$RENDER" "${saddle[@]}" --distance 30 -o "$WORK/options.png"
check "an option after the scene overrides it" cmp -s "$WORK/scene.png" "$WORK/options.png"
# The scene's choices, and options around them: those after the scene win.
printf 'grid = 160x40\nmesh = 4\nshade = on\n' >>"$WORK/saddle.scene"
"$RENDER" --scene "$WORK/saddle.scene" -o "$WORK/scene.png"
"$RENDER" "${saddle[@]}" --distance 20 --grid 160x40 --mesh 4 --shade -o "$WORK/options.png"
check "a scene's grid, mesh and shading draw as the options" cmp -s "$WORK/scene.png" "$WORK/options.png"
"$RENDER" --grid 80x20 --mesh 0 --scene "$WORK/saddle.scene" --mesh 2 -o "$WORK/scene.png"
"$RENDER" "${saddle[@]}" --distance 20 --grid 160x40 --mesh 2 --shade -o "$WORK/options.png"
check "the scene's choices override the options before it, not those after" \
    cmp -s "$WORK/scene.png" "$WORK/options.png"
"$RENDER" --grid 80x20 -o "$WORK/options.png" && "$RENDER" --mesh all -o "$WORK/scene.png"
check "the default grid and mesh given draw the default picture" \
    test "$(field digest "$(summary "$WORK/options.png")")" = "$TORUS_DIGEST" -a \
    "$(field digest "$(summary "$WORK/scene.png")")" = "$TORUS_DIGEST"
# name | the scene's text | standard error
scene_cases=(
    "unknown name|colour = red|linpersp-render: SCENE:1: unknown name \"colour\" (the names are x1, x2, y1, y2, r1, r2, s1, s2, fx, fy, fz, alpha, beta, distance, grid, mesh, shade, hiding, axes, param)"
    "repeated name|fx = r\nfx = s|linpersp-render: SCENE:2: fx is given twice (first on line 1)"
    "a malformed number, named by its line|# view\nbeta = 40\ndistance = 2,5|linpersp-render: SCENE:3: distance: not a number: '2,5'"
    "a grid out of range|grid = 1001x20|linpersp-render: SCENE:1: grid: not a grid: '1001x20' (RxS, each side a whole number from 1 to 1000)"
    "a mesh that is no number|\nmesh = some|linpersp-render: SCENE:2: mesh: not a mesh: 'some' (a whole number of at least 0, or all)"
    "shade that is neither on nor off|shade = yes|linpersp-render: SCENE:1: shade: not on or off: 'yes'"
    "a repeated choice|grid = 8x2\ngrid = 8x2|linpersp-render: SCENE:2: grid is given twice (first on line 1)"
    "a hiding that is neither order nor exact|hiding = fast|linpersp-render: SCENE:1: hiding: not order or exact: 'fast'"
    "an unknown section|fz = r\n[cube]|linpersp-render: SCENE:2: unknown section \"[cube]\" (the sections are [surface], [curve] and [point])"
    "a field of another kind|[point]\nfx = 1|linpersp-render: SCENE:2: unknown name \"fx\" in [point] (its names are x, y, z, colour, size, visible)"
    "an input after a section|[curve]\nalpha = 3|linpersp-render: SCENE:2: alpha: the scene's inputs and choices come before the first section"
    "a colour that is none|[surface]\nfront = red|linpersp-render: SCENE:2: front: not a colour: 'red' (#rrggbb)"
    "an object's malformed number, named by its line|[surface]\n[curve]\n\nr2 = 2,5|linpersp-render: SCENE:4: r2: not a number: '2,5'"
    "sixteen sections|[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]\n[point]|linpersp-render: SCENE:16: more than 15 objects (a scene adds at most 15 surfaces, curves and points)"
)
for row in "${scene_cases[@]}"; do
    IFS='|' read -r name text expected <<<"$row"
    printf '%b\n' "$text" >"$WORK/bad.scene"
    printf 'old picture' >"$WORK/out.png"
    "$RENDER" --scene "$WORK/bad.scene" -o "$WORK/out.png" 2>"$WORK/stderr"
    same "scene with $name: exit 2" 2 $?
    same "scene with $name: told" "${expected//SCENE/$WORK/bad.scene}" "$(grep -vxF "$USAGE" "$WORK/stderr")"
    check "scene with $name: the old file stays" test "$(cat "$WORK/out.png")" = "old picture"
done

# --- Scenes of several objects ---------------------------------------------------------------
# How many pixels of the picture have the colour rrggbb.
colour_count() {
    /usr/bin/python3 -c 'import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
colour = tuple(int(sys.argv[2][k:k + 2], 16) for k in (0, 2, 4))
print(sum(n for n, rgb in image.getcolors(image.width * image.height) if rgb == colour))' "$1" "$2"
}
# A sphere of radius 2 cut by a plane, a circle about it and a point above it.
sphere=(--x1 -4.8 --x2 3.8 --y1 -4.4 --r1 0 --r2 6.2832 --s1 0 --s2 3.1416 --distance 12
    --fx '2*sin(s)*cos(r)' --fy '2*sin(s)*sin(r)' --fz '2*cos(s)')
plane='fx=s;fy=r;fz=0.5+(s-r)/3;r1=-2.6;r2=2.6;s1=-2.6;s2=2.6;grid=26x26'
circle='fx=2.3*cos(r);fy=2.3*sin(r);fz=-0.5;r2=6.2832;width=3'
point='z=2.4;colour=#2040ff;size=10'
cat >"$WORK/sphere.scene" <<'SCENE'
x1 = -4.8
x2 = 3.8
y1 = -4.4
r1 = 0
r2 = 6.2832
s1 = 0
s2 = 3.1416
fx = 2*sin(s)*cos(r)
fy = 2*sin(s)*sin(r)
fz = 2*cos(s)
distance = 12
hiding = exact

[surface]
fx = s
fy = r
fz = 0.5+(s-r)/3
r1 = -2.6
r2 = 2.6
s1 = -2.6
s2 = 2.6
grid = 26x26
[curve]
fx = 2.3*cos(r)
fy = 2.3*sin(r)
fz = -0.5
r2 = 6.2832
width = 3
[point]
z = 2.4
colour = #2040ff
size = 10
SCENE
"$RENDER" --scene "$WORK/sphere.scene" -o "$WORK/scene.png"
same "a scene of several objects: exit 0" 0 $?
"$RENDER" "${sphere[@]}" --hiding exact --surface "$plane" --curve "$circle" --point "$point" \
    -o "$WORK/options.png"
check "a scene's sections draw as the options that add the same objects" \
    cmp -s "$WORK/scene.png" "$WORK/options.png"
for hiding in order exact; do
    name="the sphere, plane, curve and point hidden by $hiding"
    "$RENDER" --scene "$WORK/sphere.scene" --hiding "$hiding" -o "$WORK/objects.png" &&
        "$RENDER" --scene "$WORK/sphere.scene" --hiding "$hiding" -o "$WORK/objects.svg"
    same "$name: exit 0" 0 $?
    # The panel's sphere, the plane's upper side, the curve 1's red and the point's blue.
    for colour in ffbc70 86ce6e c81e1e 2040ff; do
        check "$name: the PNG shows #$colour" test "$(colour_count "$WORK/objects.png" "$colour")" -gt 30
    done
    check "$name: the SVG is well-formed XML" xmllint --noout "$WORK/objects.svg"
    rsvg-convert -w 500 -h 500 -o "$WORK/objects-svg.png" "$WORK/objects.svg"
    for colour in ffbc70 86ce6e c81e1e 2040ff; do
        check "$name: the SVG shows #$colour" test "$(colour_count "$WORK/objects-svg.png" "$colour")" -gt 30
    done
done
# --info: the pieces only for the exact hiding, so that the order's lines stay as they were.
info="$("$RENDER" --scene "$WORK/sphere.scene" --hiding order --info)"
same "--info of a scene hidden by order: no pieces" "cells repaints dr ds message" \
    "$(cut -d: -f1 <<<"$info" | tr '\n' ' ' | sed 's/ $//')"
info="$("$RENDER" --scene "$WORK/sphere.scene" --info)"
check "--info of the exact hiding: its pieces" test "$(field pieces "$info")" -gt 1000
same "--info of the exact hiding: pieces come last" pieces "$(tail -1 <<<"$info" | cut -d: -f1)"
# Options after the scene: their objects come after the scene's, numbered on from them; the
# hiding overrides the scene's after it, not before it.
printf '[curve]\nfx = cos(r)\nfy = sin(r)\nr2 = 6.2832\n[curve]\nfx = 2*cos(r)\nfy = 2*sin(r)\nr2 = 6.2832\n' >"$WORK/curves.scene"
"$RENDER" --scene "$WORK/curves.scene" -o "$WORK/scene.png"
"$RENDER" --curve 'fy=3*sin(r);r2=6.2832;fx=3*cos(r)' --scene "$WORK/curves.scene" -o "$WORK/scene2.png"
check "an object's option before the scene still comes after its objects" \
    test "$(colour_count "$WORK/scene2.png" 148c28)" -gt 100 -a "$(colour_count "$WORK/scene.png" 148c28)" -eq 0
"$RENDER" --curve 'fx=cos(r);fy=sin(r);r2=6.2832' --curve 'fx=2*cos(r);fy=2*sin(r);r2=6.2832' -o "$WORK/options.png"
check "curves from options draw as the same curves from a scene" cmp -s "$WORK/scene.png" "$WORK/options.png"
"$RENDER" --scene "$WORK/sphere.scene" --hiding order -o "$WORK/scene.png"
"$RENDER" "${sphere[@]}" --surface "$plane" --curve "$circle" --point "$point" -o "$WORK/options.png"
check "--hiding after the scene overrides its hiding" cmp -s "$WORK/scene.png" "$WORK/options.png"
"$RENDER" --hiding order --scene "$WORK/sphere.scene" -o "$WORK/scene.png"
check "the scene's hiding overrides --hiding before it" cmp -s "$WORK/scene.png" "$WORK/objects.png"
printf '[point]\nz = 2.4\ncolour = #2040ff\nsize = 10\n' >"$WORK/point.scene"
"$RENDER" --scene "$WORK/sphere.scene" --scene "$WORK/point.scene" -o "$WORK/scene.png"
"$RENDER" "${sphere[@]}" --hiding exact --point "$point" -o "$WORK/options.png"
check "a later scene's objects replace an earlier scene's" cmp -s "$WORK/scene.png" "$WORK/options.png"
"$RENDER" --axes -o "$WORK/axes.png"
check "--axes draws the axes" test "$(colour_count "$WORK/axes.png" 282828)" -gt 100
check "without --axes none" test "$(colour_count "$WORK/torus.png" 282828)" -eq 0
# The turntable and the 3D file take the objects too.
"$RENDER" --scene "$WORK/sphere.scene" --turntable 4 -o "$WORK/objects.gif"
same "a scene's turntable: exit 0" 0 $?
same "a scene's turntable: frame 0 is the scene's drawing" \
    "$(field digest "$(summary "$WORK/objects.png")")" "$(field digest "$(summary "$WORK/objects.gif")")"
"$RENDER" --curve 'fz=1/0' --turntable 4 -o "$WORK/keep.gif" 2>"$WORK/stderr"
same "a scene's turntable with an object's message: told with its frame and object" \
    "frame 0: curve 1, z(r): Dělení nulou" "$(cat "$WORK/stderr")"
"$RENDER" --scene "$WORK/sphere.scene" -o "$WORK/objects.obj"
same "a scene's 3D file: exit 0" 0 $?
# An object's message names the object and its field on standard error; --info keeps the
# program's own text.
"$RENDER" --surface 'fy=sin(' --info >"$WORK/stdout" 2>"$WORK/stderr"
same "an object's message: exit 1" 1 $?
same "an object's message: named on standard error" "surface 2, y(r,s): Chybny vyraz" "$(cat "$WORK/stderr")"
same "an object's message: --info's bare text" "Chybny vyraz" "$(field message "$(cat "$WORK/stdout")")"
# name | arguments separated by "~" | exit status | standard error, the help hint left out |
# OUT afterwards
fifteen=()
for k in $(seq 15); do fifteen+=("--point~z=$k"); done
fifteen="$(IFS='~'; echo "${fifteen[*]}")"
object_cases=(
    "a curve's evaluation message|--curve~fz=1/0~-o~OUT|1|curve 1, z(r): Dělení nulou|kept"
    "a point's message|--curve~fx=r~--point~y=sin(~-o~OUT|1|point 1, y: Chybny vyraz|kept"
    "a second surface's message|--surface~fz=0~--surface~fz=1/0~-o~OUT|1|surface 3, z(r,s): Dělení nulou|kept"
    "an object's message and an unwritable output|--point~x=1/0~-o~MISSING|2|point 1, x: Dělení nulou\nlinpersp-render: cannot write MISSING: No such file or directory|-"
    "an object's fault|--surface~fz=exp(1000)~-o~OUT|1|surface 2, z(r,s): Floating point overflow.|kept"
    "an unknown hiding|--hiding~fast~-o~OUT|2|linpersp-render: --hiding: not order or exact: 'fast'|kept"
    "--axes with a value|--axes=on~-o~OUT|2|linpersp-render: option --axes takes no value|-"
    "an unknown field|--surface~fz=r;colour=#ff0000~-o~OUT|2|linpersp-render: --surface: 'fz=r;colour=#ff0000': unknown field 'colour' (a surface's fields are fx, fy, fz, r1, r2, s1, s2, grid, mesh, front, back, visible)|kept"
    "a field twice|--curve~fx=r;fx=s~-o~OUT|2|linpersp-render: --curve: 'fx=r;fx=s': fx is given twice|kept"
    "an item without =|--point~x=1;y~-o~OUT|2|linpersp-render: --point: 'x=1;y': not name=value: 'y'|kept"
    "a value its field does not take|--surface~grid=0x4~-o~OUT|2|linpersp-render: --surface: 'grid=0x4': grid: not a grid: '0x4' (RxS, each side a whole number from 1 to 1000)|kept"
    "a curve's steps out of range|--curve~steps=0~-o~OUT|2|linpersp-render: --curve: 'steps=0': steps: not a number of steps: '0' (a whole number from 1 to 100000)|kept"
    "an object's malformed number|--surface~fz=r;r1=2,5~-o~OUT|2|linpersp-render: --surface: 'fz=r;r1=2,5': r1: not a number: '2,5'|kept"
    "a hidden object's numbers are not read|--surface~r1=2,5;visible=off~-o~OUT|0||written"
    "fifteen objects|$fifteen~-o~OUT|0||written"
    "a sixteenth object|$fifteen~--curve~fx=r~-o~OUT|2|linpersp-render: --curve: 'fx=r': more than 15 objects in all (a scene adds at most 15 surfaces, curves and points)|kept"
    "--eval with an object|--eval~1~--point~x=1|2|linpersp-render: --eval prints one value; it does not go with --point|-"
    "a missing field list|--surface|2|linpersp-render: option --surface needs a value|-"
)
for row in "${object_cases[@]}"; do
    IFS='|' read -r name arguments expected_status expected_error file <<<"$row"
    printf 'old picture' >"$WORK/out.png"
    arguments="${arguments//OUT/$WORK/out.png}"
    arguments="${arguments//MISSING/$WORK/missing/x.png}"
    IFS='~' read -ra argv <<<"$arguments"
    "$RENDER" "${argv[@]}" >"$WORK/stdout" 2>"$WORK/stderr"
    status=$?
    expected_error="$(printf '%b' "${expected_error//MISSING/$WORK/missing/x.png}")"
    same "$name: exit status" "$expected_status" "$status"
    same "$name: standard error" "$expected_error" "$(grep -vxF "$USAGE" "$WORK/stderr")"
    case "$file" in
    kept) check "$name: the old file stays" test "$(cat "$WORK/out.png")" = "old picture" ;;
    written) check "$name: a new picture" test "$(field size "$(summary "$WORK/out.png")")" = 500x500 ;;
    esac
done
"$RENDER" --scene "$WORK/sphere.scene" --curve fx=r --curve fx=s --curve fx=-r --curve fx=-s \
    --curve fz=r --curve fz=-r --curve fy=r --curve fy=-r --curve fx=2*r --curve fx=3*r \
    --curve fx=4*r --curve fx=5*r --curve fx=6*r -o "$WORK/out.png" 2>"$WORK/stderr"
same "the scene's objects and the options' count together: exit 2" 2 $?
same "the scene's objects and the options' count together" \
    "linpersp-render: --curve: 'fx=6*r': more than 15 objects in all (a scene adds at most 15 surfaces, curves and points)" \
    "$(grep -vxF "$USAGE" "$WORK/stderr")"

# --- The output file's safety -----------------------------------------------------------------
mkdir "$WORK/safe" && cd "$WORK/safe" || exit 1
"$RENDER" -o target.png && chmod 600 target.png && ln -s target.png link.png
"$RENDER" --alpha 100 -o link.png
check "a symbolic link stays a link" test -L link.png
check "the link's target gets the picture" test "$(field digest "$(summary target.png)")" != "$TORUS_DIGEST"
same "the target keeps its mode" 600 "$(stat -c %a target.png)"
long="$(printf 'n%.0s' $(seq 251)).png"
"$RENDER" -o "$long"
same "a name of 255 bytes is written" 500x500 "$(field size "$(summary "$long")")"
"$RENDER" --alpha 100 -o "$long"
same "a name of 255 bytes is replaced" "$(field digest "$(summary target.png)")" "$(field digest "$(summary "$long")")"
# Interrupted writes of a large picture over an existing one: the old picture or the new one,
# whole, and nothing else in the folder. TERM, INT and HUP; KILL may only leave the file whole.
rm -f ./*.png
"$RENDER" -o "$WORK/old.png"
"$RENDER" --size 2000 --alpha 77 -o "$WORK/new.png"
intact=0
for attempt in $(seq 40); do
    signal=(TERM INT HUP KILL)
    cp "$WORK/old.png" big.png
    "$RENDER" --size 2000 --alpha 77 -o big.png 2>/dev/null &
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    kill -"${signal[attempt % 4]}" $! 2>/dev/null
    wait $! 2>/dev/null
    status=$?
    if cmp -s big.png "$WORK/old.png" || cmp -s big.png "$WORK/new.png"; then
        intact=$((intact + 1))
    else
        echo "    attempt $attempt, SIG${signal[attempt % 4]}, exit $status: $(ls -la "$WORK/safe" 2>&1 | tr '\n' ' ')"
    fi
    # A KILL between linking the new picture under its temporary name and renaming it over the
    # old one may leave the temporary, as the manual says; the other signals may not.
    [ "${signal[attempt % 4]}" = KILL ] && rm -f .linpersp-*
done
same "interrupted writes leave the old or the new picture whole" 40 "$intact"
same "interrupted writes leave no stray file" "big.png" "$(ls -A)"
cd "$WORK" || exit 1

check "--help" bash -c "'$RENDER' --help | grep -q '^Usage: linpersp-render'"
report_checks
