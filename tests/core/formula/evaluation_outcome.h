// Shared by the tests of the prepared formula and the grid evaluator: what one evaluation ends
// with, and random formulas of the whole language to compare evaluators on.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "core/numeric/float_fault.h"

// A value (by its bits, so that -0 and every NaN count), a message, or a fault.
struct TOutcome {
    uint64_t Bits = 0;
    std::string Message;
    bool Faulted = false;
    TFloatFaultKind Fault = TFloatFaultKind::Overflow;

    // The value counts only where no message and no fault ended the evaluation.
    bool operator==(const TOutcome& other) const {
        if (Faulted || other.Faulted) return Faulted == other.Faulted && Fault == other.Fault;
        if (Message != other.Message) return false;
        return !Message.empty() || Bits == other.Bits;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TOutcome& outcome) {
    if (outcome.Faulted) return out << "fault " << static_cast<int>(outcome.Fault);
    if (!outcome.Message.empty()) return out << "message " << outcome.Message;
    return out << "value " << std::bit_cast<double>(outcome.Bits) << std::hexfloat << " ("
               << std::bit_cast<double>(outcome.Bits) << std::defaultfloat << ")";
}

// The outcome of evaluate(message), which returns a value and sets the message.
template <typename TEvaluate> TOutcome OutcomeOf(TEvaluate evaluate) {
    TOutcome outcome;
    try {
        std::string_view message;
        outcome.Bits = std::bit_cast<uint64_t>(evaluate(message));
        outcome.Message = std::string(message);
    } catch (const TFloatFault& fault) {
        outcome.Faulted = true;
        outcome.Fault = fault.Kind();
    }
    return outcome;
}

// Random formula texts of the language: every operator and function, the variables, pi, the
// unary minus where it is allowed, numbers near the limits the evaluator tests (1e-15, whole and
// not whole exponents, zero). The parameters vary, so that parts read r alone, s alone, both, or
// neither.
class TRandomFormulas {
  public:
    explicit TRandomFormulas(uint64_t seed) : Random(seed) {}

    std::string Next(int depth = 4) { return Expression(depth); }

    // Picks an index below count.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(Random); }

  private:
    std::mt19937_64 Random;

    std::string Expression(int depth) {
        if (depth <= 0 || Pick(4) == 0) return Leaf();
        switch (Pick(9)) {
        case 0: return Join({Expression(depth - 1), "+", Expression(depth - 1)});
        case 1: return Join({Expression(depth - 1), "-", Expression(depth - 1)});
        case 2: return Join({Factor(depth - 1), "*", Factor(depth - 1)});
        case 3: return Join({Factor(depth - 1), "/", Factor(depth - 1)});
        case 4: return Join({Factor(depth - 1), "^", Exponent()});
        case 5: return Join({"(-", Expression(depth - 1), ")"});
        default: return Function(depth - 1);
        }
    }

    // The pieces one after the other. The elements of a braced list are computed from left to
    // right, so the pieces draw on the generator in the same order with every compiler (the
    // operands of "+" would not).
    static std::string Join(std::initializer_list<std::string> pieces) {
        std::string text;
        for (const std::string& piece : pieces)
            text += piece;
        return text;
    }

    // An operand of "*", "/" or "^": a leaf, a function or a parenthesis.
    std::string Factor(int depth) {
        if (depth <= 0 || Pick(3) == 0) return Leaf();
        if (Pick(2) == 0) return Function(depth);
        return Join({"(", Expression(depth), ")"});
    }

    std::string Function(int depth) {
        static const char* const Names[] = {"sin",    "cos", "tan", "arctan", "arcsin",
                                            "arccos", "exp", "ln",  "sqr",    "sqrt",
                                            "abs",    "fa",  "SIN", "Cos"};
        const std::string name = Names[Pick(std::size(Names))];
        return Join({name, "(", Expression(depth), ")"});
    }

    std::string Exponent() {
        static const char* const Exponents[] = {"2", "3",   "0.5", "(-1)",  "(-2)", "r",
                                                "s", "1.5", "0",   "(r-s)", "1000"};
        return Exponents[Pick(std::size(Exponents))];
    }

    std::string Leaf() {
        static const char* const Leaves[] = {
            "r",
            "s",
            "r",
            "s",
            "r",
            "s",
            "k",
            "x",
            "pi",
            "0",
            "1",
            "2",
            "0,5",
            "3",
            "10",
            "0.000000000000001",
            "0.0000000000000009",
            "1000000",
            "7.25",
            "100000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "0000000000000000000000000000000000000000000000000000000000000000000000"};
        return Leaves[Pick(std::size(Leaves))];
    }
};

// Values of r and s that meet the evaluator's limits: zero of both signs, the tolerance 1e-15
// and its neighbours, the ends of ARCSIN's domain, whole numbers, huge and tiny numbers, and
// sums whose double and extended roundings differ.
inline const double SpecialParameters[] = {0.0,
                                           -0.0,
                                           1.0,
                                           -1.0,
                                           0.5,
                                           2.0,
                                           3.0,
                                           -2.5,
                                           3.141592653589793,
                                           1.5707963267948966,
                                           1e-15,
                                           -1e-15,
                                           9.999999999999999e-16,
                                           1.0000000000000002,
                                           -1.0000000000000002,
                                           1e10,
                                           1e200,
                                           -1e300,
                                           1e-300,
                                           170.0,
                                           0x1p-53 + 0x1p-105,
                                           1 + 0x1p-30,
                                           0x1.fffffffffffffp1023,
                                           4.9e-324};
