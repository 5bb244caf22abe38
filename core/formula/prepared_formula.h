// A compiled program prepared once for many evaluations: register code with the parts without
// variables computed in advance.
#pragma once

#include <string_view>

#include "core/formula/evaluator.h"
#include "core/formula/formula_code.h"

// A prepared formula holds its registers, so one object serves one evaluation at a time.
struct TPreparedFormula {
    TRpnProgram Program; // evaluated itself where the code does not stand for it
    TFormulaCode Code;
};

// Prepares a compiled program (as CompileFormula leaves it without a message). Computes the parts
// without variables, which may take as long as one evaluation; raises nothing, allocates nothing.
void PrepareFormula(const TRpnProgram& program, TPreparedFormula& prepared);

// What EvaluateFormula(program, message, variables) gives for the prepared program, bit for bit:
// the same value, the same message, the same fault. As there, a compiler's message on entry is
// left as it is and the value then, or with a message, carries no meaning.
double EvaluatePrepared(TPreparedFormula& prepared, std::string_view& message,
                        const TFormulaVariables& variables);
