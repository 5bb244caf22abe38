// libFuzzer target: any bytes as a small scene of several objects, drawn by either hiding with
// or without axes, to a picture or a message or a fault, without touching memory outside the
// arrays, and, after a message, with the picture holding only the background.
//
// The input is lines. The first holds letters: "e" for the exact hiding, "a" for the axes, "p"
// for the parameters t = 0.5 and w2 = -2, which every formula may then use.
// Then the view: the horizontal angle, the vertical angle, the distance. Then the panel's x, y
// and z formulas. Then up to three objects, each a line "s", "c" or "p" (surface, curve,
// point) followed by its fields in the order of its kind's table, as far as the input goes.
// What one input may cost stays small: numbers and colours of at most 12 bytes, formulas of at
// most 24, at most one "^" in all; every surface on a grid of at most 8 x 8, every curve of at
// most 24 steps; the panel's surface on a grid of 8 x 4 over its default limits. So a scene
// holds some hundreds of triangles, and the exact hiding's pieces, even cut against each other
// everywhere, some tens of thousands: well under a second with the sanitizers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/colours.h"
#include "core/drawing/number_reader.h"
#include "core/drawing/scene_drawing.h"
#include "core/numeric/float_fault.h"
#include "tests/support/test_scenes.h"
#include "tests/support/test_support.h"

namespace {

constexpr size_t LongestValue = 12;
constexpr size_t LongestFormula = 24;

void Require(bool condition) {
    if (!condition) std::abort();
}

// The next line of the input, or false at its end.
bool NextLine(std::string_view& input, std::string_view& line) {
    const size_t end = input.find('\n');
    if (end == std::string_view::npos) return false;
    line = input.substr(0, end);
    input.remove_prefix(end + 1);
    return true;
}

bool Fits(const TObjectField& field, std::string_view text) {
    return text.size() <= (field.Value == TFieldValue::Formula ? LongestFormula : LongestValue);
}

// The object's fields from the input; false when one is beyond the limits.
bool ReadObject(std::string_view& input, TObjectKind kind, int number, TSceneObject& object) {
    object = NewSceneObject(kind, number);
    const std::span<const TObjectField> fields = ObjectFields(kind);
    for (size_t k = 0; k < fields.size(); ++k) {
        std::string_view line;
        if (!NextLine(input, line)) break;
        if (!Fits(fields[k], line)) return false;
        object.Texts[k] = std::string(line);
    }
    // Small grids and curves only.
    if (kind == TObjectKind::Surface) {
        const std::optional<TGridSize> grid = ReadGrid(object.Text("grid"));
        if (!grid || grid->R > 8 || grid->S > 8) object.Text("grid") = "8x8";
    }
    if (kind == TObjectKind::Curve) {
        const std::optional<int> steps = ReadWholeNumber(object.Text("steps"), 1, 24);
        if (!steps) object.Text("steps") = "24";
    }
    return true;
}

bool ReadScene(std::string_view input, TTestScene& scene) {
    std::string_view line;
    if (!NextLine(input, line) || line.size() > LongestValue) return false;
    scene.Options.Hiding = line.find('e') != line.npos ? THiding::Exact : THiding::Order;
    scene.Options.Axes = line.find('a') != line.npos;
    scene.Options.Grid = {8, 4};
    for (const TEdit edit : {TEdit::Alfa, TEdit::Beta, TEdit::D, TEdit::RovX, TEdit::RovY,
                             TEdit::RovZ}) {
        if (!NextLine(input, line)) return true;
        if (line.size() > (IsFormula(edit) ? LongestFormula : LongestValue)) return false;
        scene.Texts[edit] = std::string(line);
    }
    int surfaces = 1;
    int others = 0;
    while (scene.Objects.size() < 3 && NextLine(input, line)) {
        const TObjectKind kind = line == "s"   ? TObjectKind::Surface
                                 : line == "c" ? TObjectKind::Curve
                                               : TObjectKind::Point;
        TSceneObject object;
        if (!ReadObject(input, kind, kind == TObjectKind::Surface ? ++surfaces : ++others, object))
            return false;
        scene.Objects.push_back(std::move(object));
    }
    int powers = 0;
    for (const std::string& text : scene.Texts.Text)
        powers += static_cast<int>(std::count(text.begin(), text.end(), '^'));
    for (const TSceneObject& object : scene.Objects) {
        for (const std::string& text : object.Texts)
            powers += static_cast<int>(std::count(text.begin(), text.end(), '^'));
    }
    return powers <= 1;
}

TPicture Picture;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TTestScene scene;
    if (!ReadScene(std::string_view(reinterpret_cast<const char*>(data), size), scene)) return 0;
    TDrawingInputs inputs;
    try {
        if (ReadParameters(scene.Texts, inputs)) return 0; // not a number: nothing to draw
    } catch (const TFloatFault&) {
        return 0;
    }
    inputs.Options = scene.Options;
    inputs.Objects = scene.Objects;
    static const std::vector<TFormulaParameter> parameters{{"t", 0.5, 0, 1, 0},
                                                           {"w2", -2, -3, 3, 0}};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.substr(0, input.find('\n')).find('p') != std::string_view::npos)
        inputs.Parameters = parameters;
    Picture.PrepareImage(120, 100);
    static TSceneSampling sampling;
    TRecordingHost host;
    TDrawingReport report;
    try {
        DrawScene(inputs, sampling, Picture, host, report);
    } catch (const TFloatFault&) {
        return 0; // what was painted stays
    }
    Require(host.Errors.size() == (report.Message.empty() ? 0u : 1u));
    Require(report.Source.Object >= 0 &&
            report.Source.Object <= static_cast<int>(scene.Objects.size()));
    if (!report.Message.empty()) {
        Require(CountColour(Picture, BackgroundColor) == Picture.Width() * Picture.Height());
        Require(!SceneMessage(scene.Objects, report.Source, report.Message).empty());
    }
    return 0;
}
