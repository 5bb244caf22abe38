// Hidden parts of segments: each occluder hides the interval of the segment's parameter on which
// the segment lies inside the occluder's four (or five) planes through the eye and behind its
// own plane; every condition is linear in the parameter.
#include "core/hiding/line_visibility.h"

#include <algorithm>
#include <cmath>

#include "core/perspective/plain_vector.h"

namespace {

// Narrows [low, high] to where g0 + t (g1 - g0) >= 0.
void KeepNonNegative(double g0, double g1, double& low, double& high) {
    // The root of g0 + t (g1 - g0) bounds the kept side: g0 = -1, g1 = 3 gives slope 4 and root
    // 0.25, so low rises to 0.25. Repeated calls intersect their conditions, and the interval is
    // empty once low >= high.
    const double slope = g1 - g0;
    if (slope == 0) {
        // A constant negative value holds nowhere: low starts at 0 and only rises, so high = -1
        // empties the interval for good.
        if (g0 < 0) high = -1;
        return;
    }
    const double root = -g0 / slope;
    if (slope > 0) low = std::max(low, root);
    else high = std::min(high, root);
}

} // namespace

// Must run before VisibleParts, and again whenever the eye, the occluders or the picture size
// change. The grid dimensions are set before eachCell runs, since Cell divides by them.
void TLineVisibility::Prepare(TPoint3D eye, std::vector<TOccluder>&& occluders, int width,
                              int height) {
    Eye = eye;
    Occluders = std::move(occluders);
    // About four occluders for each cell: 10000 of them give a side of 50, so 2500 cells. The
    // clamp keeps one cell when there are none.
    const double side = std::sqrt(static_cast<double>(Occluders.size())) / 2;
    Columns = std::clamp(static_cast<int>(side), 1, 256);
    Rows = Columns;
    CellWidth = std::max(1, width) / static_cast<double>(Columns);
    CellHeight = std::max(1, height) / static_cast<double>(Rows);
    const auto cells = static_cast<size_t>(Columns) * static_cast<size_t>(Rows);
    CellStart.assign(cells + 1, 0);
    // Counted first, then placed, each occluder in every cell its box in the picture meets.
    const auto eachCell = [&](const TOccluder& occluder, auto&& visit) {
        TVectorPoint low = occluder.Screen[0];
        TVectorPoint high = occluder.Screen[0];
        for (uint8_t k = 1; k < occluder.Count; ++k) {
            low = {std::min(low.X, occluder.Screen[k].X), std::min(low.Y, occluder.Screen[k].Y)};
            high = {std::max(high.X, occluder.Screen[k].X), std::max(high.Y, occluder.Screen[k].Y)};
        }
        // Cell clamps to the border, so a box outside the picture would otherwise land in the
        // border cells. The negated test also drops a box with a NaN bound.
        if (!(high.X >= 0 && high.Y >= 0 && low.X <= width && low.Y <= height)) return;
        const auto [c0, r0] = Cell(low);
        const auto [c1, r1] = Cell(high);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c)
                visit(static_cast<size_t>(r) * static_cast<size_t>(Columns) + static_cast<size_t>(c));
        }
    };
    for (const TOccluder& occluder : Occluders)
        eachCell(occluder, [&](size_t cell) { ++CellStart[cell + 1]; });
    // Counts 2, 0, 3 become starts 0, 2, 2, 5: cell k owns CellOccluders from CellStart[k] up to
    // CellStart[k + 1].
    for (size_t k = 0; k < cells; ++k)
        CellStart[k + 1] += CellStart[k];
    CellOccluders.resize(CellStart[cells]);
    // A moving copy of the starts, so that CellStart itself stays intact for the lookups.
    std::vector<uint32_t> next(CellStart.begin(), CellStart.end() - 1);
    for (size_t k = 0; k < Occluders.size(); ++k)
        eachCell(Occluders[k], [&](size_t cell) {
            CellOccluders[next[cell]++] = static_cast<uint32_t>(k);
        });
    Seen.assign(Occluders.size(), 0);
    SegmentNumber = 0;
}

std::pair<int, int> TLineVisibility::Cell(TVectorPoint p) const {
    // Clamped while still a double, because converting one beyond int's range is undefined. With
    // cells 25 wide and 4 columns, X = 60 gives column 2 and X = 100 gives 3, not 4.
    const double column = std::clamp(std::floor(p.X / CellWidth), 0.0, Columns - 1.0);
    const double row = std::clamp(std::floor(p.Y / CellHeight), 0.0, Rows - 1.0);
    return {static_cast<int>(column), static_cast<int>(row)};
}

void TLineVisibility::HiddenBy(const TOccluder& occluder, TPoint3D a, TPoint3D b,
                               std::vector<TSegmentPart>& hidden) const {
    const double eyeSide = occluder.Plane.Distance(Eye);
    if (eyeSide == 0) return; // seen edge on: it covers nothing
    // Makes -sign * Distance positive on the side of the plane away from the eye, whichever way
    // the plane faces.
    const double sign = eyeSide > 0 ? 1 : -1;
    double low = 0;
    double high = 1;
    // Behind the plane by more than the tolerance.
    KeepNonNegative(-sign * occluder.Plane.Distance(a) - occluder.Tolerance,
                    -sign * occluder.Plane.Distance(b) - occluder.Tolerance, low, high);
    TPoint3D centre;
    for (uint8_t k = 0; k < occluder.Count; ++k)
        centre = {centre.X + occluder.Corner[k].X / occluder.Count,
                  centre.Y + occluder.Corner[k].Y / occluder.Count,
                  centre.Z + occluder.Corner[k].Z / occluder.Count};
    const TPoint3D toA = Minus(a, Eye);
    const TPoint3D toB = Minus(b, Eye);
    for (uint8_t k = 0; k < occluder.Count && low < high; ++k) {
        const TPoint3D p = Minus(occluder.Corner[k], Eye);
        const TPoint3D q = Minus(occluder.Corner[(k + 1) % occluder.Count], Eye);
        // The normal of the plane through the eye and this edge. Its direction depends on the
        // order of the corners, so it is turned towards the centre, which lies inside.
        TPoint3D m = CrossOf(p, q);
        if (DotOf(m, Minus(centre, Eye)) < 0) m = {-m.X, -m.Y, -m.Z};
        KeepNonNegative(DotOf(m, toA), DotOf(m, toB), low, high);
    }
    if (low < high) hidden.push_back({low, high});
}

// Uses Seen, SegmentNumber and Hidden as working state, so calls on one object must not overlap.
void TLineVisibility::VisibleParts(TPoint3D a, TPoint3D b, TVectorPoint sa, TVectorPoint sb,
                                   std::vector<TSegmentPart>& parts) {
    parts.clear();
    Hidden.clear();
    // When the counter wraps to 0, old stamps could match new numbers, so all are cleared and
    // counting restarts at 1; 0 stays the mark for never tested.
    if (++SegmentNumber == 0) {
        std::fill(Seen.begin(), Seen.end(), 0);
        SegmentNumber = 1;
    }
    const auto [c0, r0] = Cell({std::min(sa.X, sb.X), std::min(sa.Y, sb.Y)});
    const auto [c1, r1] = Cell({std::max(sa.X, sb.X), std::max(sa.Y, sb.Y)});
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const size_t cell =
                static_cast<size_t>(r) * static_cast<size_t>(Columns) + static_cast<size_t>(c);
            for (uint32_t k = CellStart[cell]; k < CellStart[cell + 1]; ++k) {
                const uint32_t index = CellOccluders[k];
                // An occluder spanning several cells is tested once for each segment.
                if (Seen[index] == SegmentNumber) continue;
                Seen[index] = SegmentNumber;
                HiddenBy(Occluders[index], a, b, Hidden);
            }
        }
    }
    std::sort(Hidden.begin(), Hidden.end(),
              [](const TSegmentPart& x, const TSegmentPart& y) { return x.From < y.From; });
    double from = 0;
    // Hidden parts 0.2 to 0.5 and 0.4 to 0.7 leave 0 to 0.2 and 0.7 to 1 visible.
    for (const TSegmentPart& part : Hidden) {
        if (part.From > from) parts.push_back({from, part.From});
        // A part nested in an earlier one ends sooner, so from must not move back.
        from = std::max(from, part.To);
    }
    if (from < 1) parts.push_back({from, 1});
}
