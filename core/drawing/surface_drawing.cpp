// The Start command's drawing: compile, sample, sort, paint.
#include "core/drawing/surface_drawing.h"

#include "core/drawing/colours.h"
#include "core/drawing/painting.h"
#include "core/drawing/quads.h"
#include "core/numeric/float_fault.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"

namespace {

void Draw(const TDrawingInputs& inputs, TPicture& picture, TDrawingHost& host,
          TDrawingReport& report) {
    picture.ClearImage(BackgroundColor);
    const TPictureWindow& window = inputs.Window;
    const TPixelMapping mapping = SetWindow(picture, window.X1, window.X2, window.Y1, window.Y2);
    const TCamera camera = SetCamera(inputs.Alfa, inputs.Beta, inputs.D);
    report.Steps = SetSteps(inputs.Limits);
    TSurfaceFormulas formulas;
    report.Message = CompileSurface(inputs, formulas);
    if (report.Message.empty())
        report.Message =
            SampleSurface(formulas, inputs.Limits, report.Steps, camera.Eye, Quads(), report.Cells);
    if (!report.Message.empty()) {
        host.ShowError(report.Message);
        return;
    }
    SortQuads(Quads(), 0, report.Cells - 1);
    PaintSurface(Quads().first(report.Cells), camera, mapping, picture, host, report.Repaints);
}

} // namespace

void DrawSurface(const TDrawingInputs& inputs, TPicture& picture, TDrawingHost& host,
                 TDrawingReport& report) {
    report = TDrawingReport{};
    try {
        Draw(inputs, picture, host, report);
    } catch (const TFloatFault&) {
        // What was painted so far stays, and is shown.
        host.RepaintPicture();
        throw;
    }
}
