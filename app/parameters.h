// The panel's inputs as texts, reading them into the view state, and the derived top edge Y2.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/view_state.h"

// The fourteen edits, in the order in which ReadParameters reads them.
enum class TEdit { X1, X2, Y1, Y2, R1, R2, S1, S2, RovX, RovY, RovZ, Alfa, Beta, D };
constexpr int EditCount = 14;

// The texts of the fourteen edits, indexed by TEdit; the default values.
struct TPanelTexts {
    std::string Text[EditCount] = {"-7",
                                   "7",
                                   "-6.5",
                                   "7.5",
                                   "0",
                                   "6.28",
                                   "3.14",
                                   "6.28",
                                   "sin(r)*(4+2*cos(s))",
                                   "cos(r)*(4+2*cos(s))",
                                   "2*sin(s)",
                                   "30",
                                   "25",
                                   "15"};
    std::string& operator[](TEdit edit) { return Text[static_cast<int>(edit)]; }
    const std::string& operator[](TEdit edit) const { return Text[static_cast<int>(edit)]; }
};

// What the Start command takes from the panel besides the view state.
struct TStartInputs {
    double Alfa = 0;                   // horizontal angle, degrees
    double Beta = 0;                   // vertical angle, degrees
    std::string_view RovX, RovY, RovZ; // the formula texts, verbatim (they view the panel texts)
};

// Outcome of ReadParameters: the inputs, or the first edit whose text is not a number.
struct TReadResult {
    TStartInputs Inputs;
    std::optional<TEdit> BadNumber;
};

// Reads the edits in the order of TEdit and stores each number into the view state at once
// (X1, X2, Y1, Y2, R1, R2, S1, S2, D). Stops at the first malformed number, reporting its
// edit, with the fields read before it updated. A number too large for a double raises the
// overflow fault, again with the earlier fields updated.
TReadResult ReadParameters(const TPanelTexts& texts, TViewState& state);

// Y2 = (X2 - X1) * height / width + Y1, in extended precision, stored as a double.
// Nothing for a width of 0. Too large for a double: overflow fault.
std::optional<double> DeriveY2(double x1, double x2, double y1, int width, int height);

// value with exactly two decimals, halves away from zero, a point and a leading minus when
// negative: 7.5 -> "7.50", -3.125 -> "-3.13".
std::string FormatTwoDecimals(double value);

// What a loss of focus of EditX1, EditX2 or EditY1 does: reads X1, X2, Y1 (in this order,
// each stored at once), derives Y2 and returns its text for EditY2. Nothing (and Y2 left as
// it was) when one of the three texts is malformed or the width is 0.
std::optional<std::string> SetY2(const TPanelTexts& texts, TViewState& state, int width,
                                 int height);
