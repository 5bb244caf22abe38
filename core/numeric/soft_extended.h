// x87 extended precision computed with integers, for targets whose floating-point unit has no
// such format (WebAssembly, arm64): every result is the exact one rounded to a 64-bit
// significand, ties to even, within x87's exponent range with its gradual underflow, so that
// + - * / and the square root give the x87's results bit for bit.
#pragma once

#include <cstdint>
#include <limits>

class TSoftExtended {
  public:
    // The largest and smallest exponents of a normal number: value = Sig * 2^(Exp - 63).
    static constexpr int32_t MaxExp = 16383;
    static constexpr int32_t MinExp = -16382;

    constexpr TSoftExtended() = default; // +0
    constexpr TSoftExtended(double value) { *this = FromDouble(value); }
    constexpr TSoftExtended(int value) : TSoftExtended(static_cast<long long>(value)) {}
    constexpr TSoftExtended(long value) : TSoftExtended(static_cast<long long>(value)) {}
    constexpr TSoftExtended(long long value) {
        const bool negative = value < 0;
        *this = FromInteger(negative ? 0 - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value),
                            negative);
    }
    constexpr TSoftExtended(unsigned value)
        : TSoftExtended(static_cast<unsigned long long>(value)) {}
    constexpr TSoftExtended(unsigned long value)
        : TSoftExtended(static_cast<unsigned long long>(value)) {}
    constexpr TSoftExtended(unsigned long long value) { *this = FromInteger(value, false); }
    // The long double rounded to a 64-bit significand (exact for the program's constants, which
    // are written with at most 64 significant bits).
    constexpr TSoftExtended(long double value) { *this = FromLongDouble(value); }

    // Built from its parts: sign, exponent and a significand whose bit 63 is set.
    static constexpr TSoftExtended FromParts(bool negative, int32_t exponent,
                                             uint64_t significand) {
        TSoftExtended result;
        result.Negative = negative;
        result.Exp = exponent;
        result.Sig = significand;
        return result;
    }

    // Rounded to the nearest double, ties to even; beyond the double range an infinity,
    // below it a subnormal or zero, each by a single rounding as the x87 stores.
    constexpr explicit operator double() const;
    // The value itself: every extended value is a long double both on the x87 and where long
    // double has a 113-bit significand.
    explicit operator long double() const {
        if (IsNan()) return __builtin_nanl("");
        if (IsInf()) return Negative ? -__builtin_huge_vall() : __builtin_huge_vall();
        const long double size = __builtin_ldexpl(static_cast<long double>(Sig), Exp - 63);
        return Negative ? -size : size;
    }

    constexpr bool IsZero() const { return Sig == 0 && Exp != SpecialExp; }
    constexpr bool IsInf() const { return Sig == 0 && Exp == SpecialExp; }
    constexpr bool IsNan() const { return Sig != 0 && Exp == SpecialExp; }
    constexpr bool IsFinite() const { return Exp != SpecialExp; }
    constexpr bool SignBit() const { return Negative; }
    constexpr int32_t Exponent() const { return Exp; }
    constexpr uint64_t Significand() const { return Sig; }

    static constexpr TSoftExtended Infinity(bool negative) {
        return FromParts(negative, SpecialExp, 0);
    }
    static constexpr TSoftExtended NaN() { return FromParts(false, SpecialExp, uint64_t{1} << 62); }

    // The exact value sig128 * 2^(exp - 127) (sig128 with bit 127 set), given as its high and
    // low 64 bits, rounded to 64 bits to nearest, ties to even, as the x87 rounds a result.
    static constexpr TSoftExtended Round(bool negative, int32_t exp, uint64_t high, uint64_t low);

    friend constexpr TSoftExtended operator-(TSoftExtended a) {
        a.Negative = !a.Negative;
        return a;
    }
    friend constexpr TSoftExtended operator+(TSoftExtended a, TSoftExtended b) { return Add(a, b); }
    friend constexpr TSoftExtended operator-(TSoftExtended a, TSoftExtended b) {
        return Add(a, -b);
    }
    friend constexpr TSoftExtended operator*(TSoftExtended a, TSoftExtended b) {
        return Multiply(a, b);
    }
    friend constexpr TSoftExtended operator/(TSoftExtended a, TSoftExtended b) {
        return Quotient(a, b);
    }
    constexpr TSoftExtended& operator+=(TSoftExtended b) { return *this = *this + b; }
    constexpr TSoftExtended& operator-=(TSoftExtended b) { return *this = *this - b; }
    constexpr TSoftExtended& operator*=(TSoftExtended b) { return *this = *this * b; }
    constexpr TSoftExtended& operator/=(TSoftExtended b) { return *this = *this / b; }

    // Comparisons as IEEE orders: -0 equals +0, a NaN is unordered (every comparison false
    // but !=).
    friend constexpr bool operator==(TSoftExtended a, TSoftExtended b) {
        return Compare(a, b) == 0;
    }
    friend constexpr bool operator!=(TSoftExtended a, TSoftExtended b) {
        return Compare(a, b) != 0;
    }
    friend constexpr bool operator<(TSoftExtended a, TSoftExtended b) {
        return Compare(a, b) == -1;
    }
    friend constexpr bool operator>(TSoftExtended a, TSoftExtended b) { return Compare(a, b) == 1; }
    friend constexpr bool operator<=(TSoftExtended a, TSoftExtended b) {
        const int order = Compare(a, b);
        return order == -1 || order == 0;
    }
    friend constexpr bool operator>=(TSoftExtended a, TSoftExtended b) {
        const int order = Compare(a, b);
        return order == 1 || order == 0;
    }

    friend TSoftExtended SquareRootOf(TSoftExtended a);

  private:
    using TWide = unsigned __int128;
    static constexpr TSoftExtended RoundDenormal(bool negative, int32_t exp, uint64_t high,
                                                 uint64_t low);
    static constexpr int32_t ZeroExp = -(1 << 30);
    static constexpr int32_t SpecialExp = 1 << 30; // infinity (Sig 0) and NaN (Sig not 0)
    static constexpr uint64_t TopBit = uint64_t{1} << 63;

    // A finite value other than zero has bit 63 of Sig set, also below MinExp (the x87's
    // denormals, whose low bits are then zero): value = Sig * 2^(Exp - 63).
    uint64_t Sig = 0;
    int32_t Exp = ZeroExp;
    bool Negative = false;

    static constexpr int LeadingZeros(uint64_t value) {
        return value == 0 ? 64 : __builtin_clzll(value);
    }
    static constexpr bool Ordinary(TSoftExtended a) {
        return (a.Sig >> 63) != 0 && a.Exp != SpecialExp;
    }
    static constexpr TSoftExtended Zero(bool negative) { return FromParts(negative, ZeroExp, 0); }

    static constexpr TSoftExtended FromDouble(double value);
    static constexpr TSoftExtended FromInteger(unsigned long long magnitude, bool negative);
    static constexpr TSoftExtended FromLongDouble(long double value);
    static constexpr TSoftExtended Add(TSoftExtended a, TSoftExtended b);
    static constexpr TSoftExtended AddSpecial(TSoftExtended a, TSoftExtended b);
    static constexpr TSoftExtended Multiply(TSoftExtended a, TSoftExtended b);
    static constexpr void WideProduct(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low);
    static constexpr TSoftExtended Quotient(TSoftExtended a, TSoftExtended b);
    static constexpr int Compare(TSoftExtended a, TSoftExtended b); // -1, 0, 1; 2 unordered
};

// The square root, rounded as the x87 rounds it: NaN for a negative argument, -0 for -0.
TSoftExtended SquareRootOf(TSoftExtended a);

// The limits of the format, as for the x87's long double.
template <> class std::numeric_limits<TSoftExtended> {
  public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr int digits = 64;
    static constexpr int min_exponent = TSoftExtended::MinExp + 1;
    static constexpr int max_exponent = TSoftExtended::MaxExp + 1;
    static constexpr TSoftExtended min() noexcept {
        return TSoftExtended::FromParts(false, TSoftExtended::MinExp, uint64_t{1} << 63);
    }
    static constexpr TSoftExtended max() noexcept {
        return TSoftExtended::FromParts(false, TSoftExtended::MaxExp, ~uint64_t{0});
    }
    static constexpr TSoftExtended lowest() noexcept { return -max(); }
    static constexpr TSoftExtended epsilon() noexcept {
        return TSoftExtended::FromParts(false, -63, uint64_t{1} << 63);
    }
    static constexpr TSoftExtended denorm_min() noexcept {
        return TSoftExtended::FromParts(false, TSoftExtended::MinExp - 63, uint64_t{1} << 63);
    }
    static constexpr TSoftExtended infinity() noexcept { return TSoftExtended::Infinity(false); }
    static constexpr TSoftExtended quiet_NaN() noexcept { return TSoftExtended::NaN(); }
};

// ---------------------------------------------------------------------------------------------

constexpr TSoftExtended TSoftExtended::Round(bool negative, int32_t exp, uint64_t high,
                                             uint64_t low) {
    if (exp < MinExp) return RoundDenormal(negative, exp, high, low);
    if (low > TopBit || (low == TopBit && (high & 1) != 0)) {
        ++high;
        if (high == 0) {
            high = TopBit;
            ++exp;
        }
    }
    if (exp > MaxExp) return Infinity(negative);
    return FromParts(negative, exp, high);
}

constexpr TSoftExtended TSoftExtended::RoundDenormal(bool negative, int32_t exp, uint64_t high,
                                                     uint64_t low) {
    // Below the normal range the significand loses bits: the x87's gradual underflow.
    const int32_t shift = MinExp - exp;
    if (shift >= 128) {
        low = (high | low) != 0 ? 1 : 0;
        high = 0;
    } else if (shift >= 64) {
        const bool sticky = low != 0 || (shift > 64 && (high << (128 - shift)) != 0);
        low = (shift == 64 ? high : high >> (shift - 64)) | (sticky ? 1 : 0);
        high = 0;
    } else {
        const bool sticky = (low << (64 - shift)) != 0;
        low = (low >> shift) | (high << (64 - shift)) | (sticky ? 1 : 0);
        high >>= shift;
    }
    // high < 2^63 now, so rounding up cannot carry out of it; 2^63 is the smallest normal.
    if (low > TopBit || (low == TopBit && (high & 1) != 0)) ++high;
    if (high == 0) return Zero(negative);
    const int normalise = LeadingZeros(high);
    return FromParts(negative, MinExp - normalise, high << normalise);
}

constexpr TSoftExtended TSoftExtended::FromDouble(double value) {
    const auto bits = __builtin_bit_cast(uint64_t, value);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>(bits >> 52) & 0x7ff;
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (field == 0x7ff) return fraction == 0 ? Infinity(negative) : NaN();
    if (field == 0) {
        if (fraction == 0) return Zero(negative);
        const int shift = LeadingZeros(fraction);
        return FromParts(negative, -1074 + 63 - shift, fraction << shift);
    }
    return FromParts(negative, field - 1023, (fraction << 11) | TopBit);
}

constexpr TSoftExtended TSoftExtended::FromInteger(unsigned long long magnitude, bool negative) {
    if (magnitude == 0) return Zero(negative);
    const int shift = LeadingZeros(magnitude);
    return FromParts(negative, 63 - shift, static_cast<uint64_t>(magnitude) << shift);
}

constexpr TSoftExtended TSoftExtended::FromLongDouble(long double value) {
    if (value != value) return NaN();
    const bool negative = __builtin_copysignl(1.0L, value) < 0;
    long double size = negative ? -value : value;
    if (size == 0) return Zero(negative);
    if (size > __LDBL_MAX__) return Infinity(negative);
    // Scaled by powers of two (exact) into [2^63, 2^64): the whole part is the significand's
    // first 64 bits, the fraction what rounding looks at.
    int32_t exp = 63;
    while (size >= 0x1p64L) {
        size *= 0x1p-32L;
        exp += 32;
    }
    while (size < 0x1p63L) {
        const bool far = size < 0x1p31L;
        size *= far ? 0x1p32L : 0x1p1L;
        exp -= far ? 32 : 1;
    }
    const auto high = static_cast<uint64_t>(size);
    const long double fraction = (size - static_cast<long double>(high)) * 0x1p64L;
    const auto low = static_cast<uint64_t>(fraction);
    const bool sticky = fraction != static_cast<long double>(low);
    return Round(negative, exp, high, low | (sticky ? 1 : 0));
}

constexpr TSoftExtended::operator double() const {
    if (Exp == SpecialExp)
        return Sig == 0 ? (Negative ? -__builtin_huge_val() : __builtin_huge_val())
                        : __builtin_nan("");
    if (Sig == 0) return Negative ? -0.0 : 0.0;
    // value = Sig * 2^(Exp - 63); a double keeps 53 bits from 2^-1022 up, fewer below.
    int32_t exp = Exp;
    const int drop = exp >= -1022 ? 11 : 11 + (-1022 - exp);
    uint64_t kept = 0;
    bool half = false;
    bool sticky = false;
    if (drop >= 64) {
        kept = 0;
        half = drop == 64 && (Sig >> 63) != 0;
        sticky = drop == 64 ? (Sig << 1) != 0 : true;
    } else {
        kept = Sig >> drop;
        half = ((Sig >> (drop - 1)) & 1) != 0;
        sticky = (Sig & ((uint64_t{1} << (drop - 1)) - 1)) != 0;
    }
    if (half && (sticky || (kept & 1) != 0)) ++kept;
    uint64_t bits = 0;
    if (exp < -1022) {
        // Subnormal, or the smallest normal when the rounding carried into bit 52.
        bits = kept;
    } else {
        if (kept == (uint64_t{1} << 53)) {
            kept >>= 1;
            ++exp;
        }
        if (exp > 1023) return Negative ? -__builtin_huge_val() : __builtin_huge_val();
        bits = (static_cast<uint64_t>(exp + 1023) << 52) | (kept & ((uint64_t{1} << 52) - 1));
    }
    if (Negative) bits |= TopBit;
    return __builtin_bit_cast(double, bits);
}

constexpr TSoftExtended TSoftExtended::AddSpecial(TSoftExtended a, TSoftExtended b) {
    if (a.IsNan() || b.IsNan()) return NaN();
    if (a.IsInf() || b.IsInf()) {
        if (a.IsInf() && b.IsInf()) return a.Negative == b.Negative ? a : NaN();
        return a.IsInf() ? a : b;
    }
    // At least one zero: an exact sum. Two zeros of opposite signs give +0.
    if (a.IsZero() && b.IsZero()) return Zero(a.Negative && b.Negative);
    return a.IsZero() ? b : a;
}

constexpr TSoftExtended TSoftExtended::Add(TSoftExtended a, TSoftExtended b) {
    if (!Ordinary(a) || !Ordinary(b)) return AddSpecial(a, b);
    if (a.Exp < b.Exp || (a.Exp == b.Exp && a.Sig < b.Sig)) {
        const TSoftExtended larger = b;
        b = a;
        a = larger;
    }
    // In 128 bits (high, low): the larger significand on top, the smaller one shifted under
    // it, the bits shifted out kept as one sticky bit, which cannot move the result across a
    // rounding boundary (these lie at least 62 bits higher). Kept in 64-bit halves, which
    // WebAssembly computes natively.
    const int32_t distance = a.Exp - b.Exp;
    uint64_t smallHigh = 0;
    uint64_t smallLow = 0;
    if (distance == 0) {
        smallHigh = b.Sig;
    } else if (distance < 64) {
        smallHigh = b.Sig >> distance;
        smallLow = b.Sig << (64 - distance);
    } else if (distance == 64) {
        smallLow = b.Sig;
    } else if (distance < 128) {
        smallLow = (b.Sig >> (distance - 64)) | ((b.Sig << (128 - distance)) != 0 ? 1 : 0);
    } else {
        smallLow = 1;
    }
    int32_t exp = a.Exp;
    uint64_t high = 0;
    uint64_t low = 0;
    if (a.Negative == b.Negative) {
        low = smallLow;
        high = a.Sig + smallHigh;
        if (high < a.Sig) { // carried out of bit 127
            low = (low >> 1) | (high << 63) | (low & 1);
            high = (high >> 1) | TopBit;
            ++exp;
        }
    } else {
        low = 0 - smallLow;
        high = a.Sig - smallHigh - (smallLow != 0 ? 1 : 0);
        if (high == 0 && low == 0) return Zero(false);
        if (high == 0) {
            high = low;
            low = 0;
            exp -= 64;
        }
        const int shift = LeadingZeros(high);
        if (shift != 0) {
            high = (high << shift) | (low >> (64 - shift));
            low <<= shift;
            exp -= shift;
        }
    }
    return Round(a.Negative, exp, high, low);
}

// The 128-bit product of two 64-bit numbers, from 32-bit halves.
constexpr void TSoftExtended::WideProduct(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) {
    constexpr uint64_t Half = 0xffffffff;
    const uint64_t lowLow = (a & Half) * (b & Half);
    const uint64_t highLow = (a >> 32) * (b & Half);
    const uint64_t lowHigh = (a & Half) * (b >> 32);
    const uint64_t highHigh = (a >> 32) * (b >> 32);
    const uint64_t cross = (lowLow >> 32) + (highLow & Half) + lowHigh;
    high = highHigh + (highLow >> 32) + (cross >> 32);
    low = (cross << 32) | (lowLow & Half);
}

constexpr TSoftExtended TSoftExtended::Multiply(TSoftExtended a, TSoftExtended b) {
    const bool negative = a.Negative != b.Negative;
    if (!Ordinary(a) || !Ordinary(b)) {
        if (a.IsNan() || b.IsNan()) return NaN();
        if (a.IsInf() || b.IsInf()) return a.IsZero() || b.IsZero() ? NaN() : Infinity(negative);
        return Zero(negative);
    }
    uint64_t high = 0;
    uint64_t low = 0;
    WideProduct(a.Sig, b.Sig, high, low); // in [2^126, 2^128)
    int32_t exp = a.Exp + b.Exp + 1;
    if ((high >> 63) == 0) {
        high = (high << 1) | (low >> 63);
        low <<= 1;
        --exp;
    }
    return Round(negative, exp, high, low);
}

constexpr TSoftExtended TSoftExtended::Quotient(TSoftExtended a, TSoftExtended b) {
    const bool negative = a.Negative != b.Negative;
    if (!Ordinary(a) || !Ordinary(b)) {
        if (a.IsNan() || b.IsNan()) return NaN();
        if (a.IsInf()) return b.IsInf() ? NaN() : Infinity(negative);
        if (b.IsInf()) return Zero(negative);
        if (b.IsZero()) return a.IsZero() ? NaN() : Infinity(negative);
        return Zero(negative); // a is zero
    }
    const TWide dividend = static_cast<TWide>(a.Sig) << 64;
    const TWide quotient = dividend / b.Sig; // in (2^63, 2^65)
    const auto remainder = static_cast<uint64_t>(dividend - quotient * b.Sig);
    if ((quotient >> 64) != 0) {
        const uint64_t low =
            ((static_cast<uint64_t>(quotient) & 1) << 63) | (remainder != 0 ? 1 : 0);
        return Round(negative, a.Exp - b.Exp, static_cast<uint64_t>(quotient >> 1), low);
    }
    // One bit short: the next bit and the sticky bit come from twice the remainder.
    const TWide twice = static_cast<TWide>(remainder) * 2;
    uint64_t low = 0;
    if (twice > b.Sig)
        low = TopBit | 1;
    else if (twice == b.Sig)
        low = TopBit;
    else if (remainder != 0)
        low = 1;
    return Round(negative, a.Exp - b.Exp - 1, static_cast<uint64_t>(quotient), low);
}

constexpr int TSoftExtended::Compare(TSoftExtended a, TSoftExtended b) {
    if (a.IsNan() || b.IsNan()) return 2;
    if (a.IsZero() && b.IsZero()) return 0;
    if (a.Negative != b.Negative) return a.Negative ? -1 : 1;
    // Same sign: order the magnitudes (infinity above all, zero below all).
    const int32_t expA = a.IsZero() ? ZeroExp : a.Exp;
    const int32_t expB = b.IsZero() ? ZeroExp : b.Exp;
    int magnitude = 0;
    if (expA != expB)
        magnitude = expA < expB ? -1 : 1;
    else if (a.Sig != b.Sig)
        magnitude = a.Sig < b.Sig ? -1 : 1;
    return a.Negative ? -magnitude : magnitude;
}

inline TSoftExtended SquareRootOf(TSoftExtended a) {
    using TWide = TSoftExtended::TWide;
    if (a.IsNan()) return a;
    if (a.IsZero()) return a;
    if (a.Negative) return TSoftExtended::NaN();
    if (a.IsInf()) return a;
    // value = N * 2^(2e' - 126) with N = Sig * 2^(63 or 64) in [2^126, 2^128): the root's
    // significand is the integer square root of N, and e' = floor(Exp / 2).
    const bool odd = (a.Exp & 1) != 0;
    const int32_t exp = (a.Exp - (odd ? 1 : 0)) / 2;
    const TWide n = static_cast<TWide>(a.Sig) << (odd ? 64 : 63);
    // An estimate from the double square root, within some 2^12 of the root; one Newton step
    // brings it within one, the comparisons settle it.
    // The root is below 2^64, and so is every candidate tried: their squares fit 128 bits.
    constexpr TWide Largest = ~uint64_t{0};
    TWide root = static_cast<TWide>(__builtin_sqrt(static_cast<double>(n)));
    root = (root + n / root) / 2;
    if (root > Largest) root = Largest;
    while (root * root > n)
        --root;
    while (root < Largest && (root + 1) * (root + 1) <= n)
        ++root;
    const TWide rest = n - root * root; // 0 <= rest <= 2 root
    // The root is never halfway between two integers: above it when rest > root.
    uint64_t low = 0;
    if (rest > root)
        low = TSoftExtended::TopBit | 1;
    else if (rest != 0)
        low = 1;
    return TSoftExtended::Round(false, exp, static_cast<uint64_t>(root), low);
}
