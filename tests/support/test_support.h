// Shared by the tests and the benchmarks: a drawing without a window, and counting colours.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/drawing/inputs.h"
#include "core/drawing/parameters.h"
#include "core/drawing/surface_drawing.h"
#include "core/raster/picture.h"

// Records what the drawing asks of its window, in order: "repaint" or "error", and the texts of
// the errors.
class TRecordingHost : public TDrawingHost {
  public:
    void RepaintPicture() override { Calls.push_back("repaint"); }
    void ShowError(std::string_view message) override {
        Calls.push_back("error");
        Errors.emplace_back(message);
    }
    int Repaints() const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), "repaint"));
    }

    std::vector<std::string> Calls;
    std::vector<std::string> Errors;
};

// The Start command without a window: reads the texts and draws them, sampling anew into one
// sampling kept for the whole program. Returns the input whose text is not a number, when one
// is not (nothing is drawn then). Faults propagate.
inline std::optional<TEdit> DrawTexts(const TPanelTexts& texts, TPicture& picture,
                                      TDrawingHost& host, TDrawingReport& report) {
    static TSurfaceSampling sampling;
    TDrawingInputs inputs;
    const std::optional<TEdit> badNumber = ReadParameters(texts, inputs);
    if (!badNumber) DrawSurface(inputs, sampling, picture, host, report);
    return badNumber;
}

// How many pixels of the picture have the colour.
inline int CountColour(const TPicture& picture, TColor colour) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            count += picture.PixelAt(x, y) == colour;
    }
    return count;
}
