// Tests of the raster primitives: DrawLine's pixel sets and FillTriangle's bytes, the latter
// against the literal outline-and-search fill on many random triangles.
#include "core/raster/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

// Printed in failure messages; global, so that argument lookup finds it.
static std::ostream& operator<<(std::ostream& out, const TPixelPoint& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

namespace {

using TPixelSet = std::set<std::pair<int, int>>;

constexpr TColor Background{255, 255, 230};
constexpr TColor Paint{1, 2, 3};

TPicture MakePicture(int width, int height, TColor colour = Background) {
    TPicture picture;
    picture.PrepareImage(width, height);
    picture.ClearImage(colour);
    return picture;
}

bool HasColour(const TPicture& picture, int x, int y, TColor colour) {
    return picture.PixelAt(x, y) == colour;
}

TPixelSet PixelsOfColour(const TPicture& picture, TColor colour) {
    TPixelSet pixels;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (HasColour(picture, x, y, colour)) pixels.insert({x, y});
        }
    }
    return pixels;
}

// The same bytes in every pixel of the pictures' width and height.
bool SameBytes(const TPicture& left, const TPicture& right) {
    for (int y = 0; y < left.Height(); ++y) {
        if (std::memcmp(left.Row(y), right.Row(y), 3 * static_cast<size_t>(left.Width())) != 0) {
            return false;
        }
    }
    return true;
}

void CopyPixels(const TPicture& from, TPicture& to) {
    for (int y = 0; y < from.Height(); ++y) {
        for (int x = 0; x < from.Width(); ++x)
            to.SetPixel(x, y, from.PixelAt(x, y));
    }
}

// The segment's pixels in closed form: along the longer axis one pixel per step k, the other
// coordinate offset by q*k/p rounded to the nearest integer, halves towards the left end.
std::vector<TPixelPoint> ReferenceLine(TPixelPoint a, TPixelPoint b) {
    if (b.x < a.x) std::swap(a, b);
    const int dx = b.x - a.x;
    const int dy = std::abs(b.y - a.y);
    const int sy = b.y < a.y ? -1 : 1;
    const int p = std::max(dx, dy);
    const int q = std::min(dx, dy);
    std::vector<TPixelPoint> pixels;
    for (int k = 0; k <= p; ++k) {
        const int m = p == 0 ? 0 : (2 * q * k + p - 1) / (2 * p); // ceil(q*k/p - 1/2)
        if (dx >= dy) {
            pixels.push_back({a.x + k, a.y + sy * m});
        } else {
            pixels.push_back({a.x + m, a.y + sy * k});
        }
    }
    return pixels;
}

TPixelSet AsSet(const std::vector<TPixelPoint>& pixels) {
    TPixelSet set;
    for (const TPixelPoint& p : pixels)
        set.insert({p.x, p.y});
    return set;
}

bool Inside(const TPicture& picture, TPixelPoint p) {
    return p.x >= 0 && p.x < picture.Width() && p.y >= 0 && p.y < picture.Height();
}

// The fill in its plainest form, marker pixels and all: the outline in the marker colour, then on
// each row the first marker from the left and the first from the right within the bounding box.
void LiteralFillTriangle(TPicture& picture, TPixelPoint p1, TPixelPoint p2, TPixelPoint p3,
                         TColor colour) {
    const int minX = std::min({p1.x, p2.x, p3.x});
    const int maxX = std::max({p1.x, p2.x, p3.x});
    const int minY = std::min({p1.y, p2.y, p3.y});
    const int maxY = std::max({p1.y, p2.y, p3.y});
    if (minX < 0 || maxX >= picture.Width() || minY < 0 || maxY >= picture.Height()) return;
    for (const auto& [from, to] : {std::pair{p1, p2}, std::pair{p2, p3}, std::pair{p1, p3}}) {
        for (const TPixelPoint& p : ReferenceLine(from, to))
            picture.SetPixel(p.x, p.y, MarkerColor);
    }
    for (int y = minY; y <= maxY; ++y) {
        int xl = minX;
        while (xl <= maxX && !HasColour(picture, xl, y, MarkerColor))
            ++xl;
        if (xl > maxX) continue;
        int xr = maxX;
        while (!HasColour(picture, xr, y, MarkerColor))
            --xr;
        for (int x = xl; x <= xr; ++x)
            picture.SetPixel(x, y, colour);
    }
}

struct TLineCase {
    TPixelPoint a;
    TPixelPoint b;
    std::vector<TPixelPoint> pixels;
};

TEST(DrawLineTest, SetsTheMidpointPixelsInEitherOrder) {
    const std::vector<TLineCase> cases = {
        {{0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 1}}}, // tie: stays on the row of the left end
        {{0, 1}, {2, 0}, {{0, 1}, {1, 1}, {2, 0}}},
        {{0, 0}, {1, 2}, {{0, 0}, {0, 1}, {1, 2}}}, // tie in a steep segment
        {{0, 2}, {1, 0}, {{0, 2}, {0, 1}, {1, 0}}},
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {{2, 0}, {0, 4}, {{0, 4}, {0, 3}, {1, 2}, {1, 1}, {2, 0}}},
        {{3, 7}, {3, 2}, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}}},
        {{4, 4}, {4, 4}, {{4, 4}}},
        {{1, 5}, {4, 5}, {{1, 5}, {2, 5}, {3, 5}, {4, 5}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {{1, 4}, {4, 1}, {{1, 4}, {2, 3}, {3, 2}, {4, 1}}},
        {{0, 9},
         {9, 9},
         {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9}}},
    };
    for (const TLineCase& row : cases) {
        for (const auto& [a, b] : {std::pair{row.a, row.b}, std::pair{row.b, row.a}}) {
            SCOPED_TRACE(::testing::Message() << a << " to " << b);
            TPicture picture = MakePicture(10, 10);
            DrawLine(picture, a, b, Paint);
            EXPECT_EQ(PixelsOfColour(picture, Paint), AsSet(row.pixels));
        }
    }
}

TEST(DrawLineTest, WritesTheColourAsBlueGreenRed) {
    TPicture picture = MakePicture(4, 4);
    DrawLine(picture, {1, 2}, {1, 2}, TColor{10, 20, 30});
    const uint8_t* pixel = picture.Row(2) + 3;
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 10);
}

TEST(DrawLineTest, DrawsNothingWhenAnEndpointIsOutside) {
    const TPicture clear = MakePicture(20, 10);
    const std::vector<std::pair<TPixelPoint, TPixelPoint>> cases = {
        {{0, 0}, {20, 5}}, {{0, 0}, {5, 10}},  {{-1, 3}, {5, 5}},
        {{5, 5}, {3, -1}}, {{20, 9}, {19, 9}},
    };
    for (const auto& [a, b] : cases) {
        SCOPED_TRACE(::testing::Message() << a << " to " << b);
        TPicture picture = clear;
        DrawLine(picture, a, b, Paint);
        EXPECT_TRUE(SameBytes(picture, clear));
    }
}

// Every segment of a small picture (ends one past each border included) against the closed
// form: the same set in both orders, max(|dx|, |dy|) + 1 pixels.
TEST(DrawLineTest, MatchesTheClosedFormOnRandomSegments) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> column(-1, 24), row(-1, 17);
    TPicture forward = MakePicture(24, 17);
    TPicture backward = MakePicture(24, 17);
    for (int i = 0; i < 20000; ++i) {
        const TPixelPoint a{column(random), row(random)};
        const TPixelPoint b{column(random), row(random)};
        SCOPED_TRACE(::testing::Message() << a << " to " << b);
        forward.ClearImage(Background);
        backward.ClearImage(Background);
        DrawLine(forward, a, b, Paint);
        DrawLine(backward, b, a, Paint);
        const bool drawn = Inside(forward, a) && Inside(forward, b);
        const TPixelSet expected = drawn ? AsSet(ReferenceLine(a, b)) : TPixelSet{};
        ASSERT_EQ(PixelsOfColour(forward, Paint), expected);
        ASSERT_TRUE(SameBytes(forward, backward));
        if (drawn) {
            const size_t count = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1;
            ASSERT_EQ(expected.size(), count);
        }
    }
}

// The pixels of each row of the picture that have the colour, as [first, last] spans.
std::vector<std::pair<int, int>> RowSpans(const TPicture& picture, TColor colour, int minY,
                                          int maxY) {
    std::vector<std::pair<int, int>> spans;
    for (int y = minY; y <= maxY; ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < picture.Width(); ++x) {
            if (!HasColour(picture, x, y, colour)) continue;
            if (first < 0) first = x;
            last = x;
            ++count;
        }
        EXPECT_EQ(count, first < 0 ? 0 : last - first + 1) << "row " << y << " has a gap";
        spans.push_back({first, last});
    }
    return spans;
}

TEST(FillTriangleTest, FillsTheRowsBetweenTheOutline) {
    TPicture picture = MakePicture(12, 10);
    FillTriangle(picture, {1, 1}, {8, 3}, {3, 7}, Paint);
    const std::vector<std::pair<int, int>> expected = {{1, 2}, {1, 6}, {2, 8}, {2, 7},
                                                       {2, 6}, {3, 4}, {3, 3}};
    EXPECT_EQ(RowSpans(picture, Paint, 1, 7), expected);
    EXPECT_EQ(PixelsOfColour(picture, Paint).size(), 2u + 6 + 7 + 6 + 5 + 2 + 1);
    EXPECT_TRUE(PixelsOfColour(picture, MarkerColor).empty());
}

TEST(FillTriangleTest, ReachesOutToAMarkerAlreadyInTheBox) {
    TPicture picture = MakePicture(12, 10);
    picture.SetPixel(7, 6, MarkerColor);
    picture.SetPixel(10, 6, MarkerColor); // outside the bounding box: stays
    FillTriangle(picture, {1, 1}, {8, 3}, {3, 7}, Paint);
    const std::vector<std::pair<int, int>> expected = {{1, 2}, {1, 6}, {2, 8}, {2, 7},
                                                       {2, 6}, {3, 7}, {3, 3}};
    EXPECT_EQ(RowSpans(picture, Paint, 1, 7), expected);
    EXPECT_EQ(PixelsOfColour(picture, MarkerColor), (TPixelSet{{10, 6}}));
}

TEST(FillTriangleTest, ThreeEqualPointsSetOnePixel) {
    TPicture picture = MakePicture(12, 10);
    FillTriangle(picture, {4, 5}, {4, 5}, {4, 5}, Paint);
    EXPECT_EQ(PixelsOfColour(picture, Paint), (TPixelSet{{4, 5}}));
}

TEST(FillTriangleTest, DrawsNothingWhenACornerIsOutside) {
    const TPicture clear = MakePicture(12, 10);
    const std::vector<std::vector<TPixelPoint>> cases = {
        {{1, 1}, {12, 3}, {3, 7}},
        {{1, -1}, {8, 3}, {3, 7}},
        {{1, 1}, {8, 3}, {3, 10}},
        {{-1, 1}, {8, 3}, {3, 7}},
    };
    for (const std::vector<TPixelPoint>& corners : cases) {
        SCOPED_TRACE(::testing::Message() << corners[0] << corners[1] << corners[2]);
        TPicture picture = clear;
        FillTriangle(picture, corners[0], corners[1], corners[2], Paint);
        EXPECT_TRUE(SameBytes(picture, clear));
    }
}

// Fill colours that share bytes with the marker, and the marker itself.
const std::vector<TColor> FillColours = {
    {255, 188, 112}, {143, 235, 255}, {0, 0, 0}, {254, 254, 254}, {254, 254, 0}, {0, 254, 254},
};

// Pixels that make the search work: markers, colours with 254 in some bytes, and pairs
// whose bytes read 254, 254, 254 across a pixel boundary.
void ScatterTraps(TPicture& picture, std::mt19937& random, int count) {
    std::uniform_int_distribution<int> column(0, std::max(0, picture.Width() - 2));
    std::uniform_int_distribution<int> row(0, picture.Height() - 1);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int i = 0; i < count; ++i) {
        const int x = column(random), y = row(random);
        switch (kind(random)) {
        case 0: picture.SetPixel(x, y, MarkerColor); break;
        case 1: picture.SetPixel(x, y, TColor{0, 254, 254}); break;
        case 2: picture.SetPixel(x, y, TColor{254, 0, 254}); break;
        case 3: // bytes: 7 254 254 | 254 9 9, unless the picture is one pixel wide
            if (x + 1 == picture.Width()) break;
            picture.SetPixel(x, y, TColor{254, 254, 7});
            picture.SetPixel(x + 1, y, TColor{9, 9, 254});
            break;
        }
    }
}

// Triangles drawn one over another, by FillTriangle into one picture and by the literal fill
// into a twin, the two compared after every triangle.
void ExpectSameAsLiteral(int width, int height, std::mt19937& random, int iterations, int traps) {
    TPicture picture = MakePicture(width, height);
    TPicture expected = MakePicture(width, height);
    std::uniform_int_distribution<int> column(-1, width), row(-1, height);
    std::uniform_int_distribution<size_t> pick(0, FillColours.size() - 1);
    for (int i = 0; i < iterations; ++i) {
        if (i % 16 == 0) {
            picture.ClearImage(Background);
            ScatterTraps(picture, random, traps);
            CopyPixels(picture, expected);
        }
        const TPixelPoint p1{column(random), row(random)};
        const TPixelPoint p2{column(random), row(random)};
        const TPixelPoint p3{column(random), row(random)};
        const TColor colour = FillColours[pick(random)];
        SCOPED_TRACE(::testing::Message() << "iteration " << i << ": " << p1 << p2 << p3);
        LiteralFillTriangle(expected, p1, p2, p3, colour);
        FillTriangle(picture, p1, p2, p3, colour);
        ASSERT_TRUE(SameBytes(picture, expected));
    }
}

// A small picture: many degenerate and thin triangles, markers inside and outside the boxes,
// partial markers, and fills in the marker colour left behind for the next triangle.
TEST(FillTriangleTest, WritesTheSameBytesAsTheLiteralFillOnSmallTriangles) {
    std::mt19937 random(7);
    ExpectSameAsLiteral(23, 19, random, 60000, 40);
}

TEST(FillTriangleTest, WritesTheSameBytesAsTheLiteralFillOnPictureSizedTriangles) {
    std::mt19937 random(11);
    ExpectSameAsLiteral(PictureWidth, PictureHeight, random, 400, 3000);
}

// A picture cleared to a colour without a byte 254, as a drawing's is: the fill takes its
// spans from the edges alone until a fill in a colour with such a byte may have left one.
TEST(FillTriangleTest, WritesTheSameBytesAsTheLiteralFillOnPicturesWithoutMarkers) {
    std::mt19937 random(19);
    ExpectSameAsLiteral(23, 19, random, 20000, 0);
    ExpectSameAsLiteral(PictureWidth, PictureHeight, random, 400, 0);
}

// Rows narrower than the block that tests them for markers, where the block reaches over the
// next rows and, on the last one, into the picture's padding.
TEST(FillTriangleTest, WritesTheSameBytesAsTheLiteralFillOnNarrowPictures) {
    std::mt19937 random(13);
    for (const int width : {1, 2, 3, 5, 6, 7}) {
        SCOPED_TRACE(::testing::Message() << "width " << width);
        ExpectSameAsLiteral(width, 9, random, 3000, 3);
    }
}

// Wider and taller than the view window's picture: rows of another length, more rows.
TEST(FillTriangleTest, WritesTheSameBytesAsTheLiteralFillOnLargerPictures) {
    std::mt19937 random(17);
    ExpectSameAsLiteral(1203, 701, random, 200, 3000);
    ExpectSameAsLiteral(40, 1100, random, 400, 300);
}

} // namespace
