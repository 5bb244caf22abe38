// Reading the inputs' texts into numbers, and the derived top edge Y2 of the picture window.
#pragma once

#include <optional>
#include <string>

#include "core/drawing/inputs.h"

// Reads the texts in the order of TEdit and stores each number into inputs at once; the
// formula texts become views of texts. Returns the first input whose text is not a number,
// with the ones read before it stored; nothing when all are numbers. A number too large for
// a double raises the overflow fault, again with the earlier ones stored.
std::optional<TEdit> ReadParameters(const TPanelTexts& texts, TDrawingInputs& inputs);

// Y2 = (X2 - X1) * height / width + Y1, in extended precision, stored as a double.
// Nothing for a width of 0. Too large for a double: overflow fault.
std::optional<double> DeriveY2(double x1, double x2, double y1, int width, int height);

// value with exactly two decimals, halves away from zero, a point and a leading minus when
// negative: 7.5 -> "7.50", -3.125 -> "-3.13".
std::string FormatTwoDecimals(double value);

// What leaving the X1, X2 or Y1 input does: reads X1, X2, Y1 (in this order, each stored at
// once), derives Y2 into the window for a view of width by height pixels and returns its text
// for the Y2 input. Nothing (and Y2 left as it was) when one of the three texts is malformed
// or the width is 0.
std::optional<std::string> SetY2(const TPanelTexts& texts, TPictureWindow& window, int width,
                                 int height);
