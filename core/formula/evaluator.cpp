// The formula evaluator: runs a compiled postfix program on a stack of doubles.
#include "core/formula/evaluator.h"

#include <cmath>

#include "core/formula/messages.h"
#include "core/formula/operations.h"
#include "core/numeric/extended.h"

double EvaluateFormula(const TRpnProgram& program, std::string_view& message,
                       const TFormulaVariables& variables) {
    if (message == MsgCompileBadExpression || message == MsgCompileBadNumber) return 0;
    message = {};

    // The top value is held apart (in a register); the values under it are below[1..depth-1],
    // and below[0] takes the meaningless top of the empty stack at the first push. One push
    // per program entry at most: depth never exceeds 256.
    double below[RpnProgramSize];
    double top = 0;
    int depth = 0;

    const auto push = [&](double value) {
        below[depth++] = top;
        top = value;
    };
    const auto fail = [&](std::string_view text) {
        message = text;
        return top;
    };

    for (const TRpnItem& item : program) {
        const uint8_t tag = item.Tag;
        switch (tag) {
        case '%': goto end_marker;
        case '$': push(item.Value); continue;
        case 'R': push(variables.R); continue;
        case 'S': push(variables.S); continue;
        case 'K': push(variables.K); continue;
        case 'N': push(variables.N); continue;
        case 'T': push(variables.T); continue;
        case 'X': push(variables.X); continue;
        case 'Y': push(variables.Y); continue;
        case 'Z': push(variables.Z); continue;
        case '+':
            if (depth < 2) return fail(MsgBadExpression);
            top = StoreDouble(TExtended{below[--depth]} + top);
            continue;
        case '-':
            if (depth < 2) return fail(MsgBadExpression);
            top = StoreDouble(TExtended{below[--depth]} - top);
            continue;
        case '*':
            if (depth < 2) return fail(MsgBadExpression);
            top = StoreDouble(TExtended{below[--depth]} * top);
            continue;
        case '/':
            if (depth < 2) return fail(MsgBadExpression);
            if (BelowTolerance(top)) return fail(MsgDivisionByZero);
            top = StoreDouble(TExtended{below[--depth]} / top);
            continue;
        case '^':
            if (depth < 2) return fail(MsgBadExpression);
            if (!Power(below[depth - 1], top, top)) return fail(MsgBadPowerBase);
            --depth;
            continue;
        default: {
            const TFormulaFunction* function = FunctionOfToken(tag);
            if (function == nullptr || depth < function->Operands) return fail(MsgBadExpression);
            const std::string_view failure = function->Apply(top, top);
            if (!failure.empty()) return fail(failure);
            continue;
        }
        }
    }

end_marker:
    if (depth == 0) return fail(MsgBadExpression); // a program without items
    if (depth > 1) message = MsgBadExpression;     // more than one value left
    return top;
}
