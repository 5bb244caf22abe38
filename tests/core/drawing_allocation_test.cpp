// A drawing allocates nothing: every allocation in this program is counted.
#include "app/surface_drawing.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
// Replaces the program's global new and delete so that allocations raise a counter, then draws the
// same picture twice. The first drawing may still set up storage; the counter is read after it, so
// the second alone is measured. The silent host does nothing in its callbacks and so adds no
// allocations.
std::atomic<long> AllocationCount{0};
}

void* operator new(std::size_t size) {
    ++AllocationCount;
    // malloc may return null for size 0, which operator new must not do.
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

class TSilentHost : public TDrawingHost {
  public:
    void ShowViewWindow() override {}
    void RepaintPicture() override {}
    void ShowError(std::string_view) override {}
};

TEST(DrawingAllocationTest, ASecondDrawingAllocatesNothing) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    const TPanelTexts texts;
    TViewState state;
    TSilentHost host;
    TDrawingReport report;
    Plocha(texts, state, picture, host, report);
    ASSERT_EQ(report.Cells, 1701);
    const long before = AllocationCount.load();
    Plocha(texts, state, picture, host, report);
    EXPECT_EQ(AllocationCount.load() - before, 0);
    EXPECT_EQ(report.Cells, 1701);
}

} // namespace
