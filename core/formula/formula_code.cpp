// Building the register code of a compiled program, and running it.
#include "core/formula/formula_code.h"

#include <utility>

#include "core/formula/functions.h"
#include "core/formula/messages.h"
#include "core/formula/operations.h"
#include "core/numeric/float_fault.h"
#include "core/numeric/stored_arithmetic.h"

namespace {

constexpr int ConstantBase = VariableRegisters;
constexpr int PartBase = ConstantBase + 128;
constexpr int TemporaryBase = PartBase + 2 * MaxParts;

// What a subtree reads.
enum : uint8_t { UsesR = 1, UsesS = 2, UsesOther = 4 };

// A node of the expression: a leaf (a number or a variable) or an operation on one or two
// earlier nodes.
struct TNode {
    uint8_t Tag = '$';
    double Value = 0;
    int Left = -1;
    int Right = -1;
    uint8_t Uses = 0;
};

uint16_t RegisterOfVariable(uint8_t tag) {
    switch (tag) {
    case 'R': return 0;
    case 'S': return 1;
    case 'K': return 2;
    case 'N': return 3;
    case 'T': return 4;
    case 'X': return 5;
    case 'Y': return 6;
    default: return 7; // 'Z'
    }
}

bool IsVariable(uint8_t tag) {
    switch (tag) {
    case 'R':
    case 'S':
    case 'K':
    case 'N':
    case 'T':
    case 'X':
    case 'Y':
    case 'Z': return true;
    default: return false;
    }
}

bool IsBinary(uint8_t tag) {
    return tag == '+' || tag == '-' || tag == '*' || tag == '/' || tag == '^';
}

// A register as it stands in memory, for an operand that the same handler has just written or
// tested: g++ would otherwise carry the value it holds through the vector registers and the
// stack to the x87, a longer way than loading it again.
inline double Load(const double& value) {
    return static_cast<const volatile double&>(value);
}

template <bool Fresh> inline TExtended Operand(const double& value) {
    if constexpr (Fresh) return Load(value);
    return value;
}

// The four arithmetic operations as the evaluator applies them; false for a divisor that counts
// as zero (the target untouched then). FreshLeft and FreshRight: the operand was written by the
// same handler.
enum TArithmetic {
    Sum = OpAdd,
    Difference = OpSubtract,
    Product = OpMultiply,
    Quotient = OpDivide
};

template <TArithmetic Operation, bool FreshLeft = false, bool FreshRight = false>
inline bool Arithmetic(const double& left, const double& right, double& target) {
    if constexpr (ExtendedInSoftware && Operation != Quotient) {
        if constexpr (Operation == Sum) target = StoredSum(left, right);
        if constexpr (Operation == Difference) target = StoredDifference(left, right);
        if constexpr (Operation == Product) target = StoredProduct(left, right);
        return true;
    }
    if constexpr (Operation == Quotient) {
        if (BelowTolerance(Load(right))) return false;
        StoreChecked(target, Operand<FreshLeft>(left) / Load(right));
    } else if constexpr (Operation == Sum) {
        StoreChecked(target, Operand<FreshLeft>(left) + Operand<FreshRight>(right));
    } else if constexpr (Operation == Difference) {
        StoreChecked(target, Operand<FreshLeft>(left) - Operand<FreshRight>(right));
    } else {
        StoreChecked(target, Operand<FreshLeft>(left) * Operand<FreshRight>(right));
    }
    return true;
}

inline std::string_view RunNext(const TInstruction* at, double* registers) {
    return at[1].Run(at + 1, registers);
}

// The operation of one code; the fused pairs round the inner value to a double in memory, as
// every result is, before the outer operation reads it.
template <int Code> std::string_view RunOperation(const TInstruction* at, double* registers) {
    double* r = registers;
    if constexpr (Code < OpPower) {
        constexpr auto operation = static_cast<TArithmetic>(Code);
        if (!Arithmetic<operation>(r[at->Left], r[at->Right], r[at->Target]))
            return MsgDivisionByZero;
    } else if constexpr (Code == OpPower) {
        if (!Power(r[at->Left], r[at->Right], r[at->Target])) return MsgBadPowerBase;
    } else if constexpr (Code == OpNegate) {
        r[at->Target] = -r[at->Left];
    } else if constexpr (Code == OpFunction) {
        const TFormulaFunction* function = FunctionOfToken(static_cast<uint8_t>(at->Other));
        const std::string_view failure = function->Apply(r[at->Left], r[at->Target]);
        if (!failure.empty()) return failure;
    } else if constexpr (Code >= FusedQuads && Code < OpEnd) {
        constexpr int quad = Code - FusedQuads;
        double& first = r[ScratchRegister];
        double& second = r[SecondScratchRegister];
        if (!Arithmetic<static_cast<TArithmetic>(quad / 16)>(r[at->Left], r[at->Right], first))
            return MsgDivisionByZero;
        if (!Arithmetic<static_cast<TArithmetic>(quad / 4 % 4)>(r[at->Other], r[at->Fourth],
                                                                second))
            return MsgDivisionByZero;
        if (!Arithmetic<static_cast<TArithmetic>(quad % 4), true, true>(first, second,
                                                                        r[at->Target]))
            return MsgDivisionByZero;
    } else if constexpr (Code >= FusedOperations && Code < FusedQuads) {
        constexpr int pair = Code - FusedOperations;
        constexpr auto inner = static_cast<TArithmetic>(pair / 8);
        constexpr auto outer = static_cast<TArithmetic>(pair / 2 % 4);
        double& value = r[ScratchRegister];
        if (!Arithmetic<inner>(r[at->Left], r[at->Right], value)) return MsgDivisionByZero;
        const bool done = pair % 2 == 0
                              ? Arithmetic<outer, true, false>(value, r[at->Other], r[at->Target])
                              : Arithmetic<outer, false, true>(r[at->Other], value, r[at->Target]);
        if (!done) return MsgDivisionByZero;
    } else {
        return {}; // the end, and the unused code 7
    }
    return RunNext(at, registers);
}

template <size_t... Code>
constexpr std::array<TInstructionHandler, OperationCodes>
MakeHandlers(std::index_sequence<Code...>) {
    return {RunOperation<Code>...};
}

// The arithmetic operation of a tag, or -1.
int ArithmeticOf(uint8_t tag) {
    switch (tag) {
    case '+': return Sum;
    case '-': return Difference;
    case '*': return Product;
    case '/': return Quotient;
    default: return -1;
    }
}

uint8_t CodeOf(uint8_t tag) {
    const int arithmetic = ArithmeticOf(tag);
    if (arithmetic >= 0) return static_cast<uint8_t>(arithmetic);
    if (tag == '^') return OpPower;
    if (tag == TokUnaryMinus) return OpNegate;
    return OpFunction;
}

// An instruction list being written: the main code or the code of the parts.
struct TList {
    std::array<TInstruction, CodeCapacity>* Items;
    int* Size;
};

class TCodeBuilder {
  public:
    TCodeBuilder(TCodeMode mode, TFormulaCode& code) : Mode(mode), Code(code) {}

    void Build(const TRpnProgram& program) {
        Code.Covered = false;
        Code.ReadsOtherVariables = false;
        Code.MainSize = Code.PartSize = Code.RPartCount = Code.SPartCount = 0;
        if (!ReadTree(program)) return;
        const TList main{&Code.MainCode, &Code.MainSize};
        Code.Result = Emit(Root, 0, main, false);
        AppendEnd(main);
        Code.Covered = !Failed;
    }

  private:
    TCodeMode Mode;
    TFormulaCode& Code;
    std::array<TNode, RpnProgramSize> Nodes;
    int Root = 0;
    int ConstantCount = 0;
    bool Failed = false;

    // The tree of a well-formed program, as the evaluator's stack would build it; false for a
    // program the evaluator answers with "Chybný výraz" (too few operands, values left over,
    // no item, a tag that is not a program tag).
    bool ReadTree(const TRpnProgram& program) {
        std::array<int, RpnProgramSize> stack;
        int depth = 0;
        int count = 0;
        for (const TRpnItem& item : program) {
            if (item.Tag == '%') break;
            TNode node{item.Tag, item.Value};
            if (IsVariable(item.Tag)) {
                ReadVariable(node);
            } else if (IsBinary(item.Tag)) {
                if (depth < 2) return false;
                node.Right = stack[--depth];
                node.Left = stack[--depth];
                node.Uses = Nodes[node.Left].Uses | Nodes[node.Right].Uses;
            } else if (FunctionOfToken(item.Tag) != nullptr) {
                if (depth < 1) return false;
                node.Left = stack[--depth];
                node.Uses = Nodes[node.Left].Uses;
            } else if (item.Tag != '$') {
                return false;
            }
            Nodes[count] = node;
            stack[depth++] = count++;
        }
        if (depth != 1) return false;
        Root = stack[0];
        return true;
    }

    // On a grid the variables other than r and s read 0, so they are the number 0.
    void ReadVariable(TNode& node) {
        if (node.Tag == 'R') {
            node.Uses = UsesR;
        } else if (node.Tag == 'S') {
            node.Uses = UsesS;
        } else if (Mode == TCodeMode::Grid) {
            node = TNode{'$', 0};
        } else {
            node.Uses = UsesOther;
            Code.ReadsOtherVariables = true;
        }
    }

    // The register that holds the node's value once the instructions appended to list have
    // run.
    uint16_t Emit(int index, int depth, TList list, bool inPart) {
        const TNode& node = Nodes[index];
        if (node.Left < 0) {
            return node.Tag == '$' ? Constant(node.Value) : RegisterOfVariable(node.Tag);
        }
        if (node.Uses == 0) return Fold(index, depth, list, inPart);
        if (Mode == TCodeMode::Grid && !inPart && (node.Uses == UsesR || node.Uses == UsesS)) {
            return SetApart(index, depth, list);
        }
        return EmitOperation(index, depth, list, inPart);
    }

    // The operands first (left, then right, as the program computes them), then the operation
    // into the temporary of its depth; a right operand goes one level deeper, so it never
    // overwrites the left one.
    uint16_t EmitOperation(int index, int depth, TList list, bool inPart) {
        const TNode& node = Nodes[index];
        TInstruction instruction;
        instruction.Code = CodeOf(node.Tag);
        instruction.Run = InstructionHandlers[instruction.Code];
        instruction.Other = node.Tag;
        const int start = *list.Size;
        instruction.Left = Emit(node.Left, depth, list, inPart);
        const int afterLeft = *list.Size;
        if (node.Right >= 0) instruction.Right = Emit(node.Right, depth + 1, list, inPart);
        instruction.Target = Register(TemporaryBase + depth);
        if (Failed) return 0;
        const int outer = ArithmeticOf(node.Tag);
        if (outer >= 0 && Fuse(list, start, afterLeft, outer, instruction)) {
            return instruction.Target;
        }
        Append(list, instruction);
        return instruction.Target;
    }

    // Joins this arithmetic operation with the instructions just written for its operands:
    // with both, when each operand's code is a single one of the four operations and nothing
    // runs between them (a quad); otherwise with the one computed last, if it is one of the
    // four and computes an operand (a pair). The order of the operations stays the program's.
    bool Fuse(TList list, int start, int afterLeft, int outer, const TInstruction& instruction) {
        TInstruction* items = list.Items->data();
        const int size = *list.Size;
        const auto plain = [&](int at, uint16_t value) {
            return at >= start && items[at].Code <= OpDivide && items[at].Target == value;
        };
        if (size - afterLeft == 1 && plain(afterLeft - 1, instruction.Left) &&
            plain(size - 1, instruction.Right)) {
            TInstruction& quad = items[afterLeft - 1];
            const TInstruction& right = items[size - 1];
            quad.Code = QuadCode(quad.Code, right.Code, outer);
            quad.Other = right.Left;
            quad.Fourth = right.Right;
            quad.Target = instruction.Target;
            quad.Run = InstructionHandlers[quad.Code];
            --*list.Size;
            return true;
        }
        const bool rightLast = size > afterLeft;
        const uint16_t innerValue = rightLast ? instruction.Right : instruction.Left;
        if (size == start || !plain(size - 1, innerValue)) return false;
        TInstruction& last = items[size - 1];
        last.Code = FusedCode(last.Code, outer, rightLast);
        last.Other = rightLast ? instruction.Left : instruction.Right;
        last.Target = instruction.Target;
        last.Run = InstructionHandlers[last.Code];
        return true;
    }

    void Append(TList list, const TInstruction& instruction) {
        if (*list.Size == CodeCapacity) {
            Failed = true;
            return;
        }
        (*list.Items)[(*list.Size)++] = instruction;
    }

    void AppendEnd(TList list) {
        TInstruction end;
        end.Run = InstructionHandlers[OpEnd];
        Append(list, end);
    }

    // A part without variables: its value is computed now, once, and stands as a constant.
    // The constants of its own operands are no longer needed then.
    uint16_t Fold(int index, int depth, TList list, bool inPart) {
        const int mark = *list.Size;
        const int constantMark = ConstantCount;
        const uint16_t target = EmitOperation(index, depth, list, inPart);
        if (Failed) return 0;
        AppendEnd(list);
        if (Failed) return 0;
        try {
            if (!RunCode(list.Items->data() + mark, Code.Registers.data()).empty()) Failed = true;
        } catch (const TFloatFault&) {
            Failed = true;
        }
        if (Failed) return 0;
        *list.Size = mark;
        ConstantCount = constantMark;
        return Constant(Code.Registers[target]);
    }

    // A largest part that reads one parameter alone gets code of its own in PartCode, and the
    // main code reads its value from a register; beyond MaxParts it stays in the main code.
    uint16_t SetApart(int index, int depth, TList list) {
        const bool readsR = Nodes[index].Uses == UsesR;
        int& count = readsR ? Code.RPartCount : Code.SPartCount;
        if (count == MaxParts) return EmitOperation(index, depth, list, true);
        TPart part;
        const TList parts{&Code.PartCode, &Code.PartSize};
        part.Begin = static_cast<uint16_t>(Code.PartSize);
        part.Value = EmitOperation(index, 0, parts, true);
        AppendEnd(parts);
        part.Register = Register(PartBase + (readsR ? 0 : MaxParts) + count);
        (readsR ? Code.RParts : Code.SParts)[count++] = part;
        return part.Register;
    }

    uint16_t Constant(double value) {
        const uint16_t index = Register(ConstantBase + ConstantCount);
        if (ConstantCount < PartBase - ConstantBase) {
            ++ConstantCount;
            Code.Registers[index] = value;
        } else {
            Failed = true;
        }
        return index;
    }

    // A register below the scratch registers; the bounds above keep every index below them.
    uint16_t Register(int index) {
        if (index >= ScratchRegister) {
            Failed = true;
            return 0;
        }
        return static_cast<uint16_t>(index);
    }
};

} // namespace

const std::array<TInstructionHandler, OperationCodes> InstructionHandlers =
    MakeHandlers(std::make_index_sequence<OperationCodes>{});

void BuildFormulaCode(const TRpnProgram& program, TCodeMode mode, TFormulaCode& code) {
    TCodeBuilder(mode, code).Build(program);
}
