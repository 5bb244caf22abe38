// The formula evaluator: runs a compiled program for the current parameter values.
#pragma once

#include <cstdint>
#include <string_view>

#include "formula/compiler.h"
#include "view/view_state.h"

// Evaluates the program with the variables read from the view state; the program is not
// changed. If message is "Chybny vyraz" or "Chybne cislo" on entry, returns at once and
// leaves it. Otherwise message becomes "" on success, or one of the evaluator's messages
// (formula/messages.h), and then the returned value carries no meaning. Faults that no
// message covers (a result beyond the range of a double, ...) raise TFloatFault.
// Allocates nothing.
double EvaluateFormula(const TRpnProgram& program, std::string_view& message,
                       const TViewState& state);

// x multiplied into 1 abs(n) times, each product rounded to a double; 1 / product for n < 0.
double IntPower(double x, int32_t n);

// n! for n >= 1 (1 for n <= 1), exact in 32-bit arithmetic up to 12!.
int32_t Factorial(int32_t n);
