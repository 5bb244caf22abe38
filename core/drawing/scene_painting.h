// What a view of a scene paints, as one list of shapes far to near, made by one of the two
// hidings from the sampled objects and read by every output: the picture, SVG and PDF.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/drawing/drawing_host.h"
#include "core/drawing/scene_sampling.h"
#include "core/drawing/surface_drawing.h"
#include "core/hiding/hiding_tree.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/screen_point.h"

// Shown when the exact hiding would cut the scene into more pieces than a drawing can hold.
constexpr std::string_view MsgTooManyPieces = "Příliš mnoho dílů: zvolte hrubší mřížku";

// One shape of the list.
struct TSceneShape {
    enum class TKind : uint8_t {
        Cell,    // a surface's cell, painted by the program's steps for a cell
        Polygon, // a convex polygon, filled and outlined in its colour
        Line,    // a line one pixel wide
        Stroke,  // a line Width pixels wide with round ends
        Dot,     // a disc Width pixels across
    };
    TKind Kind = TKind::Polygon;
    TColor Colour;
    uint16_t Surface = 0; // a cell's surface: 0 the panel's, k the added object k - 1
    uint32_t First = 0;   // a cell's place in its surface's cells; else its first point
    uint32_t Count = 0;   // its points
    double Width = 1;
};

// How the cells of one surface are painted.
struct TCellStyle {
    TSurfaceOptions Options;
    TSideColours Colours = SideColours;
};

// The list of one view.
struct TScenePainting {
    std::vector<TSceneShape> Shapes; // far to near
    std::vector<TVectorPoint> Points;
    std::vector<std::vector<TQuad>> Cells; // by surface, for the order hiding
    std::vector<TCellStyle> Styles;        // by surface
    TCamera Camera;
    TPixelMapping Mapping;
};

// The working state that a scene's drawings keep between them.
struct TSceneSampling::TWork {
    TScenePainting Painting;
    // The exact hiding's tree, and what it was made of.
    THidingTree Tree;
    bool TreeBuilt = false;
    // The triangles the tree was made of, two for each cell of each surface drawn (the tree
    // leaves out those without area), and for each the surface (bits 32 and up) and cell.
    std::vector<THidingTriangle> TreeTriangles;
    std::vector<uint64_t> TreeOwners;
    // The samplings (by their stamps) and meshes of the surfaces drawn into the tree: while
    // they are the same, so are its triangles, and a new view does not gather them again.
    std::vector<std::pair<uint64_t, int>> TreeSources;
    std::vector<uint32_t> Order;
};

// Makes the list of the scene as sampled (the panel's cells already placed into
// painting.Cells[0]) for the camera and mapping: by the order hiding or the exact one, with
// the axes when asked for. A fault propagates with its source in report; a message (too many
// pieces) is returned with the source set; a stop asked for by the host sets report.Cancelled.
std::string_view MakeScenePainting(const TDrawingInputs& inputs, TSceneSampling& scene,
                                   const TCamera& camera, const TPixelMapping& mapping,
                                   const TPicture& picture, TDrawingHost& host,
                                   TDrawingReport& report);

// Where the shapes go.
class TSceneCanvas {
  public:
    virtual ~TSceneCanvas() = default;
    virtual void Cell(const TQuad& quad, const TCellStyle& style) = 0;
    virtual void Polygon(std::span<const TVectorPoint> corners, TColor colour) = 0;
    virtual void Line(TVectorPoint from, TVectorPoint to, TColor colour) = 0;
    virtual void Stroke(TVectorPoint from, TVectorPoint to, double width, TColor colour) = 0;
    virtual void Dot(TVectorPoint centre, double diameter, TColor colour) = 0;
};

// Paints the list onto the canvas far to near, asking the host (when there is one) whether to
// stop before each shape and for a repaint after the shapes whose count from the last is a
// multiple of 100, as the painting of cells does; repaints counts them. False when stopped.
bool PaintScene(const TScenePainting& painting, TSceneCanvas& canvas, TDrawingHost* host,
                int& repaints);

// The canvas of a picture: cells by the program's own triangles and lines, the other shapes by
// raster/shapes.h.
class TPictureCanvas : public TSceneCanvas {
  public:
    TPictureCanvas(const TCamera& camera, const TPixelMapping& mapping, TPicture& picture)
        : Camera(camera), Mapping(mapping), Picture(picture) {}
    void Cell(const TQuad& quad, const TCellStyle& style) override;
    void Polygon(std::span<const TVectorPoint> corners, TColor colour) override;
    void Line(TVectorPoint from, TVectorPoint to, TColor colour) override;
    void Stroke(TVectorPoint from, TVectorPoint to, double width, TColor colour) override;
    void Dot(TVectorPoint centre, double diameter, TColor colour) override;

  private:
    const TCamera& Camera;
    const TPixelMapping& Mapping;
    TPicture& Picture;
};
