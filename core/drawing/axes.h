// The coordinate axes of a drawing: three lines from the origin with arrowheads and the letters
// x, y and z beyond their ends, drawn by the core from a stroke font of its own so that every
// output shows the same letters. All are curves in space, hidden like the scene's curves.
#pragma once

#include <vector>

#include "core/drawing/scene_sampling.h"
#include "core/perspective/screen_projection.h"

// The axes' colour and width in pixels.
constexpr TColor AxesColour{40, 40, 40};
constexpr double AxesWidth = 1.5;

// The axes, each reaching from the origin to length along its direction, as seen by the
// projection: the arrowheads and letters face the eye, at a size in pixels that does not
// depend on their distance. An arrowhead or a letter whose point is not in front of the eye
// is left out.
std::vector<TSampledCurve> MakeAxes(double length, const TScreenProjection& projection);

// How long the axes are drawn for points reaching at most extent from the origin along any
// coordinate: a little beyond them, and at least 1.
double AxesLength(double extent);
