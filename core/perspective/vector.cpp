// The vector toolkit, in extended precision rounded to doubles.
#include "core/perspective/vector.h"

#include "core/numeric/extended.h"

TPoint3D StorePoint(TExtended x, TExtended y, TExtended z) {
    return {StoreDouble(x), StoreDouble(y), StoreDouble(z)};
}

TPoint3D VecSub(TPoint3D a, TPoint3D b) {
    return StorePoint(TExtended(b.X) - a.X, TExtended(b.Y) - a.Y, TExtended(b.Z) - a.Z);
}

double Dot(TPoint3D a, TPoint3D b) {
    return StoreDouble(TExtended(a.X) * b.X + TExtended(a.Y) * b.Y + TExtended(a.Z) * b.Z);
}

TPoint3D Cross(TPoint3D a, TPoint3D b) {
    return StorePoint(TExtended(a.Y) * b.Z - TExtended(a.Z) * b.Y,
                      TExtended(a.Z) * b.X - TExtended(a.X) * b.Z,
                      TExtended(a.X) * b.Y - TExtended(a.Y) * b.X);
}

double Norm(TPoint3D a) {
    return StoreDouble(
        SquareRoot(TExtended(a.X) * a.X + TExtended(a.Y) * a.Y + TExtended(a.Z) * a.Z));
}

double CosAngle(TPoint3D a, TPoint3D b) {
    const double lengthA = Norm(a);
    const double lengthB = Norm(b);
    if (lengthA < ShortVectorLength || lengthB < ShortVectorLength) return 0;
    return StoreDouble(Divide(Divide(Dot(a, b), lengthA), lengthB));
}
