// A point of the picture in pixel units, not rounded: what the shapes beyond the program's own
// triangles and lines are drawn from.
#pragma once

// x to the right, y down, from the picture's top-left corner; the centre of pixel (column c,
// row r) is (c + 0.5, r + 0.5).
struct TVectorPoint {
    double X = 0;
    double Y = 0;

    bool operator==(const TVectorPoint&) const = default;
};
