// A scene's drawing: the panel's surface sampled and placed as the program does it, then the
// added objects, then the list of shapes by the chosen hiding, painted far to near.
#include "core/drawing/scene_drawing.h"

#include <algorithm>

#include "core/drawing/colours.h"
#include "core/drawing/scene_painting.h"
#include "core/numeric/float_fault.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"

namespace {

// Runs the stages in a fixed order, since each uses what the one before left in scene.Work() or in
// the report. A message or a stop returns early; a fault leaves as an exception through
// DrawGuarded.
void DrawComposite(const TDrawingInputs& inputs, TSceneSampling& scene, bool resample,
                   TPicture& picture, TDrawingHost& host, TDrawingReport& report) {
    picture.ClearImage(BackgroundColor);
    const TPictureWindow& window = inputs.Window;
    const TPixelMapping mapping = SetWindow(picture, window.X1, window.X2, window.Y1, window.Y2);
    const TCamera camera = SetCamera(inputs.Alfa, inputs.Beta, inputs.D);
    const auto cancelled = [&host] { return host.CancelRequested(); };
    TSceneSampling::TWork& work = scene.Work();
    // A walk that ended at a message or fault still counts as held, and Place repeats that ending.
    // So Holds being false straight after Sample means the walk was stopped, the one case that
    // leaves the sampling invalid.
    if (resample || !scene.Panel.Holds(inputs)) {
        scene.Panel.Sample(inputs, cancelled);
        if (!scene.Panel.Holds(inputs)) {
            report.Cancelled = true;
            return;
        }
    }
    // The panel's surface ends a drawing exactly as when it is drawn alone.
    work.Painting.Cells.resize(std::max<size_t>(work.Painting.Cells.size(), 1));
    // Taken only after the outer list has grown, because a resize may move its elements.
    std::vector<TQuad>& panelCells = work.Painting.Cells[0];
    // Place may write one unfinished cell after the finished ones, so the list is made that much
    // longer first.
    panelCells.resize(scene.Panel.CellsPlaced());
    report.Message = scene.Panel.Place(camera.Eye, panelCells, report.Cells, report.Steps);
    if (!report.Message.empty()) {
        host.ShowError(report.Message);
        return;
    }
    // Drops the spare place, which a complete walk never fills: 1600 finished cells under a higher
    // limit give a list of 1601, cut back here to 1600.
    panelCells.resize(static_cast<size_t>(report.Cells));
    bool stopped = false;
    const TObjectEnd end = scene.SampleObjects(inputs.Objects, inputs.Parameters, inputs.Options,
                                               resample, cancelled, stopped);
    if (stopped) {
        report.Cancelled = true;
        return;
    }
    if (end.Failed()) {
        // Set before the fault is raised, so that the report already names the object when the
        // exception leaves.
        report.Source = end.Source;
        if (end.Fault) RaiseFloatFault(*end.Fault);
        report.Message = end.Message;
        host.ShowError(report.Message);
        return;
    }
    report.Message = MakeScenePainting(inputs, scene, camera, mapping, picture, host, report);
    if (!report.Message.empty()) {
        host.ShowError(report.Message);
        return;
    }
    if (report.Cancelled) return;
    TPictureCanvas canvas(camera, mapping, picture);
    report.Cancelled = !PaintScene(work.Painting, canvas, &host, report.Repaints);
}

void DrawGuarded(const TDrawingInputs& inputs, TSceneSampling& scene, bool resample,
                 TPicture& picture, TDrawingHost& host, TDrawingReport& report) {
    RunForHost(host, report,
               [&] { DrawComposite(inputs, scene, resample, picture, host, report); });
}

} // namespace

bool IsPlainScene(const TDrawingInputs& inputs) {
    // An added object that is not visible leaves the scene plain, as does an empty list, for which
    // none_of is true.
    return inputs.Options.Hiding == THiding::Order && !inputs.Options.Axes &&
           std::none_of(inputs.Objects.begin(), inputs.Objects.end(), ObjectVisible);
}

void DrawScene(const TDrawingInputs& inputs, TSceneSampling& scene, TPicture& picture,
               TDrawingHost& host, TDrawingReport& report) {
    if (IsPlainScene(inputs)) return DrawSurface(inputs, scene.Panel, picture, host, report);
    DrawGuarded(inputs, scene, true, picture, host, report);
}

void DrawSceneView(const TDrawingInputs& inputs, TSceneSampling& scene, TPicture& picture,
                   TDrawingHost& host, TDrawingReport& report) {
    // Both paths get the same scene.Panel, and Holds compares neither hiding, axes nor added
    // objects, so changing only those does not by itself make DrawComposite walk the panel again.
    if (IsPlainScene(inputs)) return DrawView(inputs, scene.Panel, picture, host, report);
    DrawGuarded(inputs, scene, false, picture, host, report);
}
