// Painting the sorted cells back to front: two filled triangles each, coloured by whether they
// face the eye, with black edges.
#pragma once

#include <span>

#include "core/drawing/drawing_host.h"
#include "core/drawing/quads.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/picture.h"

// Whether the triangle (previous, corner, next) faces the eye: the angle between its normal
// (next - corner) x (previous - corner) and the vector from the corner to the eye is below
// 90 degrees. A degenerate triangle faces away. Overflow fault for coordinates near the
// double range.
bool FacesEye(TPoint3D previous, TPoint3D corner, TPoint3D next, TPoint3D eye);

// Triangle A = (P0, P1, P2) filled, its edges P0 P1 and P1 P2; triangle B = (P2, P3, P0)
// filled, its edges P2 P3 and P3 P0; the diagonal P0 P2 only where the cell folds from its
// front to its back side. A triangle faces the eye when the angle between the view vector
// (from its middle corner to the eye) and its normal is below 90 degrees.
void PaintQuad(const TQuad& quad, const TCamera& camera, const TPixelMapping& mapping,
               TPicture& picture);

// Paints the cells, whose corners are the points their PointIndex names, from the last to the
// first, asking the host for a repaint after every
// index divisible by 100; repaints counts them as they happen. Returns false when the host
// asked to stop before the last cell was painted.
bool PaintSurface(std::span<const TQuad> cells, std::span<const TPoint3D> points,
                  const TCamera& camera, const TPixelMapping& mapping, TPicture& picture,
                  TDrawingHost& host, int& repaints);
