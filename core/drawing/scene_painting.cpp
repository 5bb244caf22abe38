// The two hidings of a scene. Order: every cell, curve segment and point by its depth key, far
// to near, as the program paints the cells of one surface. Exact: the surfaces' triangles cut
// into pieces by the hiding tree and painted in its order, the visible parts of the curves and
// the points that no surface hides over them.
#include "core/drawing/scene_painting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/drawing/axes.h"
#include "core/drawing/painting.h"
#include "core/hiding/line_visibility.h"
#include "core/numeric/extended.h"
#include "core/perspective/plain_vector.h"
#include "core/perspective/screen_projection.h"
#include "core/raster/shapes.h"

namespace {

// The tags of the triangles' edges: a mesh line, or the diagonal, drawn where its cell folds.
constexpr uint8_t SideTag = 1;
// An edge's tag sits on the corner where the edge starts, so corner k's tag speaks for the line
// from corner k to the next. Tag 0 means that no line is painted there.
constexpr uint8_t DiagonalTag = 2;

// The exact hiding works in doubles and stops where they could overflow.
constexpr double LargestCoordinate = 1e100;

// What the scene draws, besides the panel's surface: the sampled objects that are visible.
struct TDrawnScene {
    // These lists hold pointers into the TSceneSampling, so they are good only while its sampled
    // objects stay where they are. The panel's surface is entry 0 and comes first.
    std::vector<std::pair<uint16_t, const TSurfaceSampling*>> Surfaces; // by number
    std::vector<std::pair<uint16_t, const TSampledCurve*>> Curves;      // by object number
    std::vector<std::pair<uint16_t, const TSampledPoint*>> Points;
    // Sets the length of the axes and, with the camera's D, the plane near the eye: an extent of
    // 50 and a D of 200 put that plane at 1e-6 * 200 = 0.0002.
    double Extent = 0; // the largest coordinate of any point, in size
};

void Reach(double& extent, TPoint3D p) {
    extent = std::max({extent, std::abs(p.X), std::abs(p.Y), std::abs(p.Z)});
}

// Sorts the visible objects by kind and fills painting.Styles by object number: slot 0 for the
// panel's surface, slot k + 1 for objects[k]. Curves, points and hidden objects keep a default
// style in their slot, so that a number can index the styles directly.
TDrawnScene DrawnScene(const TDrawingInputs& inputs, const TSceneSampling& scene,
                       TScenePainting& painting) {
    TDrawnScene drawn;
    const std::span<const TSampledObject> objects = scene.Objects();
    painting.Styles.assign(objects.size() + 1, {});
    painting.Styles[0] = {inputs.Options, SideColours};
    drawn.Surfaces.emplace_back(0, &scene.Panel);
    for (const TPoint3D& p : scene.Panel.Points())
        Reach(drawn.Extent, p);
    for (size_t k = 0; k < objects.size(); ++k) {
        const TSampledObject& object = objects[k];
        // A hidden object adds nothing to the extent either, so it changes neither the axes'
        // length nor the near plane.
        if (!ObjectVisible(object.Texts)) continue;
        const auto number = static_cast<uint16_t>(k + 1);
        switch (object.Texts.Kind) {
        case TObjectKind::Surface:
            painting.Styles[number] = {object.Surface->Options, object.Surface->Colours};
            // Shading is one choice for the whole scene, taken from the panel; the other options
            // stay the object's own.
            painting.Styles[number].Options.Shade = inputs.Options.Shade;
            drawn.Surfaces.emplace_back(number, &object.Surface->Sampling);
            for (const TPoint3D& p : object.Surface->Sampling.Points())
                Reach(drawn.Extent, p);
            break;
        case TObjectKind::Curve:
            drawn.Curves.emplace_back(number, &object.Curve);
            for (const TPoint3D& p : object.Curve.Points)
                Reach(drawn.Extent, p);
            break;
        case TObjectKind::Point:
            drawn.Points.emplace_back(number, &object.Point);
            Reach(drawn.Extent, object.Point.At);
            break;
        }
    }
    return drawn;
}

// The squared distance of the eye from p, as the cells' depth keys are formed.
double DepthKey(TPoint3D eye, TPoint3D p) {
    // The root is left out because squares sort in the same order: from the eye (0, 0, 10) the
    // point (3, 4, 10) has the key 9 + 16 + 0 = 25. The sum is formed in extended precision and
    // rounded to a double once, at the end.
    const TExtended dx = TExtended(eye.X) - p.X;
    const TExtended dy = TExtended(eye.Y) - p.Y;
    const TExtended dz = TExtended(eye.Z) - p.Z;
    return StoreDouble(Checked(dx * dx + dy * dy + dz * dz));
}

// Shapes refer to their points by index and count, because the list may move in memory as it
// grows. The points of one call stand next to each other, which the shapes' First and Count rely
// on.
uint32_t AddPoints(TScenePainting& painting, std::initializer_list<TVectorPoint> points) {
    const auto first = static_cast<uint32_t>(painting.Points.size());
    painting.Points.insert(painting.Points.end(), points);
    return first;
}

TSceneShape StrokeShape(TScenePainting& painting, TVectorPoint a, TVectorPoint b,
                        const TSampledCurve& curve) {
    return {TSceneShape::TKind::Stroke, curve.Colour, 0, AddPoints(painting, {a, b}), 2,
            curve.Width};
}

// A dot's diameter travels in the field that holds a stroke's width; the canvas halves it to get
// the radius.
TSceneShape DotShape(TScenePainting& painting, TVectorPoint centre, const TSampledPoint& point) {
    return {TSceneShape::TKind::Dot, point.Colour, 0, AddPoints(painting, {centre}), 1,
            point.Size};
}

// A shape and the depth it is painted by.
struct TDepthShape {
    // The order hiding stores the squared distance from DepthKey here, the exact hiding the
    // projection's depth. The two scales must not be mixed in one list.
    double Depth = 0;
    TSceneShape Shape;
};

// ---- The order hiding ----

void PlaceSurfaceCells(const TDrawnScene& drawn, TPoint3D eye, TScenePainting& painting,
                       TDrawingReport& report) {
    // One list of cells for each object number. Slot 0 must already hold the panel's placed cells,
    // which resizing keeps; slots of objects that are not drawn surfaces may hold old cells, but
    // no shape refers to them.
    painting.Cells.resize(painting.Styles.size());
    for (const auto& [number, sampling] : drawn.Surfaces) {
        if (number == 0) continue; // placed with the panel's message and fault
        // Set before the work on an object starts, so that a fault that breaks it off leaves the
        // report naming that object. It goes back to the panel only when the loop has ended.
        report.Source = {number, -1};
        std::vector<TQuad>& cells = painting.Cells[number];
        cells.resize(sampling->CellsPlaced());
        int count = 0;
        TGridSteps steps;
        sampling->Place(eye, cells, count, steps);
        // Cut to the cells really placed, since MakeOrderList makes a shape of every entry in this
        // list.
        cells.resize(static_cast<size_t>(count));
        report.Cells += count;
    }
    report.Source = {};
}

// Gathers cells, curve segments, axes and points in one list with their keys, sorts it and writes
// the shapes from the far end. Nothing is cut here: a near shape simply paints over a far one.
// Points go into painting.Points as they are met, and only the shapes that refer to them are
// sorted.
void MakeOrderList(const TDrawnScene& drawn, const std::vector<TSampledCurve>& axes,
                   const TScreenProjection& projection, TScenePainting& painting,
                   TDrawingReport& report) {
    const TPoint3D eye = projection.Camera.Eye;
    PlaceSurfaceCells(drawn, eye, painting, report);
    std::vector<TDepthShape> items;
    for (const auto& [number, sampling] : drawn.Surfaces) {
        // For a Cell shape, First is a place in this list and not in painting.Points, and Count
        // stays 0. PaintScene tells the two uses apart by the kind.
        const std::vector<TQuad>& cells = painting.Cells[number];
        for (size_t i = 0; i < cells.size(); ++i)
            items.push_back({cells[i].Depth,
                             {TSceneShape::TKind::Cell, {}, number, static_cast<uint32_t>(i), 0}});
    }
    const auto addCurve = [&](const TSampledCurve& curve, uint16_t number) {
        report.Source = {number, -1};
        // Written as k + 1 < size because size - 1 would wrap round for an empty curve. A curve of
        // one point has no segment and draws nothing.
        for (size_t k = 0; k + 1 < curve.Points.size(); ++k) {
            const TPoint3D a = curve.Points[k];
            const TPoint3D b = curve.Points[k + 1];
            // The segment is sorted by its first end alone, so a long segment may be painted
            // before or after cells that lie beside its other end.
            const double key = DepthKey(eye, a);
            const double depthA = projection.Depth(a);
            const double depthB = projection.Depth(b);
            // One end behind the eye drops the whole segment, where the exact hiding cuts it at
            // the near plane. The test is written with a negation so that a depth that is not a
            // number is left out too.
            if (!(depthA > 0 && depthB > 0)) continue; // left out, as a cell would be
            items.push_back({key, StrokeShape(painting, projection.ToScreen(a, depthA),
                                              projection.ToScreen(b, depthB), curve)});
        }
    };
    for (const auto& [number, curve] : drawn.Curves)
        addCurve(*curve, number);
    // The axes belong to no added object, so they run under number 0.
    for (const TSampledCurve& curve : axes)
        addCurve(curve, 0);
    for (const auto& [number, point] : drawn.Points) {
        report.Source = {number, -1};
        const double key = DepthKey(eye, point->At);
        const double depth = projection.Depth(point->At);
        if (depth > 0)
            items.push_back({key, DotShape(painting, projection.ToScreen(point->At, depth), *point)});
    }
    report.Source = {};
    // Sorted near to far and then read backwards, so equal keys are painted in reverse order of
    // gathering: keys 4 (a), 9, 4 (b) come out as 9, 4 (b), 4 (a). At the same key a cell
    // therefore covers a curve, and a curve covers a point.
    std::stable_sort(items.begin(), items.end(),
                     [](const TDepthShape& a, const TDepthShape& b) { return a.Depth < b.Depth; });
    painting.Shapes.reserve(items.size());
    for (size_t k = items.size(); k-- > 0;)
        painting.Shapes.push_back(items[k].Shape);
}

// ---- The exact hiding ----

uint64_t OwnerOf(uint16_t surface, size_t cell) {
    // The surface's number fills the upper 32 bits and the cell the lower: surface 2, cell 5 gives
    // 2 * 2^32 + 5 = 8589934597. AddPieces gets the surface back with a shift by 32.
    return (uint64_t{surface} << 32) | static_cast<uint64_t>(cell);
}

// The triangles of every drawn surface's cells, each cell's A = (P0, P1, P2) and B = (P2, P3,
// P0) as the painting splits it, their edges tagged where the surface's mesh draws them.
void CollectTriangles(const TDrawnScene& drawn, const TScenePainting& painting,
                      std::vector<THidingTriangle>& triangles, std::vector<uint64_t>& owners,
                      TDrawingReport& report) {
    triangles.clear();
    owners.clear();
    for (const auto& [number, sampling] : drawn.Surfaces) {
        report.Source = {number, -1};
        const int mesh = painting.Styles[number].Options.Mesh;
        // The diagonal can show only where every edge is drawn; whether it does depends on the
        // view, so AddPieces decides that with TFacing::Folds.
        const uint8_t diagonal = mesh == EveryEdge ? DiagonalTag : 0;
        const auto side = [mesh](uint32_t line) { return OnMesh(line, mesh) ? SideTag : uint8_t{0}; };
        const std::span<const TSampledCell> cells = sampling->Cells();
        const std::span<const TPoint3D> points = sampling->Points();
        for (size_t c = 0; c < cells.size(); ++c) {
            const TSampledCell& cell = cells[c];
            std::array<TPoint3D, 4> p;
            for (size_t k = 0; k < 4; ++k) {
                p[k] = points[cell.PointIndex[k]];
                double size = 0;
                Reach(size, p[k]);
                if (size > LargestCoordinate) RaiseFloatFault(TFloatFaultKind::Overflow);
            }
            // The tags follow the corners: P0-P1 lies on the cell's column line, P1-P2 on the next
            // row line, P2-P0 is the diagonal. A and B must be added one right after the other, at
            // an even and the following odd index, because Folds finds the partner with triangle ^
            // 1. The owner's index equals the triangle's, as both lists grow together.
            triangles.push_back({{p[0], p[1], p[2]},
                                 {side(cell.Column), side(cell.Row + 1), diagonal},
                                 static_cast<uint32_t>(owners.size())});
            owners.push_back(OwnerOf(number, c));
            triangles.push_back({{p[2], p[3], p[0]},
                                 {side(cell.Column + 1), side(cell.Row), diagonal},
                                 static_cast<uint32_t>(owners.size())});
            owners.push_back(OwnerOf(number, c));
        }
    }
    report.Source = {};
}

// Corners are compared bit for bit, so 0.0 and -0.0 count as different, which costs no more than a
// new tree. The tags are compared as well, because the tree's pieces carry them.
bool SameTriangles(std::span<const THidingTriangle> a, std::span<const THidingTriangle> b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (std::memcmp(a[k].Corner.data(), b[k].Corner.data(), sizeof a[k].Corner) != 0 ||
            a[k].EdgeTag != b[k].EdgeTag || a[k].Owner != b[k].Owner)
            return false;
    }
    return true;
}

// Makes the tree of the drawn surfaces' triangles, unless it is made of these triangles
// already: from the same samplings (a new view), or from samplings that gave the same
// triangles (a Start that samples the same surfaces again); a message or a stop as
// MakeScenePainting tells them.
std::string_view MakeTree(const TDrawnScene& drawn, TSceneSampling& scene,
                          const TScenePainting& painting, TDrawingHost& host,
                          TDrawingReport& report) {
    // Two tests can spare the build. The cheap one compares the samplings' stamps and mesh
    // settings, the second the collected triangles themselves. The mesh is part of the first
    // because it decides the edges' tags.
    TSceneSampling::TWork& work = scene.Work();
    std::vector<std::pair<uint64_t, int>> sources;
    for (const auto& [number, sampling] : drawn.Surfaces)
        sources.emplace_back(sampling->Stamp(), painting.Styles[number].Options.Mesh);
    if (work.TreeBuilt && sources == work.TreeSources) return {};
    std::vector<THidingTriangle> triangles;
    std::vector<uint64_t> owners;
    CollectTriangles(drawn, painting, triangles, owners, report);
    const bool same =
        work.TreeBuilt && SameTriangles(triangles, work.TreeTriangles) && owners == work.TreeOwners;
    // Kept even when the triangles turn out to be the same, so that the next view passes the cheap
    // test without collecting them again.
    work.TreeSources = std::move(sources);
    if (same) return {};
    // Cleared before the stored triangles are replaced and set again only after a full build.
    // After a cancelled build or one with too many pieces, the next call thus builds anew although
    // its sources match.
    work.TreeBuilt = false;
    work.TreeTriangles = std::move(triangles);
    work.TreeOwners = std::move(owners);
    // Eight pieces for each triangle, but at least 1048576 and at most 4194304. For 3200 triangles
    // 8 * 3200 = 25600 is raised to the lower limit; the upper one holds from 524288 triangles on.
    const size_t maxPieces =
        std::clamp<size_t>(8 * work.TreeTriangles.size(), size_t{1} << 20, size_t{4} << 20);
    const THidingTree::TBuilt built = work.Tree.Build(work.TreeTriangles, maxPieces,
                                                      [&host] { return host.CancelRequested(); });
    // The empty text returned here is the same as after success, so the caller must look at
    // report.Cancelled too.
    if (built == THidingTree::TBuilt::Cancelled) {
        report.Cancelled = true;
        return {};
    }
    if (built == THidingTree::TBuilt::TooManyPieces) return MsgTooManyPieces;
    work.TreeBuilt = true;
    return {};
}

// How the triangles of one view face the eye, found when a piece first needs them.
class TFacing {
  public:
    // Keeps a reference to the tree's triangles and one entry for each, so it must be made after
    // MakeTree and used only until the triangles next change.
    TFacing(const TSceneSampling::TWork& work, TPoint3D eye)
        : Triangles(work.TreeTriangles), Eye(eye), Known(work.TreeTriangles.size(), -1) {}

    bool Front(uint32_t triangle) {
        int8_t& known = Known[triangle];
        if (known < 0) {
            const auto& c = Triangles[triangle].Corner;
            known = FacesEye(c[0], c[1], c[2], Eye) ? 1 : 0;
        }
        return known == 1;
    }

    // The cell folds from its front to its back side: its two triangles face differently.
    bool Folds(uint32_t triangle) { return Front(triangle) != Front(triangle ^ 1); }

    // Side and shade come from the corners of the whole triangle, not of the piece, so all pieces
    // cut from one triangle get the same colour and the cuts do not show.
    TColor Colour(uint32_t triangle, const TCellStyle& style) {
        const TColor side = Front(triangle) ? style.Colours.Front : style.Colours.Back;
        if (!style.Options.Shade) return side;
        const auto& c = Triangles[triangle].Corner;
        return ShadedColor(side, FacingCosine(c[0], c[1], c[2], Eye));
    }

  private:
    const std::vector<THidingTriangle>& Triangles;
    TPoint3D Eye;
    // By triangle: -1 not yet asked, 0 back, 1 front. A triangle cut into many pieces is tested
    // once.
    std::vector<int8_t> Known;
};

// Whether the points, with a pixel's margin, miss the picture.
bool OutsidePicture(std::span<const TVectorPoint> points, const TPicture& picture) {
    // The box starts inside out, so an empty list counts as outside. Only the surrounding box is
    // tested: a slanting polygon beside a corner of the picture may be kept although it touches no
    // pixel.
    double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const TVectorPoint& p : points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    return right < -1 || bottom < -1 || left > picture.Width() + 1 || top > picture.Height() + 1;
}

// The polygon's part at least near in front of the eye (the plane close to it cuts the rest).
void CutAtNear(std::span<const TTaggedCorner> polygon, const TScreenProjection& projection,
               double near, std::vector<TTaggedCorner>& kept) {
    kept.clear();
    // Room on the stack for the corners of most pieces, on the heap for the others.
    std::array<double, 16> few{};
    std::vector<double> many;
    std::span<double> distances(few.data(), std::min(few.size(), polygon.size()));
    if (polygon.size() > few.size()) {
        many.resize(polygon.size());
        distances = many;
    }
    bool all = true;
    for (size_t k = 0; k < polygon.size(); ++k) {
        // Signed distance from the near plane; a corner exactly on the plane, at 0, counts as in
        // front.
        distances[k] = projection.Depth(polygon[k].At) - near;
        all = all && distances[k] >= 0;
    }
    if (all) {
        kept.assign(polygon.begin(), polygon.end());
        return;
    }
    // The part behind the plane is thrown away. What is kept may have fewer than three corners,
    // which the callers check.
    std::vector<TTaggedCorner> behind;
    CutPolygon(polygon, distances, 0, kept, behind);
}

// Projects the polygon's corners, at these depths, onto the end of the list; false when it
// misses the picture (nothing is left on the list then).
bool AddScreenCorners(std::span<const TTaggedCorner> corners, const double* depths,
                      const TScreenProjection& projection, const TPicture& picture,
                      TScenePainting& painting) {
    // The depths must belong to these corners one for one. The start is remembered as an index, so
    // that a polygon outside the picture can be taken off the list again.
    const size_t first = painting.Points.size();
    for (size_t k = 0; k < corners.size(); ++k)
        painting.Points.push_back(projection.ToScreen(corners[k].At, depths[k]));
    const std::span<const TVectorPoint> added = std::span(painting.Points).subspan(first);
    if (!OutsidePicture(added, picture)) return true;
    painting.Points.resize(first);
    return false;
}

// Walks the tree's pieces in painting order and adds a polygon for each, followed at once by its
// mesh lines, so that a nearer piece covers the lines of a farther one along with its fill. The
// tree depends on the triangles alone; a new eye needs only a new order.
void AddPieces(TSceneSampling::TWork& work, const TScreenProjection& projection, double near,
               const TPicture& picture, TFacing& facing, TScenePainting& painting,
               TDrawingHost& host, TDrawingReport& report) {
    work.Tree.PaintingOrder(projection.Camera.Eye, work.Order);
    std::vector<TTaggedCorner> kept;
    std::vector<double> depths;
    const std::span<const THidingPiece> pieces = work.Tree.Pieces();
    painting.Shapes.reserve(2 * work.Order.size());
    painting.Points.reserve(4 * work.Order.size());
    for (size_t n = 0; n < work.Order.size(); ++n) {
        if (n % 4096 == 0 && host.CancelRequested()) {
            report.Cancelled = true;
            return;
        }
        const THidingPiece& piece = pieces[work.Order[n]];
        std::span<const TTaggedCorner> corners = work.Tree.Corners(piece);
        bool inFront = true;
        // This list grows and does not shrink, so only its first corners.size() entries belong to
        // the current piece.
        depths.resize(std::max(depths.size(), corners.size()));
        for (size_t k = 0; k < corners.size(); ++k) {
            depths[k] = projection.Depth(corners[k].At);
            inFront = inFront && depths[k] >= near;
        }
        if (!inFront) {
            CutAtNear(corners, projection, near, kept);
            if (kept.size() < 3) continue;
            // From here on the corners lie in kept, whose number and places may differ from the
            // piece's, so their depths are worked out again.
            corners = kept;
            depths.resize(std::max(depths.size(), corners.size()));
            for (size_t k = 0; k < corners.size(); ++k)
                depths[k] = projection.Depth(corners[k].At);
        }
        const auto first = static_cast<uint32_t>(painting.Points.size());
        if (!AddScreenCorners(corners, depths.data(), projection, picture, painting)) continue;
        const uint64_t owner = work.TreeOwners[piece.Owner];
        const TCellStyle& style = painting.Styles[owner >> 32];
        const auto count = static_cast<uint32_t>(corners.size());
        painting.Shapes.push_back({TSceneShape::TKind::Polygon, facing.Colour(piece.Owner, style),
                                   0, first, count});
        // With four corners from point 10 on, the edges k = 0, 1, 2 use the points 10-11, 11-12
        // and 12-13 where they stand. Edge 3 runs from 13 back to 10, so copies of both are added
        // at the end of the list.
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t tag = corners[k].EdgeTag;
            if (tag != SideTag && !(tag == DiagonalTag && facing.Folds(piece.Owner))) continue;
            // The line's second point is the next corner, which stands after it unless the
            // edge closes the polygon.
            const uint32_t from = k + 1 < count
                                      ? first + k
                                      : AddPoints(painting, {painting.Points[first + k],
                                                             painting.Points[first]});
            painting.Shapes.push_back({TSceneShape::TKind::Line, EdgeColor, 0, from, 2});
        }
    }
    // Counts all pieces of the tree, also those that miss the picture or lie behind the near
    // plane.
    report.Pieces = static_cast<int>(pieces.size());
}

// The surfaces' triangles as the curves' occluders, cut at the plane near the eye.
std::vector<TLineVisibility::TOccluder> Occluders(const TSceneSampling::TWork& work,
                                                  const TScreenProjection& projection,
                                                  double near) {
    std::vector<TLineVisibility::TOccluder> occluders;
    std::vector<TTaggedCorner> kept;
    for (const THidingTriangle& triangle : work.TreeTriangles) {
        TLineVisibility::TOccluder occluder;
        // A triangle through which no plane can be laid hides nothing and is left out.
        if (!PlaneThrough(triangle.Corner[0], triangle.Corner[1], triangle.Corner[2],
                          occluder.Plane))
            continue;
        const std::array<TTaggedCorner, 3> corners{
            {{triangle.Corner[0]}, {triangle.Corner[1]}, {triangle.Corner[2]}}};
        CutAtNear(corners, projection, near, kept);
        // Cutting at the near plane leaves three corners when two lie behind it and four when one
        // does.
        if (kept.size() < 3 || kept.size() > 4) continue;
        double longest = 0;
        for (size_t k = 0; k < 3; ++k) {
            const TPoint3D a = triangle.Corner[k];
            const TPoint3D b = triangle.Corner[(k + 1) % 3];
            longest = std::max(longest, std::sqrt((a.X - b.X) * (a.X - b.X) +
                                                  (a.Y - b.Y) * (a.Y - b.Y) +
                                                  (a.Z - b.Z) * (a.Z - b.Z)));
        }
        // The tolerance goes with the size of the uncut triangle: sides of 3, 4 and 5 give 0.25 *
        // 5 = 1.25.
        occluder.Tolerance = 0.25 * longest;
        occluder.Count = static_cast<uint8_t>(kept.size());
        for (size_t k = 0; k < kept.size(); ++k) {
            occluder.Corner[k] = kept[k].At;
            occluder.Screen[k] = projection.ToScreen(kept[k].At);
        }
        occluders.push_back(occluder);
    }
    return occluders;
}

// The segment's part at least near in front of the eye; false when nothing is left.
bool CutSegmentAtNear(TPoint3D& a, TPoint3D& b, const TScreenProjection& projection,
                      double near) {
    // At most one end moves, so the two distances differ in the divisions below. With da = -1 and
    // db = 3, a moves by -1 / (-1 - 3) = 0.25 of the way to b.
    const double da = projection.Depth(a) - near;
    const double db = projection.Depth(b) - near;
    if (da < 0 && db < 0) return false;
    if (da < 0) a = Along(a, b, da / (da - db));
    if (db < 0) b = Along(b, a, db / (db - da));
    return true;
}

// Must run after AddPieces, because its shapes are painted over every surface. What a surface
// hides is taken out beforehand, by testing each segment against the same triangles that the tree
// is made of.
void AddVisibleCurves(const TDrawnScene& drawn, const std::vector<TSampledCurve>& axes,
                      const TSceneSampling::TWork& work, const TScreenProjection& projection,
                      double near, const TPicture& picture, TScenePainting& painting) {
    TLineVisibility visibility;
    visibility.Prepare(projection.Camera.Eye, Occluders(work, projection, near), picture.Width(),
                       picture.Height());
    std::vector<TDepthShape> shapes;
    std::vector<TSegmentPart> parts;
    const auto addCurve = [&](const TSampledCurve& curve) {
        for (size_t k = 0; k + 1 < curve.Points.size(); ++k) {
            TPoint3D a = curve.Points[k];
            TPoint3D b = curve.Points[k + 1];
            if (!CutSegmentAtNear(a, b, projection, near)) continue;
            visibility.VisibleParts(a, b, projection.ToScreen(a), projection.ToScreen(b), parts);
            for (const TSegmentPart& part : parts) {
                // The parts are fractions of the segment after its cut at the near plane, so they
                // are measured on the moved a and b.
                const TPoint3D from = Along(a, b, part.From);
                const TPoint3D to = Along(a, b, part.To);
                shapes.push_back({projection.Depth(Along(from, to, 0.5)),
                                  StrokeShape(painting, projection.ToScreen(from),
                                              projection.ToScreen(to), curve)});
            }
        }
    };
    for (const auto& [number, curve] : drawn.Curves)
        addCurve(*curve);
    for (const TSampledCurve& curve : axes)
        addCurve(curve);
    for (const auto& [number, point] : drawn.Points) {
        const double depth = projection.Depth(point->At);
        if (!(depth >= near)) continue;
        const TVectorPoint centre = projection.ToScreen(point->At, depth);
        // A point is tested as a segment of no length; an empty list of parts means that a surface
        // hides it.
        visibility.VisibleParts(point->At, point->At, centre, centre, parts);
        if (!parts.empty()) shapes.push_back({depth, DotShape(painting, centre, *point)});
    }
    // Far to near among themselves, over every surface.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const TDepthShape& a, const TDepthShape& b) { return a.Depth > b.Depth; });
    for (const TDepthShape& shape : shapes)
        painting.Shapes.push_back(shape.Shape);
}

} // namespace

std::string_view MakeScenePainting(const TDrawingInputs& inputs, TSceneSampling& scene,
                                   const TCamera& camera, const TPixelMapping& mapping,
                                   const TPicture& picture, TDrawingHost& host,
                                   TDrawingReport& report) {
    TSceneSampling::TWork& work = scene.Work();
    TScenePainting& painting = work.Painting;
    // Only shapes and points start afresh. The cells stay, since the order hiding expects the
    // panel's cells in slot 0 already.
    painting.Shapes.clear();
    painting.Points.clear();
    painting.Camera = camera;
    painting.Mapping = mapping;
    const TDrawnScene drawn = DrawnScene(inputs, scene, painting);
    const TScreenProjection projection(camera, mapping);
    std::vector<TSampledCurve> axes;
    if (inputs.Options.Axes) axes = MakeAxes(AxesLength(drawn.Extent), projection);
    if (inputs.Options.Hiding == THiding::Order) {
        MakeOrderList(drawn, axes, projection, painting, report);
        return {};
    }
    for (const auto& [number, sampling] : drawn.Surfaces) {
        if (number != 0) report.Cells += static_cast<int>(sampling->Cells().size());
    }
    const std::string_view message = MakeTree(drawn, scene, painting, host, report);
    if (!message.empty() || report.Cancelled) return message;
    // The plane close to the eye that cuts what reaches behind it.
    const double near = 1e-6 * std::max({drawn.Extent, std::abs(camera.D), 1e-300});
    TFacing facing(work, camera.Eye);
    AddPieces(work, projection, near, picture, facing, painting, host, report);
    if (report.Cancelled) return {};
    // Preparing the occluders goes through every triangle, so it is left out when there is nothing
    // to test against them.
    if (!drawn.Curves.empty() || !drawn.Points.empty() || !axes.empty())
        AddVisibleCurves(drawn, axes, work, projection, near, picture, painting);
    return {};
}

// Paints the shapes in list order, later ones over earlier ones. Without a host it neither stops
// nor repaints; a stop returns false and leaves the shapes painted so far on the canvas.
bool PaintScene(const TScenePainting& painting, TSceneCanvas& canvas, TDrawingHost* host,
                int& repaints) {
    const std::span<const TVectorPoint> points = painting.Points;
    const size_t count = painting.Shapes.size();
    for (size_t n = 0; n < count; ++n) {
        if (host != nullptr && host->CancelRequested()) return false;
        const TSceneShape& shape = painting.Shapes[n];
        // A cell's First counts cells and could lie past the end of the points, so cells take an
        // empty span instead.
        const std::span<const TVectorPoint> at = points.subspan(
            shape.Kind == TSceneShape::TKind::Cell ? 0 : shape.First,
            shape.Kind == TSceneShape::TKind::Cell ? 0 : shape.Count);
        switch (shape.Kind) {
        case TSceneShape::TKind::Cell:
            canvas.Cell(painting.Cells[shape.Surface][shape.First], painting.Styles[shape.Surface]);
            break;
        case TSceneShape::TKind::Polygon: canvas.Polygon(at, shape.Colour); break;
        case TSceneShape::TKind::Line: canvas.Line(at[0], at[1], shape.Colour); break;
        case TSceneShape::TKind::Stroke:
            canvas.Stroke(at[0], at[1], shape.Width, shape.Colour);
            break;
        case TSceneShape::TKind::Dot: canvas.Dot(at[0], shape.Width, shape.Colour); break;
        }
        // Counted from the end, so that the last shape brings a repaint: with 250 shapes it
        // happens after the 50th, 150th and 250th.
        if (host != nullptr && (count - 1 - n) % 100 == 0) {
            host->RepaintPicture();
            ++repaints;
        }
    }
    return true;
}

// Cells are projected only here, with the canvas's own camera and mapping, while the other shapes
// arrive as screen points. Both must therefore come from the same view.
void TPictureCanvas::Cell(const TQuad& quad, const TCellStyle& style) {
    PaintQuad(quad, Camera, Mapping, style.Options, Picture, style.Colours);
}

void TPictureCanvas::Polygon(std::span<const TVectorPoint> corners, TColor colour) {
    FillConvexPolygon(Picture, corners, colour);
}

void TPictureCanvas::Line(TVectorPoint from, TVectorPoint to, TColor colour) {
    DrawClippedLine(Picture, from, to, colour);
}

void TPictureCanvas::Stroke(TVectorPoint from, TVectorPoint to, double width, TColor colour) {
    FillCapsule(Picture, from, to, width / 2, colour);
}

void TPictureCanvas::Dot(TVectorPoint centre, double diameter, TColor colour) {
    FillDisc(Picture, centre, diameter / 2, colour);
}
