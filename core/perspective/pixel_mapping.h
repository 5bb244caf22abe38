// The mapping from picture-plane coordinates to pixel columns and rows.
#pragma once

#include <cstdint>

#include "core/numeric/extended.h"
#include "core/raster/picture.h"

// Pixels per picture-plane unit, and the pixel of the plane's origin.
struct TPixelMapping {
    double ScaleX = 0; // pixels per unit, horizontally
    double ScaleY = 0; // pixels per unit, vertically
    double ShiftX = 0; // pixel column of horizontal coordinate 0
    double ShiftY = 0; // pixel row of vertical coordinate 0
};

// Maps the window x1..x2 by y1..y2 onto the picture: x1 to column 0, x2 to column W, y2 to
// row 0, y1 to row H (extended precision, each value stored as a double). x1 = x2 or y1 = y2:
// division-by-zero fault.
TPixelMapping SetWindow(const TPicture& picture, double x1, double x2, double y1, double y2);

// Pixel column of the horizontal coordinate u: nearest integer (ties to even) to
// ScaleX*u + ShiftX in extended precision. Outside the 32-bit range: invalid-operation fault.
inline int32_t MapX(const TPixelMapping& mapping, double u) {
    return RoundToInt32(Checked(TExtended(mapping.ScaleX) * u + mapping.ShiftX));
}

// Pixel row of the vertical coordinate v: nearest integer to ShiftY - ScaleY*v, as MapX.
inline int32_t MapY(const TPixelMapping& mapping, double v) {
    return RoundToInt32(Checked(TExtended(mapping.ShiftY) - TExtended(mapping.ScaleY) * v));
}
