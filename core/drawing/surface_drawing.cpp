// The Start command's drawing: compile and sample (or reuse the sampling), sort, paint.
#include "core/drawing/surface_drawing.h"

#include "core/drawing/colours.h"
#include "core/drawing/painting.h"
#include "core/drawing/quads.h"
#include "core/numeric/float_fault.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"

namespace {

enum class TResample { Always, WhenNotHeld };

void Draw(const TDrawingInputs& inputs, TSurfaceSampling& sampling, TResample when,
          TPicture& picture, TDrawingHost& host, TDrawingReport& report) {
    picture.ClearImage(BackgroundColor);
    const TPictureWindow& window = inputs.Window;
    const TPixelMapping mapping = SetWindow(picture, window.X1, window.X2, window.Y1, window.Y2);
    const TCamera camera = SetCamera(inputs.Alfa, inputs.Beta, inputs.D);
    if (when == TResample::Always || !sampling.Holds(inputs)) {
        sampling.Sample(inputs, [&host] { return host.CancelRequested(); });
        if (!sampling.Holds(inputs)) {
            report.Cancelled = true;
            return;
        }
    }
    ReserveQuads(sampling.CellsPlaced());
    report.Message = sampling.Place(camera.Eye, Quads(), report.Cells, report.Steps);
    if (!report.Message.empty()) {
        host.ShowError(report.Message);
        return;
    }
    report.Cancelled = !PaintSurface(Quads().first(report.Cells), sampling.Points(), camera,
                                     mapping, inputs.Options, picture, host, report.Repaints);
}

void DrawGuarded(const TDrawingInputs& inputs, TSurfaceSampling& sampling, TResample when,
                 TPicture& picture, TDrawingHost& host, TDrawingReport& report) {
    RunForHost(host, report, [&] { Draw(inputs, sampling, when, picture, host, report); });
}

} // namespace

void DrawSurface(const TDrawingInputs& inputs, TSurfaceSampling& sampling, TPicture& picture,
                 TDrawingHost& host, TDrawingReport& report) {
    DrawGuarded(inputs, sampling, TResample::Always, picture, host, report);
}

void DrawView(const TDrawingInputs& inputs, TSurfaceSampling& sampling, TPicture& picture,
              TDrawingHost& host, TDrawingReport& report) {
    DrawGuarded(inputs, sampling, TResample::WhenNotHeld, picture, host, report);
}
