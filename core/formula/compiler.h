// The formula compiler: checks a formula text and turns it into a postfix program.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/formula/formula_parameters.h"
#include "core/formula/functions.h"

// One entry of a compiled program: a one-byte tag and a value.
// Tags: '$' number (Value holds it), 'K' 'N' 'R' 'S' 'T' 'X' 'Y' 'Z' variables, '+' '-' '*'
// '/' '^' binary operators, the tokens of the function table (199..211), '%' the end marker.
struct TRpnItem {
    uint8_t Tag = '%';
    double Value = 0;
};

constexpr int RpnProgramSize = 256;

// A compiled formula: items in postfix order from entry 0, followed by an end marker '%'.
using TRpnProgram = std::array<TRpnItem, RpnProgramSize>;

// Compiles a formula. Returns "" on success, with the program written; otherwise
// "Chybny vyraz" or "Chybne cislo" (the program must not be used). An empty formula, one that
// yields no item ("()", "+"), or one needing more than 255 items or 255 operator-stack entries
// gives "Chybny vyraz". A number too large for a double raises the overflow fault. Never
// writes past the program or its operator stack; ordinary formulas (up to 1024 characters)
// compile without allocating.
std::string_view CompileFormula(std::string_view formula, TRpnProgram& program);

// The same with a scene's parameters: a word of letters and digits that is a parameter's name
// (in either case) reads as a number item holding its value, exactly as if that number were
// written in; k, n, t, x, y and z so named carry the value instead of 0. Every other word reads
// as without parameters, and without any the result is the one above, byte for byte. The
// names are taken as given (ParameterTableProblem checks them); only the first
// MaxParameters count.
std::string_view CompileFormula(std::string_view formula, TRpnProgram& program,
                                TFormulaParameters parameters);
