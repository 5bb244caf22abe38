// The default torus written as a file, into memory: the picture's encoders, without the disk.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <malloc.h>
#include <cstdlib>

#include "core/output/raster_files.h"
#include "tests/support/test_support.h"

namespace {

const TPicture& DefaultTorus() {
    static TPicture picture;
    if (picture.Width() == 0) {
        picture.PrepareImage(PictureWidth, PictureHeight);
        TNoWindowHost host;
        TDrawingReport report;
        DrawTexts(TPanelTexts{}, picture, host, report);
    }
    return picture;
}

// Writes the default torus by write(picture, file) into a stream in memory, once per iteration.
template <bool (*Write)(const TPicture&, std::FILE*)> void WriteDefaultTorus(benchmark::State& run) {
    const TPicture& picture = DefaultTorus();
    size_t bytes = 0;
    for (auto _ : run) {
        char* buffer = nullptr;
        size_t length = 0;
        std::FILE* file = open_memstream(&buffer, &length);
        if (file == nullptr || !Write(picture, file)) run.SkipWithError("the write failed");
        if (file != nullptr) std::fclose(file);
        bytes = length;
        std::free(buffer);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}

void PngDefaultTorus(benchmark::State& run) {
    WriteDefaultTorus<WritePng>(run);
}
void PpmDefaultTorus(benchmark::State& run) {
    WriteDefaultTorus<WritePpm>(run);
}

} // namespace

BENCHMARK(PngDefaultTorus)->Unit(benchmark::kMicrosecond);
BENCHMARK(PpmDefaultTorus)->Unit(benchmark::kMicrosecond);
// The heap as the renderer keeps it, never given back: otherwise each write would spend most of
// its time having the kernel map and clear the compressor's tables again.
int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
