// Painting the sorted cells back to front: two filled triangles each, coloured by whether they
// face the eye, with black edges.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/drawing/colours.h"
#include "core/drawing/drawing_host.h"
#include "core/drawing/quads.h"
#include "core/drawing/surface_options.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/picture.h"

// Whether the triangle (previous, corner, next) faces the eye: the angle between its normal
// (next - corner) x (previous - corner) and the vector from the corner to the eye is below
// 90 degrees. A degenerate triangle faces away. Overflow fault for coordinates near the
// double range.
bool FacesEye(TPoint3D previous, TPoint3D corner, TPoint3D next, TPoint3D eye);

// The cosine of the angle between the normal of the triangle (previous, corner, next), as
// FacesEye forms it, and the vector from the corner to the eye; 0 for a degenerate triangle.
double FacingCosine(TPoint3D previous, TPoint3D corner, TPoint3D next, TPoint3D eye);

// A side's colour darkened by the angle between a triangle's normal and the direction to the
// eye: itself where the eye looks straight at the triangle, a third of it (rounded) where it
// looks along it. In integers from the cosine's size in 255ths, the same on every machine.
TColor ShadedColor(TColor side, double cosine);

// Whether the cell sides on grid line number line are drawn with the given mesh.
constexpr bool OnMesh(uint32_t line, int mesh) {
    return mesh == EveryEdge || (mesh > 0 && line % static_cast<uint32_t>(mesh) == 0);
}

// The steps of painting one cell, in their order, through draw: draw.Fill(corners, colour)
// fills triangle A = (P0, P1, P2), then draw.Edge(corners) draws its edges P0 P1 and P1 P2;
// then triangle B = (P2, P3, P0) and its edges P2 P3 and P3 P0; last the diagonal P0 P2, only
// where the cell folds from its front to its back side. Each facing test comes just before its
// triangle, so a fault there leaves what came before drawn. Corners are indices 0 to 3.
// A mesh other than EveryEdge leaves out the sides not on its grid lines, and the diagonal;
// shading darkens each triangle's colour.
// The sides take the given colours.
template <typename TDraw>
void PaintCellSteps(const TQuad& quad, TPoint3D eye, const TSurfaceOptions& options, TDraw& draw,
                    const TSideColours& sides = SideColours) {
    const auto& [p0, p1, p2, p3] = quad.Corner;
    const auto colour = [&](bool front, TPoint3D previous, TPoint3D corner, TPoint3D next) {
        const TColor side = front ? sides.Front : sides.Back;
        return options.Shade ? ShadedColor(side, FacingCosine(previous, corner, next, eye)) : side;
    };
    const int mesh = options.Mesh;
    const bool frontA = FacesEye(p0, p1, p2, eye);
    draw.Fill(std::array<int, 3>{0, 1, 2}, colour(frontA, p0, p1, p2));
    if (OnMesh(quad.Column, mesh)) draw.Edge(std::array<int, 2>{0, 1});
    if (OnMesh(quad.Row + 1, mesh)) draw.Edge(std::array<int, 2>{1, 2});
    const bool frontB = FacesEye(p2, p3, p0, eye);
    draw.Fill(std::array<int, 3>{2, 3, 0}, colour(frontB, p2, p3, p0));
    if (OnMesh(quad.Column + 1, mesh)) draw.Edge(std::array<int, 2>{2, 3});
    if (OnMesh(quad.Row, mesh)) draw.Edge(std::array<int, 2>{3, 0});
    if (mesh == EveryEdge && frontA != frontB) draw.Edge(std::array<int, 2>{0, 2});
}

// The cell's steps painted into the picture, each corner projected once for the cell.
void PaintQuad(const TQuad& quad, const TCamera& camera, const TPixelMapping& mapping,
               const TSurfaceOptions& options, TPicture& picture,
               const TSideColours& sides = SideColours);

// Paints the cells, whose corners are the points their PointIndex names, from the last to the
// first, asking the host for a repaint after every
// index divisible by 100; repaints counts them as they happen. Returns false when the host
// asked to stop before the last cell was painted.
bool PaintSurface(std::span<const TQuad> cells, std::span<const TPoint3D> points,
                  const TCamera& camera, const TPixelMapping& mapping,
                  const TSurfaceOptions& options, TPicture& picture, TDrawingHost& host,
                  int& repaints);
