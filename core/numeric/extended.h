// Extended-precision arithmetic with its faults found by explicit checks: the checked helpers
// through which the whole core computes.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/numeric/float_fault.h"

// x87 extended precision (64-bit significand); the program computes in it and rounds to
// double wherever it stores a double.
using TExtended = long double;

// A result computed from finite operands: infinite is an overflow, NaN an invalid operation.
inline TExtended Checked(TExtended value) {
    if (std::isnan(value)) RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    if (std::isinf(value)) RaiseFloatFault(TFloatFaultKind::Overflow);
    return value;
}

// Rounds an extended value to the nearest double (ties to even), as storing it does.
// Too large for a double: overflow; NaN: invalid operation. Underflow passes silently.
inline double StoreDouble(TExtended value) {
    if (std::isnan(value)) RaiseFloatFault(TFloatFaultKind::InvalidOperation);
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
    return std::sqrt(value);
}

// Nearest 32-bit signed integer, ties to even. NaN or a value whose nearest integer lies
// outside the 32-bit range is an invalid operation (the conversion never saturates).
int32_t RoundToInt32(TExtended value);
