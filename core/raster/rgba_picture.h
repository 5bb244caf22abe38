// A picture as a canvas takes its pixels: rows of red, green, blue and opaque alpha bytes,
// brought up to date with a picture by converting only the rows in which the two may differ.
// Each update is a new version that knows the rows whose bytes it changed, so that a copy of
// an earlier one (a canvas, a buffer handed on) is brought up to date by those alone: none
// when a picture is drawn again as it was.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/raster/picture.h"

class TRgbaPicture {
  public:
    // Makes these bytes the picture's, and returns the rows whose bytes changed: all after a
    // change of size, else those among the rows that may differ (RowsThatMayDiffer) that do.
    TRowSpan Update(const TPicture& picture);

    // The updates so far: 0 before the first.
    uint32_t Version() const { return Updates; }

    // The rows that may differ between these bytes and a copy of them as they were at the
    // version: none for this one, all for a version not known (0, a later one, or one too
    // many updates ago).
    TRowSpan ChangedSince(uint32_t version) const;

    int Width() const { return PixelWidth; }
    int Height() const { return PixelHeight; }
    // Height() rows of Width() x 4 bytes.
    const uint8_t* Bytes() const { return Pixels.data(); }

  private:
    bool SameSize(const TPicture& picture) const;
    // The rows to convert: those that the picture or the last one converted wrote since they
    // were cleared to the same colour at the same size, else all.
    TRowSpan RowsThatMayDiffer(const TPicture& picture) const;

    std::vector<uint8_t> Pixels;
    int PixelWidth = 0;
    int PixelHeight = 0;
    // As the picture last converted had them: every row outside Written holds Cleared.
    std::optional<TColor> Cleared;
    TRowSpan Written;
    // A row converted, to be compared with the one held.
    std::vector<uint8_t> Row;
    // The rows that each of the last updates changed, by version.
    static constexpr uint32_t Remembered = 16;
    std::array<TRowSpan, Remembered> Changed{};
    uint32_t Updates = 0;
};
