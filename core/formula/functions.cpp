// How each function of the formula language is applied: in extended precision, rounded to a
// double, with the message that stops the evaluation where its argument is out of its domain.
#include "core/formula/functions.h"

#include <cmath>

#include "core/formula/extended_trig.h"
#include "core/formula/factorial.h"
#include "core/formula/messages.h"
#include "core/numeric/extended.h"

namespace {

// The ends of ARCSIN and ARCCOS, set directly (the doubles nearest to pi/2 and pi).
constexpr double HalfPiDouble = 1.5707963267948966;
constexpr double PiDouble = 3.141592653589793;
// pi/2 in extended precision, for ARCCOS inside its ends.
constexpr TExtended HalfPiExtended = 0xc.90fdaa22168c235p-3L;

// arctan(v / sqrt(1 - v*v)) for abs(v) < 1, in extended precision.
TExtended ArcsinInside(double v) {
    const TExtended e = v;
    return ExtAtan(e / RawSqrt(1 - e * e));
}

std::string_view Negate(double v, double& result) {
    result = -v;
    return {};
}

std::string_view Sine(double v, double& result) {
    result = StoreDouble(ExtendedSin(v)); // 0 from 2^63 on
    return {};
}

std::string_view Cosine(double v, double& result) {
    result = StoreDouble(ExtendedCos(v));
    return {};
}

std::string_view Exponential(double v, double& result) {
    result = StoreDouble(ExtExp(TExtended{v}));
    return {};
}

std::string_view Logarithm(double v, double& result) {
    if (v < ZeroTolerance) return MsgBadLogArgument;
    result = StoreDouble(ExtLog(TExtended{v}));
    return {};
}

std::string_view Arctangent(double v, double& result) {
    result = StoreDouble(ExtAtan(TExtended{v}));
    return {};
}

// sin v / cos v, each computed on its own.
std::string_view Tangent(double v, double& result) {
    const TExtended cosine = ExtendedCos(v);
    if (Abs(cosine) < TExtended{ZeroTolerance}) return MsgUndefinedTangent;
    result = StoreDouble(ExtendedSin(v) / cosine);
    return {};
}

std::string_view Square(double v, double& result) {
    result = StoreDouble(TExtended{v} * v);
    return {};
}

std::string_view SquareRootOf(double v, double& result) {
    if (v < 0) return MsgNegativeSqrtArgument;
    result = StoreDouble(RawSqrt(TExtended{v}));
    return {};
}

std::string_view Absolute(double v, double& result) {
    result = std::fabs(v);
    return {};
}

std::string_view Arcsine(double v, double& result) {
    if (std::fabs(v) > 1) return MsgBadArcsinArgument;
    if (v == 1 || v == -1)
        result = std::copysign(HalfPiDouble, v);
    else
        result = StoreDouble(ArcsinInside(v));
    return {};
}

std::string_view Arccosine(double v, double& result) {
    if (std::fabs(v) > 1) return MsgBadArccosArgument;
    if (v == 1)
        result = 0;
    else if (v == -1)
        result = PiDouble;
    else
        result = StoreDouble(HalfPiExtended - ArcsinInside(v));
    return {};
}

// v! for a whole v >= 0: a whole number is one that rounding to a 32-bit integer gives back.
std::string_view FactorialOf(double v, double& result) {
    if (v < 0) return MsgBadFactorialArgument;
    const int32_t n = RoundToInt32(v); // invalid operation outside the 32-bit range
    if (static_cast<double>(n) != v) return MsgBadFactorialArgument;
    result = FactorialValue(n);
    return {};
}

} // namespace

const std::array<TFormulaFunction, FormulaFunctionCount> FormulaFunctions{{
    {"", TokUnaryMinus, 1, Negate},
    {"SIN", TokSin, 1, Sine},
    {"COS", TokCos, 1, Cosine},
    {"EXP", TokExp, 1, Exponential},
    {"LN", TokLn, 1, Logarithm},
    {"ARCTAN", TokArctan, 1, Arctangent},
    {"TAN", TokTan, 1, Tangent},
    {"SQR", TokSqr, 1, Square},
    {"SQRT", TokSqrt, 1, SquareRootOf},
    {"ABS", TokAbs, 1, Absolute},
    {"ARCSIN", TokArcsin, 1, Arcsine},
    {"ARCCOS", TokArccos, 1, Arccosine},
    {"FA", TokFactorial, 1, FactorialOf},
}};
