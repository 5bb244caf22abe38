// The picture and the mapping from picture-plane coordinates to pixels.
#include "view/pixel_mapping.h"

#include <gtest/gtest.h>

#include "view/float_fault.h"

namespace {

// Checks the bytes of a picture after preparing and clearing it, then the mapping from plane
// coordinates to its pixels. Here SetWindow writes the window into a TViewState that MapX and MapY
// read afterwards, so it has to succeed before either is called. The static picture is shared, but
// each call of SharedPicture prepares it afresh.
TPicture& SharedPicture() {
    static TPicture picture;
    picture.PrepareImage(500, 500);
    return picture;
}

TEST(PictureTest, PrepareImageMakesItWhiteAndClearImageStoresBlueGreenRed) {
    TPicture& picture = SharedPicture();
    EXPECT_EQ(picture.Width(), 500);
    EXPECT_EQ(picture.Height(), 500);
    // Three bytes a pixel, so this is the first byte of pixel 45.
    EXPECT_EQ(picture.Row(123)[3 * 45], 255);
    picture.ClearImage({255, 255, 230});
    for (const int y : {0, 250, 499}) {
        for (const int x : {0, 1, 499}) {
            // The corners and the last column, at byte offset 3 * 499 = 1497, show that the
            // clearing reaches the ends of the rows. Only blue differs from 255, so the 230 in
            // byte 0 proves that blue comes first.
            const uint8_t* pixel = picture.Row(y) + 3 * x;
            EXPECT_EQ(pixel[0], 230);
            EXPECT_EQ(pixel[1], 255);
            EXPECT_EQ(pixel[2], 255);
        }
    }
}

struct TMapRow {
    double X1, X2, Y1, Y2;
    double Coordinate;
    bool Horizontal;
    int32_t Expected;
};

// The last two rows reverse X1 and X2, which mirrors the columns: 7 lands on 0 and -7 on 500.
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
        // A fresh state for each row, so that no window carries over from the one before.
        TViewState state;
        SetWindow(state, picture, row.X1, row.X2, row.Y1, row.Y2);
        const int32_t pixel =
            row.Horizontal ? MapX(state, row.Coordinate) : MapY(state, row.Coordinate);
        EXPECT_EQ(pixel, row.Expected);
    }
}

TEST(PixelMappingTest, DefaultWindowScalesAndShifts) {
    TViewState state;
    SetWindow(state, SharedPicture(), -7, 7, -6.5, 7.5);
    EXPECT_EQ(state.ScaleX, static_cast<double>(500.0L / 14));
    EXPECT_EQ(state.ScaleY, state.ScaleX);
    // The column of coordinate 0: 7 * 500 / 14 = 250.
    EXPECT_EQ(state.ShiftX, 250);
}

TEST(PixelMappingTest, EqualLimitsDivideByZeroAndHugeCoordinatesAreInvalid) {
    TViewState state;
    TPicture& picture = SharedPicture();
    try {
        SetWindow(state, picture, 3, 3, -6.5, 7.5);
        ADD_FAILURE() << "no fault";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), TFloatFaultKind::DivisionByZero);
    }
    EXPECT_THROW(SetWindow(state, picture, -7, 7, 2, 2), TFloatFault);
    // The two calls above ended in faults, so a valid window is set before the mapping itself is
    // tested.
    SetWindow(state, picture, -7, 7, -6.5, 7.5);
    try {
        MapX(state, 1e12);
        ADD_FAILURE() << "no fault";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), TFloatFaultKind::InvalidOperation);
    }
    EXPECT_THROW(MapY(state, -1e12), TFloatFault);
}

} // namespace
