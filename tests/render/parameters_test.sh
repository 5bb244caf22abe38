#!/usr/bin/env bash
# linpersp-render's parameters end to end: --param and scene files' param lines draw as the
# values written in, --animate's frames are the single drawings at their values, a failing
# value writes nothing, and bad parameters are usage errors naming the option and the text.
set -uo pipefail
BUILD="${1:?build folder}"
RENDER="$(cd "$BUILD" && pwd)/linpersp-render"
HERE="$(cd "$(dirname "$0")" && pwd)"
CHECK=(/usr/bin/python3 "$HERE/picture_check.py") # Pillow is Debian's python3-pil
WORK="$(mktemp -d "$(cd "$BUILD" && pwd)/parameters-test.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
source "$HERE/../support/checks.sh"

field() { grep -E "^$1: " <<<"$2" | sed -E "s/^$1: //"; }
digest() { field digest "$("${CHECK[@]}" summary "$1" 2>&1)"; }
frame_digest() { field digest "$("${CHECK[@]}" frame "$1" "$2" 2>&1)"; }
USAGE="Try 'linpersp-render --help'."

# The default torus with its tube T: T written in, or the parameter's name.
torus() { echo "--fx;sin(r)*(4+$1*cos(s));--fy;cos(r)*(4+$1*cos(s));--fz;$1*sin(s)"; }
IFS=';' read -ra TORUS_T <<<"$(torus t)"

"$RENDER" -o "$WORK/default.png"
DEFAULT="$(digest "$WORK/default.png")"

# --- Single drawings ------------------------------------------------------------------------
"$RENDER" "${TORUS_T[@]}" --param t=2:0:4 -o "$WORK/t2.png"
same "--param t=2: the default torus" "$DEFAULT" "$(digest "$WORK/t2.png")"
"$RENDER" "${TORUS_T[@]}" --param T=1:0:4 -o "$WORK/t1.png"
IFS=';' read -ra TORUS_1 <<<"$(torus 1)"
"$RENDER" "${TORUS_1[@]}" -o "$WORK/written1.png"
check "--param T=1: the torus with 1 written in, either case" cmp -s "$WORK/t1.png" "$WORK/written1.png"

cat >"$WORK/tube.scene" <<'EOF'
fx = sin(r)*(4+t*cos(s))
fy = cos(r)*(4+t*cos(s))
fz = t*sin(s)
param = t 1 0 4 0.5
EOF
"$RENDER" --scene "$WORK/tube.scene" -o "$WORK/scene1.png"
check "a scene's param line: drawn at its value" cmp -s "$WORK/scene1.png" "$WORK/written1.png"
"$RENDER" --scene "$WORK/tube.scene" --param t=2 -o "$WORK/scene2.png"
same "--param sets the value a scene declares" "$DEFAULT" "$(digest "$WORK/scene2.png")"

# --- Animations -----------------------------------------------------------------------------
"$RENDER" "${TORUS_T[@]}" --animate t=1:3:5 -o "$WORK/tube.gif" 2>"$WORK/stderr"
same "--animate: exit 0" 0 $?
same "--animate: nothing on standard error" "" "$(cat "$WORK/stderr")"
same "--animate: 5 frames" 5 "$(field frames "$("${CHECK[@]}" summary "$WORK/tube.gif")")"
for row in "0 1" "1 1.5" "2 2" "3 2.5" "4 3"; do
    read -r frame value <<<"$row"
    "$RENDER" "${TORUS_T[@]}" --param "t=$value:0:4" -o "$WORK/single.png"
    same "--animate: frame $frame is the drawing at t = $value" \
        "$(digest "$WORK/single.png")" "$(frame_digest "$WORK/tube.gif" "$frame")"
done
"$RENDER" "${TORUS_T[@]}" --animate t=2:3:1 -o "$WORK/one.gif"
same "--animate with one frame: the drawing at FROM" "$DEFAULT" "$(frame_digest "$WORK/one.gif" 0)"
"$RENDER" "${TORUS_T[@]}" --animate t=3:1:3 --size 64x48 -o "$WORK/tube%02d.png"
same "--animate to numbered files: one file each" "tube00.png tube01.png tube02.png" \
    "$(cd "$WORK" && echo tube*.png)"
"$RENDER" "${TORUS_T[@]}" --param t=2:1:3 --size 64x48 -o "$WORK/small2.png"
check "--animate to numbered files: frame 1 is the drawing at t = 2" \
    cmp -s "$WORK/tube01.png" "$WORK/small2.png"
"$RENDER" --scene "$WORK/tube.scene" --animate t=0.5:1:2 -o "$WORK/declared.gif"
same "--animate of a scene's parameter: frame 1 at TO" \
    "$(digest "$WORK/written1.png")" "$(frame_digest "$WORK/declared.gif" 1)"

printf 'old animation' >"$WORK/keep.gif"
"$RENDER" --fz '1/(t-2)' --animate t=1:3:5 -o "$WORK/keep.gif" 2>"$WORK/stderr"
same "a value that fails: exit 1" 1 $?
same "a value that fails: told with its frame and value" "frame 2 (t = 2): Dělení nulou" \
    "$(cat "$WORK/stderr")"
check "a value that fails: the old file stays" test "$(cat "$WORK/keep.gif")" = "old animation"
"$RENDER" --curve 'fz=ln(t)' --animate t=1:0:3 -o "$WORK/keep.gif" 2>"$WORK/stderr"
same "an object's formula that fails at a value: told with its object" \
    "frame 2 (t = 0): curve 1, z(r): Nepřípustný argument logaritmu" "$(cat "$WORK/stderr")"
check "an object's formula that fails at a value: the old file stays" \
    test "$(cat "$WORK/keep.gif")" = "old animation"

# --- Usage errors: the option, the text given and the reason, exit 2 -------------------------
printf 'fz = t\nparam = t 1 0 2\nparam = T 1 0 2\n' >"$WORK/twice.scene"
printf 'param = t 5 0 2\n' >"$WORK/outside.scene"
nine=""
for k in 1 2 3 4 5 6 7 8 9; do nine="$nine;--param;p$k=0:0:1"; done
usage_cases=(
    "no NAME=|--param;t|linpersp-render: --param: 't': not NAME=VALUE or NAME=VALUE:MIN:MAX"
    "two numbers|--param;t=1:0|linpersp-render: --param: 't=1:0': not NAME=VALUE or NAME=VALUE:MIN:MAX"
    "undeclared value|--param;t=1|linpersp-render: --param: 't=1': the scene declares no parameter t: declare it with NAME=VALUE:MIN:MAX"
    "not a number|--param;t=1,5:0:2|linpersp-render: --param: 't=1,5:0:2': not a number: '1,5'"
    "outside its range|--param;t=3:0:2|linpersp-render: --param: 't=3:0:2': the value 3 is outside 0 to 2"
    "min above max|--param;t=1:2:0|linpersp-render: --param: 't=1:2:0': the minimum 2 is more than the maximum 0"
    "reserved name|--param;s=1:0:2|linpersp-render: --param: 's=1:0:2': 's' is the formulas' own (r, s and pi cannot be parameters)"
    "a function's name|--param;Exp=1:0:2|linpersp-render: --param: 'Exp=1:0:2': 'Exp' is a function's name"
    "malformed name|--param;t-1=1:0:2|linpersp-render: --param: 't-1=1:0:2': not a parameter's name (a letter, then letters or digits)"
    "more than 8|${nine:1}|linpersp-render: --param: 'p9=0:0:1': more than 8 parameters in all"
    "a scene's value outside|--scene;$WORK/outside.scene|linpersp-render: $WORK/outside.scene:1: param: the value 5 is outside 0 to 2"
    "a scene's name declared twice|--scene;$WORK/twice.scene|linpersp-render: $WORK/twice.scene:3: param: T is declared twice (first on line 2)"
    "FRAMES 0|--animate;t=0:1:0|linpersp-render: --animate: 't=0:1:0': FRAMES is not a number of frames from 1 to 1000: '0'"
    "FRAMES 1001|--animate;t=0:1:1001|linpersp-render: --animate: 't=0:1:1001': FRAMES is not a number of frames from 1 to 1000: '1001'"
    "FROM:TO only|--animate;t=0:1|linpersp-render: --animate: 't=0:1': not NAME=FROM:TO:FRAMES"
    "FROM not a number|--animate;t=x:1:5|linpersp-render: --animate: 't=x:1:5': FROM is not a number: 'x'"
    "TO beyond a double|--animate;t=0:1e999:5|linpersp-render: --animate: 't=0:1e999:5': TO is not a number: '1e999'"
    "outside a declared range|--param;t=1:0:2;--animate;t=0:3:5|linpersp-render: --animate: 't=0:3:5': t: the value 3 is outside 0 to 2"
    "reserved animated name|--animate;pi=0:1:5|linpersp-render: --animate: 'pi=0:1:5': 'pi' is the formulas' own (r, s and pi cannot be parameters)"
    "with --turntable|--animate;t=0:1:5;--turntable;4|linpersp-render: --animate and --turntable do not go together: give one of them"
    "into one PNG|--animate;t=0:1:5;-o;$WORK/one.png|linpersp-render: --animate writes an animated GIF (.gif) or numbered files (a %d in the name)"
    "into a 3D file|--animate;t=0:1:5;-o;$WORK/x.stl|linpersp-render: --animate draws pictures; a 3D file holds the one surface"
    "with --info|--info;--animate;t=0:1:5|linpersp-render: --info tells of one drawing; it does not go with --animate"
)
for row in "${usage_cases[@]}"; do
    IFS='|' read -r name arguments expected_error <<<"$row"
    IFS=';' read -ra argv <<<"$arguments"
    [[ " ${argv[*]} " == *" -o "* || " ${argv[*]} " == *" --info "* ]] || argv+=(-o "$WORK/new.gif")
    "$RENDER" "${argv[@]}" >"$WORK/stdout" 2>"$WORK/stderr"
    same "$name: exit 2" 2 $?
    same "$name: standard error" "$expected_error" "$(grep -vxF "$USAGE" "$WORK/stderr")"
done
check "no picture written by a usage error" test ! -e "$WORK/new.gif" -a ! -e "$WORK/one.png"

usage="$("$RENDER" --help)"
check "--help names --param" grep -qF -- '--param NAME=VALUE[:MIN:MAX]' <<<"$usage"
check "--help names --animate" grep -qF -- '--animate NAME=FROM:TO:FRAMES' <<<"$usage"
report_checks
