// A drawing allocates nothing: every allocation in this program is counted.
#include "core/drawing/surface_drawing.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

#include "tests/support/test_support.h"

namespace {
std::atomic<long> AllocationCount{0};
}

void* operator new(std::size_t size) {
    ++AllocationCount;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

TEST(DrawingAllocationTest, ASecondDrawingAllocatesNothing) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    const TPanelTexts texts;
    TNoWindowHost host;
    TDrawingReport report;
    DrawTexts(texts, picture, host, report);
    ASSERT_EQ(report.Cells, 1701);
    const long before = AllocationCount.load();
    DrawTexts(texts, picture, host, report);
    EXPECT_EQ(AllocationCount.load() - before, 0);
    EXPECT_EQ(report.Cells, 1701);
}

} // namespace
