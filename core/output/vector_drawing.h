// The drawing as shapes instead of pixels: the cells' triangles and edges in the order that
// the painting paints them, at the projection's coordinates before they are rounded to pixels.
#pragma once

#include <array>
#include <span>

#include "core/drawing/quads.h"
#include "core/drawing/scene_painting.h"
#include "core/drawing/surface_options.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/picture.h"
#include "core/raster/screen_point.h"

// Receives the shapes of a drawing, back to front.
class TVectorSink {
  public:
    virtual ~TVectorSink() = default;
    // A filled triangle; the painting fills its edges' pixels too.
    virtual void Triangle(const std::array<TVectorPoint, 3>& corners, TColor colour) = 0;
    // An edge, one pixel wide.
    virtual void Segment(TVectorPoint from, TVectorPoint to, TColor colour) = 0;
    // A piece of a surface that the exact hiding cut out: a filled convex polygon that meets
    // its neighbours without a gap.
    virtual void Polygon(std::span<const TVectorPoint> corners, TColor colour) = 0;
    // A line width pixels wide with round ends.
    virtual void Stroke(TVectorPoint from, TVectorPoint to, double width, TColor colour) = 0;
    // A disc diameter pixels across.
    virtual void Dot(TVectorPoint centre, double diameter, TColor colour) = 0;
};

// Hands the sink the shapes that PaintSurface paints for the cells into a picture of that
// size: the same shapes in the same order, each left out where the painting leaves it out
// (a corner not in front of the eye, or a pixel outside the picture), with the same colours.
// A floating-point fault comes where the painting's would, after the shapes before it.
void TraceSurface(std::span<const TQuad> cells, const TCamera& camera, const TPixelMapping& mapping,
                  const TSurfaceOptions& options, const TPicture& picture, TVectorSink& sink);

// Hands the sink the shapes of one cell as PaintQuad paints them, with the same faults.
void TraceCell(const TQuad& quad, const TCamera& camera, const TPixelMapping& mapping,
               const TCellStyle& style, const TPicture& picture, TVectorSink& sink);

// The canvas of a vector picture: each shape of a scene's list handed to the sink, the cells as
// TraceCell hands them.
class TVectorCanvas : public TSceneCanvas {
  public:
    TVectorCanvas(const TCamera& camera, const TPixelMapping& mapping, const TPicture& picture,
                  TVectorSink& sink)
        : Camera(camera), Mapping(mapping), Picture(picture), Sink(sink) {}
    void Cell(const TQuad& quad, const TCellStyle& style) override {
        TraceCell(quad, Camera, Mapping, style, Picture, Sink);
    }
    void Polygon(std::span<const TVectorPoint> corners, TColor colour) override {
        Sink.Polygon(corners, colour);
    }
    void Line(TVectorPoint from, TVectorPoint to, TColor colour) override {
        Sink.Segment(from, to, colour);
    }
    void Stroke(TVectorPoint from, TVectorPoint to, double width, TColor colour) override {
        Sink.Stroke(from, to, width, colour);
    }
    void Dot(TVectorPoint centre, double diameter, TColor colour) override {
        Sink.Dot(centre, diameter, colour);
    }

  private:
    const TCamera& Camera;
    const TPixelMapping& Mapping;
    const TPicture& Picture;
    TVectorSink& Sink;
};
