// Cutting convex polygons by planes, corner by corner (Sutherland and Hodgman), with the
// edges' tags carried along.
#include "core/hiding/convex_polygon.h"

#include <cmath>

#include "core/perspective/plain_vector.h"

namespace {

// The point where the edge from p (at distance dp) to q (at distance dq, of the other sign)
// meets the plane.
TPoint3D Crossing(TPoint3D p, TPoint3D q, double dp, double dq) {
    const double t = dp / (dp - dq);
    return {p.X + (q.X - p.X) * t, p.Y + (q.Y - p.Y) * t, p.Z + (q.Z - p.Z) * t};
}

enum class TCornerSide { Front, Back, On };

TCornerSide CornerSide(double distance, double tolerance) {
    if (distance > tolerance) return TCornerSide::Front;
    if (distance < -tolerance) return TCornerSide::Back;
    return TCornerSide::On;
}

// Appends to part the corners of the polygon's part on the kept side.
void KeepSide(std::span<const TTaggedCorner> polygon, std::span<const double> distances,
              double tolerance, TCornerSide kept, std::vector<TTaggedCorner>& part) {
    const size_t start = part.size();
    const size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        const TTaggedCorner& p = polygon[i];
        const TTaggedCorner& q = polygon[j];
        const TCornerSide sideP = CornerSide(distances[i], tolerance);
        const TCornerSide sideQ = CornerSide(distances[j], tolerance);
        const bool keepP = sideP != TCornerSide::Back && sideP != TCornerSide::Front
                               ? true
                               : sideP == kept;
        const bool crosses = sideP != TCornerSide::On && sideQ != TCornerSide::On && sideP != sideQ;
        if (keepP) {
            if (crosses) {
                // The edge leaves the kept side: its part up to the plane, then the cut.
                part.push_back(p);
                part.push_back({Crossing(p.At, q.At, distances[i], distances[j]), 0});
            } else if (sideP == TCornerSide::On && sideQ != TCornerSide::On && sideQ != kept) {
                part.push_back({p.At, 0}); // from here along the cut
            } else {
                part.push_back(p);
            }
        } else if (crosses) {
            // The edge enters the kept side where it meets the plane.
            part.push_back({Crossing(p.At, q.At, distances[i], distances[j]), p.EdgeTag});
        }
    }
    if (part.size() - start < 3) part.resize(start);
}

} // namespace

bool PlaneThrough(TPoint3D a, TPoint3D b, TPoint3D c, TPlane& plane) {
    const TPoint3D u = Minus(b, a);
    const TPoint3D v = Minus(c, a);
    const TPoint3D n{u.Y * v.Z - u.Z * v.Y, u.Z * v.X - u.X * v.Z, u.X * v.Y - u.Y * v.X};
    const double length = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
    // A normal far shorter than the edges that make it: the points lie on a line.
    const double scale = std::sqrt(u.X * u.X + u.Y * u.Y + u.Z * u.Z) *
                         std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    if (!(length > 1e-12 * scale) || !std::isfinite(length)) return false;
    plane.Normal = {n.X / length, n.Y / length, n.Z / length};
    plane.Offset = plane.Normal.X * a.X + plane.Normal.Y * a.Y + plane.Normal.Z * a.Z;
    return true;
}

TPlaneSide SideOf(std::span<const double> distances, double tolerance) {
    bool front = false;
    bool back = false;
    for (const double d : distances) {
        front = front || d > tolerance;
        back = back || d < -tolerance;
    }
    if (front && back) return TPlaneSide::Both;
    if (front) return TPlaneSide::Front;
    if (back) return TPlaneSide::Back;
    return TPlaneSide::On;
}

void CutPolygon(std::span<const TTaggedCorner> polygon, std::span<const double> distances,
                double tolerance, std::vector<TTaggedCorner>& front,
                std::vector<TTaggedCorner>& back) {
    KeepSide(polygon, distances, tolerance, TCornerSide::Front, front);
    KeepSide(polygon, distances, tolerance, TCornerSide::Back, back);
}
