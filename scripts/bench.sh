#!/usr/bin/env bash
# Builds the benchmarks and prints the performance figures of the README: the evaluator
# against muparser, the raster primitives, one whole drawing, and the whole renderer process
# against gnuplot drawing the same surface.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh gnuplot-nox
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target evaluator_bench raster_bench drawing_bench linpersp-render \
    start_click_timing

for bench in evaluator_bench raster_bench drawing_bench; do
    echo "=== $bench"
    "build/bench/$bench" --benchmark_min_time=1
done

echo "=== Start in the windowed program under Xvfb"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/bench/start_click_timing

echo "=== A drag over the view window under Xvfb"
scripts/xvfb-test.sh --drag-benchmark build | grep -E '^(drag of|FAIL)'

# Median wall time of a command over RUNS runs, in milliseconds.
RUNS="${RUNS:-30}"
median_ms() {
    local times=()
    for _ in $(seq "$RUNS"); do
        local start end
        start=$(date +%s%N)
        "$@" > /dev/null 2>&1
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1000 }'
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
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

echo "=== whole process, median of $RUNS runs"
render_ms="$(median_ms build/linpersp-render -o "$work/torus.png")"
gnuplot_ms="$(median_ms gnuplot "$work/torus.gp")"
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
echo "linpersp-render --size 2000 -o torus.png: $(median_ms build/linpersp-render --size 2000 -o "$work/large.png") ms"
