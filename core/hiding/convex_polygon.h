// Convex polygons in space, each edge carrying a tag, and their cutting by a plane: the pieces
// into which the exact hiding splits triangles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/perspective/vector.h"

// A corner of a polygon, and the tag of the edge that leaves it for the next corner (0 for an
// edge that a cut made).
struct TTaggedCorner {
    TPoint3D At;
    uint8_t EdgeTag = 0;
};

// A plane: the points p with Normal . p = Offset; Normal has length 1.
struct TPlane {
    TPoint3D Normal;
    double Offset = 0;

    double Distance(TPoint3D p) const {
        return Normal.X * p.X + Normal.Y * p.Y + Normal.Z * p.Z - Offset;
    }
};

// The plane through the three points, oriented by the right-hand turn a, b, c; nothing when
// they lie on a line (or two are equal).
bool PlaneThrough(TPoint3D a, TPoint3D b, TPoint3D c, TPlane& plane);

// How a polygon lies against a plane, each corner within tolerance of it counting as on it.
enum class TPlaneSide { Front, Back, Both, On };

// distances[k]: the signed distance of corner k from the plane.
TPlaneSide SideOf(std::span<const double> distances, double tolerance);

// Cuts the convex polygon along the plane into the part in front of it (positive distances)
// and the part behind it, appending each to its list; a part of fewer than three corners is
// not appended. Corners within tolerance of the plane belong to both parts. The parts of the
// polygon's edges keep their tags, the cut's new edge has tag 0.
void CutPolygon(std::span<const TTaggedCorner> polygon, std::span<const double> distances,
                double tolerance, std::vector<TTaggedCorner>& front,
                std::vector<TTaggedCorner>& back);
