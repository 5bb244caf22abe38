// Shared by the tests and the benchmarks: a drawing without a window, and counting colours.
#pragma once

#include <optional>

#include "core/drawing/inputs.h"
#include "core/drawing/parameters.h"
#include "core/drawing/surface_drawing.h"
#include "core/raster/picture.h"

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
