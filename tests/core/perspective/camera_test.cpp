// Tests of the vector helpers, the camera set-up, the projection and the drawing in
// perspective, with points on, beside and behind the eye.
#include "core/perspective/camera.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "core/numeric/extended.h"
#include "core/perspective/pixel_mapping.h"
#include "core/perspective/projected_drawing.h"
#include "core/raster/raster.h"

// Printed in failure messages; global, so that argument lookup finds it.
static std::ostream& operator<<(std::ostream& out, const TPoint3D& p) {
    return out << "(" << p.X << ", " << p.Y << ", " << p.Z << ")";
}

namespace {

constexpr double Degree = 3.14159265358979323846 / 180;

void ExpectNear(TPoint3D actual, TPoint3D expected, double tolerance) {
    EXPECT_NEAR(actual.X, expected.X, tolerance) << "actual " << actual;
    EXPECT_NEAR(actual.Y, expected.Y, tolerance) << "actual " << actual;
    EXPECT_NEAR(actual.Z, expected.Z, tolerance) << "actual " << actual;
}

// Exact equality, -0 and +0 told apart.
bool SameBits(TPoint3D left, TPoint3D right) {
    using TBits = std::array<uint64_t, 3>;
    return std::bit_cast<TBits>(left) == std::bit_cast<TBits>(right);
}

double TestDot(TPoint3D a, TPoint3D b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
TPoint3D TestCross(TPoint3D a, TPoint3D b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

TCamera Camera(double alpha, double beta, double d = 15) {
    return SetCamera(alpha, beta, d);
}

TEST(VectorTest, HelpersGiveTheTextbookValues) {
    const TPoint3D difference = VecSub({1, 2, 3}, {4, 6, 8});
    EXPECT_TRUE(SameBits(difference, {3, 4, 5}));
    EXPECT_TRUE(SameBits(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}));
    EXPECT_TRUE(
        SameBits(Cross({2, 3, 4}, {5, 6, 7}), {3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5}));
    EXPECT_EQ(Dot({1, 2, 3}, {4, -5, 6}), 1 * 4 - 2 * 5 + 3 * 6);
    EXPECT_EQ(Norm({3, 4, 12}), 13);
}

TEST(VectorTest, CosAngleIsZeroForShortVectors) {
    EXPECT_EQ(CosAngle({0, 0, 0}, {1, 2, 3}), 0);
    EXPECT_EQ(CosAngle({1, 2, 3}, {0, 0, 0}), 0);
    EXPECT_EQ(CosAngle({1, 2, 3}, {1, 2, 3}), 1);
    EXPECT_EQ(CosAngle({1, 2, 3}, {-1, -2, -3}), -1);
    EXPECT_NEAR(CosAngle({1, 0, 0}, {1, 1, 0}), std::sqrt(0.5), 1e-15);
    EXPECT_EQ(CosAngle({1e-25, 0, 0}, {2, 0, 0}), 1); // exactly the limit is long enough
    EXPECT_EQ(CosAngle({std::nextafter(1e-25, 0.0), 0, 0}, {2, 0, 0}), 0);
}

TEST(VectorTest, OverflowingResultsFault) {
    EXPECT_THROW(Dot({1e200, 0, 0}, {1e200, 0, 0}), TFloatFault);
    EXPECT_THROW(Norm({1.5e308, 1.5e308, 0}), TFloatFault);
    EXPECT_EQ(Norm({1e308, 1e308, 0}), std::sqrt(2.0) * 1e308);
}

// The facing test's shortcut against the full cosine: the same answer, and the same fault, on
// vectors from far below to far above the shortcut's bounds, on those bounds, and with dot
// products around its threshold, tiny or cancelling.
TEST(VectorTest, CosAnglePositiveAgreesWithCosAngle) {
    // 1 for true, 0 for false, 2 + the fault's kind for a fault.
    const auto outcome = [](auto test) {
        try {
            return test() ? 1 : 0;
        } catch (const TFloatFault& fault) {
            return 2 + static_cast<int>(fault.Kind());
        }
    };
    std::mt19937 random(23);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-180, 180);
    std::uniform_int_distribution<int> kind(0, 5);
    const auto component = [&] {
        switch (kind(random)) {
        case 0: return 0.0;
        case 1: return mantissa(random);
        default: return mantissa(random) * std::pow(10.0, exponent(random));
        }
    };
    std::vector<std::pair<TPoint3D, TPoint3D>> pairs = {
        {{1e-24, 0, 0}, {1, 1, 0}},           {{std::nextafter(1e-24, 0.0), 0, 0}, {1, 1, 0}},
        {{1e100, 0, 0}, {1, 1, 0}},           {{std::nextafter(1e100, 1e101), 0, 0}, {1, 1, 0}},
        {{1e100, 0, 0}, {1e-100, 1e100, 0}},  {{1e-100, 1, 0}, {1, 0, 0}},
        {{1e-101, 1, 0}, {1, 0, 0}},          {{1e-160, 1e100, 0}, {1e-160, 0, 1e100}},
        {{1e-170, 1e-30, 0}, {1e-170, 0, 1}}, {{1e200, 1e200, 0}, {1e200, -1e200, 1}},
        {{1e200, 1, 0}, {1e200, 0, 1}},       {{0, 0, 0}, {0, 0, 0}},
    };
    for (int i = 0; i < 20000; ++i) {
        const TPoint3D a{component(), component(), component()};
        TPoint3D b{component(), component(), component()};
        if (i % 4 == 0) b = {a.Y, -a.X, component()}; // nearly at a right angle
        pairs.push_back({a, b});
    }
    for (const auto& pair : pairs) {
        const TPoint3D a = pair.first;
        const TPoint3D b = pair.second;
        SCOPED_TRACE(::testing::Message() << a << " and " << b);
        ASSERT_EQ(outcome([&] { return CosAnglePositive(a, b); }),
                  outcome([&] { return CosAngle(a, b) > 0; }));
    }
}

struct TAxesCase {
    double alpha;
    double beta;
    TPoint3D axisU;
    TPoint3D axisV;
};

std::ostream& operator<<(std::ostream& out, const TAxesCase& row) {
    return out << "alpha " << row.alpha << ", beta " << row.beta;
}

// Worked values, to six decimals.
TEST(SetCameraTest, GivesTheAxesOfTheWorkedExamples) {
    const std::vector<TAxesCase> cases = {
        {30, 25, {-0.5, 0.866025, 0}, {-0.365998, -0.211309, 0.906308}},
        {100, 25, {-0.984808, -0.173648, 0}, {0.073387, -0.416198, 0.906308}},
        {200, 25, {0.342020, -0.939693, 0}, {0.397131, 0.144544, 0.906308}},
        {300, 25, {0.866025, 0.5, 0}, {-0.211309, 0.365998, 0.906308}},
        {90, 25, {-1, 0, 0}, {0, -0.422618, 0.906308}},
        {180, 25, {0, -1, 0}, {0.422618, 0, 0.906308}},
        {270, 25, {1, 0, 0}, {0, 0.422618, 0.906308}},
        {360, 25, {0, 1, 0}, {-0.422618, 0, 0.906308}},
        // Below the horizon the vertical axis is the true upward one: -30 has sin b = -1/2.
        {30, -30, {-0.5, 0.866025, 0}, {0.433013, 0.25, 0.866025}},
        {30, 0, {-0.5, 0.866025, 0}, {0, 0, 1}},
        {0, 25, {0, 1, 0}, {-0.422618, 0, 0.906308}},
    };
    for (const TAxesCase& row : cases) {
        SCOPED_TRACE(row);
        const TCamera camera = Camera(row.alpha, row.beta);
        ExpectNear(camera.AxisU, row.axisU, 5e-7);
        ExpectNear(camera.AxisV, row.axisV, 5e-7);
    }
}

TEST(SetCameraTest, PlacesTheEyeAtTheCentreDistance) {
    const TCamera camera = Camera(30, 25, 15);
    ExpectNear(camera.Eye, {11.773284, 6.797308, 6.339274}, 5e-7);
    ExpectNear(camera.ViewDir, {0.784886, 0.453154, 0.422618}, 5e-7);
}

// Every azimuth, over several turns, and every elevation except the poles: a right-handed
// orthonormal frame with a horizontal AxisU, the eye at distance D along ViewDir, and the
// axes of the view from (alpha, beta) computed here in closed form.
TEST(SetCameraTest, GivesARightHandedFrameForEveryViewpoint) {
    constexpr double Tolerance = 1e-7; // near multiples of 90 the construction loses digits
    for (double alpha = -720; alpha <= 720; alpha += 7.5) {
        for (double beta = -175; beta <= 175; beta += 5) {
            SCOPED_TRACE(::testing::Message() << "alpha " << alpha << ", beta " << beta);
            const double d = 15;
            const TCamera camera = Camera(alpha, beta, d);
            const TPoint3D u = camera.AxisU, v = camera.AxisV, w = camera.ViewDir;
            EXPECT_EQ(u.Z, 0);
            EXPECT_NEAR(TestDot(w, w), 1, 1e-15);
            ExpectNear(camera.Eye, {d * w.X, d * w.Y, d * w.Z}, 1e-13);
            EXPECT_NEAR(TestDot(u, u), 1, Tolerance);
            EXPECT_NEAR(TestDot(v, v), 1, Tolerance);
            EXPECT_NEAR(TestDot(u, v), 0, Tolerance);
            EXPECT_NEAR(TestDot(u, w), 0, Tolerance);
            EXPECT_NEAR(TestDot(v, w), 0, Tolerance);
            ExpectNear(TestCross(u, v), w, Tolerance);

            const double a = alpha * Degree, b = beta * Degree;
            ExpectNear(w, {std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)},
                       1e-13);
            ExpectNear(u, {-std::sin(a), std::cos(a), 0}, Tolerance);
            ExpectNear(v, {-std::cos(a) * std::sin(b), -std::sin(a) * std::sin(b), std::cos(b)},
                       Tolerance);
        }
    }
}

TEST(SetCameraTest, ReducesTheAzimuthIntoOneTurnBitForBit) {
    const std::vector<std::pair<double, double>> cases = {
        {-30, 330}, {0, 360}, {400, 40}, {-360, 360}, {750, 30}, {-1e-300, 360}, {-7199.5, 0.5},
    };
    for (const double beta : {25.0, -40.0}) {
        for (const auto& [alpha, reduced] : cases) {
            SCOPED_TRACE(::testing::Message() << "alpha " << alpha << ", beta " << beta);
            const TCamera camera = Camera(alpha, beta);
            const TCamera expected = Camera(reduced, beta);
            EXPECT_TRUE(SameBits(camera.Eye, expected.Eye)) << camera.Eye << expected.Eye;
            EXPECT_TRUE(SameBits(camera.ViewDir, expected.ViewDir));
            EXPECT_TRUE(SameBits(camera.AxisU, expected.AxisU));
            EXPECT_TRUE(SameBits(camera.AxisV, expected.AxisV));
        }
    }
}

// Angles where a component of the folded normal is zero or too small for its reciprocal, and
// the multiples of 90 where 1 - c^2 rounds below zero, still give the viewpoint's axes.
TEST(SetCameraTest, NeverFaultsAtDegenerateAngles) {
    const std::vector<std::pair<double, double>> cases = {
        {30, 0},  {0, 25},    {360, 0},  {1e-300, 25}, {30, 1e-310},   {30, -1e-200},
        {90, 90}, {180, -90}, {270, 45}, {90, 0.001},  {1e-20, 1e-20},
    };
    for (const auto& [alpha, beta] : cases) {
        SCOPED_TRACE(::testing::Message() << "alpha " << alpha << ", beta " << beta);
        TCamera camera;
        ASSERT_NO_THROW(camera = SetCamera(alpha, beta, 10));
        const double a = alpha * Degree, b = beta * Degree;
        ExpectNear(camera.AxisU, {-std::sin(a), std::cos(a), 0}, 1e-7);
        ExpectNear(camera.AxisV,
                   {-std::cos(a) * std::sin(b), -std::sin(a) * std::sin(b), std::cos(b)}, 1e-7);
    }
}

// At an azimuth of 90 one cosine of the construction is -1 in exact arithmetic, and for these
// elevations 1 - c^2 rounds below zero. The construction still gives its exact horizontal
// axis (-1, 0, 0), where the closed form would leave the cosine of pi/2 rounded (about 1e-19).
TEST(SetCameraTest, KeepsTheExactAxisWhereOneMinusCSquaredRoundsNegative) {
    for (const double beta : {0.07, 0.12, 0.29, 25.0}) {
        SCOPED_TRACE(::testing::Message() << "beta " << beta);
        const TCamera camera = Camera(90, beta);
        EXPECT_EQ(camera.AxisU.X, -1);
        EXPECT_EQ(camera.AxisU.Y, 0);
    }
}

TEST(ProjectPointTest, ProjectsFromTheEyeOntoThePicturePlane) {
    const TCamera camera = Camera(30, 25, 15);
    const TPoint3D q = ProjectPoint(camera, {1, 2, 3});
    ExpectNear(q, {-1.647520, 0.821068, 2.179378}, 5e-7);
    EXPECT_NEAR(TestDot(q, camera.ViewDir), 0, 1e-14);
    const TPlanePoint plane = PlaneCoords(camera, q);
    EXPECT_NEAR(plane.u, 1.534826, 5e-7);
    EXPECT_NEAR(plane.v, 2.404677, 5e-7);

    EXPECT_TRUE(SameBits(ProjectPoint(camera, {0, 0, 0}), {0, 0, 0}));
    const TPoint3D inPlane{camera.AxisU.X * 2 + camera.AxisV.X, camera.AxisU.Y * 2 + camera.AxisV.Y,
                           camera.AxisV.Z};
    ExpectNear(ProjectPoint(camera, inPlane), inPlane, 1e-14);
}

// A camera looking down the z axis from (0, 0, d), window -5..5 on a 500x500 picture: a point
// (x, y, z) in front of the eye lands at column 250 + 50 x t, row 250 - 50 y t, t = d/(d - z).
class PerspectiveDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Look(10);
        picture.PrepareImage(PictureWidth, PictureHeight);
        picture.ClearImage(TColor{255, 255, 230});
        clear = picture;
        mapping = SetWindow(picture, -5, 5, -5, 5);
    }
    void Look(double d) {
        camera.D = d;
        camera.Eye = {0, 0, d};
        camera.ViewDir = {0, 0, 1};
        camera.AxisU = {1, 0, 0};
        camera.AxisV = {0, 1, 0};
    }
    bool Unchanged() const {
        return std::memcmp(picture.Bytes(), clear.Bytes(), PictureBytesPerLine * PictureHeight) ==
               0;
    }

    TCamera camera;
    TPixelMapping mapping;
    TPicture picture;
    TPicture clear;
    const TColor colour{255, 188, 112};
};

TEST_F(PerspectiveDrawingTest, FillsAndDrawsTheProjectedPixels) {
    FillTriangle3D(camera, mapping, picture, {0, 0, 0}, {1, 0, 5}, {0, 2, 0},
                   colour); // (1,0,5): t = 2
    TPicture expected = clear;
    FillTriangle(expected, {250, 250}, {350, 250}, {250, 150}, colour);
    EXPECT_EQ(std::memcmp(picture.Bytes(), expected.Bytes(), PictureBytesPerLine * PictureHeight),
              0);

    DrawSegment3D(camera, mapping, picture, {-1, -1, 0}, {-2, 1, -10}, TColor{0, 0, 0}); // t = 1/2
    DrawLine(expected, {200, 300}, {200, 225}, TColor{0, 0, 0});
    EXPECT_EQ(std::memcmp(picture.Bytes(), expected.Bytes(), PictureBytesPerLine * PictureHeight),
              0);
}

TEST_F(PerspectiveDrawingTest, LeavesOutWhatIsOnOrBehindTheEyePlane) {
    const std::vector<TPoint3D> corners = {{0.5, 0.5, 10}, {0.5, 0.5, 10.5}, {-3, 1, 1e6}};
    for (const TPoint3D& corner : corners) {
        SCOPED_TRACE(::testing::Message() << corner);
        ASSERT_NO_THROW(
            FillTriangle3D(camera, mapping, picture, {0, 0, 0}, corner, {1, 0, 0}, colour));
        ASSERT_NO_THROW(DrawSegment3D(camera, mapping, picture, corner, {0, 0, 0}, colour));
        EXPECT_TRUE(Unchanged());
    }
}

TEST_F(PerspectiveDrawingTest, FaultsForAPointCloseToTheEyePlane) {
    // t = 10 / 1e-9: a plane coordinate far outside the 32-bit pixel range.
    try {
        DrawSegment3D(camera, mapping, picture, {1, 1, 10 - 1e-9}, {0, 0, 0}, colour);
        FAIL() << "no fault";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), TFloatFaultKind::InvalidOperation);
    }
    EXPECT_TRUE(Unchanged());
}

TEST_F(PerspectiveDrawingTest, AnEyeOnTheNegativeSideLooksTheOtherWay) {
    Look(-10); // the eye at (0, 0, -10) looking along +z: z = -20 lies behind it
    FillTriangle3D(camera, mapping, picture, {0, 0, -20}, {1, 0, 0}, {0, 1, 0}, colour);
    EXPECT_TRUE(Unchanged());
    FillTriangle3D(camera, mapping, picture, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, colour);
    EXPECT_FALSE(Unchanged());
}

} // namespace
