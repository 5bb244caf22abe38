// Tests of the formula evaluator: values, messages, the power rules and the floating-point faults.
#include "core/formula/evaluator.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/formula/compiler.h"
#include "core/formula/factorial.h"
#include "core/formula/int_power.h"
#include "core/formula/messages.h"
#include "core/numeric/extended.h"
#include "tests/support/x87_reference.h"

namespace {

using Ext = long double;

// Rounds an extended value to a double, as the evaluator stores every result.
double D(Ext value) {
    // The cast rounds once, to the nearest double. A D around each operation therefore models a
    // chain of separately stored results, while one D around a whole expression rounds only at its
    // end; the two can differ in the last bit.
    return static_cast<double>(value);
}

// A power of two is exact as a double, so the tests reach the boundary itself, and nextafter
// towards 0 gives the largest double below it.
constexpr double TwoTo63 = 9223372036854775808.0;

// Message is a view that owns no text; an empty one means that the formula was compiled and
// evaluated without complaint.
struct TOutcome {
    double Value = 0;
    std::string_view Message;
};

// Compiles the formula (which must compile) and evaluates it at r and s.
TOutcome Evaluate(const std::string& formula, double r = 0, double s = 0) {
    // The program dies when this function returns, while the message view leaves in the outcome,
    // so the view has to point at text that outlives the program.
    TRpnProgram program;
    TOutcome outcome;
    outcome.Message = CompileFormula(formula, program);
    // EXPECT and not ASSERT, because ASSERT can return only from a void function. After a failed
    // compilation the evaluation below still runs, with the compiler's message passed into it.
    EXPECT_EQ(outcome.Message, "") << formula;
    // Only R and S are set here. The other variables keep their defaults, and rows such as
    // "-X*Y+(-2)" = -2 rely on those being 0.
    TFormulaVariables variables;
    variables.R = r;
    variables.S = s;
    // The message goes in and out by reference: it enters with the compiler's text and returns
    // with the evaluator's.
    outcome.Value = EvaluateFormula(program, outcome.Message, variables);
    return outcome;
}

// Expected is compared for exact equality, so a row has to round at the same places as the
// evaluator does, usually by way of D.
struct TValueCase {
    std::string Formula;
    double R;
    double S;
    double Expected;
};

void ExpectValues(const std::vector<TValueCase>& cases) {
    for (const TValueCase& row : cases) {
        // std::to_string prints six decimals, so an r of 1e-15 shows as 0.000000 in a failure; the
        // formula text is what identifies such a row.
        SCOPED_TRACE(row.Formula + " at r=" + std::to_string(row.R) +
                     " s=" + std::to_string(row.S));
        const TOutcome outcome = Evaluate(row.Formula, row.R, row.S);
        EXPECT_EQ(outcome.Message, "");
        // Exact equality still takes -0 and 0 as equal. The sign of a zero is checked with
        // std::signbit in the IntPower tests.
        EXPECT_EQ(outcome.Value, row.Expected);
    }
}

// The default torus formulas, each operation rounded to a double.
double TorusX(double r, double s) {
    // At s = 0 the steps are cos = 1, 2*1 = 2 and 4+2 = 6, each stored as a double before the next
    // one uses it. Dropping an inner D would keep extra bits and could change the last digit.
    const double ring = D(4.0L + D(2.0L * D(std::cos(Ext{s}))));
    return D(Ext{D(std::sin(Ext{r}))} * ring);
}
double TorusY(double r, double s) {
    const double ring = D(4.0L + D(2.0L * D(std::cos(Ext{s}))));
    return D(Ext{D(std::cos(Ext{r}))} * ring);
}

TEST(EvaluateFormulaTest, DefaultFormulas) {
    // Five values of r, four of s and three formulas make 60 rows. The third formula ignores r, so
    // its expected value depends on s alone.
    std::vector<TValueCase> cases;
    for (const double r : {0.0, 0.3, 1.0, 3.14, 6.28}) {
        for (const double s : {0.0, 3.14 + 0.157, 4.5, 6.28}) {
            cases.push_back({"sin(r)*(4+2*cos(s))", r, s, TorusX(r, s)});
            cases.push_back({"cos(r)*(4+2*cos(s))", r, s, TorusY(r, s)});
            cases.push_back({"2*sin(s)", r, s, D(2.0L * D(std::sin(Ext{s})))});
        }
    }
    ExpectValues(cases);
}

TEST(EvaluateFormulaTest, ArithmeticAndPowerRules) {
    // The largest double under the tolerance. Together with 1e-15 itself it tests both sides of
    // the limit: "r^2" accepts this base, because a positive whole exponent needs no division and
    // no logarithm, while the Messages test has "r^(-2)" refuse it.
    const double below = std::nextafter(1e-15, 0.0);
    // The rows fix the grouping. "2^3^2" is (2^3)^2 = 64 and not 2^9 = 512, and "-2^2" is -(2^2) =
    // -4, so a negative base needs its parentheses. "0.5^1074" ends on the smallest subnormal
    // double, one halving before the product becomes 0.
    ExpectValues({
        {"1+2*3", 0, 0, 1 + 2 * 3},
        {"1-2-3", 0, 0, (1 - 2) - 3},
        {"8/2/2", 0, 0, (8.0 / 2) / 2},
        {"-X*Y+(-2)", 0, 0, -2},
        {"2*(-3)", 0, 0, -6},
        {"-2^2", 0, 0, -4},
        {"2^3^2", 0, 0, 64},
        {"2^(-1)", 0, 0, 0.5},
        {"(-2)^3", 0, 0, -8},
        {"(-2)^(-3)", 0, 0, -0.125},
        {"2^0.5", 0, 0, D(std::exp(0.5L * std::log(2.0L)))},
        {"r^s", 3.7, -1.25, D(std::exp(Ext{-1.25} * std::log(Ext{3.7})))},
        {"0^0", 0, 0, 1},
        {"0^2", 0, 0, 0},
        {"r^0", -5, 0, 1},
        {"2^1023", 0, 0, std::ldexp(1.0, 1023)},
        {"2^(-1022)", 0, 0, std::ldexp(1.0, -1022)},
        {"0.5^1074", 0, 0, std::ldexp(1.0, -1074)},
        {"r^1", 1.1, 0, 1.1},
        // A whole exponent multiplies one factor at a time, rounding each product.
        {"r^3", 1.1, 0, D(Ext{D(Ext{1.1} * 1.1)} * 1.1)},
        {"r^(-2)", 1.1, 0, D(1.0L / D(Ext{1.1} * 1.1))},
        // An exponent that is not whole goes through the logarithm.
        {"4^r", 2.5, 0, D(std::exp(2.5L * std::log(4.0L)))},
        // The base tolerance: exactly 1e-15 passes.
        {"r^(-1)", 1e-15, 0, D(1.0L / Ext{1e-15})},
        {"r^0.5", 1e-15, 0, D(std::exp(0.5L * std::log(Ext{1e-15})))},
        {"r^2", below, 0, D(Ext{below} * below)},
        // Divisors: exactly 1e-15 passes.
        {"1/0.000000000000001", 0, 0, D(1.0L / Ext{1e-15})},
        {"1/r", -1e-15, 0, D(1.0L / Ext{-1e-15})},
        {"7/s", 0, 3, D(7.0L / 3.0L)},
    });
}

TEST(EvaluateFormulaTest, ComputesInExtendedPrecisionThenRounds) {
    // The reference must have exactly 64 significant bits. With 53, 1 + r rounds up at once; with
    // 113, the 2^-105 survives the sum and tips the final rounding up as well. Either way the
    // result would be 1 + 2^-52 and not 1.
    SKIP_WITHOUT_X87_REFERENCE();
    // r = 2^-53 + 2^-105: 1 + r in double arithmetic rounds up to the double above 1; in
    // extended it rounds to 1 + 2^-53, halfway between two doubles, which goes to the even 1.
    const double r = std::ldexp(1.0, -53) + std::ldexp(1.0, -105);
    const double s = 1 + std::ldexp(1.0, -52);
    ExpectValues({
        {"1+r", r, 0, D(1.0L + Ext{r})},
        {"r*s", 1 + std::ldexp(1.0, -30), s, D(Ext{1 + std::ldexp(1.0, -30)} * Ext{s})},
    });
    // These two lines check the example itself: the extended route gives 1 and plain double
    // arithmetic does not. If both gave the same, the "1+r" row could not tell the two apart.
    EXPECT_EQ(D(1.0L + Ext{r}), 1.0);
    EXPECT_NE(1.0 + r, 1.0);
}

// The literals are compared exactly, so a result one unit off in the last place fails. "fa" keeps
// the true value past 12, as in fa(13) = 6227020800, unlike Factorial, whose 32-bit result wraps
// there. Sine and cosine return 0 from 2^63 on without a message, whereas the tangent reports one.
TEST(EvaluateFormulaTest, Functions) {
    ExpectValues({
        {"sin(1)", 0, 0, 0.8414709848078965},
        {"cos(1)", 0, 0, 0.5403023058681398},
        {"tan(1)", 0, 0, 1.5574077246549023},
        {"exp(1)", 0, 0, 2.718281828459045},
        {"exp(-1000)", 0, 0, 0},
        {"ln(2)", 0, 0, 0.6931471805599453},
        {"ln(1)", 0, 0, 0},
        {"ln(r)", 1e-15, 0, D(std::log(Ext{1e-15}))},
        {"arctan(1)", 0, 0, 0.7853981633974483},
        {"sqr(3)", 0, 0, 9},
        {"sqr(r)", 1.1, 0, D(Ext{1.1} * 1.1)},
        {"sqrt(2)", 0, 0, 1.4142135623730951},
        {"sqrt(0)", 0, 0, 0},
        {"abs(-2.5)", 0, 0, 2.5},
        {"abs(2.5)", 0, 0, 2.5},
        {"-(-2.5)", 0, 0, 2.5},
        {"arcsin(1)", 0, 0, 1.5707963267948966},
        {"arcsin(-1)", 0, 0, -1.5707963267948966},
        {"arcsin(0)", 0, 0, 0},
        {"arccos(-1)", 0, 0, 3.141592653589793},
        {"arccos(1)", 0, 0, 0},
        {"arccos(0)", 0, 0, 1.5707963267948966},
        {"fa(0)", 0, 0, 1},
        {"fa(1)", 0, 0, 1},
        {"fa(5)", 0, 0, 120},
        {"fa(12)", 0, 0, 479001600},
        {"fa(13)", 0, 0, 6227020800.0},
        {"fa(20)", 0, 0, 2432902008176640000.0},
        {"fa(25)", 0, 0, 15511210043330985984000000.0}, // exact in extended: 25! = odd * 2^22
        // SIN and COS give 0 from 2^63 on.
        {"sin(r)", TwoTo63, 0, 0},
        {"sin(r)", -TwoTo63, 0, 0},
        {"cos(r)", TwoTo63, 0, 0},
        {"cos(r)", 1e300, 0, 0},
        {"sin(r)", std::nextafter(TwoTo63, 0.0), 0, D(std::sin(Ext{std::nextafter(TwoTo63, 0.0)}))},
    });
    // Inside their ends ARCSIN and ARCCOS agree with the library's double functions to an ulp.
    for (const double v : {0.5, -0.3, 0.999, -0.999999}) {
        SCOPED_TRACE(v);
        // EXPECT_DOUBLE_EQ accepts a difference of up to four units in the last place, unlike the
        // exact comparison of the table above.
        EXPECT_DOUBLE_EQ(Evaluate("arcsin(r)", v).Value, std::asin(v));
        EXPECT_DOUBLE_EQ(Evaluate("arccos(r)", v).Value, std::acos(v));
    }
    // Dividing by the expected value turns the check into a relative one, since an absolute
    // tolerance of 1e-15 would mean nothing for a number near 7e306. 170 is the last argument
    // whose factorial fits in a double; "fa(171)" overflows in the fault test.
    EXPECT_NEAR(Evaluate("fa(170)").Value / 7.257415615307998967e306, 1, 1e-15);
}

TEST(EvaluateFormulaTest, VariablesReadTheirOwnFields) {
    // The eight values all differ, so a letter that reads a neighbour's field gives a wrong number
    // instead of passing by chance.
    TFormulaVariables variables;
    variables.K = 2;
    variables.N = 3;
    variables.R = 5;
    variables.S = 7;
    variables.T = 11;
    variables.X = 13;
    variables.Y = 17;
    variables.Z = 19;
    const struct {
        std::string Formula;
        double Expected;
    } cases[] = {{"k", 2},  {"n", 3},  {"r", 5},  {"s", 7},
                 {"t", 11}, {"x", 13}, {"y", 17}, {"z", 19}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Formula);
        // Evaluate sets only R and S, so this test compiles and evaluates by itself to pass all
        // eight variables.
        TRpnProgram program;
        std::string_view message = CompileFormula(row.Formula, program);
        EXPECT_EQ(EvaluateFormula(program, message, variables), row.Expected);
        EXPECT_EQ(message, "");
    }
    // Variables that nothing sets read 0.
    ExpectValues({{"X+1", 0, 0, 1}, {"K", 0, 0, 0}, {"T*2", 0, 0, 0}, {"y+z+n", 0, 0, 0}});
}

TEST(EvaluateFormulaTest, Messages) {
    // Divisors of either sign closer to 0 than 1e-15 count as zero. The square root has no such
    // margin: even -1e-300 is refused.
    const double below = std::nextafter(1e-15, 0.0);
    // Every formula here must still compile, because Evaluate expects an empty compiler message.
    // "2X" and "X+" therefore get through the compiler, and it is the evaluation that finds them
    // wrong. In "1/0+exp(1000)" the exponential would overflow and throw, so getting the division
    // message proves that it was never computed.
    const struct {
        std::string Formula;
        double R;
        std::string_view Message;
    } cases[] = {
        {"1/0", 0, "Dělení nulou"},
        {"1/0.0000000000000001", 0, "Dělení nulou"},
        {"1/r", below, "Dělení nulou"},
        {"1/r", -below, "Dělení nulou"},
        {"1/(r-r)", 3, "Dělení nulou"},
        {"0^(-1)", 0, "Nepřípustný základ reálné mocniny"},
        {"0^0.5", 0, "Nepřípustný základ reálné mocniny"},
        {"(-2)^0.5", 0, "Nepřípustný základ reálné mocniny"},
        {"r^(-2)", -below, "Nepřípustný základ reálné mocniny"},
        {"r^0.5", below, "Nepřípustný základ reálné mocniny"},
        {"ln(0)", 0, "Nepřípustný argument logaritmu"},
        {"ln(-1)", 0, "Nepřípustný argument logaritmu"},
        {"ln(r)", below, "Nepřípustný argument logaritmu"},
        {"tan(pi/2)", 0, "Nedefinovaný tangens"},
        {"tan(r)", TwoTo63, "Nedefinovaný tangens"},
        {"sqrt(-1)", 0, "Záporný argument odmocniny"},
        {"sqrt(r)", -1e-300, "Záporný argument odmocniny"},
        {"arcsin(1.5)", 0, "Nepřípustný argument arcsin"},
        {"arcsin(r)", -1.0000000000000002, "Nepřípustný argument arcsin"},
        {"arccos(1.5)", 0, "Nepřípustný argument arccos"},
        {"arccos(r)", -1.0000000000000002, "Nepřípustný argument arccos"},
        {"fa(2.5)", 0, "Nepřípustný argument faktoriálu"},
        {"fa(-1)", 0, "Nepřípustný argument faktoriálu"},
        {"fa(r)", -1e10, "Nepřípustný argument faktoriálu"}, // negative: no rounding at all
        // Two operands without an operator.
        {"2X", 0, "Chybný výraz"},
        {"X(2)", 0, "Chybný výraz"},
        {"PI(2)", 0, "Chybný výraz"},
        // Too few operands.
        {"X+", 0, "Chybný výraz"},
        {"*2", 0, "Chybný výraz"},
        {"-", 0, "Chybný výraz"},
        {"sin()", 0, "Chybný výraz"},
        {"1+sin()", 0, "Chybný výraz"},
        // The first error ends the evaluation.
        {"ln(0)+1/0", 0, "Nepřípustný argument logaritmu"},
        {"1/0+exp(1000)", 0, "Dělení nulou"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Formula);
        // Only the message is compared; the number returned beside an error is left open here.
        EXPECT_EQ(Evaluate(row.Formula, row.R).Message, row.Message);
    }
}

TEST(EvaluateFormulaTest, PassesCompileMessagesThrough) {
    TRpnProgram program;
    // The formula would produce the division message if it were evaluated, so an unchanged text
    // afterwards shows that the compiler's message stopped the evaluation from replacing it.
    ASSERT_EQ(CompileFormula("1/0", program), "");
    const TFormulaVariables variables;
    // These texts carry no diacritics and so differ, byte for byte, from the evaluator's own
    // "Chybný výraz". A message replaced by that one would not pass unnoticed.
    for (const std::string_view text : {"Chybny vyraz", "Chybne cislo"}) {
        SCOPED_TRACE(text);
        // A fresh view for each text, because the call may write to the message it is given.
        std::string_view message = text;
        EvaluateFormula(program, message, variables);
        EXPECT_EQ(message, text);
    }
    // Any other message on entry is cleared first.
    std::string_view message = "Dělení nulou";
    ASSERT_EQ(CompileFormula("1+1", program), "");
    EXPECT_EQ(EvaluateFormula(program, message, variables), 2);
    EXPECT_EQ(message, "");
}

TEST(EvaluateFormulaTest, ProgramWithoutItemsOrWithForeignTags) {
    const TFormulaVariables variables;
    TRpnProgram program; // all end markers
    std::string_view message;
    // With no items there is no value to return, and that is reported as a malformed expression
    // instead of quietly giving 0.
    EvaluateFormula(program, message, variables);
    EXPECT_EQ(message, "Chybný výraz");

    // '$' marks a number, which alone would be a valid program giving 1. The '(' after it is no
    // operation of a program, and that is enough for the refusal.
    program[0] = {'$', 1};
    program[1] = {'(', 0};
    message = {};
    EvaluateFormula(program, message, variables);
    EXPECT_EQ(message, "Chybný výraz");

    // No end marker at all: 256 numbers fill the stack exactly; the walk stops after them.
    for (TRpnItem& item : program)
        item = {'$', 1};
    message = {};
    // A value comes back beside the message: the 1 that every item holds. The message is due
    // because a sound program leaves one value and this one leaves 256.
    EXPECT_EQ(EvaluateFormula(program, message, variables), 1);
    EXPECT_EQ(message, "Chybný výraz");
    // One number is followed by 255 additions. The first '+' already lacks an operand, so the walk
    // must end there and not take values from an empty stack.
    for (size_t i = 1; i < program.size(); ++i)
        program[i] = {'+', 0};
    message = {};
    EvaluateFormula(program, message, variables);
    EXPECT_EQ(message, "Chybný výraz");
}

TEST(EvaluateFormulaTest, LeavesTheCallersProgramUnchanged) {
    TRpnProgram program;
    ASSERT_EQ(CompileFormula("sin(r)*(4+2*cos(s))-x/fa(3)+ln(s)^2", program), "");
    // A copy to compare with after 200 evaluations. The formula mixes functions, a power, a
    // division and a factorial, so that many kinds of item take part.
    const TRpnProgram before = program;
    TFormulaVariables variables;
    double first = 0;
    for (int i = 0; i < 200; ++i) {
        variables.R = 0.05 * i;
        variables.S = 1 - 0.01 * i; // s < 1e-15 from i = 100 on: "ln" stops the evaluation
        std::string_view message;
        const double value = EvaluateFormula(program, message, variables);
        // At i = 0, r is 0 and s is 1: sin(0)*(...) is 0, x/fa(3) is 0/6 and ln(1)^2 is 0, so the
        // first value is 0.
        if (i == 0) first = value;
        EXPECT_EQ(message, i < 100 ? "" : "Nepřípustný argument logaritmu") << i;
    }
    for (size_t i = 0; i < program.size(); ++i) {
        EXPECT_EQ(program[i].Tag, before[i].Tag) << i;
        // Comparing the bits also catches a change from 0 to -0, which == on doubles would miss.
        EXPECT_EQ(std::bit_cast<uint64_t>(program[i].Value),
                  std::bit_cast<uint64_t>(before[i].Value))
            << i;
    }
    // The inputs of i = 0 once more, after 100 evaluations that stopped early at the logarithm. An
    // equal result shows that a stopped evaluation leaves nothing behind that affects the next
    // one.
    variables.R = 0;
    variables.S = 1;
    std::string_view message;
    EXPECT_EQ(EvaluateFormula(program, message, variables), first);
}

TEST(IntPowerTest, AgreesWithMultiplyingOneFactorAtATime) {
    SKIP_WITHOUT_X87_REFERENCE();
    // The shortcuts for zero products, fixed points and cycles of two must give what the
    // plain loop gives, bit for bit, sign of zero included.
    const auto plain = [](double x, int32_t n) {
        double product = 1;
        // The exponent is widened before std::abs, because the absolute value of INT32_MIN does
        // not fit in 32 bits.
        for (int64_t k = 0; k < std::abs(int64_t{n}); ++k)
            product = D(Ext{product} * x);
        return n < 0 ? D(1.0L / Ext{product}) : product;
    };
    // 0.5 runs down to zero, -0.5 does so with alternating signs, 0.9 settles on a subnormal and
    // -0.9 alternates between two of them. The exponents 1074 to 1077 straddle the place where the
    // powers of 0.5 vanish: 0.5^1074 is the smallest subnormal and 0.5^1075 rounds to 0.
    for (const double x : {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.9, -0.9, 0.999, -0.999, 1.1,
                           -1.0000001, 3.0, 1e-300, -1e-300}) {
        for (const int32_t n :
             {0, 1, 2, 3, 7, 8, 100, 1074, 1075, 1076, 1077, 5000, 100001, -1, -2, -7, -100}) {
            SCOPED_TRACE(std::to_string(x) + " ^ " + std::to_string(n));
            // Past 10000 multiplications, the products of bases this near 1 neither settle nor
            // overflow within the walk's bound: the power is e^(n ln |x|) in extended
            // precision, rounded once, with the sign of x^n.
            const Ext distance = std::fabs(Ext{x}) - 1;
            // Of the exponents listed only 100001 exceeds 10000. With it, 0.999, -0.999 and
            // -1.0000001 take this branch; 1 and -1 are excluded by the zero distance, 0.9 and 1.1
            // by the limit of 0.01.
            if (n > 10000 && distance != 0 && std::fabs(distance) < 0.01) {
                // log1p takes the distance from 1 directly and so keeps its digits for a base like
                // 1.0000001, where the logarithm of the rounded sum would lose some.
                const double size = D(std::exp(n * std::log1p(distance)));
                EXPECT_EQ(IntPower(x, n), n % 2 != 0 && x < 0 ? -size : size);
                continue;
            }
            const double expected = plain(x, n);
            // An infinite product or quotient, or 1 / infinity: these fault instead.
            if (!std::isfinite(expected) || (n < 0 && expected == 0)) continue;
            const double actual = IntPower(x, n);
            EXPECT_EQ(actual, expected);
            // EXPECT_EQ takes 0 and -0 as equal, so the sign needs a check of its own:
            // (-0.5)^100001 must be -0 and (-0.5)^5000 must be +0.
            EXPECT_EQ(std::signbit(actual), std::signbit(expected));
        }
    }
}

TEST(IntPowerTest, HugeExponentsEndQuicklyWhenTheProductsSettle) {
    // Multiplying one factor at a time would take some two thousand million steps here. INT32_MAX
    // is odd and INT32_MIN even, so -1 gives -1 and then 1, which pins the parity at both ends of
    // the range.
    EXPECT_EQ(IntPower(1, INT32_MAX), 1);
    EXPECT_EQ(IntPower(-1, INT32_MAX), -1);
    EXPECT_EQ(IntPower(-1, INT32_MIN), 1);
    EXPECT_EQ(IntPower(0.5, 2000000000), 0);
    // Both powers of -0.5 are zeros, so only the sign bit shows whether the parity of the exponent
    // was respected.
    EXPECT_TRUE(std::signbit(IntPower(-0.5, 2000000001)));
    EXPECT_FALSE(std::signbit(IntPower(-0.5, 2000000000)));
    // 0.9 times four of the smallest subnormal rounds back to four of them (3.6 -> 4).
    const double settled = IntPower(0.9, 2000000000);
    EXPECT_GT(settled, 0);
    EXPECT_EQ(D(Ext{settled} * 0.9), settled);
    // 0.9^n falls to the subnormal range after roughly 7000 factors, so 100000 of them are already
    // enough to reach the fixed point, and further ones change nothing.
    EXPECT_EQ(settled, IntPower(0.9, 100000));
    // The same shortcut through a whole formula, with the largest exponent that fits in 32 bits.
    EXPECT_EQ(Evaluate("(-1)^r", 2147483647).Value, -1);
}

TEST(FactorialTest, ExactUpTo12WrapsAbove) {
    // Indexed by n, from 0! to 12!, the last factorial that fits in a signed 32-bit integer.
    const int32_t expected[] = {1,    1,     2,      6,       24,       120,      720,
                                5040, 40320, 362880, 3628800, 39916800, 479001600};
    for (int32_t n = 0; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Factorial(n), expected[n]);
    }
    // A negative n gives 1 here, while in a formula "fa(-1)" ends with a message.
    EXPECT_EQ(Factorial(-5), 1);
    // 13! = 6227020800 loses 2^32 once and leaves 1932053504.
    EXPECT_EQ(Factorial(13), static_cast<int32_t>(6227020800LL - 4294967296LL));
    // 34! holds the factor 2 exactly 17+8+4+2+1 = 32 times, so its low 32 bits are all 0, and
    // multiplying by larger numbers keeps them 0.
    EXPECT_EQ(Factorial(34), 0);
    EXPECT_EQ(Factorial(INT32_MAX), 0);
}

TEST(EvaluateFormulaTest, FaultsThatNoMessageCovers) {
    // These formulas end in an exception and not in a message. The last row's exponent,
    // -2147483649.5, is not whole, yet it faults instead of going through the logarithm: the
    // exponent has to fit a 32-bit integer first.
    const struct {
        std::string Formula;
        double R;
        TFloatFaultKind Kind;
    } cases[] = {
        {"exp(1000)", 0, TFloatFaultKind::Overflow},
        {"exp(r)", 1e6, TFloatFaultKind::Overflow},
        {"2^1024", 0, TFloatFaultKind::Overflow},
        {"10^400", 0, TFloatFaultKind::Overflow},
        {"r^1.5", 1e300, TFloatFaultKind::Overflow},
        {"r*r", 1e200, TFloatFaultKind::Overflow},
        {"r+r", 1.7e308, TFloatFaultKind::Overflow},
        {"r-(-r)", 1.7e308, TFloatFaultKind::Overflow},
        {"r/0.000000000000001", 1e300, TFloatFaultKind::Overflow},
        {"sqr(r)", 1e200, TFloatFaultKind::Overflow},
        {"fa(171)", 0, TFloatFaultKind::Overflow},
        {"fa(r)", 2147483647, TFloatFaultKind::Overflow},
        {"2^(-1074)", 0, TFloatFaultKind::Overflow},         // 2^1074 comes first
        {"0.5^(-1075)", 0, TFloatFaultKind::DivisionByZero}, // the product underflowed to 0
        {"fa(r)", 1e10, TFloatFaultKind::InvalidOperation},
        {"fa(r)", 2147483647.5, TFloatFaultKind::InvalidOperation}, // rounds to 2^31
        {"2^r", 3e9, TFloatFaultKind::InvalidOperation},
        {"2^r", -2147483648.5 - 1, TFloatFaultKind::InvalidOperation},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Formula);
        // A try block instead of EXPECT_THROW, because the kind has to be read from the caught
        // fault.
        try {
            const TOutcome outcome = Evaluate(row.Formula, row.R);
            // Reached when nothing was thrown, which includes a formula that ended with a message
            // where a fault was due.
            ADD_FAILURE() << "no fault; value " << outcome.Value << ", message " << outcome.Message;
        } catch (const TFloatFault& fault) {
            EXPECT_EQ(fault.Kind(), row.Kind);
        }
    }
}

} // namespace
