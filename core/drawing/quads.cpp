// The cell list and its sort by depth.
#include "core/drawing/quads.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/numeric/portable.h"

namespace {

// Starts on a 2 MB boundary, so that a program may have the part a drawing fills backed by
// large pages (QuadListAlignment).
alignas(QuadListAlignment) std::array<TQuad, QuadCapacity> QuadList;

// The list of a drawing that needs more cells than QuadList holds, once one has: aligned as
// QuadList, and shown to the program's advice before it is first touched.
struct TAlignedFree {
    void operator()(TQuad* quads) const {
        ::operator delete[](quads, std::align_val_t{QuadListAlignment});
    }
};
std::unique_ptr<TQuad[], TAlignedFree> LargeQuadList;
size_t LargeQuadCount = 0;
void (*LargeListAdvice)(std::span<std::byte>) = nullptr;

// Grown to the largest list sorted, and kept.
std::vector<TDepthKey> SortKeys;
std::vector<TDepthKey> SpareKeys; // the other half of each pass of the radix sort

// The bits of a double turned into an unsigned number that orders as the doubles do (-0
// just before +0): a negative one's bits all flipped, a positive one's sign bit set.
uint64_t OrderedBits(double value) {
    const auto bits = BitCast<uint64_t>(value);
    constexpr uint64_t Sign = uint64_t{1} << 63;
    return (bits & Sign) != 0 ? ~bits : bits | Sign;
}

// Sorts the keys ascending by depth, a byte of the depth's ordered bits at a time from the
// lowest, in the order of the keys before within one byte value. A byte that is the same in
// every key is passed over.
void RadixSortByDepth(std::span<TDepthKey> keys) {
    std::array<std::array<uint32_t, 256>, 8> counts{};
    for (const TDepthKey& key : keys) {
        const uint64_t bits = OrderedBits(key.Depth);
        for (int digit = 0; digit < 8; ++digit)
            ++counts[digit][(bits >> (8 * digit)) & 0xFF];
    }
    std::span<TDepthKey> from = keys;
    std::span<TDepthKey> to = std::span(SpareKeys).first(keys.size());
    for (int digit = 0; digit < 8; ++digit) {
        std::array<uint32_t, 256>& count = counts[digit];
        const uint64_t firstByte = (OrderedBits(from[0].Depth) >> (8 * digit)) & 0xFF;
        if (count[firstByte] == keys.size()) continue;
        uint32_t place = 0;
        for (uint32_t& slot : count)
            place += std::exchange(slot, place);
        for (const TDepthKey& key : from) {
            const uint64_t byte = (OrderedBits(key.Depth) >> (8 * digit)) & 0xFF;
            to[count[byte]++] = key;
        }
        std::swap(from, to);
    }
    if (from.data() != keys.data()) std::copy(from.begin(), from.end(), keys.begin());
}

// Whether each depth is below the next: no two are equal (+0 and -0 are) and none is NaN.
bool StrictlyAscending(std::span<const TDepthKey> keys) {
    for (size_t k = 1; k < keys.size(); ++k) {
        if (!(keys[k - 1].Depth < keys[k].Depth)) return false;
    }
    return true;
}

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

std::span<TQuad> Quads() {
    if (LargeQuadList) return {LargeQuadList.get(), LargeQuadCount};
    return QuadList;
}

void ReserveQuads(size_t count) {
    if (count <= QuadList.size() || count <= LargeQuadCount) return;
    LargeQuadList.reset();
    LargeQuadCount = 0;
    const size_t bytes = count * sizeof(TQuad);
    void* block = ::operator new[](bytes, std::align_val_t{QuadListAlignment});
    if (LargeListAdvice != nullptr) LargeListAdvice({static_cast<std::byte*>(block), bytes});
    // TQuad is trivially copyable and destructible: its storage needs only its values.
    static_assert(std::is_trivially_destructible_v<TQuad>);
    auto* quads = static_cast<TQuad*>(block);
    std::uninitialized_value_construct_n(quads, count);
    LargeQuadList.reset(quads);
    LargeQuadCount = count;
}

void SetLargeListAdvice(void (*advise)(std::span<std::byte>)) {
    LargeListAdvice = advise;
}

std::span<TDepthKey> DepthKeys(size_t count) {
    if (SortKeys.size() < count) {
        SortKeys.resize(count);
        SpareKeys.resize(count);
    }
    return std::span(SortKeys).first(count);
}

void SortDepthKeys(std::span<TDepthKey> keys) {
    if (keys.size() < 2) return;
    // Without two equal depths there is one ascending order, and any sort finds it; the
    // radix sort does so without the quicksort's unforeseeable branches. Equal depths keep the
    // order the quicksort gives them, from the order before the sort, which each key's Cell
    // gives back.
    RadixSortByDepth(keys);
    if (StrictlyAscending(keys)) return;
    const std::span<TDepthKey> before = std::span(SpareKeys).first(keys.size());
    for (const TDepthKey& key : keys)
        before[key.Cell] = key;
    std::copy(before.begin(), before.end(), keys.begin());
    SortKeysByDepth(keys, 0, static_cast<int>(keys.size()) - 1);
}

void SortQuads(std::span<TQuad> quads, int lo, int hi) {
    if (lo >= hi) return;
    const std::span<TQuad> cells = quads.subspan(lo, static_cast<size_t>(hi - lo) + 1);
    const std::span<TDepthKey> keys = DepthKeys(cells.size());
    for (uint32_t k = 0; k < cells.size(); ++k)
        keys[k] = {cells[k].Depth, k};
    SortDepthKeys(keys);
    PlaceCells(cells, keys);
}
