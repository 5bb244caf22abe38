// The floating-point faults (division by zero, overflow, invalid operation): the one exception
// the core throws, and its texts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

enum class TFloatFaultKind { DivisionByZero, Overflow, InvalidOperation };

// A floating-point fault found by an explicit check. what() is the fault's text without a full
// stop, e.g. "Floating point overflow".
class TFloatFault : public std::runtime_error {
  public:
    explicit TFloatFault(TFloatFaultKind kind);
    TFloatFaultKind Kind() const { return FaultKind; }

  private:
    TFloatFaultKind FaultKind;
};

// The texts of the three faults, without a full stop.
std::string_view FloatFaultText(TFloatFaultKind kind);

// The text an error box shows for a fault: its text with a full stop appended.
std::string FloatFaultMessage(const TFloatFault& fault);

[[noreturn]] void RaiseFloatFault(TFloatFaultKind kind);
