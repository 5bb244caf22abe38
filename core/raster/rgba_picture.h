// A picture as a canvas takes its pixels: rows of red, green, blue and opaque alpha bytes,
// brought up to date with a picture by converting only the rows in which the two may differ.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/raster/picture.h"

class TRgbaPicture {
  public:
    // Makes these bytes the picture's, and returns the rows that were converted: those that
    // the picture or the last one converted wrote since they were cleared to the same colour
    // at the same size, else all.
    TRowSpan Update(const TPicture& picture);

    int Width() const { return PixelWidth; }
    int Height() const { return PixelHeight; }
    // Height() rows of Width() x 4 bytes.
    const uint8_t* Bytes() const { return Pixels.data(); }

  private:
    std::vector<uint8_t> Pixels;
    int PixelWidth = 0;
    int PixelHeight = 0;
    // As the picture last converted had them: every row outside Written holds Cleared.
    std::optional<TColor> Cleared;
    TRowSpan Written;
};
