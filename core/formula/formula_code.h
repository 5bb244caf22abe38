// A compiled program turned into code for a register machine: each operation one instruction
// that reads its operands from registers, the parts without variables computed once, and on a
// grid the parts that read r alone or s alone set apart. Shared by the prepared formula and the
// grid evaluator.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/formula/compiler.h"

// What an instruction does: one of the four arithmetic operations, the power, the unary minus,
// a function, (from FusedOperations on) a fused pair of arithmetic operations, (from
// FusedQuads on) two arithmetic operations and a third on their values, or the end of a piece
// of code.
enum TOperationCode : uint8_t {
    OpAdd,
    OpSubtract,
    OpMultiply,
    OpDivide,
    OpPower,
    OpNegate,
    OpFunction,
    FusedOperations = 8,
    FusedQuads = FusedOperations + 32,
    OpEnd = FusedQuads + 64,
    OperationCodes
};

// The code of a fused pair: Inner's value is an operand of Outer, on its left or its right.
constexpr uint8_t FusedCode(int inner, int outer, bool innerOnRight) {
    return static_cast<uint8_t>(FusedOperations + inner * 8 + outer * 2 + (innerOnRight ? 1 : 0));
}

// The code of a quad: the values of Left and Right operations, in this order, are the operands
// of Outer.
constexpr uint8_t QuadCode(int left, int right, int outer) {
    return static_cast<uint8_t>(FusedQuads + left * 16 + right * 4 + outer);
}

struct TInstruction;

// Runs the code from an instruction to its end: "" or the evaluator's message that stops it;
// faults raise TFloatFault. Each handler ends by handing over to the next instruction's handler,
// a jump where the compiler turns the call in tail position into one.
using TInstructionHandler = std::string_view (*)(const TInstruction* at, double* registers);

// registers[Target] = registers[Left] op registers[Right]; the unary minus and the functions
// read Left alone, a function is the one of the token Other. A fused pair computes
// registers[Left] inner registers[Right] first, rounded and checked as on its own, then that
// value outer registers[Other] (or registers[Other] outer that value) into registers[Target].
// A quad computes registers[Left] op1 registers[Right], then registers[Other] op2
// registers[Fourth], then the first value op3 the second into registers[Target].
struct TInstruction {
    TInstructionHandler Run = nullptr; // the handler of Code
    uint8_t Code = OpEnd;
    uint16_t Target = 0;
    uint16_t Left = 0;
    uint16_t Right = 0;
    uint16_t Other = 0;
    uint16_t Fourth = 0;
};

// The handler of each operation code.
extern const std::array<TInstructionHandler, OperationCodes> InstructionHandlers;

// The registers: the variables R S K N T X Y Z first, in this order; then constants, the parts
// of a grid, temporaries, and two scratch registers. A program of at most 256 items has at most
// 128 leaves and 127 binary operations, so at most 128 temporaries (the code gives one to each
// level of right operands).
constexpr int VariableRegisters = 8;
constexpr uint16_t RegisterOfR = 0;
constexpr uint16_t RegisterOfS = 1;
constexpr int MaxParts = 8; // per parameter and formula
constexpr int RegisterCount = VariableRegisters + 128 + 2 * MaxParts + 128 + 2;
// Where the fused instructions leave their inner values.
constexpr uint16_t ScratchRegister = RegisterCount - 2;
constexpr uint16_t SecondScratchRegister = RegisterCount - 1;

// One largest part of a formula that reads one parameter alone (and has an operation): its
// code in TFormulaCode::PartCode from Begin to an end instruction, the register its code leaves
// the value in, and the register the main code reads it from.
struct TPart {
    uint16_t Begin = 0;
    uint16_t Value = 0;
    uint16_t Register = 0;
};

// Each operation of a program is one instruction at most, and each piece of code ends with an
// end instruction.
constexpr int CodeCapacity = RpnProgramSize + 2 * MaxParts + 1;

// Single: every variable is read from its register. Grid: k, n, t, x, y, z read 0 (they are
// constants), and the parts that read r alone or s alone are set apart.
enum class TCodeMode { Single, Grid };

struct TFormulaCode {
    // False when the code does not stand for the program: the program is not a well-formed
    // expression, or a part without variables ends with a message or a fault, so every
    // evaluation ends with one. The program itself must be evaluated then.
    bool Covered = false;
    bool ReadsOtherVariables = false; // k, n, t, x, y or z
    uint16_t Result = 0;              // the register holding the value after MainCode has run
    int MainSize = 0;
    int PartSize = 0;
    int RPartCount = 0;
    int SPartCount = 0;
    std::array<TInstruction, CodeCapacity> MainCode{};
    std::array<TInstruction, CodeCapacity> PartCode{};
    std::array<TPart, MaxParts> RParts{};
    std::array<TPart, MaxParts> SParts{};
    // Constants are written when the code is built; the variables, parts and temporaries on
    // each evaluation.
    std::array<double, RegisterCount> Registers{};
};

// Builds the code of a program (read up to its end marker or its 256th entry). The parts
// without variables are computed here, each operation as the evaluator would, and stand as
// constants; a fault or message among them leaves the code not covered. Raises nothing,
// allocates nothing.
void BuildFormulaCode(const TRpnProgram& program, TCodeMode mode, TFormulaCode& code);

// Runs the code from first to its end instruction on the registers, in order, each operation
// exactly as EvaluateFormula applies it. Returns "" or the evaluator's message that stops it;
// faults that no message covers raise TFloatFault.
inline std::string_view RunCode(const TInstruction* first, double* registers) {
    return first->Run(first, registers);
}
