// The compiler's first two stages as functions of their own. CompileFormula runs the same code
// on a buffer of its own, without allocating; these forms let tests check each stage alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
