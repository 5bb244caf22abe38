// The scene's objects sampled: the panel's surface and the added surfaces into cells, curves
// into points along them, points into their place; each kept for any number of views and
// sampled anew only when its texts change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/drawing/colours.h"
#include "core/drawing/inputs.h"
#include "core/drawing/sampling.h"
#include "core/drawing/scene_objects.h"

// Shown for a field's value that is not of its kind (a grid, a colour, ...), where it was not
// checked before the drawing.
constexpr std::string_view MsgBadObjectValue = "Chybná hodnota";

// An added surface: its sampling and how it is painted.
struct TSampledSurface {
    TSurfaceSampling Sampling;
    TSurfaceOptions Options; // its grid and mesh; the drawing's shading
    TSideColours Colours;
};

// A curve: its points at r1 + k (r2 - r1) / steps for k = 0 ... steps, in this order.
struct TSampledCurve {
    std::vector<TPoint3D> Points;
    TColor Colour;
    double Width = 2;
};

struct TSampledPoint {
    TPoint3D At;
    TColor Colour;
    double Size = 6;
};

// How sampling an object ended: a message of the program's own, a fault, or neither.
struct TObjectEnd {
    std::string_view Message;
    std::optional<TFloatFaultKind> Fault;
    TMessageSource Source;
    bool Failed() const { return !Message.empty() || Fault.has_value(); }
};

// One added object as last sampled: the texts it was sampled from and what came of them.
struct TSampledObject {
    TSceneObject Texts;
    TObjectEnd End;
    bool Valid = false;                       // sampled (or hidden), not cancelled
    std::unique_ptr<TSampledSurface> Surface; // for a surface
    TSampledCurve Curve;                      // for a curve
    TSampledPoint Point;                      // for a point
};

class TSceneSampling {
  public:
    TSceneSampling();
    ~TSceneSampling();

    // The panel's surface.
    TSurfaceSampling Panel;

    // Samples every visible added object whose texts differ from those it was last sampled
    // from (or every one, when always, or when the parameters' values are not those of the
    // last sampling), object index + 1 being its number in messages' sources; hidden objects
    // are left out. Every formula reads the parameters. Stops at the first object whose sampling
    // ends with a message or a fault, returning how; nothing when every object sampled, or when
    // cancelled() turned true (then cancelled is set, and what was under way is forgotten).
    // The drawing's shading is each surface's.
    TObjectEnd SampleObjects(std::span<const TSceneObject> objects, TFormulaParameters parameters,
                             const TSurfaceOptions& options, bool always,
                             const std::function<bool()>& cancelled, bool& wasCancelled);

    // The objects as sampled last, by their place in the list given; hidden ones have no
    // result (Visible false).
    std::span<const TSampledObject> Objects() const { return Sampled; }

    // Working state of the drawings of this scene, kept between them (the exact hiding's tree,
    // the painted list), owned here so that it lives as long as the samples it is made from.
    struct TWork;
    TWork& Work();

  private:
    std::vector<TSampledObject> Sampled;
    // The parameters the objects were sampled with.
    std::vector<TFormulaParameter> SampledParameters;
    std::unique_ptr<TWork> WorkState;
};

// Whether the object is drawn: its "visible" field is on.
bool ObjectVisible(const TSceneObject& object);

// The inputs of an added surface from its texts, views of them (they must outlive the inputs),
// without parameters (the caller sets inputs.Parameters):
// "" with the inputs filled, or a message (Chybne cislo, or MsgBadObjectValue), with the field
// in field. A number too large for a double raises the overflow fault, with field set first.
std::string_view ReadSurfaceObject(const TSceneObject& object, const TSurfaceOptions& options,
                                   TDrawingInputs& inputs, int& field);
