// The checked conversion of an extended value to a 32-bit integer.
#include "core/numeric/extended.h"

#include <climits>

namespace {

// The ends of the range that rounds into 32 bits.
constexpr TExtended BelowInt32 = -2147483648.5L;
constexpr TExtended AboveInt32 = 2147483647.5L;

} // namespace

int32_t RoundToInt32(TExtended value) {
    // The range test comes first, on the unrounded value: 2147483647.5 rounds to 2^31 and
    // fails, -2147483648.5 rounds to the even -2^31 and passes. NaN fails every comparison.
    if (!(value > BelowInt32 && value < AboveInt32)) {
        if (value == BelowInt32) return INT32_MIN;
        RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    }
    // llrint rounds to nearest, ties to even (the program never changes the rounding mode),
    // with one instruction where nearbyint would save and restore the whole FPU state.
    return static_cast<int32_t>(RoundToInt64(value));
}
