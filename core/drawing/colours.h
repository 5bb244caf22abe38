// The colours of a drawing.
#pragma once

#include "core/raster/picture.h"

constexpr TColor BackgroundColor{255, 255, 230};
constexpr TColor FrontColor{255, 188, 112}; // a triangle that faces the eye
constexpr TColor BackColor{143, 235, 255};  // a triangle that faces away
constexpr TColor EdgeColor{0, 0, 0};

// The colours of a surface's two sides.
struct TSideColours {
    TColor Front;
    TColor Back;
    bool operator==(const TSideColours&) const = default;
};
constexpr TSideColours SideColours{FrontColor, BackColor};
