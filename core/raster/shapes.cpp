// Shapes filled row by row: each row's span is where the horizontal line through the row's
// pixel centres meets the shape, which is convex.
#include "core/raster/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/raster/raster.h"

namespace {

// Where a horizontal line meets a convex shape: from Low to High, or nowhere.
struct TSpan {
    double Low = std::numeric_limits<double>::infinity();
    double High = -std::numeric_limits<double>::infinity();

    void Take(double x) {
        Low = std::min(Low, x);
        High = std::max(High, x);
    }
    void Take(TSpan other) {
        Low = std::min(Low, other.Low);
        High = std::max(High, other.High);
    }
    bool Empty() const { return !(Low <= High); }
};

// The least whole number of at least x, and the greatest of at most x, each kept within low and
// high: what std::ceil and std::floor give, clamped, without their slow general forms.
int CeilWithin(double x, int low, int high) {
    if (!(x > low)) return low;
    if (x >= high) return high;
    const int whole = static_cast<int>(x); // towards zero, x lying between low and high
    return whole < x ? whole + 1 : whole;
}

int FloorWithin(double x, int low, int high) {
    if (!(x < high)) return high;
    if (x <= low) return low;
    const int whole = static_cast<int>(x);
    return whole > x ? whole - 1 : whole;
}

bool Finite(TVectorPoint p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// Where the line y = centre meets the convex polygon.
TSpan PolygonSpan(std::span<const TVectorPoint> corners, double centre) {
    TSpan span;
    for (size_t k = 0; k < corners.size(); ++k) {
        const TVectorPoint p = corners[k];
        const TVectorPoint q = corners[(k + 1) % corners.size()];
        if (centre < std::min(p.Y, q.Y) || centre > std::max(p.Y, q.Y)) continue;
        if (p.Y == q.Y) {
            span.Take(p.X);
            span.Take(q.X);
        } else {
            span.Take(p.X + (centre - p.Y) * (q.X - p.X) / (q.Y - p.Y));
        }
    }
    return span;
}

TSpan DiscSpan(TVectorPoint centre, double radius, double row) {
    TSpan span;
    const double dy = row - centre.Y;
    if (std::abs(dy) > radius) return span;
    const double half = std::sqrt(radius * radius - dy * dy);
    span.Take(centre.X - half);
    span.Take(centre.X + half);
    return span;
}

// Fills, for every row whose centre lies between top and bottom, the pixels whose centres lie
// in spanOf(row centre).
template <typename TSpanOf>
void FillRows(TPicture& picture, double top, double bottom, TColor colour, TSpanOf&& spanOf) {
    if (!(top <= bottom)) return;
    const int first = CeilWithin(top - 0.5, 0, picture.Height());
    const int last = FloorWithin(bottom - 0.5, -1, picture.Height() - 1);
    if (first > last) return;
    const TPixelPattern pattern(colour);
    for (int row = first; row <= last; ++row) {
        const TSpan span = spanOf(row + 0.5);
        if (span.Empty()) continue;
        const int left = CeilWithin(span.Low - 0.5, 0, picture.Width());
        const int right = FloorWithin(span.High - 0.5, -1, picture.Width() - 1);
        if (left <= right) picture.FillRun(row, left, right, pattern);
    }
}

// The pixel of a point of the picture (clipped into it): the nearest pixel centre, a tie going
// to the even column or row, as the program maps the corners of its cells.
TPixelPoint PixelOf(const TPicture& picture, TVectorPoint p) {
    const double x = std::clamp(std::nearbyint(p.X - 0.5), 0.0, picture.Width() - 1.0);
    const double y = std::clamp(std::nearbyint(p.Y - 0.5), 0.0, picture.Height() - 1.0);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// Clips the segment to the picture's rectangle (Liang and Barsky); false when nothing is left.
bool ClipToPicture(const TPicture& picture, TVectorPoint& a, TVectorPoint& b) {
    double enter = 0;
    double leave = 1;
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{a.X, picture.Width() - a.X, a.Y, picture.Height() - a.Y};
    for (size_t k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) enter = std::max(enter, t);
        else leave = std::min(leave, t);
    }
    if (enter > leave) return false;
    const TVectorPoint from = a;
    a = {from.X + enter * dx, from.Y + enter * dy};
    b = {from.X + leave * dx, from.Y + leave * dy};
    return true;
}

bool InsidePicture(const TPicture& picture, TVectorPoint p) {
    return p.X >= 0 && p.X <= picture.Width() && p.Y >= 0 && p.Y <= picture.Height();
}

// Where the line y = centre meets the edge from p to q, which spans it.
void TakeEdge(TVectorPoint p, TVectorPoint q, double centre, TSpan& span) {
    if (p.Y == q.Y) {
        span.Take(p.X);
        span.Take(q.X);
    } else {
        span.Take(p.X + (centre - p.Y) * (q.X - p.X) / (q.Y - p.Y));
    }
}

} // namespace

// The rows are walked down the polygon's two chains of edges from its top corner to its
// bottom one, each chain's edge moved on once the row passes its lower end.
void FillConvexPolygon(TPicture& picture, std::span<const TVectorPoint> corners, TColor colour) {
    if (corners.empty() || !std::all_of(corners.begin(), corners.end(), Finite)) return;
    const size_t count = corners.size();
    size_t top = 0;
    size_t bottom = 0;
    for (size_t k = 1; k < count; ++k) {
        if (corners[k].Y < corners[top].Y) top = k;
        if (corners[k].Y > corners[bottom].Y) bottom = k;
    }
    const int first = CeilWithin(corners[top].Y - 0.5, 0, picture.Height());
    const int last = FloorWithin(corners[bottom].Y - 0.5, -1, picture.Height() - 1);
    if (first > last) return;
    const auto next = [count](size_t k) { return k + 1 == count ? 0 : k + 1; };
    const auto previous = [count](size_t k) { return k == 0 ? count - 1 : k - 1; };
    const TPixelPattern pattern(colour);
    size_t forward = top;  // the forward chain's edge from forward to next(forward)
    size_t backward = top; // the backward chain's edge from backward to previous(backward)
    for (int row = first; row <= last; ++row) {
        const double centre = row + 0.5;
        while (forward != bottom && corners[next(forward)].Y < centre)
            forward = next(forward);
        while (backward != bottom && corners[previous(backward)].Y < centre)
            backward = previous(backward);
        TSpan span;
        if (forward == bottom) span.Take(corners[bottom].X);
        else TakeEdge(corners[forward], corners[next(forward)], centre, span);
        if (backward == bottom) span.Take(corners[bottom].X);
        else TakeEdge(corners[backward], corners[previous(backward)], centre, span);
        const int left = CeilWithin(span.Low - 0.5, 0, picture.Width());
        const int right = FloorWithin(span.High - 0.5, -1, picture.Width() - 1);
        if (left <= right) picture.FillRun(row, left, right, pattern);
    }
}

void DrawClippedLine(TPicture& picture, TVectorPoint a, TVectorPoint b, TColor colour) {
    // Most lines lie inside the picture whole: only the others are clipped.
    const bool inside = InsidePicture(picture, a) && InsidePicture(picture, b);
    if (!inside && (!Finite(a) || !Finite(b) || !ClipToPicture(picture, a, b))) return;
    DrawLine(picture, PixelOf(picture, a), PixelOf(picture, b), colour);
}

void FillCapsule(TPicture& picture, TVectorPoint a, TVectorPoint b, double radius, TColor colour) {
    if (!Finite(a) || !Finite(b) || !(radius > 0)) return;
    // The square root, not hypot: it is rounded alike on every machine.
    const double length = std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y));
    if (!(length > 0)) return FillDisc(picture, a, radius, colour);
    // The rectangle around the segment, half the width to each side.
    const double nx = -(b.Y - a.Y) / length * radius;
    const double ny = (b.X - a.X) / length * radius;
    const std::array<TVectorPoint, 4> band{{{a.X + nx, a.Y + ny},
                                            {b.X + nx, b.Y + ny},
                                            {b.X - nx, b.Y - ny},
                                            {a.X - nx, a.Y - ny}}};
    FillRows(picture, std::min(a.Y, b.Y) - radius, std::max(a.Y, b.Y) + radius, colour,
             [&](double row) {
                 TSpan span = PolygonSpan(band, row);
                 span.Take(DiscSpan(a, radius, row));
                 span.Take(DiscSpan(b, radius, row));
                 return span;
             });
}

void FillDisc(TPicture& picture, TVectorPoint centre, double radius, TColor colour) {
    if (!Finite(centre) || !(radius > 0)) return;
    FillRows(picture, centre.Y - radius, centre.Y + radius, colour,
             [&](double row) { return DiscSpan(centre, radius, row); });
}
