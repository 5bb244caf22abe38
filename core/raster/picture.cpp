// The picture's pixels: sizing, clearing, single pixels and runs.
#include "core/raster/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

TPixelPattern::TPixelPattern(TColor colour) {
    Bytes[0] = colour.Blue;
    Bytes[1] = colour.Green;
    Bytes[2] = colour.Red;
    std::memcpy(&Bytes[3], &Bytes[0], 3); // doubling: 6, 12, 24 bytes
    std::memcpy(&Bytes[6], &Bytes[0], 6);
    std::memcpy(&Bytes[12], &Bytes[0], 12);
}

// Whole blocks of pixels with fixed-size copies; the last block ends at the run's end and may
// overlap the one before it, which writes the same bytes there because blocks start on pixel
// boundaries.
void TPixelPattern::Fill(uint8_t* row, int first, int last) const {
    uint8_t* begin = row + 3 * first;
    uint8_t* const end = row + 3 * (last + 1);
    if (end - begin >= Long) {
        for (; end - begin > Long; begin += Long)
            std::memcpy(begin, Bytes.data(), Long);
        std::memcpy(end - Long, Bytes.data(), Long);
    } else if (end - begin >= Short) {
        std::memcpy(begin, Bytes.data(), Short);
        std::memcpy(end - Short, Bytes.data(), Short);
    } else {
        for (; begin < end; begin += 3)
            std::memcpy(begin, Bytes.data(), 3);
    }
}

void TPicture::PrepareImage(int width, int height) {
    PixelWidth = std::clamp(width, 0, MaxPictureSide);
    PixelHeight = std::clamp(height, 0, MaxPictureSide);
    const size_t bytes = static_cast<size_t>(BytesPerLine()) * PixelHeight;
    // A vector that shrinks keeps its memory: only growing beyond it allocates.
    if (Pixels.size() < bytes + PicturePadding) Pixels.resize(bytes + PicturePadding);
    std::fill(Pixels.begin(), Pixels.begin() + static_cast<std::ptrdiff_t>(bytes), 255);
}

void TPicture::ClearImage(TColor colour) {
    if (PixelWidth == 0 || PixelHeight == 0) return;
    FillRun(0, 0, PixelWidth - 1, TPixelPattern(colour));
    // Every other row is a copy of the first one.
    for (int y = 1; y < PixelHeight; ++y)
        std::memcpy(Pixels.data() + static_cast<size_t>(y) * BytesPerLine(), Pixels.data(),
                    static_cast<size_t>(BytesPerLine()));
}

void TPicture::SetPixel(int x, int y, TColor colour) {
    uint8_t* pixel = Pixels.data() + static_cast<size_t>(y) * BytesPerLine() + 3 * x;
    pixel[0] = colour.Blue;
    pixel[1] = colour.Green;
    pixel[2] = colour.Red;
}

TColor TPicture::PixelAt(int x, int y) const {
    const uint8_t* pixel = Row(y) + 3 * x;
    return {pixel[2], pixel[1], pixel[0]};
}

void TPicture::CopyRows(const TPicture& from, int first, int last) {
    const size_t begin = static_cast<size_t>(first) * BytesPerLine();
    const size_t end = static_cast<size_t>(last + 1) * BytesPerLine();
    std::memcpy(Pixels.data() + begin, from.Pixels.data() + begin, end - begin);
}
