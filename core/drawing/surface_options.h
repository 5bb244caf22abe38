// The choices a drawing offers beyond the panel's inputs: how finely the surface is sampled,
// which of its cells' edges are drawn, and whether its triangles are shaded.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The number of steps of r and of s across their ranges.
struct TGridSize {
    int R = 80;
    int S = 20;
    bool operator==(const TGridSize&) const = default;
};

// The most steps a side of the grid has.
constexpr int MaxGridSide = 1000;

// The grids offered as ready choices, the default first.
constexpr std::array<TGridSize, 4> GridChoices{{{80, 20}, {160, 40}, {320, 80}, {640, 160}}};

// How hidden parts are removed: by painting the cells, curve segments and points of every
// object far to near by their depth keys (the program's way), or exactly: what is nearest the
// eye at each point of the picture is shown, also where surfaces cross.
enum class THiding { Order, Exact };

// The mesh that draws every side of every cell and, where a cell folds from its front to its
// back side, its diagonal.
constexpr int EveryEdge = -1;

struct TSurfaceOptions {
    TGridSize Grid;
    // The cell sides drawn: those on every Mesh-th grid line of r and of s, counted from the
    // first; 0: none; EveryEdge: every side and the fold diagonals.
    int Mesh = EveryEdge;
    // Each triangle's colour darkened by the angle between its normal and the eye's direction.
    bool Shade = false;
    // How hidden parts are removed.
    THiding Hiding = THiding::Order;
    // The three coordinate axes drawn with arrowheads and their letters.
    bool Axes = false;
    bool operator==(const TSurfaceOptions&) const = default;
};

// "RxS" with R and S whole numbers from 1 to MaxGridSide ("160x40"); nothing for any other
// text.
std::optional<TGridSize> ReadGrid(std::string_view text);
std::string GridText(TGridSize grid);

// A whole number of at least 0 written with digits ("4"), or "all" for EveryEdge; nothing
// for any other text.
std::optional<int> ReadMesh(std::string_view text);
std::string MeshText(int mesh);

// "on" or "off"; nothing for any other text.
std::optional<bool> ReadSwitch(std::string_view text);
constexpr std::string_view SwitchText(bool on) {
    return on ? "on" : "off";
}

// "order" or "exact"; nothing for any other text.
std::optional<THiding> ReadHiding(std::string_view text);
constexpr std::string_view HidingText(THiding hiding) {
    return hiding == THiding::Exact ? "exact" : "order";
}

// What ReadGrid and ReadMesh take, for messages.
constexpr std::string_view GridExpected = "RxS, each side a whole number from 1 to 1000";
constexpr std::string_view MeshExpected = "a whole number of at least 0, or all";
constexpr std::string_view SwitchExpected = "on or off";
constexpr std::string_view HidingExpected = "order or exact";

// The cells a walk over the grid may take before it is taken for one that would not end (a
// step that vanishes against the running value): room for the grid twice over, and never less
// than the 50001 cells of the default grid's list.
int CellLimit(TGridSize grid);
