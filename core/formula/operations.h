// The binary operations of the formula language as every evaluator applies them: in extended
// precision, rounded to a double, with the checks that stop an evaluation.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/formula/functions.h"
#include "core/numeric/extended.h"
#include "core/numeric/portable.h"

// Whether a divisor or a power base counts as zero: abs(v) < ZeroTolerance (1e-15 passes).
// Compared on the bits without the sign, whose order as integers is the order of the
// magnitudes, with a NaN above every number (as a comparison with a NaN is false); so the
// value can go from memory to the x87 straight after the test.
inline bool BelowTolerance(double v) {
    return (BitCast<uint64_t>(v) << 1) < (BitCast<uint64_t>(ZeroTolerance) << 1);
}

// x ^ y by the power rules: a whole y multiplies (IntPower), any other y goes through the
// logarithm. False for a forbidden base (result untouched); a y outside the 32-bit range is an
// invalid operation, a result beyond the range of a double an overflow.
bool Power(double x, double y, double& result);

// The fault of a double that StoreChecked stored: NaN an invalid operation, infinite an overflow.
[[noreturn]] void RaiseStoreFault(double stored);

// Rounds value to a double into target and finds the faults that StoreDouble finds, with one
// test of the double: an extended NaN gives a NaN (invalid operation), and only an infinite or
// too large extended value gives an infinite double (overflow). The double is read back from
// memory for the test, which keeps the store straight from the x87 register and the test off
// the path of the next operation.
inline void StoreChecked(double& target, TExtended value) {
    target = static_cast<double>(value);
    const double stored = static_cast<const volatile double&>(target);
    if ((BitCast<uint64_t>(stored) << 1) >= (uint64_t{0x7ff} << 53)) [[unlikely]]
        RaiseStoreFault(stored);
}
