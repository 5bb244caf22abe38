// One whole drawing without a window: the default torus, and a zoomed view with large cells;
// and a drag around the torus, each frame a new view of the surface sampled once.
#include <benchmark/benchmark.h>

#include <string>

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
    run.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(Frames) * static_cast<double>(run.iterations()),
        benchmark::Counter::kIsRate);
    if (!report.Message.empty()) run.SkipWithError("the drawing ended with a message");
}

} // namespace

BENCHMARK(DragAroundTheTorus)->Unit(benchmark::kMillisecond);
BENCHMARK(DesignTorus)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedTorus)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
