// The sum, difference and product of two doubles as the program forms them: in extended
// precision, then stored as a double, which rounds twice (to 64 bits, then to 53). On the x87
// that is the hardware's own arithmetic; where extended precision is computed in software, the
// double operation and its exact error decide it in doubles wherever the two roundings cannot
// differ from one, and the software arithmetic only near a halfway point.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/numeric/extended.h"
#include "core/numeric/portable.h"

namespace StoredArithmetic {

// Half a unit in the last place of a double between 2^-1000 and the largest double, not a
// power of two: the distance from it to a halfway point between it and a neighbour.
inline double HalfUnit(double s) {
    const uint64_t exponentBits = BitCast<uint64_t>(s) & 0x7ff0000000000000ULL;
    return BitCast<double>(exponentBits) * 0x1p-53;
}

// Whether every value within `reach` of the double s is stored as s: no halfway point between
// s and a neighbour lies within reach. A power of two, whose neighbour below is nearer, and
// values near the ends of the double range are not decided here (false).
inline bool NearestIsS(double s, double reach) {
    const double size = std::fabs(s);
    if (!(size >= 0x1p-1000 && size <= 0x1p1000)) return false;
    if ((BitCast<uint64_t>(s) & 0x000fffffffffffffULL) == 0) return false;
    return reach < HalfUnit(s);
}

// s = round53(exact), e = exact - s. The stored result is s unless rounding the exact value to
// 64 bits can land on the halfway point between s and its neighbour: |e| within half a 64-bit
// unit of half a 53-bit unit. Results that are not finite are left to the slow path.
inline bool RoundsOnceToS(double s, double e) {
    if (e == 0) return std::isfinite(s);
    return NearestIsS(s, std::fabs(e) + HalfUnit(s) * 0x1p-10);
}

// a + b = s + e exactly (Knuth's two-sum), for finite a, b whose sum does not overflow.
inline double SumError(double a, double b, double s) {
    const double bPart = s - a;
    return (a - (s - bPart)) + (b - bPart);
}

// a * b = p + e exactly (Dekker's product, as WebAssembly has no fused multiply-add), for
// factors and products well inside the double range.
inline double ProductError(double a, double b, double p) {
    constexpr double Splitter = 0x1p27 + 1;
    const double aBig = Splitter * a;
    const double aHigh = aBig - (aBig - a);
    const double aLow = a - aHigh;
    const double bBig = Splitter * b;
    const double bHigh = bBig - (bBig - b);
    const double bLow = b - bHigh;
    return ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

inline bool FactorInRange(double v) {
    const double size = std::fabs(v);
    return size == 0 || (size >= 0x1p-450 && size <= 0x1p450);
}

// The stored a + b in doubles, into result; false where only the extended computation can
// tell (then result is untouched).
inline bool QuickSum(double a, double b, double& result) {
    const double s = a + b;
    if (!std::isfinite(s) || !RoundsOnceToS(s, SumError(a, b, s))) return false;
    result = s;
    return true;
}

// The stored a * b in doubles, as QuickSum.
inline bool QuickProduct(double a, double b, double& result) {
    if (!FactorInRange(a) || !FactorInRange(b)) return false;
    const double p = a * b;
    if (!RoundsOnceToS(p, ProductError(a, b, p))) return false;
    result = p;
    return true;
}

} // namespace StoredArithmetic

// StoreDouble(TExtended(a) + b), faults included.
inline double StoredSum(double a, double b) {
    if constexpr (ExtendedInSoftware) {
        double result = 0;
        if (StoredArithmetic::QuickSum(a, b, result)) return result;
    }
    return StoreDouble(TExtended(a) + b);
}

// StoreDouble(TExtended(a) - b), faults included.
inline double StoredDifference(double a, double b) {
    return StoredSum(a, -b);
}

// StoreDouble(TExtended(a) * b), faults included.
inline double StoredProduct(double a, double b) {
    if constexpr (ExtendedInSoftware) {
        double result = 0;
        if (StoredArithmetic::QuickProduct(a, b, result)) return result;
    }
    return StoreDouble(TExtended(a) * b);
}
