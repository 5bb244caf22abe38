// Speed of the raster primitives (lines and filled triangles of a few, tens and hundreds of
// pixels) and of painting the default torus's cells through the camera.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/perspective/projected_drawing.h"
#include "core/raster/raster.h"
#include "tests/support/test_support.h"

namespace {

constexpr TColor Background{255, 255, 230};
constexpr TColor Fill{255, 188, 112};
constexpr TColor Edge{0, 0, 0};

TPicture& Picture() {
    static TPicture picture = [] {
        TPicture prepared;
        prepared.PrepareImage(PictureWidth, PictureHeight);
        prepared.ClearImage(Background);
        return prepared;
    }();
    return picture;
}

// A shallow line of the given horizontal extent.
void BM_DrawLine(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const TPixelPoint a{0, 10}, b{length, 10 + length / 3};
    TPicture& picture = Picture();
    for (auto _ : state) {
        DrawLine(picture, a, b, Edge);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(length + 1) *
                                                        static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawLine)->Arg(8)->Arg(64)->Arg(499);

// A slanted triangle whose bounding box is size by size pixels.
void BM_FillTriangle(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const TPixelPoint p1{0, 0}, p2{size, size / 3}, p3{size / 4, size};
    TPicture& picture = Picture();
    picture.ClearImage(Background);
    FillTriangle(picture, p1, p2, p3, Fill);
    const int pixels = CountColour(picture, Fill);
    for (auto _ : state) {
        FillTriangle(picture, p1, p2, p3, Fill);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillTriangle)->Arg(4)->Arg(12)->Arg(60)->Arg(499);

struct TCell {
    TPoint3D P[4];
    double Depth;
};

// The default torus segment x = sin r (4 + 2 cos s), y = cos r (4 + 2 cos s), z = 2 sin s,
// r from 0 to 6.28, s from 3.14 to 6.28, in 81 by 21 cells, farthest first from the eye.
// The default view: the camera and the pixel mapping.
struct TView {
    TCamera Camera;
    TPixelMapping Mapping;
};

std::vector<TCell> TorusCells(const TView& view) {
    const auto f = [](double r, double s) {
        return TPoint3D{std::sin(r) * (4 + 2 * std::cos(s)), std::cos(r) * (4 + 2 * std::cos(s)),
                        2 * std::sin(s)};
    };
    const double dr = 6.28 / 80, ds = 3.14 / 20;
    std::vector<TCell> cells;
    for (int i = 0; i <= 80; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const double r = i * dr, s = 3.14 + j * ds;
            TCell cell{{f(r, s), f(r, s + ds), f(r + dr, s + ds), f(r + dr, s)}, 0};
            const TPoint3D toEye = VecSub(cell.P[0], view.Camera.Eye);
            cell.Depth = Dot(toEye, toEye);
            cells.push_back(cell);
        }
    }
    std::sort(cells.begin(), cells.end(),
              [](const TCell& a, const TCell& b) { return a.Depth > b.Depth; });
    return cells;
}

bool FacesEye(const TView& view, TPoint3D corner, TPoint3D normal) {
    return CosAngle(VecSub(corner, view.Camera.Eye), normal) > 0;
}

TPixelPoint PixelOf(const TView& view, TPoint3D p) {
    const TPlanePoint plane = PlaneCoords(view.Camera, ProjectPoint(view.Camera, p));
    return {MapX(view.Mapping, plane.u), MapY(view.Mapping, plane.v)};
}

TView DefaultView(const TPicture& picture) {
    return {SetCamera(30, 25, 15), SetWindow(picture, -7, 7, -6.5, 7.5)};
}

// The default drawing's 3402 triangles and their 6804 outer edges, already in pixels: the
// raster primitives' share of one painting.
void BM_RasterDefaultTorus(benchmark::State& state) {
    TPicture& picture = Picture();
    const TView view = DefaultView(picture);
    std::vector<TPixelPoint> corners;
    for (const TCell& cell : TorusCells(view)) {
        for (const TPoint3D& p : cell.P)
            corners.push_back(PixelOf(view, p));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < corners.size(); i += 4) {
            const TPixelPoint* p = &corners[i];
            FillTriangle(picture, p[0], p[1], p[2], Fill);
            DrawLine(picture, p[0], p[1], Edge);
            DrawLine(picture, p[1], p[2], Edge);
            FillTriangle(picture, p[2], p[3], p[0], Fill);
            DrawLine(picture, p[2], p[3], Edge);
            DrawLine(picture, p[3], p[0], Edge);
        }
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(corners.size() / 4) *
                                                       static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasterDefaultTorus)->Unit(benchmark::kMicrosecond);

// One whole painting of the default drawing's cells: two filled triangles and their edges
// each, with the facing test, into the 500x500 picture (no sampling, no sort).
void BM_PaintDefaultTorus(benchmark::State& state) {
    TPicture& picture = Picture();
    const TView view = DefaultView(picture);
    const std::vector<TCell> cells = TorusCells(view);
    for (auto _ : state) {
        for (const TCell& cell : cells) {
            const TPoint3D* p = cell.P;
            const bool frontA = FacesEye(view, p[1], Cross(VecSub(p[1], p[2]), VecSub(p[1], p[0])));
            FillTriangle3D(view.Camera, view.Mapping, picture, p[0], p[1], p[2],
                           frontA ? Fill : Background);
            DrawSegment3D(view.Camera, view.Mapping, picture, p[0], p[1], Edge);
            DrawSegment3D(view.Camera, view.Mapping, picture, p[1], p[2], Edge);
            const bool frontB = FacesEye(view, p[3], Cross(VecSub(p[3], p[0]), VecSub(p[3], p[2])));
            FillTriangle3D(view.Camera, view.Mapping, picture, p[2], p[3], p[0],
                           frontB ? Fill : Background);
            DrawSegment3D(view.Camera, view.Mapping, picture, p[2], p[3], Edge);
            DrawSegment3D(view.Camera, view.Mapping, picture, p[3], p[0], Edge);
            if (frontA != frontB)
                DrawSegment3D(view.Camera, view.Mapping, picture, p[0], p[2], Edge);
        }
        benchmark::ClobberMemory();
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells.size()) *
                                                       static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintDefaultTorus)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
