// The cell list and its quicksort.
#include "core/drawing/quads.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

// Starts on a 2 MB boundary, so that a program may have the part a drawing fills backed by
// large pages (QuadListAlignment).
alignas(QuadListAlignment) std::array<TQuad, QuadCapacity> QuadList;

// A cell's depth and where it stood before the sort: what the quicksort compares, in a
// record an eighth the size of a cell's, so that its exchanges move little.
struct TDepthKey {
    double Depth = 0;
    uint32_t Cell = 0;
};

std::array<TDepthKey, QuadCapacity> SortKeys;

// The quicksort of SortQuads on keys[lo..hi]. Its steps depend on nothing but the depths
// and their places, so the keys end up in the order the cells themselves would.
void SortKeysByDepth(std::span<TDepthKey> keys, int lo, int hi) {
    // Each partition is sorted independently of the others, so recursing into the smaller
    // part and looping on the larger one gives the same order with a shallow stack.
    while (lo < hi) {
        int i = lo;
        int j = hi;
        const double pivot = keys[lo + (hi - lo) / 2].Depth;
        do {
            while (keys[i].Depth < pivot)
                ++i;
            while (pivot < keys[j].Depth)
                --j;
            if (i <= j) {
                std::swap(keys[i], keys[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) SortKeysByDepth(keys, lo, j);
            lo = i;
        } else {
            if (i < hi) SortKeysByDepth(keys, i, hi);
            hi = j;
        }
    }
}

// Moves every cell to its place in the sorted keys, cycle by cycle, each cell once: place k
// takes the cell that stood at keys[k].Cell. A key is marked done by pointing at its own place.
void PlaceCells(std::span<TQuad> cells, std::span<TDepthKey> keys) {
    for (uint32_t start = 0; start < cells.size(); ++start) {
        if (keys[start].Cell == start) continue;
        const TQuad first = cells[start];
        uint32_t place = start;
        for (;;) {
            const uint32_t from = keys[place].Cell;
            keys[place].Cell = place;
            if (from == start) {
                cells[place] = first;
                break;
            }
            cells[place] = cells[from];
            place = from;
        }
    }
}

} // namespace

std::span<TQuad, QuadCapacity> Quads() {
    return QuadList;
}

void SortQuads(std::span<TQuad> quads, int lo, int hi) {
    if (lo >= hi) return;
    const std::span<TQuad> cells = quads.subspan(lo, static_cast<size_t>(hi - lo) + 1);
    const std::span<TDepthKey> keys = std::span(SortKeys).first(cells.size());
    for (uint32_t k = 0; k < cells.size(); ++k)
        keys[k] = {cells[k].Depth, k};
    SortKeysByDepth(keys, 0, static_cast<int>(cells.size()) - 1);
    PlaceCells(cells, keys);
}
