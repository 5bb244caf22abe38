// The colours of a picture as palette indices, shared by the writers of indexed formats (PNG,
// GIF): a palette that gives each colour an index when first met, and the walk over the pixels
// that looks up runs of one colour only once.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/raster/picture.h"

// Row y as bytes red, green, blue, pixel by pixel.
inline void RgbRow(const TPicture& picture, int y, uint8_t* rgb) {
    for (int x = 0; x < picture.Width(); ++x) {
        const TColor colour = picture.PixelAt(x, y);
        rgb[3 * x] = colour.Red;
        rgb[3 * x + 1] = colour.Green;
        rgb[3 * x + 2] = colour.Blue;
    }
}

// The colours of a picture, up to a capacity, each given an index when first met.
class TPalette {
  public:
    explicit TPalette(int capacity) : Capacity(capacity) {}

    // The index of the colour, added when new; -1 when the palette is full.
    int IndexOf(TColor colour) {
        for (int i = 0; i < Count; ++i) {
            if (Colours[i] == colour) return i;
        }
        if (Count == Capacity) return -1;
        Colours[Count] = colour;
        return Count++;
    }
    std::span<const TColor> Used() const { return {Colours.data(), static_cast<size_t>(Count)}; }

  private:
    std::array<TColor, 256> Colours{};
    int Count = 0;
    int Capacity;
};

// The index of a pixel's colour in the palette, added when new, or -1 when the palette is
// full. Runs of one colour are the rule, so the pixel's three bytes are first compared with
// those of the pixel looked up before.
class TRunIndexer {
  public:
    explicit TRunIndexer(TPalette& palette) : Palette(palette) {}
    int IndexOf(const TPicture& picture, int x, int y) {
        const uint8_t* pixel = picture.Row(y) + 3 * x;
        const uint32_t bytes = pixel[0] | pixel[1] << 8 | pixel[2] << 16;
        if (bytes != LastBytes || LastIndex < 0) {
            LastIndex = Palette.IndexOf(picture.PixelAt(x, y));
            LastBytes = bytes;
            for (size_t k = 0; k < Eight.size(); k += 3)
                std::memcpy(Eight.data() + k, pixel, 3);
        }
        return LastIndex;
    }

    // Whether the eight pixels from this one (its bytes in the picture) all have the colour
    // looked up last (a colour that has an index).
    bool EightOfTheLast(const uint8_t* pixel) const {
        return LastIndex >= 0 && std::memcmp(pixel, Eight.data(), Eight.size()) == 0;
    }
    int Last() const { return LastIndex; }

  private:
    TPalette& Palette;
    uint32_t LastBytes = 0;
    int LastIndex = -1;
    std::array<uint8_t, 24> Eight{}; // eight pixels of the last colour
};

// The picture's pixels through the palette, row by row: put(x, y, index) for each pixel;
// false when the palette overflows. Eight pixels of the colour before are put without looking
// each up.
template <typename TPut> bool IndexPixels(const TPicture& picture, TPalette& palette, TPut&& put) {
    TRunIndexer indexer(palette);
    const int width = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < width;) {
            if (x + 8 <= width && indexer.EightOfTheLast(row + 3 * x)) {
                for (const int end = x + 8; x < end; ++x)
                    put(x, y, indexer.Last());
                continue;
            }
            const int index = indexer.IndexOf(picture, x, y);
            if (index < 0) return false;
            put(x, y, index);
            ++x;
        }
    }
    return true;
}

// A row of RGB bytes, the longest a picture has.
using TRgbRow = std::array<uint8_t, 3 * MaxPictureSide>;
