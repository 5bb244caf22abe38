// The renderer's working memory on large pages.
#pragma once

#include <cstddef>
#include <span>

// Makes the heap hand out its memory from 2 MB pages where the kernel offers them on request,
// for blocks of up to 32 MB, in a heap reserved 512 MB at a time (address space, not memory:
// a million-cell drawing's lists fit in the first reserve). One drawing touches some hundreds of 4 KB pages (the picture, the
// cells, the compressor's tables), and the first touch of each is a fault that costs more than
// drawing the page's pixels; on large pages the same memory takes a few faults. Changes no
// allocation's contents; where the C library or the kernel offers no such control, or the heap
// is not laid out as expected, nothing changes. Call once, at the start of the program, before
// any large block is allocated.
void UseLargeHeapPages();

// Asks for large pages for the 2 MB ranges that lie wholly inside a block that a drawing fills
// from its start (the static cell list, or the larger list of a fine grid), before any of it
// is touched.
void UseLargePagesFor(std::span<std::byte> block);
