// Running error analysis in doubles: each value is carried with a bound on its distance from
// the exact value of the same expression on the same inputs. The extended computation follows
// the same expression, rounding each result to 64 bits and each stored double to 53, so its
// distance from the exact value obeys the same bound; where the bound cannot reach across a
// decision (the sign of a dot product, the edge between two pixels), both computations decide
// alike.
#include "core/perspective/quick_answers.h"

#include <cmath>

#include "core/numeric/stored_arithmetic.h"

namespace {

// One rounding, to 53 bits, or to 64 and then to 53, of a result of size |z|, is at most
// Unit * |z|; the margin also covers the roundings of the bounds themselves.
constexpr double Unit = 0x1.01p-53;
// Below the normal doubles a rounding is off by up to 2^-1075 whatever the size.
constexpr double Underflow = 0x1p-1070;
// Inputs up to this size keep every value below (and every product of two above 10^-200
// apart from underflow), far from overflow.
constexpr double InputLimit = 1e100;

// A value and a bound on its distance from the exact one.
struct TBounded {
    double Value = 0;
    double Error = 0;
};

TBounded Exact(double value) {
    return {value, 0};
}

// The result z of an operation whose exact operands' error propagates as `carried`: the
// rounding of z adds at most Unit times its size, taken as far as the other computation's
// result may lie from z.
TBounded Rounded(double z, double carried) {
    return {z, carried + Unit * (std::fabs(z) + 2 * carried) + Underflow};
}

TBounded operator+(TBounded a, TBounded b) {
    return Rounded(a.Value + b.Value, a.Error + b.Error);
}

TBounded operator-(TBounded a, TBounded b) {
    return Rounded(a.Value - b.Value, a.Error + b.Error);
}

TBounded operator-(TBounded a) {
    return {-a.Value, a.Error};
}

TBounded operator*(TBounded a, TBounded b) {
    return Rounded(a.Value * b.Value,
                   std::fabs(a.Value) * b.Error + std::fabs(b.Value) * a.Error + a.Error * b.Error);
}

// Nothing when the divisor's bound reaches zero. Either computation's divisor is at least
// room from zero.
std::optional<TBounded> Quotient(TBounded a, TBounded b) {
    const double room = std::fabs(b.Value) - 2 * b.Error;
    if (!(room > 0)) return std::nullopt;
    const double z = a.Value / b.Value;
    return Rounded(z, (a.Error + std::fabs(z) * b.Error) / room);
}

// The extended computation's value lies within twice the bound of this one (each within the
// bound of the exact value); three times leaves room for what the bounds leave out (terms in
// the square of the unit).
constexpr double Reach = 3;

// Whether a bounded value is certainly above (1), below (-1) `edge` in both computations, or
// may be on either side (0).
int SideOf(TBounded a, double edge) {
    if (a.Value - Reach * a.Error > edge) return 1;
    if (a.Value + Reach * a.Error < edge) return -1;
    return 0;
}

bool WithinLimit(double value) {
    return std::fabs(value) <= InputLimit;
}

bool WithinLimit(TPoint3D p) {
    return WithinLimit(p.X) && WithinLimit(p.Y) && WithinLimit(p.Z);
}

struct TBoundedPoint {
    TBounded X, Y, Z;
};

TBoundedPoint Difference(TPoint3D from, TPoint3D to) { // VecSub(from, to) = to - from
    return {Exact(to.X) - Exact(from.X), Exact(to.Y) - Exact(from.Y), Exact(to.Z) - Exact(from.Z)};
}

TBoundedPoint CrossOf(const TBoundedPoint& a, const TBoundedPoint& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

TBounded DotOf(const TBoundedPoint& a, const TBoundedPoint& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// The squared length lies between the bounds CosAnglePositive decides by the dot product
// alone, 1e-48 and 1e200, with room to spare.
bool SquareInRange(const TBoundedPoint& a) {
    const TBounded square = DotOf(a, a);
    return SideOf(square, 1e-47) > 0 && SideOf(square, 1e199) < 0;
}

// The pixel of a value of size up to this is certain not to fault. Below it the sums with 0.5
// below round by less than 2^-23, far less than the slack added to the reach.
constexpr double PixelLimit = 0x1p30;
constexpr double PixelSlack = 0x1p-20;

// The nearest integer to a value with its bound, when no edge between two integers (where a
// tie would go to the even one) lies within its reach.
std::optional<int32_t> CertainPixel(TBounded a) {
    if (!(std::fabs(a.Value) < PixelLimit)) return std::nullopt;
    const double reach = Reach * a.Error + PixelSlack;
    const double low = std::floor(a.Value - reach + 0.5);
    const double high = std::floor(a.Value + reach + 0.5);
    if (low != high) return std::nullopt;
    return static_cast<int32_t>(low);
}

// x = High + Low exactly (or nearly, in the last sums), |Low| at most half a unit of High.
struct TDoubleDouble {
    double High = 0;
    double Low = 0;
};

TDoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    return {s, StoredArithmetic::SumError(a, b, s)};
}

// (a - b)^2 to some 2^-100 of its size; |a - b| within 2^-440 .. 2^440 or 0, where the
// square's error is exact.
TDoubleDouble SquaredDifference(double a, double b) {
    const TDoubleDouble d = TwoSum(a, -b);
    const double square = d.High * d.High;
    return {square,
            StoredArithmetic::ProductError(d.High, d.High, square) + d.Low * (2 * d.High + d.Low)};
}

TDoubleDouble Plus(TDoubleDouble x, TDoubleDouble y) {
    const TDoubleDouble s = TwoSum(x.High, y.High);
    return TwoSum(s.High, s.Low + x.Low + y.Low);
}

bool SquareRootInRange(double d) {
    const double size = std::fabs(d);
    return size == 0 || (size >= 0x1p-440 && size <= 0x1p440);
}

} // namespace

std::optional<double> QuickSquaredDistance(TPoint3D a, TPoint3D b) {
    if (!SquareRootInRange(a.X - b.X) || !SquareRootInRange(a.Y - b.Y) ||
        !SquareRootInRange(a.Z - b.Z))
        return std::nullopt;
    const TDoubleDouble sum = Plus(Plus(SquaredDifference(a.X, b.X), SquaredDifference(a.Y, b.Y)),
                                   SquaredDifference(a.Z, b.Z));
    // The extended computation rounds each difference, square and sum to 64 bits: five
    // roundings of terms that are all positive, each at most 2^-64 of the sum; its double is
    // High unless a halfway point next to High lies within that reach (and some to spare).
    const double reach = std::fabs(sum.Low) + sum.High * 0x1p-59;
    if (!StoredArithmetic::NearestIsS(sum.High, reach)) return std::nullopt;
    return sum.High;
}

std::optional<bool> QuickFacesEye(TPoint3D previous, TPoint3D corner, TPoint3D next, TPoint3D eye) {
    if (!WithinLimit(previous) || !WithinLimit(corner) || !WithinLimit(next) || !WithinLimit(eye))
        return std::nullopt;
    const TBoundedPoint toNext = Difference(corner, next);
    const TBoundedPoint toPrevious = Difference(corner, previous);
    const TBoundedPoint normal = CrossOf(toNext, toPrevious);
    const TBoundedPoint toEye = Difference(corner, eye);
    if (!SquareInRange(toEye) || !SquareInRange(normal)) return std::nullopt;
    const int side = SideOf(DotOf(toEye, normal), 0);
    if (side == 0) return std::nullopt;
    return side > 0;
}

TQuickCamera MakeQuickCamera(const TCamera& camera) {
    TQuickCamera quick;
    const TPoint3D& n = camera.ViewDir;
    const TPoint3D& eye = camera.Eye;
    if (!WithinLimit(n) || !WithinLimit(eye) || !WithinLimit(camera.D) ||
        !WithinLimit(camera.AxisU) || !WithinLimit(camera.AxisV))
        return quick;
    const TBounded numerator =
        -Exact(n.X) * Exact(eye.X) - Exact(n.Y) * Exact(eye.Y) - Exact(n.Z) * Exact(eye.Z);
    quick.Numerator = numerator.Value;
    quick.NumeratorError = numerator.Error;
    quick.Usable = true;
    return quick;
}

std::optional<TPointPixel> QuickPointPixel(const TCamera& camera, const TQuickCamera& quick,
                                           const TPixelMapping& mapping, TPoint3D p) {
    if (!quick.Usable || !WithinLimit(p)) return std::nullopt;
    const TPoint3D& n = camera.ViewDir;
    const TPoint3D& eye = camera.Eye;
    // In front of the eye: ViewDir . P against D (InFrontOfEye).
    const TBounded along =
        Exact(n.X) * Exact(p.X) + Exact(n.Y) * Exact(p.Y) + Exact(n.Z) * Exact(p.Z);
    const int side = SideOf(along, camera.D);
    if (side == 0) return std::nullopt;
    TPointPixel found;
    found.InFront = camera.D < 0 ? side > 0 : side < 0;
    if (!found.InFront) return found;
    // ProjectPoint, PlaneCoords, MapX and MapY, as they compute.
    const TBoundedPoint fromEye{Exact(p.X) - Exact(eye.X), Exact(p.Y) - Exact(eye.Y),
                                Exact(p.Z) - Exact(eye.Z)};
    const TBounded denominator =
        fromEye.X * Exact(n.X) + fromEye.Y * Exact(n.Y) + fromEye.Z * Exact(n.Z);
    const std::optional<TBounded> t =
        Quotient({quick.Numerator, quick.NumeratorError}, denominator);
    if (!t) return std::nullopt;
    const TBoundedPoint projected{fromEye.X * *t + Exact(eye.X), fromEye.Y * *t + Exact(eye.Y),
                                  fromEye.Z * *t + Exact(eye.Z)};
    if (!WithinLimit(projected.X.Value) || !WithinLimit(projected.Y.Value) ||
        !WithinLimit(projected.Z.Value))
        return std::nullopt;
    const TPoint3D& axisU = camera.AxisU;
    const TPoint3D& axisV = camera.AxisV;
    const TBounded u =
        Exact(axisU.X) * projected.X + Exact(axisU.Y) * projected.Y + Exact(axisU.Z) * projected.Z;
    const TBounded v =
        Exact(axisV.X) * projected.X + Exact(axisV.Y) * projected.Y + Exact(axisV.Z) * projected.Z;
    if (!WithinLimit(u.Value) || !WithinLimit(v.Value) || !WithinLimit(mapping.ScaleX) ||
        !WithinLimit(mapping.ScaleY) || !WithinLimit(mapping.ShiftX) ||
        !WithinLimit(mapping.ShiftY))
        return std::nullopt;
    const std::optional<int32_t> x =
        CertainPixel(Exact(mapping.ScaleX) * u + Exact(mapping.ShiftX));
    const std::optional<int32_t> y =
        CertainPixel(Exact(mapping.ShiftY) - Exact(mapping.ScaleY) * v);
    if (!x || !y) return std::nullopt;
    found.Reached = TPixelStage::Done;
    found.Pixel = {*x, *y};
    return found;
}
