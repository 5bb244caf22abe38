// The quick answers in doubles against the extended computation they stand in for: wherever
// they answer, the same answer; near the decisions' edges, no answer.
#include "core/perspective/quick_answers.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

#include "core/drawing/painting.h"
#include "core/raster/picture.h"

namespace {

// Feeds random geometry to the quick functions and checks every answer they give against the
// extended computation. A quick function returns an optional: an empty one means undecided and is
// skipped, a filled one must match exactly. Counting the answers keeps a function that always
// declines from passing. The inputs come from one seeded generator per test, mixing ordinary cases
// with ones pushed close to a decision's edge.
class TRandomPoints {
  public:
    explicit TRandomPoints(uint64_t seed) : Random(seed) {}

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(Random);
    }

    TPoint3D Point(double size) {
        // The braces evaluate the three draws from left to right, so a given sequence of draws
        // fills X, Y and Z in a fixed order.
        return {Uniform(-size, size), Uniform(-size, size), Uniform(-size, size)};
    }

    // A point a relative distance `spread` from p.
    TPoint3D Near(TPoint3D p, double spread) {
        // The sum of the magnitudes scales the offset: for p = (1, 2, -3) and spread 1e-3 it is 6,
        // so each coordinate moves by at most 0.006. The 1e-300 keeps the range from being empty
        // when p is the origin.
        const double size = std::fabs(p.X) + std::fabs(p.Y) + std::fabs(p.Z) + 1e-300;
        return {p.X + Uniform(-1, 1) * spread * size, p.Y + Uniform(-1, 1) * spread * size,
                p.Z + Uniform(-1, 1) * spread * size};
    }

    bool Chance(double probability) { return Uniform(0, 1) < probability; }

  private:
    std::mt19937_64 Random;
};

TEST(QuickAnswersTest, FacingIsTheExtendedAnswerWheneverGiven) {
    TRandomPoints random(1);
    int answered = 0;
    constexpr int Count = 200000;
    for (int i = 0; i < Count; ++i) {
        // Drawing the exponent evenly gives tiny and huge triangles the same weight as those near
        // 1.
        const double size = std::pow(10.0, random.Uniform(-30, 30));
        const TPoint3D corner = random.Point(size);
        TPoint3D previous = random.Near(corner, random.Chance(0.5) ? 1e-3 : 1);
        // In about a fifth of the rounds this is replaced by a point near the mirror image of
        // corner through previous, which lines the three up: corner (0, 0, 0) and previous (1, 2,
        // 3) give (2, 4, 6).
        TPoint3D next = random.Near(corner, random.Chance(0.5) ? 1e-3 : 1);
        // Nearly collinear corners, and eyes nearly in the triangle's plane.
        if (random.Chance(0.2))
            next = random.Near(
                {2 * previous.X - corner.X, 2 * previous.Y - corner.Y, 2 * previous.Z - corner.Z},
                std::pow(10.0, random.Uniform(-17, -8)));
        TPoint3D eye = random.Point(size * 10);
        if (random.Chance(0.2)) {
            // Corner plus multiples of the two edge vectors stays in the triangle's plane, and t =
            // 0 gives previous itself. The perturbation then lifts the eye off the plane by a tiny
            // amount, the smallest spreads being lost in rounding on the largest coordinate.
            const double t = random.Uniform(-3, 3);
            eye = random.Near({corner.X + t * (next.X - corner.X) + (previous.X - corner.X),
                               corner.Y + t * (next.Y - corner.Y) + (previous.Y - corner.Y),
                               corner.Z + t * (next.Z - corner.Z) + (previous.Z - corner.Z)},
                              std::pow(10.0, random.Uniform(-18, -10)));
        }
        const std::optional<bool> quick = QuickFacesEye(previous, corner, next, eye);
        if (!quick) continue;
        ++answered;
        ASSERT_EQ(*quick, FacesEye(previous, corner, next, eye))
            << std::hexfloat << previous.X << " " << previous.Y << " " << previous.Z << " | "
            << corner.X << " " << corner.Y << " " << corner.Z << " | " << next.X << " " << next.Y
            << " " << next.Z << " | " << eye.X << " " << eye.Y << " " << eye.Z;
    }
    // Most triangles are far from edge-on: the quick answer is the rule.
    EXPECT_GT(answered, Count / 2);
    // A degenerate triangle and huge coordinates are left to the extended computation.
    EXPECT_FALSE(QuickFacesEye({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 0, 0}));
    // EXPECT_FALSE on an optional tests that it is empty; one holding false would fail here. The
    // square of 1e200 is beyond the range of double.
    EXPECT_FALSE(QuickFacesEye({1e200, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}));
}

TEST(QuickAnswersTest, DepthIsTheExtendedDepthWheneverGiven) {
    TRandomPoints random(3);
    int answered = 0;
    constexpr int Count = 300000;
    for (int i = 0; i < Count; ++i) {
        const double size = std::pow(10.0, random.Uniform(-40, 40));
        const TPoint3D eye = random.Point(size);
        // Corners far and near, the near ones with differences of few significant bits.
        const TPoint3D corner =
            random.Near(eye, i % 2 == 0 ? 1 : std::pow(10.0, random.Uniform(-16, -2)));
        const std::optional<double> quick = QuickSquaredDistance(eye, corner);
        if (!quick) continue;
        ++answered;
        // Widening before the subtraction keeps the difference from being rounded to double first.
        // The sum is then rounded to double only once, at the end.
        const long double dx = static_cast<long double>(eye.X) - corner.X;
        const long double dy = static_cast<long double>(eye.Y) - corner.Y;
        const long double dz = static_cast<long double>(eye.Z) - corner.Z;
        const auto expected = static_cast<double>(dx * dx + dy * dy + dz * dz);
        // Comparing the bytes demands the identical double, with no tolerance.
        ASSERT_EQ(std::memcmp(&*quick, &expected, sizeof expected), 0)
            << std::hexfloat << eye.X << " " << eye.Y << " " << eye.Z << " | " << corner.X << " "
            << corner.Y << " " << corner.Z;
    }
    EXPECT_GT(answered, Count * 9 / 10);
}

// Two points that are both not in front count as equal whatever their other fields hold; Reached
// and Pixel are compared only for points in front.
bool SamePixel(const TPointPixel& a, const TPointPixel& b) {
    if (a.InFront != b.InFront) return false;
    if (!a.InFront) return true;
    return a.Reached == b.Reached && a.Pixel.x == b.Pixel.x && a.Pixel.y == b.Pixel.y;
}

TEST(QuickAnswersTest, PixelIsTheExtendedPixelWheneverGiven) {
    TRandomPoints random(2);
    TPicture picture;
    picture.Resize(500, 500);
    int answered = 0;
    int asked = 0;
    for (int view = 0; view < 300; ++view) {
        // About one view in ten has a negative distance, which puts the eye on the opposite side
        // of the origin.
        const TCamera camera =
            SetCamera(random.Uniform(-400, 400), random.Uniform(-89, 89),
                      random.Chance(0.1) ? -random.Uniform(1, 30) : random.Uniform(0.5, 60));
        // The window is 2 * half wide and starts between -half and 0, so it always contains
        // coordinate 0.
        const double half = std::pow(10.0, random.Uniform(-1, 2));
        const double x1 = random.Uniform(-half, 0);
        const double y1 = random.Uniform(-half, 0);
        const TPixelMapping mapping = SetWindow(picture, x1, x1 + 2 * half, y1, y1 + 2 * half);
        // Derived from this view's camera, so the two must be passed on together; a new view needs
        // a new one.
        const TQuickCamera quick = MakeQuickCamera(camera);
        // Points scattered, points close together along a line (whose pixels cross many
        // edges between pixels), and points near the plane of the eye.
        const TPoint3D start = random.Point(camera.D * 2);
        // A pixel spans 2 * half / 500 = 0.004 * half on the picture plane, while a component of
        // step is at most a fortieth of that.
        const TPoint3D step = random.Point(1e-4 * half);
        for (int k = 0; k < 3000; ++k) {
            TPoint3D p = random.Point(std::fabs(camera.D) * 2 + 1);
            if (k % 3 == 1) p = {start.X + k * step.X, start.Y + k * step.Y, start.Z + k * step.Z};
            if (k % 3 == 2) {
                const TPoint3D& n = camera.ViewDir;
                // The signed distance from p to the eye's plane along the unit vector ViewDir.
                // Moving p by away * closer leaves only a small share of it: with D = 10 and a dot
                // product of 4, away is 6, and closer = 0.9 leaves 0.6. For the smallest powers
                // closer rounds to 1 and p lands on the plane, up to rounding.
                const double away = camera.D - (n.X * p.X + n.Y * p.Y + n.Z * p.Z);
                const double closer = 1 - std::pow(10.0, random.Uniform(-17, -1));
                p = {p.X + n.X * away * closer, p.Y + n.Y * away * closer,
                     p.Z + n.Z * away * closer};
            }
            ++asked;
            const std::optional<TPointPixel> found = QuickPointPixel(camera, quick, mapping, p);
            if (!found) continue;
            ++answered;
            const TPointPixel exact = FindPointPixel(camera, mapping, p);
            ASSERT_TRUE(SamePixel(*found, exact))
                << std::hexfloat << p.X << " " << p.Y << " " << p.Z << ": quick " << found->InFront
                << " " << found->Pixel.x << "," << found->Pixel.y << ", extended " << exact.InFront
                << " " << static_cast<int>(exact.Reached) << " " << exact.Pixel.x << ","
                << exact.Pixel.y;
        }
    }
    EXPECT_GT(answered, asked / 2);
}

} // namespace
