// The painter's order: farthest cell first, each point's pixel found once per drawing.
#include "core/drawing/painting.h"

#include <array>
#include <memory>

#include "core/drawing/colours.h"
#include "core/perspective/corner_pixels.h"
#include "core/raster/raster.h"

// The normal of the triangle (previous, corner, next) is (next - corner) x (previous -
// corner); it faces the eye when it makes an angle below 90 degrees with the vector from the
// corner to the eye. A degenerate triangle has a zero cosine and faces away.
bool FacesEye(TPoint3D previous, TPoint3D corner, TPoint3D next, TPoint3D eye) {
    const TPoint3D toNext = VecSub(corner, next);
    const TPoint3D toPrevious = VecSub(corner, previous);
    const TPoint3D normal = Cross(toNext, toPrevious);
    const TPoint3D toEye = VecSub(corner, eye);
    return CosAngle(toEye, normal) > 0;
}

namespace {

void Fill(TCornerPixels& corners, TPicture& picture, std::array<int, 3> triangle, TColor colour) {
    std::array<TPixelPoint, 3> pixels;
    if (corners.Find(triangle, pixels))
        FillTriangle(picture, pixels[0], pixels[1], pixels[2], colour);
}

void Edge(TCornerPixels& corners, TPicture& picture, std::array<int, 2> edge) {
    std::array<TPixelPoint, 2> pixels;
    if (corners.Find(edge, pixels)) DrawLine(picture, pixels[0], pixels[1], EdgeColor);
}

// The pixels of the points of the drawing under way, found before its first cell is painted;
// kept for the whole program, so that a drawing allocates nothing.
std::unique_ptr<TPointPixel[]> DrawingPixels;

void Paint(const TQuad& quad, const TCamera& camera, TCornerPixels& corners, TPicture& picture) {
    const auto& [p0, p1, p2, p3] = quad.Corner;
    const bool frontA = FacesEye(p0, p1, p2, camera.Eye);
    Fill(corners, picture, {0, 1, 2}, frontA ? FrontColor : BackColor);
    Edge(corners, picture, {0, 1});
    Edge(corners, picture, {1, 2});
    const bool frontB = FacesEye(p2, p3, p0, camera.Eye);
    Fill(corners, picture, {2, 3, 0}, frontB ? FrontColor : BackColor);
    Edge(corners, picture, {2, 3});
    Edge(corners, picture, {3, 0});
    if (frontA != frontB) Edge(corners, picture, {0, 2});
}

} // namespace

void PaintQuad(const TQuad& quad, const TCamera& camera, const TPixelMapping& mapping,
               TPicture& picture) {
    TCornerPixels corners(camera, mapping, quad.Corner);
    Paint(quad, camera, corners, picture);
}

bool PaintSurface(std::span<const TQuad> cells, std::span<const TPoint3D> points,
                  const TCamera& camera, const TPixelMapping& mapping, TPicture& picture,
                  TDrawingHost& host, int& repaints) {
    // Each grid point once, however many cells share it; a fault is kept with its point and
    // raised by the first cell that needs it, as finding the point there would raise it.
    if (!DrawingPixels) DrawingPixels = std::make_unique<TPointPixel[]>(PointCapacity);
    for (size_t k = 0; k < points.size(); ++k)
        DrawingPixels[k] = FindPointPixel(camera, mapping, points[k]);
    for (int i = static_cast<int>(cells.size()) - 1; i >= 0; --i) {
        if (host.CancelRequested()) return false;
        TCornerPixels corners(DrawingPixels.get(), cells[i].PointIndex);
        Paint(cells[i], camera, corners, picture);
        if (i % 100 == 0) {
            host.RepaintPicture();
            ++repaints;
        }
    }
    return true;
}
