// Surfaces and scenes to start from: each with limits, angles, distance and window that show it
// whole, its outside (where it has one) in the front colour.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/drawing/inputs.h"

// A field of an example's added object, by the name scene files give it, and its text.
struct TExampleField {
    std::string_view Name;
    std::string_view Text;
};

// An object an example adds to the panel's surface: the fields that differ from the defaults
// of its kind.
struct TExampleObject {
    TObjectKind Kind;
    std::span<const TExampleField> Fields;
};

// A parameter an example declares, which its formulas use by its name.
struct TExampleParameter {
    std::string_view Name;
    double Value = 0;
    double Min = 0;
    double Max = 0;
    double Step = 0;
};

struct TExample {
    std::string_view Name;
    // The texts of the fourteen inputs, in the order of TEdit; Y2 as the panel derives it for
    // a view of 500 x 500 pixels.
    std::string_view Texts[EditCount];
    // What a scene of several objects adds, and how it is best hidden and shown.
    std::span<const TExampleObject> Objects = {};
    THiding Hiding = THiding::Order;
    bool Axes = false;
    // The parameters its formulas use; none for the examples of Examples().
    std::span<const TExampleParameter> Parameters = {};
};

// The examples without parameters: each draws with the panel's texts alone.
std::span<const TExample> Examples();

// The examples that teach with a parameter: their formulas use the parameters they declare
// (ParametersOf), and draw whole at every value of each parameter's range.
std::span<const TExample> ParameterExamples();

// The example's parameters, as a scene's table.
std::vector<TFormulaParameter> ParametersOf(const TExample& example);

// The example's texts as the inputs' texts.
TPanelTexts TextsOf(const TExample& example);

// The example's added objects, each with its kind's defaults (its colours by its number) and
// the example's fields.
std::vector<TSceneObject> ObjectsOf(const TExample& example);

// The drawing's choices with the example's hiding and axes, the grid, mesh and shading kept.
TSurfaceOptions OptionsOf(const TExample& example, TSurfaceOptions options);
