// libFuzzer target: any bytes as a command line (arguments split at NUL bytes) parse and check
// into a run or one line of reason, never a crash; a run's size, frames and objects stay in
// range. Parsing and checking read no file (--scene is left out) and draw nothing, so every
// input is cheap.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/command/render_options.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A scene file would be read from the disk, where a named pipe waits for ever.
    if (bytes.find("--scene") != bytes.npos) return 0;
    std::vector<std::string_view> arguments;
    for (size_t start = 0; start <= bytes.size();) {
        const size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    std::string error;
    const std::optional<TRenderOptions> options = ParseRenderOptions(arguments, error);
    if (!options) {
        Require(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    if (options->Help || options->Version) return 0;
    if (options->Eval) {
        Require(CheckEvalRun(*options, error).has_value() == error.empty());
        return 0;
    }
    const std::optional<TDrawingRun> run = CheckDrawingRun(*options, false, error);
    if (!run) {
        Require(!error.empty());
        return 0;
    }
    Require(run->Size.Width >= 1 && run->Size.Width <= MaxPictureSide);
    Require(run->Size.Height >= 1 && run->Size.Height <= MaxPictureSide);
    Require(run->Frames >= 0 && run->Frames <= 3600);
    const TGridSize grid = run->Options.Grid;
    Require(grid.R >= 1 && grid.R <= MaxGridSide && grid.S >= 1 && grid.S <= MaxGridSide);
    Require(run->Options.Mesh >= EveryEdge);
    Require(!run->Surface || run->Frames == 0);
    // The parameters form a sound table; an animation's frames and ends lie in its range.
    Require(ParameterTableProblem(run->Parameters).empty());
    if (run->Animation) {
        Require(run->Frames >= 1 && run->Frames <= MaxAnimationFrames);
        Require(run->Animation->Parameter < run->Parameters.size());
        const TFormulaParameter& animated = run->Parameters[run->Animation->Parameter];
        for (const double end : {run->Animation->From, run->Animation->To})
            Require(end >= animated.Min && end <= animated.Max);
    }
    Require(run->Output.has_value() || run->Numbered.has_value() || run->Info);
    if (run->Numbered) Require(!run->Numbered->Name(3599).empty());
    // One object for each option that adds one, each with a text for every field of its kind
    // and a value of its kind in every structural field.
    Require(run->Objects.size() == options->ObjectOptions.size());
    Require(run->Objects.size() <= static_cast<size_t>(MaxAddedObjects));
    for (size_t k = 0; k < run->Objects.size(); ++k) {
        const TSceneObject& object = run->Objects[k];
        Require(object.Kind == options->ObjectOptions[k].Kind);
        const std::span<const TObjectField> fields = ObjectFields(object.Kind);
        Require(object.Texts.size() == fields.size());
        for (size_t f = 0; f < fields.size(); ++f)
            Require(CheckObjectField(fields[f], object.Texts[f]).empty());
    }
    return 0;
}
