// The heap grown in one step, and blocks of static storage, on large pages.
#include "render/large_pages.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr uintptr_t LargePage = uintptr_t{2} << 20;
constexpr int LargestHeapBlock = 32 << 20; // the most the C library allows below mmap
constexpr int HeapReserve = 512 << 20;     // grown at once: address space, not memory

uintptr_t RoundUp(uintptr_t address) {
    return (address + LargePage - 1) & ~(LargePage - 1);
}
uintptr_t RoundDown(uintptr_t address) {
    return address & ~(LargePage - 1);
}

} // namespace

void UseLargeHeapPages() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // Large blocks from the heap rather than each from its own mapping, the heap grown by
    // HeapReserve at a time and never given back, so that it stays one region.
    if (mallopt(M_MMAP_THRESHOLD, LargestHeapBlock) == 0 || mallopt(M_TOP_PAD, HeapReserve) == 0 ||
        mallopt(M_TRIM_THRESHOLD, INT_MAX) == 0)
        return;
    // A large page is only used for a 2 MB range of which no small page was touched before the
    // request. The heap's free end (its top block) starts keepcost bytes below the break; one
    // block kept for good fills it up to a page boundary, past a margin, and makes the heap
    // grow. The heap's header of the free rest then falls just before the boundary, and every
    // later block lies beyond it.
    const auto heapBreak = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t freeEnd = heapBreak - mallinfo2().keepcost;
    constexpr uintptr_t Header = 2 * sizeof(size_t);
    const uintptr_t boundary = RoundUp(freeEnd + (uintptr_t{64} << 10));
    void* const keeper = std::malloc(boundary - freeEnd - Header - sizeof(size_t));
    if (keeper == nullptr) return;
    if (reinterpret_cast<uintptr_t>(keeper) != freeEnd + Header) {
        std::free(keeper); // not taken from the free end: the layout is not the one expected
        return;
    }
    const uintptr_t end = RoundDown(reinterpret_cast<uintptr_t>(sbrk(0)));
    if (end > boundary)
        madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE);
#endif
}

void UseLargePagesFor(std::span<std::byte> block) {
#if defined(MADV_HUGEPAGE)
    const uintptr_t first = RoundUp(reinterpret_cast<uintptr_t>(block.data()));
    const uintptr_t end = RoundDown(reinterpret_cast<uintptr_t>(block.data() + block.size()));
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
#endif
}
