// The web page test's native drawing of a scene: the panel's texts and choices as the renderer's
// options take them, and each added object as one option of its kind whose value lists its
// fields, --surface "fx=r;fy=s;grid=20x20". The picture is drawn by the core, as linpersp-render
// draws it, and written as PPM (or SVG, by the name's ending) even when the drawing ends with a
// message (as --partial writes it); a name ending in .obj, .stl or .ply gets the scene's 3D file
// instead. The message, worded with the object it comes from, goes to standard error.
//
// Usage: web-scene-picture -o FILE [--x1 TEXT ... --distance TEXT] [--grid RxS]
//        [--mesh N] [--shade] [--hiding order|exact] [--axes] [--surface|--curve|--point SPEC]...
// Exit status: 0 drawn, 1 drawn with a message, 2 wrong usage or a file not written.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/inputs.h"
#include "core/drawing/scene_objects.h"
#include "core/drawing/surface_options.h"
#include "core/output/picture_output.h"
#include "core/output/surface_files.h"

namespace {

struct TScene {
    TPanelTexts Texts;
    TSurfaceOptions Options;
    std::vector<TSceneObject> Objects;
    std::string Output;
};

int Usage(std::string_view reason) {
    std::fprintf(stderr, "web-scene-picture: %.*s\n", static_cast<int>(reason.size()),
                 reason.data());
    return 2;
}

// The object of the kind given by SPEC ("name=value;name=value"), its other fields at the
// defaults of its number among the scene's objects of its kind.
std::optional<TSceneObject> ReadObject(TObjectKind kind, std::string_view spec,
                                       std::span<const TSceneObject> before) {
    int number = kind == TObjectKind::Surface ? 2 : 1;
    for (const TSceneObject& object : before)
        number += object.Kind == kind ? 1 : 0;
    TSceneObject object = NewSceneObject(kind, number);
    while (!spec.empty()) {
        const size_t end = std::min(spec.find(';'), spec.size());
        const std::string_view pair = spec.substr(0, end);
        spec.remove_prefix(std::min(end + 1, spec.size()));
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::optional<int> field = FindObjectField(kind, pair.substr(0, equals));
        if (!field) return std::nullopt;
        object.Texts[static_cast<size_t>(*field)] = std::string(pair.substr(equals + 1));
    }
    return object;
}

// One option and its value into the scene: "" or why it is not taken.
std::string TakeOption(std::string_view name, std::string_view value, TScene& scene) {
    if (name == "o") {
        scene.Output = std::string(value);
    } else if (const TInputField* input = FindInputByOption(name)) {
        scene.Texts[input->Edit] = std::string(value);
    } else if (name == "grid" && ReadGrid(value)) {
        scene.Options.Grid = *ReadGrid(value);
    } else if (name == "mesh" && ReadMesh(value)) {
        scene.Options.Mesh = *ReadMesh(value);
    } else if (name == "hiding" && ReadHiding(value)) {
        scene.Options.Hiding = *ReadHiding(value);
    } else if (const std::optional<TObjectKind> kind = ObjectKindOfName(name)) {
        const std::optional<TSceneObject> object = ReadObject(*kind, value, scene.Objects);
        if (!object) return "--" + std::string(name) + ": not a list of its fields";
        scene.Objects.push_back(*object);
    } else {
        return "--" + std::string(name) + ": not an option, or a value it does not take";
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    TScene scene;
    for (size_t k = 0; k < arguments.size(); ++k) {
        std::string_view name = arguments[k];
        if (name.starts_with("--"))
            name.remove_prefix(2);
        else if (name.starts_with("-"))
            name.remove_prefix(1);
        else
            return Usage("not an option: " + std::string(name));
        if (name == "partial") continue; // the picture is always written
        if (name == "shade" || name == "axes") {
            (name == "shade" ? scene.Options.Shade : scene.Options.Axes) = true;
            continue;
        }
        std::string_view value;
        if (const size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else if (k + 1 < arguments.size()) {
            value = arguments[++k];
        } else {
            return Usage("--" + std::string(name) + " needs a value");
        }
        if (const std::string refusal = TakeOption(name, value, scene); !refusal.empty())
            return Usage(refusal);
    }
    if (scene.Output.empty()) return Usage("no -o FILE");

    TPicture picture;
    TDrawingInputs inputs;
    TDrawingEnd end;
    inputs.Options = scene.Options;
    inputs.Objects = scene.Objects;
    if (!ReadInputs(scene.Texts, inputs, end)) {
        std::fprintf(stderr, "%s\n", end.Message.c_str());
        return 1;
    }
    std::FILE* file = std::fopen(scene.Output.c_str(), "wb");
    if (file == nullptr) return Usage("cannot write " + scene.Output);
    bool written = false;
    TMessageSource source;
    if (const std::optional<TSurfaceFormat> format = SurfaceFormatOfName(scene.Output)) {
        TSceneSampling sampling;
        const TSavedSurface saved = WriteSceneSurface(inputs, sampling, *format, file);
        written = saved.Written || !saved.Message.empty();
        end.Message = saved.Message;
        source = saved.Source;
    } else {
        end = DrawPicture(inputs, {}, picture);
        const bool svg = scene.Output.ends_with(".svg");
        written = WriteDrawnPicture(inputs, picture, end,
                                    svg ? TPictureFormat::Svg : TPictureFormat::Ppm, file);
        source = end.Report.Source;
    }
    if (std::fclose(file) != 0 || !written) return Usage("cannot write " + scene.Output);
    if (end.Message.empty()) return 0;
    const std::string message = SceneMessage(scene.Objects, source, end.Message);
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}
