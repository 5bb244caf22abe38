// The line under the compiler's message: where a formula goes wrong and what is wrong there.
#include "core/formula/formula_diagnosis.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"

namespace {

// Whether the program's own walk refuses the formula: the compiler, or the evaluation of its
// program (a program whose structure is wrong ends every evaluation with "Chybný výraz").
bool ProgramRefuses(std::string_view formula, TFormulaParameters parameters = {}) {
    TRpnProgram program;
    std::string_view message = CompileFormula(formula, program, parameters);
    // The compiler's refusal is final. Its program is not evaluated, since it need not be
    // complete.
    if (!message.empty()) return true;
    EvaluateFormula(program, message, TFormulaVariables{0.5, 0.25});
    // Only the structural message counts as a refusal. A formula such as ln(-1) also ends with a
    // message, but it is well formed and fails only for its values.
    return message == "Chybný výraz";
}

struct TCase {
    const char* Formula;
    const char* Line;
};

TEST(FormulaDiagnosisTest, SaysWhereAndWhatForEachWayAFormulaFails) {
    // Characters are counted from 1. In "sin(r*(2+s)" the inner parenthesis is closed, so the line
    // points to the outer one, character 4. "2*sin r" is reported at the function and not at the
    // blank, and "r+" has no character to point to, so it says "at the end". In the long last
    // formula the excerpt keeps 12 characters before the fault at character 14 and 12 from it on,
    // with dots at both cuts.
    const TCase cases[] = {
        {"cosh(s)", "x(r,s), character 1 (\"cosh(s)\"): unknown word \"cosh\"; the words are r, s, "
                    "pi, and the functions sin cos exp ln arctan tan sqr sqrt abs arcsin arccos fa"},
        {"2*sin r", "x(r,s), character 3 (\"2*sin r\"): \"sin\" takes its argument in parentheses, "
                    "as sin(r)"},
        {"SQRT r", "x(r,s), character 1 (\"SQRT r\"): \"sqrt\" takes its argument in parentheses, "
                   "as sqrt(r)"},
        {"r + s", "x(r,s), character 2 (\"r + s\"): a blank; a formula is written without blanks"},
        {"r#2", "x(r,s), character 2 (\"r#2\"): \"#\" is not a sign of the formula language"},
        {"2×r", "x(r,s), character 2 (\"2×r\"): \"×\" is not a sign of the formula language"},
        {"r\t", "x(r,s), character 2 (\"r\\x09\"): \"\\x09\" is not a sign of the formula language"},
        {"r^-2", "x(r,s), character 2 (\"r^-2\"): \"^\" followed by \"-\": two operators in a row; "
                 "a signed value goes in parentheses, as r^(-2)"},
        {"r*/s", "x(r,s), character 2 (\"r*/s\"): \"*\" followed by \"/\": two operators in a row"},
        {"(r+)", "x(r,s), character 3 (\"(r+)\"): \"+\" has no value after it"},
        {".5*r", "x(r,s), character 1 (\".5*r\"): a decimal point stands between digits, as in 0.5"},
        {"1.2.3", "x(r,s), character 1 (\"1.2.3\"): the number \"1.2.3\" has more than one point"},
        {"sin(r*(2+s)", "x(r,s), character 4 (\"sin(r*(2+s)\"): this \"(\" is never closed"},
        {"r)+(s", "x(r,s), character 2 (\"r)+(s\"): this \")\" closes no \"(\""},
        {"2r", "x(r,s), character 2 (\"2r\"): an operator is missing before \"r\""},
        {"r(s)", "x(r,s), character 2 (\"r(s)\"): an operator is missing before \"(\""},
        {"sin()", "x(r,s), character 5 (\"sin()\"): nothing between \"(\" and \")\""},
        {"r+", "x(r,s), at the end (\"r+\"): the formula ends where a value should follow"},
        {"(*r)", "x(r,s), character 2 (\"(*r)\"): \"*\" has no value before it"},
        {"", "x(r,s): the formula is empty"},
        {"r*s+1+cos(s)*cosh(r)+2*sin(s)",
         "x(r,s), character 14 (\"...*s+1+cos(s)*cosh(r)+2*si...\"): unknown word \"cosh\"; the "
         "words are r, s, pi, and the functions sin cos exp ln arctan tan sqr sqrt abs arcsin "
         "arccos fa"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        // This ties the table to the real compiler and evaluator: a row whose formula they came to
        // accept would fail here, even if its line still matched.
        EXPECT_TRUE(ProgramRefuses(c.Formula)); // each is a formula the program refuses
        EXPECT_EQ(FormulaProblemLine("x(r,s)", c.Formula), c.Line);
    }
}

TEST(FormulaDiagnosisTest, FormulasTheProgramTakesHaveNoProblem) {
    // An entry holds the name, the value, the minimum, the maximum and the step. "Size2" is
    // written in two other cases below, because names are matched without regard to case.
    const std::vector<TFormulaParameter> parameters = {{"t", 0.5, 0, 1, 0}, {"Size2", 2, 0, 4, 0}};
    // The opposite direction: no false alarms. A leading sign, a decimal comma and the letters k,
    // n and x are accepted, although the list of words in the messages does not name those
    // letters.
    for (const char* formula :
         {"sin(r)*(4+2*cos(s))", "-r", "+r", "(-(r))", "2,5*r", "fa(3)^r", "pi*sqr(s)", "k+n+x",
          "1.5", "t*size2", "SIZE2^(-t)"}) {
        SCOPED_TRACE(formula);
        EXPECT_FALSE(ProgramRefuses(formula, parameters));
        EXPECT_EQ(FormulaProblemLine("z(r,s)", formula, parameters), "");
    }
}

TEST(FormulaDiagnosisTest, NamesTheSceneParametersAndTooLongPrograms) {
    const std::vector<TFormulaParameter> parameters = {{"t", 0.5, 0, 1, 0}};
    // The declared t joins the list of words, yet "tt" is not read as t followed by something
    // else.
    EXPECT_EQ(FormulaProblemLine("y(r,s)", "tt*r", parameters),
              "y(r,s), character 1 (\"tt*r\"): unknown word \"tt\"; the words are r, s, pi, t, and "
              "the functions sin cos exp ln arctan tan sqr sqrt abs arcsin arccos fa");
    // 201 operands and 200 additions make 401 items, more than the 256 that a program holds,
    // though nothing is wrong with the formula's structure.
    std::string sum = "r";
    for (int k = 0; k < 200; ++k)
        sum += "+r";
    ASSERT_TRUE(ProgramRefuses(sum));
    const std::optional<TFormulaProblem> problem = FindFormulaProblem(sum);
    // An empty optional means that no problem was found, so this must stop the test before the
    // dereference below.
    ASSERT_TRUE(problem.has_value());
    // rfind with position 0 tries only the start of the text, so this checks a prefix and leaves
    // the rest of the wording free.
    EXPECT_EQ(problem->What.rfind("too long for the compiler", 0), 0u);
    // Four hundred nines are about 1e400, beyond the largest double, near 1.8e308.
    const std::string huge = std::string(400, '9') + "*r";
    const std::optional<TFormulaProblem> large = FindFormulaProblem(huge);
    ASSERT_TRUE(large.has_value());
    // At counts from 0, unlike the character numbers in the printed line, which count from 1.
    EXPECT_EQ(large->At, 0u);
    EXPECT_NE(large->What.find("is too large"), std::string::npos);
}

} // namespace
