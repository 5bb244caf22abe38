// Building the tree: halving by axis planes while a part holds many pieces, then cutting by the
// pieces' own planes; and walking it far side first.
#include "core/hiding/hiding_tree.h"

#include <algorithm>
#include <cmath>

namespace {

// Parts with more pieces than this are halved by axis planes, those with fewer split by their
// own pieces' planes.
constexpr size_t FewPieces = 48;

double Coordinate(TPoint3D p, int axis) {
    return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z;
}

} // namespace

class THidingTree::TBuilder {
  public:
    TBuilder(THidingTree& tree, size_t maxPieces, const std::function<bool()>& cancelled)
        : Tree(tree), MaxPieces(maxPieces), Cancelled(cancelled) {}

    // The triangles as the first pieces, each in its own plane.
    void Start(std::span<const THidingTriangle> triangles, std::vector<TWorkPiece>& pieces) {
        double extent = 0;
        for (const THidingTriangle& triangle : triangles) {
            TPlane plane;
            if (!PlaneThrough(triangle.Corner[0], triangle.Corner[1], triangle.Corner[2], plane))
                continue;
            const auto index = static_cast<uint32_t>(Planes.size());
            Planes.push_back(plane);
            Owners.push_back(triangle.Owner);
            const auto first = static_cast<uint32_t>(Corners.size());
            for (int k = 0; k < 3; ++k) {
                const TPoint3D p = triangle.Corner[static_cast<size_t>(k)];
                Corners.push_back({p, triangle.EdgeTag[static_cast<size_t>(k)]});
                extent = std::max({extent, std::abs(p.X), std::abs(p.Y), std::abs(p.Z)});
            }
            pieces.push_back({first, 3, index});
        }
        // Corners this near a plane count as in it: far below the sampling's own precision,
        // far above the rounding of the cuts.
        Tolerance = 1e-9 * std::max(extent, 1e-300);
    }

    // Builds the tree of the pieces, part by part from a stack (the tree may be deep where
    // many pieces meet at one point), and returns its root.
    int32_t Build(std::vector<TWorkPiece>&& pieces) {
        struct TPart {
            std::vector<TWorkPiece> Pieces;
            int Depth = 0;
            int32_t Parent = -1;
            bool Front = false;
        };
        std::vector<TPart> parts;
        parts.push_back({std::move(pieces), 0, -1, false});
        int32_t root = -1;
        while (!parts.empty() && !Failed()) {
            TPart part = std::move(parts.back());
            parts.pop_back();
            if (part.Pieces.empty()) continue;
            const auto node = static_cast<int32_t>(Tree.Nodes.size());
            Tree.Nodes.emplace_back();
            if (part.Parent < 0) root = node;
            else if (part.Front) Tree.Nodes[static_cast<size_t>(part.Parent)].Front = node;
            else Tree.Nodes[static_cast<size_t>(part.Parent)].Back = node;
            std::vector<TWorkPiece> front;
            std::vector<TWorkPiece> back;
            int depth = part.Depth;
            if (part.Pieces.size() > FewPieces && depth < MaxHalvings &&
                Halve(part.Pieces, front, back, node))
                depth += 1;
            else
                SplitByOwnPlane(part.Pieces, front, back, node);
            parts.push_back({std::move(back), depth, node, false});
            parts.push_back({std::move(front), depth, node, true});
        }
        return root;
    }

    bool TooMany() const { return TooManyPieces; }
    bool Stopped() const { return WasCancelled; }
    int MaxHalvings = 0;

  private:
    bool Failed() {
        if (++Steps % 1024 == 0 && Cancelled && Cancelled()) WasCancelled = true;
        return TooManyPieces || WasCancelled;
    }

    TPoint3D Centre(const TWorkPiece& piece) const {
        TPoint3D sum;
        for (uint32_t k = 0; k < piece.Count; ++k) {
            const TPoint3D p = Corners[piece.First + k].At;
            sum = {sum.X + p.X, sum.Y + p.Y, sum.Z + p.Z};
        }
        return {sum.X / piece.Count, sum.Y / piece.Count, sum.Z / piece.Count};
    }

    // Halves the part by the axis plane at the middle piece's centre across its longest side;
    // false when that would leave every piece on one side.
    bool Halve(std::vector<TWorkPiece>& pieces, std::vector<TWorkPiece>& front,
               std::vector<TWorkPiece>& back, int32_t node) {
        std::array<double, 3> low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
        std::array<double, 3> high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        Centres.resize(pieces.size());
        for (size_t k = 0; k < pieces.size(); ++k) {
            Centres[k] = Centre(pieces[k]);
            for (int axis = 0; axis < 3; ++axis) {
                const double c = Coordinate(Centres[k], axis);
                low[static_cast<size_t>(axis)] = std::min(low[static_cast<size_t>(axis)], c);
                high[static_cast<size_t>(axis)] = std::max(high[static_cast<size_t>(axis)], c);
            }
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k) {
            if (high[static_cast<size_t>(k)] - low[static_cast<size_t>(k)] >
                high[static_cast<size_t>(axis)] - low[static_cast<size_t>(axis)])
                axis = k;
        }
        if (!(high[static_cast<size_t>(axis)] - low[static_cast<size_t>(axis)] > 4 * Tolerance))
            return false;
        Values.resize(pieces.size());
        for (size_t k = 0; k < pieces.size(); ++k)
            Values[k] = Coordinate(Centres[k], axis);
        const auto middle = Values.begin() + static_cast<std::ptrdiff_t>(Values.size() / 2);
        std::nth_element(Values.begin(), middle, Values.end());
        TPlane plane;
        plane.Normal = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
        plane.Offset = *middle;
        const size_t madeBefore = PieceCount;
        for (const TWorkPiece& piece : pieces) {
            // A piece in the plane itself goes behind it: nothing on either side can hide it
            // from an eye on the other.
            if (Sort(piece, plane, front, back) == TPlaneSide::On) back.push_back(piece);
        }
        if (front.size() >= pieces.size() || back.size() >= pieces.size()) {
            // No progress: the part is left to its own planes, its pieces as they were.
            front.clear();
            back.clear();
            PieceCount = madeBefore;
            TooManyPieces = PieceCount > MaxPieces;
            return false;
        }
        TNode& n = Tree.Nodes[static_cast<size_t>(node)];
        n.Axis = static_cast<int8_t>(axis);
        n.Plane = plane;
        return true;
    }

    // Twice the area of the piece, as the length of the sum of its corners' cross products.
    double DoubleArea(const TWorkPiece& piece) const {
        TPoint3D sum;
        const TPoint3D o = Corners[piece.First].At;
        for (uint32_t k = 1; k + 1 < piece.Count; ++k) {
            const TPoint3D a = Corners[piece.First + k].At;
            const TPoint3D b = Corners[piece.First + k + 1].At;
            const TPoint3D u{a.X - o.X, a.Y - o.Y, a.Z - o.Z};
            const TPoint3D v{b.X - o.X, b.Y - o.Y, b.Z - o.Z};
            sum = {sum.X + u.Y * v.Z - u.Z * v.Y, sum.Y + u.Z * v.X - u.X * v.Z,
                   sum.Z + u.X * v.Y - u.Y * v.X};
        }
        return std::sqrt(sum.X * sum.X + sum.Y * sum.Y + sum.Z * sum.Z);
    }

    // Splits the part by the plane of its largest piece (the first of the largest): pieces in
    // that plane stay at the node.
    void SplitByOwnPlane(std::vector<TWorkPiece>& pieces, std::vector<TWorkPiece>& front,
                         std::vector<TWorkPiece>& back, int32_t node) {
        size_t largest = 0;
        double largestArea = -1;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const double area = DoubleArea(pieces[k]);
            if (area > largestArea) {
                largest = k;
                largestArea = area;
            }
        }
        const TPlane plane = Planes[pieces[largest].Triangle];
        TNode& n = Tree.Nodes[static_cast<size_t>(node)];
        n.Plane = plane;
        n.FirstPiece = static_cast<uint32_t>(Tree.PieceList.size());
        for (const TWorkPiece& piece : pieces) {
            if (Sort(piece, plane, front, back) == TPlaneSide::On) Emit(piece);
        }
        Tree.Nodes[static_cast<size_t>(node)].PieceCount =
            static_cast<uint32_t>(Tree.PieceList.size()) - n.FirstPiece;
    }

    // Puts the piece on its side of the plane, cutting it in two where it lies across; the
    // side it lies on (On: in the plane, left to the caller).
    TPlaneSide Sort(const TWorkPiece& piece, const TPlane& plane, std::vector<TWorkPiece>& front,
                    std::vector<TWorkPiece>& back) {
        Distances.resize(piece.Count);
        for (uint32_t k = 0; k < piece.Count; ++k)
            Distances[k] = plane.Distance(Corners[piece.First + k].At);
        const TPlaneSide side = SideOf(Distances, Tolerance);
        if (side == TPlaneSide::Front) front.push_back(piece);
        if (side == TPlaneSide::Back) back.push_back(piece);
        if (side != TPlaneSide::Both) return side;
        FrontCorners.clear();
        BackCorners.clear();
        const std::vector<TTaggedCorner> polygon(Corners.begin() + piece.First,
                                                 Corners.begin() + piece.First + piece.Count);
        CutPolygon(polygon, Distances, Tolerance, FrontCorners, BackCorners);
        Add(FrontCorners, piece.Triangle, front);
        Add(BackCorners, piece.Triangle, back);
        return side;
    }

    void Add(const std::vector<TTaggedCorner>& corners, uint32_t triangle,
             std::vector<TWorkPiece>& list) {
        if (corners.empty()) return;
        if (++PieceCount > MaxPieces) TooManyPieces = true;
        const auto first = static_cast<uint32_t>(Corners.size());
        Corners.insert(Corners.end(), corners.begin(), corners.end());
        list.push_back({first, static_cast<uint32_t>(corners.size()), triangle});
    }

    void Emit(const TWorkPiece& piece) {
        const auto first = static_cast<uint32_t>(Tree.CornerList.size());
        Tree.CornerList.insert(Tree.CornerList.end(), Corners.begin() + piece.First,
                               Corners.begin() + piece.First + piece.Count);
        Tree.PieceList.push_back({first, piece.Count, Owners[piece.Triangle]});
    }

    THidingTree& Tree;
    const size_t MaxPieces;
    const std::function<bool()>& Cancelled;
    std::vector<TPlane> Planes; // by triangle
    std::vector<uint32_t> Owners;
    std::vector<TTaggedCorner> Corners; // every piece's, as made
    std::vector<TPoint3D> Centres;
    std::vector<double> Values;
    std::vector<double> Distances;
    std::vector<TTaggedCorner> FrontCorners;
    std::vector<TTaggedCorner> BackCorners;
    double Tolerance = 0;
    size_t PieceCount = 0;
    uint64_t Steps = 0;
    bool TooManyPieces = false;
    bool WasCancelled = false;
};

THidingTree::TBuilt THidingTree::Build(std::span<const THidingTriangle> triangles,
                                       size_t maxPieces, const std::function<bool()>& cancelled) {
    Nodes.clear();
    PieceList.clear();
    CornerList.clear();
    Root = -1;
    TBuilder builder(*this, maxPieces, cancelled);
    std::vector<TWorkPiece> pieces;
    builder.Start(triangles, pieces);
    if (pieces.size() > maxPieces) return TBuilt::TooManyPieces;
    // Enough halvings to bring the parts down to a few pieces each, and some to spare.
    builder.MaxHalvings =
        8 + 2 * static_cast<int>(std::log2(static_cast<double>(pieces.size()) / FewPieces + 1));
    Root = builder.Build(std::move(pieces));
    if (builder.TooMany() || builder.Stopped()) {
        Nodes.clear();
        PieceList.clear();
        CornerList.clear();
        Root = -1;
        return builder.Stopped() ? TBuilt::Cancelled : TBuilt::TooManyPieces;
    }
    return TBuilt::Done;
}

void THidingTree::PaintingOrder(TPoint3D eye, std::vector<uint32_t>& order) const {
    order.clear();
    order.reserve(PieceList.size());
    // Each entry: a node still to be walked, or (negative) the pieces of node -entry - 2 to be
    // painted.
    std::vector<int32_t> stack;
    if (Root >= 0) stack.push_back(Root);
    while (!stack.empty()) {
        const int32_t entry = stack.back();
        stack.pop_back();
        if (entry < -1) {
            const TNode& node = Nodes[static_cast<size_t>(-entry - 2)];
            for (uint32_t k = 0; k < node.PieceCount; ++k)
                order.push_back(node.FirstPiece + k);
            continue;
        }
        const TNode& node = Nodes[static_cast<size_t>(entry)];
        const double side = node.Axis >= 0 ? Coordinate(eye, node.Axis) - node.Plane.Offset
                                           : node.Plane.Distance(eye);
        const int32_t nearSide = side >= 0 ? node.Front : node.Back;
        const int32_t farSide = side >= 0 ? node.Back : node.Front;
        // Far side first, then the node's own pieces, then the near side: pushed in reverse.
        if (nearSide >= 0) stack.push_back(nearSide);
        if (node.PieceCount > 0) stack.push_back(-entry - 2);
        if (farSide >= 0) stack.push_back(farSide);
    }
}
