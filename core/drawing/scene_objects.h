// The objects a scene adds to the panel's surface: further surfaces, curves and points, each a
// set of texts as typed, with one table of fields for each kind.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/colours.h"
#include "core/raster/picture.h"

enum class TObjectKind { Surface, Curve, Point };

// The panel's surface is object 1; a scene adds at most this many more.
constexpr int MaxAddedObjects = 15;
constexpr int MaxSceneObjects = MaxAddedObjects + 1;

// What a field's text holds, and how it is read.
enum class TFieldValue {
    Formula, // a formula of the formula language
    Number,  // a number as the panel's numeric edits take it
    Grid,    // "RxS"
    Mesh,    // a whole number of at least 0, or "all"
    Colour,  // "#rrggbb"
    Steps,   // a whole number from 1 to MaxCurveSteps
    Pixels,  // a number of pixels, more than 0 and at most MaxObjectPixels
    Switch,  // "on" or "off"
};

struct TObjectField {
    std::string_view Name;    // in scene files, share links and the renderer's options: "fx"
    std::string_view Label;   // in messages and the windows' forms: "x(r,s)"
    TFieldValue Value;
    std::string_view Default; // "" where the object's number chooses it from a table (colours)
};

// The fields of each kind, in the order in which forms show them and files write them.
constexpr std::array<TObjectField, 12> SurfaceFields{{
    {"fx", "x(r,s)", TFieldValue::Formula, "r"},
    {"fy", "y(r,s)", TFieldValue::Formula, "s"},
    {"fz", "z(r,s)", TFieldValue::Formula, "0"},
    {"r1", "r1", TFieldValue::Number, "-1"},
    {"r2", "r2", TFieldValue::Number, "1"},
    {"s1", "s1", TFieldValue::Number, "-1"},
    {"s2", "s2", TFieldValue::Number, "1"},
    {"grid", "grid", TFieldValue::Grid, "40x40"},
    {"mesh", "mesh", TFieldValue::Mesh, "all"},
    {"front", "front", TFieldValue::Colour, ""},
    {"back", "back", TFieldValue::Colour, ""},
    {"visible", "visible", TFieldValue::Switch, "on"},
}};
constexpr std::array<TObjectField, 9> CurveFields{{
    {"fx", "x(r)", TFieldValue::Formula, "r"},
    {"fy", "y(r)", TFieldValue::Formula, "0"},
    {"fz", "z(r)", TFieldValue::Formula, "0"},
    {"r1", "r1", TFieldValue::Number, "0"},
    {"r2", "r2", TFieldValue::Number, "1"},
    {"steps", "steps", TFieldValue::Steps, "200"},
    {"colour", "colour", TFieldValue::Colour, ""},
    {"width", "width", TFieldValue::Pixels, "2"},
    {"visible", "visible", TFieldValue::Switch, "on"},
}};
constexpr std::array<TObjectField, 6> PointFields{{
    {"x", "x", TFieldValue::Formula, "0"},
    {"y", "y", TFieldValue::Formula, "0"},
    {"z", "z", TFieldValue::Formula, "0"},
    {"colour", "colour", TFieldValue::Colour, ""},
    {"size", "size", TFieldValue::Pixels, "6"},
    {"visible", "visible", TFieldValue::Switch, "on"},
}};

// The steps a curve may take, and the largest width of a curve or size of a point.
constexpr int MaxCurveSteps = 100000;
constexpr double MaxObjectPixels = 100;

// The kind's fields.
std::span<const TObjectField> ObjectFields(TObjectKind kind);

// The kind's word: "surface", "curve" or "point" (a scene file's section is "[surface]").
std::string_view ObjectKindName(TObjectKind kind);
std::optional<TObjectKind> ObjectKindOfName(std::string_view name);

// The place of the field of that name among the kind's fields; nothing for another name.
std::optional<int> FindObjectField(TObjectKind kind, std::string_view name);

// The colours of the surfaces by their number, front and back: surface 1 (the panel's) has
// the drawing's own orange and light blue; the pairs go round after the last.
constexpr std::array<TSideColours, 8> SurfaceColourPairs{{
    {{255, 188, 112}, {143, 235, 255}},
    {{134, 206, 110}, {235, 160, 200}},
    {{250, 220, 90}, {160, 150, 230}},
    {{110, 190, 210}, {245, 150, 120}},
    {{200, 160, 120}, {150, 220, 180}},
    {{230, 120, 160}, {180, 210, 110}},
    {{150, 170, 240}, {240, 200, 150}},
    {{190, 140, 210}, {210, 230, 140}},
}};

// The colours of curves and points by their number (from 1), going round after the last.
constexpr std::array<TColor, 8> LineColours{{
    {200, 30, 30},
    {30, 60, 200},
    {20, 140, 40},
    {150, 40, 170},
    {200, 110, 0},
    {0, 130, 140},
    {120, 80, 40},
    {90, 90, 90},
}};

TSideColours SurfaceColoursOf(int number);
TColor LineColourOf(int number);

// One added object: its kind and the texts of its fields, as typed, by the kind's fields.
struct TSceneObject {
    TObjectKind Kind = TObjectKind::Surface;
    std::vector<std::string> Texts;

    // The text of the field of that name, which the kind must have.
    const std::string& Text(std::string_view name) const;
    std::string& Text(std::string_view name);
    bool operator==(const TSceneObject&) const = default;
};

// An object of the kind with every field at its default, its colours those of its number
// among the scene's objects of its kind (the first added surface is surface 2).
TSceneObject NewSceneObject(TObjectKind kind, int number);

// The number of objects[index] among the objects of its kind, as messages name it: the panel's
// surface is surface 1, so the first added surface is 2, the first curve and point 1.
int ObjectNumber(std::span<const TSceneObject> objects, size_t index);

// "surface 2", "curve 1", "point 3": objects[index] as messages name it.
std::string ObjectName(std::span<const TSceneObject> objects, size_t index);

// "#rrggbb" in either case; nothing for any other text, and for the colour with which the
// triangle fill marks outlines (#fefefe), which the painting cannot fill with.
std::optional<TColor> ReadColour(std::string_view text);
std::string ColourText(TColor colour); // "#rrggbb", lower case

// A number of pixels: more than 0 and at most MaxObjectPixels, as the panel reads numbers.
std::optional<double> ReadPixels(std::string_view text);

// Why a field's text is not a value of its kind ("not a colour: '#12' (#rrggbb)"), or "" when
// it is. Formulas and numbers are read when a drawing needs them, with the program's own
// messages, and pass here whatever they hold.
std::string CheckObjectField(const TObjectField& field, std::string_view text);

// Where a drawing's message or fault comes from: the panel's surface (object 0) or the added
// object objects[Object - 1], and the field of that object (-1: none in particular).
struct TMessageSource {
    int Object = 0;
    int Field = -1;
    bool operator==(const TMessageSource&) const = default;
};

// A drawing's message (or fault's text) as the windows and the page show it: the text alone
// for the panel's surface, else after the object and field it comes from ("surface 2,
// y(r,s): Chybny vyraz", "curve 1: Příliš ...").
std::string SceneMessage(std::span<const TSceneObject> objects, const TMessageSource& source,
                         std::string_view text);
