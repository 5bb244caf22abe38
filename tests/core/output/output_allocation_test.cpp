// A picture of another size allocates when its size grows, and a drawing at that size again
// allocates nothing: every allocation in this program is counted.
#include "core/output/picture_output.h"

#include <gtest/gtest.h>

#include "tests/support/allocation_count.h"

namespace {

TEST(OutputAllocationTest, DrawingAgainAtTheSameOrASmallerSizeAllocatesNothing) {
    static TPicture picture;
    const TPanelTexts texts;
    TDrawingInputs inputs;
    TDrawingEnd end;
    ASSERT_TRUE(ReadInputs(texts, inputs, end));
    ASSERT_EQ(DrawPicture(inputs, {1200, 700}, picture).Report.Cells, 1701);
    const long before = AllocationCount();
    for (const TPictureSize size : {TPictureSize{1200, 700}, TPictureSize{700, 1200},
                                    TPictureSize{640, 480}, TPictureSize{}}) {
        end = DrawPicture(inputs, size, picture);
        EXPECT_TRUE(end.Message.empty());
        EXPECT_EQ(picture.Width(), size.Width);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}

} // namespace
