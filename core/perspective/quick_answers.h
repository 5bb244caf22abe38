// Quick answers in double precision for where extended precision is computed in software: the
// facing test and a point's pixel, computed in doubles together with a bound on their error,
// and given only where that bound proves them to be what the extended computation gives.
// Elsewhere (a pixel near the edge between two, a triangle seen nearly edge-on, a point near
// the eye's plane, values near the ends of the double range) there is no quick answer and the
// extended computation decides.
#pragma once

#include <optional>

#include "core/perspective/camera.h"
#include "core/perspective/corner_pixels.h"
#include "core/perspective/pixel_mapping.h"
#include "core/perspective/vector.h"

// FacesEye(previous, corner, next, eye) (painting.h), when certain.
std::optional<bool> QuickFacesEye(TPoint3D previous, TPoint3D corner, TPoint3D next, TPoint3D eye);

// StoreDouble(dx*dx + dy*dy + dz*dz) with d = a - b in extended precision (a cell's depth key),
// when certain: the sum of squares in double-double precision, where no halfway point between
// two doubles lies within the extended computation's reach.
std::optional<double> QuickSquaredDistance(TPoint3D a, TPoint3D b);

// The numerator of the projection, the same for every point of a camera, with its bound.
struct TQuickCamera {
    double Numerator = 0;
    double NumeratorError = 0;
    bool Usable = false; // the camera's values are within the quick range
};

TQuickCamera MakeQuickCamera(const TCamera& camera);

// FindPointPixel(camera, mapping, p) (corner_pixels.h), when certain and without a fault.
std::optional<TPointPixel> QuickPointPixel(const TCamera& camera, const TQuickCamera& quick,
                                           const TPixelMapping& mapping, TPoint3D p);
