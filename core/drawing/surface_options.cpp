// Reading and writing the drawing's choices beyond the panel's inputs.
#include "core/drawing/surface_options.h"

#include <algorithm>
#include <limits>

#include "core/drawing/number_reader.h"

std::optional<TGridSize> ReadGrid(std::string_view text) {
    const size_t cross = text.find('x');
    if (cross == text.npos) return std::nullopt;
    const std::optional<int> r = ReadWholeNumber(text.substr(0, cross), 1, MaxGridSide);
    const std::optional<int> s = ReadWholeNumber(text.substr(cross + 1), 1, MaxGridSide);
    if (!r || !s) return std::nullopt;
    return TGridSize{*r, *s};
}

std::string GridText(TGridSize grid) {
    return std::to_string(grid.R) + "x" + std::to_string(grid.S);
}

std::optional<int> ReadMesh(std::string_view text) {
    if (text == "all") return EveryEdge;
    return ReadWholeNumber(text, 0, std::numeric_limits<int>::max());
}

std::string MeshText(int mesh) {
    return mesh == EveryEdge ? "all" : std::to_string(mesh);
}

std::optional<bool> ReadSwitch(std::string_view text) {
    if (text == "on") return true;
    if (text == "off") return false;
    return std::nullopt;
}

std::optional<THiding> ReadHiding(std::string_view text) {
    if (text == "order") return THiding::Order;
    if (text == "exact") return THiding::Exact;
    return std::nullopt;
}

int CellLimit(TGridSize grid) {
    constexpr int DefaultLimit = 50001;
    return std::max(DefaultLimit, 2 * (grid.R + 2) * (grid.S + 2));
}
