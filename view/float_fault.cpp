// Floating-point fault texts and the checked conversion to a 32-bit integer.
#include "view/float_fault.h"

#include <string>

namespace {

std::string FaultWhat(TFloatFaultKind kind) { return std::string(FloatFaultText(kind)); }

} // namespace

TFloatFault::TFloatFault(TFloatFaultKind kind) : std::runtime_error(FaultWhat(kind)), FaultKind(kind) {}

std::string_view FloatFaultText(TFloatFaultKind kind) {
    switch (kind) {
    case TFloatFaultKind::DivisionByZero: return "Floating point division by zero";
    case TFloatFaultKind::Overflow: return "Floating point overflow";
    case TFloatFaultKind::InvalidOperation: return "Invalid floating point operation";
    }
    return "Invalid floating point operation";
}

std::string FloatFaultMessage(const TFloatFault& fault) { return std::string(fault.what()) + "."; }

void RaiseFloatFault(TFloatFaultKind kind) { throw TFloatFault(kind); }

int32_t RoundToInt32(TExtended value) {
    if (std::isnan(value)) RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    // nearbyintl rounds in the current mode, which the program never changes from
    // round-to-nearest-even; the range test is on the rounded value, so 2147483647.4
    // passes and 2147483647.5 (rounding to 2^31) fails.
    const TExtended rounded = std::nearbyint(value);
    if (rounded < -2147483648.0L || rounded > 2147483647.0L) {
        RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    }
    return static_cast<int32_t>(rounded);
}
