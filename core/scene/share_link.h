// Share links: a scene in a page's URL fragment, "alpha=60&fz=r*s&grid=160x40": the texts and
// the drawing's choices that differ from the defaults, as name=value pairs with the scene
// files' names, percent-encoded.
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

// What a link carries: the fourteen texts and the grid, mesh and shading.
struct TSharedScene {
    TPanelTexts Texts;
    TSurfaceOptions Options;
    std::vector<TSceneObject> Objects; // the objects the scene adds, in its order
};

// The fragment (without its "#") that gives these texts and choices: the texts that differ
// from the defaults, in the inputs' order, then the choices that differ ("grid=160x40",
// "mesh=4", "shade=on"), each byte outside letters, digits and - . _ ~ ! $ ' ( ) * + , ; : @ /
// ? written as %XX. The defaults give "".
// The added objects follow, in their order.
std::string ShareFragment(const TPanelTexts& texts, const TSurfaceOptions& options = {},
                          std::span<const TSceneObject> objects = {});

// The scene a fragment (without its "#") gives, the defaults where it names no input or
// choice; nothing, with a one-line reason in error, for a fragment longer than
// MaxShareFragmentBytes, a broken percent-encoding, a pair without "=", a name that is no
// input's or choice's or is given twice, a value that is not UTF-8 text or holds a control
// character, or a choice's value that it does not take (surface_options.h).
std::optional<TSharedScene> ReadShareFragment(std::string_view fragment, std::string& error);
