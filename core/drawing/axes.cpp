// The axes as curves: lines, arrowheads in the plane that holds the axis and faces the eye,
// and letters from a table of strokes laid out along the picture plane's axes.
#include "core/drawing/axes.h"

#include <array>
#include <cmath>
#include <span>

#include "core/perspective/plain_vector.h"

namespace {

// Each axis is cut into this many segments, so that the order hiding sorts it by parts.
constexpr int AxisSegments = 32;
constexpr double ArrowPixels = 12;  // the arrowhead's length
constexpr double LetterPixels = 11; // a letter's height

// A stroke of a letter in a box one unit high, centred on the letter's point, y up.
struct TStroke {
    double X1, Y1, X2, Y2;
};
constexpr std::array<TStroke, 2> LetterX{{{-0.3, 0.3, 0.3, -0.3}, {-0.3, -0.3, 0.3, 0.3}}};
constexpr std::array<TStroke, 2> LetterY{{{-0.3, 0.3, 0.0, -0.25}, {0.3, 0.3, -0.15, -0.6}}};
constexpr std::array<TStroke, 3> LetterZ{
    {{-0.3, 0.3, 0.3, 0.3}, {0.3, 0.3, -0.3, -0.3}, {-0.3, -0.3, 0.3, -0.3}}};

TSampledCurve Line(TPoint3D from, TPoint3D to, int segments) {
    TSampledCurve curve{{}, AxesColour, AxesWidth};
    for (int k = 0; k <= segments; ++k) {
        const double t = static_cast<double>(k) / segments;
        curve.Points.push_back(Along(from, to, t));
    }
    return curve;
}

// The length in space of that many pixels at p; nothing when p is not in front of the eye.
double SpaceLength(const TScreenProjection& projection, TPoint3D p, double pixels) {
    const double depth = projection.Depth(p);
    if (!(depth > 0)) return 0;
    const double perUnit = std::abs(projection.PixelsPerUnit(depth));
    return perUnit > 0 ? pixels / perUnit : 0;
}

void AddLetter(std::span<const TStroke> strokes, TPoint3D at, double height,
               const TScreenProjection& projection, std::vector<TSampledCurve>& curves) {
    const TPoint3D right = Unit(projection.Camera.AxisU);
    const TPoint3D up = Unit(projection.Camera.AxisV);
    const auto place = [&](double x, double y) {
        return Plus(at, Plus(Times(right, x * height), Times(up, y * height)));
    };
    for (const TStroke& stroke : strokes)
        curves.push_back(Line(place(stroke.X1, stroke.Y1), place(stroke.X2, stroke.Y2), 1));
}

} // namespace

double AxesLength(double extent) {
    return std::isfinite(extent) && extent > 0 ? std::max(1.0, 1.15 * extent) : 1.0;
}

std::vector<TSampledCurve> MakeAxes(double length, const TScreenProjection& projection) {
    std::vector<TSampledCurve> curves;
    const std::array<TPoint3D, 3> directions{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const std::array<std::span<const TStroke>, 3> letters{LetterX, LetterY, LetterZ};
    for (size_t k = 0; k < 3; ++k) {
        const TPoint3D direction = directions[k];
        const TPoint3D tip = Times(direction, length);
        curves.push_back(Line({}, tip, AxisSegments));
        const double arrow = SpaceLength(projection, tip, ArrowPixels);
        if (arrow <= 0) continue;
        // The barbs lie in the plane of the axis and the direction to the eye, so they face it.
        const TPoint3D toEye = Unit({projection.Camera.Eye.X - tip.X,
                                     projection.Camera.Eye.Y - tip.Y,
                                     projection.Camera.Eye.Z - tip.Z});
        TPoint3D across = Unit(CrossOf(direction, toEye));
        if (across.X == 0 && across.Y == 0 && across.Z == 0) across = Unit(projection.Camera.AxisU);
        const TPoint3D base = Plus(tip, Times(direction, -arrow));
        curves.push_back(Line(tip, Plus(base, Times(across, 0.35 * arrow)), 1));
        curves.push_back(Line(tip, Plus(base, Times(across, -0.35 * arrow)), 1));
        const TPoint3D letterAt = Plus(tip, Times(direction, 1.1 * arrow));
        const double height = SpaceLength(projection, letterAt, LetterPixels);
        if (height > 0) AddLetter(letters[k], Plus(letterAt, Times(direction, 0.6 * height)),
                                  height, projection, curves);
    }
    return curves;
}
