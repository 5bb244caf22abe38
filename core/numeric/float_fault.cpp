// The floating-point faults and their texts.
#include "core/numeric/float_fault.h"

// Turns a fault kind into a thrown exception whose what() is copied from FloatFaultText, and
// FloatFaultMessage later builds the displayed sentence from that what().
TFloatFault::TFloatFault(TFloatFaultKind kind)
    : std::runtime_error(std::string(FloatFaultText(kind))), FaultKind(kind) {}

std::string_view FloatFaultText(TFloatFaultKind kind) {
    switch (kind) {
    case TFloatFaultKind::DivisionByZero: return "Floating point division by zero";
    case TFloatFaultKind::Overflow: return "Floating point overflow";
    case TFloatFaultKind::InvalidOperation: return "Invalid floating point operation";
    }
    // Reached only by a value outside the three enumerators, which then reads as InvalidOperation.
    return "Invalid floating point operation";
}

std::string FloatFaultMessage(const TFloatFault& fault) {
    return std::string(fault.what()) + ".";
}

void RaiseFloatFault(TFloatFaultKind kind) {
    throw TFloatFault(kind);
}
