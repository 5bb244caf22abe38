// Building the tree: halving by axis planes while a part holds many pieces, then cutting by the
// pieces' own planes; and walking it far side first.
#include "core/hiding/hiding_tree.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#if defined(LINPERSP_THREADS)
#include <thread>
#endif

namespace {

// Parts with more pieces than this are halved by axis planes, those with fewer split by their
// own pieces' planes.
constexpr size_t FewPieces = 48;

#if defined(LINPERSP_THREADS)
// From this many triangles on, where the build has threads, the two sides of the first halving
// are made side by side; the tree is the same as made one after the other.
constexpr size_t ManyPieces = 20000;
#endif

double Coordinate(TPoint3D p, int axis) {
    return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z;
}

} // namespace

// A piece while the tree is made: its corners, the triangle whose plane it lies in, and its box.
struct THidingTree::TWorkPiece {
    uint32_t First = 0;
    uint32_t Count = 0;
    uint32_t Triangle = 0;
    TPoint3D Low;
    TPoint3D High;
    double Area = 0; // twice its area
};

class THidingTree::TBuilder {
  public:
    TBuilder(THidingTree& tree, size_t maxPieces, const std::function<bool()>& cancelled,
             std::atomic<bool>& stop)
        : Tree(tree), MaxPieces(maxPieces), Cancelled(cancelled), Stop(stop) {}

    // A builder of another tree that takes on a part of this one's pieces: the same planes,
    // tolerance and limits; it asks nobody whether to stop, but stops with this one.
    TBuilder(THidingTree& tree, const TBuilder& source, const std::function<bool()>& never)
        : Tree(tree), MaxPieces(source.MaxPieces), Cancelled(never), Stop(source.Stop),
          PlaneList(source.PlaneList), OwnerList(source.OwnerList), Tolerance(source.Tolerance),
          MaxHalvings(source.MaxHalvings) {}

    // The pieces of the source's part, with copies of their corners.
    std::vector<TWorkPiece> Adopt(const std::vector<TWorkPiece>& pieces, const TBuilder& source) {
        std::vector<TWorkPiece> adopted;
        adopted.reserve(pieces.size());
        for (TWorkPiece piece : pieces) {
            const auto first = static_cast<uint32_t>(Corners.size());
            Corners.insert(Corners.end(), source.Corners.begin() + piece.First,
                           source.Corners.begin() + piece.First + piece.Count);
            piece.First = first;
            adopted.push_back(piece);
        }
        PieceCount = pieces.size();
        return adopted;
    }

    // The triangles as the first pieces, each in its own plane.
    void Start(std::span<const THidingTriangle> triangles, std::vector<TWorkPiece>& pieces) {
        double extent = 0;
        Corners.reserve(4 * triangles.size());
        for (const THidingTriangle& triangle : triangles) {
            TPlane plane;
            if (!PlaneThrough(triangle.Corner[0], triangle.Corner[1], triangle.Corner[2], plane))
                continue;
            const auto index = static_cast<uint32_t>(Planes.size());
            Planes.push_back(plane);
            Owners.push_back(triangle.Owner);
            PlaneList = Planes.data();
            OwnerList = Owners.data();
            const auto first = static_cast<uint32_t>(Corners.size());
            for (size_t k = 0; k < 3; ++k) {
                const TPoint3D p = triangle.Corner[k];
                Corners.push_back({p, triangle.EdgeTag[k]});
                extent = std::max({extent, std::abs(p.X), std::abs(p.Y), std::abs(p.Z)});
            }
            pieces.push_back(Boxed({first, 3, index, {}, {}, 0}));
        }
        // Corners this near a plane count as in it: far below the sampling's own precision,
        // far above the rounding of the cuts.
        Tolerance = 1e-9 * std::max(extent, 1e-300);
        PieceCount = pieces.size();
    }

    // Builds the tree of the pieces, part by part from a stack (the tree may be deep where
    // many pieces meet at one point), and returns its root; depth: the halvings above them.
    int32_t Build(std::vector<TWorkPiece>&& pieces, int depth = 0) {
        struct TPart {
            std::vector<TWorkPiece> Pieces;
            int Depth = 0;
            int32_t Parent = -1;
            bool Front = false;
        };
        std::vector<TPart> parts;
        parts.push_back({std::move(pieces), depth, -1, false});
        int32_t root = -1;
        while (!parts.empty() && !Failed()) {
            TPart part = std::move(parts.back());
            parts.pop_back();
            const auto node = static_cast<int32_t>(Tree.Nodes.size());
            Tree.Nodes.emplace_back();
            if (part.Parent < 0) root = node;
            else if (part.Front) Tree.Nodes[static_cast<size_t>(part.Parent)].Front = node;
            else Tree.Nodes[static_cast<size_t>(part.Parent)].Back = node;
            std::vector<TWorkPiece> front = Take();
            std::vector<TWorkPiece> back = Take();
            int partDepth = part.Depth;
            if (part.Pieces.size() > FewPieces && partDepth < MaxHalvings &&
                Halve(part.Pieces, front, back, node))
                partDepth += 1;
            else
                SplitByOwnPlane(part.Pieces, front, back, node);
            Give(std::move(part.Pieces));
            if (back.empty()) Give(std::move(back));
            else parts.push_back({std::move(back), partDepth, node, false});
            if (front.empty()) Give(std::move(front));
            else parts.push_back({std::move(front), partDepth, node, true});
        }
        return root;
    }

    bool TooMany() const { return TooManyPieces; }
    bool Stopped() const { return WasCancelled; }
    size_t Made() const { return PieceCount; }

  private:
    friend class THidingTree;

    bool Failed() {
        if (++Steps % 1024 == 0) {
            if (Cancelled && Cancelled()) {
                WasCancelled = true;
                Stop = true;
            }
            if (Stop) Halted = true;
        }
        if (TooManyPieces) Stop = true;
        return TooManyPieces || WasCancelled || Halted;
    }

    // Lists of pieces are taken from and given back to a store, so that the many small parts
    // near the leaves allocate nothing.
    std::vector<TWorkPiece> Take() {
        if (Spare.empty()) return {};
        std::vector<TWorkPiece> list = std::move(Spare.back());
        Spare.pop_back();
        list.clear();
        return list;
    }
    void Give(std::vector<TWorkPiece>&& list) {
        if (list.capacity() > 0 && list.capacity() <= 4 * FewPieces) Spare.push_back(std::move(list));
    }

    TWorkPiece Boxed(TWorkPiece piece) const {
        piece.Area = DoubleArea(piece);
        piece.Low = piece.High = Corners[piece.First].At;
        for (uint32_t k = 1; k < piece.Count; ++k) {
            const TPoint3D p = Corners[piece.First + k].At;
            piece.Low = {std::min(piece.Low.X, p.X), std::min(piece.Low.Y, p.Y),
                         std::min(piece.Low.Z, p.Z)};
            piece.High = {std::max(piece.High.X, p.X), std::max(piece.High.Y, p.Y),
                          std::max(piece.High.Z, p.Z)};
        }
        return piece;
    }

    // Where to halve the part across the axis: of a few places around the middle piece's centre,
    // the one that cuts the fewest pieces, so that the halving adds few pieces of its own.
    double HalvingOffset(const std::vector<TWorkPiece>& pieces, int axis) {
        Values.resize(pieces.size());
        for (size_t k = 0; k < pieces.size(); ++k)
            Values[k] = (Coordinate(pieces[k].Low, axis) + Coordinate(pieces[k].High, axis)) / 2;
        double best = 0;
        size_t fewest = SIZE_MAX;
        for (const size_t share : {4, 3, 5}) { // in eighths, the middle first
            const auto at = Values.begin() + static_cast<std::ptrdiff_t>(Values.size() * share / 8);
            std::nth_element(Values.begin(), at, Values.end());
            const double offset = *at;
            size_t cut = 0;
            for (const TWorkPiece& piece : pieces)
                cut += Coordinate(piece.Low, axis) < offset - Tolerance &&
                       Coordinate(piece.High, axis) > offset + Tolerance;
            if (cut < fewest) {
                fewest = cut;
                best = offset;
            }
        }
        return best;
    }

    // Halves the part by an axis plane across its longest side; false when that would leave
    // every piece on one side.
    bool Halve(std::vector<TWorkPiece>& pieces, std::vector<TWorkPiece>& front,
               std::vector<TWorkPiece>& back, int32_t node) {
        TPoint3D low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
        TPoint3D high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const TWorkPiece& piece : pieces) {
            const TPoint3D c{(piece.Low.X + piece.High.X) / 2, (piece.Low.Y + piece.High.Y) / 2,
                             (piece.Low.Z + piece.High.Z) / 2};
            low = {std::min(low.X, c.X), std::min(low.Y, c.Y), std::min(low.Z, c.Z)};
            high = {std::max(high.X, c.X), std::max(high.Y, c.Y), std::max(high.Z, c.Z)};
        }
        const TPoint3D size{high.X - low.X, high.Y - low.Y, high.Z - low.Z};
        const int axis = size.X >= size.Y && size.X >= size.Z ? 0 : size.Y >= size.Z ? 1 : 2;
        if (!(Coordinate(size, axis) > 4 * Tolerance)) return false;
        const double offset = HalvingOffset(pieces, axis);
        const size_t madeBefore = PieceCount;
        for (const TWorkPiece& piece : pieces) {
            if (Coordinate(piece.High, axis) < offset - Tolerance) {
                back.push_back(piece);
            } else if (Coordinate(piece.Low, axis) > offset + Tolerance) {
                front.push_back(piece);
            } else {
                Distances.resize(piece.Count);
                for (uint32_t k = 0; k < piece.Count; ++k)
                    Distances[k] = Coordinate(Corners[piece.First + k].At, axis) - offset;
                // A piece in the plane itself goes behind it: nothing on either side can hide
                // it from an eye on the other.
                if (Sort(piece, front, back) == TPlaneSide::On) back.push_back(piece);
            }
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
        n.Plane.Normal = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
        n.Plane.Offset = offset;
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
            if (pieces[k].Area > largestArea) {
                largest = k;
                largestArea = pieces[k].Area;
            }
        }
        const TPlane plane = PlaneList[pieces[largest].Triangle];
        const TPoint3D n = plane.Normal;
        TNode& treeNode = Tree.Nodes[static_cast<size_t>(node)];
        treeNode.Plane = plane;
        treeNode.FirstPiece = static_cast<uint32_t>(Tree.PieceList.size());
        for (const TWorkPiece& piece : pieces) {
            // The box's reach across the plane: every corner lies within it.
            const double centre = plane.Distance({(piece.Low.X + piece.High.X) / 2,
                                                  (piece.Low.Y + piece.High.Y) / 2,
                                                  (piece.Low.Z + piece.High.Z) / 2});
            const double reach = (std::abs(n.X) * (piece.High.X - piece.Low.X) +
                                  std::abs(n.Y) * (piece.High.Y - piece.Low.Y) +
                                  std::abs(n.Z) * (piece.High.Z - piece.Low.Z)) /
                                 2;
            if (centre - reach > 2 * Tolerance) {
                front.push_back(piece);
                continue;
            }
            if (centre + reach < -2 * Tolerance) {
                back.push_back(piece);
                continue;
            }
            Distances.resize(piece.Count);
            for (uint32_t k = 0; k < piece.Count; ++k)
                Distances[k] = plane.Distance(Corners[piece.First + k].At);
            if (Sort(piece, front, back) == TPlaneSide::On) Emit(piece);
        }
        Tree.Nodes[static_cast<size_t>(node)].PieceCount =
            static_cast<uint32_t>(Tree.PieceList.size()) - treeNode.FirstPiece;
    }

    // Puts the piece on its side of the plane from which Distances holds its corners'
    // distances, cutting it in two where it lies across; the side it lies on (On: in the plane,
    // left to the caller).
    TPlaneSide Sort(const TWorkPiece& piece, std::vector<TWorkPiece>& front,
                    std::vector<TWorkPiece>& back) {
        const TPlaneSide side = SideOf(Distances, Tolerance);
        if (side == TPlaneSide::Front) front.push_back(piece);
        if (side == TPlaneSide::Back) back.push_back(piece);
        if (side != TPlaneSide::Both) return side;
        Polygon.assign(Corners.begin() + piece.First, Corners.begin() + piece.First + piece.Count);
        FrontCorners.clear();
        BackCorners.clear();
        CutPolygon(Polygon, Distances, Tolerance, FrontCorners, BackCorners);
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
        list.push_back(Boxed({first, static_cast<uint32_t>(corners.size()), triangle, {}, {}, 0}));
    }

    void Emit(const TWorkPiece& piece) {
        const auto first = static_cast<uint32_t>(Tree.CornerList.size());
        Tree.CornerList.insert(Tree.CornerList.end(), Corners.begin() + piece.First,
                               Corners.begin() + piece.First + piece.Count);
        Tree.PieceList.push_back({first, piece.Count, OwnerList[piece.Triangle]});
    }

    THidingTree& Tree;
    const size_t MaxPieces;
    const std::function<bool()>& Cancelled;
    std::atomic<bool>& Stop; // set by whichever builder stops first
    std::vector<TPlane> Planes; // by triangle, made by Start
    std::vector<uint32_t> Owners;
    const TPlane* PlaneList = nullptr; // Start's, or the source builder's
    const uint32_t* OwnerList = nullptr;
    std::vector<TTaggedCorner> Corners; // every piece's, as made
    std::vector<std::vector<TWorkPiece>> Spare;
    std::vector<double> Values;
    std::vector<double> Distances;
    std::vector<TTaggedCorner> Polygon;
    std::vector<TTaggedCorner> FrontCorners;
    std::vector<TTaggedCorner> BackCorners;
    double Tolerance = 0;
    int MaxHalvings = 0;
    size_t PieceCount = 0;
    uint64_t Steps = 0;
    bool TooManyPieces = false;
    bool WasCancelled = false;
    bool Halted = false; // stopped with the other builder
};

void THidingTree::Adopt(THidingTree&& back, int32_t backRoot, int32_t root) {
    const auto nodes = static_cast<int32_t>(Nodes.size());
    const auto pieces = static_cast<uint32_t>(PieceList.size());
    const auto corners = static_cast<uint32_t>(CornerList.size());
    for (TNode node : back.Nodes) {
        if (node.Front >= 0) node.Front += nodes;
        if (node.Back >= 0) node.Back += nodes;
        node.FirstPiece += pieces;
        Nodes.push_back(node);
    }
    for (THidingPiece piece : back.PieceList) {
        piece.First += corners;
        PieceList.push_back(piece);
    }
    CornerList.insert(CornerList.end(), back.CornerList.begin(), back.CornerList.end());
    if (backRoot >= 0) Nodes[static_cast<size_t>(root)].Back = backRoot + nodes;
}

THidingTree::TBuilt THidingTree::Build(std::span<const THidingTriangle> triangles,
                                       size_t maxPieces, const std::function<bool()>& cancelled,
                                       TThreads threads) {
    Nodes.clear();
    PieceList.clear();
    CornerList.clear();
    Root = -1;
    std::atomic<bool> stop{false};
    TBuilder builder(*this, maxPieces, cancelled, stop);
    std::vector<TWorkPiece> pieces;
    builder.Start(triangles, pieces);
    if (pieces.size() > maxPieces) return TBuilt::TooManyPieces;
    if (pieces.empty()) return TBuilt::Done;
    // Enough halvings to bring the parts down to a few pieces each, and some to spare.
    // Counted in whole numbers, so that every machine makes the same tree.
    builder.MaxHalvings = 8 + 2 * std::bit_width(pieces.size() / FewPieces + 1);
    Nodes.reserve(pieces.size());
    PieceList.reserve(2 * pieces.size());
    CornerList.reserve(7 * pieces.size());
    bool tooMany = false;
#if defined(LINPERSP_THREADS)
    if (threads == TThreads::Two && pieces.size() >= ManyPieces) {
        // The first halving here, its back side made by a second builder beside the first.
        Nodes.emplace_back();
        std::vector<TWorkPiece> front;
        std::vector<TWorkPiece> back;
        if (builder.Halve(pieces, front, back, 0)) {
            std::vector<TWorkPiece>().swap(pieces);
            THidingTree backTree;
            const std::function<bool()> never;
            TBuilder second(backTree, builder, never);
            std::vector<TWorkPiece> adopted = second.Adopt(back, builder);
            const size_t adoptedCount = back.size();
            std::vector<TWorkPiece>().swap(back);
            int32_t backRoot = -1;
            std::exception_ptr failure;
            std::thread worker([&] {
                try {
                    backRoot = second.Build(std::move(adopted), 1);
                } catch (...) {
                    failure = std::current_exception();
                    stop = true;
                }
            });
            int32_t frontRoot = -1;
            try {
                frontRoot = builder.Build(std::move(front), 1);
            } catch (...) {
                stop = true;
                worker.join();
                throw;
            }
            worker.join();
            if (failure) std::rethrow_exception(failure);
            Root = 0;
            Nodes[0].Front = frontRoot;
            Adopt(std::move(backTree), backRoot, 0);
            // Every piece is counted once: the back side's first pieces by both builders.
            tooMany = second.TooMany() ||
                      builder.Made() + second.Made() - adoptedCount > maxPieces;
        } else {
            Nodes.clear();
            Root = builder.Build(std::move(pieces));
        }
    } else {
        Root = builder.Build(std::move(pieces));
    }
#else
    (void)threads; // one thread is all there is
    Root = builder.Build(std::move(pieces));
#endif
    if (builder.TooMany() || builder.Stopped() || tooMany) {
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
