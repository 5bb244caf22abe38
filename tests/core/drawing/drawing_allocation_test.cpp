// A drawing allocates nothing: every allocation in this program is counted.
#include "core/drawing/surface_drawing.h"

#include <gtest/gtest.h>

#include "tests/support/allocation_count.h"
#include "tests/support/test_support.h"

namespace {

TEST(DrawingAllocationTest, ASecondDrawingAllocatesNothing) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    const TPanelTexts texts;
    TNoWindowHost host;
    TDrawingReport report;
    DrawTexts(texts, picture, host, report);
    ASSERT_EQ(report.Cells, 1701);
    const long before = AllocationCount();
    DrawTexts(texts, picture, host, report);
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_EQ(report.Cells, 1701);
}

} // namespace
