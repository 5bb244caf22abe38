// The walk over the parameter grid, each grid point evaluated once per drawing.
#include "core/drawing/sampling.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/formula/evaluator.h"
#include "core/numeric/extended.h"

namespace {

// Evaluates x, y and z in this order at (r, s); stops at the first message.
std::string_view EvaluatePoint(const TSurfaceFormulas& formulas, double r, double s,
                               TPoint3D& corner) {
    const TFormulaVariables variables{.R = r, .S = s};
    std::string_view message;
    corner.X = EvaluateFormula(formulas.X, message, variables);
    if (!message.empty()) return message;
    corner.Y = EvaluateFormula(formulas.Y, message, variables);
    if (!message.empty()) return message;
    corner.Z = EvaluateFormula(formulas.Z, message, variables);
    return message;
}

// The surface points already found in this drawing, by their exact parameter values. A grid
// point is a corner of up to four cells, and the running r and s usually come back to the
// same doubles, so most corners are found here instead of being evaluated again; the point
// is the same as a new evaluation would give, since the formulas read nothing else. A point
// whose evaluation failed ended the drawing and is never kept. The table lives as long as the
// program; a new drawing only counts one generation on.
class TSurfacePoints {
  public:
    void NewDrawing() { ++Generation; }

    std::string_view Evaluate(const TSurfaceFormulas& formulas, double r, double s,
                              TPoint3D& corner) {
        const auto rBits = std::bit_cast<uint64_t>(r);
        const auto sBits = std::bit_cast<uint64_t>(s);
        TEntry& entry = Entries[Slot(rBits, sBits)];
        if (entry.Generation == Generation && entry.R == rBits && entry.S == sBits) {
            corner = entry.Point;
            return {};
        }
        const std::string_view message = EvaluatePoint(formulas, r, s, corner);
        if (message.empty()) entry = {Generation, rBits, sBits, corner};
        return message;
    }

  private:
    struct TEntry {
        uint64_t Generation = 0;
        uint64_t R = 0;
        uint64_t S = 0;
        TPoint3D Point;
    };
    static constexpr size_t SlotCount = 4096;

    static size_t Slot(uint64_t r, uint64_t s) {
        const uint64_t mixed = (r * 0x9E3779B97F4A7C15ULL) ^ (s * 0xC2B2AE3D27D4EB4FULL);
        return static_cast<size_t>(mixed >> 52) % SlotCount;
    }

    std::array<TEntry, SlotCount> Entries{};
    uint64_t Generation = 0;
};

TSurfacePoints SurfacePoints;

// value + step and value - step in extended precision, stored as a double, as every move of
// the running r and s is.
double Advance(double value, double step) {
    return StoreDouble(TExtended(value) + step);
}
double Retreat(double value, double step) {
    return StoreDouble(TExtended(value) - step);
}

double SquaredDistance(TPoint3D a, TPoint3D b) {
    const TExtended dx = TExtended(a.X) - b.X;
    const TExtended dy = TExtended(a.Y) - b.Y;
    const TExtended dz = TExtended(a.Z) - b.Z;
    return StoreDouble(Checked(dx * dx + dy * dy + dz * dz));
}

// The running parameters of the walk.
struct TRunningParameters {
    double R = 0;
    double S = 0;
};

// Samples one cell at the running r and s, leaving r as it was and s one step further.
std::string_view SampleCell(const TSurfaceFormulas& formulas, const TGridSteps& steps, TPoint3D eye,
                            TRunningParameters& at, TQuad& quad) {
    std::string_view message = SurfacePoints.Evaluate(formulas, at.R, at.S, quad.Corner[0]);
    if (!message.empty()) return message;
    quad.Depth = SquaredDistance(eye, quad.Corner[0]);
    at.S = Advance(at.S, steps.DS);
    message = SurfacePoints.Evaluate(formulas, at.R, at.S, quad.Corner[1]);
    if (!message.empty()) return message;
    at.R = Advance(at.R, steps.DR);
    message = SurfacePoints.Evaluate(formulas, at.R, at.S, quad.Corner[2]);
    if (!message.empty()) return message;
    at.S = Retreat(at.S, steps.DS);
    message = SurfacePoints.Evaluate(formulas, at.R, at.S, quad.Corner[3]);
    if (!message.empty()) return message;
    at.R = Retreat(at.R, steps.DR);
    at.S = Advance(at.S, steps.DS);
    return message;
}

} // namespace

TGridSteps SetSteps(const TParameterLimits& limits) {
    return {StoreDouble(Checked((TExtended(limits.R2) - limits.R1) * 0.0125L)),
            StoreDouble(Checked((TExtended(limits.S2) - limits.S1) * 0.05L))};
}

std::string_view CompileSurface(const TDrawingInputs& inputs, TSurfaceFormulas& formulas) {
    std::string_view message = CompileFormula(inputs.RovX, formulas.X);
    if (message.empty()) message = CompileFormula(inputs.RovY, formulas.Y);
    if (message.empty()) message = CompileFormula(inputs.RovZ, formulas.Z);
    return message;
}

// Both loops test at their end, so there is at least one column and one cell per column.
std::string_view SampleSurface(const TSurfaceFormulas& formulas, const TParameterLimits& limits,
                               const TGridSteps& steps, TPoint3D eye, std::span<TQuad> quads,
                               int& cells) {
    SurfacePoints.NewDrawing();
    cells = 0;
    TRunningParameters at{limits.R1, 0};
    do {
        at.S = limits.S1;
        do {
            if (static_cast<size_t>(cells) == quads.size()) return MsgTooManyCells;
            const std::string_view message = SampleCell(formulas, steps, eye, at, quads[cells]);
            if (!message.empty()) return message;
            ++cells;
        } while (at.S <= limits.S2);
        at.R = Advance(at.R, steps.DR);
    } while (at.R <= limits.R2);
    return {};
}
