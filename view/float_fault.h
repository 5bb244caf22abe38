// Floating-point faults (division by zero, overflow, invalid operation) and the checked
// extended-precision helpers through which the whole core detects them.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

enum class TFloatFaultKind { DivisionByZero, Overflow, InvalidOperation };

// The one exception the core throws: a floating-point fault found by an explicit check.
// what() is the fault's text without a full stop, e.g. "Floating point overflow".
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
