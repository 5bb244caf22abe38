// Reading a scene's parameters from texts.
#include "core/drawing/scene_parameters.h"

#include <optional>
#include <utility>

#include "core/drawing/number_reader.h"

namespace {

// The text in quotes, every byte outside printable ASCII written as \xHH.
std::string Quoted(std::string_view text) {
    constexpr char Hex[] = "0123456789abcdef";
    std::string quoted = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            quoted += c;
        } else {
            quoted += "\\x";
            quoted += Hex[byte >> 4];
            quoted += Hex[byte & 15];
        }
    }
    return quoted + "'";
}

} // namespace

std::string ReadParameterTexts(std::string_view name, std::span<const std::string_view> numbers,
                               TFormulaParameter& parameter) {
    if (const std::string problem = ParameterNameProblem(name); !problem.empty()) return problem;
    if (numbers.size() < 3 || numbers.size() > 4)
        return "give the value, the minimum and the maximum (and the step)";
    double values[4] = {};
    for (size_t k = 0; k < numbers.size(); ++k) {
        const std::optional<double> number = ReadFiniteNumber(numbers[k]);
        if (!number) return "not a number: " + Quoted(numbers[k]);
        values[k] = *number;
    }
    if (numbers.size() == 4 && !(values[3] > 0)) return "the step must be more than 0";
    TFormulaParameter read{std::string(name), values[0], values[1], values[2], values[3]};
    if (const std::string problem = ParameterRangeProblem(read); !problem.empty()) return problem;
    parameter = std::move(read);
    return {};
}
