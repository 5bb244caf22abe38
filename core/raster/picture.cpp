// The picture's pixels: sizing, clearing, single pixels and runs.
#include "core/raster/picture.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

void TPicture::SetSize(int width, int height) {
    width = std::clamp(width, 0, MaxPictureSide);
    height = std::clamp(height, 0, MaxPictureSide);
    if (width == PixelWidth && height == PixelHeight) return;
    PixelWidth = width;
    PixelHeight = height;
    Cleared.reset();
    Written = {0, PixelHeight - 1};
}

void TPicture::Resize(int width, int height) {
    SetSize(width, height);
    const size_t bytes = static_cast<size_t>(BytesPerLine()) * PixelHeight;
    // A vector that shrinks keeps its memory: only growing beyond it allocates.
    if (Pixels.size() < bytes + PicturePadding) Pixels.resize(bytes + PicturePadding);
    // Bytes kept from an earlier picture may hold a 254.
    MayHold254 = true;
}

void TPicture::PrepareImage(int width, int height) {
    Resize(width, height);
    const size_t bytes = static_cast<size_t>(BytesPerLine()) * PixelHeight;
    std::fill(Pixels.begin(), Pixels.begin() + static_cast<std::ptrdiff_t>(bytes), 255);
    MayHold254 = false;
    Cleared = TColor{255, 255, 255};
    Written = {};
}

void TPicture::ClearImage(TColor colour) {
    if (PixelWidth == 0 || PixelHeight == 0) return;
    // The rows that do not hold the colour already.
    const TRowSpan rows = Cleared == colour ? Written : TRowSpan{0, PixelHeight - 1};
    Cleared = colour;
    Written = {};
    MayHold254 = HasByte254(colour); // every row holds the colour alone
    if (rows.Empty()) return;
    const TPixelPattern pattern(colour);
    uint8_t* const first = Pixels.data() + static_cast<size_t>(rows.First) * BytesPerLine();
    pattern.Fill(first, 0, PixelWidth - 1);
    // Every other row is a copy of the first one.
    for (int y = rows.First + 1; y <= rows.Last; ++y)
        std::memcpy(Pixels.data() + static_cast<size_t>(y) * BytesPerLine(), first,
                    static_cast<size_t>(BytesPerLine()));
}

void TPicture::SetPixel(int x, int y, TColor colour) {
    uint8_t* pixel = Pixels.data() + static_cast<size_t>(y) * BytesPerLine() + 3 * x;
    pixel[0] = colour.Blue;
    pixel[1] = colour.Green;
    pixel[2] = colour.Red;
    MayHold254 = MayHold254 || HasByte254(colour);
    Written.Add(y, y);
}

TColor TPicture::PixelAt(int x, int y) const {
    const uint8_t* pixel = Row(y) + 3 * x;
    return {pixel[2], pixel[1], pixel[0]};
}

void TPicture::RowAsXrgb(int y, uint32_t* pixels) const {
    const uint8_t* pixel = Row(y);
    for (int x = 0; x < PixelWidth; ++x, pixel += 3)
        pixels[x] = 0xFF000000u | uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
}

// A word at a time where words are little-endian (WebAssembly's, x86's): each pixel's three
// bytes read as one word with the next byte (the next pixel's, the next row's or the padding's),
// its blue and red swapped and the fourth byte made 255.
void TPicture::RowAsRgba(int y, uint8_t* bytes) const {
    const uint8_t* pixel = Row(y);
    if constexpr (std::endian::native == std::endian::little) {
        for (int x = 0; x < PixelWidth; ++x, pixel += 3, bytes += 4) {
            uint32_t word;
            std::memcpy(&word, pixel, sizeof word);
            word = 0xFF000000u | (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF);
            std::memcpy(bytes, &word, sizeof word);
        }
    } else {
        for (int x = 0; x < PixelWidth; ++x, pixel += 3, bytes += 4) {
            bytes[0] = pixel[2];
            bytes[1] = pixel[1];
            bytes[2] = pixel[0];
            bytes[3] = 255;
        }
    }
}

void TPicture::CopyRows(const TPicture& from, int first, int last) {
    const size_t begin = static_cast<size_t>(first) * BytesPerLine();
    const size_t end = static_cast<size_t>(last + 1) * BytesPerLine();
    std::memcpy(Pixels.data() + begin, from.Pixels.data() + begin, end - begin);
    MayHold254 = MayHold254 || from.MayHold254;
    Written.Add(first, last);
}
