// The checked conversion of an extended value to a 32-bit integer.
#include "core/numeric/extended.h"

#include <climits>

int32_t RoundToInt32(TExtended value) {
    // The range test comes first, on the unrounded value: 2147483647.5 rounds to 2^31 and
    // fails, -2147483648.5 rounds to the even -2^31 and passes. NaN fails every comparison.
    if (!(value > -2147483648.5L && value < 2147483647.5L)) {
        if (value == -2147483648.5L) return INT32_MIN;
        RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    }
    // llrint rounds to nearest, ties to even (the program never changes the rounding mode),
    // with one instruction where nearbyint would save and restore the whole FPU state.
    return static_cast<int32_t>(RoundToInt64(value));
}
