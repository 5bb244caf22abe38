// Tests of a scene's parameters in the formula language: how the compiler reads their names,
// and the checks of names, ranges and tables.
#include "core/formula/formula_parameters.h"

#include <clocale>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/drawing/number_reader.h"
#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "core/formula/messages.h"

namespace {

// Whether two programs hold the same items, bit for bit, up to and with the end marker.
bool SamePrograms(const TRpnProgram& a, const TRpnProgram& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        // memcmp compares the bits of the value, so 0 and -0 count as different numbers.
        if (a[i].Tag != b[i].Tag || std::memcmp(&a[i].Value, &b[i].Value, sizeof(double)) != 0)
            return false;
        // Items after the end marker are not part of the formula and may differ. The marker's own
        // tag and value have been compared by this point.
        if (a[i].Tag == '%') return true;
    }
    // Reached when neither program has an end marker and all their items agree.
    return true;
}

// The entries cover the cases that matter to the compiler: a name in mixed case, a name with a
// digit, a negative value, and t, which is also one of the formulas' own variables.
const std::vector<TFormulaParameter> Scene{
    {"a", 2.5, 0, 10, 0},
    {"Amp", 4, 0, 8, 0.5},
    {"t", 0.75, 0, 1, 0},
    {"w2", -2, -3, 3, 0},
};

struct TWrittenIn {
    std::string WithNames;
    std::string WithNumbers; // the same formula with the values written in
};

TEST(ParameterCompileTest, AParameterIsItsValueWrittenIn) {
    // Names match in any case, and the arithmetic is left to the evaluation: "AMP-aMp" becomes two
    // numbers and a minus, just like "4-4", and not a finished 0.
    const TWrittenIn cases[] = {
        {"a*r", "2.5*r"},
        {"A*r", "2.5*r"},
        {"sin(r)*(amp+a*cos(s))", "sin(r)*(4+2.5*cos(s))"},
        {"AMP-aMp", "4-4"},
        {"t*s", "0.75*s"},
        {"T^2", "0.75^2"},
        {"sqrt(a)", "sqrt(2.5)"},
        {"(a)", "(2.5)"},
    };
    for (const TWrittenIn& row : cases) {
        SCOPED_TRACE(row.WithNames);
        TRpnProgram named, written;
        ASSERT_EQ(CompileFormula(row.WithNames, named, Scene), "");
        // Compiled without parameters, so that the expected program comes from the plain number
        // syntax alone.
        ASSERT_EQ(CompileFormula(row.WithNumbers, written), "");
        EXPECT_TRUE(SamePrograms(named, written));
    }
}

TEST(ParameterCompileTest, ANegativeValueIsOneNumber) {
    // w2 is -2 as one item, not a minus before 2: (-2)^2, not -(2^2).
    TRpnProgram program;
    ASSERT_EQ(CompileFormula("w2^2", program, Scene), "");
    std::string_view message;
    EXPECT_EQ(EvaluateFormula(program, message, {}), 4.0);
    EXPECT_EQ(message, "");
}

TEST(ParameterCompileTest, DeclaredLettersCarryTheValueOthersStayZero) {
    // t is declared: 0.75 even where the variables give t another value; x is not: it reads 0.
    TRpnProgram program;
    ASSERT_EQ(CompileFormula("t+x+k", program, Scene), "");
    std::string_view message;
    // The value is already inside the compiled program, so the 9 in the variables is never read.
    // For the same reason a changed parameter takes effect only when the formula is compiled
    // again.
    EXPECT_EQ(EvaluateFormula(program, message, {.K = 0, .T = 9, .X = 0}), 0.75);
    TRpnProgram plain;
    ASSERT_EQ(CompileFormula("t+x+k", plain), "");
    EXPECT_EQ(EvaluateFormula(plain, message, {}), 0.0);
}

TEST(ParameterCompileTest, AWordIsANameOnlyWhole) {
    struct TRow {
        std::string Formula;
        std::string_view Message;
    };
    // The rows try each way of taking only part of a word. A name followed by more letters or
    // digits, or the mere start of a declared name, is refused and not split into a known name and
    // a rest.
    const TRow rows[] = {
        {"ab", MsgCompileBadExpression},   // a is declared, ab is not
        {"a2", MsgCompileBadExpression},   // nor a2
        {"w", MsgCompileBadExpression},    // nor w, the start of w2
        {"amps", MsgCompileBadExpression}, // nor a longer word
        {"w2*2", ""},                      // the digit belongs to the name
        {"sin(a)+cos(t)", ""},             // functions read as ever
        {"pi*a", ""},                      // and so does pi
        {"a.5", MsgCompileBadExpression},  // a name is not a number's digits
        {"q", MsgCompileBadExpression},    // an undeclared letter
        {"a+*r", MsgCompileBadExpression}, // the structure is checked as ever
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Formula);
        TRpnProgram program;
        // Only compilation is tested; nothing is evaluated, so the values in Scene do not matter
        // here.
        EXPECT_EQ(CompileFormula(row.Formula, program, Scene), row.Message);
    }
}

TEST(ParameterCompileTest, WithoutParametersEveryFormulaReadsAsBefore) {
    // Without parameters, and with parameters that a formula does not name, the program and the
    // message are those of the compiler without parameters.
    const std::vector<TFormulaParameter> unused{{"q", 1, 0, 2, 0}, {"zeta", 3, 0, 4, 0}};
    // Several of these formulas are wrong on purpose, so that the error messages are compared as
    // well as the programs.
    const std::string formulas[] = {
        "sin(r)*(4+2*cos(s))",
        "2*sin(s)",
        "t+k+n+x+y+z",
        "r2",
        "2r",
        "a",
        "pi",
        "1..2",
        "fa(3)",
        "sqrt(-1)",
        "",
        "(",
        "r^-2",
        "1e5",
        "ARCTAN(S)",
        "abs(r)*0,5",
    };
    for (const std::string& formula : formulas) {
        SCOPED_TRACE(formula);
        TRpnProgram before, none, others;
        const std::string_view expected = CompileFormula(formula, before);
        // The empty list is passed explicitly here, while the line above leaves the argument out;
        // both must behave alike.
        EXPECT_EQ(CompileFormula(formula, none, {}), expected);
        EXPECT_EQ(CompileFormula(formula, others, unused), expected);
        // After a refusal only the message is compared, and nothing is asked of what the program
        // then holds.
        if (expected.empty()) {
            EXPECT_TRUE(SamePrograms(before, none));
            EXPECT_TRUE(SamePrograms(before, others));
        }
    }
}

TEST(ParameterNameTest, TakesLettersThenLettersOrDigits) {
    struct TRow {
        std::string Name;
        std::string Problem;
    };
    // The length limit is met from both sides, with 12 letters accepted and 13 refused. "k" may be
    // declared although formulas know it as a variable; only r, s and pi are reserved. The bytes
    // C3 A9 are one accented letter in UTF-8, and letters outside ASCII are not taken. The
    // messages repeat the name as it was typed.
    const TRow rows[] = {
        {"a", ""},
        {"T", ""},
        {"k", ""},
        {"amp2", ""},
        {"abcdefghijkl", ""},
        {"", "a parameter needs a name"},
        {"2a", "not a parameter's name (a letter, then letters or digits)"},
        {"a_b", "not a parameter's name (a letter, then letters or digits)"},
        {"a b", "not a parameter's name (a letter, then letters or digits)"},
        {"\xc3\xa9", "not a parameter's name (a letter, then letters or digits)"},
        {"abcdefghijklm", "a parameter's name has at most 12 characters"},
        {"r", "'r' is the formulas' own (r, s and pi cannot be parameters)"},
        {"S", "'S' is the formulas' own (r, s and pi cannot be parameters)"},
        {"Pi", "'Pi' is the formulas' own (r, s and pi cannot be parameters)"},
        {"sin", "'sin' is a function's name"},
        {"SQRT", "'SQRT' is a function's name"},
        {"fa", "'fa' is a function's name"},
        {"arccos", "'arccos' is a function's name"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ParameterNameProblem(row.Name), row.Problem);
    }
}

TEST(ParameterTableTest, FindsTheFirstProblem) {
    using TTable = std::vector<TFormulaParameter>;
    struct TRow {
        std::string Case;
        TTable Table;
        std::string Problem;
    };
    // Nine entries of the same name break two rules at once. The expected message is about the
    // number, so the count is checked before the duplicates.
    const TTable nine(9, TFormulaParameter{"a", 0, 0, 1, 0});
    // Where a row breaks several rules, the order of the checks shows: in "min above max" the
    // value 1 also lies outside 2 to 1, yet the limits are reported first. Equal limits are
    // allowed and leave a single possible value.
    const TRow rows[] = {
        {"sound", Scene, ""},
        {"none", {}, ""},
        {"twice in another case", {{"a", 0, 0, 1, 0}, {"A", 0, 0, 1, 0}}, "A is declared twice"},
        {"more than 8", nine, "more than 8 parameters"},
        {"min above max", {{"a", 1, 2, 1, 0}}, "a: the minimum 2 is more than the maximum 1"},
        {"value below", {{"a", -0.5, 0, 1, 0}}, "a: the value -0.5 is outside 0 to 1"},
        {"value above", {{"a", 1.25, 0, 1, 0}}, "a: the value 1.25 is outside 0 to 1"},
        {"negative step", {{"a", 0, 0, 1, -1}}, "a: the step must be more than 0"},
        {"a reserved name",
         {{"s", 0, 0, 1, 0}},
         "'s' is the formulas' own (r, s and pi cannot be parameters)"},
        {"a single value", {{"a", 3, 3, 3, 0}}, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Case);
        EXPECT_EQ(ParameterTableProblem(row.Table), row.Problem);
    }
}

TEST(ParameterNumberTextTest, IsShortAndReadsBack) {
    struct TRow {
        double Value;
        std::string Text;
    };
    // The text has no padding zeros, an exponent has at least two digits, and a negative zero
    // keeps its sign.
    const TRow rows[] = {
        {0.25, "0.25"},         {-3, "-3"},     {1e-7, "1e-07"},
        {0.1, "0.1"},           {6.28, "6.28"}, {1e21, "1e+21"},
        {100, "100"},           {-0.0, "-0"},   {123456.75, "123456.75"},
        {0.000125, "0.000125"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(ParameterNumberText(row.Value), row.Text);
    }
    // Each text reads, as the panel reads its numbers, as the very double it was made from.
    const double values[] = {1.0 / 3,
                             5e-324,
                             1.7976931348623157e308,
                             -2.2250738585072014e-308,
                             0.1 + 0.2,
                             123456789.123456789,
                             -0.0};
    for (const double value : values) {
        const std::string text = ParameterNumberText(value);
        SCOPED_TRACE(text);
        const std::optional<double> read = ReadNumber(text);
        // Must stop the test on failure, since the optional is dereferenced next.
        ASSERT_TRUE(read.has_value());
        // The bits are compared because == would accept 0 for -0.
        EXPECT_EQ(std::memcmp(&*read, &value, sizeof value), 0);
    }
}

TEST(ParameterNumberTextTest, ADecimalCommaLocaleChangesNothing) {
    const char* chosen = std::setlocale(LC_ALL, "de_DE.UTF-8");
    // setlocale returns null and changes nothing when a locale is not installed, hence the second
    // choice. With neither installed, the checks still run in the current locale.
    if (chosen == nullptr) chosen = std::setlocale(LC_ALL, "cs_CZ.UTF-8");
    EXPECT_EQ(ParameterNumberText(0.25), "0.25");
    EXPECT_EQ(ParameterNumberText(-2.5e-7), "-2.5e-07");
    EXPECT_EQ(ParameterNumberText(1234.5), "1234.5");
    // The locale belongs to the whole process, so it is set back for the tests that follow. The
    // checks above are EXPECT and not ASSERT, so a failure among them does not skip this line.
    std::setlocale(LC_ALL, "C");
}

TEST(SetParameterValueTest, SetsAValueInsideItsRangeOnly) {
    // A copy, since Scene is constant and is compared with the changed table at the end.
    std::vector<TFormulaParameter> table = Scene;
    EXPECT_EQ(SetParameterValue(table, "AMP", 7.5), "");
    EXPECT_EQ(table[1].Value, 7.5);
    // The message uses the declared spelling, "Amp", and not the caller's "amp". An unknown name,
    // as below, is repeated as given.
    EXPECT_EQ(SetParameterValue(table, "amp", 9), "Amp: the value 9 is outside 0 to 8");
    // The refused 9 has left the earlier 7.5 in place.
    EXPECT_EQ(table[1].Value, 7.5);
    EXPECT_EQ(SetParameterValue(table, "q", 1), "no parameter 'q'");
    EXPECT_TRUE(SameParameterValues(Scene, Scene));
    // The tables now differ in one value, 4 against 7.5 for Amp, and that is enough to make them
    // unequal.
    EXPECT_FALSE(SameParameterValues(Scene, table));
}

} // namespace
