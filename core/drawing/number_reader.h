// Reading the numbers typed into the panel's numeric edits, independent of the C locale.
#pragma once

#include <optional>
#include <string_view>

// Reads a number of the form [sign] digits [. digits] [(E|e) [sign] digits], with at least
// one mantissa digit and the point as the only decimal separator; leading and trailing
// spaces are ignored. The text is converted to extended precision and rounded once to a
// double. Returns nothing for any other text (empty, "2,5", "12.5x", a lone point).
// A value too large for a double: overflow fault. A value too small underflows to 0 or a
// subnormal silently. The size comes from where the digits stand and the exponent together,
// whatever the count of digits, leading zeros or exponent digits.
std::optional<double> ReadNumber(std::string_view text);

// ReadNumber's number, and nothing also for one too large for a double (instead of its fault).
std::optional<double> ReadFiniteNumber(std::string_view text);

// A whole number written with digits only (no sign, no blanks), from low to high; nothing for
// any other text.
std::optional<int> ReadWholeNumber(std::string_view text, int low, int high);
