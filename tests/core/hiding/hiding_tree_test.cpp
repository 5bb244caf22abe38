// The hiding tree's order against rays cast from the eye: along every ray, the piece painted
// last among those the ray meets must be the nearest of them, for soups of triangles that
// cross each other and overlap in cycles, seen from many eyes. And the pieces cover the
// triangles: each piece lies in its triangle's plane, and the pieces' areas add up to it.
#include "core/hiding/hiding_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

TPoint3D Minus(TPoint3D a, TPoint3D b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
TPoint3D CrossOf(TPoint3D a, TPoint3D b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double DotOf(TPoint3D a, TPoint3D b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// Where the ray from the eye along direction meets the convex polygon: its distance, or a
// negative number when it misses (Moeller and Trumbore on a fan of triangles).
double HitDistance(TPoint3D eye, TPoint3D direction, std::span<const TTaggedCorner> polygon) {
    for (size_t k = 1; k + 1 < polygon.size(); ++k) {
        const TPoint3D a = polygon[0].At;
        const TPoint3D e1 = Minus(polygon[k].At, a);
        const TPoint3D e2 = Minus(polygon[k + 1].At, a);
        const TPoint3D p = CrossOf(direction, e2);
        const double det = DotOf(e1, p);
        if (std::abs(det) < 1e-14) continue;
        const TPoint3D t = Minus(eye, a);
        const double u = DotOf(t, p) / det;
        const TPoint3D q = CrossOf(t, e1);
        const double v = DotOf(direction, q) / det;
        const double distance = DotOf(e2, q) / det;
        // Well inside the polygon only: rays that graze a piece's edge decide nothing.
        if (u > 1e-6 && v > 1e-6 && u + v < 1 - 1e-6 && distance > 0) return distance;
    }
    return -1;
}

std::vector<THidingTriangle> RandomSoup(std::mt19937& random, int count, double size) {
    std::uniform_real_distribution<double> place(-1, 1);
    std::uniform_real_distribution<double> spread(-size, size);
    std::vector<THidingTriangle> soup;
    for (int n = 0; n < count; ++n) {
        const TPoint3D centre{place(random), place(random), place(random)};
        THidingTriangle triangle;
        for (TPoint3D& corner : triangle.Corner)
            corner = {centre.X + spread(random), centre.Y + spread(random), centre.Z + spread(random)};
        triangle.Owner = static_cast<uint32_t>(n);
        soup.push_back(triangle);
    }
    return soup;
}

// Three long thin triangles, each over the next and under the one before: no order of the
// whole triangles paints them right.
std::vector<THidingTriangle> CyclicTriple() {
    std::vector<THidingTriangle> triple;
    for (int k = 0; k < 3; ++k) {
        const double angle = k * 2.0943951023931953;
        const TPoint3D along{std::cos(angle), std::sin(angle), 0};
        const TPoint3D across{-along.Y, along.X, 0};
        const auto at = [&](double s, double t, double z) {
            return TPoint3D{along.X * s + across.X * t, along.Y * s + across.Y * t, z};
        };
        // Rising along its length: low at one end, high at the other.
        triple.push_back({{at(-1.5, 0.4, -0.3), at(1.5, 0.4, 0.3), at(1.5, 0.6, 0.3)},
                          {},
                          static_cast<uint32_t>(k)});
    }
    return triple;
}

// Casts rays from the eye through the scene: along each, the last painted piece hit must be
// the nearest piece hit. Returns the count of rays that met at least two pieces.
int CheckRays(const THidingTree& tree, TPoint3D eye, std::mt19937& random, int rays) {
    std::vector<uint32_t> order;
    tree.PaintingOrder(eye, order);
    std::vector<size_t> rank(tree.Pieces().size());
    for (size_t k = 0; k < order.size(); ++k)
        rank[order[k]] = k;
    EXPECT_EQ(order.size(), tree.Pieces().size());
    // Each ray aims at a point inside a piece, so that it meets one at least.
    std::uniform_int_distribution<size_t> pick(0, tree.Pieces().size() - 1);
    std::uniform_real_distribution<double> weight(0.05, 1);
    int decisive = 0;
    for (int n = 0; n < rays; ++n) {
        const std::span<const TTaggedCorner> aim = tree.Corners(tree.Pieces()[pick(random)]);
        TPoint3D target;
        double total = 0;
        for (const TTaggedCorner& corner : aim) {
            const double w = weight(random);
            target = {target.X + w * corner.At.X, target.Y + w * corner.At.Y,
                      target.Z + w * corner.At.Z};
            total += w;
        }
        const TPoint3D direction =
            Minus({target.X / total, target.Y / total, target.Z / total}, eye);
        double nearest = HUGE_VAL;
        size_t nearestRank = 0;
        size_t lastRank = 0;
        int hits = 0;
        for (size_t k = 0; k < tree.Pieces().size(); ++k) {
            const double distance = HitDistance(eye, direction, tree.Corners(tree.Pieces()[k]));
            if (distance < 0) continue;
            ++hits;
            if (distance < nearest) {
                nearest = distance;
                nearestRank = rank[k];
            }
            lastRank = std::max(lastRank, rank[k]);
        }
        if (hits < 2) continue;
        ++decisive;
        EXPECT_EQ(lastRank, nearestRank) << "ray " << n;
    }
    return decisive;
}

struct TSoupCase {
    const char* Name;
    int Count;
    double Size;
};

TEST(HidingTreeTest, TheLastPieceOnEveryRayIsTheNearest) {
    std::mt19937 random(20261231);
    const std::vector<TSoupCase> cases{
        {"few large crossing triangles", 12, 0.9},
        {"many small ones", 300, 0.15},
        {"a dense crossing soup", 120, 0.6},
    };
    std::uniform_real_distribution<double> around(-1, 1);
    for (const TSoupCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const std::vector<THidingTriangle> soup = RandomSoup(random, row.Count, row.Size);
        THidingTree tree;
        ASSERT_EQ(tree.Build(soup, 1 << 20), THidingTree::TBuilt::Done);
        int decisive = 0;
        for (int eye = 0; eye < 6; ++eye) {
            TPoint3D direction{around(random), around(random), around(random)};
            const double length = std::sqrt(DotOf(direction, direction));
            const TPoint3D at{4 * direction.X / length, 4 * direction.Y / length,
                              4 * direction.Z / length};
            decisive += CheckRays(tree, at, random, 400);
        }
        EXPECT_GT(decisive, 300); // the rays did meet overlapping pieces
    }
}

TEST(HidingTreeTest, ACycleOfThreeIsCutIntoAnOrder) {
    std::mt19937 random(7);
    const std::vector<THidingTriangle> triple = CyclicTriple();
    THidingTree tree;
    ASSERT_EQ(tree.Build(triple, 1000), THidingTree::TBuilt::Done);
    EXPECT_GT(tree.Pieces().size(), 3u); // no order of the whole triangles is right
    for (const TPoint3D eye : {TPoint3D{0, 0, 5}, TPoint3D{0.3, -0.2, 4}, TPoint3D{0, 0, -5}})
        EXPECT_GT(CheckRays(tree, eye, random, 2000), 100);
}

TEST(HidingTreeTest, PiecesLieInTheirTrianglesAndCoverThem) {
    std::mt19937 random(99);
    const std::vector<THidingTriangle> soup = RandomSoup(random, 80, 0.7);
    THidingTree tree;
    ASSERT_EQ(tree.Build(soup, 1 << 20), THidingTree::TBuilt::Done);
    std::vector<double> area(soup.size(), 0);
    const auto doubleArea = [](TPoint3D a, TPoint3D b, TPoint3D c) {
        const TPoint3D n = CrossOf(Minus(b, a), Minus(c, a));
        return std::sqrt(DotOf(n, n));
    };
    for (const THidingPiece& piece : tree.Pieces()) {
        const std::span<const TTaggedCorner> corners = tree.Corners(piece);
        ASSERT_GE(corners.size(), 3u);
        const THidingTriangle& triangle = soup[piece.Owner];
        const TPoint3D normal = CrossOf(Minus(triangle.Corner[1], triangle.Corner[0]),
                                        Minus(triangle.Corner[2], triangle.Corner[0]));
        const double length = std::sqrt(DotOf(normal, normal));
        for (const TTaggedCorner& corner : corners)
            EXPECT_NEAR(DotOf(normal, Minus(corner.At, triangle.Corner[0])) / length, 0, 1e-9);
        for (size_t k = 1; k + 1 < corners.size(); ++k)
            area[piece.Owner] += doubleArea(corners[0].At, corners[k].At, corners[k + 1].At);
    }
    for (size_t n = 0; n < soup.size(); ++n) {
        const THidingTriangle& t = soup[n];
        EXPECT_NEAR(area[n], doubleArea(t.Corner[0], t.Corner[1], t.Corner[2]), 1e-9) << n;
    }
}

TEST(HidingTreeTest, EdgeTagsStayOnTheTrianglesEdgesAndCutsHaveNone) {
    // Two triangles through each other: each is cut along the other's plane.
    std::vector<THidingTriangle> pair{
        {{TPoint3D{-1, -1, 0}, TPoint3D{1, -1, 0}, TPoint3D{0, 1, 0}}, {1, 2, 3}, 0},
        {{TPoint3D{0, -0.5, -1}, TPoint3D{0, 0.5, -1}, TPoint3D{0, 0, 1}}, {4, 5, 6}, 1},
    };
    THidingTree tree;
    ASSERT_EQ(tree.Build(pair, 100), THidingTree::TBuilt::Done);
    EXPECT_GE(tree.Pieces().size(), 3u);
    for (const THidingPiece& piece : tree.Pieces()) {
        const std::span<const TTaggedCorner> corners = tree.Corners(piece);
        const THidingTriangle& triangle = pair[piece.Owner];
        for (size_t k = 0; k < corners.size(); ++k) {
            const TPoint3D a = corners[k].At;
            const TPoint3D b = corners[(k + 1) % corners.size()].At;
            // Which of the triangle's edges holds this edge, if any.
            int holder = -1;
            for (int e = 0; e < 3; ++e) {
                const TPoint3D p = triangle.Corner[static_cast<size_t>(e)];
                const TPoint3D q = triangle.Corner[static_cast<size_t>((e + 1) % 3)];
                const TPoint3D pq = Minus(q, p);
                const double ca = std::sqrt(DotOf(CrossOf(pq, Minus(a, p)), CrossOf(pq, Minus(a, p))));
                const double cb = std::sqrt(DotOf(CrossOf(pq, Minus(b, p)), CrossOf(pq, Minus(b, p))));
                if (ca < 1e-9 && cb < 1e-9) holder = e;
            }
            const uint8_t expected =
                holder < 0 ? 0 : triangle.EdgeTag[static_cast<size_t>(holder)];
            EXPECT_EQ(corners[k].EdgeTag, expected) << "piece of " << piece.Owner << " edge " << k;
        }
    }
}

// A tree of many triangles is made by two threads where the build has them: it must be the tree
// one thread makes, piece for piece in the painting order, as every machine paints it.
TEST(HidingTreeTest, TwoThreadsMakeTheTreeOfOne) {
    std::mt19937 random(42);
    const std::vector<THidingTriangle> soup = RandomSoup(random, 24000, 0.05);
    THidingTree one;
    THidingTree two;
    ASSERT_EQ(one.Build(soup, 1 << 22, {}, THidingTree::TThreads::One), THidingTree::TBuilt::Done);
    ASSERT_EQ(two.Build(soup, 1 << 22, {}, THidingTree::TThreads::Two), THidingTree::TBuilt::Done);
    std::vector<uint32_t> orderOne;
    std::vector<uint32_t> orderTwo;
    const TPoint3D eye{3, -2, 4};
    one.PaintingOrder(eye, orderOne);
    two.PaintingOrder(eye, orderTwo);
    ASSERT_EQ(orderOne.size(), orderTwo.size());
    for (size_t k = 0; k < orderOne.size(); ++k) {
        const THidingPiece& a = one.Pieces()[orderOne[k]];
        const THidingPiece& b = two.Pieces()[orderTwo[k]];
        ASSERT_EQ(a.Owner, b.Owner) << k;
        ASSERT_EQ(a.Count, b.Count) << k;
        for (uint32_t c = 0; c < a.Count; ++c) {
            const TTaggedCorner& p = one.Corners(a)[c];
            const TTaggedCorner& q = two.Corners(b)[c];
            ASSERT_TRUE(p.At.X == q.At.X && p.At.Y == q.At.Y && p.At.Z == q.At.Z &&
                        p.EdgeTag == q.EdgeTag)
                << k;
        }
    }
    // The limit on the pieces made (those cut again counted too) is the same for both.
    const size_t kept = one.Pieces().size();
    bool refused = false;
    bool done = false;
    for (const double share : {0.9, 1.0, 1.1, 1.2, 1.3, 1.5, 2.0}) {
        const auto limit = static_cast<size_t>(share * static_cast<double>(kept));
        const THidingTree::TBuilt serial = one.Build(soup, limit, {}, THidingTree::TThreads::One);
        EXPECT_EQ(two.Build(soup, limit, {}, THidingTree::TThreads::Two), serial) << share;
        refused = refused || serial == THidingTree::TBuilt::TooManyPieces;
        done = done || serial == THidingTree::TBuilt::Done;
    }
    EXPECT_TRUE(refused && done); // the limits tried reach both outcomes
}

TEST(HidingTreeTest, RefusesMorePiecesThanAllowedAndLeavesOutFlatTriangles) {
    std::mt19937 random(5);
    const std::vector<THidingTriangle> soup = RandomSoup(random, 200, 0.9);
    THidingTree tree;
    EXPECT_EQ(tree.Build(soup, 250), THidingTree::TBuilt::TooManyPieces);
    EXPECT_TRUE(tree.Pieces().empty());
    const std::vector<THidingTriangle> flat{
        {{TPoint3D{0, 0, 0}, TPoint3D{1, 1, 1}, TPoint3D{2, 2, 2}}, {}, 0},
        {{TPoint3D{0, 0, 0}, TPoint3D{0, 0, 0}, TPoint3D{1, 0, 0}}, {}, 1},
    };
    EXPECT_EQ(tree.Build(flat, 10), THidingTree::TBuilt::Done);
    EXPECT_TRUE(tree.Pieces().empty());
    int asked = 0;
    EXPECT_EQ(tree.Build(soup, 1 << 20, [&asked] { return ++asked > 1; }),
              THidingTree::TBuilt::Cancelled);
}

} // namespace
