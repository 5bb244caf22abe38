// The mapping from picture-plane coordinates to pixels.
#include "core/perspective/pixel_mapping.h"

#include <gtest/gtest.h>

#include "core/numeric/extended.h"

namespace {

// Turns windows of plane coordinates into pixel columns and rows on a 500x500 picture and compares
// them with worked values. Each test hands the shared picture to SetWindow and passes the mapping
// it returns to MapX or MapY. The picture is the only state the tests share, and it is prepared
// again on each call.
TPicture& SharedPicture() {
    static TPicture picture;
    picture.PrepareImage(500, 500);
    return picture;
}

struct TMapRow {
    double X1, X2, Y1, Y2;
    double Coordinate;
    bool Horizontal;
    int32_t Expected;
};

// Rows count down from Y2: coordinate 0 in -6.5..7.5 gives 7.5 * 500 / 14 = 267.86, so 268. On the
// 0..500 window one unit is one pixel, which makes the halves exact ties: 0.5 goes to 0, 1.5 and
// 2.5 both to 2.
TEST(PixelMappingTest, MapsCoordinatesWithTiesToEven) {
    const TMapRow rows[] = {
        {-7, 7, -6.5, 7.5, 0, true, 250},  {-7, 7, -6.5, 7.5, -7, true, 0},
        {-7, 7, -6.5, 7.5, 7, true, 500},  {-7, 7, -6.5, 7.5, 7.5, false, 0},
        {-7, 7, -6.5, 7.5, 0, false, 268}, {-7, 7, -6.5, 7.5, -6.5, false, 500},
        {0, 500, 0, 500, 0.5, true, 0},    {0, 500, 0, 500, 1.5, true, 2},
        {0, 500, 0, 500, 2.5, true, 2},    {0, 500, 0, 500, 0.5, false, 500},
        {0, 500, 0, 500, 1.5, false, 498}, {7, -7, -6.5, 7.5, 7, true, 0},
        {7, -7, -6.5, 7.5, -7, true, 500},
    };
    TPicture& picture = SharedPicture();
    for (const TMapRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.X1 << " " << row.X2 << " " << row.Coordinate);
        const TPixelMapping mapping = SetWindow(picture, row.X1, row.X2, row.Y1, row.Y2);
        const int32_t pixel =
            row.Horizontal ? MapX(mapping, row.Coordinate) : MapY(mapping, row.Coordinate);
        EXPECT_EQ(pixel, row.Expected);
    }
}

TEST(PixelMappingTest, DefaultWindowScalesAndShifts) {
    const TPixelMapping mapping = SetWindow(SharedPicture(), -7, 7, -6.5, 7.5);
    // The quotient is formed in long double and rounded once to double, and the comparison is
    // exact.
    EXPECT_EQ(mapping.ScaleX, static_cast<double>(500.0L / 14));
    EXPECT_EQ(mapping.ScaleY, mapping.ScaleX);
    EXPECT_EQ(mapping.ShiftX, 250);
}

TEST(PixelMappingTest, EqualLimitsDivideByZeroAndHugeCoordinatesAreInvalid) {
    TPicture& picture = SharedPicture();
    try {
        SetWindow(picture, 3, 3, -6.5, 7.5);
        ADD_FAILURE() << "no fault";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), TFloatFaultKind::DivisionByZero);
    }
    EXPECT_THROW(SetWindow(picture, -7, 7, 2, 2), TFloatFault);
    const TPixelMapping mapping = SetWindow(picture, -7, 7, -6.5, 7.5);
    try {
        // About 3.6e13 pixels, far beyond int32_t, so the conversion must fault instead of
        // wrapping.
        MapX(mapping, 1e12);
        ADD_FAILURE() << "no fault";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), TFloatFaultKind::InvalidOperation);
    }
    EXPECT_THROW(MapY(mapping, -1e12), TFloatFault);
}

} // namespace
