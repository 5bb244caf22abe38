// Raster primitives: a straight line and a filled triangle in pixel coordinates.
#pragma once

#include <cstdint>

#include "core/raster/picture.h"

// A pixel position: column x (0 at the left), row y (0 at the top).
struct TPixelPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// The colour FillTriangle outlines with before it fills: red, green, blue 254.
constexpr TColor MarkerColor{254, 254, 254};

// Sets the max(|dx|, |dy|) + 1 pixels of the segment ab by the midpoint rule (ties stay on
// the side of the left endpoint); the same pixels whichever endpoint comes first. Nothing
// is drawn when either endpoint lies outside the picture.
void DrawLine(TPicture& picture, const TPixelPoint& a, const TPixelPoint& b, TColor colour);

// Fills the triangle p1 p2 p3 with its rasterized edges included; a pixel of the marker
// colour already in the bounding box counts as part of the outline. Nothing is drawn when a
// corner lies outside the picture.
void FillTriangle(TPicture& picture, const TPixelPoint& p1, const TPixelPoint& p2,
                  const TPixelPoint& p3, TColor colour);
