// Sine and cosine of a double in extended precision, with a quick argument reduction.
#pragma once

#include "core/numeric/extended.h"

// sin x and cos x in extended precision (x87, 64-bit significand), accurate to about one unit
// in the last extended place, like the maths library's sinl and cosl. 0 for |x| >= 2^63.
TExtended ExtendedSin(double x);
TExtended ExtendedCos(double x);
