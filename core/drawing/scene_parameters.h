// A scene's parameters read from texts, as scene files, links and the renderer's options give
// them: the numbers as the panel reads its numbers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/formula/formula_parameters.h"

// Reads a parameter from its name and three or four number texts (value, minimum, maximum and
// the optional step) and checks it alone: "" with parameter set, else the reason ("not a
// number: '2,5'", "the step must be more than 0", a name's or a range's problem). A number
// too large for a double is not a number here.
std::string ReadParameterTexts(std::string_view name, std::span<const std::string_view> numbers,
                               TFormulaParameter& parameter);
