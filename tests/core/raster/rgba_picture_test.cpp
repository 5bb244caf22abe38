// A picture's RGBA copy, brought up to date row by row: after any sequence of pictures it is
// the whole conversion of the last one, and it counts as changed the rows that differ alone.
#include "core/raster/rgba_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/raster/raster.h"

namespace {

constexpr TColor Background{255, 255, 230};
constexpr TColor Other{10, 20, 30};

// Every row of the picture, converted on its own.
std::vector<uint8_t> WholeConversion(const TPicture& picture) {
    const size_t rowBytes = static_cast<size_t>(picture.Width()) * 4;
    std::vector<uint8_t> bytes(rowBytes * static_cast<size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)
        picture.RowAsRgba(y, bytes.data() + rowBytes * static_cast<size_t>(y));
    return bytes;
}

void ExpectWholeConversion(const TRgbaPicture& rgba, const TPicture& picture) {
    ASSERT_EQ(rgba.Width(), picture.Width());
    ASSERT_EQ(rgba.Height(), picture.Height());
    const std::vector<uint8_t> whole = WholeConversion(picture);
    EXPECT_EQ(std::vector<uint8_t>(rgba.Bytes(), rgba.Bytes() + whole.size()), whole);
}

struct TStep {
    std::string Name;
    std::function<void(TPicture&)> Draw;
    TRowSpan Changed; // the rows the update changes after this step
};

// One copy follows one picture through clears, every kind of write and changes of size and
// background; after each step it must equal the whole conversion, and the rows it changes are
// those that differ from the picture before (all after a change of size).
TEST(RgbaPictureTest, FollowsEveryPictureChangingOnlyTheRowsThatDiffer) {
    const TPixelPattern paint(Other);
    const std::vector<TStep> steps = {
        {"first picture: all rows", [](TPicture& p) { p.PrepareImage(40, 30); p.ClearImage(Background); }, {0, 29}},
        {"a run in row 5", [&](TPicture& p) { p.ClearImage(Background); p.FillRun(5, 2, 9, paint); }, {5, 5}},
        {"a line over rows 10 to 20", [](TPicture& p) {
             p.ClearImage(Background);
             DrawLine(p, {3, 10}, {30, 20}, Other);
         }, {5, 20}},
        {"a triangle over rows 12 to 25", [](TPicture& p) {
             p.ClearImage(Background);
             FillTriangle(p, {5, 12}, {35, 18}, {12, 25}, Other);
         }, {10, 25}},
        {"the same triangle again: no row", [](TPicture& p) {
             p.ClearImage(Background);
             FillTriangle(p, {5, 12}, {35, 18}, {12, 25}, Other);
         }, {}},
        {"a pixel in row 2", [](TPicture& p) { p.ClearImage(Background); p.SetPixel(39, 2, Other); }, {2, 25}},
        {"nothing drawn", [](TPicture& p) { p.ClearImage(Background); }, {2, 2}},
        {"nothing drawn again: no row", [](TPicture& p) { p.ClearImage(Background); }, {}},
        {"runs in rows 5 and 9", [&](TPicture& p) {
             p.ClearImage(Background);
             p.FillRun(5, 2, 9, paint);
             p.FillRun(9, 2, 9, paint);
         }, {5, 9}},
        {"the run in row 9 alone: row 5", [&](TPicture& p) {
             p.ClearImage(Background);
             p.FillRun(9, 2, 9, paint);
         }, {5, 5}},
        {"rows 0 to 3 copied", [](TPicture& p) {
             TPicture source;
             source.PrepareImage(40, 30);
             source.SetPixel(1, 1, Other);
             p.ClearImage(Background);
             p.CopyRows(source, 0, 3);
         }, {0, 9}},
        {"another background: all rows", [](TPicture& p) { p.ClearImage(Other); }, {0, 29}},
        {"white again by PrepareImage: all rows", [](TPicture& p) { p.PrepareImage(40, 30); }, {0, 29}},
        {"runs over rows 7 to 8 on white", [&](TPicture& p) {
             p.FillRuns(7, 8, paint, [](int) { return 1; }, [](int y) { return y; });
         }, {7, 8}},
        {"another size, never cleared: all rows", [](TPicture& p) { p.Resize(25, 12); }, {0, 11}},
        {"cleared at that size: all rows", [](TPicture& p) { p.ClearImage(Background); }, {0, 11}},
        {"the same size kept by Resize", [](TPicture& p) {
             p.Resize(25, 12);
             p.ClearImage(Background);
             p.SetPixel(0, 11, Other);
         }, {11, 11}},
    };
    TPicture picture;
    TRgbaPicture rgba;
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Draw(picture);
        EXPECT_EQ(rgba.Update(picture), step.Changed);
        ExpectWholeConversion(rgba, picture);
    }
}

// Two pictures of the same size and background take turns: the copy of either is always the
// other's rows brought up to date, whichever was converted last.
TEST(RgbaPictureTest, TwoPicturesInTurnEachConvertedWhole) {
    TPicture a, b;
    a.PrepareImage(20, 20);
    b.PrepareImage(20, 20);
    a.ClearImage(Background);
    b.ClearImage(Background);
    FillTriangle(a, {1, 1}, {18, 4}, {3, 8}, Other);
    DrawLine(b, {0, 12}, {19, 17}, Other);
    TRgbaPicture rgba;
    for (int turn = 0; turn < 4; ++turn) {
        const TPicture& picture = turn % 2 == 0 ? a : b;
        rgba.Update(picture);
        ExpectWholeConversion(rgba, picture);
    }
}

// Copies of the bytes taken at several versions (a canvas, a buffer handed back) are brought up
// to date by copying just the rows changed since their version, across changes of picture,
// background and size; a version not known, or too old, gets every row.
TEST(RgbaPictureTest, ACopyOfAnEarlierVersionIsBroughtUpToDateByTheRowsChangedSince) {
    TPicture picture;
    TRgbaPicture rgba;
    EXPECT_EQ(rgba.Version(), 0u);
    struct TCopy {
        uint32_t Version = 0;
        std::vector<uint8_t> Bytes;
    };
    std::vector<TCopy> copies;
    const auto bytes = [&] {
        return std::vector<uint8_t>(rgba.Bytes(), rgba.Bytes() + 4 * rgba.Width() * rgba.Height());
    };
    for (int update = 1; update <= 40; ++update) {
        const int side = update == 12 || update == 13 ? 24 : 32; // another size for a while
        picture.PrepareImage(side, side);
        picture.ClearImage(update == 20 ? Other : Background);
        const int y = (update * 7) % side;
        DrawLine(picture, {0, y}, {side - 1, (y + update % 5) % side}, Other);
        rgba.Update(picture);
        EXPECT_EQ(rgba.Version(), static_cast<uint32_t>(update));
        EXPECT_TRUE(rgba.ChangedSince(rgba.Version()).Empty());
        for (size_t c = 0; c < copies.size(); ++c) {
            // Each copy is brought up to date every few updates, one of them only every 18th.
            const int every = c == 0 ? 18 : static_cast<int>(c % 4) + 1;
            if (update % every != 0) continue;
            TCopy& copy = copies[c];
            SCOPED_TRACE(testing::Message() << "update " << update << ", copy of " << copy.Version);
            const TRowSpan rows = rgba.ChangedSince(copy.Version);
            ASSERT_LT(rows.Last, rgba.Height()); // none of a taller picture before
            const std::vector<uint8_t> now = bytes();
            const size_t rowBytes = 4 * static_cast<size_t>(rgba.Width());
            copy.Bytes.resize(now.size());
            for (int row = rows.First; row <= rows.Last; ++row)
                std::copy_n(now.begin() + static_cast<std::ptrdiff_t>(rowBytes * row), rowBytes,
                            copy.Bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * row));
            ASSERT_EQ(copy.Bytes, now);
            copy.Version = rgba.Version();
        }
        if (update % 3 == 1) copies.push_back({rgba.Version(), bytes()});
        if (update == 30) copies.push_back({0, std::vector<uint8_t>(bytes().size(), 9)});
    }
    // A version too many updates ago, or one not yet made, is not known: after many pictures
    // that change row 5 alone, only the recent versions get row 5 alone.
    for (int update = 0; update < 20; ++update) {
        picture.ClearImage(Background);
        picture.SetPixel(update, 5, Other);
        rgba.Update(picture);
    }
    const uint32_t now = rgba.Version();
    EXPECT_EQ(rgba.ChangedSince(now - 1), (TRowSpan{5, 5}));
    EXPECT_EQ(rgba.ChangedSince(now - 15), (TRowSpan{5, 5}));
    EXPECT_EQ(rgba.ChangedSince(now - 17), (TRowSpan{0, 31}));
    EXPECT_EQ(rgba.ChangedSince(0), (TRowSpan{0, 31}));
    EXPECT_EQ(rgba.ChangedSince(now + 1), (TRowSpan{0, 31}));
}

} // namespace
