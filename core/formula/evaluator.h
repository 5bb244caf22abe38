// The formula evaluator: runs a compiled program for given values of the variables.
#pragma once

#include <string_view>

#include "core/formula/compiler.h"

// The values of the formula variables: r and s, the two surface parameters, and k, n, t, x,
// y, z, which nothing sets and which stay 0.
struct TFormulaVariables {
    double R = 0;
    double S = 0;
    double K = 0;
    double N = 0;
    double T = 0;
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// Evaluates the program with the given variables; the program is read only, never changed, so
// it can be evaluated again and again. The walk ends at the first end marker, or after the
// 256th entry. If message is "Chybny vyraz" or "Chybne cislo" on entry, returns at once and
// leaves it. Otherwise message becomes "" on success, or one of the evaluator's messages
// (core/formula/messages.h), and then the returned value carries no meaning. Faults that no
// message covers (a result beyond the range of a double, ...) raise TFloatFault. Too few
// operands for an operation, a program without items, or a tag that is not a program tag give
// "Chybný výraz". Allocates nothing; the value stack is a fixed array.
double EvaluateFormula(const TRpnProgram& program, std::string_view& message,
                       const TFormulaVariables& variables);
