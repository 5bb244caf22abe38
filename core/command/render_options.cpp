// Parsing linpersp-render's command line, checking it, and its help.
#include "core/command/render_options.h"

#include <algorithm>
#include <cstddef>

#include "core/drawing/number_reader.h"
#include "core/drawing/parameters.h"
#include "core/drawing/scene_parameters.h"
#include "core/drawing/scene_sampling.h"
#include "core/formula/formula_parameters.h"
#include "core/numeric/extended.h"
#include "core/numeric/float_fault.h"
#include "core/scene/scene_file.h"
#include "core/scene/text_checks.h"

namespace {

// The most frames a turntable has: a tenth of a degree apart.
constexpr int MaxFrames = 3600;

enum class TOptionKind {
    Input,
    Scene,
    Output,
    Format,
    Size,
    Turntable,
    Param,
    Animate,
    Grid,
    Mesh,
    Shade,
    Hiding,
    Axes,
    Object,
    Partial,
    Info,
    Eval,
    EvalR,
    EvalS,
    Help,
    Version
};

// The renderer's own options; the inputs' options come from the inputs' table.
struct TOptionRow {
    std::string_view Name;
    TOptionKind Kind;
    bool TakesValue;
    bool DrawingOnly; // --eval takes none of these
};

constexpr std::array<TOptionRow, 24> OptionRows{{
    {"--scene", TOptionKind::Scene, true, true},
    {"-o", TOptionKind::Output, true, true},
    {"--output", TOptionKind::Output, true, true},
    {"--format", TOptionKind::Format, true, true},
    {"--size", TOptionKind::Size, true, true},
    {"--turntable", TOptionKind::Turntable, true, true},
    {"--param", TOptionKind::Param, true, true},
    {"--animate", TOptionKind::Animate, true, true},
    {"--grid", TOptionKind::Grid, true, true},
    {"--mesh", TOptionKind::Mesh, true, true},
    {"--shade", TOptionKind::Shade, false, true},
    {"--hiding", TOptionKind::Hiding, true, true},
    {"--axes", TOptionKind::Axes, false, true},
    {"--surface", TOptionKind::Object, true, true},
    {"--curve", TOptionKind::Object, true, true},
    {"--point", TOptionKind::Object, true, true},
    {"--partial", TOptionKind::Partial, false, true},
    {"--info", TOptionKind::Info, false, true},
    {"--eval", TOptionKind::Eval, true, false},
    {"--r", TOptionKind::EvalR, true, false},
    {"--s", TOptionKind::EvalS, true, false},
    {"-h", TOptionKind::Help, false, false},
    {"--help", TOptionKind::Help, false, false},
    {"--version", TOptionKind::Version, false, false},
}};

// The input that an option such as "--x1" sets; nullptr for any other option.
const TInputField* FindInputOption(std::string_view name) {
    if (!name.starts_with("--")) return nullptr;
    name.remove_prefix(2);
    return FindInputByOption(name);
}

const TOptionRow* FindOption(std::string_view name) {
    static constexpr TOptionRow InputRow{"", TOptionKind::Input, true, true};
    if (FindInputOption(name) != nullptr) return &InputRow;
    for (const TOptionRow& row : OptionRows) {
        if (row.Name == name) return &row;
    }
    return nullptr;
}

// Sets the scene file's inputs, leaving the others as they are.
bool ApplyScene(TRenderOptions& options, const std::string& path, std::string& error) {
    const std::optional<TScene> scene = ReadSceneFile(path, error);
    if (!scene) return false;
    for (const TInputField& field : InputFields) {
        const int line = scene->Line[static_cast<int>(field.Edit)];
        if (line == 0) continue;
        options.Texts[field.Edit] = scene->Texts[field.Edit];
        options.Sources[static_cast<int>(field.Edit)] = {path, line, true};
    }
    // A choice the file gives overrides the options before it, as an input's text does.
    const auto given = [&](TSceneChoice choice) {
        return scene->ChoiceLine[static_cast<size_t>(choice)] != 0;
    };
    if (given(TSceneChoice::Grid)) {
        options.SceneOptions.Grid = scene->Options.Grid;
        options.Grid.reset();
    }
    if (given(TSceneChoice::Mesh)) {
        options.SceneOptions.Mesh = scene->Options.Mesh;
        options.Mesh.reset();
    }
    if (given(TSceneChoice::Shade)) {
        options.SceneOptions.Shade = scene->Options.Shade;
        options.Shade = false;
    }
    if (given(TSceneChoice::Hiding)) {
        options.SceneOptions.Hiding = scene->Options.Hiding;
        options.Hiding.reset();
    }
    if (given(TSceneChoice::Axes)) {
        options.SceneOptions.Axes = scene->Options.Axes;
        options.Axes = false;
    }
    if (!scene->Parameters.empty()) options.SceneParameters = scene->Parameters;
    if (!scene->Objects.empty()) {
        options.SceneObjects = scene->Objects;
        options.SceneObjectsFile = path;
        options.SceneObjectLines = scene->ObjectLines;
    }
    return true;
}

// The text in quotes on one line, control characters written as \xHH.
std::string Quoted(std::string_view text) {
    return "'" + PrintableText(text) + "'";
}

// One field of an object's option, "name=value": "" or the reason it is refused.
std::string ReadObjectItem(std::string_view item, TObjectOption& object) {
    constexpr std::string_view Blanks = " \t";
    const size_t equals = item.find('=');
    if (equals == item.npos) return "not name=value: " + Quoted(item);
    std::string_view name = item.substr(0, equals);
    name.remove_prefix(std::min(name.size(), name.find_first_not_of(Blanks)));
    name = name.substr(0, name.find_last_not_of(Blanks) + 1);
    const std::string_view value = item.substr(equals + 1);
    const std::optional<int> index = FindObjectField(object.Kind, name);
    const std::string_view kind = ObjectKindName(object.Kind);
    if (!index)
        return "unknown field " + Quoted(name) + " (a " + std::string(kind) + "'s fields are " +
               ObjectFieldNames(object.Kind) + ")";
    for (const auto& [given, text] : object.Fields) {
        if (given == *index) return std::string(name) + " is given twice";
    }
    const TObjectField& field = ObjectFields(object.Kind)[static_cast<size_t>(*index)];
    // Escapes make no text a structural value: the reason for the value shown is the value's.
    if (!CheckObjectField(field, value).empty())
        return std::string(field.Name) + ": " + CheckObjectField(field, PrintableText(value));
    object.Fields.emplace_back(*index, value);
    return {};
}

// --surface, --curve or --point with its FIELDS, "name=value;name=value" (empty items left out).
bool ApplyObject(TRenderOptions& options, std::string_view name, std::string_view given,
                 std::string& error) {
    TObjectOption object{
        std::string(name), std::string(given), *ObjectKindOfName(name.substr(2)), {}};
    for (std::string_view rest = given; !rest.empty();) {
        const size_t end = rest.find(';');
        const std::string_view item = rest.substr(0, end);
        rest = end == rest.npos ? std::string_view{} : rest.substr(end + 1);
        if (item.find_first_not_of(" \t") == item.npos) continue;
        if (const std::string reason = ReadObjectItem(item, object); !reason.empty()) {
            error = std::string(name) + ": " + Quoted(given) + ": " + reason;
            return false;
        }
    }
    options.ObjectOptions.push_back(std::move(object));
    return true;
}

bool Apply(TRenderOptions& options, std::string_view name, const TOptionRow& row,
           std::string_view value, std::string& error) {
    if (row.DrawingOnly) options.DrawingOptions.emplace_back(name);
    switch (row.Kind) {
    case TOptionKind::Input: {
        const TEdit edit = FindInputOption(name)->Edit;
        options.Texts[edit] = std::string(value);
        options.Sources[static_cast<int>(edit)] = {"", 0, true};
        if (edit == TEdit::Y2) options.Y2Given = true;
        return true;
    }
    case TOptionKind::Scene: return ApplyScene(options, std::string(value), error);
    case TOptionKind::Output: options.Output = value; return true;
    case TOptionKind::Format: options.Format = value; return true;
    case TOptionKind::Size: options.Size = value; return true;
    case TOptionKind::Turntable: options.Turntable = value; return true;
    case TOptionKind::Param: options.ParameterOptions.emplace_back(value); return true;
    case TOptionKind::Animate: options.Animate = value; return true;
    case TOptionKind::Grid: options.Grid = value; return true;
    case TOptionKind::Mesh: options.Mesh = value; return true;
    case TOptionKind::Shade: options.Shade = true; return true;
    case TOptionKind::Hiding: options.Hiding = value; return true;
    case TOptionKind::Axes: options.Axes = true; return true;
    case TOptionKind::Object: return ApplyObject(options, name, value, error);
    case TOptionKind::Partial: options.Partial = true; return true;
    case TOptionKind::Info: options.Info = true; return true;
    case TOptionKind::Eval: options.Eval = std::string(value); return true;
    case TOptionKind::EvalR: options.EvalR = value; return true;
    case TOptionKind::EvalS: options.EvalS = value; return true;
    case TOptionKind::Help: options.Help = true; return true;
    case TOptionKind::Version: options.Version = true; return true;
    }
    return true;
}

// "N" or "WxH".
std::optional<TPictureSize> ReadSize(std::string_view text) {
    const size_t cross = text.find('x');
    const std::optional<int> width = ReadWholeNumber(text.substr(0, cross), 1, MaxPictureSide);
    const std::optional<int> height =
        cross == text.npos ? width : ReadWholeNumber(text.substr(cross + 1), 1, MaxPictureSide);
    if (!width || !height) return std::nullopt;
    return TPictureSize{*width, *height};
}

// Whether a number's text is well formed; a value too large for a double still is: the
// drawing reports the overflow as Start does.
bool IsNumberText(std::string_view text) {
    try {
        return ReadNumber(text).has_value();
    } catch (const TFloatFault&) {
        return true;
    }
}

// "--distance: not a number: '2,5'", or with the scene file's name and line.
std::string NotANumber(const TInputField& field, const TInputSource& source,
                       std::string_view text) {
    const std::string where =
        source.File.empty()
            ? "--" + std::string(field.Option)
            : source.File + ":" + std::to_string(source.Line) + ": " + std::string(field.Option);
    return where + ": not a number: " + Quoted(text);
}

bool CheckNumbers(const TRenderOptions& options, std::string& error) {
    for (const TInputField& field : InputFields) {
        if (IsFormula(field.Edit) || (field.Edit == TEdit::Y2 && !options.Y2Given)) continue;
        const std::string& text = options.Texts[field.Edit];
        if (IsNumberText(text)) continue;
        error = NotANumber(field, options.Sources[static_cast<int>(field.Edit)], text);
        return false;
    }
    return true;
}

// The format the output is written in: --format, else the name's ending (PNG on the
// standard output, GIF for a turntable there).
std::optional<TPictureFormat> OutputFormat(const TRenderOptions& options, std::string_view name,
                                           bool standardOutput, std::string& error) {
    std::optional<TPictureFormat> chosen;
    if (options.Format) {
        chosen = FormatOfWord(*options.Format);
        if (!chosen) {
            error = "--format: unknown format " + Quoted(*options.Format) +
                    " (png, ppm, svg, pdf, gif, obj, stl or ply)";
            return std::nullopt;
        }
    }
    if (standardOutput)
        return chosen.value_or(options.Turntable || options.Animate ? TPictureFormat::Gif
                                                                    : TPictureFormat::Png);
    const std::optional<TPictureFormat> named = FormatOfName(name);
    if (chosen && named && *chosen != *named) {
        error = "the output name ends in " + std::string(FormatName(*named).Extension) +
                " but --format is " + std::string(FormatName(*chosen).Word);
        return std::nullopt;
    }
    if (!chosen && !named) {
        error = "cannot tell the format of " + Quoted(name) +
                ": end its name in .png, .ppm, .svg, .pdf, .gif, .obj, .stl or .ply, or give "
                "--format";
        return std::nullopt;
    }
    return chosen ? chosen : named;
}

// Options that cannot go together.
bool CheckCombinations(const TRenderOptions& options, std::string& error) {
    if (options.EvalR || options.EvalS) {
        error = "--r and --s go with --eval";
    } else if (!options.Output && !options.Info) {
        error = "nothing to do: give -o FILE to write the picture (or --info to print what the "
                "drawing did)";
    } else if (options.Output && options.Output->empty()) {
        error = "the output name is empty: give -o FILE";
    } else if (options.Info && options.Output == "-") {
        error = "--info prints on the standard output, where -o - writes the picture";
    } else if (options.Info && options.Turntable) {
        error = "--info tells of one drawing; it does not go with --turntable";
    } else if (options.Turntable && !options.Output) {
        error = "--turntable needs -o FILE";
    } else if (options.Turntable && options.Animate) {
        error = "--animate and --turntable do not go together: give one of them";
    } else if (options.Info && options.Animate) {
        error = "--info tells of one drawing; it does not go with --animate";
    } else {
        return true;
    }
    return false;
}

// A 3D file of the surface, chosen by --format or the name's ending; nothing, with error
// empty, for a picture, or with the reason for a choice that contradicts itself.
std::optional<TSurfaceFormat> SurfaceOutput(const TRenderOptions& options, std::string_view name,
                                            bool standardOutput, std::string& error) {
    const std::optional<TSurfaceFormat> chosen =
        options.Format ? SurfaceFormatOfWord(*options.Format) : std::nullopt;
    const std::optional<TSurfaceFormat> named =
        standardOutput ? std::nullopt : SurfaceFormatOfName(name);
    if (named && options.Format && chosen != named) {
        error = "the output name ends in " + std::string(SurfaceFormatName(*named).Extension) +
                " but --format is " + *options.Format;
        return std::nullopt;
    }
    const std::optional<TSurfaceFormat> format = chosen ? chosen : named;
    if (!format) return std::nullopt;
    if (options.Format && !standardOutput && FormatOfName(name)) {
        error = "the output name ends in " +
                std::string(FormatName(*FormatOfName(name)).Extension) + " but --format is " +
                *options.Format;
    } else if (options.Turntable) {
        error = "--turntable draws pictures; a 3D file holds the one surface";
    } else if (options.Animate) {
        error = "--animate draws pictures; a 3D file holds the one surface";
    }
    return format;
}

// A video of an animation, chosen by --format or the name's ending; nothing, with error empty,
// for another output, or with the reason for a choice that contradicts itself.
std::optional<TVideoFormat> VideoOutput(const TRenderOptions& options, std::string_view name,
                                        bool standardOutput, std::string& error) {
    const std::optional<TVideoFormat> chosen =
        options.Format ? VideoFormatOfWord(*options.Format) : std::nullopt;
    const std::optional<TVideoFormat> named =
        standardOutput ? std::nullopt : VideoFormatOfName(name);
    if (named && options.Format && chosen != named) {
        error = "the output name ends in " + std::string(VideoFormatName(*named).Extension) +
                " but --format is " + *options.Format;
        return std::nullopt;
    }
    const std::optional<TVideoFormat> format = chosen ? chosen : named;
    if (!format) return std::nullopt;
    if (!standardOutput && !named && FormatOfName(name)) {
        error = "the output name ends in " +
                std::string(FormatName(*FormatOfName(name)).Extension) + " but --format is " +
                *options.Format;
    } else if (!options.Turntable && !options.Animate) {
        error = "a video holds an animation's frames: give --turntable N or --animate";
    }
    return format;
}

// The output of a run: its target, format and, for a turntable, numbered frames.
bool CheckOutput(const TRenderOptions& options, bool standardOutputIsTerminal, TDrawingRun& run,
                 std::string& error) {
    if (!options.Output) return true;
    const std::string& name = *options.Output;
    const bool standardOutput = name == "-";
    run.Surface = SurfaceOutput(options, name, standardOutput, error);
    if (!error.empty()) return false;
    if (run.Surface) {
        if (standardOutput && standardOutputIsTerminal && *run.Surface != TSurfaceFormat::Obj) {
            error = "the standard output is a terminal: redirect it, or give -o FILE";
            return false;
        }
        run.Output = TOutputTarget{standardOutput ? "" : name, standardOutput};
        return true;
    }
    run.Video = VideoOutput(options, name, standardOutput, error);
    if (!error.empty()) return false;
    if (run.Video) {
        if (standardOutput && standardOutputIsTerminal) {
            error = "the standard output is a terminal: redirect it, or give -o FILE";
            return false;
        }
        run.Output = TOutputTarget{standardOutput ? "" : name, standardOutput};
        return true;
    }
    std::string reason;
    if (run.Frames > 0 && !standardOutput) run.Numbered = ReadNumberedName(name, reason);
    if (!reason.empty()) {
        error = reason;
        return false;
    }
    const std::string formatName = run.Numbered ? run.Numbered->Name(0) : name;
    const std::optional<TPictureFormat> format =
        OutputFormat(options, formatName, standardOutput, error);
    if (!format) return false;
    run.Format = *format;
    if (run.Frames > 0 && !run.Numbered && run.Format != TPictureFormat::Gif) {
        error = std::string(run.Animation ? "--animate" : "--turntable") +
                " writes an animated GIF (.gif) or numbered files (a %d in the name)";
        return false;
    }
    if (standardOutput && standardOutputIsTerminal && run.Format != TPictureFormat::Svg) {
        error = "the standard output is a terminal: redirect it, or give -o FILE";
        return false;
    }
    if (!run.Numbered) run.Output = TOutputTarget{standardOutput ? "" : name, standardOutput};
    return true;
}

// Without --y2 the top edge follows from the other three, rounded to two decimals, as the
// control panel derives it for its picture, here for the picture's size.
void DeriveTopEdge(TPanelTexts& texts, TPictureSize size) {
    TPictureWindow scratch;
    try {
        if (const std::optional<std::string> y2 = SetY2(texts, scratch, size.Width, size.Height))
            texts[TEdit::Y2] = *y2;
    } catch (const TFloatFault&) {
        // The drawing reads the same edges again and reports the fault itself.
    }
}

// --eval's value of r or s, when given: false, with the reason, for a text that is not a
// number or one too large for a double.
bool ReadParameter(std::string_view name, const std::optional<std::string>& text, double& value,
                   std::string& error) {
    if (!text) return true;
    try {
        if (const std::optional<double> number = ReadNumber(*text)) {
            value = *number;
            return true;
        }
    } catch (const TFloatFault&) {
        // too large: refused as well
    }
    error = std::string(name) + ": not a number: " + Quoted(*text);
    return false;
}

// The grid, the mesh and the shading: the options', else the scene files', else the defaults.
bool CheckSurfaceOptions(const TRenderOptions& options, TSurfaceOptions& chosen,
                         std::string& error) {
    chosen = options.SceneOptions;
    if (options.Grid) {
        const std::optional<TGridSize> grid = ReadGrid(*options.Grid);
        if (!grid) {
            error = "--grid: not a grid: " + Quoted(*options.Grid) + " (give " +
                    std::string(GridExpected) + ")";
            return false;
        }
        chosen.Grid = *grid;
    }
    if (options.Mesh) {
        const std::optional<int> mesh = ReadMesh(*options.Mesh);
        if (!mesh) {
            error = "--mesh: not a mesh: " + Quoted(*options.Mesh) + " (give " +
                    std::string(MeshExpected) + ")";
            return false;
        }
        chosen.Mesh = *mesh;
    }
    chosen.Shade = chosen.Shade || options.Shade;
    if (options.Hiding) {
        const std::optional<THiding> hiding = ReadHiding(*options.Hiding);
        if (!hiding) {
            error = "--hiding: not " + std::string(HidingExpected) + ": " + Quoted(*options.Hiding);
            return false;
        }
        chosen.Hiding = *hiding;
    }
    chosen.Axes = chosen.Axes || options.Axes;
    return true;
}

// The pieces of text between its colons.
std::vector<std::string_view> SplitColons(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t colon = text.find(':');
        parts.push_back(text.substr(0, colon));
        if (colon == text.npos) return parts;
        text.remove_prefix(colon + 1);
    }
}

// One --param, "NAME=VALUE" or "NAME=VALUE:MIN:MAX", applied to the parameters: "" or the
// reason it is refused.
std::string ApplyParameterOption(std::string_view text,
                                 std::vector<TFormulaParameter>& parameters) {
    const size_t equals = text.find('=');
    if (equals == text.npos) return "not NAME=VALUE or NAME=VALUE:MIN:MAX";
    const std::string_view name = text.substr(0, equals);
    if (const std::string problem = ParameterNameProblem(name); !problem.empty()) return problem;
    const std::vector<std::string_view> numbers = SplitColons(text.substr(equals + 1));
    const std::optional<size_t> found = FindParameter(parameters, name);
    if (numbers.size() == 1) {
        if (!found)
            return "the scene declares no parameter " + std::string(name) +
                   ": declare it with NAME=VALUE:MIN:MAX";
        const std::optional<double> value = ReadFiniteNumber(numbers[0]);
        if (!value) return "not a number: " + Quoted(numbers[0]);
        return SetParameterValue(parameters, name, *value);
    }
    if (numbers.size() != 3) return "not NAME=VALUE or NAME=VALUE:MIN:MAX";
    TFormulaParameter declared;
    if (const std::string problem = ReadParameterTexts(name, numbers, declared); !problem.empty())
        return problem;
    if (found) {
        declared.Step = parameters[*found].Step;
        parameters[*found] = declared;
        return {};
    }
    if (parameters.size() >= static_cast<size_t>(ParameterTableLimits.MaxParameters))
        return "more than " + std::to_string(ParameterTableLimits.MaxParameters) +
               " parameters in all";
    parameters.push_back(std::move(declared));
    return {};
}

// --animate, "NAME=FROM:TO:FRAMES": the frames and the parameter they change, which it
// declares (its range from FROM to TO) where nothing else does. "" or the reason it is refused.
std::string ReadAnimation(std::string_view text, TDrawingRun& run) {
    const size_t equals = text.find('=');
    const std::vector<std::string_view> parts =
        SplitColons(equals == text.npos ? std::string_view{} : text.substr(equals + 1));
    if (equals == text.npos || parts.size() != 3) return "not NAME=FROM:TO:FRAMES";
    const std::string_view name = text.substr(0, equals);
    if (const std::string problem = ParameterNameProblem(name); !problem.empty()) return problem;
    const std::optional<double> from = ReadFiniteNumber(parts[0]);
    const std::optional<double> to = ReadFiniteNumber(parts[1]);
    if (!from) return "FROM is not a number: " + Quoted(parts[0]);
    if (!to) return "TO is not a number: " + Quoted(parts[1]);
    const std::optional<int> frames = ReadWholeNumber(parts[2], 1, MaxAnimationFrames);
    if (!frames)
        return "FRAMES is not a number of frames from 1 to " + std::to_string(MaxAnimationFrames) +
               ": " + Quoted(parts[2]);
    std::vector<TFormulaParameter>& parameters = run.Parameters;
    std::optional<size_t> found = FindParameter(parameters, name);
    if (!found) {
        if (parameters.size() >= static_cast<size_t>(ParameterTableLimits.MaxParameters))
            return "more than " + std::to_string(ParameterTableLimits.MaxParameters) +
                   " parameters in all";
        parameters.push_back(
            {std::string(name), *from, std::min(*from, *to), std::max(*from, *to)});
        found = parameters.size() - 1;
    }
    for (const double value : {*from, *to}) {
        TFormulaParameter moved = parameters[*found];
        moved.Value = value;
        if (const std::string problem = ParameterRangeProblem(moved); !problem.empty())
            return moved.Name + ": " + problem;
    }
    parameters[*found].Value = *from;
    run.Frames = *frames;
    run.Animation = TAnimation{*found, *from, *to};
    return {};
}

// The scene files' parameters, then --param in order, then --animate.
bool CheckParameters(const TRenderOptions& options, TDrawingRun& run, std::string& error) {
    run.Parameters = options.SceneParameters;
    for (const std::string& text : options.ParameterOptions) {
        if (const std::string reason = ApplyParameterOption(text, run.Parameters);
            !reason.empty()) {
            error = "--param: " + Quoted(text) + ": " + reason;
            return false;
        }
    }
    if (!options.Animate) return true;
    if (const std::string reason = ReadAnimation(*options.Animate, run); !reason.empty()) {
        error = "--animate: " + Quoted(*options.Animate) + ": " + reason;
        return false;
    }
    return true;
}

// The scene files' objects, then one for each object's option, its colours those of its
// number among the scene's objects of its kind.
bool GatherObjects(const TRenderOptions& options, std::vector<TSceneObject>& objects,
                   std::string& error) {
    objects = options.SceneObjects;
    for (const TObjectOption& added : options.ObjectOptions) {
        if (objects.size() >= static_cast<size_t>(MaxAddedObjects)) {
            error = added.Option + ": " + Quoted(added.Text) + ": more than " +
                    std::to_string(MaxAddedObjects) + " objects in all (a scene adds at most " +
                    std::to_string(MaxAddedObjects) + " surfaces, curves and points)";
            return false;
        }
        objects.push_back({added.Kind, {}});
        TSceneObject& object = objects.back();
        object = NewSceneObject(added.Kind, ObjectNumber(objects, objects.size() - 1));
        for (const auto& [field, text] : added.Fields)
            object.Texts[static_cast<size_t>(field)] = text;
    }
    return true;
}

// A malformed number in a visible object: "FILE:LINE: r1: not a number: '2,5'" for a scene
// file's object, "--surface: 'r1=2,5': r1: ..." for an option's.
bool CheckObjectNumbers(const TRenderOptions& options, std::span<const TSceneObject> objects,
                        std::string& error) {
    for (size_t index = 0; index < objects.size(); ++index) {
        const TSceneObject& object = objects[index];
        if (!ObjectVisible(object)) continue;
        const std::span<const TObjectField> fields = ObjectFields(object.Kind);
        for (size_t k = 0; k < fields.size(); ++k) {
            if (fields[k].Value != TFieldValue::Number || IsNumberText(object.Texts[k])) continue;
            const size_t fromScene = options.SceneObjects.size();
            const std::string where =
                index < fromScene ? options.SceneObjectsFile + ":" +
                                        std::to_string(options.SceneObjectLines[index][k])
                                  : options.ObjectOptions[index - fromScene].Option + ": " +
                                        Quoted(options.ObjectOptions[index - fromScene].Text);
            error = where + ": " + std::string(fields[k].Name) +
                    ": not a number: " + Quoted(object.Texts[k]);
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<TNumberedName> ReadNumberedName(std::string_view name, std::string& reason) {
    TNumberedName numbered;
    bool found = false;
    std::string* part = &numbered.Before;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            *part += name[i];
            continue;
        }
        if (i + 1 < name.size() && name[i + 1] == '%') {
            *part += '%';
            ++i;
            continue;
        }
        size_t at = i + 1;
        const bool zeros = at < name.size() && name[at] == '0';
        const size_t digits = name.find_first_not_of("0123456789", at);
        if (found || digits == name.npos || name[digits] != 'd' || digits - at > 2) {
            reason = "the output name may hold one %d, %03d or %3d field (and %% for a %)";
            return std::nullopt;
        }
        numbered.Zeros = zeros;
        numbered.Width = digits == at ? 0 : std::stoi(std::string(name.substr(at, digits - at)));
        found = true;
        part = &numbered.After;
        i = digits;
    }
    if (!found) return std::nullopt;
    return numbered;
}

double FrameAngle(double alpha, int frame, int frames) {
    return StoreDouble(Checked(TExtended(alpha) + TExtended(360) * frame / frames));
}

double AnimationValue(double from, double to, int frame, int frames) {
    if (frames <= 1) return from;
    return StoreDouble(Checked(TExtended(from) +
                               (TExtended(to) - from) * TExtended(frame) / TExtended(frames - 1)));
}

std::string AnimationFrameName(int frame, std::string_view parameter, double from, double to,
                               int frames) {
    std::string name = "frame " + std::to_string(frame);
    if (parameter.empty()) return name;
    try {
        name += " (" + std::string(parameter) + " = " +
                ParameterNumberText(AnimationValue(from, to, frame, frames)) + ")";
    } catch (const TFloatFault&) {
        // a value beyond a double: the frame's message is that fault
    }
    return name;
}

std::string TNumberedName::Name(int n) const {
    std::string number = std::to_string(n);
    if (static_cast<int>(number.size()) < Width)
        number.insert(0, static_cast<size_t>(Width) - number.size(), Zeros ? '0' : ' ');
    return Before + number + After;
}

std::optional<TRenderOptions> ParseRenderOptions(const std::vector<std::string_view>& arguments,
                                                 std::string& error) {
    TRenderOptions options;
    for (size_t at = 0; at < arguments.size(); ++at) {
        std::string_view name = arguments[at];
        std::optional<std::string_view> attached;
        if (const size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const TOptionRow* row = FindOption(name);
        if (row == nullptr) {
            error = "unknown option: " + PrintableText(arguments[at]);
            return std::nullopt;
        }
        if (!row->TakesValue && attached) {
            error = "option " + std::string(name) + " takes no value";
            return std::nullopt;
        }
        if (row->TakesValue && !attached && at + 1 == arguments.size()) {
            error = "option " + std::string(name) + " needs a value";
            return std::nullopt;
        }
        const std::string_view value = !row->TakesValue ? ""
                                       : attached       ? *attached
                                                        : arguments[++at];
        if (!Apply(options, name, *row, value, error)) return std::nullopt;
    }
    return options;
}

std::optional<TDrawingRun> CheckDrawingRun(const TRenderOptions& options,
                                           bool standardOutputIsTerminal, std::string& error) {
    if (!CheckCombinations(options, error) || !CheckNumbers(options, error)) return std::nullopt;
    TDrawingRun run;
    if (options.Size) {
        const std::optional<TPictureSize> size = ReadSize(*options.Size);
        if (!size) {
            error = "--size: not a size: " + Quoted(*options.Size) + " (give N or WxH, from 1 to " +
                    std::to_string(MaxPictureSide) + ")";
            return std::nullopt;
        }
        run.Size = *size;
    }
    if (options.Turntable) {
        const std::optional<int> frames = ReadWholeNumber(*options.Turntable, 1, MaxFrames);
        if (!frames) {
            error = "--turntable: not a number of frames from 1 to " + std::to_string(MaxFrames) +
                    ": " + Quoted(*options.Turntable);
            return std::nullopt;
        }
        run.Frames = *frames;
    }
    if (!CheckParameters(options, run, error) ||
        !CheckOutput(options, standardOutputIsTerminal, run, error) ||
        !CheckSurfaceOptions(options, run.Options, error) ||
        !GatherObjects(options, run.Objects, error) ||
        !CheckObjectNumbers(options, run.Objects, error))
        return std::nullopt;
    run.Texts = options.Texts;
    if (!options.Y2Given) DeriveTopEdge(run.Texts, run.Size);
    run.AfterFault = options.Partial ? TAfterFault::WritePainted : TAfterFault::KeepFile;
    run.Info = options.Info;
    return run;
}

std::optional<TEvalRun> CheckEvalRun(const TRenderOptions& options, std::string& error) {
    if (!options.DrawingOptions.empty()) {
        error = "--eval prints one value; it does not go with " + options.DrawingOptions.front();
        return std::nullopt;
    }
    TEvalRun run{*options.Eval};
    if (!ReadParameter("--r", options.EvalR, run.R, error) ||
        !ReadParameter("--s", options.EvalS, run.S, error))
        return std::nullopt;
    return run;
}

namespace {

// Appends text to usage, broken into lines of at most 79 characters; lines after the first
// are indented to the column where text began.
void AppendWrapped(std::string& usage, std::string_view text) {
    constexpr size_t Width = 79;
    const size_t indent = usage.size() - (usage.rfind('\n') + 1);
    size_t column = indent;
    bool first = true;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == text.npos ? std::string_view{} : text.substr(space + 1);
        if (!first && column + 1 + word.size() > Width) {
            usage += '\n';
            usage.append(indent, ' ');
            column = indent;
        } else if (!first) {
            usage += ' ';
            ++column;
        }
        usage += word;
        column += word.size();
        first = false;
    }
    usage += '\n';
}

// "  --x1 X1        left edge ... (default -7)", one line or more for each input.
void AppendInputOptions(std::string& usage) {
    for (const TInputField& field : InputFields) {
        std::string option =
            "  --" + std::string(field.Option) + " " + std::string(field.ValueName);
        option.resize(std::max<size_t>(option.size() + 2, 17), ' ');
        usage += option;
        std::string meaning(field.Meaning);
        if (!field.Derived) meaning += " (default " + std::string(field.Default) + ")";
        AppendWrapped(usage, meaning);
    }
}

// "  --size N|WxH     a picture of ...", the meaning wrapped beside the option.
void AppendOption(std::string& usage, std::string_view option, std::string_view meaning) {
    std::string column = "  " + std::string(option);
    column.resize(std::max<size_t>(column.size() + 2, 22), ' ');
    usage += column;
    AppendWrapped(usage, meaning);
}

// "  --curve FIELDS   add a curve ...; FIELDS ... fx=r, fy=0, ..., colour, ...", the fields with
// their defaults; a colour's default is the object's number's.
void AppendObjectOption(std::string& usage, TObjectKind kind, std::string_view meaning) {
    std::string text(meaning);
    text += " after the scene's objects; FIELDS is name=value;name=value... of its fields, by "
            "default";
    const std::span<const TObjectField> fields = ObjectFields(kind);
    for (size_t k = 0; k < fields.size(); ++k) {
        text += k == 0 ? " " : ", ";
        text += fields[k].Name;
        if (!fields[k].Default.empty()) text += "=" + std::string(fields[k].Default);
    }
    text += " (colours #rrggbb, by default by its number among its kind)";
    AppendOption(usage, "--" + std::string(ObjectKindName(kind)) + " FIELDS", text);
}

} // namespace

std::string RenderUsage() {
    std::string usage = R"(Usage: linpersp-render [OPTION]... -o FILE
       linpersp-render --eval FORMULA [--r R] [--s S]
Draws the surface x(r,s), y(r,s), z(r,s) in linear perspective, exactly as the Start
button of linpersp does, into a picture file.

Inputs (each takes the text as it would be typed into the control panel):
)";
    AppendInputOptions(usage);
    usage += "\nScenes:\n";
    AppendOption(usage, "--scene FILE",
                 "read the inputs from a scene file (lines \"name = value\", the names those "
                 "of the options above without dashes, then the objects it adds in [surface], "
                 "[curve] and [point] sections); options after it override its values");
    AppendObjectOption(usage, TObjectKind::Surface, "add a surface x(r,s), y(r,s), z(r,s)");
    AppendObjectOption(usage, TObjectKind::Curve, "add a curve x(r), y(r), z(r)");
    AppendObjectOption(usage, TObjectKind::Point, "add a point (x, y, z)");
    AppendOption(usage, "--hiding HOW",
                 "order: hide by painting far to near (default); exact: show what is nearest "
                 "the eye at every point, also where surfaces cross");
    AppendOption(usage, "--axes", "draw the coordinate axes with their letters");
    usage += "\nParameters:\n";
    AppendOption(usage, "--param NAME=VALUE[:MIN:MAX]",
                 "declare a parameter that every formula may use by its NAME as it uses r and "
                 "s, with its range from MIN to MAX; or, without MIN:MAX, set the value of one "
                 "that the scene declares (scene files: \"param = NAME VALUE MIN MAX\"). A "
                 "letter, then letters or digits; not r, s, pi or a function's name; at most 8. "
                 "Repeatable");
    AppendOption(usage, "--animate NAME=FROM:TO:FRAMES",
                 "FRAMES pictures (1 to 1000), the parameter going from FROM to TO, the first "
                 "at FROM and the last at TO (one frame: at FROM): an animated GIF, a video "
                 "when FILE ends in .mp4 or .webm, or numbered files when FILE holds a %d "
                 "field; it declares the parameter, from "
                 "FROM to TO, where the scene and --param do not. A frame that ends with a "
                 "message stops it, and nothing is written");
    usage += "\nOutput:\n";
    AppendOption(usage, "-o, --output FILE",
                 "write the picture to FILE, as PNG, PPM, SVG, PDF or GIF by the name's "
                 "ending, a turntable also as MP4 (H.264) or WebM (VP9) video, or the sampled "
                 "surface's triangles as OBJ, STL (binary) or PLY; - "
                 "writes to the standard output. Nothing is written when the drawing ends with "
                 "a message, and an existing FILE stays as it was");
    AppendOption(usage, "--format FORMAT",
                 "png, ppm, svg, pdf, gif, mp4, webm, obj, stl or ply, for a name without such "
                 "an ending "
                 "or for -o - "
                 "(default png)");
    AppendOption(usage, "--size N|WxH",
                 "a picture of N x N or W x H pixels (default 500, at most 8192); the top "
                 "edge is derived for its proportions unless --y2 is given");
    AppendOption(usage, "--turntable N",
                 "N frames, the horizontal angle going once round from --alpha, 20 a second: "
                 "an animated GIF, a video when FILE ends in .mp4 or .webm (an odd side of an "
                 "MP4 grows by a pixel of the background), or numbered files when FILE holds "
                 "a %d field (frame%03d.png)");
    AppendOption(usage, "--grid RxS",
                 "sample the surface with R steps of r and S of s, each from 1 to 1000 "
                 "(default 80x20)");
    AppendOption(usage, "--mesh N",
                 "draw the cell sides on every N-th grid line of r and of s only, 0 none "
                 "(default all: every side, and the diagonal where a cell folds)");
    AppendOption(usage, "--shade",
                 "darken each triangle's colour by the angle between it and the direction to "
                 "the eye");
    AppendOption(usage, "--partial",
                 "when a floating-point fault stops the drawing, write the picture as far "
                 "as it was painted, as the view window shows it");
    AppendOption(usage, "--info",
                 "print cells, repaints, dr, ds and message after the drawing, and the pieces "
                 "of the exact hiding");
    usage += "\nFormulas:\n";
    AppendOption(usage, "--eval FORMULA",
                 "compile one formula, evaluate it at (r, s) and print the value");
    AppendOption(usage, "--r R, --s S", "the parameters for --eval (default 0 and 0)");
    usage += "\n";
    AppendOption(usage, "-h, --help", "show this help and exit");
    AppendOption(usage, "--version", "show the version and exit");
    usage += R"(
Exit status: 0 on success; 1 when the drawing or the evaluation ended with a message
(printed on standard error); 2 for wrong usage, a bad scene file, or an output that
cannot be written (2 wins when both happen).
)";
    return usage;
}
