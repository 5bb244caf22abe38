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

// The stages of finding a point's pixel are defined here (and the mapping's in
// pixel_mapping.h), where the search for a drawing's pixels inlines them.

// Where the line from the eye through P meets the picture plane. No guard: a point on the
// plane through the eye parallel to the picture plane is a division-by-zero fault.
inline TPoint3D ProjectPoint(const TCamera& camera, TPoint3D p) {
    const TPoint3D& n = camera.ViewDir;
    const TPoint3D& eye = camera.Eye;
    const TExtended numerator =
        -TExtended(n.X) * eye.X - TExtended(n.Y) * eye.Y - TExtended(n.Z) * eye.Z;
    const TExtended denominator = (TExtended(p.X) - eye.X) * n.X + (TExtended(p.Y) - eye.Y) * n.Y +
                                  (TExtended(p.Z) - eye.Z) * n.Z;
    const TExtended t = Divide(numerator, denominator);
    return StorePoint((TExtended(p.X) - eye.X) * t + eye.X, (TExtended(p.Y) - eye.Y) * t + eye.Y,
                      (TExtended(p.Z) - eye.Z) * t + eye.Z);
}

// (AxisU . Q, AxisV . Q).
inline TPlanePoint PlaneCoords(const TCamera& camera, TPoint3D q) {
    return {Dot(camera.AxisU, q), Dot(camera.AxisV, q)};
}

// Whether P lies strictly in front of the plane through the eye parallel to the picture plane,
// on the side of the origin (ViewDir . P < D for D >= 0). Only such points are projected.
bool InFrontOfEye(const TCamera& camera, TPoint3D p);
