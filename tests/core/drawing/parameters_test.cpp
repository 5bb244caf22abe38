// The number reader, reading the inputs' texts, and the derived Y2.
#include "core/drawing/number_reader.h"
#include "core/drawing/parameters.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/numeric/extended.h"

namespace {

// Feeds literal texts and values to the number reader and the functions that fill, derive and
// format the drawing's inputs, and compares the results exactly, with no tolerance. Three outcomes
// are kept apart: a value, an empty optional for a malformed text or a zero width, and a thrown
// TFloatFault for an overflow. The tests share no state but the process-wide locale, which one of
// them changes and sets back.
struct TNumberRow {
    const char* Text;
    bool WellFormed;
    double Value;
};

TEST(NumberReaderTest, ReadsTheFormAndRejectsEverythingElse) {
    // Spaces around a number are accepted, but a tab or newline is not. Too small is no fault:
    // 1e-400 gives 0, while 1e-320 survives as a subnormal double. A malformed row's 0 is only a
    // filler and is never compared.
    const TNumberRow rows[] = {
        {"30", true, 30},     {"-6.5", true, -6.5},  {"+7", true, 7},
        {"6.28", true, 6.28}, {"6.28 ", true, 6.28}, {"  -7", true, -7},
        {"1e1", true, 10},    {"1E+2", true, 100},   {"2.5e-3", true, 2.5e-3},
        {".5", true, 0.5},    {"5.", true, 5},       {"-0", true, 0},
        {"0.1", true, 0.1},   {"1e-400", true, 0},   {"1e-320", true, 1e-320},
        {"", false, 0},       {"   ", false, 0},     {".", false, 0},
        {"2,5", false, 0},    {"12.5x", false, 0},   {"-3x", false, 0},
        {"6 .28", false, 0},  {"1e", false, 0},      {"1e+", false, 0},
        {"e5", false, 0},     {"--1", false, 0},     {"1.2.3", false, 0},
        {"0x10", false, 0},   {"inf", false, 0},     {"nan", false, 0},
        {"\t1", false, 0},    {"1\n", false, 0},     {"١", false, 0},
    };
    for (const TNumberRow& row : rows) {
        SCOPED_TRACE(row.Text);
        const std::optional<double> value = ReadNumber(row.Text);
        // Must be an ASSERT: the dereference below is valid only when a value is present.
        ASSERT_EQ(value.has_value(), row.WellFormed);
        if (row.WellFormed) {
            EXPECT_EQ(*value, row.Value);
        }
    }
}

TEST(NumberReaderTest, TooLargeForADoubleIsAnOverflow) {
    // The largest double is about 1.797e308, so 1.8e308 tests the limit closely and the others lie
    // far beyond it.
    for (const char* text : {"1e400", "-1e400", "1e99999", "1.8e308"}) {
        SCOPED_TRACE(text);
        try {
            ReadNumber(text);
            ADD_FAILURE() << "no fault";
        } catch (const TFloatFault& fault) {
            EXPECT_EQ(fault.Kind(), TFloatFaultKind::Overflow);
        }
    }
}

std::string Zeros(size_t count) {
    return std::string(count, '0');
}

TEST(NumberReaderTest, TheSizeComesFromWhereTheDigitsStandAndTheExponent) {
    // 1 + 2^-53 + 2^-64, halfway between two neighbouring extended values, rounds to the even
    // one, 1 + 2^-53, and that to the even double, 1. Any later digit that is not 0 makes it
    // round up, and then up again to 1 + 2^-52, however far away it stands.
    const std::string halfway =
        "1.0000000000000001110765125711399292640635394491255283355712890625";
    // Each long text reads as the short one: the same number.
    const struct {
        std::string Long;
        std::string Short;
    } same[] = {
        {"0." + Zeros(4960) + "1", "0"},
        {"-0." + Zeros(4960) + "1", "-0"},
        {"1" + Zeros(5000) + "e-5000", "1"},
        {"0." + Zeros(4999) + "1e5000", "1"},
        {"." + Zeros(5000) + "123e5003", "123"},
        {"0." + Zeros(300) + "1e300", "0.1"},
        {"1" + Zeros(300) + "e-600", "1e-300"},
        {"-1" + Zeros(308), "-1e308"},
        {"1e+000000000000000000000000000005", "1e5"},
        {"25e-00000000000000000000000000000001", "2.5"},
        {"1e-99999999999999999999999999", "0"},
        {"0e99999999999999999999999999", "0"},
        {"-0.000e-99999999999999999999", "-0"},
        {halfway, "1"},
        {halfway + Zeros(2000), "1"},
        {halfway + Zeros(2000) + "1", "1.0000000000000002"},
    };
    for (const auto& row : same) {
        SCOPED_TRACE(row.Short + " written with " + std::to_string(row.Long.size()) +
                     " characters");
        const std::optional<double> value = ReadNumber(row.Long);
        const std::optional<double> expected = ReadNumber(row.Short);
        ASSERT_TRUE(value.has_value());
        ASSERT_TRUE(expected.has_value());
        // Bits are compared because -0 == 0 holds for doubles, so a lost sign in the "-0" rows
        // would otherwise pass.
        EXPECT_EQ(std::bit_cast<uint64_t>(*value), std::bit_cast<uint64_t>(*expected));
    }
    // Both sides above come from ReadNumber and could share an error; these checks pin the results
    // to values it did not produce. The hexadecimal literal is exactly 1 + 2^-52.
    EXPECT_EQ(ReadNumber(halfway + Zeros(2000) + "1"), 0x1.0000000000001p+0);
    EXPECT_EQ(ReadNumber(halfway), 1.0);
    EXPECT_TRUE(std::signbit(*ReadNumber("-0." + Zeros(4960) + "1")));
    // Several rows land just past the limit: in the last, the digit is worth 1e-4961, and 1e5270
    // lifts it to 1e309. The list above has -1e308, which still fits.
    const std::string overflows[] = {
        "1" + Zeros(5000) + "e-10",
        "-1" + Zeros(5000) + "e-10",
        "1" + Zeros(309),
        "-" + std::string(400, '9'),
        "0.0001e99999999999999999999",
        "1e+0000000000000000000000000309",
        "0." + Zeros(4960) + "1e5270",
    };
    for (const std::string& text : overflows) {
        SCOPED_TRACE(text.substr(0, 40) + " (" + std::to_string(text.size()) + " characters)");
        try {
            ReadNumber(text);
            ADD_FAILURE() << "no fault";
        } catch (const TFloatFault& fault) {
            EXPECT_EQ(fault.Kind(), TFloatFaultKind::Overflow);
        }
    }
}

TEST(NumberReaderTest, ADecimalCommaLocaleChangesNothing) {
    const char* chosen = std::setlocale(LC_ALL, "de_DE.UTF-8");
    // With neither locale installed, setlocale changes nothing and the checks run under the
    // current locale.
    if (chosen == nullptr) chosen = std::setlocale(LC_ALL, "cs_CZ.UTF-8");
    EXPECT_EQ(ReadNumber("6.28"), 6.28);
    EXPECT_EQ(ReadNumber("2,5"), std::nullopt);
    EXPECT_EQ(FormatTwoDecimals(7.5), "7.50");
    // The checks above are EXPECTs, so a failed one still reaches this reset and later tests don't
    // inherit the locale.
    std::setlocale(LC_ALL, "C");
}

TEST(ReadParametersTest, DefaultsAreReadIntoTheInputs) {
    TDrawingInputs inputs;
    const TPanelTexts texts;
    ASSERT_EQ(ReadParameters(texts, inputs), std::nullopt);
    EXPECT_EQ(inputs.Window.X1, -7);
    EXPECT_EQ(inputs.Window.X2, 7);
    EXPECT_EQ(inputs.Window.Y1, -6.5);
    EXPECT_EQ(inputs.Window.Y2, 7.5);
    EXPECT_EQ(inputs.Limits.R1, 0);
    EXPECT_EQ(inputs.Limits.R2, 6.28);
    EXPECT_EQ(inputs.Limits.S1, 3.14);
    EXPECT_EQ(inputs.Limits.S2, 6.28);
    EXPECT_EQ(inputs.D, 15);
    EXPECT_EQ(inputs.Alfa, 30);
    EXPECT_EQ(inputs.Beta, 25);
    EXPECT_EQ(inputs.RovX, "sin(r)*(4+2*cos(s))");
    EXPECT_EQ(inputs.RovY, "cos(r)*(4+2*cos(s))");
    EXPECT_EQ(inputs.RovZ, "2*sin(s)");
}

TEST(ReadParametersTest, FormulasAreTakenVerbatim) {
    TDrawingInputs inputs;
    TPanelTexts texts;
    texts[TEdit::RovZ] = " 2*sin(s) ";
    ASSERT_EQ(ReadParameters(texts, inputs), std::nullopt);
    // The outer spaces stay, unlike around numbers, where the reader skips them.
    EXPECT_EQ(inputs.RovZ, " 2*sin(s) ");
}

TEST(ReadParametersTest, StopsAtAMalformedNumberWithTheEarlierFieldsRead) {
    TDrawingInputs inputs;
    TPanelTexts texts;
    texts[TEdit::R2] = "6,28";
    EXPECT_EQ(ReadParameters(texts, inputs), TEdit::R2);
    EXPECT_EQ(inputs.Limits.R1, 0);
    // Y2's 7.5 shows that fields before the bad one are already stored; R2 and D still hold their
    // starting 0.
    EXPECT_EQ(inputs.Window.Y2, 7.5);
    EXPECT_EQ(inputs.Limits.R2, 0);
    EXPECT_EQ(inputs.D, 0);
}

TEST(ReadParametersTest, AnOverflowKeepsTheEarlierFieldsAndTheLaterOnes) {
    TDrawingInputs inputs;
    // 11 and 22 differ from the default texts' 3.14 and 15, so they reveal whether S1 or D was
    // written before the throw. Nothing is rolled back: the caller is left with a mixture.
    inputs.Limits.S1 = 11;
    inputs.D = 22;
    TPanelTexts texts;
    texts[TEdit::S1] = "1e400";
    EXPECT_THROW(ReadParameters(texts, inputs), TFloatFault);
    EXPECT_EQ(inputs.Window.X1, -7);
    EXPECT_EQ(inputs.Limits.R2, 6.28);
    EXPECT_EQ(inputs.Limits.S1, 11);
    EXPECT_EQ(inputs.D, 22);
}

TEST(DeriveY2Test, KeepsTheViewWindowsProportions) {
    EXPECT_EQ(DeriveY2(-7, 7, -6.5, 500, 500), 7.5);
    EXPECT_EQ(DeriveY2(-10, 10, -5, 500, 500), 15);
    EXPECT_EQ(DeriveY2(3, 3, -2.25, 500, 500), -2.25);
    // Y2 is Y1 plus the X span times height over width: 0 + 10 * 250 / 500 = 5.
    EXPECT_EQ(DeriveY2(0, 10, 0, 500, 250), 5);
    // A reversed X range is accepted and puts Y2 below Y1, here at -6.5 - 14 = -20.5.
    EXPECT_LT(*DeriveY2(7, -7, -6.5, 500, 500), -6.5);
    EXPECT_EQ(DeriveY2(-7, 7, -6.5, 0, 500), std::nullopt);
    // Both edges fit a double, but their distance, 2e308, doesn't.
    EXPECT_THROW(DeriveY2(-1e308, 1e308, 0, 500, 500), TFloatFault);
}

TEST(FormatTwoDecimalsTest, HalvesGoAwayFromZero) {
    struct TRow {
        double Value;
        const char* Text;
    };
    // The stored double decides, not its decimal spelling: 3.125 is an exact half and goes up,
    // whereas 2.675 is stored slightly below the half and gives 2.67. A negative value that rounds
    // to zero loses its minus sign.
    const TRow rows[] = {{7.5, "7.50"},    {-3.125, "-3.13"},
                         {3.125, "3.13"},  {0.005, "0.01"},
                         {2.675, "2.67"},  {15, "15.00"},
                         {0, "0.00"},      {-0.001, "0.00"},
                         {9.995, "9.99"},  {99.995000000000005, "100.00"},
                         {-2.25, "-2.25"}, {1e20, "100000000000000000000.00"},
                         {0.125, "0.13"}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(FormatTwoDecimals(row.Value), row.Text);
    }
}

TEST(SetY2Test, ReadsTheThreeEditsAndDerivesTheText) {
    TPictureWindow window;
    TPanelTexts texts;
    texts[TEdit::X1] = "-10";
    texts[TEdit::X2] = "10";
    texts[TEdit::Y1] = "-5";
    // -5 + 20 * 500 / 500 = 15 comes back twice, as text for the edit and as a number in the
    // window.
    EXPECT_EQ(SetY2(texts, window, 500, 500), "15.00");
    EXPECT_EQ(window.X1, -10);
    EXPECT_EQ(window.Y2, 15);
}

TEST(SetY2Test, AMalformedTextOrAZeroWidthLeavesY2) {
    TPictureWindow window;
    window.Y2 = 42;
    TPanelTexts texts;
    texts[TEdit::X2] = "7x";
    EXPECT_EQ(SetY2(texts, window, 500, 500), std::nullopt);
    EXPECT_EQ(window.Y2, 42);
    // X2 is made valid again so that only the zero width can cause the second refusal.
    texts[TEdit::X2] = "7";
    EXPECT_EQ(SetY2(texts, window, 0, 500), std::nullopt);
    EXPECT_EQ(window.Y2, 42);
}

} // namespace
