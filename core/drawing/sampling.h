// Sampling the surface: the grid steps, the three compiled formulas and the walk over the
// parameter grid that fills the cell list, kept for any number of views.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/inputs.h"
#include "core/drawing/quads.h"
#include "core/formula/compiler.h"
#include "core/numeric/float_fault.h"

// The steps of r and s between neighbouring samples.
struct TGridSteps {
    double DR = 0;
    double DS = 0;
};

// (R2 - R1) / grid.R and (S2 - S1) / grid.S as the products with the extended values nearest
// to 1 / grid.R and 1 / grid.S in extended precision, rounded once (for the default grid the
// products with 0.0125 and 0.05); the plain double products differ in the last place for many
// limits, and with them the count of columns and cells. Too large: overflow fault.
TGridSteps SetSteps(const TParameterLimits& limits, TGridSize grid);

// The three compiled formulas of a drawing.
struct TSurfaceFormulas {
    TRpnProgram X, Y, Z;
};

// Compiles the x, y and z formula in this order with the inputs' parameters; the first
// message, or "".
std::string_view CompileSurface(const TDrawingInputs& inputs, TSurfaceFormulas& formulas);

// Shown when the parameter ranges need more cells than the grid's limit (CellLimit): equal
// limits, or a step that vanishes against the running value.
constexpr std::string_view MsgTooManyCells = "Příliš mnoho buněk: zkontrolujte meze r a s";

// How a walk over the grid ended: after all its cells, at a message or at a fault.
struct TSamplingEnd {
    enum class TKind { Complete, Message, Fault };
    TKind Kind = TKind::Complete;
    std::string_view Message;                          // for a message
    TFloatFaultKind Fault = TFloatFaultKind::Overflow; // for a fault
    bool StepsSet = false;        // false: the steps themselves faulted, before any formula
    int Cells = 0;                // cells finished
    bool UnfinishedHasP0 = false; // the end came after P0 of cell Cells was evaluated
    // The parameters of the evaluation that ended the walk with a message or a fault.
    double EndR = 0;
    double EndS = 0;
};

// A finished cell of a walk: its corners' places in the list of points, and its grid lines.
struct TSampledCell {
    uint32_t PointIndex[4] = {};
    uint32_t Column = 0;
    uint32_t Row = 0;
};

// A surface sampled once for its formula texts, parameter limits and grid, and placed before any
// number of eyes: a new view needs no compiling or evaluating. Sampling, then placing, gives
// the cells, their depths, and the message or fault that ends the drawing exactly as one walk
// that computes each cell's depth right after its P0 and stops at the first failure.
class TSurfaceSampling {
  public:
    TSurfaceSampling();
    ~TSurfaceSampling();

    // Whether this holds the surface of exactly these formula texts, parameter limits, grid and
    // values of the scene's parameters.
    bool Holds(const TDrawingInputs& inputs) const;

    // Sets the steps, compiles the formulas and walks the grid column by column from (R1, S1),
    // the running r and s moved by adding and subtracting the steps, each sum stored as a
    // double; keeps the cells and how the walk ended (a fault is kept, not thrown). Stops
    // early, holding nothing, when cancelled (asked once per cell) turns true.
    void Sample(const TDrawingInputs& inputs, const std::function<bool()>& cancelled = {});

    // The cells Place may fill: those the walk finished and an unfinished one.
    size_t CellsPlaced() const {
        return static_cast<size_t>(std::min(End.Cells + 1, CellLimit(Grid)));
    }

    // The cells the walk finished, each naming its corners in Points.
    std::span<const TSampledCell> Cells() const {
        return std::span(Store).first(static_cast<size_t>(End.Cells));
    }

    // How the walk ended.
    const TSamplingEnd& Ending() const { return End; }

    // Copies the cells into quads from index 0 (an unfinished one too), each finished cell's
    // Depth the squared distance from the eye to its P0, and ends as the walk ended: throws a
    // depth fault met first, then the walk's fault; else returns its message or "". cells
    // counts the cells before the end as the walk counts them; steps are set once known.
    // The cells of a walk that went over the whole grid are placed sorted, as SortQuads
    // would sort them; else in the walk's order.
    std::string_view Place(TPoint3D eye, std::span<TQuad> quads, int& cells,
                           TGridSteps& steps) const;

    // The distinct points of the cells, which their PointIndex name.
    std::span<const TPoint3D> Points() const { return {PointStore.data(), PointCount}; }

    // A number that no other sampling of the program's, nor another walk of this one, has:
    // what is made from the cells and points may be kept while it stays the same.
    uint64_t Stamp() const { return WalkStamp; }

  private:
    void Walk(const TDrawingInputs& inputs, const std::function<bool()>& cancelled);

    std::string TextX, TextY, TextZ;
    std::vector<TFormulaParameter> Parameters; // the scene's, as sampled
    TParameterLimits Limits;
    TGridSize Grid;
    bool Valid = false;
    TGridSteps Steps;
    TSamplingEnd End;
    // The cells and the points as the walk found them. They grow as a walk needs them, up to
    // the grid's CellLimit and four points a cell, and keep their room: only a walk longer than
    // any before allocates.
    std::vector<TSampledCell> Store;
    TQuad Unfinished; // the cell under way when the walk ended early
    std::vector<TPoint3D> PointStore;
    size_t PointCount = 0;
    uint64_t WalkStamp = 0;
};
