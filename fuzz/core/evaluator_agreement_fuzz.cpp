// libFuzzer target: the prepared formula and the grid evaluator against the plain walk of the
// same programs. The input is up to three formulas separated by "|"; every value, message and
// fault must be the walk's, bit for bit, and on a small grid walked as a drawing walks it.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "core/formula/grid_evaluator.h"
#include "core/formula/prepared_formula.h"
#include "core/numeric/extended.h"
#include "core/numeric/float_fault.h"

namespace {

// What one evaluation gave: its value's bits, its message, or its fault.
struct TOutcome {
    uint64_t Bits = 0;
    std::string_view Message;
    int Fault = -1;
    bool Ended() const { return Fault >= 0 || !Message.empty(); }
    bool Same(const TOutcome& o) const {
        if (Fault >= 0 || o.Fault >= 0) return Fault == o.Fault;
        if (Message != o.Message) return false;
        return !Message.empty() || Bits == o.Bits;
    }
};

template <typename TEvaluate> TOutcome Run(TEvaluate evaluate) {
    TOutcome out;
    try {
        std::string_view m;
        out.Bits = std::bit_cast<uint64_t>(evaluate(m));
        out.Message = m;
    } catch (const TFloatFault& fault) {
        out.Fault = static_cast<int>(fault.Kind());
    }
    return out;
}

void Require(bool c) {
    if (!c) std::abort();
}

TPreparedFormula Prepared;
TGridEvaluator Grid;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::string_view texts[3] = {"r", "s", "r*s"};
    for (int f = 0; f < 3 && !all.empty(); ++f) {
        const size_t bar = all.find('|');
        texts[f] = all.substr(0, bar);
        all = bar == std::string_view::npos ? std::string_view() : all.substr(bar + 1);
    }
    TRpnProgram programs[3];
    for (int f = 0; f < 3; ++f) {
        try {
            if (!CompileFormula(texts[f], programs[f]).empty()) return 0;
        } catch (const TFloatFault&) {
            return 0;
        }
    }
    const double points[][2] = {{0, 0},
                                {1.5, -2.25},
                                {6.28, 3.14},
                                {-1e300, 1e-300},
                                {1e-15, -0.0},
                                {2, 3},
                                {0x1p-53 + 0x1p-105, 1 + 0x1p-52}};
    for (int f = 0; f < 3; ++f) {
        PrepareFormula(programs[f], Prepared);
        for (const auto& p : points) {
            const TFormulaVariables v{.R = p[0], .S = p[1], .K = 0.5, .X = -2};
            const TOutcome walked =
                Run([&](std::string_view& m) { return EvaluateFormula(programs[f], m, v); });
            const TOutcome fast =
                Run([&](std::string_view& m) { return EvaluatePrepared(Prepared, m, v); });
            Require(walked.Same(fast));
        }
    }
    // A small grid walked as the drawing walks it.
    Grid.Prepare(programs[0], programs[1], programs[2]);
    const double rs[] = {0, 0.5, 1, 1.5, 2, -0.0, 3};
    const double ss[] = {-1, 0, 1, 2.5, 0.5};
    for (const double r : rs) {
        for (const double s : ss) {
            TOutcome walked[3];
            int count = 0;
            for (int f = 0; f < 3; ++f) {
                walked[f] = Run([&](std::string_view& m) {
                    return EvaluateFormula(programs[f], m, {.R = r, .S = s});
                });
                ++count;
                if (walked[f].Ended()) break;
            }
            TGridPoint point;
            const TOutcome grid = Run([&](std::string_view& m) {
                m = Grid.Evaluate(r, s, point);
                return 0.0;
            });
            const TOutcome& last = walked[count - 1];
            if (last.Ended()) {
                Require(grid.Same(last));
                if (last.Ended()) return 0; // the drawing ends here
            }
            Require(grid.Ended() == false);
            const double values[3] = {point.X, point.Y, point.Z};
            for (int f = 0; f < 3; ++f)
                Require(std::bit_cast<uint64_t>(values[f]) == walked[f].Bits);
        }
    }
    return 0;
}
