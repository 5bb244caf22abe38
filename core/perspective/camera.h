// The perspective camera: the eye and the picture plane's axes from the viewing angles, and the
// projection of a space point onto the picture plane.
#pragma once

#include "core/perspective/vector.h"

struct TCamera {
    double D = 0;     // centre distance: distance of the eye from the origin
    TPoint3D Eye;     // centre of projection
    TPoint3D ViewDir; // unit normal of the picture plane, from the origin towards the eye
    TPoint3D AxisU;   // horizontal axis of the picture plane
    TPoint3D AxisV;   // vertical axis of the picture plane
};

// A point of the picture plane in AxisU/AxisV coordinates.
struct TPlanePoint {
    double u = 0;
    double v = 0;
};

// The camera for the horizontal angle alpha and the vertical angle beta (degrees) and the
// centre distance d. alpha is first reduced into (0, 360]; (AxisU, AxisV, ViewDir) is then a
// right-handed orthonormal frame (up to rounding) for every beta, AxisU horizontal and to the
// right, AxisV the viewer's up. Never fails for finite angles; a NaN or infinite alpha is an
// invalid-operation fault.
TCamera SetCamera(double alpha, double beta, double d);

// Where the line from the eye through P meets the picture plane. No guard: a point on the
// plane through the eye parallel to the picture plane is a division-by-zero fault.
TPoint3D ProjectPoint(const TCamera& camera, TPoint3D p);

// (AxisU . Q, AxisV . Q).
TPlanePoint PlaneCoords(const TCamera& camera, TPoint3D q);

// Whether P lies strictly in front of the plane through the eye parallel to the picture plane,
// on the side of the origin (ViewDir . P < D for D >= 0). Only such points are projected.
bool InFrontOfEye(const TCamera& camera, TPoint3D p);
