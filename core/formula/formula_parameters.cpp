// The checks of a scene's parameters: their names against the formula language's own words,
// their ranges, and the table as a whole.
#include "core/formula/formula_parameters.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/formula/functions.h"
#include "core/numeric/extended.h"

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
    const double stored = StoreDouble(read);
    return std::memcmp(&stored, &value, sizeof value) == 0;
}

std::string Chars(double value, std::chars_format format, int precision) {
    std::array<char, 64> buffer{};
    const std::to_chars_result result =
        precision < 0
            ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format)
            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), result.ptr);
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
    const std::string shortest = Chars(value, std::chars_format::general, -1);
    if (ReadsBackAs(shortest, value)) return shortest;
    // The shortest text can lie so near a halfway point that reading it through extended
    // precision rounds twice the wrong way; seventeen digits never do.
    return Chars(value, std::chars_format::general, 17);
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
