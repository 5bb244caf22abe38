// Shapes at positions that are not rounded to pixels, clipped to the picture: convex polygons,
// lines, strokes with round ends and discs. A pixel belongs to a shape when its centre lies in
// it (its edge included); the program's own triangles and lines are in raster.h.
#pragma once

#include <span>

#include "core/raster/picture.h"
#include "core/raster/screen_point.h"

// Fills the pixels whose centres lie in the convex polygon (corners in either turn, at least
// one), its edges included: polygons that share an edge leave no pixel between them unfilled.
void FillConvexPolygon(TPicture& picture, std::span<const TVectorPoint> corners, TColor colour);

// The part of the segment ab inside the picture, drawn one pixel wide as DrawLine draws it
// between the pixels whose centres lie nearest the part's ends (ties to the even one), as the
// program rounds its cells' corners. Nothing for ends that are not finite.
void DrawClippedLine(TPicture& picture, TVectorPoint a, TVectorPoint b, TColor colour);

// The pixels within radius of the segment ab: a stroke of width 2 * radius with round ends.
void FillCapsule(TPicture& picture, TVectorPoint a, TVectorPoint b, double radius, TColor colour);

// The pixels within radius of the centre.
void FillDisc(TPicture& picture, TVectorPoint centre, double radius, TColor colour);
