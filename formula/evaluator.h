// The formula evaluator: runs a compiled program for the current parameter values.
#pragma once

#include <cstdint>
#include <string_view>

#include "formula/compiler.h"
#include "view/view_state.h"

// The size below which a divisor, a logarithm argument, the cosine of TAN or a power base
// counts as zero. Every test is a strict comparison: a value of exactly 1e-15 passes.
constexpr double ZeroTolerance = 1e-15;

// Evaluates the program with the variables read from the view state; the program is read
// only, never changed, so it can be evaluated again and again. The walk ends at the first
// end marker, or after the 256th entry. If message is "Chybny vyraz" or "Chybne cislo" on
// entry, returns at once and leaves it. Otherwise message becomes "" on success, or one of the
// evaluator's messages (formula/messages.h), and then the returned value carries no meaning. Faults
// that no message covers (a result beyond the range of a double, ...) raise TFloatFault. Too few
// operands for an operation, a program without items, or a tag that is not a program tag give
// "Chybný výraz". Allocates nothing; the value stack is a fixed array.
double EvaluateFormula(const TRpnProgram& program, std::string_view& message,
                       const TViewState& state);

// x multiplied into 1 abs(n) times, each product rounded to a double; 1 / product for n < 0.
// A product beyond the range of a double raises the overflow fault; dividing by a product
// that underflowed to 0 raises the division-by-zero fault. Bit for bit the result of the
// multiplications, found without most of them, except where that would take more than some
// 60 ms (bases within about 2^-9 of 1 with exponents in the hundreds of millions): there the
// product is e^(abs(n) ln abs(x)) in extended precision, rounded once.
double IntPower(double x, int32_t n);

// n! for n >= 1 (1 for n <= 1), exact in 32-bit arithmetic up to 12!. Above 12 the product
// wraps around modulo 2^32 as unchecked 32-bit arithmetic does (0 from 34 on);
// iterative, no recursion. The evaluator uses FactorialValue instead.
int32_t Factorial(int32_t n);

// n! as "FA" gives it: Factorial(n) up to 12; from 13 on the product computed in extended
// precision (exact up to 20!) and rounded to a double; from 171 on the overflow fault.
double FactorialValue(int32_t n);
