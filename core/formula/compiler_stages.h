// The compiler's first two stages as functions of their own. CompileFormula runs the same code
// on a buffer of its own, without allocating; these forms let tests check each stage alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/formula/formula_parameters.h"

// Normalises (ASCII a-z to A-Z, "," to "."), checks and encodes a formula as a token string
// (one byte a token). Returns the token string, or exactly "Chybny vyraz".
std::string EncodeFormula(std::string_view formula);

// The token bytes of a scene's parameters: parameter k is FirstParameterToken + k. Control
// bytes, which no other token is and no formula's text passes the filter with.
constexpr uint8_t FirstParameterToken = 1;

// Whether a token byte stands for a value of its own: a variable (k, n, r, s, t, x, y, z), pi
// or a parameter.
bool IsValueToken(uint8_t token);

// Whether a token byte (or a program's tag) is one of the binary operators + - * / ^.
bool IsBinaryOperatorToken(uint8_t token);

// Why EncodeFormula refuses a formula: it is empty; a character outside the language (a blank,
// "#", any byte from 128 up); a word that is no function directly followed by "(", no
// variable, not pi and no parameter; an operator followed by an operator or ")"; a point not
// between digits; more "(" than ")" or fewer.
enum class TEncodeRefusal : uint8_t { None, Empty, Character, Word, OperatorFollowed, Point, Parentheses };

// What the encoding saw: where in the text each token it wrote stands, in order, and, for a
// formula it refuses, why and where (the end of the text for the parentheses' count).
struct TEncodeTrace {
    TEncodeRefusal Refusal = TEncodeRefusal::None;
    size_t At = 0;
    std::vector<size_t> Positions;
};

// EncodeFormula with a scene's parameters, traced: the token string (a parameter's token is
// FirstParameterToken + its index); for a formula it refuses, the refusal in trace and the
// tokens written before it.
std::string EncodeFormulaTraced(std::string_view formula, TFormulaParameters parameters,
                                TEncodeTrace& trace);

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
