// Time per evaluation of compiled formulas and of the default grid, side by side with muparser on
// the same formulas and points, and of IntPower with the largest exponents.
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "core/formula/grid_evaluator.h"
#include "core/formula/int_power.h"
#include "core/formula/prepared_formula.h"
#include "core/numeric/extended.h"
#include "core/numeric/float_fault.h"

namespace {

// One formula in both notations (muparser has no SQR or FA, names arctan "atan", and lets
// "^" bind to the right, so the texts avoid a chain of powers).
struct TBenchFormula {
    const char* Name;
    const char* Ours;
    const char* Muparser;
};

const TBenchFormula Formulas[] = {
    {"x_default", "sin(r)*(4+2*cos(s))", "sin(r)*(4+2*cos(s))"},
    {"y_default", "cos(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))"},
    {"z_default", "2*sin(s)", "2*sin(s)"},
    {"long", // 63 items
     "sin(r)*(4+2*cos(s))+sqrt(abs(r*s-1))/(1+r^2)+exp(-s/4)*arctan(r-s)"
     "+ln(2+cos(r*s))*(r+s)^3-(r-1)*(s-2)/(3+sin(r)^2)",
     "sin(r)*(4+2*cos(s))+sqrt(abs(r*s-1))/(1+r^2)+exp(-s/4)*atan(r-s)"
     "+ln(2+cos(r*s))*(r+s)^3-(r-1)*(s-2)/(3+sin(r)^2)"},
    {"arithmetic", // 53 items, no function: the cost of the walk itself
     "((r*r-s*s)*0.5+r*s*(1+r)-(r-s)/(2+r*r))*(1+s/3)-r*(s+1)*(r-2)+(s-r)*(s+r)*0.125",
     "((r*r-s*s)*0.5+r*s*(1+r)-(r-s)/(2+r*r))*(1+s/3)-r*(s+1)*(r-2)+(s-r)*(s+r)*0.125"},
};

// The parameters of iteration i: they sweep the default ranges, so nothing is constant.
double ParamR(int64_t i) {
    return 0.001 + 6.28 * static_cast<double>(i % 997) / 997;
}
double ParamS(int64_t i) {
    return 3.14 + 3.14 * static_cast<double>(i % 991) / 991;
}

// Times evaluate(variables, message) at parameters that sweep the default ranges.
template <typename TEvaluate>
void TimeEvaluations(benchmark::State& benchState, TEvaluate evaluate) {
    TFormulaVariables variables;
    int64_t i = 0;
    for (auto _ : benchState) {
        variables.R = ParamR(i);
        variables.S = ParamS(i);
        ++i;
        benchmark::DoNotOptimize(variables);
        std::string_view message;
        const double value = evaluate(variables, message);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(message);
    }
}

// The formula's program, or a skipped benchmark when it does not compile.
bool Compile(benchmark::State& benchState, const TBenchFormula* formula, TRpnProgram& program) {
    if (CompileFormula(formula->Ours, program).empty()) return true;
    benchState.SkipWithError("does not compile");
    return false;
}

// The prepared formula, as a drawing evaluates: prepared once, evaluated again and again.
void BM_Linpersp(benchmark::State& benchState, const TBenchFormula* formula) {
    TRpnProgram program;
    if (!Compile(benchState, formula, program)) return;
    static TPreparedFormula prepared;
    PrepareFormula(program, prepared);
    TimeEvaluations(benchState, [](const TFormulaVariables& variables, std::string_view& message) {
        return EvaluatePrepared(prepared, message, variables);
    });
}

// The default x formula with its numbers as a scene's parameters a = 4 and b = 2, prepared and
// evaluated as a drawing does: beside Linpersp/x_default, the same formula written out.
void BM_LinperspParameters(benchmark::State& benchState) {
    const std::vector<TFormulaParameter> parameters{{"a", 4, 0, 8, 0}, {"b", 2, 0, 4, 0}};
    TRpnProgram program;
    if (!CompileFormula("sin(r)*(a+b*cos(s))", program, parameters).empty()) {
        benchState.SkipWithError("does not compile");
        return;
    }
    static TPreparedFormula prepared;
    PrepareFormula(program, prepared);
    TimeEvaluations(benchState, [](const TFormulaVariables& variables, std::string_view& message) {
        return EvaluatePrepared(prepared, message, variables);
    });
}

// The plain walk over the compiled program, the evaluator that the prepared one must agree with.
void BM_Walk(benchmark::State& benchState, const TBenchFormula* formula) {
    TRpnProgram program;
    if (!Compile(benchState, formula, program)) return;
    TimeEvaluations(benchState,
                    [&program](const TFormulaVariables& variables, std::string_view& message) {
                        return EvaluateFormula(program, message, variables);
                    });
}

void BM_Muparser(benchmark::State& benchState, const TBenchFormula* formula) {
    double r = 0;
    double s = 0;
    mu::Parser parser;
    parser.DefineVar("r", &r);
    parser.DefineVar("s", &s);
    parser.SetExpr(formula->Muparser);
    parser.Eval(); // parsed here; later calls run its byte code
    int64_t i = 0;
    for (auto _ : benchState) {
        r = ParamR(i);
        s = ParamS(i);
        ++i;
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(s);
        const double value = parser.Eval();
        benchmark::DoNotOptimize(value);
    }
}

// The default grid (design_grid): the default formulas at the 81 by 21 points of the default
// ranges, in the order in which the drawing first meets them (cells column by column, corners P0 to
// P3, each point once), the running r and s moved as the drawing moves them.
constexpr int GridColumns = 81;
constexpr int GridRows = 21;

struct TGridWalk {
    std::array<double, GridColumns> R;
    std::array<double, GridRows> S;
    std::vector<std::pair<int, int>> Order; // (column, row) of each point, first met first
};

// The grid of iteration i starts 2^-24 * (i mod 4096) above the default limits, so each
// iteration meets values of r and s that the previous ones did not (no value kept by either
// evaluator, nor by the extended sine, serves twice in a row).
void SetGridValues(int64_t i, TGridWalk& walk) {
    const double shift = std::ldexp(static_cast<double>(i % 4096), -24);
    const double dr = StoreDouble((6.28L - 0) * 0.0125L);
    const double ds = StoreDouble((6.28L - 3.14L) * 0.05L);
    walk.R[0] = shift;
    for (int c = 1; c < GridColumns; ++c)
        walk.R[c] = StoreDouble(TExtended(walk.R[c - 1]) + dr);
    walk.S[0] = 3.14 + shift;
    for (int row = 1; row < GridRows; ++row)
        walk.S[row] = StoreDouble(TExtended(walk.S[row - 1]) + ds);
}

TGridWalk MakeGridWalk() {
    TGridWalk walk;
    std::vector<bool> met(GridColumns * GridRows, false);
    const auto meet = [&](int column, int row) {
        if (met[column * GridRows + row]) return;
        met[column * GridRows + row] = true;
        walk.Order.emplace_back(column, row);
    };
    for (int column = 0; column + 1 < GridColumns; ++column) {
        for (int row = 0; row + 1 < GridRows; ++row) {
            meet(column, row);
            meet(column, row + 1);
            meet(column + 1, row + 1);
            meet(column + 1, row);
        }
    }
    return walk;
}

// Per iteration: the grid evaluator prepared for a new drawing, then every point of the grid.
void BM_LinperspGrid(benchmark::State& benchState) {
    TRpnProgram programs[3];
    for (int f = 0; f < 3; ++f)
        CompileFormula(Formulas[f].Ours, programs[f]);
    static TGridEvaluator grid;
    TGridWalk walk = MakeGridWalk();
    int64_t i = 0;
    for (auto _ : benchState) {
        SetGridValues(i++, walk);
        grid.Prepare(programs[0], programs[1], programs[2]);
        for (const auto& [column, row] : walk.Order) {
            TGridPoint point;
            const std::string_view message = grid.Evaluate(walk.R[column], walk.S[row], point);
            benchmark::DoNotOptimize(point);
            benchmark::DoNotOptimize(message);
        }
    }
    benchState.counters["points"] = static_cast<double>(walk.Order.size());
}

// The plain walk over the three programs at every point, as the drawing evaluated the grid.
void BM_WalkGrid(benchmark::State& benchState) {
    TRpnProgram programs[3];
    for (int f = 0; f < 3; ++f)
        CompileFormula(Formulas[f].Ours, programs[f]);
    TGridWalk walk = MakeGridWalk();
    int64_t i = 0;
    for (auto _ : benchState) {
        SetGridValues(i++, walk);
        for (const auto& [column, row] : walk.Order) {
            const TFormulaVariables variables{.R = walk.R[column], .S = walk.S[row]};
            double point[3];
            std::string_view message;
            for (int f = 0; f < 3; ++f)
                point[f] = EvaluateFormula(programs[f], message, variables);
            benchmark::DoNotOptimize(point);
            benchmark::DoNotOptimize(message);
        }
    }
    benchState.counters["points"] = static_cast<double>(walk.Order.size());
}

void BM_MuparserGrid(benchmark::State& benchState) {
    double r = 0;
    double s = 0;
    mu::Parser parsers[3];
    for (int f = 0; f < 3; ++f) {
        parsers[f].DefineVar("r", &r);
        parsers[f].DefineVar("s", &s);
        parsers[f].SetExpr(Formulas[f].Muparser);
        parsers[f].Eval();
    }
    TGridWalk walk = MakeGridWalk();
    int64_t i = 0;
    for (auto _ : benchState) {
        SetGridValues(i++, walk);
        for (const auto& [column, row] : walk.Order) {
            r = walk.R[column];
            s = walk.S[row];
            double point[3];
            for (int f = 0; f < 3; ++f)
                point[f] = parsers[f].Eval();
            benchmark::DoNotOptimize(point);
        }
    }
    benchState.counters["points"] = static_cast<double>(walk.Order.size());
}

// The library sine in extended and in double precision, over the same arguments: most of the
// time of a formula with functions goes here.
template <typename TReal> void BM_LibrarySine(benchmark::State& benchState) {
    int64_t i = 0;
    for (auto _ : benchState) {
        TReal value = std::sin(static_cast<TReal>(ParamS(i++)));
        benchmark::DoNotOptimize(value);
    }
}

// IntPower with the largest exponents: the plain loop at its limit, products that surely
// overflow or settle, runs of equal steps, walks that spend the whole bound and end with the
// exponential, and a small exponent for comparison.
struct TPowerCase {
    const char* Name;
    double X;
    int32_t N;
};

const TPowerCase PowerCases[] = {
    {"cube", 1.1, 3},
    {"plain_1+1e-4^10000", 1 + 1e-4, 10000},
    {"plain_0.93^10000", 0.93, 10000},
    {"plain_1+2^-28^10000", 1 + 0x1p-28, 10000}, // a product near a halfway point in 100
    {"bound_1+1e-4^10001", 1 + 1e-4, 10001},
    {"bound_1-1e-4^1000000", 1 - 1e-4, 1000000},
    {"bound_1+2^-30^100000000", 1 + 0x1p-30, 100000000},
    {"overflow_1+2^-21", 1 + 0x1p-21, INT32_MAX},
    {"settle_1-2^-21", 1 - 0x1p-21, INT32_MAX},
    {"settle_0.9", 0.9, INT32_MAX},
    {"bound_runs_1+2^-35", 1 + 0x1p-35, INT32_MAX},
    {"bound_runs_1-2^-35", 1 - 0x1p-35, INT32_MIN},
    {"runs_1-1e-12", 1 - 1e-12, 1000000000},
    {"runs_1+2^-40", 1 + 0x1p-40, INT32_MAX},
};

void BM_IntPower(benchmark::State& benchState, const TPowerCase* power) {
    for (auto _ : benchState) {
        double value = 0;
        try {
            value = IntPower(power->X, power->N);
        } catch (const TFloatFault&) {
            value = -1;
        }
        benchmark::DoNotOptimize(value);
    }
}

// The longest formula the compiler takes, 255 items: 64 powers joined by "+", each of them the
// plain loop at its limit, or a walk that spends its whole bound and ends with the exponential.
void BM_PowerFormula(benchmark::State& benchState, const char* power) {
    std::string text = power;
    for (int i = 1; i < 64; ++i)
        text += std::string("+") + power;
    TRpnProgram program;
    if (!CompileFormula(text, program).empty()) {
        benchState.SkipWithError("does not compile");
        return;
    }
    for (auto _ : benchState) {
        std::string_view message;
        const double value = EvaluateFormula(program, message, {.R = 1, .S = 1});
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK_CAPTURE(BM_PowerFormula, 64_plain_loops, "1.0001^10000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PowerFormula, 64_bounded_walks, "1.0000001^1000001")
    ->Unit(benchmark::kMillisecond);

void BM_CompileDefaults(benchmark::State& benchState) {
    TRpnProgram program;
    for (auto _ : benchState) {
        for (int f = 0; f < 3; ++f) {
            benchmark::DoNotOptimize(CompileFormula(Formulas[f].Ours, program));
            benchmark::DoNotOptimize(program);
        }
    }
}

// Keeps each benchmark's CPU time per iteration (steadier than real time on a shared
// machine), and prints ours as a share of muparser's.
class TRatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median of the repetitions replaces the single runs.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                Nanoseconds[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        }
    }

    // Each pair's ratio, and the plain walk's, where it was run.
    void PrintRatios() const {
        std::printf("\nCPU time per evaluation (design_grid: per grid of %d points)\n", GridPoints);
        std::printf("%-12s %12s %12s %12s %9s %9s\n", "formula", "walk ns", "linpersp ns",
                    "muparser ns", "walk/mu", "ratio");
        std::vector<std::string> names;
        for (const TBenchFormula& formula : Formulas)
            names.emplace_back(formula.Name);
        names.emplace_back("design_grid");
        for (const std::string& name : names) {
            const double ours = Find("Linpersp/" + name);
            const double theirs = Find("Muparser/" + name);
            const double walk = Find("Walk/" + name);
            if (ours == 0 || theirs == 0) continue;
            std::printf("%-12s %12.1f %12.1f %12.1f %9.2f %9.2f\n", name.c_str(), walk, ours,
                        theirs, walk / theirs, ours / theirs);
        }
        const double written = Find("Linpersp/x_default");
        const double named = Find("Parameters/x_default");
        if (written != 0 && named != 0)
            std::printf("\nparameters: x_default with a and b %.1f ns, written in %.1f ns, "
                        "ratio %.3f\n",
                        named, written, named / written);
    }

    int GridPoints = 0;

  private:
    std::map<std::string, double> Nanoseconds;

    double Find(const std::string& name) const {
        const auto found = Nanoseconds.find(name);
        return found == Nanoseconds.end() ? 0 : found->second;
    }
};

// The two evaluators must agree on every formula, or the comparison means nothing.
bool SameValues() {
    bool same = true;
    for (const TBenchFormula& formula : Formulas) {
        TRpnProgram program;
        if (!CompileFormula(formula.Ours, program).empty()) return false;
        static TPreparedFormula prepared;
        PrepareFormula(program, prepared);
        int items = 0;
        while (program[items].Tag != '%')
            ++items;
        double r = 0;
        double s = 0;
        mu::Parser parser;
        parser.DefineVar("r", &r);
        parser.DefineVar("s", &s);
        parser.SetExpr(formula.Muparser);
        double worst = 0;
        for (int64_t i = 0; i < 5000; i += 7) {
            r = ParamR(i);
            s = ParamS(i);
            std::string_view message;
            const double ours = EvaluateFormula(program, message, {.R = r, .S = s});
            std::string_view preparedMessage;
            const double fast = EvaluatePrepared(prepared, preparedMessage, {.R = r, .S = s});
            const double theirs = parser.Eval();
            if (!message.empty() || !preparedMessage.empty()) return false;
            if (std::bit_cast<uint64_t>(fast) != std::bit_cast<uint64_t>(ours)) return false;
            worst = std::fmax(worst, std::fabs(ours - theirs) / std::fmax(1, std::fabs(theirs)));
        }
        std::printf("%-12s %3d items, largest relative difference %.3g\n", formula.Name, items,
                    worst);
        same = same && worst < 1e-12;
    }
    return same;
}

// The grid evaluator gives at every point of the default grid what the plain walk gives.
bool SameGridValues() {
    TRpnProgram programs[3];
    for (int f = 0; f < 3; ++f)
        CompileFormula(Formulas[f].Ours, programs[f]);
    static TGridEvaluator grid;
    grid.Prepare(programs[0], programs[1], programs[2]);
    TGridWalk walk = MakeGridWalk();
    SetGridValues(1, walk);
    for (const auto& [column, row] : walk.Order) {
        const TFormulaVariables variables{.R = walk.R[column], .S = walk.S[row]};
        TGridPoint point;
        if (!grid.Evaluate(variables.R, variables.S, point).empty()) return false;
        const double fast[3] = {point.X, point.Y, point.Z};
        for (int f = 0; f < 3; ++f) {
            std::string_view message;
            const double walked = EvaluateFormula(programs[f], message, variables);
            if (std::bit_cast<uint64_t>(walked) != std::bit_cast<uint64_t>(fast[f])) return false;
        }
    }
    std::printf("design_grid  %zu points, the same at each\n", walk.Order.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    for (const TBenchFormula& formula : Formulas) {
        benchmark::RegisterBenchmark((std::string("Linpersp/") + formula.Name).c_str(), BM_Linpersp,
                                     &formula)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string("Muparser/") + formula.Name).c_str(), BM_Muparser,
                                     &formula)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string("Walk/") + formula.Name).c_str(), BM_Walk,
                                     &formula)
            ->Unit(benchmark::kNanosecond);
    }
    benchmark::RegisterBenchmark("Parameters/x_default", BM_LinperspParameters)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("Linpersp/design_grid", BM_LinperspGrid)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Muparser/design_grid", BM_MuparserGrid)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Walk/design_grid", BM_WalkGrid)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CompileDefaults", BM_CompileDefaults)
        ->Unit(benchmark::kNanosecond);
    for (const TPowerCase& power : PowerCases) {
        benchmark::RegisterBenchmark((std::string("IntPower/") + power.Name).c_str(), BM_IntPower,
                                     &power)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("LibrarySine/long_double", BM_LibrarySine<long double>)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("LibrarySine/double", BM_LibrarySine<double>)
        ->Unit(benchmark::kNanosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!SameValues() || !SameGridValues()) {
        std::fprintf(stderr, "the two evaluators disagree\n");
        return 1;
    }
    TRatioReporter reporter;
    reporter.GridPoints = static_cast<int>(MakeGridWalk().Order.size());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
