// The maths functions of the software extended precision: each computed in quadruple precision
// (a 113-bit significand, far more than the 64 kept) and rounded once to a 64-bit significand,
// so that they give the correctly rounded extended result where the x87's maths library comes
// within its last bit of it.
#pragma once

#include <cstdint>

#include "core/numeric/soft_extended.h"

TSoftExtended SoftSin(TSoftExtended x);
TSoftExtended SoftCos(TSoftExtended x);
TSoftExtended SoftAtan(TSoftExtended x);
// e^x: an infinity beyond the extended range, 0 or a denormal below it.
TSoftExtended SoftExp(TSoftExtended x);
// e^x - 1, accurate also for x near 0.
TSoftExtended SoftExpm1(TSoftExtended x);
// The natural logarithm: -infinity for 0, NaN below 0.
TSoftExtended SoftLog(TSoftExtended x);
// ln(1 + x), accurate also for x near 0.
TSoftExtended SoftLog1p(TSoftExtended x);

// The nearest 64-bit integer, ties to even; INT64_MIN for NaN and beyond the 64-bit range (as
// the x87's conversion gives).
int64_t SoftRoundToInt64(TSoftExtended x);
