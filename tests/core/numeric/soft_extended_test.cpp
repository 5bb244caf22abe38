// The software extended precision against the x87 itself: every operation, conversion and
// decimal text must give the x87's bits; the maths functions the correctly rounded result.
#include "core/numeric/soft_extended.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "core/numeric/soft_decimal.h"
#include "core/numeric/soft_extended_math.h"

namespace {

using TSoft = TSoftExtended;

// The value's bits as the x87 holds them: the 64-bit significand and the sign and exponent.
bool SameValue(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, 10) == 0;
}

std::string Hex(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

// Random extended values of every kind: full and short significands, exponents near 1, across
// the double range, in the x87's denormals and near its overflow, and now and then a zero, an
// infinity or a NaN.
class TValues {
  public:
    explicit TValues(uint64_t seed) : Random(seed) {}

    long double Next() {
        uint64_t significand = Random() | uint64_t{1} << 63;
        if (Random() % 4 == 0)
            significand &= ~((uint64_t{1} << (Random() % 64)) - 1) | uint64_t{1} << 63;
        static constexpr int Ranges[][2] = {
            {-20, 20}, {-1100, 1100}, {-16450, -16300}, {16300, 16383}};
        const auto& range = Ranges[Random() % 4 == 0 ? 1 + Random() % 3 : 0];
        const int exponent = range[0] + static_cast<int>(Random() % (range[1] - range[0]));
        long double value = std::ldexp(static_cast<long double>(significand), exponent - 63);
        if (Random() % 2 != 0) value = -value;
        switch (Random() % 100) {
        case 0: return 0.0L;
        case 1: return -0.0L;
        case 2: return INFINITY;
        case 3: return NAN;
        default: return value;
        }
    }

    // A value close to `near`, so that sums cancel and quotients come out near whole.
    long double Near(long double near) {
        const int shift = static_cast<int>(Random() % 70);
        return near * (1 + std::ldexp(static_cast<long double>(Random() % 2000) - 1000, -shift));
    }

    uint64_t Bits() { return Random(); }

  private:
    std::mt19937_64 Random;
};

TEST(SoftExtendedTest, ArithmeticGivesTheX87sBits) {
    TValues values(1);
    for (int i = 0; i < 400000; ++i) {
        const long double a = values.Next();
        const long double b = i % 3 == 0 ? values.Near(a) : values.Next();
        const TSoft x = a;
        const TSoft y = b;
        ASSERT_TRUE(SameValue(static_cast<long double>(x), a)) << Hex(a);
        const struct {
            const char* Name;
            long double Expected;
            TSoft Actual;
        } results[] = {{"+", a + b, x + y},
                       {"-", a - b, x - y},
                       {"*", a * b, x * y},
                       {"/", a / b, x / y},
                       {"sqrt", std::sqrt(a), SquareRootOf(x)}};
        for (const auto& result : results) {
            ASSERT_TRUE(SameValue(static_cast<long double>(result.Actual), result.Expected))
                << Hex(a) << " " << result.Name << " " << Hex(b) << ": "
                << Hex(static_cast<long double>(result.Actual)) << ", the x87 "
                << Hex(result.Expected);
        }
        ASSERT_EQ(x < y, a < b) << Hex(a) << " " << Hex(b);
        ASSERT_EQ(x == y, a == b) << Hex(a) << " " << Hex(b);
        ASSERT_EQ(x <= y, a <= b) << Hex(a) << " " << Hex(b);
        ASSERT_EQ(x > y, a > b) << Hex(a) << " " << Hex(b);
    }
}

TEST(SoftExtendedTest, HalfwayResultsGoToTheEvenSignificand) {
    const long double one = 1;
    const long double unit = 0x1p-63L; // the spacing of the extended values above 1
    const long double cases[][2] = {
        {one, unit / 2},                 // 1 + half a unit: stays at 1 (even)
        {one + unit, unit / 2},          // odd: goes up
        {one, unit / 2 + unit / 1024},   // just above halfway: up
        {0x1.fffffffffffffffep0L, unit}, // carries into the next binade
        {0x1p-16382L, -0x1p-16445L},     // into the denormals
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SameValue(static_cast<long double>(TSoft(c[0]) + TSoft(c[1])), c[0] + c[1]))
            << Hex(c[0]) << " + " << Hex(c[1]);
    }
    // Products and quotients that land halfway, from factors with short significands.
    EXPECT_TRUE(
        SameValue(static_cast<long double>(TSoft(0x1.0000000000000001p0L) * TSoft(0x1.8p0L)),
                  0x1.0000000000000001p0L * 0x1.8p0L));
    EXPECT_TRUE(SameValue(static_cast<long double>(TSoft(1) / TSoft(3)), 1.0L / 3));
}

TEST(SoftExtendedTest, StoringADoubleRoundsOnceAsTheX87Does) {
    TValues values(2);
    std::mt19937_64 random(3);
    for (int i = 0; i < 300000; ++i) {
        // Around the double's subnormals and its overflow, and anywhere.
        long double value = values.Next();
        if (i % 2 == 0) {
            const int exponent = i % 4 == 0 ? -1090 + static_cast<int>(random() % 80)
                                            : 1015 + static_cast<int>(random() % 12);
            value =
                std::ldexp(static_cast<long double>(random() | uint64_t{1} << 63), exponent - 63);
        }
        const double expected = static_cast<double>(value);
        const double actual = static_cast<double>(TSoft(value));
        ASSERT_TRUE(std::memcmp(&expected, &actual, sizeof(double)) == 0 ||
                    (std::isnan(expected) && std::isnan(actual)))
            << Hex(value) << ": " << actual << ", the x87 " << expected;
        uint64_t bits = values.Bits();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        ASSERT_TRUE(SameValue(static_cast<long double>(TSoft(any)), any)) << any;
    }
}

TEST(SoftExtendedTest, RoundingToAnIntegerTiesToEven) {
    const long double cases[] = {0.5L,
                                 1.5L,
                                 2.5L,
                                 -2.5L,
                                 0x1.fffffffffffffffep62L,
                                 -0x1p63L,
                                 0x1p63L,
                                 1e30L,
                                 0.49999999999999999999L,
                                 -0.0L};
    for (const long double value : cases)
        EXPECT_EQ(SoftRoundToInt64(value), std::llrint(value)) << Hex(value);
    EXPECT_EQ(SoftRoundToInt64(TSoft::NaN()), INT64_MIN);
}

// Decimal texts as the number reader and the compiler hand them over.
TEST(SoftExtendedTest, DecimalTextRoundsAsTheLibraryDoes) {
    std::mt19937_64 random(4);
    auto check = [](const std::string& text) {
        long double expected = 7;
        TSoft actual = 7;
        const auto x87 = std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto soft = SoftFromChars(text.data(), text.data() + text.size(), actual);
        EXPECT_EQ(soft.ptr - text.data(), x87.ptr - text.data()) << text;
        EXPECT_EQ(soft.ec, x87.ec) << text;
        EXPECT_TRUE(SameValue(static_cast<long double>(actual), expected)) << text;
    };
    for (const char* text : {"0", "6.28", "0.0125", "1e400", "1.5e-4940", "1e-5000", "1e4933",
                             "1.18973149535723176502e+4932", ".", "5.", ".5", "1.2.3", "12e", "1e+",
                             "-3", "0.000", "123456789012345678901234567890"})
        check(text);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int digits = 1 + static_cast<int>(random() % (i % 10 == 0 ? 60 : 22));
        for (int k = 0; k < digits; ++k)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 2 != 0) text.insert(random() % (text.size() + 1), ".");
        if (text == ".") continue;
        if (random() % 2 != 0) {
            const int range = i % 7 == 0 ? 10000 : 80;
            text += "e" + std::to_string(static_cast<int>(random() % range) - range / 2);
        }
        check(text);
    }
}

// The decimal forms of halfway points between neighbouring extended values, and a hair above
// and below them: only an exact conversion tells these apart.
TEST(SoftExtendedTest, DecimalHalfwayPointsAreExact) {
    std::mt19937_64 random(5);
    for (int i = 0; i < 300; ++i) {
        // (2m + 1) 2^(e - 1), written out in full: multiply the decimal digits by 2 or 5.
        const uint64_t m = random() | uint64_t{1} << 63;
        const int exponent = static_cast<int>(random() % 120) - 60;
        std::vector<int> digits; // lowest first
        for (unsigned __int128 v = (static_cast<unsigned __int128>(m) << 1) | 1; v != 0; v /= 10)
            digits.push_back(static_cast<int>(v % 10));
        auto multiply = [&digits](int factor) {
            int carry = 0;
            for (int& digit : digits) {
                const int product = digit * factor + carry;
                digit = product % 10;
                carry = product / 10;
            }
            for (; carry != 0; carry /= 10)
                digits.push_back(carry % 10);
        };
        int fraction = 0;
        for (int k = 0; k < std::abs(exponent - 1); ++k) {
            multiply(exponent - 1 >= 0 ? 2 : 5);
            if (exponent - 1 < 0) ++fraction;
        }
        while (static_cast<int>(digits.size()) <= fraction)
            digits.push_back(0);
        std::string text;
        for (size_t k = digits.size(); k-- > 0;) {
            text += static_cast<char>('0' + digits[k]);
            if (static_cast<int>(k) == fraction && fraction > 0) text += '.';
        }
        if (fraction == 0) text += '.';
        for (const std::string& variant : {text, text + "0000000000000000000001"}) {
            long double expected = 0;
            TSoft actual;
            std::from_chars(variant.data(), variant.data() + variant.size(), expected);
            SoftFromChars(variant.data(), variant.data() + variant.size(), actual);
            EXPECT_TRUE(SameValue(static_cast<long double>(actual), expected)) << variant;
        }
    }
}

// libquadmath's functions, the reference: their 113-bit results rounded to 64 bits are the
// correctly rounded extended values.
extern "C" {
__float128 sinq(__float128);
__float128 cosq(__float128);
__float128 atanq(__float128);
__float128 expq(__float128);
__float128 expm1q(__float128);
__float128 logq(__float128);
__float128 log1pq(__float128);
}

// The maths functions give the extended value nearest to the true one; the x87's library is
// correctly rounded most of the time, so they agree with it then.
TEST(SoftExtendedTest, MathsFunctionsAreCorrectlyRounded) {
    struct TFunction {
        const char* Name;
        TSoft (*Soft)(TSoft);
        __float128 (*Quad)(__float128);
        long double (*X87)(long double);
        double Low, High;
        bool LogScale;
    };
    const TFunction functions[] = {
        {"sin", SoftSin, sinq, [](long double x) { return std::sin(x); }, -0.8, 0.8, false},
        {"cos", SoftCos, cosq, [](long double x) { return std::cos(x); }, -0.8, 0.8, false},
        {"atan", SoftAtan, atanq, [](long double x) { return std::atan(x); }, -20, 20, true},
        {"exp", SoftExp, expq, [](long double x) { return std::exp(x); }, -11000, 11000, false},
        {"exp near 0", SoftExp, expq, [](long double x) { return std::exp(x); }, -1, 1, false},
        {"log", SoftLog, logq, [](long double x) { return std::log(x); }, -11000, 11000, true},
        {"log1p", SoftLog1p, log1pq, [](long double x) { return std::log1p(x); }, -40, -0.1, true},
        {"expm1", SoftExpm1, expm1q, [](long double x) { return std::expm1(x); }, -0.3, 0.3, false},
    };
    std::mt19937_64 random(6);
    for (const TFunction& function : functions) {
        std::uniform_real_distribution<double> uniform(function.Low, function.High);
        int agree = 0;
        constexpr int Count = 20000;
        for (int i = 0; i < Count; ++i) {
            long double x = function.LogScale ? std::exp(static_cast<long double>(uniform(random)))
                                              : uniform(random);
            x *= 1 + std::ldexp(static_cast<long double>(random() >> 11), -62);
            const auto actual = static_cast<long double>(function.Soft(x));
            const auto nearest = static_cast<long double>(function.Quad(x));
            ASSERT_TRUE(SameValue(actual, nearest)) << function.Name << " " << Hex(x) << ": "
                                                    << Hex(actual) << ", nearest " << Hex(nearest);
            if (actual == function.X87(x)) ++agree;
        }
        EXPECT_GT(agree, Count / 2) << function.Name;
    }
    EXPECT_TRUE(SoftExp(12000).IsInf());
    EXPECT_TRUE(SoftExp(-12000).IsZero());
    EXPECT_TRUE(SoftLog(0).IsInf() && SoftLog(0).SignBit());
    EXPECT_TRUE(SoftLog(-1).IsNan());
    EXPECT_EQ(static_cast<long double>(SoftLog(1)), 0.0L);
    EXPECT_EQ(static_cast<long double>(SoftExp(0)), 1.0L);
}

} // namespace
