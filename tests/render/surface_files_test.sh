#!/usr/bin/env bash
# The sampled surface as OBJ, STL and PLY, read back by Debian's readers: admesh for STL (facet
# count, bounding box, consistent orientation, stored normals), assimp for OBJ and PLY (vertices,
# faces, bounding box), numpy-stl for the side the normals point to; and the coordinates
# against the formulas' own values.
set -uo pipefail
BUILD="${1:?build folder}"
RENDER="$(cd "$BUILD" && pwd)/linpersp-render"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d "$(cd "$BUILD" && pwd)/surface-test.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
source "$HERE/../support/checks.sh"

field() { grep -E "^$1: " <<<"$2" | sed -E "s/^$1: //"; }
# admesh's "Name : original final" line: the original count.
admesh_count() { grep -E "^$1 *:" <<<"$2" | awk -F: '{ print $2 }' | awk '{ print $1 }'; }

# The saddle z = r s over [0, 1]^2 on a 4 x 4 grid: the walk's last column and row start at
# 1 and reach 1.25, so 5 x 5 cells on 6 x 6 points, the box from (0, 0, 0) to (1.25, 1.25,
# 1.5625). Its front side is that of (0, 1, r) x (1, 0, s) = (s, r, -1): downwards.
saddle=(--fx r --fy s --fz 'r*s' --r1 0 --r2 1 --s1 0 --s2 1 --grid 4x4)
cells="$(field cells "$("$RENDER" "${saddle[@]}" --info)")"
same "the saddle's drawing has 25 cells" 25 "$cells"
for format in stl obj ply; do
    info="$("$RENDER" "${saddle[@]}" -o "$WORK/saddle.$format" --info)"
    same "$format: two triangles a cell" 50 "$(field triangles "$info")"
done

report="$(admesh --exact --normal-directions --normal-values "$WORK/saddle.stl" 2>&1)"
same "STL: admesh reads the facets" 50 "$(admesh_count "Number of facets" "$report")"
for name in "Backwards edges" "Facets reversed" "Normals fixed" "Degenerate facets"; do
    same "STL: $name" 0 "$(admesh_count "$name" "$report")"
done
same "STL: the bounding box" \
    "Min X =  0.000000, Max X =  1.250000
Min Y =  0.000000, Max Y =  1.250000
Min Z =  0.000000, Max Z =  1.562500" "$(grep -E '^Min [XYZ]' <<<"$report")"
check "STL: every normal points to the front side, downwards, as the corners' order does" \
    /usr/bin/python3 -W ignore - "$WORK/saddle.stl" <<'PYTHON'
import sys
import numpy
from stl import mesh
surface = mesh.Mesh.from_file(sys.argv[1])
stored = surface.normals.copy()
corners = surface.vectors
by_order = numpy.cross(corners[:, 1] - corners[:, 0], corners[:, 2] - corners[:, 0])
ok = (len(stored) == 50 and (stored[:, 2] < 0).all()
      and (numpy.einsum("ij,ij->i", stored, by_order) > 0).all())
sys.exit(0 if ok else 1)
PYTHON

for format in obj ply; do
    report="$(assimp info "$WORK/saddle.$format" 2>&1)"
    same "$format: assimp reads the vertices" 36 "$(grep -E '^Vertices:' <<<"$report" | awk '{ print $2 }')"
    same "$format: assimp reads the faces" 50 "$(grep -E '^Faces:' <<<"$report" | awk '{ print $2 }')"
    same "$format: the bounding box" "(0.000000 0.000000 0.000000) (1.250000 1.250000 1.562500)" \
        "$(grep -E '^(Minimum|Maximum) point' <<<"$report" | sed -E 's/.*point +//' | paste -sd' ')"
done
same "OBJ: each point once" 36 "$(grep -c '^v ' "$WORK/saddle.obj")"
check "PLY: each point once" grep -aq '^element vertex 36$' "$WORK/saddle.ply"
same "OBJ: the first triangle is P0 P1 P2 of the first cell, the second P2 P3 P0" \
    "f 1 2 3
f 3 4 1" "$(grep '^f ' "$WORK/saddle.obj" | head -2)"

# The default torus: its coordinates are the formulas' values at the grid's points, exactly.
"$RENDER" -o "$WORK/torus.obj"
first="$(grep -m1 '^v ' "$WORK/torus.obj")"
x="$("$RENDER" --eval 'sin(r)*(4+2*cos(s))' --r 0 --s 3.14)"
y="$("$RENDER" --eval 'cos(r)*(4+2*cos(s))' --r 0 --s 3.14)"
z="$("$RENDER" --eval '2*sin(s)' --r 0 --s 3.14)"
check "OBJ: the first point is f(r1, s1) to the last digit" /usr/bin/python3 -c "
import sys
sys.exit(0 if [float(v) for v in '$first'.split()[1:]] == [$x, $y, $z] else 1)"
"$RENDER" -o "$WORK/torus.stl"
report="$(admesh --exact --normal-directions --normal-values "$WORK/torus.stl" 2>&1)"
same "STL: the default torus has 2 x 1701 facets" 3402 "$(admesh_count "Number of facets" "$report")"
"$RENDER" --grid 320x80 -o "$WORK/fine.ply" --info >/dev/null
report="$(assimp info "$WORK/fine.ply" 2>&1)"
same "PLY: a 320 x 80 grid's faces" \
    "$((2 * $(field cells "$("$RENDER" --grid 320x80 --info)")))" \
    "$(grep -E '^Faces:' <<<"$report" | awk '{ print $2 }')"

# Nothing is written when the sampling ends with a message; an existing file stays.
for format in obj stl ply; do
    printf 'old surface' >"$WORK/old.$format"
    "$RENDER" --fz 'ln(r)' -o "$WORK/old.$format" 2>"$WORK/stderr"
    same "$format: a message exits 1" 1 $?
    same "$format: the message is told" "Nepřípustný argument logaritmu" "$(cat "$WORK/stderr")"
    same "$format: the old file stays" "old surface" "$(cat "$WORK/old.$format")"
done
"$RENDER" --r2 0 -o "$WORK/none.stl" 2>/dev/null
check "too many cells writes no file" test ! -e "$WORK/none.stl"
same "a 3D file on the standard output by --format" "$(cat "$WORK/torus.obj")" \
    "$("$RENDER" --format obj -o - | cat)"

# A scene: the saddle, a plane, a curve and a point. OBJ names each object in the scene's order;
# the readers find each one's triangles, and STL holds them all in one mesh.
scene=("${saddle[@]}" --surface 'fx=r;fy=s;fz=-1;r1=0;r2=1;s1=0;s2=1;grid=3x3'
       --curve 'fx=cos(r);fy=sin(r);fz=1;r2=6.28;steps=20' --point 'z=2')
for format in obj stl ply; do
    "$RENDER" "${scene[@]}" -o "$WORK/scene.$format" --info >"$WORK/scene-$format.info"
    same "$format: the scene is written" 0 $?
done
same "OBJ: one named object each, in the scene's order" "o surface1
o surface2
o curve1
o point1" "$(grep '^o ' "$WORK/scene.obj")"
# Each object's faces, counted from its "o" line to the next.
faces="$(awk '/^o / { name = $2 } /^f / { count[name]++ } END { print count["surface1"], count["surface2"], count["point1"] }' "$WORK/scene.obj")"
same "OBJ: two triangles a cell for the saddle and the plane, eight for the point" "50 32 8" "$faces"
all_faces="$(grep -c '^f ' "$WORK/scene.obj")"
same "the scene's --info counts every triangle" "$all_faces" \
    "$(field triangles "$(cat "$WORK/scene-obj.info")")"
report="$(assimp info "$WORK/scene.obj" 2>&1)"
same "OBJ: assimp reads the objects' faces" "$all_faces" \
    "$(grep -E '^Faces:' <<<"$report" | awk '{ print $2 }')"
report="$(admesh --exact --normal-directions "$WORK/scene.stl" 2>&1)"
same "STL: admesh reads every triangle of the scene" "$all_faces" \
    "$(admesh_count "Number of facets" "$report")"
same "STL: the scene's facets are consistently turned" 0 "$(admesh_count "Facets reversed" "$report")"
report="$(assimp info "$WORK/scene.ply" 2>&1)"
same "PLY: assimp reads the scene's faces" "$all_faces" \
    "$(grep -E '^Faces:' <<<"$report" | awk '{ print $2 }')"
printf 'old scene' >"$WORK/old-scene.obj"
"$RENDER" "${saddle[@]}" --curve 'fy=1/(r-0.5)' -o "$WORK/old-scene.obj" 2>"$WORK/stderr"
same "a curve's message exits 1" 1 $?
same "the message names the curve and its field" "curve 1, y(r): Dělení nulou" "$(cat "$WORK/stderr")"
same "the old file stays" "old scene" "$(cat "$WORK/old-scene.obj")"

report_checks
