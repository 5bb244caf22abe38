// The perspective camera and the projection, in extended precision rounded to a double
// wherever a double is stored.
#include "core/perspective/camera.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/extended.h"

namespace {

// pi and 1/180, each rounded to the 64-bit significand.
constexpr TExtended Pi = 0xc.90fdaa22168c235p-2L;
constexpr TExtended OneOver180 = 0xb.60b60b60b60b60bp-11L;

// Degrees to radians: multiplied by pi, then by 1/180.
TExtended Radians(double degrees) {
    return TExtended(degrees) * Pi * OneOver180;
}

// Dot(w1, w2) / Norm(w1) / Norm(w2) without CosAngle's short-vector test.
double RawCosAngle(TPoint3D w1, TPoint3D w2) {
    return StoreDouble(Divide(Divide(Dot(w1, w2), Norm(w1)), Norm(w2)));
}

// sqrt(1 - c^2), clamped at 0: where c is +-1 in exact arithmetic (azimuths of 90, 180, 270,
// 360), rounding can take 1 - c^2 just below zero.
TExtended Complement(double c) {
    return SquareRoot(std::max(TExtended(0), 1 - TExtended(c) * c));
}

// (x, y, z) -> (-y, x, z): a quarter turn about the z axis.
TPoint3D QuarterTurn(TPoint3D p) {
    return {-p.Y, p.X, p.Z};
}

struct TAxes {
    TPoint3D U;
    TPoint3D V;
};

// The axes for the folded normal n, from the points P1, P2, P3 where the plane n.X = 1 meets
// the coordinate axes and four cosines of the angles at n and at P1, P2:
//   AxisU = (-c3 sqrt(1 - c1^2), c4 sqrt(1 - c2^2), 0), AxisV = (c3 c1, c4 c2, cos b).
// Faults when a component of n is 0 or so small that a reciprocal or a square overflows.
TAxes ConstructAxes(TPoint3D n, TExtended b) {
    const TPoint3D origin{};
    const TPoint3D p1{StoreDouble(Divide(1, n.X)), 0, 0};
    const TPoint3D p2{0, StoreDouble(Divide(1, n.Y)), 0};
    const TPoint3D p3{0, 0, StoreDouble(Divide(1, n.Z))};
    const double c1 = RawCosAngle(VecSub(n, p1), VecSub(n, p3));
    const double c2 = RawCosAngle(VecSub(n, p2), VecSub(n, p3));
    const double c3 = RawCosAngle(VecSub(p1, origin), VecSub(p1, n));
    const double c4 = RawCosAngle(VecSub(p2, origin), VecSub(p2, n));
    return {StorePoint(-TExtended(c3) * Complement(c1), TExtended(c4) * Complement(c2), 0),
            StorePoint(TExtended(c3) * c1, TExtended(c4) * c2, ExtCos(b))};
}

// From the folded azimuth back to alpha > 90: a mirroring from 270 up, else one quarter turn
// for every 90 that the folding took off.
TAxes UnfoldAxes(TAxes axes, double alpha) {
    if (alpha >= 270) {
        axes.U.X = -axes.U.X;
        axes.V.Y = -axes.V.Y;
        return axes;
    }
    const int turns = alpha > 180 ? 2 : 1;
    for (int turn = 0; turn < turns; ++turn) {
        axes.U = QuarterTurn(axes.U);
        axes.V = QuarterTurn(axes.V);
    }
    return axes;
}

// What the construction approximates, with the sign of sin b kept: the horizontal axis to
// the right and the true upward axis of the view from the angles a, b.
TAxes ClosedFormAxes(TExtended a, TExtended b) {
    return {StorePoint(-ExtSin(a), ExtCos(a), 0),
            StorePoint(-ExtCos(a) * ExtSin(b), -ExtSin(a) * ExtSin(b), ExtCos(b))};
}

// The horizontal angle reduced into (0, 360]: -30 gives 330, 0 gives 360, 400 gives 40.
double ReduceAzimuth(double alpha) {
    if (!std::isfinite(alpha)) RaiseFloatFault(TFloatFaultKind::InvalidOperation);
    const double reduced = std::fmod(alpha, 360.0);
    return reduced <= 0 ? reduced + 360.0 : reduced;
}

} // namespace

// Whether P lies strictly in front of the eye: on the origin's side of the plane through the
// eye parallel to the picture plane (for D >= 0 that is ViewDir.P < D; a negative D puts the
// eye on the far side, looking along ViewDir). ViewDir.P is formed in extended precision, as
// ProjectPoint forms its sums.
bool InFrontOfEye(const TCamera& camera, TPoint3D p) {
    const TPoint3D& n = camera.ViewDir;
    const TExtended along = TExtended(n.X) * p.X + TExtended(n.Y) * p.Y + TExtended(n.Z) * p.Z;
    return camera.D < 0 ? along > camera.D : along < camera.D;
}

TCamera SetCamera(double alpha, double beta, double d) {
    const double azimuth = ReduceAzimuth(alpha);
    const TExtended a = Radians(azimuth);
    const TExtended b = Radians(beta);
    TCamera camera;
    camera.D = d;
    camera.Eye = StorePoint(d * ExtCos(a) * ExtCos(b), d * ExtSin(a) * ExtCos(b), d * ExtSin(b));

    // The construction works on the azimuth folded towards the first quadrant: at most two
    // quarters come off, so 100 gives 10, 200 gives 20 and 300 gives 120.
    double folded = azimuth;
    if (folded > 90) folded -= 90;
    if (folded > 90) folded -= 90;
    const TExtended foldedRadians = Radians(folded);
    const TPoint3D n =
        StorePoint(ExtCos(foldedRadians) * ExtCos(b), ExtSin(foldedRadians) * ExtCos(b), ExtSin(b));
    camera.ViewDir =
        azimuth > 90 ? StorePoint(ExtCos(a) * ExtCos(b), ExtSin(a) * ExtCos(b), ExtSin(b)) : n;

    TAxes axes;
    try {
        axes = ConstructAxes(n, b);
    } catch (const TFloatFault&) {
        // A vertical angle of 0, or a component of n too small for the construction.
        axes = ClosedFormAxes(a, b);
        camera.AxisU = axes.U;
        camera.AxisV = axes.V;
        return camera;
    }
    if (azimuth > 90) axes = UnfoldAxes(axes, azimuth);
    // The construction gives the upward axis of the view from +|beta|; below the horizon
    // the true upward axis has its horizontal part the other way round.
    if (n.Z < 0) {
        axes.V.X = -axes.V.X;
        axes.V.Y = -axes.V.Y;
    }
    camera.AxisU = axes.U;
    camera.AxisV = axes.V;
    return camera;
}
