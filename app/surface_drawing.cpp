// The Start command's drawing: compile, sample, sort, paint.
#include "app/surface_drawing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "formula/compiler.h"
#include "formula/evaluator.h"
#include "formula/messages.h"
#include "view/camera.h"
#include "view/float_fault.h"
#include "view/pixel_mapping.h"
#include "view/raster.h"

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
std::string_view EvaluatePoint(const TSurfaceFormulas& formulas, const TViewState& state,
                               TPoint3D& corner) {
    std::string_view message;
    corner.X = EvaluateFormula(formulas.X, message, state);
    if (!message.empty()) return message;
    corner.Y = EvaluateFormula(formulas.Y, message, state);
    if (!message.empty()) return message;
    corner.Z = EvaluateFormula(formulas.Z, message, state);
    return message;
}

// The surface points already found in this drawing, by their exact parameter values. A grid
// point is a corner of up to four cells, and the running R and S usually come back to the
// same doubles, so most corners are found here instead of being evaluated again; the point
// is the same as a new evaluation would give, since the formulas read nothing else that
// changes during a drawing. A point whose evaluation failed ended the drawing and is never
// kept. The table lives as long as the program; a new drawing only counts one generation on.
class TSurfacePoints {
  public:
    void NewDrawing() { ++Generation; }

    std::string_view Evaluate(const TSurfaceFormulas& formulas, const TViewState& state,
                              TPoint3D& corner) {
        const uint64_t r = Bits(state.R);
        const uint64_t s = Bits(state.S);
        TEntry& entry = Entries[Slot(r, s)];
        if (entry.Generation == Generation && entry.R == r && entry.S == s) {
            corner = entry.Point;
            return {};
        }
        const std::string_view message = EvaluatePoint(formulas, state, corner);
        if (message.empty()) entry = {Generation, r, s, corner};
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

    static uint64_t Bits(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static size_t Slot(uint64_t r, uint64_t s) {
        const uint64_t mixed = (r * 0x9E3779B97F4A7C15ULL) ^ (s * 0xC2B2AE3D27D4EB4FULL);
        return static_cast<size_t>(mixed >> 52) % SlotCount;
    }

    std::array<TEntry, SlotCount> Entries{};
    uint64_t Generation = 0;
};

TSurfacePoints SurfacePoints;

std::string_view EvaluateCorner(const TSurfaceFormulas& formulas, const TViewState& state,
                                TPoint3D& corner) {
    return SurfacePoints.Evaluate(formulas, state, corner);
}

// value + step in extended precision, stored as a double, as every move of R and S is.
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
            const std::string_view message = SampleCell(formulas, state, QuadList[report.Cells]);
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

void Fill(TCornerPixels& corners, TPicture& picture, std::array<int, 3> triangle, TColor colour) {
    std::array<TPixelPoint, 3> pixels;
    if (corners.Find(triangle, pixels))
        FillTriangle(picture, pixels[0], pixels[1], pixels[2], colour);
}

void Edge(TCornerPixels& corners, TPicture& picture, std::array<int, 2> edge) {
    std::array<TPixelPoint, 2> pixels;
    if (corners.Find(edge, pixels)) DrawLine(picture, pixels[0], pixels[1], EdgeColor);
}

// Triangle A = (P0, P1, P2) filled, its edges P0 P1 and P1 P2; triangle B = (P2, P3, P0)
// filled, its edges P2 P3 and P3 P0; the diagonal P0 P2 only where the cell folds from its
// front to its back side.
void PaintQuad(const TQuad& quad, const TViewState& state, TPicture& picture) {
    const auto& [p0, p1, p2, p3] = quad.Corner;
    // Each corner's pixel is found once for the whole cell: the same bytes, and the same
    // fault, as FillTriangle3D and DrawSegment3D finding them anew on every call.
    TCornerPixels corners(state, quad.Corner);
    const bool frontA = FacesEye(p1, Cross(VecSub(p1, p2), VecSub(p1, p0)), state.Eye);
    Fill(corners, picture, {0, 1, 2}, frontA ? FrontColor : BackColor);
    Edge(corners, picture, {0, 1});
    Edge(corners, picture, {1, 2});
    const bool frontB = FacesEye(p3, Cross(VecSub(p3, p0), VecSub(p3, p2)), state.Eye);
    Fill(corners, picture, {2, 3, 0}, frontB ? FrontColor : BackColor);
    Edge(corners, picture, {2, 3});
    Edge(corners, picture, {3, 0});
    if (frontA != frontB) Edge(corners, picture, {0, 2});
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
    SurfacePoints.NewDrawing();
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

std::span<TQuad, QuadCapacity> Quads() {
    return QuadList;
}

void SortQuads(std::span<TQuad> quads, int lo, int hi) {
    // Each partition is sorted independently of the others, so recursing into the smaller
    // part and looping on the larger one gives the same order with a shallow stack.
    while (lo < hi) {
        int i = lo;
        int j = hi;
        const double pivot = quads[lo + (hi - lo) / 2].Depth;
        do {
            while (quads[i].Depth < pivot)
                ++i;
            while (pivot < quads[j].Depth)
                --j;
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
