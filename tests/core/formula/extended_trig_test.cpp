// The quick extended-precision sine and cosine against the maths library's sinl and cosl.
#include "core/formula/extended_trig.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Within two units in the last place of the extended result (64 significant bits, whatever
// the long double of the machine that runs the test).
void ExpectClose(long double actual, long double expected, double x) {
    // A value in [2^e, 2^(e+1)) with 64 significant bits has its last place at 2^(e-63); for 1
    // that is 2^-63. Zero has no such exponent, so it gets the smallest subnormal of the extended
    // format.
    const long double unit = expected == 0 ? 0x1p-16445L
                                           : std::ldexp(1.0L, std::ilogb(expected) - 63);
    EXPECT_LE(std::fabs(actual - expected), 2 * unit) << std::hexfloat << x;
}

TEST(ExtendedTrigTest, AgreesWithTheLibraryOverEveryQuadrant) {
    // The fixed seed gives the same arguments on every run, so a failure can be repeated.
    std::mt19937_64 random(11);
    for (const double range : {1.0, 10.0, 1000.0, 2e6}) {
        std::uniform_real_distribution<double> argument(-range, range);
        for (int i = 0; i < 20000; ++i) {
            const double x = argument(random);
            ExpectClose(static_cast<long double>(ExtendedSin(x)),
                        std::sin(static_cast<long double>(x)), x);
            ExpectClose(static_cast<long double>(ExtendedCos(x)),
                        std::cos(static_cast<long double>(x)), x);
        }
    }
}

TEST(ExtendedTrigTest, NearMultiplesOfHalfPiTheSmallResultKeepsItsDigits) {
    for (int k = -2000; k <= 2000; ++k) {
        // For even k the sine is nearly 0, for odd k the cosine. A small error in reducing the
        // argument, harmless elsewhere, would be large beside such a result.
        const double x = k * 1.5707963267948966;
        for (const double y : {x, std::nextafter(x, 1e300), std::nextafter(x, -1e300)}) {
            ExpectClose(static_cast<long double>(ExtendedSin(y)),
                        std::sin(static_cast<long double>(y)), y);
            ExpectClose(static_cast<long double>(ExtendedCos(y)),
                        std::cos(static_cast<long double>(y)), y);
        }
    }
    // The double nearest to pi/2 falls short of it by about 6.12e-17, and the cosine there equals
    // that gap.
    EXPECT_NEAR(static_cast<double>(ExtendedCos(1.5707963267948966)), 6.123233995736766e-17, 1e-32);
}

TEST(ExtendedTrigTest, ZeroFrom2To63AndRepeatedArgumentsGiveTheSameValue) {
    EXPECT_EQ(ExtendedSin(0x1p63), 0);
    EXPECT_EQ(ExtendedCos(-0x1p63), 0);
    EXPECT_EQ(ExtendedSin(1e300), 0);
    // The largest double below 2^63 must still be computed.
    EXPECT_NE(ExtendedSin(0x1.fffffffffffffp62), 0);
    // Kept to show that a thousand other arguments do not alter the answer for 2.5 by a single
    // bit.
    const TExtended first = ExtendedSin(2.5);
    for (int i = 0; i < 1000; ++i)
        ExtendedSin(i * 0.37); // other arguments in between
    EXPECT_EQ(ExtendedSin(2.5), first);
    EXPECT_EQ(ExtendedCos(0.0), 1);
    EXPECT_EQ(ExtendedSin(-0.0), 0);
}

} // namespace
