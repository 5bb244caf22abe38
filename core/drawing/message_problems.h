// The line that the windows and the page show under a drawing's message about a formula: which
// formula of which object, where in it and what is wrong.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/drawing/inputs.h"
#include "core/drawing/scene_objects.h"
#include "core/formula/formula_parameters.h"

// For a message that a formula cannot be read ("Chybny vyraz", "Chybne cislo", or "Chybný
// výraz" for a program whose structure is wrong), the line naming the formula, the place and
// the problem: "y(r,s), character 5 ("cos(s)+cosh(s)"): unknown word ..." for the panel's
// formulas (the first of x, y and z with a problem), "surface 2, y(r,s), ..." for an added
// object's field that source names. "" for any other message, or where no formula of the
// source has a problem.
std::string MessageProblemLine(std::string_view message, const TMessageSource& source,
                               const TPanelTexts& texts, std::span<const TSceneObject> objects,
                               TFormulaParameters parameters);
