// The unary minus and the functions of the formula language: one table, read by the compiler
// (words and tokens), the evaluator (operand counts and how each is applied) and the fuzzer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The size below which a divisor, a logarithm argument, the cosine of TAN or a power base
// counts as zero. Every test is a strict comparison: a value of exactly 1e-15 passes.
constexpr double ZeroTolerance = 1e-15;

// Token bytes of the unary minus and the functions, in the token string and in programs.
enum TFunctionToken : uint8_t {
    TokUnaryMinus = 199,
    TokSin = 200,
    TokCos = 201,
    TokExp = 202,
    TokLn = 203,
    TokArctan = 204,
    TokTan = 205,
    TokSqr = 206,
    TokSqrt = 207,
    TokAbs = 208,
    TokArcsin = 209,
    TokArccos = 210,
    TokFactorial = 211
};

// Applies a function to the value v: "" with the result, or the message that stops the
// evaluation (result then untouched). Faults no message covers raise TFloatFault.
using TApplyFunction = std::string_view (*)(double v, double& result);

struct TFormulaFunction {
    std::string_view Word; // as the normalised text spells it before "("; "" for the unary minus
    uint8_t Token;
    int Operands; // values taken from the stack
    TApplyFunction Apply;
};

constexpr int FormulaFunctionCount = TokFactorial - TokUnaryMinus + 1;

// Entry k has the token TokUnaryMinus + k.
extern const std::array<TFormulaFunction, FormulaFunctionCount> FormulaFunctions;

// The table's entry for a token byte; nullptr for a byte that is not one of its tokens.
inline const TFormulaFunction* FunctionOfToken(uint8_t token) {
    if (token < TokUnaryMinus || token > TokFactorial) return nullptr;
    return &FormulaFunctions[token - TokUnaryMinus];
}

// Whether a token byte is one of the functions (SIN to FA), not the unary minus.
inline bool IsFunctionToken(uint8_t token) {
    return token >= TokSin && token <= TokFactorial;
}
