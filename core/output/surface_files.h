// The sampled scene as a 3D file: its surfaces' cells as triangles, its curves as thin tubes and
// its points as small solids, in the scene's own coordinates, as Wavefront OBJ, binary STL or
// PLY.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/drawing/inputs.h"
#include "core/drawing/sampling.h"
#include "core/drawing/scene_sampling.h"
#include "core/output/output_file.h"

enum class TSurfaceFormat { Obj, Stl, Ply };

struct TSurfaceFormatName {
    TSurfaceFormat Format;
    std::string_view Word;      // as --format takes it: "obj"
    std::string_view Extension; // the file name's ending: ".obj"
};

// One row per format.
constexpr std::array<TSurfaceFormatName, 3> SurfaceFormats{{
    {TSurfaceFormat::Obj, "obj", ".obj"},
    {TSurfaceFormat::Stl, "stl", ".stl"},
    {TSurfaceFormat::Ply, "ply", ".ply"},
}};

constexpr const TSurfaceFormatName& SurfaceFormatName(TSurfaceFormat format) {
    return SurfaceFormats[static_cast<int>(format)];
}

// The format whose extension ends the name, in any case; nothing for another name.
std::optional<TSurfaceFormat> SurfaceFormatOfName(std::string_view name);

// The format that a word names exactly; nothing for another word.
std::optional<TSurfaceFormat> SurfaceFormatOfWord(std::string_view word);

// Writes the cells' triangles, each cell's A = (P0, P1, P2) and B = (P2, P3, P0) as the
// drawing splits it, their corners in this order, so that the right-hand normal points to the
// cell's front side. OBJ and PLY list each point once and name it by its place; STL (binary)
// repeats the corners with each facet's unit normal, in single precision, as the format has
// it; OBJ and PLY keep the doubles exactly. False when a write failed.
bool WriteSurface(TSurfaceFormat format, std::span<const TSampledCell> cells,
                  std::span<const TPoint3D> points, std::FILE* file);

// The sampling's message, or its fault's text as an error box shows it; "" when the walk went
// over the whole grid.
std::string SamplingMessage(const TSamplingEnd& end);

// What SaveSurface did.
struct TSavedSurface {
    std::string Message;    // the sampling's message or fault text; "" when it was complete
    bool Fault = false;     // the message is a floating-point fault's text
    TMessageSource Source;  // the object the message comes from
    std::string WriteError; // "" unless the target could not be written
    bool Written = false;   // the target holds the surface
    int Triangles = 0;      // written
};

// The sides of a curve's tube.
constexpr int TubeSides = 8;

// Samples the inputs' scene (reusing what the scene holds) and writes it to the target through
// a safe write (output_file.h). A sampling that ends with a message or a fault writes nothing,
// and an existing file stays as it was: the panel's surface is sampled first, then the visible
// added objects, and the first failure is told, with its object in Source. The view (angles,
// distance, window) plays no part.
//
// A scene without a visible added object writes the panel's surface alone, as WriteSurface
// does. Else every visible surface (the panel's first), curve and point is written in the
// scene's order. A pixel there is the diagonal of the box that holds every visible object's
// points over the picture's 500 pixels (as if a picture showed the whole scene across; 1 / 250
// where the box is a single place). A curve is a closed tube of TubeSides sides around its
// points (consecutive equal points taken once), of radius width / 2 pixels, capped at both
// ends; a curve of a single place, and each point, is a regular octahedron of radius width / 2
// (size / 2) pixels around it, its corners in the axes' directions. Every solid's normals point
// outwards. OBJ names each object by an "o" line (surface1 the panel's, surface2 ..., curve1
// ..., point1 ...: the numbers of messages) with its points and triangles after it; STL and PLY
// hold every triangle in one mesh, PLY naming each object's faces in a comment.
TSavedSurface SaveSurface(const TDrawingInputs& inputs, TSceneSampling& scene,
                          TSurfaceFormat format, const TOutputTarget& target);

// The same into an open file, written as it goes (nothing when the sampling fails).
TSavedSurface WriteSceneSurface(const TDrawingInputs& inputs, TSceneSampling& scene,
                                TSurfaceFormat format, std::FILE* file);
