// libFuzzer target: any bytes as a scene file either read into fourteen texts, the choices and
// the added objects, or give one "FILE:LINE: reason" message; a scene read is written and read
// back unchanged, and so is its share link where the link takes its texts. Reading, writing
// and the link are linear in the input's length, so every input is cheap.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/scene/scene_file.h"
#include "core/scene/share_link.h"
#include "core/scene/text_checks.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Every object has one text for each field of its kind, the structural ones values of their
// kinds, and a line for each field.
void RequireWellFormed(const TScene& scene) {
    Require(ParameterTableProblem(scene.Parameters).empty());
    Require(scene.ParameterLines.size() == scene.Parameters.size());
    Require(scene.Objects.size() <= static_cast<size_t>(MaxAddedObjects));
    Require(scene.ObjectLines.size() == scene.Objects.size());
    for (size_t k = 0; k < scene.Objects.size(); ++k) {
        const std::span<const TObjectField> fields = ObjectFields(scene.Objects[k].Kind);
        Require(scene.Objects[k].Texts.size() == fields.size());
        Require(scene.ObjectLines[k].size() == fields.size());
        for (size_t f = 0; f < fields.size(); ++f)
            Require(CheckObjectField(fields[f], scene.Objects[k].Texts[f]).empty());
    }
}

// The link gives the scene back, or refuses it for its length or for a text that a link
// cannot carry (a control character, a byte that is not UTF-8), which a scene file can.
void RequireLinkRoundTrip(const TScene& scene) {
    const std::string fragment =
        ShareFragment(scene.Texts, scene.Options, scene.Objects, scene.Parameters);
    std::string error;
    const std::optional<TSharedScene> shared = ReadShareFragment(fragment, error);
    if (!shared) {
        Require(fragment.size() > MaxShareFragmentBytes ||
                error.find(" is not text: ") != std::string::npos);
        return;
    }
    Require(shared->Texts.Text == scene.Texts.Text);
    Require(shared->Options == scene.Options);
    Require(shared->Objects == scene.Objects);
    Require(shared->Parameters == scene.Parameters);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxSceneBytes) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<TScene> scene = ReadSceneText(text, "fuzz", error);
    if (!scene) {
        // One line of plain text, whatever bytes the file holds.
        Require(error.starts_with("fuzz:") && IsUtf8(error));
        for (const char c : error)
            Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        return 0;
    }
    Require(error.empty());
    RequireWellFormed(*scene);
    std::string again;
    const std::optional<TScene> reread = ReadSceneText(
        SceneText(scene->Texts, scene->Options, scene->Objects, scene->Parameters), "saved", again);
    Require(reread.has_value());
    Require(reread->Texts.Text == scene->Texts.Text);
    Require(reread->Options == scene->Options);
    Require(reread->Objects == scene->Objects);
    Require(reread->Parameters == scene->Parameters);
    RequireLinkRoundTrip(*scene);
    return 0;
}
