// One whole drawing without a window: the default torus, and a zoomed view with large cells.
#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(DesignTorus)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedTorus)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
