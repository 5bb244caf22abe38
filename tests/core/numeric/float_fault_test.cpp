// The floating-point fault checks, in the optimised build that users get.
#include "core/numeric/extended.h"

#include <cfloat>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Values the compiler cannot fold, so the checks run on real arithmetic.
TExtended Opaque(TExtended value) {
    // The volatile read has to happen at run time, so the compiler can't assume `replace` stays
    // false and can't compute the result in advance from the literal passed in.
    static volatile bool replace = false;
    if (replace) value = 0;
    return value;
}

// Takes a plain function pointer, so the lambdas passed here can't capture. If nothing is thrown,
// ADD_FAILURE fails the test even where the InvalidOperation returned below equals the expected
// kind.
TFloatFaultKind FaultOf(void (*operation)()) {
    try {
        operation();
    } catch (const TFloatFault& fault) {
        return fault.Kind();
    }
    ADD_FAILURE() << "no fault raised";
    return TFloatFaultKind::InvalidOperation;
}

TEST(FloatFaultTest, EachFaultIsDetected) {
    EXPECT_EQ(FaultOf([] { Divide(Opaque(1), Opaque(0)); }), TFloatFaultKind::DivisionByZero);
    EXPECT_EQ(FaultOf([] { Divide(Opaque(0), Opaque(0)); }), TFloatFaultKind::InvalidOperation);
    // 1e600 still fits the extended range but is far above DBL_MAX, about 1.8e308, so the overflow
    // arises in the store, not in the product.
    EXPECT_EQ(FaultOf([] { StoreDouble(Opaque(1e300L) * Opaque(1e300L)); }),
              TFloatFaultKind::Overflow);
    // Here the product exceeds the extended range itself, so no narrowing to double is involved.
    EXPECT_EQ(FaultOf([] { Checked(Opaque(LDBL_MAX) * Opaque(2)); }), TFloatFaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { SquareRoot(Opaque(-1e-30L)); }), TFloatFaultKind::InvalidOperation);
    EXPECT_EQ(FaultOf([] { RoundToInt32(Opaque(1e12L)); }), TFloatFaultKind::InvalidOperation);
}

TEST(FloatFaultTest, TextsAndMessages) {
    EXPECT_STREQ(TFloatFault(TFloatFaultKind::DivisionByZero).what(),
                 "Floating point division by zero");
    EXPECT_STREQ(TFloatFault(TFloatFaultKind::Overflow).what(), "Floating point overflow");
    EXPECT_STREQ(TFloatFault(TFloatFaultKind::InvalidOperation).what(),
                 "Invalid floating point operation");
    // The message is the what() text with a full stop added.
    EXPECT_EQ(FloatFaultMessage(TFloatFault(TFloatFaultKind::Overflow)),
              "Floating point overflow.");
}

TEST(FloatFaultTest, StoreDoubleRoundsToNearestAndLetsUnderflowPass) {
    // 1 + 2^-53 lies halfway between 1 and the next double: ties go to the even 1.
    EXPECT_EQ(StoreDouble(Opaque(1) + Opaque(0x1p-53L)), 1.0);
    // 1.5 * 2^-53 is three quarters of the spacing 2^-52 above 1, past halfway, so it rounds up.
    EXPECT_EQ(StoreDouble(Opaque(1) + Opaque(0x1.8p-53L)), 1.0 + 0x1p-52);
    // Nonzero in extended precision but below the smallest double subnormal: the result is zero
    // and no fault is thrown.
    EXPECT_EQ(StoreDouble(Opaque(1e-4000L)), 0.0);
    EXPECT_EQ(StoreDouble(Opaque(DBL_MAX)), DBL_MAX);
}

TEST(FloatFaultTest, RoundToInt32TiesToEvenAndChecksTheRange) {
    struct TRow {
        TExtended Value;
        int32_t Expected;
    };
    // The range applies after rounding: 2147483647.4 rounds down to the largest int32_t, and the
    // tie -2147483648.5 goes to the even -2147483648, the smallest.
    const TRow rows[] = {{0.5L, 0},
                         {1.5L, 2},
                         {2.5L, 2},
                         {-2.5L, -2},
                         {-0.5L, 0},
                         {2.6L, 3},
                         {2147483647.4L, 2147483647},
                         {-2147483648.5L, -2147483648}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(static_cast<double>(row.Value));
        EXPECT_EQ(RoundToInt32(Opaque(row.Value)), row.Expected);
    }
    // 2147483647.5 ties to the even 2147483648, one too many; 1e19 exceeds even a signed 64-bit
    // integer.
    for (const TExtended outside : {2147483647.5L, -2147483649.0L, 1e19L}) {
        SCOPED_TRACE(static_cast<double>(outside));
        EXPECT_THROW(RoundToInt32(Opaque(outside)), TFloatFault);
    }
    EXPECT_THROW(RoundToInt32(Opaque(std::numeric_limits<TExtended>::quiet_NaN())), TFloatFault);
}

} // namespace
