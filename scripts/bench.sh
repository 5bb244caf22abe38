#!/usr/bin/env bash
# Builds the benchmarks and prints the performance figures of the README: the evaluator
# against muparser, the raster primitives, one whole drawing, the picture's encoders, the
# windowed program's Start, the whole renderer process against gnuplot drawing the same
# surface, a million cells against gnuplot's pm3d, and the web page in Chromium; it ends with
# the table of the speed goals, each row's figure beside its goal, all measured in this one
# run. REFERENCE=commit also times the default drawing of that commit's build beside this
# tree's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh gnuplot-nox time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target evaluator_bench raster_bench drawing_bench output_bench \
    scene_bench linpersp-render start_click_timing

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "=== evaluator_bench"
build/bench/evaluator_bench --benchmark_min_time=1 | tee "$work/evaluator.txt"
echo "=== raster_bench"
build/bench/raster_bench --benchmark_min_time=1
echo "=== drawing_bench"
build/bench/drawing_bench --benchmark_min_time=1 --benchmark_color=false | tee "$work/drawing.txt"
# One drawing of the default torus: the median CPU time of seven repetitions, with the spread.
build/bench/drawing_bench --benchmark_filter='^DesignTorus$' --benchmark_min_time=0.5 \
    --benchmark_repetitions=7 --benchmark_format=csv 2> /dev/null |
    awk -F, '$1 == "\"DesignTorus\"" { print $4 }' | sort -n > "$work/design.txt"

# The same drawing with the extended precision in software, as arm64 and the page compute it: the
# same code, built here for x86.
echo "=== drawing_bench DesignTorus, extended precision in software (as on arm64)"
cmake -S . -B build-bench-soft -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINPERSP_SOFT_EXTENDED=ON \
    -DLINPERSP_GUI=OFF -DLINPERSP_TESTS=OFF > /dev/null
cmake --build build-bench-soft -j"$(nproc)" --target drawing_bench > /dev/null
build-bench-soft/bench/drawing_bench --benchmark_filter='^DesignTorus$' --benchmark_min_time=0.5 \
    --benchmark_repetitions=7 --benchmark_format=csv 2> /dev/null |
    awk -F, '$1 == "\"DesignTorus\"" { print $4 }' | sort -n | tee "$work/design-soft.txt"

echo "=== output_bench"
build/bench/output_bench --benchmark_min_time=1

echo "=== scene_bench (scenes of several objects, medians of five)"
build/bench/scene_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2> /dev/null | tee "$work/scene.csv" |
    awk -F, '/_median"/ { gsub(/"/, "", $1); printf "%-40s %10.2f ms CPU", $1, $4
                          for (k = 11; k <= NF; ++k) if ($k != "") printf "  %s", $k
                          printf "\n" }'
scene_ms() { awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.2f", $4 }' "$work/scene.csv"; }

# Median wall time of a command over RUNS runs, in milliseconds.
RUNS="${RUNS:-30}"
# The clock is bash's own EPOCHREALTIME (in the C locale, a point before its microseconds): no
# process is started to read it, so nothing but the command falls between two readings.
export LC_ALL=C
median() { sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1000 }'; }
median_ms() {
    local times=()
    for _ in $(seq "$RUNS"); do
        local start
        start=${EPOCHREALTIME/./}
        "$@" > /dev/null 2>&1
        times+=($(( ${EPOCHREALTIME/./} - start )))
    done
    printf '%s\n' "${times[@]}" | median
}

cat > "$work/torus.gp" <<GNUPLOT
set terminal png size 500,500
set output '$work/gnuplot.png'
set parametric
set urange [0:6.28]
set vrange [3.14:6.28]
set isosamples 81,21
set hidden3d
set view 65,120
unset key
splot sin(u)*(4+2*cos(v)), cos(u)*(4+2*cos(v)), 2*sin(v)
GNUPLOT

# The renderer and gnuplot in turn, so that both meet the same load on a shared machine.
echo "=== whole process, linpersp-render and gnuplot in turn, median of $RUNS runs each"
render_times=()
gnuplot_times=()
for _ in $(seq "$RUNS"); do
    start=${EPOCHREALTIME/./}
    build/linpersp-render -o "$work/torus.png" > /dev/null 2>&1
    render_times+=($(( ${EPOCHREALTIME/./} - start )))
    start=${EPOCHREALTIME/./}
    gnuplot "$work/torus.gp" > /dev/null 2>&1
    gnuplot_times+=($(( ${EPOCHREALTIME/./} - start )))
done
render_ms="$(printf '%s\n' "${render_times[@]}" | median)"
gnuplot_ms="$(printf '%s\n' "${gnuplot_times[@]}" | median)"
echo "linpersp-render -o torus.png: ${render_ms} ms"
echo "gnuplot (png, hidden3d, 81x21 isosamples): ${gnuplot_ms} ms"
awk -v a="$render_ms" -v b="$gnuplot_ms" 'BEGIN { printf "ratio: %.3f\n", a / b }'

# --- Pictures in every format and the turntable, whole process ---------------------------------
echo "=== the renderer's formats and turntable, whole process, median of $RUNS runs"
for format in png ppm gif svg pdf; do
    echo "linpersp-render -o torus.$format: $(median_ms build/linpersp-render -o "$work/torus.$format") ms"
done
turntable_ms="$(median_ms build/linpersp-render --turntable 72 -o "$work/turntable.gif")"
echo "linpersp-render --turntable 72 -o turntable.gif ($(nproc) processors): ${turntable_ms} ms (goal: at most 500 ms)"
echo "linpersp-render --turntable 72 -o 'frame%02d.png': $(median_ms build/linpersp-render --turntable 72 -o "$work/frame%02d.png") ms"
# Videos, where the build found FFmpeg's libraries: 60 frames of the default drawing at 500 x 500.
video_ms="none (this build writes no video)"
if [ -f build/linpersp-video.so ]; then
    video_ms="$(median_ms build/linpersp-render --turntable 60 -o "$work/turntable.mp4") ms"
    echo "linpersp-render --turntable 60 -o turntable.mp4 (H.264, $(stat -c %s "$work/turntable.mp4") bytes): ${video_ms} (goal: at most 1000 ms)"
    echo "linpersp-render --turntable 60 -o turntable.webm (VP9, the same frames): $(median_ms build/linpersp-render --turntable 60 -o "$work/turntable.webm") ms ($(stat -c %s "$work/turntable.webm") bytes)"
fi
echo "linpersp-render --size 2000 -o torus.png: $(median_ms build/linpersp-render --size 2000 -o "$work/large.png") ms"
# The default-grid torus whose tube t grows, its 60 frames at 500 x 500 into one GIF.
animate=(build/linpersp-render --fx 'sin(r)*(4+(1+t)*cos(s))' --fy 'cos(r)*(4+(1+t)*cos(s))'
    --fz '(1+t)*sin(s)' --animate t=0:1:60 -o "$work/animate.gif")
animate_ms="$(median_ms "${animate[@]}")"
echo "linpersp-render --animate t=0:1:60 -o animate.gif ($(nproc) processors): ${animate_ms} ms (goal: at most 500 ms)"
animate_video_ms="none (this build writes no video)"
if [ -f build/linpersp-video.so ]; then
    animate_video_ms="$(median_ms "${animate[@]:0:${#animate[@]}-1}" "$work/animate.mp4") ms"
    echo "linpersp-render --animate t=0:1:60 -o animate.mp4: ${animate_video_ms} (goal: at most 1000 ms)"
fi

# --- Two crossing surfaces of 200 x 200 cells each, hidden exactly, at 1000 x 1000 -------------
# gnuplot draws the same two surfaces with pm3d depthorder (every quadrangle of both sorted by
# depth, filled, with black borders), at the same size, in turn with the renderer.
crossing=(--fx r --fy s --fz '(sqr(r)-sqr(s))/2' --r1 -1.5 --r2 1.5 --s1 -1.5 --s2 1.5
          --x1 -2.6 --x2 2.3 --y1 -2.5 --alpha 35 --beta 30 --distance 10 --grid 200x200
          --surface 'fx=r;fy=s;fz=sin(2*r)*cos(2*s)/2;r1=-1.5;r2=1.5;s1=-1.5;s2=1.5;grid=200x200'
          --hiding exact --size 1000)
cat > "$work/crossing.gp" <<GNUPLOT
set terminal png size 1000,1000
set output '$work/crossing-gnuplot.png'
set parametric
set urange [-1.5:1.5]
set vrange [-1.5:1.5]
set samples 201,201
set isosamples 201,201
set pm3d depthorder border lc rgb "black"
set style fill solid
unset colorbox
unset key
set view 60,125
splot u, v, (u**2-v**2)/2 with pm3d, u, v, sin(2*u)*cos(2*v)/2 with pm3d
GNUPLOT
CROSSING_RUNS="${CROSSING_RUNS:-9}"
echo "=== two crossing surfaces of 200 x 200 cells, exact hiding, 1000 x 1000, whole process, in turn with gnuplot, medians of $CROSSING_RUNS"
build/linpersp-render "${crossing[@]}" -o "$work/crossing.png" > /dev/null 2>&1 # one untimed
crossing_times=()
gnuplot_crossing_times=()
for _ in $(seq "$CROSSING_RUNS"); do
    start=${EPOCHREALTIME/./}
    build/linpersp-render "${crossing[@]}" -o "$work/crossing.png" > /dev/null 2>&1
    crossing_times+=($(( ${EPOCHREALTIME/./} - start )))
    start=${EPOCHREALTIME/./}
    gnuplot "$work/crossing.gp" > /dev/null 2>&1
    gnuplot_crossing_times+=($(( ${EPOCHREALTIME/./} - start )))
done
crossing_ms="$(printf '%s\n' "${crossing_times[@]}" | median)"
gnuplot_crossing_ms="$(printf '%s\n' "${gnuplot_crossing_times[@]}" | median)"
crossing_info="$(build/linpersp-render "${crossing[@]}" --info)"
echo "linpersp-render, two crossing 200 x 200 surfaces, exact hiding, 1000 x 1000: ${crossing_ms} ms ($(grep '^pieces' <<<"$crossing_info"))"
echo "gnuplot (png 1000x1000, pm3d depthorder with borders, 201x201 isosamples, both surfaces): ${gnuplot_crossing_ms} ms"
echo "how the pieces grow with the triangles (two crossing surfaces of N x N cells):"
build/bench/scene_bench --benchmark_filter='^CrossingSurfacesExact/' --benchmark_format=json \
    2> /dev/null > "$work/pieces.json"
/usr/bin/python3 - "$work/pieces.json" <<'PYTHON'
import json
import sys
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    side = run["name"].split("/")[1]
    triangles, pieces = int(run["triangles"]), int(run["pieces"])
    print(f"  N = {side:>4}: {triangles:>7} triangles, {pieces:>7} pieces, "
          f"{pieces / triangles:.2f} a triangle, {run['cpu_time']:.1f} ms a drawing of the same scene")
PYTHON

# --- The default drawing beside a reference build's (REFERENCE=commit, for example the commit
# before a change), in turn: a change that adds options must leave the default's time as it was.
if [ -n "${REFERENCE:-}" ]; then
    echo "=== the default drawing: this tree against $REFERENCE, in turn, median of $RUNS runs each"
    git worktree add -f "$work/reference" "$REFERENCE" > /dev/null 2>&1
    cmake -S "$work/reference" -B "$work/reference/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DLINPERSP_GUI=OFF > /dev/null
    cmake --build "$work/reference/build" -j"$(nproc)" --target drawing_bench linpersp-render > /dev/null
    reference_times=()
    own_times=()
    for _ in $(seq "$RUNS"); do
        start=${EPOCHREALTIME/./}
        "$work/reference/build/linpersp-render" -o "$work/reference.png" > /dev/null 2>&1
        reference_times+=($(( ${EPOCHREALTIME/./} - start )))
        start=${EPOCHREALTIME/./}
        build/linpersp-render -o "$work/own.png" > /dev/null 2>&1
        own_times+=($(( ${EPOCHREALTIME/./} - start )))
    done
    cmp -s "$work/reference.png" "$work/own.png" && same_bytes="the same bytes" || same_bytes="DIFFERENT bytes"
    echo "linpersp-render -o torus.png: $REFERENCE $(printf '%s\n' "${reference_times[@]}" | median) ms, this tree $(printf '%s\n' "${own_times[@]}" | median) ms ($same_bytes)"
    for build in "$work/reference/build" build; do
        "$build/bench/drawing_bench" --benchmark_filter='^DesignTorus$' --benchmark_min_time=0.5 \
            --benchmark_repetitions=7 --benchmark_report_aggregates_only=true 2> /dev/null |
            awk -v b="$build" '/_median/ { print "DesignTorus CPU median (" b "): " $4 " ms" }'
    done
    git worktree remove --force "$work/reference" > /dev/null 2>&1 || true
fi

# --- A million cells: the default torus on a 1000 x 1000 grid at 2000 x 2000 pixels -----------
# gnuplot draws the same million quadrangles, sorted by depth, filled, with black borders.
cat > "$work/million.gp" <<GNUPLOT
set terminal png size 2000,2000
set output '$work/million-gnuplot.png'
set parametric
set urange [0:6.28]
set vrange [3.14:6.28]
set samples 1001,1001
set isosamples 1001,1001
set pm3d depthorder border lc rgb "black"
set style fill solid
unset colorbox
unset key
set view 65,120
splot sin(u)*(4+2*cos(v)), cos(u)*(4+2*cos(v)), 2*sin(v) with pm3d
GNUPLOT
MILLION_RUNS="${MILLION_RUNS:-5}"
GNUPLOT_RUNS="${GNUPLOT_RUNS:-3}"
echo "=== a million cells at 2000 x 2000, whole process: linpersp-render's runs (after one untimed), then gnuplot's, medians"
# On a virtual machine, memory that another program has just given back is slow to touch again
# (the host backs it anew): right after gnuplot's 570 MB the renderer spends some 0.4 s more in
# the kernel. Its runs therefore follow one of its own; the first run after gnuplot is shown too.
million_times=()
gnuplot_million_times=()
million() { build/linpersp-render --grid 1000x1000 --size 2000 -o "$work/million.png" > /dev/null 2>&1; }
million
for _ in $(seq "$MILLION_RUNS"); do
    start=${EPOCHREALTIME/./}
    million
    million_times+=($(( ${EPOCHREALTIME/./} - start )))
done
for _ in $(seq "$GNUPLOT_RUNS"); do
    start=${EPOCHREALTIME/./}
    gnuplot "$work/million.gp" > /dev/null 2>&1
    gnuplot_million_times+=($(( ${EPOCHREALTIME/./} - start )))
done
start=${EPOCHREALTIME/./}
million
after_gnuplot_ms="$(awk -v t=$(( ${EPOCHREALTIME/./} - start )) 'BEGIN { printf "%.2f", t / 1000 }')"
million_ms="$(printf '%s\n' "${million_times[@]}" | median)"
gnuplot_million_ms="$(printf '%s\n' "${gnuplot_million_times[@]}" | median)"
million_kb="$( { /usr/bin/time -f '%M' build/linpersp-render --grid 1000x1000 --size 2000 \
    -o "$work/million.png" > /dev/null; } 2>&1 | tail -1)"
gnuplot_million_kb="$( { /usr/bin/time -f '%M' gnuplot "$work/million.gp" > /dev/null; } 2>&1 | tail -1)"
echo "linpersp-render --grid 1000x1000 --size 2000 -o million.png: ${million_ms} ms (right after gnuplot: ${after_gnuplot_ms} ms), peak $((million_kb / 1024)) MB"
echo "gnuplot (png 2000x2000, pm3d depthorder with borders, 1001x1001 isosamples): ${gnuplot_million_ms} ms, peak $((gnuplot_million_kb / 1024)) MB"

echo "=== the time per cell from 1,600 to 1,000,000 cells (drawing_bench TorusGrid, 2000 x 2000)"
build/bench/drawing_bench --benchmark_filter='^TorusGrid/' --benchmark_format=csv 2> /dev/null |
    awk -F, '/^"TorusGrid\// { print $4, $(NF-1), $NF }' > "$work/grid.txt"
# Columns: CPU ms, cells, ns a cell. Against n log n: the time per cell over log n, as a share
# of that at the coarsest grid, must not grow.
awk '{ n = $2; per = $3
       if (NR == 1) { base = per / log(n) }
       share = per / log(n) / base; if (NR > 1 && share > worst) worst = share
       printf "%9d cells: %8.1f ns a cell, (time a cell / log n) relative to 1,681 cells: %.2f\n", n, per, share }
     END { printf "largest (time a cell / log n) of the finer grids relative to the coarsest: %.2f\n", worst }' \
    "$work/grid.txt" | tee "$work/curve.txt"

# The windowed program last: the X server it starts and stops would otherwise still be going
# away while the whole processes above are timed.
echo "=== Start in the windowed program under Xvfb"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/bench/start_click_timing |
    tee "$work/clicks.txt"

echo "=== A drag over the view window under Xvfb"
scripts/xvfb-test.sh --drag-benchmark build | grep -E '^(drag of|FAIL)'

echo "=== The web page in Chromium (the core in WebAssembly, its extended precision in software)"
scripts/web.sh --build-only > /dev/null
/usr/bin/python3 bench/web/page_bench.py build-web/site | tee "$work/page.txt"

# --- The speed goals: each row's figure from this run beside its goal ---------------------------
evaluator_ratio() { # formula name: both CPU times, in the unit of the evaluator's ratio table
    awk -v name="$1" '$1 == name && NF == 6 { printf "linpersp %.1f against muparser %.1f = %.2f", $3, $4, $6 }' \
        "$work/evaluator.txt"
}
design="$(awk '{ t[NR] = $1 } END { printf "%.2f ms (spread %.2f to %.2f)", t[int((NR + 1) / 2)], t[1], t[NR] }' \
    "$work/design.txt")"
clicks="$(awk '/click to finished picture/ { print $5 }' "$work/clicks.txt" | sort -n |
    awk '{ t[NR] = $1 } END { printf "%.1f to %.1f ms (median %.1f)", t[1], t[NR], t[int((NR + 1) / 2)] }')"
design_soft="$(awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] }' "$work/design-soft.txt")"
design_x87="$(awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] }' "$work/design.txt")"
echo "=== the speed goals"
echo "one design drawing in-process (drawing_bench DesignTorus, CPU, median of 7): $design; goal: at most 1.0 ms"
echo "the same drawing in software extended precision (arm64's arithmetic) against the x87's, CPU, medians of 7: ${design_soft} ms / ${design_x87} ms = $(awk -v a="$design_soft" -v b="$design_x87" 'BEGIN { printf "%.2f", a / b }'); goal: at most 2.5"
echo "linpersp-render -o torus.png against gnuplot, whole process, in turn: ${render_ms} ms / ${gnuplot_ms} ms = $(awk -v a="$render_ms" -v b="$gnuplot_ms" 'BEGIN { printf "%.3f", a / b }'); goal: at most 0.05"
echo "a turntable of 60 frames of the default drawing at 500 x 500 to MP4, whole process: ${video_ms}; goal: at most 1000 ms"
echo "the windowed program, click on Start to the finished picture under Xvfb: $clicks; goal: at most 12 ms"
echo "the design grid, Linpersp/design_grid against Muparser/design_grid (CPU): $(evaluator_ratio design_grid); goal: at most 1.0"
echo "one evaluation without functions, Linpersp/arithmetic against Muparser/arithmetic (CPU): $(evaluator_ratio arithmetic); goal: at most 1.0"
grep '^page:' "$work/page.txt"
echo "a formula with parameters against the same formula with the numbers written in, $(grep '^parameters:' "$work/evaluator.txt" | sed 's/^parameters: //'); goal: within 10%"
echo "a slider moved continuously over the default-grid torus's parameter, in-process (drawing_bench SliderOnTheTorus): $(grep -oE 'pictures/s=[0-9.k]+' "$work/drawing.txt" | sed 's/pictures.s=//') pictures a second; goal: at least 120"
echo "linpersp-render --animate t=0:1:60 of the default-grid torus at 500 x 500 to GIF, whole process: ${animate_ms} ms; goal: at most 500 ms"
echo "the same to MP4 (H.264), whole process: ${animate_video_ms}; goal: at most 1000 ms"
echo "a million cells (1000 x 1000 grid) at 2000 x 2000, whole process: ${million_ms} ms; goal: at most 500 ms"
echo "the same against gnuplot's pm3d depthorder, in the same run: ${million_ms} ms / ${gnuplot_million_ms} ms = $(awk -v a="$million_ms" -v b="$gnuplot_million_ms" 'BEGIN { printf "%.4f", a / b }'); goal: at most 0.02"
echo "peak memory of that drawing (/usr/bin/time): $((million_kb / 1024)) MB; goal: at most 300 MB"
echo "time per cell from 1,600 to 1,000,000 cells: $(tail -1 "$work/curve.txt" | sed 's/.*: //') times n log n's growth at most; goal: at most 1.00"
echo "a sphere and a plane of 1600 cells each, exact hiding, as Start draws it (scene_bench SphereAndPlaneExact, CPU, median of 5): $(scene_ms SphereAndPlaneExact) ms (a new view $(scene_ms SphereAndPlaneExactView) ms, a new scene $(scene_ms SphereAndPlaneExactNewScene) ms, the order hiding $(scene_ms SphereAndPlaneOrder) ms); goal: at most 5 ms"
echo "two crossing surfaces of 200 x 200 cells, exact hiding, 1000 x 1000, whole process: ${crossing_ms} ms (gnuplot's pm3d depthorder ${gnuplot_crossing_ms} ms); goal: at most 500 ms"
