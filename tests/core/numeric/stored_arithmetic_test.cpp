// The quick stored sums and products in doubles against the x87's two roundings: wherever they
// answer, the x87's double; near halfway points, no answer.
#include "core/numeric/stored_arithmetic.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Doubles of every size the drawing meets, with short and full significands.
double RandomDouble(std::mt19937_64& random) {
    const double significand = std::ldexp(static_cast<double>(random() >> 11), -53) + 1;
    const int exponent = static_cast<int>(random() % 240) - 120;
    const double value =
        std::ldexp(random() % 4 == 0 ? std::round(significand * 64) / 64 : significand,
                   random() % 16 == 0 ? exponent * 8 : exponent);
    return random() % 2 != 0 ? -value : value;
}

TEST(StoredArithmeticTest, QuickSumsAndProductsAreTheX87s) {
    std::mt19937_64 random(9);
    int answered = 0;
    constexpr int Count = 2000000;
    for (int i = 0; i < Count; ++i) {
        const double a = RandomDouble(random);
        double b = RandomDouble(random);
        // Sums near halfway points: b about half a unit of a, give or take a 64-bit unit.
        if (i % 3 == 0) {
            const double half = std::ldexp(1.0, std::ilogb(a) - 53);
            b = half *
                (1 + std::ldexp(static_cast<double>(static_cast<int>(random() % 64) - 32), -12));
        }
        double result = 0;
        if (StoredArithmetic::QuickSum(a, b, result)) {
            ++answered;
            ASSERT_TRUE(SameDouble(result, static_cast<double>(static_cast<long double>(a) + b)))
                << std::hexfloat << a << " + " << b;
        }
        if (StoredArithmetic::QuickProduct(a, b, result)) {
            ++answered;
            ASSERT_TRUE(SameDouble(result, static_cast<double>(static_cast<long double>(a) * b)))
                << std::hexfloat << a << " * " << b;
        }
    }
    EXPECT_GT(answered, Count); // most of the two million sums and products
    double result = 0;
    EXPECT_FALSE(StoredArithmetic::QuickSum(1e308, 1e308, result)); // the overflow's fault
    EXPECT_FALSE(StoredArithmetic::QuickProduct(1e-200, 1e-200, result));
}

} // namespace
