// libFuzzer target: any bytes as a formula compile to a program or a message, and evaluate to a
// value, a message or a floating-point fault, without touching memory outside their arrays.
// With a scene's parameters a formula compiles as well, and one that compiles without them and
// names none of them compiles to the same program. A program holds at most 255 items, so at most
// 127 powers of up to some 300 us each with the sanitizers and the fuzzer's tracing: the four
// evaluations of an input take well under a second, and a timeout means a hang. The diagnosis
// finds a problem exactly in the formulas the program refuses: by compiling, or by the
// evaluation of a program whose structure is wrong.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/formula/compiler.h"
#include "core/formula/compiler_stages.h"
#include "core/formula/formula_diagnosis.h"
#include "core/formula/evaluator.h"
#include "core/formula/functions.h"
#include "core/formula/messages.h"
#include "core/numeric/float_fault.h"

namespace {

bool IsProgramTag(uint8_t tag) {
    return tag == '$' || std::strchr("KNRSTXYZ+-*/^", tag) != nullptr ||
           FunctionOfToken(tag) != nullptr;
}

bool IsEvaluatorMessage(std::string_view message) {
    for (const std::string_view known :
         {MsgBadExpression, MsgDivisionByZero, MsgBadPowerBase, MsgBadLogArgument,
          MsgUndefinedTangent, MsgNegativeSqrtArgument, MsgBadArcsinArgument, MsgBadArccosArgument,
          MsgBadFactorialArgument}) {
        if (message == known) return true;
    }
    return false;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

// A compiled program: items with program tags, then end markers to the last entry.
void CheckProgram(const TRpnProgram& program) {
    size_t items = 0;
    while (items < program.size() && program[items].Tag != '%') {
        Require(IsProgramTag(program[items].Tag));
        ++items;
    }
    Require(items >= 1 && items < program.size());
    for (size_t i = items; i < program.size(); ++i)
        Require(program[i].Tag == '%');
}

// A program that compiled: the diagnosis finds a problem where its evaluation says its structure
// is wrong, and none where it evaluates to a value.
void RequireDiagnosisOfStructure(std::string_view formula, const TRpnProgram& program) {
    std::string_view message;
    try {
        EvaluateFormula(program, message, {.R = 0.5, .S = 0.25});
    } catch (const TFloatFault&) {
        return;
    }
    // Another message stops the walk before it could find the structure wrong, or not.
    if (message.empty()) Require(!FindFormulaProblem(formula).has_value());
    if (message == MsgBadExpression) Require(FindFormulaProblem(formula).has_value());
}

void EvaluateAt(const TRpnProgram& program, double r, double s) {
    std::string_view message;
    try {
        EvaluateFormula(program, message, {.R = r, .S = s});
        Require(message.empty() || IsEvaluatorMessage(message));
    } catch (const TFloatFault&) {
        // An expected outcome: the fault ends the evaluation.
    }
}

// Parameters no formula that compiles without them can name: Q and W start no word there.
const TFormulaParameter Unnamed[] = {{"q", 3, 0, 4, 0}, {"w2", -2, -3, 3, 0}};
// And parameters such formulas do name.
const TFormulaParameter Named[] = {{"t", 0.5, 0, 1, 0}, {"Amp", -1e300, -1e300, 1, 0}};

// The formula compiled with the parameters: a compile message, or a program to evaluate.
void CompileWithParameters(std::string_view formula, TFormulaParameters parameters) {
    TRpnProgram program;
    try {
        const std::string_view message = CompileFormula(formula, program, parameters);
        if (!message.empty()) {
            Require(message == MsgCompileBadExpression || message == MsgCompileBadNumber);
            return;
        }
    } catch (const TFloatFault& fault) {
        Require(fault.Kind() == TFloatFaultKind::Overflow);
        return;
    }
    CheckProgram(program);
    EvaluateAt(program, 1.5, -2.25);
}

bool SamePrograms(const TRpnProgram& a, const TRpnProgram& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Tag != b[i].Tag ||
            std::bit_cast<uint64_t>(a[i].Value) != std::bit_cast<uint64_t>(b[i].Value))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view formula(reinterpret_cast<const char*>(data), size);
    CompileWithParameters(formula, Named);
    TRpnProgram program;
    std::string_view message;
    try {
        message = CompileFormula(formula, program);
    } catch (const TFloatFault& fault) {
        Require(fault.Kind() == TFloatFaultKind::Overflow); // a number beyond the double range
        Require(FindFormulaProblem(formula).has_value());
        return 0;
    }
    if (!message.empty()) {
        Require(FindFormulaProblem(formula).has_value());
        Require(message == MsgCompileBadExpression || message == MsgCompileBadNumber);
        // The evaluator passes a compile message through without running anything.
        std::string_view passed = message;
        EvaluateFormula(program, passed, TFormulaVariables{});
        Require(passed == message);
        return 0;
    }
    Require(EncodeFormula(formula) != MsgCompileBadExpression);
    CheckProgram(program);
    TRpnProgram withUnnamed;
    Require(CompileFormula(formula, withUnnamed, Unnamed).empty());
    Require(SamePrograms(program, withUnnamed));
    RequireDiagnosisOfStructure(formula, program);
    const TRpnProgram compiled = program;
    const double pairs[][2] = {{0, 0}, {1.5, -2.25}, {6.28, 3.14}, {-1e300, 1e-300}};
    for (const auto& pair : pairs)
        EvaluateAt(program, pair[0], pair[1]);
    for (size_t i = 0; i < program.size(); ++i) {
        Require(program[i].Tag == compiled[i].Tag);
        Require(std::bit_cast<uint64_t>(program[i].Value) ==
                std::bit_cast<uint64_t>(compiled[i].Value));
    }
    return 0;
}
