// Tracing the painting's shapes: the painting's own steps, with the exact coordinates kept.
#include "core/output/vector_drawing.h"

#include "core/drawing/painting.h"
#include "core/numeric/extended.h"
#include "core/perspective/corner_pixels.h"

namespace {

// One cell's corners: their pixels found as the painting finds them (the same faults, in the
// same order), and their exact positions beside.
class TCellTracer {
  public:
    TCellTracer(const TCamera& camera, const TPixelMapping& mapping, const TPicture& picture,
                const TQuad& quad, TVectorSink& sink)
        : Camera(camera), Mapping(mapping), Picture(picture), Quad(quad), Sink(sink),
          Corners(camera, mapping, quad.Corner) {}

    void Fill(std::array<int, 3> triangle, TColor colour) {
        std::array<TPixelPoint, 3> pixels;
        if (!Corners.Find(triangle, pixels) || !AllInside(pixels)) return;
        Sink.Triangle({Exact(triangle[0]), Exact(triangle[1]), Exact(triangle[2])}, colour);
    }

    void Edge(std::array<int, 2> edge) {
        std::array<TPixelPoint, 2> pixels;
        if (!Corners.Find(edge, pixels) || !AllInside(pixels)) return;
        Sink.Segment(Exact(edge[0]), Exact(edge[1]), EdgeColor);
    }

  private:
    // The raster primitives draw nothing when a pixel lies outside the picture.
    template <size_t Count> bool AllInside(const std::array<TPixelPoint, Count>& pixels) const {
        for (const TPixelPoint& p : pixels) {
            if (p.x < 0 || p.x >= Picture.Width() || p.y < 0 || p.y >= Picture.Height())
                return false;
        }
        return true;
    }

    // The corner's position before MapX and MapY round it; found only after its pixel, so
    // every step here has already succeeded once and cannot fault.
    TVectorPoint Exact(int corner) {
        const TPlanePoint plane = PlaneCoords(Camera, ProjectPoint(Camera, Quad.Corner[corner]));
        const TExtended x = TExtended(Mapping.ScaleX) * plane.u + Mapping.ShiftX;
        const TExtended y = TExtended(Mapping.ShiftY) - TExtended(Mapping.ScaleY) * plane.v;
        return {StoreDouble(x) + 0.5, StoreDouble(y) + 0.5};
    }

    const TCamera& Camera;
    const TPixelMapping& Mapping;
    const TPicture& Picture;
    const TQuad& Quad;
    TVectorSink& Sink;
    TCornerPixels Corners;
};

} // namespace

void TraceSurface(std::span<const TQuad> cells, const TCamera& camera, const TPixelMapping& mapping,
                  const TSurfaceOptions& options, const TPicture& picture, TVectorSink& sink) {
    for (int i = static_cast<int>(cells.size()) - 1; i >= 0; --i) {
        TCellTracer cell(camera, mapping, picture, cells[i], sink);
        PaintCellSteps(cells[i], camera.Eye, options, cell);
    }
}

void TraceCell(const TQuad& quad, const TCamera& camera, const TPixelMapping& mapping,
               const TCellStyle& style, const TPicture& picture, TVectorSink& sink) {
    TCellTracer cell(camera, mapping, picture, quad, sink);
    PaintCellSteps(quad, camera.Eye, style.Options, cell, style.Colours);
}
