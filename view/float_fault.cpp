// Floating-point fault texts and the checked conversion to a 32-bit integer.
#include "view/float_fault.h"

#include <climits>
#include <cstdint>
#include <string>

namespace {

std::string FaultWhat(TFloatFaultKind kind) {
    return std::string(FloatFaultText(kind));
}

} // namespace

TFloatFault::TFloatFault(TFloatFaultKind kind)
    : std::runtime_error(FaultWhat(kind)), FaultKind(kind) {}

std::string_view FloatFaultText(TFloatFaultKind kind) {
    switch (kind) {
    case TFloatFaultKind::DivisionByZero: return "Floating point division by zero";
    case TFloatFaultKind::Overflow: return "Floating point overflow";
    case TFloatFaultKind::InvalidOperation: return "Invalid floating point operation";
    }
    return "Invalid floating point operation";
}

std::string FloatFaultMessage(const TFloatFault& fault) {
    return std::string(fault.what()) + ".";
}

void RaiseFloatFault(TFloatFaultKind kind) {
    throw TFloatFault(kind);
}

int32_t RoundToInt32(TExtended value) {
    // The range test comes first, on the unrounded value: 2147483647.5 rounds to 2^31 and
    // fails, -2147483648.5 rounds to the even -2^31 and passes. NaN fails every comparison.
    if (!(value > -2147483648.5L && value < 2147483647.5L)) {
        if (value == -2147483648.5L) return INT32_MIN;
        RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    }
    // llrint rounds to nearest, ties to even (the program never changes the rounding mode),
    // with one instruction where nearbyint would save and restore the whole FPU state.
    return static_cast<int32_t>(std::llrint(value));
}
