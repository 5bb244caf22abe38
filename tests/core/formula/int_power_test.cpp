// Tests of IntPower: bit for bit the plain loop of multiplications, faults included, up to
// 10000 multiplications and wherever the bounded walk reaches beyond; else the exponential.
#include "core/formula/int_power.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/numeric/extended.h"
#include "tests/support/x87_reference.h"

namespace {

using Ext = long double;

double D(Ext value) {
    return static_cast<double>(value);
}

bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::string Hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// What a power gives: a value, or a fault of some kind.
struct TOutcome {
    bool Faulted = false;
    TFloatFaultKind Kind = TFloatFaultKind::Overflow;
    double Value = 0;
    uint64_t Multiplications = 0; // for the plain loop: how many it carried out
};

TOutcome Fault(TFloatFaultKind kind, uint64_t multiplications = 0) {
    return {true, kind, 0, multiplications};
}

// The definition, one multiplication at a time: the FPU's product in extended precision, then
// stored as a double; an infinite product is the overflow fault; for n < 0, 1 divided by the
// product. The sequence of products is a function of the last one, so a product equal bit for
// bit to the one before repeats forever, and one equal to the one two back alternates.
TOutcome PlainPower(double x, int32_t n) {
    const uint64_t count =
        n < 0 ? uint64_t{1} + static_cast<uint64_t>(-(n + 1)) : static_cast<uint64_t>(n);
    double product = 1;
    double previous = 1;
    uint64_t k = 0;
    while (k < count) {
        const Ext exact = Ext{product} * x;
        const double next = static_cast<double>(exact);
        ++k;
        if (std::isnan(next)) return Fault(TFloatFaultKind::InvalidOperation, k);
        if (std::isinf(next)) return Fault(TFloatFaultKind::Overflow, k);
        if (SameBits(next, product)) break;
        if (k >= 2 && SameBits(next, previous)) {
            if ((count - k) % 2 == 0) product = next;
            break;
        }
        previous = product;
        product = next;
    }
    TOutcome outcome;
    outcome.Multiplications = k;
    if (n >= 0) {
        outcome.Value = product;
        return outcome;
    }
    if (product == 0) return Fault(TFloatFaultKind::DivisionByZero, k);
    outcome.Value = static_cast<double>(1.0L / Ext{product});
    if (std::isinf(outcome.Value)) return Fault(TFloatFaultKind::Overflow, k);
    return outcome;
}

// Where the bounded walk does not reach the product: e^(abs(n) ln abs(x)) in extended
// precision, the logarithm taken as ln(1 + (abs(x) - 1)) below 2 (exact there), rounded once
// to a double with the sign of x^n; for n < 0, 1 divided by it.
// The logarithm and exponential are the build's own extended ones (the x87 library's, or their
// emulation), which these powers magnify.
TOutcome ByExponential(double x, int32_t n) {
    const TExtended a = std::fabs(x);
    const TExtended logarithm = a < 2 ? ExtLog1p(a - 1) : ExtLog(a);
    const TExtended count = std::abs(static_cast<int64_t>(n));
    const double size = static_cast<double>(ExtExp(count * logarithm));
    if (std::isinf(size)) return Fault(TFloatFaultKind::Overflow);
    const bool odd = n % 2 != 0;
    const double product = std::signbit(x) && odd ? -size : size;
    if (n >= 0) return {false, TFloatFaultKind::Overflow, product, 0};
    if (product == 0) return Fault(TFloatFaultKind::DivisionByZero);
    const double quotient = D(1.0L / Ext{product});
    if (std::isinf(quotient)) return Fault(TFloatFaultKind::Overflow);
    return {false, TFloatFaultKind::Overflow, quotient, 0};
}

TOutcome Power(double x, int32_t n) {
    try {
        return {false, TFloatFaultKind::Overflow, IntPower(x, n), 0};
    } catch (const TFloatFault& fault) {
        return Fault(fault.Kind());
    }
}

const char* KindName(TFloatFaultKind kind) {
    switch (kind) {
    case TFloatFaultKind::DivisionByZero: return "division by zero";
    case TFloatFaultKind::Overflow: return "overflow";
    case TFloatFaultKind::InvalidOperation: return "invalid operation";
    }
    return "?";
}

std::string Describe(const TOutcome& outcome) {
    return outcome.Faulted ? std::string("fault: ") + KindName(outcome.Kind) : Hex(outcome.Value);
}

bool SameOutcome(const TOutcome& a, const TOutcome& b) {
    return a.Faulted == b.Faulted && (a.Faulted ? a.Kind == b.Kind : SameBits(a.Value, b.Value));
}

testing::AssertionResult Agrees(double x, int32_t n, const TOutcome& expected,
                                const char* what = "the plain loop") {
    const TOutcome actual = Power(x, n);
    if (SameOutcome(actual, expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "IntPower(" << Hex(x) << ", " << n << ") gives " << Describe(actual) << ", " << what
           << " " << Describe(expected);
}

testing::AssertionResult AgreesWithPlain(double x, int32_t n) {
    return Agrees(x, n, PlainPower(x, n));
}

testing::AssertionResult AgreesWithExponential(double x, int32_t n) {
    return Agrees(x, n, ByExponential(x, n), "the exponential");
}

// Beyond 10000 multiplications: the plain loop where the walk reaches it, else the
// exponential; never anything else.
testing::AssertionResult AgreesWithPlainOrExponential(double x, int32_t n) {
    const TOutcome actual = Power(x, n);
    const TOutcome plain = PlainPower(x, n);
    const TOutcome exponential = ByExponential(x, n);
    if (SameOutcome(actual, plain) || SameOutcome(actual, exponential))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "IntPower(" << Hex(x) << ", " << n << ") gives "
                                       << Describe(actual) << ", the plain loop " << Describe(plain)
                                       << ", the exponential " << Describe(exponential);
}

// Every exponent up to 10000 gives the plain loop's product; beyond, either one.
testing::AssertionResult AgreesWithinTheBound(double x, int32_t n) {
    if (std::abs(int64_t{n}) <= 10000) return AgreesWithPlain(x, n);
    return AgreesWithPlainOrExponential(x, n);
}

// Random cases, reproducible: a fixed seed.
class TCases {
  public:
    explicit TCases(uint64_t seed) : Random(seed) {}

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(Random);
    }
    int64_t Integer(int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(Random);
    }
    bool Coin() { return Integer(0, 1) == 1; }
    // log-uniform in [low, high]
    int64_t Scale(double low, double high) {
        return std::llround(std::exp(Uniform(std::log(low), std::log(high))));
    }
    double WithSign(double value) { return Coin() ? -value : value; }
    int32_t Exponent(double low, double high) {
        const auto n = static_cast<int32_t>(Scale(low, high));
        return Coin() ? -n : n;
    }
    // 1 plus or minus a few units of the last place.
    double UnitsFromOne(double most) {
        const double units = static_cast<double>(Scale(1, most));
        return Coin() ? 1 + units * 0x1p-52 : 1 - units * 0x1p-53;
    }
    // 1 plus or minus a relative distance in [low, high].
    double NearOne(double low, double high) {
        const double distance = std::exp(Uniform(std::log(low), std::log(high)));
        return Coin() ? 1 + distance : 1 - distance;
    }
    // Any finite double, subnormals included, most of them within 2^+-64.
    double Anywhere() {
        const double exponent = Coin() ? Uniform(-64, 64) : Uniform(-1080, 1030);
        return WithSign(std::ldexp(Uniform(1, 2), static_cast<int>(std::floor(exponent))));
    }

  private:
    std::mt19937_64 Random;
};

TEST(IntPowerTest, SmallExponentsByHand) {
    const double third = 1.0 / 3;
    const struct {
        double X;
        int32_t N;
        double Expected;
    } rows[] = {
        {2.5, 0, 1},
        {0, 0, 1},
        {2.5, 1, 2.5},
        {-3, 3, -27},
        {-3, 4, 81},
        {2, -3, 0.125},
        {-2, -3, -0.125},
        {third, 3, D(Ext{D(Ext{third} * third)} * third)},
        {third, -2, D(1.0L / D(Ext{third} * third))},
        {2, 1023, 0x1p1023},
        {0.5, 1074, 0x1p-1074},
        {0.5, 1075, 0},
        {-1, INT32_MIN, 1},
        {-1, INT32_MAX, -1},
        {1, INT32_MIN, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Hex(row.X) + " ^ " + std::to_string(row.N));
        EXPECT_TRUE(SameBits(IntPower(row.X, row.N), row.Expected));
    }
}

TEST(IntPowerTest, SignsOfZeroProducts) {
    // A product that underflows to zero keeps the sign of x^k as each further factor flips it.
    for (const int32_t n : {1, 2, 3, 1075, 1076, 2000, 2001, INT32_MAX, INT32_MAX - 1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(std::signbit(IntPower(-0.5, n)), n % 2 != 0);
        EXPECT_EQ(std::signbit(IntPower(-0.0, n)), n % 2 != 0);
        EXPECT_FALSE(std::signbit(IntPower(0.0, n)));
    }
    EXPECT_EQ(IntPower(-0.5, 2001), 0);
}

TEST(IntPowerTest, FaultsAsThePlainLoopRaisesThem) {
    const struct {
        double X;
        int32_t N;
        TFloatFaultKind Kind;
    } rows[] = {
        {2, 1024, TFloatFaultKind::Overflow},
        {-2, 1025, TFloatFaultKind::Overflow},
        {1e300, 2, TFloatFaultKind::Overflow},
        {1.0001, INT32_MAX, TFloatFaultKind::Overflow},
        {1.0001, INT32_MIN, TFloatFaultKind::Overflow},
        {0, -1, TFloatFaultKind::DivisionByZero},
        {-0.0, -3, TFloatFaultKind::DivisionByZero},
        {0.5, -1075, TFloatFaultKind::DivisionByZero},
        {0.5, -1025, TFloatFaultKind::Overflow}, // 1 / 2^-1025 is beyond a double
        {0.9999, INT32_MIN, TFloatFaultKind::Overflow},
        {1e-300, -2, TFloatFaultKind::DivisionByZero},
        {INFINITY, 1, TFloatFaultKind::Overflow},
        {NAN, 2, TFloatFaultKind::InvalidOperation},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Hex(row.X) + " ^ " + std::to_string(row.N));
        try {
            IntPower(row.X, row.N);
            ADD_FAILURE() << "no fault";
        } catch (const TFloatFault& fault) {
            EXPECT_EQ(fault.Kind(), row.Kind);
        }
    }
    EXPECT_EQ(IntPower(NAN, 0), 1);
}

TEST(IntPowerTest, BasesOneUnitFromOneByHand) {
    SKIP_WITHOUT_X87_REFERENCE();
    // (1 + k 2^-52)^n moves by exactly k units of 2^-52 per multiplication while
    // k * (n k) < 2^51 (the rounded-away part n k^2 2^-52 stays below half a unit); likewise
    // (1 - k 2^-53)^n by k units of 2^-53 down. Here with billions of multiplications; k = 512
    // is 1 + 2^-43 and 1 - 2^-44.
    for (const int64_t k : {1, 2, 3, 5, 512}) {
        for (const int32_t n : {1, 1000, 1025, 123456789, INT32_MAX}) {
            SCOPED_TRACE(std::to_string(k) + " units, n = " + std::to_string(n));
            const double up = 1 + static_cast<double>(k) * 0x1p-52;
            const double down = 1 - static_cast<double>(k) * 0x1p-53;
            const double moved = static_cast<double>(k * n);
            EXPECT_TRUE(SameBits(IntPower(up, n), 1 + moved * 0x1p-52));
            EXPECT_TRUE(SameBits(IntPower(down, n), 1 - moved * 0x1p-53));
            EXPECT_TRUE(SameBits(IntPower(up, -n), D(1.0L / Ext{1 + moved * 0x1p-52})));
            EXPECT_TRUE(SameBits(IntPower(down, -n), D(1.0L / Ext{1 - moved * 0x1p-53})));
        }
    }
    EXPECT_TRUE(SameBits(IntPower(1 - 0x1p-53, INT32_MIN), D(1.0L / Ext{1 - 0x1p-22})));
}

TEST(IntPowerTest, SpecialBasesAgreeWithThePlainLoop) {
    SKIP_WITHOUT_X87_REFERENCE();
    const double bases[] = {0,
                            1,
                            2,
                            0.5,
                            3,
                            1.5,
                            0.75,
                            1.0 / 3,
                            0.9,
                            0.51,
                            0.501,
                            1.9999,
                            1.0001,
                            0.9999,
                            1 + 0x1p-10,
                            1 - 0x1p-11,
                            1 + 0x1p-28, // a product near a halfway point in a hundred
                            0x1.fffffff1b06a6p-1,
                            1e308,
                            1e-308,
                            0x1p-1022,
                            0x1p-1074,
                            0x1.8p-1070,
                            0x1.fffffffffffffp1023,
                            0x1.fffffffffffffp-1,
                            std::nextafter(0.5, 1.0),
                            std::nextafter(2.0, 0.0)};
    const int32_t exponents[] = {0,       1,         2,         3,       1023,  1024,  1025,
                                 1074,    1075,      2047,      9999,    10000, 65536, 1000001,
                                 4000037, INT32_MAX, INT32_MIN, -1,      -2,    -1023, -1025,
                                 -1075,   -10000,    -65536,    -1000001};
    for (const double base : bases) {
        for (const double x : {base, -base}) {
            for (const int32_t n : exponents) {
                // The bases near 1 take millions of plain multiplications.
                if (std::fabs(std::fabs(x) - 1) < 0.01 && std::abs(int64_t{n}) > 4000037) continue;
                // Bases up to 0.9 settle and bases from 1.08 on overflow within 10000
                // multiplications, as does 1 - 2^-53 in one run of equal steps: the plain loop
                // for every exponent. Those between may take the exponential beyond 10000.
                const double distance = std::fabs(std::fabs(x) - 1);
                if (distance >= 0.08 || distance <= 0x1p-53) {
                    EXPECT_TRUE(AgreesWithPlain(x, n));
                } else {
                    EXPECT_TRUE(AgreesWithinTheBound(x, n));
                }
            }
        }
    }
}

TEST(IntPowerTest, RandomBasesAgreeWithThePlainLoop) {
    SKIP_WITHOUT_X87_REFERENCE();
    // Up to 10000 multiplications, the plain loop whatever the base.
    TCases cases(20240611);
    for (int i = 0; i < 40000; ++i) {
        const double x = cases.WithSign(cases.UnitsFromOne(1 << 20));
        ASSERT_TRUE(AgreesWithPlain(x, cases.Exponent(1, 10000)));
    }
    for (int i = 0; i < 40000; ++i) {
        const double x = cases.WithSign(cases.NearOne(1e-15, 1e-3));
        ASSERT_TRUE(AgreesWithPlain(x, cases.Exponent(1, 10000)));
    }
    for (int i = 0; i < 120000; ++i) {
        ASSERT_TRUE(AgreesWithPlain(cases.Anywhere(), cases.Exponent(1, 10000)));
    }
}

TEST(IntPowerTest, RandomBasesBeyondTheBound) {
    // Bases at least 0.08 from 1 keep the plain loop's product for any exponent; nearer ones
    // give it or the exponential.
    TCases cases(414);
    for (int i = 0; i < 40000; ++i) {
        const double x = cases.Anywhere();
        const int32_t n = cases.Exponent(10001, 1 << 20);
        if (std::fabs(std::fabs(x) - 1) >= 0.08) {
            ASSERT_TRUE(AgreesWithPlain(x, n));
        } else {
            ASSERT_TRUE(AgreesWithPlainOrExponential(x, n));
        }
    }
    for (int i = 0; i < 4000; ++i) {
        const double x = cases.WithSign(1 + cases.Uniform(-0.08, 0.08));
        ASSERT_TRUE(AgreesWithPlainOrExponential(x, cases.Exponent(10001, 1 << 16)));
    }
}

TEST(IntPowerTest, TheExponentialTakesOverPast10000Multiplications) {
    SKIP_WITHOUT_X87_REFERENCE();
    // Bases whose products change their step at every multiplication, and neither overflow
    // nor settle: 10000 multiplications are the plain loop, 10001 the exponential, which
    // differs from the plain loop in the last bits.
    for (const double base : {1 + 1e-4, 1 - 1e-4, 1.07, 0.95, 1 + 0x1p-27, 1 - 0x1p-20}) {
        for (const double x : {base, -base}) {
            for (const int32_t sign : {1, -1}) {
                SCOPED_TRACE(Hex(x) + (sign < 0 ? " with negative exponents" : ""));
                EXPECT_TRUE(AgreesWithPlain(x, sign * 10000));
                ASSERT_FALSE(
                    SameOutcome(PlainPower(x, sign * 10001), ByExponential(x, sign * 10001)));
                EXPECT_TRUE(AgreesWithExponential(x, sign * 10001));
            }
        }
    }
}

TEST(IntPowerTest, MillionsOfMultiplicationsAgreeWithThePlainLoopOrTheExponential) {
    SKIP_WITHOUT_X87_REFERENCE();
    // Once the plain loop for all of these; beyond 10000 multiplications most now take the
    // exponential, as the walk does not reach their products within its bound.
    TCases cases(77);
    for (int i = 0; i < 200; ++i) {
        const double x =
            cases.WithSign(i % 2 == 0 ? cases.NearOne(1e-15, 1e-3) : cases.UnitsFromOne(1 << 30));
        ASSERT_TRUE(AgreesWithPlainOrExponential(x, cases.Exponent(1 << 17, 4e6)));
    }
}

TEST(IntPowerTest, RunsOfEqualStepsKeepThePlainLoopBeyondTheBound) {
    SKIP_WITHOUT_X87_REFERENCE();
    // Bases up to 2^19 units of the last place from 1 move the product by equal steps for
    // thousands of multiplications at a time (more, the nearer they are): up to 4 million
    // multiplications take well under the walk's bound.
    TCases cases(29);
    for (int i = 0; i < 200; ++i) {
        const double x = cases.WithSign(cases.UnitsFromOne(1 << 19));
        ASSERT_TRUE(AgreesWithPlain(x, cases.Exponent(10001, 4e6)));
    }
}

TEST(IntPowerTest, ProductsNearTheEdgeOfOverflow) {
    SKIP_WITHOUT_X87_REFERENCE();
    // n around the point where the products pass the largest double: some stay finite, the
    // rest fault, exactly where the plain loop does while that is within 10000
    // multiplications (bases from about 1.075 on).
    TCases cases(5);
    for (int i = 0; i < 100; ++i) {
        const double x = 1 + std::exp(cases.Uniform(std::log(0.075), std::log(0.5)));
        const auto edge = static_cast<int32_t>(std::floor(1024 * std::log(2.0) / std::log(x)));
        for (int32_t n = edge - 3; n <= edge + 3; ++n) {
            ASSERT_TRUE(AgreesWithPlain(cases.WithSign(x), cases.Coin() ? n : -n));
        }
    }
    // Beyond 10000 multiplications the exponential may decide instead, where the walk does not
    // reach the edge.
    for (int i = 0; i < 30; ++i) {
        const double x = 1 + std::exp(cases.Uniform(std::log(0x1p-12), std::log(0.075)));
        const auto edge = static_cast<int32_t>(std::floor(1024 * std::log(2.0) / std::log(x)));
        for (int32_t n = edge - 3; n <= edge + 3; ++n) {
            ASSERT_TRUE(AgreesWithinTheBound(cases.WithSign(x), cases.Coin() ? n : -n));
        }
    }
}

TEST(IntPowerTest, ProductsThatSettleBelowTheNormalRange) {
    SKIP_WITHOUT_X87_REFERENCE();
    // Bases just below 1 end at a subnormal product that rounds back to itself. n around the
    // entry into the subnormals and around that last step (the plain loop, or past 10000
    // multiplications possibly the exponential), and far beyond it (always the settled
    // product).
    TCases cases(11);
    for (int i = 0; i < 40; ++i) {
        const double x = 1 - std::exp(cases.Uniform(std::log(0x1p-12), std::log(0.25)));
        const TOutcome settled = PlainPower(x, INT32_MAX);
        ASSERT_FALSE(settled.Faulted);
        const auto last = static_cast<int32_t>(settled.Multiplications);
        const auto entry = static_cast<int32_t>(1022 * std::log(2.0) / -std::log(x));
        for (const int32_t n : {entry - 1, entry, entry + 1, last - 2, last - 1, last}) {
            ASSERT_TRUE(AgreesWithinTheBound(cases.WithSign(x), cases.Coin() ? n : -n));
        }
        const auto beyond = static_cast<int32_t>(cases.Integer(int64_t{2} * last, INT32_MAX));
        EXPECT_TRUE(Agrees(x, beyond, settled));
        EXPECT_TRUE(AgreesWithPlain(-x, INT32_MIN));
    }
}

TEST(IntPowerTest, RunsOfEqualStepsAcrossBinadesTakeTheExponential) {
    // Bases about 2^-29.5 from 1 move the product by equal steps for some 50 to 130
    // multiplications at a time; about 5 * 10^8 multiplications cross into the next binade.
    // That is millions of runs, far beyond the walk's bound: once the plain loop, now the
    // exponential.
    TCases cases(3);
    for (const double sign : {-1, 1}) {
        const double distance = std::ldexp(cases.Uniform(1, 1.2), -30) * std::sqrt(2.0);
        const auto n = static_cast<int32_t>(std::log(2.0) / distance * cases.Uniform(1, 1.05));
        EXPECT_TRUE(AgreesWithExponential(1 + sign * distance, n));
    }
}

TEST(IntPowerTest, HugeExponentsNearOneGiveThePower) {
    // 1 +- 2^-k with the largest exponents: exact where the walk is short (up to k = 21 the
    // products surely overflow or settle, from about k = 38 on they move in runs of equal
    // steps long enough to take 2^31 multiplications within the walk's bound); in between the
    // power comes from the exponential. Either way it is the power to within the drift of 2^31
    // roundings, or the overflow fault where that is beyond the range of a double.
    for (int k = 1; k <= 52; ++k) {
        for (const double x : {1 + std::ldexp(1.0, -k), 1 - std::ldexp(1.0, -k)}) {
            for (const int32_t n : {INT32_MAX, -INT32_MAX, INT32_MIN}) {
                SCOPED_TRACE(Hex(x) + " ^ " + std::to_string(n));
                // The product of |n| factors comes first; a negative n then divides 1 by it.
                const Ext product =
                    std::abs(static_cast<Ext>(n)) * std::log1p(static_cast<Ext>(x) - 1);
                const TOutcome outcome = Power(x, n);
                if (product > 709.8L) {
                    EXPECT_TRUE(outcome.Faulted); // the product overflows
                } else if (product < -700) {
                    // A product at the bottom of the range: 1 divided by it faults or is huge.
                    if (n > 0) {
                        ASSERT_FALSE(outcome.Faulted);
                        EXPECT_LT(outcome.Value, 1e-290);
                    }
                } else {
                    ASSERT_FALSE(outcome.Faulted);
                    const Ext power = std::exp(n > 0 ? product : -product);
                    EXPECT_NEAR(outcome.Value / static_cast<double>(power), 1, 1e-6);
                }
            }
        }
    }
}

} // namespace
