// One whole drawing without a window: the default torus, and a zoomed view with large cells;
// a drag around the torus, each frame a new view of the surface sampled once; and the torus on
// grids from 40 x 40 to 1000 x 1000 in a picture of 2000 x 2000, the time per cell.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/drawing/scene_drawing.h"
#include "tests/support/test_support.h"

namespace {

void Draw(benchmark::State& run, const TPanelTexts& texts) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    TNoWindowHost host;
    TDrawingReport report;
    for (auto _ : run) {
        DrawTexts(texts, picture, host, report);
        benchmark::DoNotOptimize(picture.Bytes());
    }
    run.counters["cells"] = report.Cells;
    if (!report.Message.empty()) run.SkipWithError("the drawing ended with a message");
}

void DesignTorus(benchmark::State& run) {
    Draw(run, TPanelTexts{});
}

void ZoomedTorus(benchmark::State& run) {
    TPanelTexts texts;
    texts[TEdit::X1] = "-2";
    texts[TEdit::X2] = "2";
    texts[TEdit::Y1] = "-2";
    texts[TEdit::Y2] = "2";
    Draw(run, texts);
}

// A drag of 360 steps of one degree around the default torus, as the view window draws it:
// each frame reads the texts and draws a new view, the sampling kept. One iteration is the
// whole drag; frames/s is the rate the window can follow.
void DragAroundTheTorus(benchmark::State& run) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    TSurfaceSampling sampling;
    TNoWindowHost host;
    TDrawingReport report;
    TPanelTexts texts;
    constexpr int Frames = 360;
    for (auto _ : run) {
        for (int degree = 0; degree < Frames; ++degree) {
            texts[TEdit::Alfa] = std::to_string(degree);
            TDrawingInputs inputs;
            ReadParameters(texts, inputs);
            DrawView(inputs, sampling, picture, host, report);
            benchmark::DoNotOptimize(picture.Bytes());
        }
    }
    run.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(Frames) * static_cast<double>(run.iterations()),
                           benchmark::Counter::kIsRate);
    if (!report.Message.empty()) run.SkipWithError("the drawing ended with a message");
}

// A slider moved continuously over a parameter of the default-grid torus, as the windows draw
// it: each step sets the value and draws the scene's view, which samples anew for the new
// value. One iteration is a sweep of 200 values; pictures/s is the rate a slider can follow.
void SliderOnTheTorus(benchmark::State& run) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    static TSceneSampling scene;
    TNoWindowHost host;
    TDrawingReport report;
    TPanelTexts texts;
    texts[TEdit::RovX] = "sin(r)*(4+t*cos(s))";
    texts[TEdit::RovY] = "cos(r)*(4+t*cos(s))";
    texts[TEdit::RovZ] = "t*sin(s)";
    std::vector<TFormulaParameter> parameters{{"t", 1, 0.5, 3, 0}};
    TDrawingInputs inputs;
    ReadParameters(texts, inputs);
    inputs.Parameters = parameters;
    constexpr int Steps = 200;
    for (auto _ : run) {
        for (int step = 0; step < Steps; ++step) {
            SetParameterValue(parameters, "t", 0.5 + 2.5 * step / (Steps - 1));
            DrawSceneView(inputs, scene, picture, host, report);
            benchmark::DoNotOptimize(picture.Bytes());
        }
    }
    run.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(Steps) * static_cast<double>(run.iterations()),
                           benchmark::Counter::kIsRate);
    if (!report.Message.empty()) run.SkipWithError("the drawing ended with a message");
}

// The default torus on an N x N grid, sampled anew each time, in a picture of 2000 x 2000
// pixels; ns/cell is the time per cell.
void TorusGrid(benchmark::State& run) {
    static TPicture picture;
    picture.PrepareImage(2000, 2000);
    static TSurfaceSampling sampling; // its lists kept from the warm-up
    TNoWindowHost host;
    TDrawingReport report;
    const TPanelTexts texts;
    TDrawingInputs inputs;
    ReadParameters(texts, inputs);
    const int side = static_cast<int>(run.range(0));
    inputs.Options.Grid = {side, side};
    // One drawing first: the program's first drawing of a grid allocates and first touches its
    // lists (see the whole process's figures for that); the curve is of the drawings after it.
    DrawSurface(inputs, sampling, picture, host, report);
    for (auto _ : run) {
        DrawSurface(inputs, sampling, picture, host, report);
        benchmark::DoNotOptimize(picture.Bytes());
    }
    run.counters["cells"] = report.Cells;
    // The rate of billions of cells a second, inverted: nanoseconds a cell.
    run.counters["ns/cell"] = benchmark::Counter(
        static_cast<double>(report.Cells) * static_cast<double>(run.iterations()) / 1e9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!report.Message.empty()) run.SkipWithError("the drawing ended with a message");
}

} // namespace

BENCHMARK(TorusGrid)->Arg(40)->Arg(80)->Arg(160)->Arg(320)->Arg(640)->Arg(1000)->Unit(
    benchmark::kMillisecond);
BENCHMARK(DragAroundTheTorus)->Unit(benchmark::kMillisecond);
BENCHMARK(SliderOnTheTorus)->Unit(benchmark::kMillisecond);
BENCHMARK(DesignTorus)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedTorus)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
