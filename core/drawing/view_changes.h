// Changing the view of a drawing by hand: new texts for the angles, the centre distance and the
// picture window, computed from the texts as they stood when the change began. The texts are
// what a drawing then reads, so the picture of a changed view is the picture Start draws from
// them.
#pragma once

#include <optional>
#include <string>

#include "core/drawing/inputs.h"

// The angles turned by the given degrees: the horizontal angle wrapped into [0, 360), the
// vertical one held within [-90, 90]; each written with as many decimals as its first text had,
// one at least. Nothing when an angle's text is not a number.
std::optional<TPanelTexts> TurnView(const TPanelTexts& from, double degreesAlfa,
                                    double degreesBeta);

// The window scaled about its centre by factor (below 1 it shows less: zooming in), the top
// edge derived for a view of width by height pixels as the panel derives it. Nothing when an
// edge's text is not a number, or the window would become empty.
std::optional<TPanelTexts> ScaleWindow(const TPanelTexts& from, double factor, int width,
                                       int height);

// The window moved so that the picture follows the pointer by dx pixels to the right and dy
// pixels down; the top edge derived as ScaleWindow derives it.
std::optional<TPanelTexts> MoveWindow(const TPanelTexts& from, int dx, int dy, int width,
                                      int height);

// The centre distance times factor.
std::optional<TPanelTexts> ScaleDistance(const TPanelTexts& from, double factor);

// value written with at most decimals decimals (0 to 15), trailing zeros and a trailing point
// dropped, "-0" written as "0": 28.50 -> "28.5", 30.0 -> "30".
std::string ShortDecimal(double value, int decimals);
