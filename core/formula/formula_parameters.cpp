// The checks of a scene's parameters: their names against the formula language's own words,
// their ranges, and the table as a whole.
#include "core/formula/formula_parameters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/formula/functions.h"
#include "core/numeric/extended.h"
#include "core/numeric/float_fault.h"

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// The value of a number's text as the formulas and the panel read it: extended precision,
// rounded once to a double.
bool ReadsBackAs(std::string_view text, double value) {
    TExtended read = 0;
    const std::from_chars_result result =
        ExtFromChars(text.data(), text.data() + text.size(), read);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
    try {
        const double stored = StoreDouble(read);
        return std::memcmp(&stored, &value, sizeof value) == 0;
    } catch (const TFloatFault&) {
        return false; // rounded up beyond the largest double
    }
}

// printf's text of the value with a point, whatever the C locale's decimal separator (the
// web page's library has no std::to_chars for doubles). The format is "%.*e" or "%.*f".
std::string Printed(const char* format, int precision, double value) {
    std::array<char, 64> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), format, precision, value);
    std::string text(buffer.data(), static_cast<size_t>(std::clamp(length, 0, 63)));
    const std::string_view point = std::localeconv()->decimal_point;
    if (const size_t at = text.find(point); !point.empty() && point != "." && at != text.npos)
        text.replace(at, point.size(), ".");
    return text;
}

} // namespace

bool SameParameterName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (Upper(a[k]) != Upper(b[k])) return false;
    }
    return true;
}

std::string ParameterNameProblem(std::string_view name) {
    const auto shown = [&] { return "'" + std::string(name) + "'"; };
    if (name.empty()) return "a parameter needs a name";
    // A name that is not one is not shown: it may hold any bytes.
    bool wellFormed = IsLetter(name.front());
    for (const char c : name)
        wellFormed = wellFormed && (IsLetter(c) || IsDigit(c));
    if (!wellFormed) return "not a parameter's name (a letter, then letters or digits)";
    if (name.size() > ParameterTableLimits.MaxNameLength)
        return "a parameter's name has at most " +
               std::to_string(ParameterTableLimits.MaxNameLength) + " characters";
    for (const std::string_view own : {"R", "S", "PI"}) {
        if (SameParameterName(name, own))
            return shown() + " is the formulas' own (r, s and pi cannot be parameters)";
    }
    for (const TFormulaFunction& function : FormulaFunctions) {
        if (!function.Word.empty() && SameParameterName(name, function.Word))
            return shown() + " is a function's name";
    }
    return {};
}

std::optional<size_t> FindParameter(TFormulaParameters parameters, std::string_view name) {
    for (size_t k = 0; k < parameters.size(); ++k) {
        if (SameParameterName(parameters[k].Name, name)) return k;
    }
    return std::nullopt;
}

std::string ParameterRangeProblem(const TFormulaParameter& parameter) {
    const double numbers[] = {parameter.Value, parameter.Min, parameter.Max, parameter.Step};
    for (const double number : numbers) {
        if (!std::isfinite(number)) return "a number is not finite";
    }
    if (parameter.Min > parameter.Max)
        return "the minimum " + ParameterNumberText(parameter.Min) + " is more than the maximum " +
               ParameterNumberText(parameter.Max);
    if (parameter.Value < parameter.Min || parameter.Value > parameter.Max)
        return "the value " + ParameterNumberText(parameter.Value) + " is outside " +
               ParameterNumberText(parameter.Min) + " to " + ParameterNumberText(parameter.Max);
    if (parameter.Step < 0) return "the step must be more than 0";
    return {};
}

std::string ParameterTableProblem(TFormulaParameters parameters) {
    if (parameters.size() > static_cast<size_t>(ParameterTableLimits.MaxParameters))
        return "more than " + std::to_string(ParameterTableLimits.MaxParameters) + " parameters";
    for (size_t k = 0; k < parameters.size(); ++k) {
        const TFormulaParameter& parameter = parameters[k];
        if (const std::string problem = ParameterNameProblem(parameter.Name); !problem.empty())
            return problem;
        if (FindParameter(parameters.first(k), parameter.Name))
            return parameter.Name + " is declared twice";
        if (const std::string problem = ParameterRangeProblem(parameter); !problem.empty())
            return parameter.Name + ": " + problem;
    }
    return {};
}

std::string ParameterNumberText(double value) {
    // The fewest significant digits that read back, through extended precision as every
    // number is read; seventeen always do.
    int digits = 1;
    std::string scientific = Printed("%.*e", digits - 1, value);
    while (digits < 17 && !ReadsBackAs(scientific, value))
        scientific = Printed("%.*e", ++digits - 1, value);
    // The same digits without an exponent where that is no longer: "100", "0.25", not "1e+02".
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    if (exponent < -5 || exponent > 20) return scientific;
    const std::string fixed = Printed("%.*f", std::max(0, digits - 1 - exponent), value);
    return fixed.size() <= scientific.size() && ReadsBackAs(fixed, value) ? fixed : scientific;
}

bool SameParameterValues(TFormulaParameters a, TFormulaParameters b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].Name != b[k].Name || std::memcmp(&a[k].Value, &b[k].Value, sizeof a[k].Value) != 0)
            return false;
    }
    return true;
}

std::string SetParameterValue(std::span<TFormulaParameter> parameters, std::string_view name,
                              double value) {
    const std::optional<size_t> found = FindParameter(parameters, name);
    if (!found) return "no parameter '" + std::string(name) + "'";
    TFormulaParameter changed = parameters[*found];
    changed.Value = value;
    if (const std::string problem = ParameterRangeProblem(changed); !problem.empty())
        return changed.Name + ": " + problem;
    parameters[*found].Value = value;
    return {};
}
