// The formula compiler: checks a formula text and turns it into a postfix program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One entry of a compiled program: a one-byte tag and a value.
// Tags: '$' number (Value holds it), 'K' 'N' 'R' 'S' 'T' 'X' 'Y' 'Z' variables, '+' '-' '*'
// '/' '^' binary operators, 199..211 unary minus and functions, '%' the end marker.
struct TRpnItem {
    uint8_t Tag = '%';
    double Value = 0;
};

constexpr int RpnProgramSize = 256;

// Token bytes of the unary minus and the functions.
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

// A compiled formula: items in postfix order from entry 0, followed by an end marker '%'.
using TRpnProgram = std::array<TRpnItem, RpnProgramSize>;

// Normalises (ASCII a-z to A-Z, "," to "."), checks and encodes a formula as a token string
// (one byte a token). Returns the token string, or exactly "Chybny vyraz".
std::string EncodeFormula(std::string_view formula);

// One symbol of a token string, read at position p (counted from 1).
struct TScannedSymbol {
    bool Found = false;
    uint8_t Symbol = 0; // '$' number, '#' malformed number, else the token byte
    double Value = 0;   // the number, for '$'
    int Length = 0;     // characters of the number's text, for '$' and '#'
};
// Not found for p < 1 or past the end. A number is converted without regard to the locale,
// to extended precision and then to a double; one too large for a double raises the overflow
// fault.
TScannedSymbol ScanSymbol(std::string_view tokens, int p);

// Compiles a formula. Returns "" on success, with the program written; otherwise
// "Chybny vyraz" or "Chybne cislo" (the program must not be used). An empty formula, one that
// yields no item ("()", "+"), or one needing more than 255 items or 255 operator-stack entries
// gives "Chybny vyraz". A number too large for a double raises the overflow fault. Never
// writes past the program or its operator stack; ordinary formulas (up to 1024 characters)
// compile without allocating.
std::string_view CompileFormula(std::string_view formula, TRpnProgram& program);
