// The added objects' fields, defaults and colours, and the reading of their structural values.
#include "core/drawing/scene_objects.h"

#include <cassert>
#include <cstdio>
#include <utility>

#include "core/drawing/number_reader.h"
#include "core/drawing/surface_options.h"
#include "core/numeric/float_fault.h"
#include "core/raster/raster.h"

namespace {

struct TKindName {
    TObjectKind Kind;
    std::string_view Name;
};
// ObjectKindName indexes this table by the kind's numeric value, so each entry must stand at the
// position its enumerator has; ObjectKindOfName searches by name and does not depend on the order.
constexpr std::array<TKindName, 3> KindNames{{
    {TObjectKind::Surface, "surface"},
    {TObjectKind::Curve, "curve"},
    {TObjectKind::Point, "point"},
}};

// The digit's value from 0 to 15, or -1 for any other character, which ParseHexColour tests for
// before it combines two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" in either case, any colour.
std::optional<TColor> ParseHexColour(std::string_view text) {
    // The length is checked first, so the loop's last read, text[6] at k = 2, stays inside the
    // text.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::array<uint8_t, 3> channels{};
    for (size_t k = 0; k < 3; ++k) {
        const int high = HexDigit(text[1 + 2 * k]);
        const int low = HexDigit(text[2 + 2 * k]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "#1aff00" the first channel has high 1 and low 10, giving 16 * 1 + 10 = 26.
        channels[k] = static_cast<uint8_t>(16 * high + low);
    }
    return TColor{channels[0], channels[1], channels[2]};
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

// The order of the returned fields is also the order of an object's Texts: NewSceneObject fills
// them in it, and an index from FindObjectField is used for both.
std::span<const TObjectField> ObjectFields(TObjectKind kind) {
    switch (kind) {
    case TObjectKind::Surface: return SurfaceFields;
    case TObjectKind::Curve: return CurveFields;
    case TObjectKind::Point: return PointFields;
    }
    return {};
}

std::string_view ObjectKindName(TObjectKind kind) {
    return KindNames[static_cast<size_t>(kind)].Name;
}

std::optional<TObjectKind> ObjectKindOfName(std::string_view name) {
    for (const TKindName& entry : KindNames) {
        if (entry.Name == name) return entry.Kind;
    }
    return std::nullopt;
}

std::optional<int> FindObjectField(TObjectKind kind, std::string_view name) {
    const std::span<const TObjectField> fields = ObjectFields(kind);
    for (size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].Name == name) return static_cast<int>(k);
    }
    return std::nullopt;
}

TSideColours SurfaceColoursOf(int number) {
    const auto count = static_cast<int>(SurfaceColourPairs.size());
    // Numbers count from 1 and wrap round in both directions. The remainder of a negative number
    // is negative or zero in C++, hence the added count: with 4 pairs, number 5 gives index 0, and
    // number 0 gives (-1 + 4) % 4 = 3.
    return SurfaceColourPairs[static_cast<size_t>(((number - 1) % count + count) % count)];
}

TColor LineColourOf(int number) {
    const auto count = static_cast<int>(LineColours.size());
    return LineColours[static_cast<size_t>(((number - 1) % count + count) % count)];
}

// The name must be a field of this object's kind and Texts must already be filled. The assert
// tells of a wrong name only in builds that keep asserts.
const std::string& TSceneObject::Text(std::string_view name) const {
    const std::optional<int> field = FindObjectField(Kind, name);
    assert(field && static_cast<size_t>(*field) < Texts.size());
    return Texts[static_cast<size_t>(*field)];
}

std::string& TSceneObject::Text(std::string_view name) {
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting const away is allowed because the object itself is not const here.
    return const_cast<std::string&>(std::as_const(*this).Text(name));
}

TSceneObject NewSceneObject(TObjectKind kind, int number) {
    // Every field gets its default first, so that each has its place in Texts before the colours
    // are written over by name.
    TSceneObject object{kind, {}};
    for (const TObjectField& field : ObjectFields(kind))
        object.Texts.emplace_back(field.Default);
    if (kind == TObjectKind::Surface) {
        const TSideColours colours = SurfaceColoursOf(number);
        object.Text("front") = ColourText(colours.Front);
        object.Text("back") = ColourText(colours.Back);
    } else {
        object.Text("colour") = ColourText(LineColourOf(number));
    }
    return object;
}

// The number follows from the position, so removing an earlier object of the same kind renumbers
// the later ones. For surface, curve, surface, index 2 starts at 1 and counts two surfaces, giving
// 3, while the curve at index 1 is number 1. The index must lie inside the list.
int ObjectNumber(std::span<const TSceneObject> objects, size_t index) {
    const TObjectKind kind = objects[index].Kind;
    int number = kind == TObjectKind::Surface ? 1 : 0; // the panel's surface is surface 1
    for (size_t k = 0; k <= index; ++k) {
        if (objects[k].Kind == kind) ++number;
    }
    return number;
}

std::string ObjectName(std::span<const TSceneObject> objects, size_t index) {
    return std::string(ObjectKindName(objects[index].Kind)) + " " +
           std::to_string(ObjectNumber(objects, index));
}

std::optional<TColor> ReadColour(std::string_view text) {
    const std::optional<TColor> colour = ParseHexColour(text);
    // An empty optional never equals a colour, so text that did not parse passes this test and is
    // returned empty below.
    if (colour == MarkerColor) return std::nullopt;
    return colour;
}

std::string ColourText(TColor colour) {
    // Room for "#", six digits and the closing zero. Channels 26, 255 and 0 give "#1aff00", a form
    // that ParseHexColour reads back.
    std::array<char, 8> text;
    std::snprintf(text.data(), text.size(), "#%02x%02x%02x", colour.Red, colour.Green,
                  colour.Blue);
    return text.data();
}

std::optional<double> ReadPixels(std::string_view text) {
    try {
        const std::optional<double> value = ReadNumber(text);
        // Written as !(value > 0) so that a NaN, for which every comparison is false, is refused
        // along with zero and negative sizes. The upper limit itself is accepted.
        if (!value || !(*value > 0) || *value > MaxObjectPixels) return std::nullopt;
        return value;
    } catch (const TFloatFault&) {
        return std::nullopt; // far beyond the largest size
    }
}

// An empty result means the text is accepted; otherwise it is the message to show.
std::string CheckObjectField(const TObjectField& field, std::string_view text) {
    switch (field.Value) {
    case TFieldValue::Formula:
    // Formulas and numbers are not examined here, so any text passes, even an empty one.
    case TFieldValue::Number: return {};
    case TFieldValue::Grid:
        if (ReadGrid(text)) return {};
        return "not a grid: " + Quoted(text) + " (" + std::string(GridExpected) + ")";
    case TFieldValue::Mesh:
        if (ReadMesh(text)) return {};
        return "not a mesh: " + Quoted(text) + " (" + std::string(MeshExpected) + ")";
    case TFieldValue::Colour:
        if (ReadColour(text)) return {};
        // ReadColour refuses both malformed text and the marker colour. Parsing again tells them
        // apart: text that does parse can only have been the marker.
        if (ParseHexColour(text))
            return "not a colour the drawing can fill with: " + Quoted(text) +
                   " (it marks the triangles' outlines)";
        return "not a colour: " + Quoted(text) + " (#rrggbb)";
    case TFieldValue::Steps:
        if (ReadWholeNumber(text, 1, MaxCurveSteps)) return {};
        return "not a number of steps: " + Quoted(text) + " (a whole number from 1 to " +
               std::to_string(MaxCurveSteps) + ")";
    case TFieldValue::Pixels:
        if (ReadPixels(text)) return {};
        return "not a size in pixels: " + Quoted(text) + " (more than 0, at most 100)";
    case TFieldValue::Switch:
        if (ReadSwitch(text)) return {};
        return "not " + std::string(SwitchExpected) + ": " + Quoted(text);
    }
    return {};
}

std::string SceneMessage(std::span<const TSceneObject> objects, const TMessageSource& source,
                         std::string_view text) {
    // Objects count from 1 in a source, so object 2 is index 1. For 0 or less the converted index
    // means nothing, but the next line returns the bare text before it is used.
    const auto index = static_cast<size_t>(source.Object - 1);
    if (source.Object <= 0 || index >= objects.size()) return std::string(text);
    std::string message = ObjectName(objects, index);
    const std::span<const TObjectField> fields = ObjectFields(objects[index].Kind);
    // A negative or too large field leaves the label out, so the message names the object alone,
    // as in "curve 1: " followed by the text.
    if (source.Field >= 0 && static_cast<size_t>(source.Field) < fields.size()) {
        message += ", ";
        message += fields[static_cast<size_t>(source.Field)].Label;
    }
    return message + ": " + std::string(text);
}
