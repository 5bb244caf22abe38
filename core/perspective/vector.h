// Points and vectors in space and the small vector toolkit of the camera and the facing test.
// Each operation computes in extended precision and stores its result as doubles.
#pragma once

// A point or vector in space.
struct TPoint3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// B - A: the vector from A to B.
TPoint3D VecSub(TPoint3D a, TPoint3D b);
// A . B
double Dot(TPoint3D a, TPoint3D b);
// A x B, right-handed.
TPoint3D Cross(TPoint3D a, TPoint3D b);
// |A|
double Norm(TPoint3D a);

// Vectors shorter than this have no direction for CosAngle (exactly this long is not shorter).
constexpr double ShortVectorLength = 1e-25;

// Cosine of the angle between A and B: Dot(A, B) / Norm(A) / Norm(B); 0 when either is shorter
// than 1e-25.
double CosAngle(TPoint3D a, TPoint3D b);

// Stores three extended values as a point, each rounded to a double (overflow fault when one
// is too large for a double).
TPoint3D StorePoint(long double x, long double y, long double z);
