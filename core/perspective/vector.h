// Points and vectors in space and the small vector toolkit of the camera and the facing test.
// Each operation computes in extended precision and stores its result as doubles. The short
// ones are defined here, where the painting's facing test inlines them.
#pragma once

#include "core/numeric/extended.h"

// A point or vector in space.
struct TPoint3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// Stores three extended values as a point, each rounded to a double (overflow fault when one
// is too large for a double).
inline TPoint3D StorePoint(TExtended x, TExtended y, TExtended z) {
    return {StoreDouble(x), StoreDouble(y), StoreDouble(z)};
}

// B - A: the vector from A to B.
inline TPoint3D VecSub(TPoint3D a, TPoint3D b) {
    return StorePoint(TExtended(b.X) - a.X, TExtended(b.Y) - a.Y, TExtended(b.Z) - a.Z);
}

// A . B
inline double Dot(TPoint3D a, TPoint3D b) {
    return StoreDouble(TExtended(a.X) * b.X + TExtended(a.Y) * b.Y + TExtended(a.Z) * b.Z);
}

// A x B, right-handed.
inline TPoint3D Cross(TPoint3D a, TPoint3D b) {
    return StorePoint(TExtended(a.Y) * b.Z - TExtended(a.Z) * b.Y,
                      TExtended(a.Z) * b.X - TExtended(a.X) * b.Z,
                      TExtended(a.X) * b.Y - TExtended(a.Y) * b.X);
}

// |A|^2 in extended precision, not rounded: what Norm takes the square root of.
inline TExtended SquaredNorm(TPoint3D a) {
    return TExtended(a.X) * a.X + TExtended(a.Y) * a.Y + TExtended(a.Z) * a.Z;
}

// |A|
double Norm(TPoint3D a);

// Vectors shorter than this have no direction for CosAngle (exactly this long is not shorter).
constexpr double ShortVectorLength = 1e-25;

// Cosine of the angle between A and B: Dot(A, B) / Norm(A) / Norm(B); 0 when either is shorter
// than 1e-25.
double CosAngle(TPoint3D a, TPoint3D b);

// The squared lengths between which CosAnglePositive needs no division: 1e-48 and 1e200,
// rounded to the 64-bit significand.
constexpr TExtended SquareFloor = 0xb.b127c53b17ec159p-163L;
constexpr TExtended SquareCeiling = 0xa.738c6bebb12d16dp+661L;

// CosAngle(A, B) > 0, with the same faults; the square roots and divisions are left out where
// the sign of the dot product settles it.
inline bool CosAnglePositive(TPoint3D a, TPoint3D b) {
    // With both squared lengths in [1e-48, 1e200], both norms lie in [1e-24, 1e100]: neither is
    // short nor overflows, and every component is at most 1e100, so the dot product and the
    // quotients stay far inside the double range (at most 3e248), and a dot product of 1e-100
    // or more gives a quotient of 1e-300 or more, a positive double. Only the dot product
    // can fault there, as it does in CosAngle.
    const TExtended squareA = SquaredNorm(a);
    const TExtended squareB = SquaredNorm(b);
    if (squareA >= SquareFloor && squareA <= SquareCeiling && squareB >= SquareFloor &&
        squareB <= SquareCeiling) {
        const double dot = Dot(a, b);
        if (dot <= 0) return false;
        if (dot >= 1e-100) return true;
    }
    return CosAngle(a, b) > 0;
}
