// Changing the view by hand: the new texts of the angles, the window and the distance.
#include "core/drawing/view_changes.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions behind changing the view by hand, which take the panel's texts and give
// back changed texts or nothing. With starts from the default texts and replaces the named ones,
// so a row states just what differs. The results are compared as text, because digits and rounding
// are part of what the user sees. Input that is not a number must give an empty result instead of
// half-changed texts.
TPanelTexts With(std::initializer_list<std::pair<TEdit, const char*>> changes) {
    TPanelTexts texts;
    for (const auto& [edit, text] : changes)
        texts[edit] = text;
    return texts;
}

TEST(ShortDecimalTest, DropsTrailingZerosAndKeepsTheDecimalsAsked) {
    // The minus sign must go when the rounded value is zero: -0.0004 at three decimals is "0", not
    // "-0". Zeros are dropped after the decimal point alone, so 30 and 1e20 keep theirs.
    const struct {
        double Value;
        int Decimals;
        const char* Text;
    } rows[] = {{28.5, 1, "28.5"},  {30, 1, "30"},
                {-0.0, 3, "0"},     {-5.6, 3, "-5.6"},
                {0.126, 2, "0.13"}, {1.0 / 3, 4, "0.3333"},
                {-0.0004, 3, "0"},  {1e20, 0, "100000000000000000000"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(ShortDecimal(row.Value, row.Decimals), row.Text);
    }
}

TEST(TurnViewTest, TurnsWrapsAndHoldsTheAngles) {
    // Alfa wraps into 0 up to, but not including, 360: 359.5 + 1 gives 0.5, and 359.75 + 0.25
    // gives 0. Beta stops at 90 and -90 instead: 89 + 5 gives 90.
    const struct {
        const char* Alfa;
        const char* Beta;
        double Horizontal, Vertical;
        const char* NewAlfa;
        const char* NewBeta;
    } rows[] = {
        {"30", "25", -1.5, 2, "28.5", "27"},     {"359.5", "0", 1, 0, "0.5", "0"},
        {"0", "0", -0.5, -0.5, "359.5", "-0.5"}, {"30", "89", 0, 5, "30", "90"},
        {"30", "-88", 0, -5, "30", "-90"},       {"30.25", "25", 0.5, 0, "30.75", "25"},
        {"720", "25", 5, 0, "5", "25"},          {"359.75", "25", 0.25, 0, "0", "25"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Alfa << " " << row.Beta);
        const auto turned = TurnView(With({{TEdit::Alfa, row.Alfa}, {TEdit::Beta, row.Beta}}),
                                     row.Horizontal, row.Vertical);
        ASSERT_TRUE(turned);
        EXPECT_EQ((*turned)[TEdit::Alfa], row.NewAlfa);
        EXPECT_EQ((*turned)[TEdit::Beta], row.NewBeta);
    }
    // The text ends in the letter O, so it is no number.
    EXPECT_FALSE(TurnView(With({{TEdit::Alfa, "3O"}}), 1, 0));
}

// The default window -7..7 by -6.5..7.5 on 500 x 500 pixels: 0.028 units a pixel.
TEST(WindowChangeTest, ScalesAboutTheCentreAndMovesWithThePointer) {
    const TPanelTexts defaults;
    const auto zoomed = ScaleWindow(defaults, 0.8, 500, 500);
    ASSERT_TRUE(zoomed);
    EXPECT_EQ((*zoomed)[TEdit::X1], "-5.6");
    EXPECT_EQ((*zoomed)[TEdit::X2], "5.6");
    EXPECT_EQ((*zoomed)[TEdit::Y1], "-5.1"); // centre 0.5, half height 5.6
    EXPECT_EQ((*zoomed)[TEdit::Y2], "6.10"); // derived, two decimals
    // 50 pixels are 1.4 units and 25 are 0.7: the window goes left by 1.4 and up by 0.7, against
    // the pointer.
    const auto moved = MoveWindow(defaults, 50, 25, 500, 500);
    ASSERT_TRUE(moved);
    EXPECT_EQ((*moved)[TEdit::X1], "-8.4");
    EXPECT_EQ((*moved)[TEdit::X2], "5.6");
    EXPECT_EQ((*moved)[TEdit::Y1], "-5.8");
    EXPECT_EQ((*moved)[TEdit::Y2], "8.20");
    // A window of another proportion: the top edge follows the view's client size.
    EXPECT_EQ((*ScaleWindow(defaults, 1, 500, 250))[TEdit::Y2], "0.50");
    EXPECT_FALSE(ScaleWindow(With({{TEdit::Y1, "x"}}), 0.8, 500, 500));
    EXPECT_FALSE(ScaleWindow(defaults, 0, 500, 500)); // an empty window
}

TEST(DistanceChangeTest, ScalesTheDistance) {
    const auto nearer = ScaleDistance(TPanelTexts{}, 0.8);
    ASSERT_TRUE(nearer);
    EXPECT_EQ((*nearer)[TEdit::D], "12");
    EXPECT_EQ((*ScaleDistance(With({{TEdit::D, "3"}}), 1.25))[TEdit::D], "3.75");
    // A decimal comma is refused here, though formulas accept one.
    EXPECT_FALSE(ScaleDistance(With({{TEdit::D, "2,5"}}), 0.8));
}

} // namespace
