// Vector helpers, the perspective camera and drawing in perspective.
#pragma once

#include <array>
#include <cstddef>

#include "view/picture.h"
#include "view/raster.h"
#include "view/view_state.h"

// B - A, the vector from A to B.
TPoint3D VecSub(TPoint3D a, TPoint3D b);
double Dot(TPoint3D a, TPoint3D b);
// A x B, right-handed.
TPoint3D Cross(TPoint3D a, TPoint3D b);
double Norm(TPoint3D a);
// Vectors shorter than this have no direction for CosAngle (exactly this long is not shorter).
constexpr double ShortVectorLength = 1e-25;

// Cosine of the angle between A and B; 0 when either is shorter than 1e-25.
double CosAngle(TPoint3D a, TPoint3D b);

// A point of the picture plane in AxisU/AxisV coordinates.
struct TPlanePoint {
    double u = 0;
    double v = 0;
};

// Sets Eye, ViewDir, AxisU and AxisV of the state from the horizontal angle alpha and the
// vertical angle beta (degrees) and the centre distance d. alpha is first reduced into
// (0, 360]; (AxisU, AxisV, ViewDir) is then a right-handed orthonormal frame (up to
// rounding) for every beta, AxisU horizontal and to the right, AxisV the viewer's up.
// Never fails for finite angles.
void SetCamera(TViewState& state, double alpha, double beta, double d);

// Where the line from the eye through P meets the picture plane. No guard: a point on the
// plane through the eye parallel to the picture plane is a division-by-zero fault.
TPoint3D ProjectPoint(const TViewState& state, TPoint3D p);

// (AxisU . Q, AxisV . Q).
TPlanePoint PlaneCoords(const TViewState& state, TPoint3D q);

// Whether P lies strictly in front of the plane through the eye parallel to the picture plane,
// on the side of the origin (ViewDir . P < D for D >= 0). Only such points are projected.
bool InFrontOfEye(const TViewState& state, TPoint3D p);

// The pixels of up to four space points, each found once and only when a segment or triangle
// first needs it. The points of one request are tested against the eye plane first, then
// projected, then taken into plane coordinates, then mapped, each stage for every point
// before the next, so the first fault is the one that stage order gives; a point found
// before cannot fault again.
class TCornerPixels {
  public:
    // points: at most four, living as long as this object.
    TCornerPixels(const TViewState& state, const TPoint3D* points) : State(state), Points(points) {}

    // The pixels of the given points, or false when one of them is not in front of the eye
    // (the segment or triangle is then left out whole).
    template <size_t Count>
    bool Find(const std::array<int, Count>& corners, std::array<TPixelPoint, Count>& pixels);

  private:
    bool Visible(int corner);
    void Project(int corner);
    void TakePlaneCoords(int corner);
    void Map(int corner);

    const TViewState& State;
    const TPoint3D* Points;
    std::array<int, 4> InFront{-1, -1, -1, -1}; // -1 not yet tested
    std::array<int, 4> Stage{};                 // 0 none, 1 projected, 2 plane, 3 pixel
    std::array<TPoint3D, 4> Projected;
    std::array<TPlanePoint, 4> Plane;
    std::array<TPixelPoint, 4> Pixel;
};

template <size_t Count>
bool TCornerPixels::Find(const std::array<int, Count>& corners,
                         std::array<TPixelPoint, Count>& pixels) {
    for (const int corner : corners) {
        if (!Visible(corner)) return false;
    }
    for (const int corner : corners)
        Project(corner);
    for (const int corner : corners)
        TakePlaneCoords(corner);
    for (size_t i = 0; i < Count; ++i) {
        Map(corners[i]);
        pixels[i] = Pixel[corners[i]];
    }
    return true;
}

// Draws the segment AB in perspective; left out whole when an end lies outside the picture
// or on or behind the plane through the eye parallel to the picture plane.
void DrawSegment3D(const TViewState& state, TPicture& picture, TPoint3D a, TPoint3D b,
                   TColor colour);

// Fills the triangle ABC in perspective; left out whole as DrawSegment3D.
void FillTriangle3D(const TViewState& state, TPicture& picture, TPoint3D a, TPoint3D b, TPoint3D c,
                    TColor colour);
