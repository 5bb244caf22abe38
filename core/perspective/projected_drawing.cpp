// A space segment or triangle: projected, mapped to pixels and drawn.
#include "core/perspective/projected_drawing.h"

#include <array>

#include "core/perspective/corner_pixels.h"
#include "core/raster/raster.h"

// Find returns false when an end is not in front of the eye, and nothing is drawn; a fault in
// projecting or mapping leaves before DrawLine is called.
void DrawSegment3D(const TCamera& camera, const TPixelMapping& mapping, TPicture& picture,
                   TPoint3D a, TPoint3D b, TColor colour) {
    const TPoint3D ends[] = {a, b};
    TCornerPixels corners(camera, mapping, ends);
    std::array<TPixelPoint, 2> pixels;
    if (corners.Find<2>({0, 1}, pixels)) DrawLine(picture, pixels[0], pixels[1], colour);
}

void FillTriangle3D(const TCamera& camera, const TPixelMapping& mapping, TPicture& picture,
                    TPoint3D a, TPoint3D b, TPoint3D c, TColor colour) {
    const TPoint3D points[] = {a, b, c};
    // Keeps only a pointer to the array, which must outlive it. Among faults in one stage, the
    // lowest corner's is raised.
    TCornerPixels corners(camera, mapping, points);
    std::array<TPixelPoint, 3> pixels;
    if (corners.Find<3>({0, 1, 2}, pixels))
        FillTriangle(picture, pixels[0], pixels[1], pixels[2], colour);
}
