// The cells of the sampled surface and their order by depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/perspective/vector.h"

// One cell of the sampled surface: corners P0 = f(r, s), P1 = f(r, s + ds),
// P2 = f(r + dr, s + ds), P3 = f(r + dr, s), and the squared distance from the eye to P0.
// Each corner also knows its place in the list of the sampling's distinct points, which a grid
// point shares with the cells around it, so that it is projected once; and the grid lines of r
// and s the cell starts on, counted from 0.
struct TQuad {
    TPoint3D Corner[4];
    double Depth = 0;
    uint32_t PointIndex[4] = {};
    uint32_t Column = 0; // P0 and P1 lie on r's grid line Column, P2 and P3 on the next
    uint32_t Row = 0;    // P0 and P3 lie on s's grid line Row, P1 and P2 on the next
};

// The cell list: one static array of this many cells for the whole run of the program,
// refilled from index 0 by every drawing; a drawing of a finer grid that needs more has a
// larger list, allocated once and kept.
constexpr int QuadCapacity = 50001;

// The alignment of the cell list: that of a large page, so that its first 2 MB, all that a
// drawing of the default grid fills, can be one.
constexpr size_t QuadListAlignment = size_t{2} << 20;

// The cell list: the static array, or the larger list that ReserveQuads made.
std::span<TQuad> Quads();

// Makes the cell list hold at least count cells (its contents then unspecified).
void ReserveQuads(size_t count);

// Shows each cell list allocated beyond the static one to advise before any of it is touched
// (the program may ask for large pages for it); nothing is shown by default.
void SetLargeListAdvice(void (*advise)(std::span<std::byte>));

// A cell's depth and where it stood before the sort: what the sorts compare and move, in a
// record an eighth the size of a cell's, so that its exchanges move little.
struct TDepthKey {
    double Depth = 0;
    uint32_t Cell = 0;
};

// Room for count keys, kept for the program and grown only for more keys than before; SortQuads
// uses the same room.
std::span<TDepthKey> DepthKeys(size_t count);

// Sorts keys that stand in their cells' order (keys[k].Cell == k) into the order in which
// SortQuads puts cells of these depths.
void SortDepthKeys(std::span<TDepthKey> keys);

// Sorts quads[lo..hi] ascending by Depth with the program's own quicksort (middle pivot,
// scans from both ends), so equal keys end up in its order. 0 <= lo, hi < quads.size().
void SortQuads(std::span<TQuad> quads, int lo, int hi);
