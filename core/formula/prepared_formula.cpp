// A compiled program prepared once for many evaluations.
#include "core/formula/prepared_formula.h"

#include "core/formula/messages.h"

// Keeps a copy of the program beside its register code as a fallback; each evaluation writes the
// variables into the code's own registers, runs it and reads one register back.
void PrepareFormula(const TRpnProgram& program, TPreparedFormula& prepared) {
    prepared.Program = program;
    BuildFormulaCode(program, TCodeMode::Single, prepared.Code);
}

double EvaluatePrepared(TPreparedFormula& prepared, std::string_view& message,
                        const TFormulaVariables& variables) {
    TFormulaCode& code = prepared.Code;
    if (!code.Covered) return EvaluateFormula(prepared.Program, message, variables);
    // Must precede RunCode, whose result overwrites message.
    if (message == MsgCompileBadExpression || message == MsgCompileBadNumber) return 0;
    double* registers = code.Registers.data();
    registers[RegisterOfR] = variables.R;
    registers[RegisterOfS] = variables.S;
    // When skipped, registers 2 to 7 keep their earlier contents, so the flag must cover all six
    // variables.
    if (code.ReadsOtherVariables) {
        registers[2] = variables.K;
        registers[3] = variables.N;
        registers[4] = variables.T;
        registers[5] = variables.X;
        registers[6] = variables.Y;
        registers[7] = variables.Z;
    }
    message = RunCode(code.MainCode.data(), registers);
    return registers[code.Result];
}
