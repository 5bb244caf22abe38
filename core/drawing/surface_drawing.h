// The Start command's drawing from inputs already read: clear the picture, set the mapping
// and the camera, compile, sample, sort by depth and paint back to front; and new views of a
// surface already sampled.
#pragma once

#include <string_view>

#include "core/drawing/drawing_host.h"
#include "core/drawing/inputs.h"
#include "core/drawing/sampling.h"
#include "core/drawing/scene_objects.h"
#include "core/numeric/float_fault.h"
#include "core/raster/picture.h"

// How far a drawing got; kept up to date while it runs, so it is valid after a fault too.
struct TDrawingReport {
    int Cells = 0;            // cells sampled
    int Repaints = 0;         // repaints asked of the host
    TGridSteps Steps;         // the steps of r and s, once set
    std::string_view Message; // the message shown, "" when none
    bool Cancelled = false;   // stopped at the host's request
    TMessageSource Source;    // where the message or the fault came from
    int Pieces = 0;           // the shapes the exact hiding cut the scene's triangles into
};

// Runs draw(), a drawing for the host, with its report started afresh: after a floating-point
// fault the picture as painted so far is repainted and the fault goes on; a drawing the host
// stopped is repainted as it stands.
template <typename TDraw>
void RunForHost(TDrawingHost& host, TDrawingReport& report, TDraw&& draw) {
    report = TDrawingReport{};
    try {
        draw();
    } catch (const TFloatFault&) {
        // What was painted so far stays, and is shown.
        host.RepaintPicture();
        throw;
    }
    if (report.Cancelled) host.RepaintPicture();
}

// Draws the surface of the inputs into the picture, compiling and sampling anew (the sampling
// keeps it for later views). A message of the program's own is shown through the host and ends
// the drawing, with the picture cleared. A floating-point fault propagates as TFloatFault
// after the picture as painted so far has been repainted. A drawing the host asks to stop ends
// at once, repainted as it stands, without a message. Allocates nothing once the sampling has
// sampled before, for formulas of up to 1024 characters.
void DrawSurface(const TDrawingInputs& inputs, TSurfaceSampling& sampling, TPicture& picture,
                 TDrawingHost& host, TDrawingReport& report);

// As DrawSurface, but a sampling that holds the inputs' formula texts and parameter limits is
// reused: only the view (angles, distance, window) is drawn anew. The picture is the one
// DrawSurface gives for the same inputs, byte for byte, and so are the message and the fault.
void DrawView(const TDrawingInputs& inputs, TSurfaceSampling& sampling, TPicture& picture,
              TDrawingHost& host, TDrawingReport& report);
