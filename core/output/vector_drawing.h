// The drawing as shapes instead of pixels: the cells' triangles and edges in the order that
// the painting paints them, at the projection's coordinates before they are rounded to pixels.
#pragma once

#include <array>
#include <span>

#include "core/drawing/quads.h"
#include "core/drawing/surface_options.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/picture.h"

// A point of the picture in pixel units: x to the right, y down, from the picture's top-left
// corner; the centre of pixel (column c, row r) is (c + 0.5, r + 0.5).
struct TVectorPoint {
    double X = 0;
    double Y = 0;

    bool operator==(const TVectorPoint&) const = default;
};

// Receives the shapes of a drawing, back to front.
class TVectorSink {
  public:
    virtual ~TVectorSink() = default;
    // A filled triangle; the painting fills its edges' pixels too.
    virtual void Triangle(const std::array<TVectorPoint, 3>& corners, TColor colour) = 0;
    // An edge, one pixel wide.
    virtual void Segment(TVectorPoint from, TVectorPoint to, TColor colour) = 0;
};

// Hands the sink the shapes that PaintSurface paints for the cells into a picture of that
// size: the same shapes in the same order, each left out where the painting leaves it out
// (a corner not in front of the eye, or a pixel outside the picture), with the same colours.
// A floating-point fault comes where the painting's would, after the shapes before it.
void TraceSurface(std::span<const TQuad> cells, const TCamera& camera, const TPixelMapping& mapping,
                  const TSurfaceOptions& options, const TPicture& picture, TVectorSink& sink);
