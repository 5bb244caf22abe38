// The formula evaluator: runs a compiled postfix program for the current parameter values.
#include "formula/evaluator.h"

#include <cfloat>
#include <cmath>

#include "formula/extended_trig.h"
#include "formula/messages.h"
#include "view/float_fault.h"

namespace {

// The ends of ARCSIN and ARCCOS, set directly (the doubles nearest to pi/2 and pi).
constexpr double HalfPiDouble = 1.5707963267948966;
constexpr double PiDouble = 3.141592653589793;
// pi/2 in extended precision, for ARCCOS inside its ends.
constexpr TExtended HalfPiExtended = 1.57079632679489661923132169163975144L;

inline bool BelowTolerance(double v) {
    return std::fabs(v) < ZeroTolerance;
}

// arctan(v / sqrt(1 - v*v)) for abs(v) < 1, in extended precision.
inline TExtended ArcsinInside(double v) {
    const TExtended e = v;
    return std::atan(e / std::sqrt(1.0L - e * e));
}

// x ^ y by the power rules; returns false with the message for a forbidden base.
inline bool Power(double x, double y, double& result) {
    if (BelowTolerance(x) && y < 0) return false;
    const int32_t n = RoundToInt32(y); // invalid operation outside the 32-bit range
    if (static_cast<double>(n) == y) {
        result = IntPower(x, n);
        return true;
    }
    if (x < ZeroTolerance) return false;
    result = StoreDouble(std::exp(static_cast<TExtended>(y) * std::log(static_cast<TExtended>(x))));
    return true;
}

// The functions from EXP on: replaces v by the result, or gives the message that stops the
// evaluation (v is then left as it was).
std::string_view ApplyFunction(uint8_t tag, double v, double& result) {
    switch (tag) {
    case TokExp: result = StoreDouble(std::exp(TExtended{v})); return {};
    case TokLn:
        if (v < ZeroTolerance) return MsgBadLogArgument;
        result = StoreDouble(std::log(TExtended{v}));
        return {};
    case TokArctan: result = StoreDouble(std::atan(TExtended{v})); return {};
    case TokTan: {
        const TExtended cosine = ExtendedCos(v);
        if (std::fabs(cosine) < TExtended{ZeroTolerance}) return MsgUndefinedTangent;
        result = StoreDouble(ExtendedSin(v) / cosine);
        return {};
    }
    case TokSqr: result = StoreDouble(TExtended{v} * v); return {};
    case TokSqrt:
        if (v < 0) return MsgNegativeSqrtArgument;
        result = StoreDouble(std::sqrt(TExtended{v}));
        return {};
    case TokAbs: result = std::fabs(v); return {};
    case TokArcsin:
        if (std::fabs(v) > 1) return MsgBadArcsinArgument;
        if (v == 1 || v == -1)
            result = std::copysign(HalfPiDouble, v);
        else
            result = StoreDouble(ArcsinInside(v));
        return {};
    case TokArccos:
        if (std::fabs(v) > 1) return MsgBadArccosArgument;
        if (v == 1)
            result = 0;
        else if (v == -1)
            result = PiDouble;
        else
            result = StoreDouble(HalfPiExtended - ArcsinInside(v));
        return {};
    default: { // TokFactorial
        if (v < 0) return MsgBadFactorialArgument;
        const int32_t n = RoundToInt32(v); // invalid operation outside the 32-bit range
        if (static_cast<double>(n) != v) return MsgBadFactorialArgument;
        result = FactorialValue(n);
        return {};
    }
    }
}

} // namespace

int32_t Factorial(int32_t n) {
    // Iterative, in 32-bit arithmetic that wraps around above 12! (34! and up hold 2^32 as a
    // factor, so they wrap to 0).
    if (n <= 1) return 1;
    if (n >= 34) return 0;
    uint32_t product = 1;
    for (uint32_t k = 2; k <= static_cast<uint32_t>(n); ++k)
        product *= k;
    return static_cast<int32_t>(product);
}

double FactorialValue(int32_t n) {
    if (n <= 12) return Factorial(n);
    // Exact in extended precision up to 20!, then each product rounded to extended; the
    // loop ends by the overflow fault at 171 at the latest.
    TExtended product = 479001600.0L; // 12!
    for (int32_t k = 13; k <= n; ++k) {
        product *= k;
        if (product > static_cast<TExtended>(DBL_MAX)) RaiseFloatFault(TFloatFaultKind::Overflow);
    }
    return StoreDouble(product);
}

double EvaluateFormula(const TRpnProgram& program, std::string_view& message,
                       const TViewState& state) {
    if (message == MsgCompileBadExpression || message == MsgCompileBadNumber) return 0;
    message = {};

    // The top value is held apart (in a register); the values under it are below[1..depth-1],
    // and below[0] takes the meaningless top of the empty stack at the first push. One push
    // per program entry at most: depth never exceeds 256.
    double below[RpnProgramSize];
    double top = 0;
    int depth = 0;

    const auto push = [&](double value) {
        below[depth++] = top;
        top = value;
    };
    const auto fail = [&](std::string_view text) {
        message = text;
        return top;
    };
    std::string_view failure;

    for (const TRpnItem& item : program) {
        const uint8_t tag = item.Tag;
        switch (tag) {
        case '%': goto end_marker;
        case '$': push(item.Value); continue;
        case 'R': push(state.R); continue;
        case 'S': push(state.S); continue;
        case 'K': push(state.K); continue;
        case 'N': push(state.N); continue;
        case 'T': push(state.T); continue;
        case 'X': push(state.X); continue;
        case 'Y': push(state.Y); continue;
        case 'Z': push(state.Z); continue;
        case '+':
            if (depth < 2) return fail(MsgBadExpression);
            top = StoreDouble(TExtended{below[--depth]} + top);
            continue;
        case '-':
            if (depth < 2) return fail(MsgBadExpression);
            top = StoreDouble(TExtended{below[--depth]} - top);
            continue;
        case '*':
            if (depth < 2) return fail(MsgBadExpression);
            top = StoreDouble(TExtended{below[--depth]} * top);
            continue;
        case '/':
            if (depth < 2) return fail(MsgBadExpression);
            if (BelowTolerance(top)) return fail(MsgDivisionByZero);
            top = StoreDouble(TExtended{below[--depth]} / top);
            continue;
        case '^':
            if (depth < 2) return fail(MsgBadExpression);
            if (!Power(below[depth - 1], top, top)) return fail(MsgBadPowerBase);
            --depth;
            continue;
        case TokUnaryMinus:
            if (depth < 1) return fail(MsgBadExpression);
            top = -top;
            continue;
        case TokSin:
            if (depth < 1) return fail(MsgBadExpression);
            top = StoreDouble(ExtendedSin(top));
            continue;
        case TokCos:
            if (depth < 1) return fail(MsgBadExpression);
            top = StoreDouble(ExtendedCos(top));
            continue;
        default:
            if (tag < TokExp || tag > TokFactorial) return fail(MsgBadExpression);
            if (depth < 1) return fail(MsgBadExpression);
            failure = ApplyFunction(tag, top, top);
            if (!failure.empty()) return fail(failure);
            continue;
        }
    }

end_marker:
    if (depth == 0) return fail(MsgBadExpression); // a program without items
    if (depth > 1) message = MsgBadExpression;     // more than one value left
    return top;
}
