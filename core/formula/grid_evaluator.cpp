// The three formulas of a surface at the points of a drawing's grid.
#include "core/formula/grid_evaluator.h"

#include "core/formula/evaluator.h"
#include "core/numeric/float_fault.h"
#include "core/numeric/portable.h"

namespace {

// A program up to and including its end marker (the evaluator reads no further).
void CopyProgram(const TRpnProgram& from, TRpnProgram& to) {
    for (size_t i = 0; i < from.size(); ++i) {
        to[i] = from[i];
        if (from[i].Tag == '%') break;
    }
}

} // namespace

void TGridEvaluator::Prepare(const TRpnProgram& x, const TRpnProgram& y, const TRpnProgram& z,
                             int stepsOfS) {
    ++Generation;
    // Room for six values of s a step (a column's values, and those of the corners after it).
    Bits = MinimumBits;
    while (Bits < TableBits && (1 << Bits) < 6 * (stepsOfS + 1))
        ++Bits;
    HasRParts = HasSParts = false;
    const TRpnProgram* programs[Formulas] = {&x, &y, &z};
    for (int f = 0; f < Formulas; ++f) {
        CopyProgram(*programs[f], Programs[f]);
        BuildFormulaCode(Programs[f], TCodeMode::Grid, Codes[f]);
        HasRParts = HasRParts || Codes[f].RPartCount > 0;
        HasSParts = HasSParts || Codes[f].SPartCount > 0;
    }
}

std::string_view TGridEvaluator::Evaluate(double r, double s, TGridPoint& point) {
    const TPartValues* rParts = HasRParts ? &PartsOf(RTable, r, true) : nullptr;
    const TPartValues* sParts = HasSParts ? &PartsOf(STable, s, false) : nullptr;
    if ((rParts != nullptr && rParts->Failed) || (sParts != nullptr && sParts->Failed))
        return EvaluatePrograms(r, s, point);
    double* values[Formulas] = {&point.X, &point.Y, &point.Z};
    for (int f = 0; f < Formulas; ++f) {
        const std::string_view message = EvaluateCode(f, r, s, rParts, sParts, *values[f]);
        if (!message.empty()) return message;
    }
    return {};
}

// The entry of a value, its parts computed when it is not there yet.
const TGridEvaluator::TPartValues& TGridEvaluator::PartsOf(TTable& table, double value, bool ofR) {
    const auto key = BitCast<uint64_t>(value);
    TPartValues& entry = table[(key * 0x9E3779B97F4A7C15ULL) >> (64 - Bits)];
    if (entry.Key != key || entry.Generation != Generation) ComputeParts(entry, value, ofR);
    return entry;
}

// Each formula's parts in order, until one ends with a message or a fault: a part's outcome
// is the same at every point with this value, and the point's evaluation meets it there.
void TGridEvaluator::ComputeParts(TPartValues& entry, double value, bool ofR) {
    entry.Key = BitCast<uint64_t>(value);
    entry.Generation = Generation;
    entry.Failed = false;
    for (int f = 0; f < Formulas; ++f) {
        TFormulaCode& code = Codes[f];
        if (!code.Covered) continue;
        const int count = ofR ? code.RPartCount : code.SPartCount;
        const TPart* parts = ofR ? code.RParts.data() : code.SParts.data();
        code.Registers[ofR ? RegisterOfR : RegisterOfS] = value;
        for (int k = 0; k < count; ++k) {
            try {
                const TInstruction* first = code.PartCode.data() + parts[k].Begin;
                entry.Failed = !RunCode(first, code.Registers.data()).empty();
            } catch (const TFloatFault&) {
                entry.Failed = true;
            }
            if (entry.Failed) return;
            entry.Values[f * MaxParts + k] = code.Registers[parts[k].Value];
        }
    }
}

std::string_view TGridEvaluator::EvaluateCode(int formula, double r, double s,
                                              const TPartValues* rParts, const TPartValues* sParts,
                                              double& value) {
    TFormulaCode& code = Codes[formula];
    std::string_view message;
    if (!code.Covered) {
        value = EvaluateFormula(Programs[formula], message, {.R = r, .S = s});
        return message;
    }
    double* registers = code.Registers.data();
    registers[RegisterOfR] = r;
    registers[RegisterOfS] = s;
    for (int k = 0; k < code.RPartCount; ++k)
        registers[code.RParts[k].Register] = rParts->Values[formula * MaxParts + k];
    for (int k = 0; k < code.SPartCount; ++k)
        registers[code.SParts[k].Register] = sParts->Values[formula * MaxParts + k];
    message = RunCode(code.MainCode.data(), registers);
    value = registers[code.Result];
    return message;
}

// The three programs themselves, at a point where a part ends with a message or a fault.
std::string_view TGridEvaluator::EvaluatePrograms(double r, double s, TGridPoint& point) {
    double* values[Formulas] = {&point.X, &point.Y, &point.Z};
    for (int f = 0; f < Formulas; ++f) {
        std::string_view message;
        *values[f] = EvaluateFormula(Programs[f], message, {.R = r, .S = s});
        if (!message.empty()) return message;
    }
    return {};
}
