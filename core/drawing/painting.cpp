// The painter's order: farthest cell first, each point's pixel found once per drawing.
#include "core/drawing/painting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/perspective/corner_pixels.h"
#include "core/perspective/quick_answers.h"
#include "core/raster/raster.h"

// The normal of the triangle (previous, corner, next) is (next - corner) x (previous -
// corner); it faces the eye when it makes an angle below 90 degrees with the vector from the
// corner to the eye. A degenerate triangle has a zero cosine and faces away.
bool FacesEye(TPoint3D previous, TPoint3D corner, TPoint3D next, TPoint3D eye) {
    if constexpr (ExtendedInSoftware) {
        if (const std::optional<bool> quick = QuickFacesEye(previous, corner, next, eye))
            return *quick;
    }
    const TPoint3D toNext = VecSub(corner, next);
    const TPoint3D toPrevious = VecSub(corner, previous);
    const TPoint3D normal = Cross(toNext, toPrevious);
    const TPoint3D toEye = VecSub(corner, eye);
    return CosAnglePositive(toEye, normal);
}

double FacingCosine(TPoint3D previous, TPoint3D corner, TPoint3D next, TPoint3D eye) {
    const TPoint3D normal = Cross(VecSub(corner, next), VecSub(corner, previous));
    return CosAngle(VecSub(corner, eye), normal);
}

TColor ShadedColor(TColor side, double cosine) {
    const double size = std::min(1.0, std::abs(cosine));
    const int level = static_cast<int>(size * 255.0 + 0.5); // 0 to 255
    const int weight = 85 + (170 * level + 127) / 255;      // 85 to 255
    const auto darken = [weight](uint8_t channel) {
        return static_cast<uint8_t>((channel * weight + 127) / 255);
    };
    return {darken(side.Red), darken(side.Green), darken(side.Blue)};
}

namespace {

// Draws through the corners' requests: a triangle or segment with a corner behind the eye is
// left out, and a corner's fault is raised by the first request that needs it.
class TRequestedCorners {
  public:
    TRequestedCorners(TCornerPixels& corners, TPicture& picture)
        : Corners(corners), Picture(picture) {}
    void Fill(std::array<int, 3> triangle, TColor colour) {
        std::array<TPixelPoint, 3> pixels;
        if (Corners.Find(triangle, pixels))
            FillTriangle(Picture, pixels[0], pixels[1], pixels[2], colour);
    }
    void Edge(std::array<int, 2> edge) {
        std::array<TPixelPoint, 2> pixels;
        if (Corners.Find(edge, pixels)) DrawLine(Picture, pixels[0], pixels[1], EdgeColor);
    }

  private:
    TCornerPixels& Corners;
    TPicture& Picture;
};

// Draws with the pixels of four corners that are all in front of the eye and found.
class TFoundCorners {
  public:
    TFoundCorners(const std::array<TPixelPoint, 4>& pixels, TPicture& picture)
        : Pixels(pixels), Picture(picture) {}
    void Fill(std::array<int, 3> triangle, TColor colour) {
        FillTriangle(Picture, Pixels[triangle[0]], Pixels[triangle[1]], Pixels[triangle[2]],
                     colour);
    }
    void Edge(std::array<int, 2> edge) {
        DrawLine(Picture, Pixels[edge[0]], Pixels[edge[1]], EdgeColor);
    }

  private:
    const std::array<TPixelPoint, 4>& Pixels;
    TPicture& Picture;
};

// The pixels of the points of the drawing under way, found before its first cell is painted;
// kept for the whole program, and grown only for a drawing of more points than any before, so
// that a drawing allocates nothing and touches no more memory than its points need.
std::vector<TPointPixel> DrawingPixels;

} // namespace

void PaintQuad(const TQuad& quad, const TCamera& camera, const TPixelMapping& mapping,
               const TSurfaceOptions& options, TPicture& picture, const TSideColours& sides) {
    TCornerPixels corners(camera, mapping, quad.Corner);
    TRequestedCorners draw(corners, picture);
    PaintCellSteps(quad, camera.Eye, options, draw, sides);
}

bool PaintSurface(std::span<const TQuad> cells, std::span<const TPoint3D> points,
                  const TCamera& camera, const TPixelMapping& mapping,
                  const TSurfaceOptions& options, TPicture& picture, TDrawingHost& host,
                  int& repaints) {
    // Each grid point once, however many cells share it; a fault is kept with its point and
    // raised by the first cell that needs it, as finding the point there would raise it.
    if (DrawingPixels.size() < points.size()) DrawingPixels.resize(points.size());
    for (size_t k = 0; k < points.size(); ++k)
        DrawingPixels[k] = FindPointPixel(camera, mapping, points[k]);
    for (int i = static_cast<int>(cells.size()) - 1; i >= 0; --i) {
        if (host.CancelRequested()) return false;
        TCornerPixels corners(DrawingPixels.data(), cells[i].PointIndex);
        std::array<TPixelPoint, 4> pixels;
        if (corners.FindAllShared(pixels)) {
            TFoundCorners draw(pixels, picture);
            PaintCellSteps(cells[i], camera.Eye, options, draw);
        } else {
            TRequestedCorners draw(corners, picture);
            PaintCellSteps(cells[i], camera.Eye, options, draw);
        }
        if (i % 100 == 0) {
            host.RepaintPicture();
            ++repaints;
        }
    }
    return true;
}
