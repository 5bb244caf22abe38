// The fourteen inputs of a drawing: their order, names and defaults in one table, their texts
// as typed, and the values read from them.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/drawing/scene_objects.h"
#include "core/drawing/surface_options.h"
#include "core/formula/formula_parameters.h"

// The inputs, in the order in which ReadParameters reads them.
enum class TEdit { X1, X2, Y1, Y2, R1, R2, S1, S2, RovX, RovY, RovZ, Alfa, Beta, D };
constexpr int EditCount = 14;

struct TInputField {
    TEdit Edit;
    std::string_view EditName;  // the control panel's edit
    std::string_view Option;    // the renderer's option without its dashes
    std::string_view ValueName; // what the renderer's help calls the option's value
    std::string_view Default;   // the edit's first text
    std::string_view Meaning;   // for the renderer's help, without the default
    bool Derived = false;       // without a text of its own, derived from the others
};

// One row per input, in the order of TEdit.
constexpr std::array<TInputField, EditCount> InputFields{{
    {TEdit::X1, "EditX1", "x1", "X1", "-7", "left edge of the visible window of the picture plane"},
    {TEdit::X2, "EditX2", "x2", "X2", "7", "right edge of the visible window"},
    {TEdit::Y1, "EditY1", "y1", "Y1", "-6.5", "bottom edge of the visible window"},
    {TEdit::Y2, "EditY2", "y2", "Y2", "7.5",
     "top edge; unless given, derived from x1, x2 and y1 for the picture's proportions and "
     "rounded to two decimals, as the control panel does",
     true},
    {TEdit::R1, "EditR1", "r1", "R1", "0", "lower limit of r"},
    {TEdit::R2, "EditR2", "r2", "R2", "6.28", "upper limit of r"},
    {TEdit::S1, "EditS1", "s1", "S1", "3.14", "lower limit of s"},
    {TEdit::S2, "EditS2", "s2", "S2", "6.28", "upper limit of s"},
    {TEdit::RovX, "EditRovX", "fx", "FORMULA", "sin(r)*(4+2*cos(s))", "x(r,s)"},
    {TEdit::RovY, "EditRovY", "fy", "FORMULA", "cos(r)*(4+2*cos(s))", "y(r,s)"},
    {TEdit::RovZ, "EditRovZ", "fz", "FORMULA", "2*sin(s)", "z(r,s)"},
    {TEdit::Alfa, "EditAlfa", "alpha", "A", "30", "horizontal angle in degrees"},
    {TEdit::Beta, "EditBeta", "beta", "B", "25", "vertical angle in degrees"},
    {TEdit::D, "EditD", "distance", "D", "15", "distance of the eye from the origin"},
}};

constexpr const TInputField& InputField(TEdit edit) {
    return InputFields[static_cast<int>(edit)];
}

// The input whose option (without dashes) is name; nullptr for any other name.
constexpr const TInputField* FindInputByOption(std::string_view name) {
    for (const TInputField& field : InputFields) {
        if (field.Option == name) return &field;
    }
    return nullptr;
}

constexpr bool IsFormula(TEdit edit) {
    return edit == TEdit::RovX || edit == TEdit::RovY || edit == TEdit::RovZ;
}

// The texts of the fourteen inputs as typed, indexed by TEdit; the defaults to begin with.
struct TPanelTexts {
    std::array<std::string, EditCount> Text;

    TPanelTexts();
    std::string& operator[](TEdit edit) { return Text[static_cast<int>(edit)]; }
    const std::string& operator[](TEdit edit) const { return Text[static_cast<int>(edit)]; }
};

// The visible window of the picture plane: left, right, bottom and top edge.
struct TPictureWindow {
    double X1 = 0;
    double X2 = 0;
    double Y1 = 0;
    double Y2 = 0;
};

// The limits of the surface parameters r and s.
struct TParameterLimits {
    double R1 = 0;
    double R2 = 0;
    double S1 = 0;
    double S2 = 0;
};

// The inputs of a drawing as read from their texts.
struct TDrawingInputs {
    TPictureWindow Window;
    TParameterLimits Limits;
    double Alfa = 0; // horizontal angle, degrees
    double Beta = 0; // vertical angle, degrees
    double D = 0;    // centre distance
    // The formula texts, verbatim: views of the texts they were read from.
    std::string_view RovX, RovY, RovZ;
    TSurfaceOptions Options; // the grid, the mesh and the shading, the hiding and the axes
    // The objects the scene adds to the panel's surface: views of objects held elsewhere.
    std::span<const TSceneObject> Objects;
    // The scene's parameters, which every formula (the panel's and every object's) reads: a
    // view of a table held elsewhere, checked (ParameterTableProblem). Empty: none.
    TFormulaParameters Parameters;
};
