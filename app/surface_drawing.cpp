// The Start command's drawing: compile, sample, sort, paint.
#include "app/surface_drawing.h"

#include <array>
#include <utility>

#include "formula/compiler.h"
#include "formula/evaluator.h"
#include "formula/messages.h"
#include "view/camera.h"
#include "view/float_fault.h"
#include "view/pixel_mapping.h"

namespace {

std::array<TQuad, QuadCapacity> QuadList;

// The three compiled formulas of one drawing.
struct TSurfaceFormulas {
    TRpnProgram X, Y, Z;
};

// (R2 - R1) / 80 and (S2 - S1) / 20 as the products with 0.0125 and 0.05 in extended
// precision, rounded once; the plain double products differ in the last place for many
// limits, and with them the count of columns and cells.
void SetSteps(TViewState& state) {
    state.DR = StoreDouble(Checked((TExtended(state.R2) - state.R1) * 0.0125L));
    state.DS = StoreDouble(Checked((TExtended(state.S2) - state.S1) * 0.05L));
}

std::string_view CompileSurface(const TStartInputs& inputs, TSurfaceFormulas& formulas) {
    std::string_view message = CompileFormula(inputs.RovX, formulas.X);
    if (message.empty()) message = CompileFormula(inputs.RovY, formulas.Y);
    if (message.empty()) message = CompileFormula(inputs.RovZ, formulas.Z);
    return message;
}

// Evaluates x, y and z in this order at the state's current R and S; stops at the first
// message.
std::string_view EvaluateCorner(const TSurfaceFormulas& formulas, const TViewState& state,
                                 TPoint3D& corner) {
    std::string_view message;
    corner.X = EvaluateFormula(formulas.X, message, state);
    if (!message.empty()) return message;
    corner.Y = EvaluateFormula(formulas.Y, message, state);
    if (!message.empty()) return message;
    corner.Z = EvaluateFormula(formulas.Z, message, state);
    return message;
}

// value + step in extended precision, stored as a double, as every move of R and S is.
double Advance(double value, double step) { return StoreDouble(TExtended(value) + step); }
double Retreat(double value, double step) { return StoreDouble(TExtended(value) - step); }

double SquaredDistance(TPoint3D a, TPoint3D b) {
    const TExtended dx = TExtended(a.X) - b.X;
    const TExtended dy = TExtended(a.Y) - b.Y;
    const TExtended dz = TExtended(a.Z) - b.Z;
    return StoreDouble(Checked(dx * dx + dy * dy + dz * dz));
}

// Samples one cell at the running R and S, leaving R as it was and S one step further.
std::string_view SampleCell(const TSurfaceFormulas& formulas, TViewState& state, TQuad& quad) {
    std::string_view message = EvaluateCorner(formulas, state, quad.Corner[0]);
    if (!message.empty()) return message;
    quad.Depth = SquaredDistance(state.Eye, quad.Corner[0]);
    state.S = Advance(state.S, state.DS);
    message = EvaluateCorner(formulas, state, quad.Corner[1]);
    if (!message.empty()) return message;
    state.R = Advance(state.R, state.DR);
    message = EvaluateCorner(formulas, state, quad.Corner[2]);
    if (!message.empty()) return message;
    state.S = Retreat(state.S, state.DS);
    message = EvaluateCorner(formulas, state, quad.Corner[3]);
    if (!message.empty()) return message;
    state.R = Retreat(state.R, state.DR);
    state.S = Advance(state.S, state.DS);
    return message;
}

// Walks the parameter grid column by column; both loops test at their end, so there is at
// least one column and one cell per column.
std::string_view SampleSurface(const TSurfaceFormulas& formulas, TViewState& state,
                               TDrawingReport& report) {
    state.R = state.R1;
    do {
        state.S = state.S1;
        do {
            if (report.Cells == QuadCapacity) return MsgTooManyCells;
            const std::string_view message =
                SampleCell(formulas, state, QuadList[report.Cells]);
            if (!message.empty()) return message;
            ++report.Cells;
        } while (state.S <= state.S2);
        state.R = Advance(state.R, state.DR);
    } while (state.R <= state.R2);
    return {};
}

// A triangle faces the eye when the angle between the view vector (from the corner to the
// eye) and its normal is below 90 degrees; a degenerate triangle faces away.
bool FacesEye(TPoint3D corner, TPoint3D normal, TPoint3D eye) {
    return CosAngle(VecSub(corner, eye), normal) > 0;
}

void PaintQuad(const TQuad& quad, const TViewState& state, TPicture& picture) {
    const auto& [p0, p1, p2, p3] = quad.Corner;
    const bool frontA = FacesEye(p1, Cross(VecSub(p1, p2), VecSub(p1, p0)), state.Eye);
    FillTriangle3D(state, picture, p0, p1, p2, frontA ? FrontColor : BackColor);
    DrawSegment3D(state, picture, p0, p1, EdgeColor);
    DrawSegment3D(state, picture, p1, p2, EdgeColor);
    const bool frontB = FacesEye(p3, Cross(VecSub(p3, p0), VecSub(p3, p2)), state.Eye);
    FillTriangle3D(state, picture, p2, p3, p0, frontB ? FrontColor : BackColor);
    DrawSegment3D(state, picture, p2, p3, EdgeColor);
    DrawSegment3D(state, picture, p3, p0, EdgeColor);
    // The diagonal only where the cell folds from its front to its back side.
    if (frontA != frontB) DrawSegment3D(state, picture, p0, p2, EdgeColor);
}

// Painter's order: the farthest cell first, a repaint after every hundredth index.
void PaintSurface(const TViewState& state, TPicture& picture, TDrawingHost& host,
                  TDrawingReport& report) {
    for (int i = report.Cells - 1; i >= 0; --i) {
        PaintQuad(QuadList[i], state, picture);
        if (i % 100 == 0) {
            host.RepaintPicture();
            ++report.Repaints;
        }
    }
}

void DrawSurface(const TStartInputs& inputs, TViewState& state, TPicture& picture,
                 TDrawingHost& host, TDrawingReport& report) {
    picture.ClearImage(BackgroundColor);
    SetWindow(state, picture, state.X1, state.X2, state.Y1, state.Y2);
    SetCamera(state, inputs.Alfa, inputs.Beta, state.D);
    SetSteps(state);
    TSurfaceFormulas formulas;
    report.Message = CompileSurface(inputs, formulas);
    if (report.Message.empty()) report.Message = SampleSurface(formulas, state, report);
    if (!report.Message.empty()) {
        host.ShowError(report.Message);
        return;
    }
    SortQuads(QuadList, 0, report.Cells - 1);
    PaintSurface(state, picture, host, report);
}

} // namespace

std::span<TQuad, QuadCapacity> Quads() { return QuadList; }

void SortQuads(std::span<TQuad> quads, int lo, int hi) {
    // Each partition is sorted independently of the others, so recursing into the smaller
    // part and looping on the larger one gives the same order with a shallow stack.
    while (lo < hi) {
        int i = lo;
        int j = hi;
        const double pivot = quads[lo + (hi - lo) / 2].Depth;
        do {
            while (quads[i].Depth < pivot) ++i;
            while (pivot < quads[j].Depth) --j;
            if (i <= j) {
                std::swap(quads[i], quads[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) SortQuads(quads, lo, j);
            lo = i;
        } else {
            if (i < hi) SortQuads(quads, i, hi);
            hi = j;
        }
    }
}

void Plocha(const TPanelTexts& texts, TViewState& state, TPicture& picture, TDrawingHost& host,
            TDrawingReport& report) {
    report = TDrawingReport{};
    const TReadResult read = ReadParameters(texts, state);
    if (read.BadNumber) {
        report.BadNumber = read.BadNumber;
        report.Message = MsgCompileBadNumber;
        host.ShowError(report.Message);
        return;
    }
    host.ShowViewWindow();
    try {
        DrawSurface(read.Inputs, state, picture, host, report);
    } catch (const TFloatFault&) {
        // What was painted so far stays, and is shown.
        host.RepaintPicture();
        throw;
    }
}
