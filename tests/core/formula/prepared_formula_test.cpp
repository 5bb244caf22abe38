// Tests of the prepared formula: bit for bit, message for message and fault for fault what the
// plain walk over the program gives, on random formulas and on the cases its code treats apart.
#include "core/formula/prepared_formula.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "tests/core/formula/evaluation_outcome.h"

namespace {

// Large: one for the whole program.
TPreparedFormula Prepared;

TOutcome Walked(const TRpnProgram& program, const TFormulaVariables& variables) {
    return OutcomeOf(
        [&](std::string_view& message) { return EvaluateFormula(program, message, variables); });
}

TOutcome Fast(const TFormulaVariables& variables) {
    return OutcomeOf(
        [&](std::string_view& message) { return EvaluatePrepared(Prepared, message, variables); });
}

// Prepares the program and compares the two evaluators at every pair of parameters.
void ExpectSameAt(const TRpnProgram& program, const std::vector<TFormulaVariables>& points,
                  const std::string& what) {
    PrepareFormula(program, Prepared);
    for (const TFormulaVariables& variables : points) {
        SCOPED_TRACE(what + " at r=" + std::to_string(variables.R) +
                     " s=" + std::to_string(variables.S));
        EXPECT_EQ(Fast(variables), Walked(program, variables));
    }
}

void ExpectSameAt(const std::string& formula, const std::vector<TFormulaVariables>& points) {
    TRpnProgram program;
    ASSERT_EQ(CompileFormula(formula, program), "") << formula;
    ExpectSameAt(program, points, formula);
}

std::vector<TFormulaVariables> SpecialPoints() {
    std::vector<TFormulaVariables> points;
    for (const double r : SpecialParameters) {
        for (const double s : {0.0, 1e-15, 2.0, -1e300, 0.7})
            points.push_back({.R = r, .S = s, .K = 0.25, .X = -3});
    }
    return points;
}

TEST(PreparedFormulaTest, AgreesWithTheWalkOnRandomFormulas) {
    TRandomFormulas formulas(20261215);
    const std::vector<TFormulaVariables> points = SpecialPoints();
    for (int i = 0; i < 3000; ++i) {
        const std::string formula = formulas.Next();
        TRpnProgram program;
        if (!CompileFormula(formula, program).empty()) continue; // too long for a program
        ExpectSameAt(program, points, formula);
        if (::testing::Test::HasFailure()) return; // one formula's rows say enough
    }
}

TEST(PreparedFormulaTest, FoldedPartsKeepTheirPlaceInTheOrder) {
    // A part without variables is computed when the formula is prepared. Its message or fault
    // must still come after what the program computes before it, and before what comes after.
    const std::vector<TFormulaVariables> points = {
        {.R = 2, .S = 3}, {.R = 0, .S = -1}, {.R = 1e300, .S = 0}, {.R = -4, .S = 1e-300}};
    for (const std::string formula :
         {"r+1/0", "ln(s)+1/0", "1/0+ln(s)", "r*r*r+exp(1000)", "ln(s)+exp(1000)",
          "sqrt(r)*fa(2.5)", "fa(2.5)*sqrt(r)", "1/r+(2-2)^(-1)", "(1-1)^0.5", "r+2^3*pi-sin(1)",
          "-(-(2))+r", "ln(s)/(1-1)", "s/(2-1)", "(2+3)*(r/(4-4))", "fa(13)+fa(r)"}) {
        TRpnProgram program;
        if (!CompileFormula(formula, program).empty()) continue;
        ExpectSameAt(program, points, formula);
    }
}

TEST(PreparedFormulaTest, FusedPairsStopAtTheFirstOfTheirTwoOperations) {
    // Two operations in one instruction: each keeps its own message and fault, in order.
    const std::vector<TFormulaVariables> points = {{.R = 0, .S = 0},          {.R = 1e-16, .S = 1},
                                                   {.R = 1e200, .S = 1e200},  {.R = 1, .S = 1e-16},
                                                   {.R = -1e300, .S = 1e300}, {.R = 3, .S = 4}};
    for (const std::string formula :
         {"r/s+1", "1+r/s", "(r*s)/s", "s/(r*s)", "(r*s)*(r*s)", "r*r-s*s", "(r+s)/(r-s)",
          "r/(s/r)", "(r/s)/r", "r*s*s*r*r", "(r-s)*(r+s)*r", "2/(r*s)-r", "r-2/(r*s)",
          "r*r*r*r*r*r*r*r*r*r", "s*(s*(s*(s*(s*(s*s)))))"}) {
        ExpectSameAt(formula, points);
    }
}

TEST(PreparedFormulaTest, KeepsEveryRoundingToDoubleAfterExtendedPrecision) {
    // 1 + r rounds to a halfway value in extended precision and then to the even double 1; the
    // products of r * s differ in the last place between double and extended arithmetic.
    const double r = 0x1p-53 + 0x1p-105;
    TRpnProgram program;
    ASSERT_EQ(CompileFormula("(1+r)*s-s", program), "");
    PrepareFormula(program, Prepared);
    std::string_view message;
    EXPECT_EQ(EvaluatePrepared(Prepared, message, {.R = r, .S = 3}), 0.0);
    EXPECT_EQ(message, "");
    std::vector<TFormulaVariables> points;
    for (int i = 1; i < 2000; ++i)
        points.push_back({.R = 1 + i * 0x1p-30, .S = 1 + i * 0x1.3p-28});
    ExpectSameAt("r*s*s*r+r/s-s/r", points);
}

TEST(PreparedFormulaTest, VariablesThatAreNotFiniteGiveTheWalksFaults) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TFormulaVariables> points = {
        {.R = infinity, .S = 1}, {.R = nan, .S = 1}, {.R = 1, .S = -infinity}, {.R = 0, .S = nan}};
    for (const std::string formula :
         {"r", "r+1", "r*0", "1/r", "s/r", "r-r", "sin(r)", "r^2", "2*r+s", "abs(s)*0"}) {
        ExpectSameAt(formula, points);
    }
}

TEST(PreparedFormulaTest, ReadsEveryVariable) {
    TRpnProgram program;
    ASSERT_EQ(CompileFormula("k*1000000+n*100000+r*10000+s*1000+t*100+x*10+y+z/8", program), "");
    PrepareFormula(program, Prepared);
    std::string_view message;
    const TFormulaVariables variables{
        .R = 3, .S = 4, .K = 1, .N = 2, .T = 5, .X = 6, .Y = 7, .Z = 8};
    EXPECT_EQ(EvaluatePrepared(Prepared, message, variables), 1234568);
    // A formula without them does not read what another one left.
    ASSERT_EQ(CompileFormula("r+s", program), "");
    PrepareFormula(program, Prepared);
    EXPECT_EQ(EvaluatePrepared(Prepared, message, {.R = 1, .S = 2, .K = 100}), 3);
}

TEST(PreparedFormulaTest, LongAndDeepFormulasFitTheirRegisters) {
    std::string sum = "r";
    while (sum.size() < 250)
        sum += "+s*r";
    std::string nested;
    for (int i = 0; i < 127; ++i)
        nested += "s-(";
    nested += "r" + std::string(127, ')');
    std::string functions;
    for (int i = 0; i < 126; ++i) // an operator entry and a "(" each
        functions += "abs(";
    functions += "r" + std::string(126, ')');
    std::string constants = "1";
    for (int i = 0; i < 60; ++i) { // four items each
        constants += '+';
        constants += std::to_string(i);
        constants += "/7";
    }
    const std::vector<TFormulaVariables> points = {{.R = 0.3, .S = 0.7}, {.R = -2, .S = 5}};
    for (const std::string& formula : {sum, nested, functions, constants + "*r", constants}) {
        TRpnProgram program;
        ASSERT_EQ(CompileFormula(formula, program), "") << formula.substr(0, 40);
        ExpectSameAt(program, points, formula.substr(0, 40));
    }
}

TEST(PreparedFormulaTest, ProgramsThatAreNotExpressionsGiveTheWalksMessages) {
    const auto item = [](int tag, double value = 0) {
        return TRpnItem{static_cast<uint8_t>(tag), value};
    };
    std::vector<std::vector<TRpnItem>> programs = {
        {},                                                 // no item
        {item('R'), item('S')},                             // two values left
        {item('R'), item('+')},                             // too few operands
        {item(200)},                                        // a function without its operand
        {item('R'), item('(')},                             // not a program tag
        {item('$', 1), item('$', 0), item('/'), item('R')}, // a message, then two values
        {item('$', 1e308), item('$', 10), item('*'), item('S'), item('S')},
        {item('$', std::numeric_limits<double>::infinity()), item('R'), item('+')},
    };
    std::vector<TRpnItem> full(RpnProgramSize, item('R')); // no end marker: 256 values
    programs.push_back(full);
    full.assign(RpnProgramSize, item('+'));
    full[0] = item('R');
    full[1] = item('S');
    programs.push_back(full); // no end marker, too few operands at the third entry
    for (size_t i = 0; i < programs.size(); ++i) {
        TRpnProgram program;
        for (size_t k = 0; k < programs[i].size(); ++k)
            program[k] = programs[i][k];
        ExpectSameAt(program, {{.R = 2, .S = 3}}, "program " + std::to_string(i));
    }
    // One 256-item program without an end marker that is an expression: r+r+...+r.
    TRpnProgram chain;
    chain[0] = item('R');
    for (int k = 1; k + 1 < RpnProgramSize; k += 2) {
        chain[k] = item('R');
        chain[k + 1] = item('+');
    }
    chain[RpnProgramSize - 1] = item(TokUnaryMinus);
    ExpectSameAt(chain, {{.R = 1.5}}, "256 items");
    PrepareFormula(chain, Prepared);
    std::string_view message;
    EXPECT_EQ(EvaluatePrepared(Prepared, message, {.R = 1}), -128);
}

TEST(PreparedFormulaTest, PassesCompileMessagesThrough) {
    TRpnProgram program;
    ASSERT_EQ(CompileFormula("1/0", program), "");
    PrepareFormula(program, Prepared);
    for (const std::string_view text : {"Chybny vyraz", "Chybne cislo"}) {
        std::string_view message = text;
        EvaluatePrepared(Prepared, message, {});
        EXPECT_EQ(message, text);
    }
    ASSERT_EQ(CompileFormula("r+1", program), "");
    PrepareFormula(program, Prepared);
    std::string_view message = "Dělení nulou";
    EXPECT_EQ(EvaluatePrepared(Prepared, message, {.R = 1}), 2);
    EXPECT_EQ(message, "");
}

} // namespace
