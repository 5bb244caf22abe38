// The mapping from picture-plane coordinates to pixel columns and rows.
#pragma once

#include <cstdint>

#include "view/picture.h"
#include "view/view_state.h"

// Maps the window x1..x2 by y1..y2 onto the picture: x1 to column 0, x2 to column W,
// y2 to row 0, y1 to row H. Sets ScaleX, ScaleY, ShiftX, ShiftY (extended precision, each
// stored as a double). x1 = x2 or y1 = y2: division-by-zero fault.
void SetWindow(TViewState& state, const TPicture& picture, double x1, double x2, double y1,
               double y2);

// Pixel column of the horizontal coordinate u: nearest integer (ties to even) to
// ScaleX*u + ShiftX in extended precision. Outside the 32-bit range: invalid-operation fault.
int32_t MapX(const TViewState& state, double u);

// Pixel row of the vertical coordinate v: nearest integer to ShiftY - ScaleY*v, as MapX.
int32_t MapY(const TViewState& state, double v);
