// Sizing and clearing the picture.
#include "view/picture.h"

#include <algorithm>
#include <cstring>

void TPicture::PrepareImage(int width, int height) {
    PixelWidth = std::clamp(width, 0, PictureWidth);
    PixelHeight = std::clamp(height, 0, PictureHeight);
    Pixels.fill(255);
}

void TPicture::ClearImage(TColor colour) {
    if (PixelWidth == 0 || PixelHeight == 0) return;
    uint8_t* first = Row(0);
    for (int x = 0; x < PixelWidth; ++x) {
        first[3 * x] = colour.Blue;
        first[3 * x + 1] = colour.Green;
        first[3 * x + 2] = colour.Red;
    }
    // Every other row is a copy of the first one.
    for (int y = 1; y < PixelHeight; ++y)
        std::memcpy(Row(y), first, 3 * PixelWidth);
}
