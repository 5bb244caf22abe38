// Vector helpers, the perspective camera and drawing in perspective.
#pragma once

#include "view/picture.h"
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

// Draws the segment AB in perspective; left out whole when an end lies outside the picture
// or on or behind the plane through the eye parallel to the picture plane.
void DrawSegment3D(const TViewState& state, TPicture& picture, TPoint3D a, TPoint3D b,
                   TColor colour);

// Fills the triangle ABC in perspective; left out whole as DrawSegment3D.
void FillTriangle3D(const TViewState& state, TPicture& picture, TPoint3D a, TPoint3D b,
                    TPoint3D c, TColor colour);
