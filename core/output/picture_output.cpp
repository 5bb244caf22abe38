// Drawing for a file and writing the picture: the raster formats from the pixels, the vector
// formats from the painting's shapes.
#include "core/output/picture_output.h"

#include <algorithm>
#include <cerrno>

#include "core/drawing/colours.h"
#include "core/drawing/parameters.h"
#include "core/drawing/quads.h"
#include "core/drawing/scene_drawing.h"
#include "core/drawing/scene_painting.h"
#include "core/formula/messages.h"
#include "core/numeric/float_fault.h"
#include "core/output/raster_files.h"
#include "core/output/vector_drawing.h"
#include "core/output/vector_files.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"

namespace {

// The scene that DrawPicture draws, kept from one picture to the next: the frames of a
// turntable are views of one scene, sampled once; the vector pictures read its list.
TSceneSampling& PictureScene() {
    static TSceneSampling scene;
    return scene;
}

// Whether the painting has begun: it changes a pixel with its first shape, while a fault
// before it (in sampling, say) leaves the cleared picture as it was.
bool PaintingBegan(const TPicture& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (picture.PixelAt(x, y) != BackgroundColor) return true;
        }
    }
    return false;
}

// The shapes of the drawing into the vector picture: all cells after a finished drawing, the
// ones painted before the fault after a fault (the tracing meets the same fault at the same
// point), none after a message.
void TraceDrawing(const TDrawingInputs& inputs, const TPicture& picture, const TDrawingEnd& end,
                  TVectorSink& sink) {
    if (!end.Message.empty() && !(end.Fault && PaintingBegan(picture))) return;
    try {
        const TPictureWindow& window = inputs.Window;
        const TPixelMapping mapping =
            SetWindow(picture, window.X1, window.X2, window.Y1, window.Y2);
        const TCamera camera = SetCamera(inputs.Alfa, inputs.Beta, inputs.D);
        if (IsPlainScene(inputs)) {
            TraceSurface(Quads().first(end.Report.Cells), camera, mapping, inputs.Options,
                         picture, sink);
            return;
        }
        TVectorCanvas canvas(camera, mapping, picture, sink);
        int repaints = 0;
        PaintScene(PictureScene().Work().Painting, canvas, nullptr, repaints);
    } catch (const TFloatFault&) {
        // Where the painting stopped.
    }
}

bool WriteVector(const TDrawingInputs& inputs, const TPicture& picture, const TDrawingEnd& end,
                 TVectorPicture& vector, std::FILE* file) {
    TraceDrawing(inputs, picture, end, vector);
    return vector.Finish(file);
}

} // namespace

TDrawingEnd DrawPicture(const TDrawingInputs& inputs, TPictureSize size, TPicture& picture) {
    // The drawing clears the picture first: painting it white before would be work for nothing.
    picture.Resize(std::clamp(size.Width, 1, MaxPictureSide),
                   std::clamp(size.Height, 1, MaxPictureSide));
    TDrawingEnd end;
    TNoWindowHost host;
    try {
        DrawSceneView(inputs, PictureScene(), picture, host, end.Report);
        end.Message = end.Report.Message;
    } catch (const TFloatFault& fault) {
        end.Message = FloatFaultMessage(fault);
        end.Fault = true;
    }
    return end;
}

bool ReadInputs(const TPanelTexts& texts, TDrawingInputs& inputs, TDrawingEnd& end) {
    try {
        if (!ReadParameters(texts, inputs)) return true;
        end.Message = MsgCompileBadNumber;
    } catch (const TFloatFault& fault) {
        end.Message = FloatFaultMessage(fault);
    }
    return false;
}

bool WriteDrawnPicture(const TDrawingInputs& inputs, const TPicture& picture,
                       const TDrawingEnd& end, TPictureFormat format, std::FILE* file) {
    switch (format) {
    case TPictureFormat::Png: return WritePng(picture, file);
    case TPictureFormat::Ppm: return WritePpm(picture, file);
    case TPictureFormat::Gif: return WriteGif(picture, file);
    case TPictureFormat::Svg: {
        TSvgPicture svg(picture.Width(), picture.Height(), BackgroundColor);
        return WriteVector(inputs, picture, end, svg, file);
    }
    case TPictureFormat::Pdf: {
        TPdfPicture pdf(picture.Width(), picture.Height(), BackgroundColor);
        return WriteVector(inputs, picture, end, pdf, file);
    }
    }
    return false;
}

TSavedPicture SavePicture(const TDrawingInputs& inputs, TPictureSize size, TPictureFormat format,
                          const TOutputTarget& target, TPicture& picture, TAfterFault afterFault) {
    TSavedPicture saved;
    TOutputFile file;
    saved.WriteError = file.Open(target);
    saved.Drawing = DrawPicture(inputs, size, picture);
    const TDrawingEnd& end = saved.Drawing;
    const bool wanted =
        end.Message.empty() || (end.Fault && afterFault == TAfterFault::WritePainted);
    if (!saved.WriteError.empty() || !wanted) return saved; // the file is discarded unwritten
    errno = 0;
    if (!WriteDrawnPicture(inputs, picture, end, format, file.Stream())) {
        saved.WriteError = file.Fail(errno);
        return saved;
    }
    saved.WriteError = file.Commit();
    saved.Written = saved.WriteError.empty();
    return saved;
}

TSavedPicture SavePicture(const TPanelTexts& texts, const TSurfaceOptions& options,
                          TPictureSize size, TPictureFormat format, const TOutputTarget& target,
                          TPicture& picture, TAfterFault afterFault) {
    return SavePicture(texts, options, {}, size, format, target, picture, afterFault);
}

TSavedPicture SavePicture(const TPanelTexts& texts, const TSurfaceOptions& options,
                          std::span<const TSceneObject> objects, TPictureSize size,
                          TPictureFormat format, const TOutputTarget& target, TPicture& picture,
                          TAfterFault afterFault) {
    TDrawingInputs inputs;
    inputs.Options = options;
    inputs.Objects = objects;
    TSavedPicture saved;
    if (ReadInputs(texts, inputs, saved.Drawing))
        return SavePicture(inputs, size, format, target, picture, afterFault);
    // Nothing is drawn; the target is still tried, so that both failures are told.
    TOutputFile file;
    saved.WriteError = file.Open(target);
    return saved;
}
