// The Start command's drawing from inputs already read: clear the picture, set the mapping
// and the camera, compile, sample, sort by depth and paint back to front.
#pragma once

#include <string_view>

#include "core/drawing/drawing_host.h"
#include "core/drawing/inputs.h"
#include "core/drawing/sampling.h"
#include "core/raster/picture.h"

// How far a drawing got; kept up to date while it runs, so it is valid after a fault too.
struct TDrawingReport {
    int Cells = 0;            // cells sampled
    int Repaints = 0;         // repaints asked of the host
    TGridSteps Steps;         // the steps of r and s, once set
    std::string_view Message; // the message shown, "" when none
};

// Draws the surface of the inputs into the picture. A message of the program's own is shown
// through the host and ends the drawing, with the picture cleared. A floating-point fault
// propagates as TFloatFault after the picture as painted so far has been repainted. Allocates
// nothing for formulas of up to 1024 characters.
void DrawSurface(const TDrawingInputs& inputs, TPicture& picture, TDrawingHost& host,
                 TDrawingReport& report);
