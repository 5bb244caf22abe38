// Sampling the surface: the grid steps, the three compiled formulas and the walk over the
// parameter grid that fills the cell list.
#pragma once

#include <span>
#include <string_view>

#include "core/drawing/inputs.h"
#include "core/drawing/quads.h"
#include "core/formula/compiler.h"

// The steps of r and s between neighbouring samples.
struct TGridSteps {
    double DR = 0;
    double DS = 0;
};

// (R2 - R1) / 80 and (S2 - S1) / 20 as the products with 0.0125 and 0.05 in extended
// precision, rounded once; the plain double products differ in the last place for many
// limits, and with them the count of columns and cells. Too large: overflow fault.
TGridSteps SetSteps(const TParameterLimits& limits);

// The three compiled formulas of a drawing.
struct TSurfaceFormulas {
    TRpnProgram X, Y, Z;
};

// Compiles the x, y and z formula in this order; the first message, or "".
std::string_view CompileSurface(const TDrawingInputs& inputs, TSurfaceFormulas& formulas);

// Shown when the parameter ranges need more cells than the list holds (equal limits, or a
// step that vanishes against the running value).
constexpr std::string_view MsgTooManyCells = "Příliš mnoho buněk: zkontrolujte meze r a s";

// Walks the parameter grid column by column from (R1, S1) into quads from index 0: each cell's
// corners evaluated x, y, z in turn, its Depth the squared distance from the eye to P0 right
// after P0. The running r and s move by adding and subtracting the steps, each sum stored as a
// double. cells counts the cells finished, also when a message or a fault ends the walk; a
// corner evaluated before the end stays in the unfinished cell. Returns the first evaluation
// message, MsgTooManyCells when the next cell would not fit, or "".
std::string_view SampleSurface(const TSurfaceFormulas& formulas, const TParameterLimits& limits,
                               const TGridSteps& steps, TPoint3D eye, std::span<TQuad> quads,
                               int& cells);
