// The software extended precision's maths functions, through quadruple precision: the sine,
// cosine and arc tangent of the platform's quadruple-precision library, and an exponential and
// a logarithm of their own (some libraries give those only in double precision).
#include "core/numeric/soft_extended_math.h"

#include <array>
#include <cfloat>
#include <cstdint>

// The build says where quadruple precision comes from (cmake/extended_precision.cmake).
#if !defined(LINPERSP_QUAD_FROM_LIBQUADMATH)
static_assert(LDBL_MANT_DIG == 113, "without libquadmath, long double must be quadruple");
#include <cmath>
using TQuad = long double;
namespace {
TQuad QuadSin(TQuad x) {
    return sinl(x);
}
TQuad QuadCos(TQuad x) {
    return cosl(x);
}
TQuad QuadAtan(TQuad x) {
    return atanl(x);
}
} // namespace
#else
// libquadmath (GCC's): its header is not on every compiler's path, so its functions are
// declared here.
using TQuad = __float128;
extern "C" {
__float128 sinq(__float128);
__float128 cosq(__float128);
__float128 atanq(__float128);
}
namespace {
TQuad QuadSin(TQuad x) {
    return sinq(x);
}
TQuad QuadCos(TQuad x) {
    return cosq(x);
}
TQuad QuadAtan(TQuad x) {
    return atanq(x);
}
} // namespace
#endif

namespace {

using TWide = unsigned __int128;
constexpr int QuadBias = 16383;
constexpr int QuadFractionBits = 112;

// A quadruple-precision value as its sign, exponent and 113-bit significand (value =
// Significand * 2^(Exponent - 112)), the significand with bit 112 set unless it is zero.
struct TQuadParts {
    bool Negative = false;
    int32_t Exponent = 0;
    TWide Significand = 0;
    bool Special = false; // infinity or NaN
};

TQuadParts PartsOf(TQuad q) {
    const auto bits = __builtin_bit_cast(TWide, q);
    TQuadParts parts;
    parts.Negative = (bits >> 127) != 0;
    const int field = static_cast<int>(bits >> QuadFractionBits) & 0x7fff;
    const TWide fraction = bits & ((TWide{1} << QuadFractionBits) - 1);
    parts.Special = field == 0x7fff;
    if (field == 0) {
        parts.Exponent = 1 - QuadBias;
        parts.Significand = fraction;
    } else {
        parts.Exponent = field - QuadBias;
        parts.Significand = fraction | (TWide{1} << QuadFractionBits);
    }
    return parts;
}

int BitLength(TWide value) {
    const auto high = static_cast<uint64_t>(value >> 64);
    if (high != 0) return 128 - __builtin_clzll(high);
    const auto low = static_cast<uint64_t>(value);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// q * 2^scale rounded once to the extended format.
TSoftExtended FromQuad(TQuad q, int32_t scale = 0) {
    if (q != q) return TSoftExtended::NaN();
    const TQuadParts parts = PartsOf(q);
    if (parts.Special) return TSoftExtended::Infinity(parts.Negative);
    if (parts.Significand == 0) return parts.Negative ? -TSoftExtended(0) : TSoftExtended(0);
    // value = S * 2^(E - 112) = (S << shift) * 2^(E - 112 - shift), with bit 127 set.
    const int shift = 128 - BitLength(parts.Significand);
    const TWide full = parts.Significand << shift;
    const int32_t exp = parts.Exponent - QuadFractionBits - shift + 127 + scale;
    return TSoftExtended::Round(parts.Negative, exp, static_cast<uint64_t>(full >> 64),
                                static_cast<uint64_t>(full));
}

// The exact value of x in quadruple precision, which holds every extended value.
TQuad ToQuad(TSoftExtended x) {
    if (x.IsNan()) return __builtin_nanl("");
    if (x.IsInf()) return x.SignBit() ? -__builtin_huge_vall() : __builtin_huge_vall();
    TWide bits = 0;
    if (!x.IsZero()) {
        const int32_t exp = x.Exponent();
        if (exp >= 1 - QuadBias) {
            bits = (static_cast<TWide>(exp + QuadBias) << QuadFractionBits) |
                   (static_cast<TWide>(x.Significand() & ~(uint64_t{1} << 63)) << 49);
        } else {
            // A denormal of both formats: value = fraction * 2^(1 - bias - 112).
            const int shift = exp - (1 - QuadBias - QuadFractionBits) - 63;
            const TWide significand = x.Significand();
            bits = shift >= 0 ? significand << shift : significand >> -shift;
        }
    }
    if (x.SignBit()) bits |= TWide{1} << 127;
    return __builtin_bit_cast(TQuad, bits);
}

// ln 2 = Ln2High + Ln2Low, Ln2High with 96 significant bits, so that k * Ln2High is exact
// for |k| < 2^17.
const TQuad Ln2High = static_cast<TQuad>(0xb17217f7d1cf79abULL) * 0x1p-64 +
                      static_cast<TQuad>(0xc9e3b398ULL) * 0x1p-96;
const TQuad Ln2Low = static_cast<TQuad>(0x03f2f6af40f34326ULL) * 0x1p-160 +
                     static_cast<TQuad>(0x7298b62dULL) * 0x1p-192;
const TQuad InverseLn2 = static_cast<TQuad>(0xb8aa3b295c17f0bbULL) * 0x1p-63;

// e^r - 1 for |r| <= 0.35: r is halved ten times, the Taylor series taken there, and
// e^(2t) - 1 = u (2 + u) with u = e^t - 1 applied ten times, which keeps the small result's
// relative accuracy.
TQuad SmallExpm1(TQuad r) {
    constexpr int Halvings = 10;
    const TQuad t = r * static_cast<TQuad>(0x1p-10);
    TQuad sum = 0;
    for (int n = 12; n >= 1; --n)
        sum = t / n * (1 + sum); // t + t^2/2! + ... in Horner form: t/1 (1 + t/2 (1 + ...))
    for (int i = 0; i < Halvings; ++i)
        sum = sum * (2 + sum);
    return sum;
}

// r = x - k ln 2 with k the nearest integer to x / ln 2, exact to the quadruple's precision.
struct TReducedExponent {
    TQuad R = 0;
    int32_t K = 0;
};

TReducedExponent ReduceForExp(TQuad x) {
    const TQuad scaled = x * InverseLn2;
    const auto k = static_cast<int32_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    const TQuad quotient = static_cast<TQuad>(k);
    return {(x - quotient * Ln2High) - quotient * Ln2Low, k};
}

// ln m for m in [1/sqrt 2, sqrt 2]: 2 atanh f with f = (m - 1) / (m + 1), |f| < 0.172, whose
// series f + f^3/3 + f^5/5 + ... is taken to 2^-120.
constexpr int LogTerms = 26;

// 1/3, 1/5, ..., the series' coefficients, divided out once.
std::array<TQuad, LogTerms + 1> OddReciprocals() {
    std::array<TQuad, LogTerms + 1> reciprocals{};
    for (int n = 1; n <= LogTerms; ++n)
        reciprocals[n] = static_cast<TQuad>(1) / (2 * n + 1);
    return reciprocals;
}

TQuad LogNearOne(TQuad m) {
    static const std::array<TQuad, LogTerms + 1> reciprocals = OddReciprocals();
    const TQuad f = (m - 1) / (m + 1);
    const TQuad f2 = f * f;
    TQuad series = 0;
    for (int n = LogTerms; n >= 1; --n)
        series = series * f2 + reciprocals[n];
    return 2 * (f + f * f2 * series);
}

// ln q for a finite q > 0: q = m * 2^k with m in [1/sqrt 2, sqrt 2].
TQuad QuadLog(TQuad q) {
    const TQuadParts parts = PartsOf(q);
    const int shift = 113 - BitLength(parts.Significand);
    int32_t k = parts.Exponent - shift;
    // m in [1, 2), exactly: the significand with the exponent field of 1.
    TWide mantissaBits = (parts.Significand << shift) & ((TWide{1} << QuadFractionBits) - 1);
    mantissaBits |= static_cast<TWide>(QuadBias) << QuadFractionBits;
    TQuad m = __builtin_bit_cast(TQuad, mantissaBits);
    const TQuad SqrtTwo = static_cast<TQuad>(0xb504f333f9de6484ULL) * 0x1p-63;
    if (m > SqrtTwo) {
        m = m / 2;
        ++k;
    }
    const TQuad quotient = static_cast<TQuad>(k);
    return quotient * Ln2High + (quotient * Ln2Low + LogNearOne(m));
}

} // namespace

TSoftExtended SoftSin(TSoftExtended x) {
    return FromQuad(QuadSin(ToQuad(x)));
}

TSoftExtended SoftCos(TSoftExtended x) {
    return FromQuad(QuadCos(ToQuad(x)));
}

TSoftExtended SoftAtan(TSoftExtended x) {
    return FromQuad(QuadAtan(ToQuad(x)));
}

TSoftExtended SoftExp(TSoftExtended x) {
    if (x.IsNan()) return x;
    if (x.IsInf()) return x.SignBit() ? TSoftExtended(0) : x;
    // Beyond these the result is infinite, or below half the smallest denormal.
    if (x > 12000) return TSoftExtended::Infinity(false);
    if (x < -12000) return 0;
    const TReducedExponent reduced = ReduceForExp(ToQuad(x));
    return FromQuad(1 + SmallExpm1(reduced.R), reduced.K);
}

TSoftExtended SoftExpm1(TSoftExtended x) {
    if (x.IsNan()) return x;
    if (x.IsZero()) return x;
    const TQuad q = ToQuad(x);
    if (q > -0.34 && q < 0.34) return FromQuad(SmallExpm1(q));
    if (x < -200) return -1;
    return SoftExp(x) - 1;
}

TSoftExtended SoftLog(TSoftExtended x) {
    if (x.IsNan()) return x;
    if (x.IsZero()) return TSoftExtended::Infinity(true);
    if (x.SignBit()) return TSoftExtended::NaN();
    if (x.IsInf()) return x;
    return FromQuad(QuadLog(ToQuad(x)));
}

TSoftExtended SoftLog1p(TSoftExtended x) {
    if (x.IsNan() || x.IsZero()) return x;
    if (x == -1) return TSoftExtended::Infinity(true);
    if (x < -1) return TSoftExtended::NaN();
    if (x.IsInf()) return x;
    // 1 + x in quadruple precision is exact wherever the result is not tiny; below 2^-40 the
    // series ln(1 + x) = x - x^2/2 + x^3/3 takes over.
    const TQuad q = ToQuad(x);
    if (q > -0x1p-40 && q < 0x1p-40) return FromQuad(q - q * q / 2 + q * q * q / 3);
    return FromQuad(QuadLog(1 + q));
}

int64_t SoftRoundToInt64(TSoftExtended x) {
    if (!x.IsFinite()) return INT64_MIN;
    if (x.IsZero()) return 0;
    const int32_t exp = x.Exponent();
    if (exp >= 63) return INT64_MIN; // -2^63 itself included
    if (exp < -1) return 0;
    // |x| = Sig * 2^(exp - 63): the whole part and the fraction's bits.
    const int drop = 63 - exp;
    const uint64_t sig = x.Significand();
    uint64_t whole = drop >= 64 ? 0 : sig >> drop;
    const uint64_t fraction = drop >= 64 ? sig : sig << (64 - drop);
    const uint64_t half = uint64_t{1} << 63;
    if (fraction > half || (fraction == half && (whole & 1) != 0)) ++whole;
    if (whole > static_cast<uint64_t>(INT64_MAX)) return INT64_MIN;
    return x.SignBit() ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
}
