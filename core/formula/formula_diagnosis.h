// What is wrong with a formula and where, in one line of English: shown under the program's
// own message ("Chybny vyraz", "Chybne cislo", "Chybný výraz") by the windows and the page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/formula/formula_parameters.h"

// Where a formula goes wrong: a byte offset into its text (its length for the end), and what is
// wrong there.
struct TFormulaProblem {
    size_t At = 0;
    std::string What;
};

// The first thing wrong with the formula, as its compiler and the structure of its program see
// it: the encoding's refusal (an empty formula, a blank or another sign outside the language,
// an unknown word, a function without its parentheses, two operators in a row, a point not
// between digits), a parenthesis that closes nothing or is never closed, a malformed number,
// a value or "(" where an operator must stand, an operator or the end where a value must
// stand, a program too long for the compiler. Nothing for a formula that compiles to a
// well-formed program (its evaluation may still end with a message at some r and s).
std::optional<TFormulaProblem> FindFormulaProblem(std::string_view formula,
                                                  TFormulaParameters parameters = {});

// The problem in one line: where in which input, the text around it, and what is wrong, e.g.
// y(r,s), character 5 ("cos(s)+cosh(s)"): unknown word "cosh" ... Control characters are
// shown as \xHH, so the line is one line. "" when the formula has no problem.
std::string FormulaProblemLine(std::string_view input, std::string_view formula,
                               TFormulaParameters parameters = {});
