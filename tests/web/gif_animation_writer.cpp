// Writes a few animated GIFs through the core's writer into the file named by its argument:
// built once over giflib and once over the web build's encoder (web/gif/), whose files must be
// the same bytes. The frames take the paths that differ between encoders: the code size of few
// and of 256 colours, a frame with colours of its own (a local table), a frame like the one
// before (a one-pixel rectangle), runs long enough and noise varied enough to fill the string
// table and clear it, and a rectangle of changes in the middle of a frame.
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>

#include "core/output/raster_files.h"

namespace {

TIndexedPicture Frame(int width, int height, int colours) {
    TIndexedPicture frame;
    frame.Width = width;
    frame.Height = height;
    for (int c = 0; c < colours; ++c)
        frame.Palette.push_back(TColor{static_cast<uint8_t>(c * 7), static_cast<uint8_t>(c),
                                       static_cast<uint8_t>(255 - c)});
    frame.Indices.assign(static_cast<size_t>(width) * height, 0);
    return frame;
}

bool WriteAnimation(std::FILE* file, int width, int height, std::mt19937& random) {
    TGifAnimation gif;
    if (!gif.Begin(file, width, height, 5)) return false;
    bool ok = true;
    const int colourCounts[] = {4, 4, 256, 3, 4, 4, 4, 4};
    for (size_t k = 0; k < std::size(colourCounts); ++k) {
        const int colours = colourCounts[k];
        TIndexedPicture frame = Frame(width, height, colours);
        for (size_t i = 0; i < frame.Indices.size(); ++i) {
            const bool noise = k % 2 == 1 || (k == 4 && i > frame.Indices.size() / 3);
            const auto index = noise ? random() % static_cast<unsigned>(colours)
                                     : (i / 13 + k) % static_cast<unsigned>(colours);
            frame.Indices[i] = static_cast<uint8_t>(index);
        }
        if (k == 5) frame.Indices.assign(frame.Indices.size(), 1);
        if (k == 6) frame.Indices.assign(frame.Indices.size(), 1); // as the frame before
        if (k == 7) { // a frame like the last but for a rectangle within it
            frame.Indices.assign(frame.Indices.size(), 1);
            for (int y = height / 3; y < height / 2; ++y)
                for (int x = width / 4; x < width / 2; ++x)
                    frame.Indices[static_cast<size_t>(y) * width + x] = 2;
        }
        ok = gif.AddFrame(frame) && ok;
    }
    return gif.End() && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) return 2;
    std::mt19937 random(42);
    bool ok = true;
    for (const auto& [width, height] : {std::pair{97, 61}, std::pair{500, 433}, std::pair{1, 1}})
        ok = WriteAnimation(file, width, height, random) && ok;
    return std::fclose(file) == 0 && ok ? 0 : 1;
}
