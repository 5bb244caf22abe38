// One space segment or triangle drawn in perspective, its corners projected anew. The painting
// finds a cell's corners once for all its segments and triangles (corner_pixels.h); these
// one-call forms are what tests and benchmarks hold that painting against.
#pragma once

#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/picture.h"

// Draws the segment AB in perspective; left out whole when an end lies outside the picture
// or on or behind the plane through the eye parallel to the picture plane.
void DrawSegment3D(const TCamera& camera, const TPixelMapping& mapping, TPicture& picture,
                   TPoint3D a, TPoint3D b, TColor colour);

// Fills the triangle ABC in perspective; left out whole as DrawSegment3D.
void FillTriangle3D(const TCamera& camera, const TPixelMapping& mapping, TPicture& picture,
                    TPoint3D a, TPoint3D b, TPoint3D c, TColor colour);
