// Time per evaluation of compiled formulas, side by side with muparser on the same formulas, and
// of IntPower with the largest exponents.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "core/formula/int_power.h"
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

void BM_Linpersp(benchmark::State& benchState, const TBenchFormula* formula) {
    TRpnProgram program;
    if (!CompileFormula(formula->Ours, program).empty()) {
        benchState.SkipWithError("does not compile");
        return;
    }
    TFormulaVariables variables;
    int64_t i = 0;
    for (auto _ : benchState) {
        variables.R = ParamR(i);
        variables.S = ParamS(i);
        ++i;
        benchmark::DoNotOptimize(variables);
        std::string_view message;
        const double value = EvaluateFormula(program, message, variables);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(message);
    }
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

    void PrintRatios() const {
        std::printf("\nCPU time per evaluation\n%-12s %14s %14s %8s\n", "formula", "linpersp ns",
                    "muparser ns", "ratio");
        for (const TBenchFormula& formula : Formulas) {
            const auto ours = Nanoseconds.find(std::string("Linpersp/") + formula.Name);
            const auto theirs = Nanoseconds.find(std::string("Muparser/") + formula.Name);
            if (ours == Nanoseconds.end() || theirs == Nanoseconds.end()) continue;
            std::printf("%-12s %14.1f %14.1f %8.2f\n", formula.Name, ours->second, theirs->second,
                        ours->second / theirs->second);
        }
    }

  private:
    std::map<std::string, double> Nanoseconds;
};

// The two evaluators must agree on every formula, or the comparison means nothing.
bool SameValues() {
    bool same = true;
    for (const TBenchFormula& formula : Formulas) {
        TRpnProgram program;
        if (!CompileFormula(formula.Ours, program).empty()) return false;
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
            const double theirs = parser.Eval();
            if (!message.empty()) return false;
            worst = std::fmax(worst, std::fabs(ours - theirs) / std::fmax(1, std::fabs(theirs)));
        }
        std::printf("%-12s %3d items, largest relative difference %.3g\n", formula.Name, items,
                    worst);
        same = same && worst < 1e-12;
    }
    return same;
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
    }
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
    if (!SameValues()) {
        std::fprintf(stderr, "the two evaluators disagree\n");
        return 1;
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
