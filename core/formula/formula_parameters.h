// A scene's named parameters: names the formula language reads as numbers, each with a value,
// a range and an optional step, and the checks every reader of them applies.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The limits of a scene's parameters, in one place.
struct TParameterTableLimits {
    int MaxParameters = 8;     // parameters a scene declares at most
    size_t MaxNameLength = 12; // characters of a name at most
};
constexpr TParameterTableLimits ParameterTableLimits;

// One parameter. The name is as declared ("A" and "a" are the same name, as the formula
// language reads names in either case); Min <= Value <= Max; Step 0 where none was given,
// else more than 0.
struct TFormulaParameter {
    std::string Name;
    double Value = 0;
    double Min = 0;
    double Max = 0;
    double Step = 0;
    bool operator==(const TFormulaParameter&) const = default;
};

// The parameters of a scene, as the compiler and the drawing take them.
using TFormulaParameters = std::span<const TFormulaParameter>;

// Why a text is not a name a parameter may take ("not a parameter's name (...)", "'r' is the
// formulas' own ...", "'sin' is a function's name"), or "" when it may; only a well-formed name
// is shown in the reason. A name is an ASCII letter, then letters or digits, at most
// MaxNameLength characters; not r, s, pi or a function's word in any case. k, n, t, x, y and z
// may be taken.
std::string ParameterNameProblem(std::string_view name);

// Whether two names are the same for the formula language (ASCII letters in either case).
bool SameParameterName(std::string_view a, std::string_view b);

// The place of the parameter of that name (in any case); nothing when there is none.
std::optional<size_t> FindParameter(TFormulaParameters parameters, std::string_view name);

// Why one parameter is not sound, without its name's problem: "the minimum 2 is more than the
// maximum 1", "the value 3 is outside 0 to 2", "the step must be more than 0", or "" when it
// is. Numbers are shown as ParameterNumberText writes them.
std::string ParameterRangeProblem(const TFormulaParameter& parameter);

// Why a table is not sound: the first parameter whose name or range has a problem ("a: ..."),
// a name declared twice ("a is declared twice"), more than MaxParameters; "" when it is.
std::string ParameterTableProblem(TFormulaParameters parameters);

// A short text of the value that reads back to it exactly, as the panel reads numbers: the
// fewest significant digits that do, without an exponent where that is no longer ("0.25",
// "-3", "100", "1e-07"); a point in any locale. For files, links and messages.
std::string ParameterNumberText(double value);

// Whether the two tables give every formula the same numbers: the same names in the same
// order with the same values, bit for bit (the ranges and steps do not count).
bool SameParameterValues(TFormulaParameters a, TFormulaParameters b);

// Sets the value of the parameter of that name (in any case), as a slider does: "" when it is
// set, else why not ("no parameter 'q'", "a: the value 3 is outside 0 to 2"), the table then
// unchanged. A drawing with inputs.Parameters viewing the table then draws the new value.
std::string SetParameterValue(std::span<TFormulaParameter> parameters, std::string_view name,
                              double value);
