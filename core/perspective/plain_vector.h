// Points and vectors in plain double arithmetic, each operation rounded once as every machine
// rounds it: for the shapes beyond the program's own cells (the exact hiding, the axes, the
// 3D files' tubes), which the extended arithmetic of vector.h does not serve.
#pragma once

#include <cmath>

#include "core/perspective/vector.h"

inline TPoint3D Plus(TPoint3D a, TPoint3D b) {
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}

// a - b
inline TPoint3D Minus(TPoint3D a, TPoint3D b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

inline TPoint3D Times(TPoint3D a, double k) {
    return {a.X * k, a.Y * k, a.Z * k};
}

inline double DotOf(TPoint3D a, TPoint3D b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// a x b, right-handed.
inline TPoint3D CrossOf(TPoint3D a, TPoint3D b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

inline double LengthOf(TPoint3D a) {
    return std::sqrt(DotOf(a, a));
}

// a / |a|; the zero vector for a zero vector.
inline TPoint3D Unit(TPoint3D a) {
    const double length = LengthOf(a);
    return length > 0 ? Times(a, 1 / length) : TPoint3D{};
}

// The point a fraction t of the way from a to b.
inline TPoint3D Along(TPoint3D a, TPoint3D b, double t) {
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t};
}
