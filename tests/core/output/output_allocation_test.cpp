// A picture of another size allocates when its size grows, and a drawing at that size again
// allocates nothing: every allocation in this program is counted.
#include "core/output/picture_output.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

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

TEST(OutputAllocationTest, DrawingAgainAtTheSameOrASmallerSizeAllocatesNothing) {
    static TPicture picture;
    const TPanelTexts texts;
    TDrawingInputs inputs;
    TDrawingEnd end;
    ASSERT_TRUE(ReadInputs(texts, inputs, end));
    ASSERT_EQ(DrawPicture(inputs, {1200, 700}, picture).Report.Cells, 1701);
    const long before = AllocationCount.load();
    for (const TPictureSize size : {TPictureSize{1200, 700}, TPictureSize{700, 1200},
                                    TPictureSize{640, 480}, TPictureSize{}}) {
        end = DrawPicture(inputs, size, picture);
        EXPECT_TRUE(end.Message.empty());
        EXPECT_EQ(picture.Width(), size.Width);
    }
    EXPECT_EQ(AllocationCount.load() - before, 0);
}

} // namespace
