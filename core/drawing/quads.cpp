// The cell list and its quicksort.
#include "core/drawing/quads.h"

#include <array>
#include <utility>

namespace {

std::array<TQuad, QuadCapacity> QuadList;

} // namespace

std::span<TQuad, QuadCapacity> Quads() {
    return QuadList;
}

void SortQuads(std::span<TQuad> quads, int lo, int hi) {
    // Each partition is sorted independently of the others, so recursing into the smaller
    // part and looping on the larger one gives the same order with a shallow stack.
    while (lo < hi) {
        int i = lo;
        int j = hi;
        const double pivot = quads[lo + (hi - lo) / 2].Depth;
        do {
            while (quads[i].Depth < pivot)
                ++i;
            while (pivot < quads[j].Depth)
                --j;
            if (i <= j) {
                std::swap(quads[i], quads[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) SortQuads(quads, lo, j);
            lo = i;
        } else {
            if (i < hi) SortQuads(quads, i, hi);
            hi = j;
        }
    }
}
