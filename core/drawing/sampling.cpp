// The walk over the parameter grid, each grid point evaluated once per drawing.
#include "core/drawing/sampling.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/formula/grid_evaluator.h"
#include "core/numeric/extended.h"
#include "core/numeric/portable.h"
#include "core/numeric/stored_arithmetic.h"
#include "core/perspective/quick_answers.h"

namespace {

// 1/n rounded once to the 64-bit significand: a step's share of its range.
TExtended NearestReciprocal(int n) {
    return TExtended(1) / TExtended(n);
}

// Evaluates x, y and z in this order at (r, s), as EvaluateFormula would one after the other;
// stops at the first message (the point then carries no meaning).
std::string_view EvaluatePoint(TGridEvaluator& grid, double r, double s, TPoint3D& corner) {
    TGridPoint point;
    const std::string_view message = grid.Evaluate(r, s, point);
    corner = {point.X, point.Y, point.Z};
    return message;
}

// The distinct points of a walk, in the order it found them.
struct TPointList {
    std::vector<TPoint3D>& Points;
    int CellLimit = 0;
    uint32_t Count = 0;

    // Room for one more point; a cell adds at most four.
    void MakeRoom() {
        if (Count == Points.size())
            Points.resize(std::min<size_t>(4 * static_cast<size_t>(CellLimit),
                                           std::max<size_t>(2 * Count, 2048)));
    }
};

// Room for cell n of the walk (n < cellLimit).
void MakeRoomForCell(std::vector<TSampledCell>& cells, int n, int cellLimit) {
    const auto needed = static_cast<size_t>(n) + 1;
    if (needed > cells.size())
        cells.resize(std::min<size_t>(cellLimit, std::max<size_t>(2 * cells.size(), 2048)));
}

// The surface points already found in this drawing, by their exact parameter values. A grid
// point is a corner of up to four cells, and the running r and s usually come back to the
// same doubles, so most corners are found here instead of being evaluated again; the point
// is the same as a new evaluation would give, since the formulas read nothing else. A point
// whose evaluation failed ended the drawing and is never kept. The table keeps the points of
// the two grid lines of r that the walk's column lies between, each at its place on its line
// of s: the cells around a grid point look at the same place, and the table, a few columns'
// worth, is read and written in order. It lives as long as the program; a new drawing only
// counts one generation on.
class TSurfacePoints {
  public:
    // A new drawing of a grid with steps of s.
    void NewDrawing(int stepsOfS) {
        ++Generation;
        LineLength = static_cast<size_t>(stepsOfS) + 3;
        if (Entries.size() < 2 * LineLength) Entries.resize(2 * LineLength);
    }

    // The point at (r, s), the grid point on line lineR of r and lineS of s, into corner, and
    // its place in the list of distinct points (a new point is added to it).
    std::string_view Evaluate(TGridEvaluator& grid, double r, double s, uint32_t lineR,
                              uint32_t lineS, TPoint3D& corner, uint32_t& index, TPointList& list) {
        const auto rBits = BitCast<uint64_t>(r);
        const auto sBits = BitCast<uint64_t>(s);
        TEntry& entry = Entries[(lineR & 1) * LineLength + lineS % LineLength];
        if (entry.Generation == Generation && entry.R == rBits && entry.S == sBits) {
            corner = entry.Point;
            index = entry.Index;
            return {};
        }
        const std::string_view message = EvaluatePoint(grid, r, s, corner);
        if (!message.empty()) return message;
        list.MakeRoom();
        index = list.Count++;
        list.Points[index] = corner;
        entry = {Generation, rBits, sBits, corner, index};
        return message;
    }

  private:
    struct TEntry {
        uint64_t Generation = 0;
        uint64_t R = 0;
        uint64_t S = 0;
        TPoint3D Point;
        uint32_t Index = 0;
    };

    std::vector<TEntry> Entries;
    size_t LineLength = 0;
    uint64_t Generation = 0;
};

// What a walk works with: the three formulas of the drawing under way at the points of its
// grid (the parts that read only r or only s computed once for each of their values), and the
// points found. Large, so made on the heap by the first walk, not at the program's start, and
// kept for the program; one drawing at a time.
struct TWalkTables {
    TGridEvaluator Grid;
    TSurfacePoints Points;
};
std::unique_ptr<TWalkTables> WalkTables;

// value + step and value - step in extended precision, stored as a double, as every move of
// the running r and s is.
double Advance(double value, double step) {
    return StoredSum(value, step);
}
double Retreat(double value, double step) {
    return StoredDifference(value, step);
}

double SquaredDistance(TPoint3D a, TPoint3D b) {
    if constexpr (ExtendedInSoftware) {
        if (const std::optional<double> quick = QuickSquaredDistance(a, b)) return *quick;
    }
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

// Where the walk stands: the cells finished, and whether the one under way has its P0.
struct TWalkPosition {
    int Cells = 0;
    bool HasP0 = false;
};

// Samples one cell at the running r and s, leaving r as it was and s one step further.
std::string_view SampleCell(TWalkTables& tables, const TGridSteps& steps, TRunningParameters& at,
                            TQuad& quad, TPointList& points, TWalkPosition& position) {
    // Corners 0 to 3 lie on these grid lines past the cell's own.
    static constexpr uint32_t NextR[4] = {0, 0, 1, 1};
    static constexpr uint32_t NextS[4] = {0, 1, 1, 0};
    const auto evaluate = [&](int corner) {
        return tables.Points.Evaluate(tables.Grid, at.R, at.S, quad.Column + NextR[corner],
                                      quad.Row + NextS[corner], quad.Corner[corner],
                                      quad.PointIndex[corner], points);
    };
    std::string_view message = evaluate(0);
    if (!message.empty()) return message;
    position.HasP0 = true;
    at.S = Advance(at.S, steps.DS);
    message = evaluate(1);
    if (!message.empty()) return message;
    at.R = Advance(at.R, steps.DR);
    message = evaluate(2);
    if (!message.empty()) return message;
    at.S = Retreat(at.S, steps.DS);
    message = evaluate(3);
    if (!message.empty()) return message;
    at.R = Retreat(at.R, steps.DR);
    at.S = Advance(at.S, steps.DS);
    return message;
}

// Walks the grid into cells; both loops test at their end, so there is at least one column
// and one cell per column. The cell under way is current until it is finished. Returns the
// first message, or "" (also when cancelled).
std::string_view WalkGrid(const TSurfaceFormulas& formulas, const TParameterLimits& limits,
                          const TGridSteps& steps, TGridSize grid, std::vector<TSampledCell>& cells,
                          TQuad& current, TPointList& points,
                          const std::function<bool()>& cancelled, TWalkPosition& position,
                          TRunningParameters& at, bool& stopped) {
    if (!WalkTables) WalkTables = std::make_unique<TWalkTables>();
    TWalkTables& tables = *WalkTables;
    tables.Points.NewDrawing(grid.S);
    tables.Grid.Prepare(formulas.X, formulas.Y, formulas.Z, grid.S);
    at = {limits.R1, 0};
    uint32_t column = 0;
    do {
        at.S = limits.S1;
        uint32_t row = 0;
        do {
            if (cancelled && cancelled()) {
                stopped = true;
                return {};
            }
            if (position.Cells == points.CellLimit) return MsgTooManyCells;
            MakeRoomForCell(cells, position.Cells, points.CellLimit);
            current.Column = column;
            current.Row = row++;
            const std::string_view message =
                SampleCell(tables, steps, at, current, points, position);
            if (!message.empty()) return message;
            cells[position.Cells] = {{current.PointIndex[0], current.PointIndex[1],
                                      current.PointIndex[2], current.PointIndex[3]},
                                     current.Column,
                                     current.Row};
            ++position.Cells;
            position.HasP0 = false;
        } while (at.S <= limits.S2);
        at.R = Advance(at.R, steps.DR);
        ++column;
    } while (at.R <= limits.R2);
    return {};
}

// The cell with its corners' points.
void ExpandCell(const TSampledCell& cell, std::span<const TPoint3D> points, TQuad& quad) {
    for (int k = 0; k < 4; ++k) {
        quad.PointIndex[k] = cell.PointIndex[k];
        quad.Corner[k] = points[cell.PointIndex[k]];
    }
    quad.Column = cell.Column;
    quad.Row = cell.Row;
}

bool SameBits(double a, double b) {
    return BitCast<uint64_t>(a) == BitCast<uint64_t>(b);
}

} // namespace

TGridSteps SetSteps(const TParameterLimits& limits, TGridSize grid) {
    return {StoreDouble(Checked((TExtended(limits.R2) - limits.R1) * NearestReciprocal(grid.R))),
            StoreDouble(Checked((TExtended(limits.S2) - limits.S1) * NearestReciprocal(grid.S)))};
}

std::string_view CompileSurface(const TDrawingInputs& inputs, TSurfaceFormulas& formulas) {
    std::string_view message = CompileFormula(inputs.RovX, formulas.X, inputs.Parameters);
    if (message.empty()) message = CompileFormula(inputs.RovY, formulas.Y, inputs.Parameters);
    if (message.empty()) message = CompileFormula(inputs.RovZ, formulas.Z, inputs.Parameters);
    return message;
}

TSurfaceSampling::TSurfaceSampling() = default;
TSurfaceSampling::~TSurfaceSampling() = default;

bool TSurfaceSampling::Holds(const TDrawingInputs& inputs) const {
    return Valid && inputs.RovX == TextX && inputs.RovY == TextY && inputs.RovZ == TextZ &&
           SameBits(inputs.Limits.R1, Limits.R1) && SameBits(inputs.Limits.R2, Limits.R2) &&
           SameBits(inputs.Limits.S1, Limits.S1) && SameBits(inputs.Limits.S2, Limits.S2) &&
           inputs.Options.Grid == Grid && SameParameterValues(inputs.Parameters, Parameters);
}

void TSurfaceSampling::Sample(const TDrawingInputs& inputs,
                              const std::function<bool()>& cancelled) {
    static std::atomic<uint64_t> walks{0};
    WalkStamp = ++walks;
    Valid = false;
    TextX = inputs.RovX;
    TextY = inputs.RovY;
    TextZ = inputs.RovZ;
    Parameters.assign(inputs.Parameters.begin(), inputs.Parameters.end());
    Limits = inputs.Limits;
    Grid = inputs.Options.Grid;
    Walk(inputs, cancelled);
}

void TSurfaceSampling::Walk(const TDrawingInputs& inputs, const std::function<bool()>& cancelled) {
    End = TSamplingEnd{};
    TWalkPosition position;
    TPointList points{PointStore, CellLimit(Grid), 0};
    // Room at once for the cells and points a walk over the grid usually finds, one more
    // column and row than its steps (and a few points more: where the running values come
    // back to other doubles, a grid point is found twice), so that a fine grid's lists are
    // not grown step by step.
    const auto usual = static_cast<size_t>(Grid.R + 2) * static_cast<size_t>(Grid.S + 2);
    if (Store.size() < usual) Store.resize(usual);
    if (PointStore.size() < usual + usual / 16) PointStore.resize(usual + usual / 16);
    bool stopped = false;
    TRunningParameters at;
    try {
        Steps = SetSteps(inputs.Limits, Grid);
        End.StepsSet = true;
        TSurfaceFormulas formulas;
        End.Message = CompileSurface(inputs, formulas);
        if (End.Message.empty())
            End.Message = WalkGrid(formulas, inputs.Limits, Steps, Grid, Store, Unfinished, points,
                                   cancelled, position, at, stopped);
        if (!End.Message.empty()) End.Kind = TSamplingEnd::TKind::Message;
    } catch (const TFloatFault& fault) {
        End.Kind = TSamplingEnd::TKind::Fault;
        End.Fault = fault.Kind();
    }
    End.Cells = position.Cells;
    End.UnfinishedHasP0 = position.HasP0;
    End.EndR = at.R;
    End.EndS = at.S;
    PointCount = points.Count;
    Valid = !stopped;
}

std::string_view TSurfaceSampling::Place(TPoint3D eye, std::span<TQuad> quads, int& cells,
                                         TGridSteps& steps) const {
    assert(Valid);
    cells = 0;
    if (!End.StepsSet) RaiseFloatFault(End.Fault);
    steps = Steps;
    const std::span<const TPoint3D> points = Points();
    const bool complete = End.Kind == TSamplingEnd::TKind::Complete;
    const std::span<TDepthKey> keys = DepthKeys(static_cast<size_t>(End.Cells));
    // The list as a drawing that ends here leaves it: the cells in the walk's order, those
    // before the count with their depths, and the unfinished cell where the walk began one.
    const auto placeInWalkOrder = [&] {
        for (int n = 0; n < End.Cells; ++n) {
            ExpandCell(Store[n], points, quads[n]);
            if (n < cells) quads[n].Depth = keys[n].Depth;
        }
        if (!complete && static_cast<size_t>(End.Cells) < quads.size())
            quads[End.Cells] = Unfinished;
    };
    // The depth of each cell whose P0 the walk reached, in the walk's order: a depth that
    // overflows ends the drawing there, before anything the walk met later.
    double unfinishedDepth = 0;
    try {
        for (; cells < End.Cells; ++cells) {
            const auto n = static_cast<uint32_t>(cells);
            keys[n] = {SquaredDistance(eye, points[Store[n].PointIndex[0]]), n};
        }
        if (End.UnfinishedHasP0) unfinishedDepth = SquaredDistance(eye, Unfinished.Corner[0]);
    } catch (const TFloatFault&) {
        placeInWalkOrder();
        throw;
    }
    if (complete) {
        // Placed in the order SortQuads gives them, each cell written once, in its place.
        SortDepthKeys(keys);
        for (size_t k = 0; k < keys.size(); ++k) {
            ExpandCell(Store[keys[k].Cell], points, quads[k]);
            quads[k].Depth = keys[k].Depth;
        }
        return {};
    }
    placeInWalkOrder();
    if (End.UnfinishedHasP0) quads[cells].Depth = unfinishedDepth;
    if (End.Kind == TSamplingEnd::TKind::Fault) RaiseFloatFault(End.Fault);
    return End.Message;
}
