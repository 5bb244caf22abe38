// Scenes of several objects: a sphere cut by a plane (1600 cells each, 500 x 500) by each
// hiding, as Start draws it and as a new view of what is sampled; two crossing surfaces of
// 200 x 200 cells each at 1000 x 1000; and how the exact hiding's pieces grow with the
// triangles.
#include <benchmark/benchmark.h>

#include <string>

#include "core/drawing/drawing_host.h"
#include "tests/support/test_scenes.h"

namespace {

// The same counters for every benchmark (the CSV report wants them all in each row): the cells
// of all surfaces, their triangles, and the exact hiding's pieces.
void Count(benchmark::State& run, const TDrawingReport& report) {
    run.counters["cells"] = report.Cells;
    run.counters["triangles"] = 2.0 * report.Cells;
    run.counters["pieces"] = report.Pieces;
}

void Draw(benchmark::State& run, const TTestScene& scene, int size, bool resample) {
    static TPicture picture;
    picture.PrepareImage(size, size);
    static TSceneSampling sampling;
    TNoWindowHost host;
    TDrawingReport report;
    DrawTestScene(scene, sampling, picture, host, report); // the first drawing makes the lists
    TTestScene view = scene;
    int degree = 30;
    for (auto _ : run) {
        // A new view each time, a degree further round, as a drag draws them.
        if (!resample) view.Texts[TEdit::Alfa] = std::to_string(++degree % 360 + 1);
        DrawTestScene(view, sampling, picture, host, report, resample);
        benchmark::DoNotOptimize(picture.Bytes());
    }
    Count(run, report);
    if (!report.Message.empty()) run.SkipWithError("the drawing ended with a message");
}

void SphereAndPlaneOrder(benchmark::State& run) {
    Draw(run, SphereAndPlane(40, THiding::Order), 500, true);
}
void SphereAndPlaneExact(benchmark::State& run) {
    Draw(run, SphereAndPlane(40, THiding::Exact), 500, true);
}
void SphereAndPlaneExactView(benchmark::State& run) {
    Draw(run, SphereAndPlane(40, THiding::Exact), 500, false);
}
// A new scene every time: the first drawing of a scene, its tree made anew.
void SphereAndPlaneExactNewScene(benchmark::State& run) {
    static TPicture picture;
    picture.PrepareImage(500, 500);
    static TSceneSampling sampling;
    TNoWindowHost host;
    TDrawingReport report;
    TTestScene scene = SphereAndPlane(40, THiding::Exact);
    int k = 0;
    for (auto _ : run) {
        scene.Objects[0].Text("fz") = "0.5+0.3*r+0.000" + std::to_string(++k % 10);
        DrawTestScene(scene, sampling, picture, host, report);
        benchmark::DoNotOptimize(picture.Bytes());
    }
    Count(run, report);
}
// Two crossing surfaces of N x N cells, each drawing a new scene (its tree made anew).
void CrossingSurfacesExactNewScene(benchmark::State& run) {
    static TPicture picture;
    picture.PrepareImage(1000, 1000);
    static TSceneSampling sampling;
    TNoWindowHost host;
    TDrawingReport report;
    TTestScene scene = CrossingSurfaces(static_cast<int>(run.range(0)), THiding::Exact);
    int k = 0;
    for (auto _ : run) {
        scene.Objects[0].Text("fz") = "sin(2*r)*cos(2*s)/2+0.000" + std::to_string(++k % 10);
        DrawTestScene(scene, sampling, picture, host, report);
        benchmark::DoNotOptimize(picture.Bytes());
    }
    Count(run, report);
}
void CrossingSurfacesExact(benchmark::State& run) {
    Draw(run, CrossingSurfaces(static_cast<int>(run.range(0)), THiding::Exact), 1000, true);
}

} // namespace

BENCHMARK(SphereAndPlaneOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(SphereAndPlaneExact)->Unit(benchmark::kMillisecond);
BENCHMARK(SphereAndPlaneExactView)->Unit(benchmark::kMillisecond);
BENCHMARK(SphereAndPlaneExactNewScene)->Unit(benchmark::kMillisecond);
BENCHMARK(CrossingSurfacesExact)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(CrossingSurfacesExactNewScene)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
