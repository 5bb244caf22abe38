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

// A fine grid's lists are allocated once, at their size, not grown cell by cell; a second
// drawing allocates nothing.
TEST(DrawingAllocationTest, AFineGridAllocatesItsListsOnce) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    TDrawingInputs inputs;
    const TPanelTexts texts;
    ASSERT_EQ(ReadParameters(texts, inputs), std::nullopt);
    inputs.Options.Grid = {600, 500};
    TSurfaceSampling sampling;
    TNoWindowHost host;
    TDrawingReport report;
    long before = AllocationCount();
    DrawSurface(inputs, sampling, picture, host, report);
    ASSERT_GE(report.Cells, 600 * 500);
    // The sampling's cells, points and point table, the cell list, two lists of sort keys and
    // the points' pixels, each once at its size (eight allocations here): lists grown step by
    // step from a small start would take some eight steps each.
    EXPECT_LE(AllocationCount() - before, 12);
    before = AllocationCount();
    DrawSurface(inputs, sampling, picture, host, report);
    EXPECT_EQ(AllocationCount() - before, 0);
}

} // namespace
