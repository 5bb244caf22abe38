// Decimal text to the software extended precision, correctly rounded as the x87 build's
// std::from_chars rounds it: the exact value of the digits rounded once to a 64-bit
// significand, ties to even.
#pragma once

#include <charconv>

#include "core/numeric/soft_extended.h"

// Reads [-]digits[.digits][(e|E)[+|-]digits] (a point with digits on at least one side) from
// the start of [first, last), as std::from_chars in its general format. invalid_argument when
// no number begins there; result_out_of_range, value untouched, when the value is beyond the
// extended range or below its normal range.
std::from_chars_result SoftFromChars(const char* first, const char* last, TSoftExtended& value);
