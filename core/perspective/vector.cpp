// The vector toolkit's norm and angle, in extended precision rounded to doubles.
#include "core/perspective/vector.h"

double Norm(TPoint3D a) {
    return StoreDouble(SquareRoot(SquaredNorm(a)));
}

double CosAngle(TPoint3D a, TPoint3D b) {
    const double lengthA = Norm(a);
    const double lengthB = Norm(b);
    if (lengthA < ShortVectorLength || lengthB < ShortVectorLength) return 0;
    return StoreDouble(Divide(Divide(Dot(a, b), lengthA), lengthB));
}
