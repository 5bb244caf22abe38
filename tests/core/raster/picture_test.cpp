// The picture: its size, its clearing, and its pixels stored as bytes blue, green, red.
#include "core/raster/picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/raster/raster.h"

namespace {

TPicture& SharedPicture() {
    static TPicture picture;
    picture.PrepareImage(500, 500);
    return picture;
}

TEST(PictureTest, PrepareImageMakesItWhiteAndClearImageStoresBlueGreenRed) {
    TPicture& picture = SharedPicture();
    EXPECT_EQ(picture.Width(), 500);
    EXPECT_EQ(picture.Height(), 500);
    EXPECT_EQ(picture.Row(123)[3 * 45], 255);
    picture.ClearImage({255, 255, 230});
    for (const int y : {0, 250, 499}) {
        for (const int x : {0, 1, 499}) {
            const uint8_t* pixel = picture.Row(y) + 3 * x;
            EXPECT_EQ(pixel[0], 230);
            EXPECT_EQ(pixel[1], 255);
            EXPECT_EQ(pixel[2], 255);
        }
    }
}

TEST(PictureTest, APixelIsReadAsItWasSet) {
    TPicture& picture = SharedPicture();
    picture.SetPixel(7, 3, {10, 20, 30});
    EXPECT_EQ(picture.PixelAt(7, 3), (TColor{10, 20, 30}));
    const uint8_t* pixel = picture.Row(3) + 3 * 7;
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[2], 10);
}

// A picture of another size has rows of three bytes a pixel, one after the other; growing
// allocates, coming back to a smaller or the same size does not.
TEST(PictureTest, AnotherSizeHasRowsOfItsOwnWidth) {
    TPicture picture;
    picture.PrepareImage(7, 3);
    EXPECT_EQ(picture.BytesPerLine(), 21);
    picture.ClearImage({1, 2, 3});
    picture.SetPixel(6, 1, {9, 8, 7});
    EXPECT_EQ(picture.Row(2) - picture.Row(1), 21);
    EXPECT_EQ(picture.Row(1)[3 * 6], 7);
    EXPECT_EQ(picture.Row(1)[3 * 6 + 3], 3); // the next row's first pixel: blue 3
    EXPECT_EQ(picture.PixelAt(0, 2), (TColor{1, 2, 3}));

    picture.PrepareImage(640, 480);
    const uint8_t* grown = picture.Bytes();
    EXPECT_EQ(picture.PixelAt(639, 479), (TColor{255, 255, 255}));
    picture.PrepareImage(480, 640);
    picture.PrepareImage(20, 10);
    EXPECT_EQ(picture.Bytes(), grown);
    EXPECT_EQ(picture.PixelAt(19, 9), (TColor{255, 255, 255}));
}

TEST(PictureTest, PrepareImageClampsEachSide) {
    TPicture picture;
    picture.PrepareImage(-5, MaxPictureSide + 1);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), MaxPictureSide);
    picture.PrepareImage(MaxPictureSide + 1, 1);
    EXPECT_EQ(picture.Width(), MaxPictureSide);
    EXPECT_EQ(picture.Height(), 1);
}

// Runs are written in blocks of four and eight pixels whose last block may overlap the one
// before it: every length and start must set exactly its own pixels.
TEST(PictureTest, ARunSetsExactlyItsPixels) {
    TPicture& picture = SharedPicture();
    const TColor background{1, 2, 3};
    const TColor paint{200, 100, 50};
    const TPixelPattern pattern(paint);
    for (const int first : {0, 1, 5, 17, 480}) {
        for (int length = 1; length <= 20 && first + length <= 500; ++length) {
            SCOPED_TRACE(testing::Message() << "first " << first << ", length " << length);
            picture.ClearImage(background);
            const int last = first + length - 1;
            picture.FillRun(9, first, last, pattern);
            for (int x = 0; x < 500; ++x) {
                const bool inside = x >= first && x <= last;
                ASSERT_EQ(picture.PixelAt(x, 9), inside ? paint : background) << x;
            }
            ASSERT_EQ(picture.PixelAt(first, 8), background);
            ASSERT_EQ(picture.PixelAt(first, 10), background);
        }
    }
}

// The triangle fill skips its search for marker pixels in a picture that holds no byte 254:
// every way of writing one must say so, and only clearing the whole picture takes it back.
TEST(PictureTest, KnowsWhetherItMayHoldAByte254) {
    TPicture picture;
    picture.PrepareImage(6, 4);
    EXPECT_FALSE(picture.MayHoldByte254());
    picture.ClearImage({255, 253, 0});
    picture.FillRun(1, 0, 5, TPixelPattern({1, 2, 3}));
    picture.SetPixel(2, 2, {0, 0, 0});
    EXPECT_FALSE(picture.MayHoldByte254());

    const std::vector<TColor> colours = {{254, 0, 0}, {0, 254, 0}, {0, 0, 254}};
    for (const TColor colour : colours) {
        picture.ClearImage({1, 2, 3});
        picture.SetPixel(5, 3, colour);
        EXPECT_TRUE(picture.MayHoldByte254());
        const TPicture copy = picture;
        EXPECT_TRUE(copy.MayHoldByte254());
        picture.ClearImage({1, 2, 3});
        picture.FillRun(0, 2, 2, TPixelPattern(colour));
        EXPECT_TRUE(picture.MayHoldByte254());
        picture.ClearImage(colour);
        EXPECT_TRUE(picture.MayHoldByte254());
        picture.PrepareImage(6, 4);
        EXPECT_FALSE(picture.MayHoldByte254());
    }
}

// A clear rewrites only the rows written since the last clear to the same colour: after every
// kind of write, clearing again must leave every pixel of the picture that colour, and the rows
// written are known until then.
TEST(PictureTest, ClearingAgainRestoresEveryRowWrittenSince) {
    const TColor background{255, 255, 230};
    const TColor paint{10, 20, 30};
    struct TWrite {
        std::string Name;
        std::function<void(TPicture&)> Draw;
        TRowSpan Rows;
    };
    const std::vector<TWrite> writes = {
        {"a pixel", [&](TPicture& p) { p.SetPixel(3, 7, paint); }, {7, 7}},
        {"a run", [&](TPicture& p) { p.FillRun(0, 0, 11, TPixelPattern(paint)); }, {0, 0}},
        {"runs", [&](TPicture& p) {
             p.FillRuns(2, 9, TPixelPattern(paint), [](int) { return 0; }, [](int) { return 11; });
         }, {2, 9}},
        {"a line", [&](TPicture& p) { DrawLine(p, {11, 9}, {0, 4}, paint); }, {4, 9}},
        {"a triangle", [&](TPicture& p) { FillTriangle(p, {1, 1}, {10, 3}, {4, 6}, paint); }, {1, 6}},
        {"a triangle in a picture with 254s", [&](TPicture& p) {
             p.SetPixel(0, 8, {254, 0, 0});
             FillTriangle(p, {1, 2}, {10, 3}, {4, 5}, paint);
         }, {2, 8}},
        {"rows copied", [&](TPicture& p) {
             TPicture source;
             source.PrepareImage(12, 10);
             p.CopyRows(source, 8, 9);
         }, {8, 9}},
    };
    for (const TWrite& write : writes) {
        SCOPED_TRACE(write.Name);
        TPicture picture;
        picture.PrepareImage(12, 10);
        EXPECT_EQ(picture.ClearedColour(), (TColor{255, 255, 255}));
        picture.ClearImage(background);
        EXPECT_TRUE(picture.WrittenRows().Empty());
        write.Draw(picture);
        EXPECT_EQ(picture.WrittenRows(), write.Rows);
        picture.ClearImage(background);
        EXPECT_TRUE(picture.WrittenRows().Empty());
        EXPECT_FALSE(picture.MayHoldByte254());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(picture.PixelAt(x, y), background) << x << ", " << y;
    }
    // Another size: every row counts as written until the picture is cleared.
    TPicture picture;
    picture.PrepareImage(12, 10);
    picture.Resize(5, 4);
    EXPECT_FALSE(picture.ClearedColour().has_value());
    EXPECT_EQ(picture.WrittenRows(), (TRowSpan{0, 3}));
}

// A row as a canvas takes it: red, green, blue and 255 for each pixel, the byte after each
// pixel in the picture (the next pixel's, the next row's, the padding's) making no difference,
// and nothing written past the row's Width() x 4 bytes.
TEST(PictureTest, ARowAsRgbaIsEachPixelsRedGreenBlueAndOpaque) {
    TPicture picture;
    picture.PrepareImage(5, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            picture.SetPixel(x, y, {static_cast<uint8_t>(40 * x + y), static_cast<uint8_t>(254 - x),
                                    static_cast<uint8_t>(y == 1 ? 0 : 255 - 7 * x)});
    for (int y = 0; y < 2; ++y) {
        std::vector<uint8_t> bytes(5 * 4 + 3, 77);
        picture.RowAsRgba(y, bytes.data());
        for (int x = 0; x < 5; ++x) {
            const TColor colour = picture.PixelAt(x, y);
            EXPECT_EQ(bytes[4 * x], colour.Red) << x << ", " << y;
            EXPECT_EQ(bytes[4 * x + 1], colour.Green) << x << ", " << y;
            EXPECT_EQ(bytes[4 * x + 2], colour.Blue) << x << ", " << y;
            EXPECT_EQ(bytes[4 * x + 3], 255) << x << ", " << y;
        }
        EXPECT_EQ(bytes[20], 77);
        EXPECT_EQ(bytes[22], 77);
    }
}

} // namespace
