// Extended-precision arithmetic with its faults found by explicit checks: the checked helpers
// through which the whole core computes, and the maths functions on extended values.
#pragma once

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/numeric/float_fault.h"

// The program computes in x87 extended precision (64-bit significand) and rounds to double
// wherever it stores a double. Where the hardware has that format it computes in it; elsewhere
// (WebAssembly, arm64), or when asked for (to test that path on x86), in the integer emulation
// that rounds every result as the x87 does. The build decides which
// (cmake/extended_precision.cmake) and defines LINPERSP_EXTENDED_IN_SOFTWARE for the
// emulation; a target without the x87's format must have it.
#if !defined(LINPERSP_EXTENDED_IN_SOFTWARE) && LDBL_MANT_DIG != 64
#error "long double is not the x87's format here: the build must define LINPERSP_EXTENDED_IN_SOFTWARE"
#endif
#if !defined(LINPERSP_EXTENDED_IN_SOFTWARE)

using TExtended = long double;
constexpr bool ExtendedInSoftware = false;

inline bool IsNan(TExtended v) {
    return std::isnan(v);
}
inline bool IsInf(TExtended v) {
    return std::isinf(v);
}
inline bool IsFinite(TExtended v) {
    return std::isfinite(v);
}
inline TExtended Abs(TExtended v) {
    return std::fabs(v);
}
// The square root without a check: NaN below 0.
inline TExtended RawSqrt(TExtended v) {
    return std::sqrt(v);
}
// Nearest 64-bit integer, ties to even; INT64_MIN beyond the range.
inline int64_t RoundToInt64(TExtended v) {
    return std::llrint(v);
}
// The maths library's functions in extended precision.
inline TExtended ExtSin(TExtended v) {
    return std::sin(v);
}
inline TExtended ExtCos(TExtended v) {
    return std::cos(v);
}
inline TExtended ExtAtan(TExtended v) {
    return std::atan(v);
}
inline TExtended ExtExp(TExtended v) {
    return std::exp(v);
}
inline TExtended ExtExpm1(TExtended v) {
    return std::expm1(v);
}
inline TExtended ExtLog(TExtended v) {
    return std::log(v);
}
inline TExtended ExtLog1p(TExtended v) {
    return std::log1p(v);
}
// Decimal text to extended precision, correctly rounded, as std::from_chars in its general
// format.
inline std::from_chars_result ExtFromChars(const char* first, const char* last, TExtended& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}

#else

#include "core/numeric/soft_decimal.h"
#include "core/numeric/soft_extended.h"
#include "core/numeric/soft_extended_math.h"

using TExtended = TSoftExtended;
// Where extended values are computed in software, the drawing takes quick answers in doubles
// wherever they are certain to be the extended computation's (core/perspective/quick_answers.h).
constexpr bool ExtendedInSoftware = true;

inline bool IsNan(TExtended v) {
    return v.IsNan();
}
inline bool IsInf(TExtended v) {
    return v.IsInf();
}
inline bool IsFinite(TExtended v) {
    return v.IsFinite();
}
inline TExtended Abs(TExtended v) {
    return v.SignBit() ? -v : v;
}
inline TExtended RawSqrt(TExtended v) {
    return SquareRootOf(v);
}
inline int64_t RoundToInt64(TExtended v) {
    return SoftRoundToInt64(v);
}
inline TExtended ExtSin(TExtended v) {
    return SoftSin(v);
}
inline TExtended ExtCos(TExtended v) {
    return SoftCos(v);
}
inline TExtended ExtAtan(TExtended v) {
    return SoftAtan(v);
}
inline TExtended ExtExp(TExtended v) {
    return SoftExp(v);
}
inline TExtended ExtExpm1(TExtended v) {
    return SoftExpm1(v);
}
inline TExtended ExtLog(TExtended v) {
    return SoftLog(v);
}
inline TExtended ExtLog1p(TExtended v) {
    return SoftLog1p(v);
}
inline std::from_chars_result ExtFromChars(const char* first, const char* last, TExtended& value) {
    return SoftFromChars(first, last, value);
}

#endif

// A result computed from finite operands: infinite is an overflow, NaN an invalid operation.
inline TExtended Checked(TExtended value) {
    if (IsNan(value)) RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    if (IsInf(value)) RaiseFloatFault(TFloatFaultKind::Overflow);
    return value;
}

// Rounds an extended value to the nearest double (ties to even), as storing it does.
// Too large for a double: overflow; NaN: invalid operation. Underflow passes silently.
inline double StoreDouble(TExtended value) {
    if (IsNan(value)) RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    const double stored = static_cast<double>(value);
    if (std::isinf(stored)) RaiseFloatFault(TFloatFaultKind::Overflow);
    return stored;
}

// dividend / divisor as the FPU computes it: a zero divisor is a division by zero, except
// 0/0, which the FPU reports as an invalid operation.
inline TExtended Divide(TExtended dividend, TExtended divisor) {
    if (divisor == 0) {
        RaiseFloatFault(dividend == 0 ? TFloatFaultKind::InvalidOperation
                                      : TFloatFaultKind::DivisionByZero);
    }
    return Checked(dividend / divisor);
}

// Square root; a negative argument is an invalid operation.
inline TExtended SquareRoot(TExtended value) {
    if (value < 0) RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    return RawSqrt(value);
}

// Nearest 32-bit signed integer, ties to even. NaN or a value whose nearest integer lies
// outside the 32-bit range is an invalid operation (the conversion never saturates).
int32_t RoundToInt32(TExtended value);
