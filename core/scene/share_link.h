// Share links: a scene in a page's URL fragment, "alpha=60&fz=r*s&grid=160x40": the texts and
// the drawing's choices that differ from the defaults, as name=value pairs with the scene
// files' names, percent-encoded; then the objects the scene adds, each begun by a pair of its
// kind without a value and followed by its fields that differ from the defaults of its number:
// "hiding=exact&surface=&fz=r*s&curve=&fx=cos(r)&point=". The scene's parameters come after
// the choices and before the objects, one pair each: "param=a:1:0:2" (name, value, minimum,
// maximum) or "param=a:1:0:2:0.25" (and the step).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/inputs.h"
#include "core/drawing/surface_options.h"

// The longest fragment a link may carry.
constexpr size_t MaxShareFragmentBytes = 16 * 1024;

// What a link carries: the fourteen texts, the drawing's choices and the added objects.
struct TSharedScene {
    TPanelTexts Texts;
    TSurfaceOptions Options;
    std::vector<TSceneObject> Objects;         // the objects the scene adds, in its order
    std::vector<TFormulaParameter> Parameters; // the scene's parameters, in its order
};

// The fragment (without its "#") that gives these texts, choices and objects: the texts that
// differ from the defaults, in the inputs' order, then the choices that differ ("grid=160x40",
// "mesh=4", "shade=on", "hiding=exact", "axes=on"), then each object in order ("surface=" and
// its fields that differ, in its kind's order), each byte outside letters, digits and
// - . _ ~ ! $ ' ( ) * + , ; : @ / ? written as %XX. The defaults give "". Then the parameters
// ("param=a:1:0:2"), their numbers written to be read back exactly; without parameters the
// fragment is the one without them, byte for byte.
// The length is not limited here: a fragment longer than MaxShareFragmentBytes is not read.
std::string ShareFragment(const TPanelTexts& texts, const TSurfaceOptions& options = {},
                          std::span<const TSceneObject> objects = {},
                          TFormulaParameters parameters = {});

// The scene a fragment (without its "#") gives, the defaults where it names no input or
// choice; nothing, with a one-line reason in error, for a fragment longer than
// MaxShareFragmentBytes, a broken percent-encoding, a pair without "=", a name that is no
// input's or choice's or is given twice, a value that is not UTF-8 text or holds a control
// character, or a choice's value that it does not take (surface_options.h); and, among the
// objects, a kind's pair with a value, more than MaxAddedObjects objects, a name that is no
// field of its object's kind or is given twice in one object, an input or choice after the
// first object, or a structural value that its field does not take (CheckObjectField); and a
// parameter that is not NAME:VALUE:MIN:MAX[:STEP], whose name, numbers or range is refused, a
// name declared twice, more than MaxParameters, or a parameter after the first object.
std::optional<TSharedScene> ReadShareFragment(std::string_view fragment, std::string& error);
