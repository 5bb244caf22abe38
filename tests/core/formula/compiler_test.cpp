// Tests of the formula compiler: token strings, postfix programs, messages and faults.
#include "core/formula/compiler.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formula/compiler_stages.h"
#include "core/formula/evaluator.h"
#include "core/formula/messages.h"
#include "core/numeric/extended.h"
#include "tests/support/allocation_count.h"
#include "tests/support/x87_reference.h"

namespace {

// Checks what CompileFormula gives for a text: an empty message with a postfix program, a message
// with the program left as it was, or a thrown TFloatFault. Compiling into a program already
// filled with junk entries shows which entries a compilation writes and which it leaves.
// EncodeFormula and ScanSymbol get tests of their own, on the one-byte token string that lies
// between the text and the postfix items. The expected items use the same bytes as those tokens,
// for example 200, which is \xc8, for the sine. Each test builds its own program, so the tests can
// run in any order.
constexpr double Pi = 3.141592653589793;

// A number is the one kind of item whose Value carries data; its tag is '$', the symbol that
// ScanSymbol also reports for a number.
TRpnItem Num(double value) {
    return {'$', value};
}
// Variables are tagged with their upper-case letter, whatever case the formula used. The value is
// 0 because ExpectProgram compares it for every item.
TRpnItem Var(char name) {
    return {static_cast<uint8_t>(name), 0};
}
// Takes an int so that both characters such as '*' and the codes 199 to 211 can be passed; all of
// them fit the one-byte tag.
TRpnItem Op(int tag) {
    return {static_cast<uint8_t>(tag), 0};
}

// A program full of entries that no compilation writes, to see what a compilation leaves.
TRpnProgram DirtyProgram() {
    // The tag '?' and the value 42 both differ from the end marker ("%", 0), so an entry that was
    // skipped cannot pass for one that was cleared.
    TRpnProgram program;
    for (TRpnItem& item : program)
        item = {'?', 42.0};
    return program;
}

// The items in order from the first entry, then end markers ("%", 0) up to the last entry.
void ExpectProgram(const TRpnProgram& program, const std::vector<TRpnItem>& items) {
    // Strictly less, so at least one end marker follows the items. A failed ASSERT returns from
    // this helper only; the calling test goes on.
    ASSERT_LT(items.size(), program.size());
    for (size_t i = 0; i < program.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const TRpnItem expected = i < items.size() ? items[i] : TRpnItem{'%', 0};
        EXPECT_EQ(program[i].Tag, expected.Tag);
        EXPECT_EQ(program[i].Value, expected.Value);
    }
}

struct TCompileCase {
    std::string Formula;
    std::vector<TRpnItem> Items;
};

// The order of the items shows how operators bind. "2^3^2" becomes 2 3 ^ 2 ^, which is 8^2 = 64
// and not 2^9 = 512; "-2^2" puts 199 last, so the minus applies to the finished power and gives
// -4.
TEST(CompileFormulaTest, GivesPostfixPrograms) {
    const TCompileCase cases[] = {
        // The three default formulas.
        {"sin(r)*(4+2*cos(s))",
         {Var('R'), Op(200), Num(4), Num(2), Var('S'), Op(201), Op('*'), Op('+'), Op('*')}},
        {"cos(r)*(4+2*cos(s))",
         {Var('R'), Op(201), Num(4), Num(2), Var('S'), Op(201), Op('*'), Op('+'), Op('*')}},
        {"2*sin(s)", {Num(2), Var('S'), Op(200), Op('*')}},
        // Precedence and associativity: "^" binds left, the unary minus below "*" and "^".
        {"2^3^2", {Num(2), Num(3), Op('^'), Num(2), Op('^')}},
        {"-2^2", {Num(2), Num(2), Op('^'), Op(199)}},
        {"-X*Y", {Var('X'), Var('Y'), Op('*'), Op(199)}},
        {"-X+Y", {Var('X'), Op(199), Var('Y'), Op('+')}},
        {"1-2-3", {Num(1), Num(2), Op('-'), Num(3), Op('-')}},
        {"8/2/2", {Num(8), Num(2), Op('/'), Num(2), Op('/')}},
        {"1+2*3", {Num(1), Num(2), Num(3), Op('*'), Op('+')}},
        {"2*3-4", {Num(2), Num(3), Op('*'), Num(4), Op('-')}},
        {"(1+2)*3", {Num(1), Num(2), Op('+'), Num(3), Op('*')}},
        {"2*(-3)", {Num(2), Num(3), Op(199), Op('*')}},
        {"2^(-1)", {Num(2), Num(1), Op(199), Op('^')}},
        {"+x", {Var('X')}},
        {"(+x)", {Var('X')}},
        {"2*(+x)", {Num(2), Var('X'), Op('*')}},
        // A function stays on the stack after its ")" until the next operator or the end.
        {"sin(x)^2", {Var('X'), Op(200), Num(2), Op('^')}},
        {"2^sin(x)", {Num(2), Var('X'), Op(200), Op('^')}},
        {"-sin(x)", {Var('X'), Op(200), Op(199)}},
        {"sin(cos(x))", {Var('X'), Op(201), Op(200)}},
        // Every function word and its token byte.
        {"exp(x)", {Var('X'), Op(202)}},
        {"ln(x)", {Var('X'), Op(203)}},
        {"arctan(x)", {Var('X'), Op(204)}},
        {"tan(x)", {Var('X'), Op(205)}},
        {"sqr(s)", {Var('S'), Op(206)}},
        {"sqrt(s)", {Var('S'), Op(207)}},
        {"abs(x)", {Var('X'), Op(208)}},
        {"arcsin(x)", {Var('X'), Op(209)}},
        {"arccos(x)", {Var('X'), Op(210)}},
        {"fa(x)", {Var('X'), Op(211)}},
        // Every variable, letters in either case, PI, the decimal comma.
        {"k+n", {Var('K'), Var('N'), Op('+')}},
        {"s+n", {Var('S'), Var('N'), Op('+')}},
        {"s*r", {Var('S'), Var('R'), Op('*')}},
        {"t-x/y^z", {Var('T'), Var('X'), Var('Y'), Var('Z'), Op('^'), Op('/'), Op('-')}},
        {"Sin(R)", {Var('R'), Op(200)}},
        {"sIN(r)", {Var('R'), Op(200)}},
        {"pi*r", {Num(Pi), Var('R'), Op('*')}},
        {"Pi", {Num(Pi)}},
        {"1,5*x", {Num(1.5), Var('X'), Op('*')}},
        {"1.5*X", {Num(1.5), Var('X'), Op('*')}},
        {"0.5", {Num(0.5)}},
        {"007.250", {Num(7.25)}},
        {"12345678901234567890", {Num(12345678901234567890.0)}},
        // Two operands without an operator, a lone minus, a lone function: they compile, and
        // the evaluator reports them.
        {"2X", {Num(2), Var('X')}},
        {"X(2)", {Var('X'), Num(2)}},
        {"PI(2)", {Num(Pi), Num(2)}},
        {"X+", {Var('X'), Op('+')}},
        {"*2", {Num(2), Op('*')}},
        {"-", {Op(199)}},
        {"sin()", {Op(200)}},
        {"X()", {Var('X')}},
    };
    for (const TCompileCase& row : cases) {
        SCOPED_TRACE(row.Formula);
        // Filled anew for each row, so the end markers after a short program must come from this
        // compilation and not from the row before.
        TRpnProgram program = DirtyProgram();
        EXPECT_EQ(CompileFormula(row.Formula, program), "");
        ExpectProgram(program, row.Items);
    }
}

TEST(CompileFormulaTest, ConvertsNumbersToExtendedThenToDouble) {
    // The expected values come from long double literals and need the 64-bit significand of the
    // extended format. Where long double is no wider than double, the first literal would round
    // straight to 1 + 2^-52 and the comparison would mean nothing.
    SKIP_WITHOUT_X87_REFERENCE();
    // Exactly 1 + 2^-53 + 2^-70: a direct conversion gives the double above 1; rounded to
    // extended first it is the halfway value 1 + 2^-53, which then goes to the even double 1.
    const std::string halfwayAbove =
        "1.0000000000000001110231494954629083427022351315827108919620513916015625";
    const std::string tiny = "0." + std::string(399, '0') + "1"; // 1e-400 underflows to 0
    // The 3000 zeros lead the number, so its value is 1 although the text has 3001 characters;
    // dropping the end of the text would give 0.
    const std::string longOne = std::string(3000, '0') + "1";    // longer than any buffer
    const struct {
        std::string Formula;
        double Expected;
    } cases[] = {
        {halfwayAbove,
         static_cast<double>(
             1.0000000000000001110231494954629083427022351315827108919620513916015625L)},
        {"0.1", static_cast<double>(0.1L)},
        {tiny, 0.0},
        {longOne, 1.0},
        {"0." + std::string(6000, '0') + "1", 0.0}, // below even the extended range
    };
    for (const auto& row : cases) {
        // Some of these formulas run to thousands of characters; the first 40 are enough to tell
        // the rows apart in a failure report.
        SCOPED_TRACE(row.Formula.substr(0, 40));
        TRpnProgram program = DirtyProgram();
        EXPECT_EQ(CompileFormula(row.Formula, program), "");
        ExpectProgram(program, {Num(row.Expected)});
    }
    // Checks the reference itself: the step from extended to double must round the halfway value
    // to the even neighbour 1, or the first row would expect the wrong number.
    EXPECT_EQ(static_cast<double>(
                  1.0000000000000001110231494954629083427022351315827108919620513916015625L),
              1.0);
}

// Two messages are told apart: "Chybne cislo" for a number with more than one decimal point or
// comma, "Chybny vyraz" for everything else here, including too few items and wrongly ordered
// parentheses.
TEST(CompileFormulaTest, RejectsMalformedFormulas) {
    const struct {
        // A std::string keeps its length, so the row with a zero byte after "x" reaches the
        // compiler as two characters; a C string would end at "x" and compile.
        std::string Formula;
        std::string_view Message;
    } cases[] = {
        {"", "Chybny vyraz"},
        {"2 * x", "Chybny vyraz"},
        {"2*x ", "Chybny vyraz"},
        {".5", "Chybny vyraz"},
        {"5.", "Chybny vyraz"},
        {"1.x", "Chybny vyraz"},
        {"x.5", "Chybny vyraz"},
        {"1E5", "Chybny vyraz"},
        {"e", "Chybny vyraz"},
        {"sinx", "Chybny vyraz"},
        {"sin x", "Chybny vyraz"},
        {"sin(x", "Chybny vyraz"},
        {"sin", "Chybny vyraz"},
        {"sin+x", "Chybny vyraz"},
        {"pix", "Chybny vyraz"},
        {"xy", "Chybny vyraz"},
        {"b", "Chybny vyraz"},
        {"i", "Chybny vyraz"},
        {"o(x)", "Chybny vyraz"},
        {"q", "Chybny vyraz"},
        {"a", "Chybny vyraz"},
        {"p", "Chybny vyraz"},
        {"sinus(x)", "Chybny vyraz"},
        {"2*-3", "Chybny vyraz"},
        {"2^-1", "Chybny vyraz"},
        {"(2+)", "Chybny vyraz"},
        {"--x", "Chybny vyraz"},
        {"x*/2", "Chybny vyraz"},
        {"(x", "Chybny vyraz"},
        {"x)", "Chybny vyraz"},
        {"x;", "Chybny vyraz"},
        {"x=1", "Chybny vyraz"},
        {"2\t", "Chybny vyraz"},
        {std::string("x\0", 2), "Chybny vyraz"},
        {"\xc3\xa9", "Chybny vyraz"}, // a non-ASCII letter
        {"\xe1", "Chybny vyraz"},     // a single byte from 128 up, never made upper case
        {"\xff", "Chybny vyraz"},
        // The counts of "(" and ")" agree, the order does not.
        {")(", "Chybny vyraz"},
        {"x)+(x", "Chybny vyraz"},
        // No item at all.
        {"()", "Chybny vyraz"},
        {"+", "Chybny vyraz"},
        {"(())", "Chybny vyraz"},
        // A number with two points or more.
        {"1.2.3", "Chybne cislo"},
        {"1..2", "Chybne cislo"},
        {"1,,2", "Chybne cislo"},
        {"x+1.2.3", "Chybne cislo"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Formula);
        TRpnProgram program = DirtyProgram();
        EXPECT_EQ(CompileFormula(row.Formula, program), row.Message);
    }
}

TEST(CompileFormulaTest, LeavesTheProgramOnMessages) {
    // The four formulas fail in different ways: a space that EncodeFormula already refuses, a
    // malformed number, parentheses in the wrong order, and a text that yields no item. The last
    // three have balanced counts and known characters, so they get further before the message.
    for (const char* formula : {"2 * x", "1.2.3", ")(", "()"}) {
        SCOPED_TRACE(formula);
        TRpnProgram program = DirtyProgram();
        EXPECT_NE(CompileFormula(formula, program), "");
        // A second junk program serves as the reference; even a single end marker written before
        // the message would differ from it.
        const TRpnProgram dirty = DirtyProgram();
        for (size_t i = 0; i < program.size(); ++i) {
            EXPECT_EQ(program[i].Tag, dirty[i].Tag);
            EXPECT_EQ(program[i].Value, dirty[i].Value);
        }
    }
}

// n copies of "1", joined by "+": 2n - 1 items.
std::string Sum(int terms) {
    std::string formula = "1";
    // Starts at 1 because the first term is already in place. Sum(3) is "1+1+1", which compiles to
    // the five items 1 1 + 1 +.
    for (int i = 1; i < terms; ++i)
        formula += "+1";
    return formula;
}

TEST(CompileFormulaTest, HoldsAtMost255ItemsAnd255OpenEntries) {
    TRpnProgram program = DirtyProgram();
    // ASSERT, because the next two lines read this program. 128 numbers and 127 plus signs fill
    // entries 0 to 254, which leaves only entry 255 for the end marker.
    ASSERT_EQ(CompileFormula(Sum(128), program), ""); // 255 items
    EXPECT_EQ(program[254].Tag, '+');
    EXPECT_EQ(program[255].Tag, '%');
    // A sum always has an odd number of items, so the next size after 255 is 257.
    EXPECT_EQ(CompileFormula(Sum(129), program), "Chybny vyraz"); // 257 items
    EXPECT_EQ(CompileFormula(Sum(5000), program), "Chybny vyraz");

    // Parentheses take up room while they are open but leave no item, so this reaches the limit on
    // open entries with a program of one item.
    const auto nested = [](int depth) {
        return std::string(depth, '(') + "x" + std::string(depth, ')');
    };
    EXPECT_EQ(CompileFormula(nested(255), program), "");
    // The program still held the 255 items of Sum(128), since the messages in between left it
    // alone; all of them must now be overwritten by end markers.
    ExpectProgram(program, {Var('X')});
    EXPECT_EQ(CompileFormula(nested(256), program), "Chybny vyraz");
    EXPECT_EQ(CompileFormula(nested(100000), program), "Chybny vyraz");

    // A unary minus, a function and its "(" on top of 252 open "(": 255 entries; one more
    // "(" makes 256.
    EXPECT_EQ(CompileFormula(std::string(252, '(') + "-sin(x" + std::string(253, ')'), program),
              "");
    // The function comes before the minus because the entry opened last is written first: x, then
    // 200, then 199.
    ExpectProgram(program, {Var('X'), Op(200), Op(199)});
    EXPECT_EQ(CompileFormula(std::string(253, '(') + "-sin(x" + std::string(254, ')'), program),
              "Chybny vyraz");
}

// Too large a number is reported by an exception and not by a message, so a caller of
// CompileFormula has to expect both.
TEST(CompileFormulaTest, NumberBeyondTheDoubleRangeOverflows) {
    // The first number, 1e400, is too large for a double but fits the extended format, so it
    // overflows in the second conversion; the other has 6001 nines and exceeds the extended range
    // as well.
    for (const std::string& formula :
         {std::string("1").append(400, '0'), std::string("x+9").append(6000, '9')}) {
        SCOPED_TRACE(formula.substr(0, 20));
        TRpnProgram program;
        // Written out with try and catch because the kind of the fault is checked too; the
        // ADD_FAILURE line is reached only if nothing was thrown.
        try {
            CompileFormula(formula, program);
            ADD_FAILURE() << "no fault";
        } catch (const TFloatFault& fault) {
            EXPECT_EQ(fault.Kind(), TFloatFaultKind::Overflow);
        }
    }
}

// A drawing compiles three formulas and evaluates them again and again: neither allocates.
TEST(CompileFormulaTest, AllocatesNothingForOrdinaryFormulas) {
    TRpnProgram program;
    // The strings are built before the count is taken, so their own memory does not matter. The
    // list mixes formulas that compile with ones that end in a message: Sum(300) would need 599
    // items.
    const std::string formulas[] = {"sin(r)*(4+2*cos(s))",
                                    "cos(r)*(4+2*cos(s))",
                                    "2*sin(s)",
                                    "1.2.3",
                                    "2 * x",
                                    "1/0",
                                    Sum(128),
                                    Sum(300)};
    CompileFormula(formulas[0], program); // any one-time set-up happens here
    TFormulaVariables variables;
    const int before = AllocationCount();
    for (const std::string& formula : formulas) {
        // After a message the program still holds the previous formula, so the evaluations that
        // follow get that older program together with the new message.
        std::string_view message = CompileFormula(formula, program);
        // R runs from 0 to 4.5 and S from 3 down to -6, so zero and negative parameters are
        // covered. A SCOPED_TRACE in these loops would allocate memory itself and disturb the
        // count.
        for (int i = 0; i < 10; ++i) {
            variables.R = 0.5 * i;
            variables.S = 3 - i;
            EvaluateFormula(program, message, variables);
        }
    }
    EXPECT_EQ(AllocationCount(), before);
}

// Function words become the bytes \xc8 to \xd3 and a unary minus becomes \xc7, while a unary plus
// vanishes: "-x-(-y)" gives \xc7X-(\xc7Y). This stage lets ")(", "1..2" and "+" through;
// CompileFormula answers all three with a message.
TEST(EncodeFormulaTest, GivesOneByteATokenOrTheMessage) {
    const struct {
        std::string Formula;
        // A hex escape takes in every hex digit that follows it. Each one here is followed by "(",
        // "X" or "Y"; a letter from A to F or a digit right after it would change the byte.
        std::string Tokens;
    } cases[] = {
        {"sin(r)*(4+2*cos(s))", "\xc8(R)*(4+2*\xc9(S))"},
        {"-x-(-y)", "\xc7X-(\xc7Y)"},
        {"+x+(+y)", "X+(Y)"},
        {"pi*Pi", "P*P"},
        {"1,5^2.25", "1.5^2.25"},
        {"exp(ln(arctan(tan(sqr(sqrt(abs(arcsin(arccos(fa(k))))))))))",
         "\xca(\xcb(\xcc(\xcd(\xce(\xcf(\xd0(\xd1(\xd2(\xd3(K))))))))))"},
        {"k+n+r+s+t+x+y+z", "K+N+R+S+T+X+Y+Z"},
        {")(", ")("},
        {"1..2", "1..2"},
        {"+", ""},
        {"", "Chybny vyraz"},
        {"(x", "Chybny vyraz"},
        {"2 * x", "Chybny vyraz"},
        {"sin(x)*cosx", "Chybny vyraz"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Formula);
        EXPECT_EQ(EncodeFormula(row.Formula), row.Tokens);
    }
}

TEST(ScanSymbolTest, ReadsNumbersAndSingleTokens) {
    // Positions count from 1: "12.5" fills 1 to 4, "*" is 5, the function byte 6, "X" 8, and
    // "1.2.3" fills 11 to 15, so 16 is the first position past the end.
    const std::string tokens = "12.5*\xc8(X)+1.2.3";
    const struct {
        int Position;
        bool Found;
        uint8_t Symbol;
        double Value;
        int Length;
    } cases[] = {
        {1, true, '$', 12.5, 4}, {2, true, '$', 2.5, 3}, {5, true, '*', 0, 0},
        {6, true, 200, 0, 0},    {8, true, 'X', 0, 0},   {11, true, '#', 0, 5},
        {16, false, 0, 0, 0},    {0, false, 0, 0, 0},    {-3, false, 0, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Position);
        // A scan starts wherever it is told, even inside a number: position 2 reads "2.5" with
        // length 3. The caller must therefore step over the whole length of a number before the
        // next scan.
        const TScannedSymbol symbol = ScanSymbol(tokens, row.Position);
        EXPECT_EQ(symbol.Found, row.Found);
        // Where nothing was found, the other fields are left unchecked and the test makes no
        // promise about them.
        if (!row.Found) continue;
        EXPECT_EQ(symbol.Symbol, row.Symbol);
        if (row.Symbol == '$') {
            EXPECT_EQ(symbol.Value, row.Value);
        }
        // The length is compared for numbers only, malformed ones ('#') included; for single
        // tokens the 0 in the table is not checked.
        if (row.Symbol == '$' || row.Symbol == '#') {
            EXPECT_EQ(symbol.Length, row.Length);
        }
    }
}

} // namespace
