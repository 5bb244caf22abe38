// libFuzzer target: any bytes as a scene file either read into fourteen texts or give one
// "FILE:LINE: reason" message; texts read are written and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/scene/scene_file.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxSceneBytes) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<TScene> scene = ReadSceneText(text, "fuzz", error);
    if (!scene) {
        Require(error.starts_with("fuzz:") && error.find('\n') == std::string::npos);
        return 0;
    }
    Require(error.empty());
    std::string again;
    const std::optional<TScene> reread =
        ReadSceneText(SceneText(scene->Texts, scene->Options), "saved", again);
    Require(reread.has_value());
    Require(reread->Texts.Text == scene->Texts.Text);
    Require(reread->Options == scene->Options);
    return 0;
}
