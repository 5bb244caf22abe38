// The exact hiding of a scene's triangles: a binary space partition that cuts them into
// convex pieces, so that from any eye its pieces can be painted far to near with each piece
// painted after every piece behind it, also where surfaces cross or overlap in a cycle.
//
// The tree is made once for the triangles and serves every view. While a part of space holds
// many pieces it is halved by a plane across its longest side at the middle piece (pieces
// across the plane are cut), which keeps the tree shallow; a part with few pieces, or one that
// halving no longer divides, is split by the planes of its own pieces, which puts every piece
// on one side of each other's plane or in it. Painting the far side of each plane before the
// near side then paints the pieces in an order in which none hides one painted before it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/hiding/convex_polygon.h"

// A triangle to hide: its corners, the tags of its edges (corner k to corner k + 1), and the
// caller's number for it, which every piece of it carries.
struct THidingTriangle {
    std::array<TPoint3D, 3> Corner;
    std::array<uint8_t, 3> EdgeTag{};
    uint32_t Owner = 0;
};

// A piece: a convex polygon in the plane of the triangle it comes from.
struct THidingPiece {
    uint32_t First = 0; // its corners in Corners()
    uint32_t Count = 0;
    uint32_t Owner = 0;
};

class THidingTree {
  public:
    enum class TBuilt { Done, TooManyPieces, Cancelled };

    // How the tree is made: by one thread, or, where threads are available, by two at once for
    // many triangles. Either way the tree is the same.
    enum class TThreads { One, Two };

    // Builds the tree of the triangles; a triangle whose corners lie on a line is left out.
    // Stops with TooManyPieces when the pieces would be more than maxPieces, and with Cancelled
    // when cancelled(), asked now and then (by the calling thread only), turns true; the tree
    // is then empty.
    TBuilt Build(std::span<const THidingTriangle> triangles, size_t maxPieces,
                 const std::function<bool()>& cancelled = {}, TThreads threads = TThreads::Two);

    // The pieces in an order in which they can be painted from the eye: a piece comes after
    // every piece that lies behind it, as seen from there, where the two overlap.
    void PaintingOrder(TPoint3D eye, std::vector<uint32_t>& order) const;

    std::span<const THidingPiece> Pieces() const { return PieceList; }
    std::span<const TTaggedCorner> Corners(const THidingPiece& piece) const {
        return std::span(CornerList).subspan(piece.First, piece.Count);
    }

  private:
    struct TNode {
        int8_t Axis = -1; // 0, 1, 2: the plane coordinate[Axis] = Plane.Offset; -1: Plane
        TPlane Plane;
        int32_t Front = -1; // the side of larger coordinates, or in front of the plane
        int32_t Back = -1;
        uint32_t FirstPiece = 0; // the pieces in the plane, in Order
        uint32_t PieceCount = 0;
    };
    struct TWorkPiece;
    class TBuilder;

    // Takes on the nodes, pieces and corners of the tree of the root's back side.
    void Adopt(THidingTree&& back, int32_t backRoot, int32_t root);

    std::vector<TNode> Nodes;
    std::vector<THidingPiece> PieceList; // by the nodes' FirstPiece
    std::vector<TTaggedCorner> CornerList;
    int32_t Root = -1;
};
