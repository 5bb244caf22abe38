// The web page's binding: the calls that the page and its worker make into the core, on plain
// bytes in the module's memory. Texts are UTF-8, handed in as pointer and length; a call that
// gives a text or a file leaves it in the result (lp_result, lp_result_length). The scene is the
// panel's texts, the drawing's choices, the objects the scene adds and its named parameters.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/command/render_options.h"
#include "core/drawing/colours.h"
#include "core/drawing/examples.h"
#include "core/drawing/formula_guide.h"
#include "core/drawing/message_problems.h"
#include "core/drawing/number_reader.h"
#include "core/drawing/panel_layout.h"
#include "core/drawing/parameters.h"
#include "core/drawing/scene_drawing.h"
#include "core/drawing/scene_objects.h"
#include "core/drawing/scene_parameters.h"
#include "core/drawing/surface_drawing.h"
#include "core/drawing/view_changes.h"
#include "core/formula/compiler.h"
#include "core/formula/formula_parameters.h"
#include "core/formula/messages.h"
#include "core/numeric/float_fault.h"
#include "core/output/picture_output.h"
#include "core/output/raster_files.h"
#include "core/output/surface_files.h"
#include "core/raster/rgba_picture.h"
#include "core/scene/scene_file.h"
#include "core/scene/share_link.h"

namespace {

// How a drawing ended, as lp_draw returns it.
enum TDrawingStatus {
    DrawingFinished = 0,
    DrawingMessage = 1,    // a message of the program's own
    DrawingFault = 2,      // a floating-point fault: the picture as painted so far
    DrawingBadNumber = 3,  // an edit that is not a number: nothing drawn
    DrawingOutOfMemory = 4 // the module's memory could not grow enough: nothing drawn
};

// Shown when the module's memory cannot grow as far as a drawing or a file needs.
constexpr std::string_view MsgOutOfMemory =
    "There is not enough memory for this drawing: choose a coarser grid.";

TPanelTexts Texts;
TSurfaceOptions Options;
std::vector<TSceneObject> Objects;
// The scene's parameters, checked (ParameterTableProblem); every drawing views this table.
std::vector<TFormulaParameter> Parameters;

// Where the last drawing's message, or a refused object's value, comes from: the panel (object
// 0, the field an edit) or the added object Object - 1 (the field a place in its kind's table);
// field -1 for none.
TMessageSource Source{0, -1};
// The last drawing's message about its source, as the drawing reported it (without the object's
// name): what lp_message_problem_line explains. Empty after a drawing without one.
std::string SourceMessage;

// The last call's text or file. A file stays in the buffer that open_memstream wrote, so that
// a large one is not copied once more.
std::string Result;
char* ResultFile = nullptr;
size_t ResultFileSize = 0;

TSceneSampling Sampling;
TPicture Picture;
// The last picture handed to the page (a drawing's, or a frame of a video under way), as a
// canvas takes its pixels.
TRgbaPicture Rgba;

int SetResult(std::string text) {
    std::free(ResultFile);
    ResultFile = nullptr;
    ResultFileSize = 0;
    Result = std::move(text);
    return static_cast<int>(Result.size());
}

// The message as the result: 0, for a call that gives 1 on success.
int Refuse(std::string message) {
    SetResult(std::move(message));
    return 0;
}

// The lack of memory as the result: -1, for a call that gives 1 on success.
int RefuseForMemory() {
    SetResult(std::string(MsgOutOfMemory));
    return -1;
}

// A file written by write(FILE*) into memory as the result: 1, or -1 for the lack of memory.
template <typename TWrite> int SetResultFile(TWrite&& write) {
    SetResult("");
    char* bytes = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&bytes, &size);
    if (memory == nullptr) return RefuseForMemory();
    const bool written = write(memory);
    const bool closed = std::fclose(memory) == 0;
    if (!written || !closed) {
        std::free(bytes);
        return RefuseForMemory(); // in memory, only its lack fails a write
    }
    ResultFile = bytes;
    ResultFileSize = size;
    return 1;
}

// The text quoted for a message, cut after about forty bytes at a character's start.
std::string Quoted(std::string_view text) {
    constexpr size_t Shown = 40;
    size_t length = std::min(text.size(), Shown);
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return "'" + std::string(text.substr(0, length)) + (length < text.size() ? "...'" : "'");
}

// A JSON string: the text in quotes, with the characters JSON escapes.
void AppendJson(std::string& json, std::string_view text) {
    json += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    json += '"';
}

void AppendInputs(std::string& json) {
    json += "\"inputs\":[";
    for (const TInputField& field : InputFields) {
        if (field.Edit != TEdit::X1) json += ',';
        json += "{\"name\":";
        AppendJson(json, field.EditName);
        json += ",\"option\":";
        AppendJson(json, field.Option);
        json += ",\"default\":";
        AppendJson(json, field.Default);
        json += ",\"meaning\":";
        AppendJson(json, field.Meaning);
        json += field.Derived ? ",\"derived\":true}" : ",\"derived\":false}";
    }
    json += ']';
}

void AppendControls(std::string& json) {
    json += ",\"controls\":[";
    bool first = true;
    for (const TControlRow& row : PanelControls) {
        if (!first) json += ',';
        first = false;
        const bool edit = row.Kind == TControlKind::Edit;
        json += "{\"kind\":";
        AppendJson(json, edit ? "edit" : row.Kind == TControlKind::Button ? "button" : "text");
        json += ",\"name\":";
        AppendJson(json, edit ? InputField(row.Edit).EditName : row.Name);
        json += ",\"caption\":";
        AppendJson(json, edit ? "" : row.Caption);
        json += ",\"left\":" + std::to_string(row.Left) + ",\"top\":" + std::to_string(row.Top) +
                ",\"width\":" + std::to_string(row.Width) +
                ",\"height\":" + std::to_string(row.Height) + '}';
    }
    json += ']';
}

// The grids offered, as ReadGrid takes them; the meshes' words for every edge and for none;
// the 3D files' formats with their extensions.
void AppendChoices(std::string& json) {
    json += ",\"grids\":[";
    for (const TGridSize& grid : GridChoices) {
        if (grid != GridChoices.front()) json += ',';
        AppendJson(json, GridText(grid));
    }
    json += "],\"meshEveryEdge\":";
    AppendJson(json, MeshText(EveryEdge));
    json += ",\"meshNone\":";
    AppendJson(json, MeshText(0));
    json += ",\"surfaceFormats\":[";
    for (const TSurfaceFormatName& format : SurfaceFormats) {
        if (format.Format != SurfaceFormats.front().Format) json += ',';
        json += "{\"word\":";
        AppendJson(json, format.Word);
        json += ",\"extension\":";
        AppendJson(json, format.Extension);
        json += '}';
    }
    json += ']';
}

// The examples without parameters, then those with: lp_choose_example counts them so.
void AppendExamples(std::string& json) {
    json += ",\"examples\":[";
    bool first = true;
    for (const std::span<const TExample> list : {Examples(), ParameterExamples()}) {
        for (const TExample& example : list) {
            if (!first) json += ',';
            first = false;
            AppendJson(json, example.Name);
        }
    }
    json += ']';
}

// The example at the index of the list AppendExamples gives; nothing past its end.
const TExample* ExampleAt(int index) {
    if (index < 0) return nullptr;
    auto place = static_cast<size_t>(index);
    for (const std::span<const TExample> list : {Examples(), ParameterExamples()}) {
        if (place < list.size()) return &list[place];
        place -= list.size();
    }
    return nullptr;
}

// The step a slider moves by: the parameter's own, else a hundredth of its range.
double SliderStep(const TFormulaParameter& parameter) {
    return parameter.Step > 0 ? parameter.Step : (parameter.Max - parameter.Min) / 100;
}

// The parameters as a JSON list, every number as the text that reads back to it exactly:
// [{"name":"t","value":"0.5","min":"0","max":"1","step":"0","slider":"0.01"}, ...]; the
// slider's step "any" for a parameter whose range is one value.
std::string ParametersJson(std::span<const TFormulaParameter> parameters) {
    std::string json = "[";
    for (const TFormulaParameter& parameter : parameters) {
        if (json.size() > 1) json += ',';
        json += "{\"name\":";
        AppendJson(json, parameter.Name);
        const double slider = SliderStep(parameter);
        const std::pair<std::string_view, std::string> numbers[] = {
            {"value", ParameterNumberText(parameter.Value)},
            {"min", ParameterNumberText(parameter.Min)},
            {"max", ParameterNumberText(parameter.Max)},
            {"step", ParameterNumberText(parameter.Step)},
            {"slider", slider > 0 ? ParameterNumberText(slider) : "any"}};
        for (const auto& [key, text] : numbers) {
            json += ",\"" + std::string(key) + "\":";
            AppendJson(json, text);
        }
        json += '}';
    }
    return json + ']';
}

// What a field's text holds, in the words the page builds its inputs by.
std::string_view ValueWord(TFieldValue value) {
    switch (value) {
    case TFieldValue::Formula: return "formula";
    case TFieldValue::Number: return "number";
    case TFieldValue::Grid: return "grid";
    case TFieldValue::Mesh: return "mesh";
    case TFieldValue::Colour: return "colour";
    case TFieldValue::Steps: return "steps";
    case TFieldValue::Pixels: return "pixels";
    case TFieldValue::Switch: return "switch";
    }
    return "formula";
}

constexpr std::array<TObjectKind, 3> ObjectKinds{TObjectKind::Surface, TObjectKind::Curve,
                                                 TObjectKind::Point};

// The kinds of added objects with their fields, the most the scene adds, the hidings and the
// words of a switch.
void AppendObjectTables(std::string& json) {
    json += ",\"objectKinds\":[";
    for (const TObjectKind kind : ObjectKinds) {
        if (kind != ObjectKinds.front()) json += ',';
        json += "{\"name\":";
        AppendJson(json, ObjectKindName(kind));
        json += ",\"fields\":[";
        bool first = true;
        for (const TObjectField& field : ObjectFields(kind)) {
            if (!first) json += ',';
            first = false;
            json += "{\"name\":";
            AppendJson(json, field.Name);
            json += ",\"label\":";
            AppendJson(json, field.Label);
            json += ",\"value\":";
            AppendJson(json, ValueWord(field.Value));
            json += '}';
        }
        json += "]}";
    }
    json += "],\"maxObjects\":" + std::to_string(MaxAddedObjects) + ",\"hidings\":[";
    AppendJson(json, HidingText(THiding::Order));
    json += ',';
    AppendJson(json, HidingText(THiding::Exact));
    json += "],\"switchOn\":";
    AppendJson(json, SwitchText(true));
    json += ",\"switchOff\":";
    AppendJson(json, SwitchText(false));
}

// The objects as a JSON list: [{"kind":"surface","name":"surface 2","texts":[...]}, ...].
std::string ObjectsJson(std::span<const TSceneObject> objects) {
    std::string json = "[";
    for (size_t index = 0; index < objects.size(); ++index) {
        if (index > 0) json += ',';
        json += "{\"kind\":";
        AppendJson(json, ObjectKindName(objects[index].Kind));
        json += ",\"name\":";
        AppendJson(json, ObjectName(objects, index));
        json += ",\"texts\":[";
        for (size_t field = 0; field < objects[index].Texts.size(); ++field) {
            if (field > 0) json += ',';
            AppendJson(json, objects[index].Texts[field]);
        }
        json += "]}";
    }
    return json + ']';
}

// Whether a list of objects is one the drawing takes: at most MaxAddedObjects, each with a text
// for every field of its kind. Lists from the core's readers are; this guards the binding's
// own state against any other.
bool WellFormed(std::span<const TSceneObject> objects) {
    if (objects.size() > static_cast<size_t>(MaxAddedObjects)) return false;
    return std::all_of(objects.begin(), objects.end(), [](const TSceneObject& object) {
        return object.Texts.size() == ObjectFields(object.Kind).size();
    });
}

// One item of a list of objects as the page hands it in: its length in decimal digits, a
// colon and that many bytes ("7:surface"). Nothing for anything else; at moves past it.
std::optional<std::string_view> ReadItem(std::string_view list, size_t& at) {
    constexpr size_t MaxDigits = 9;
    size_t length = 0;
    size_t digits = 0;
    while (at + digits < list.size() && digits <= MaxDigits && list[at + digits] >= '0' &&
           list[at + digits] <= '9')
        length = 10 * length + static_cast<size_t>(list[at + digits++] - '0');
    if (digits == 0 || digits > MaxDigits || at + digits >= list.size() || list[at + digits] != ':')
        return std::nullopt;
    const size_t begin = at + digits + 1;
    if (length > list.size() - begin) return std::nullopt;
    at = begin + length;
    return list.substr(begin, length);
}

// A table of parameters as the page hands it to its worker: for each parameter its name, its
// value, minimum, maximum and step (0 for none), each an item as ReadItem reads it, the
// numbers as ParameterNumberText writes them. "" with the table read, or why it is not one.
std::string ReadParameterList(std::string_view list, std::vector<TFormulaParameter>& parameters) {
    parameters.clear();
    size_t at = 0;
    while (at < list.size()) {
        std::optional<std::string_view> items[5];
        for (std::optional<std::string_view>& item : items) {
            item = ReadItem(list, at);
            if (!item) return "The list of parameters is malformed.";
        }
        const std::string_view numbers[4] = {*items[1], *items[2], *items[3], *items[4]};
        const size_t count = numbers[3] == "0" ? 3 : 4;
        TFormulaParameter& parameter = parameters.emplace_back();
        if (const std::string reason =
                ReadParameterTexts(*items[0], std::span(numbers, count), parameter);
            !reason.empty())
            return reason;
    }
    return ParameterTableProblem(parameters);
}

// A list of objects as the page hands it in: for each object its kind's name, the number of
// its texts and the texts in the order of its kind's fields, each an item. "" with the objects
// read, or why the list is not one.
std::string ReadObjectList(std::string_view list, std::vector<TSceneObject>& objects) {
    objects.clear();
    size_t at = 0;
    while (at < list.size()) {
        if (objects.size() == static_cast<size_t>(MaxAddedObjects))
            return "A scene adds at most " + std::to_string(MaxAddedObjects) + " objects.";
        const std::optional<std::string_view> name = ReadItem(list, at);
        const std::optional<std::string_view> count = name ? ReadItem(list, at) : std::nullopt;
        if (!count) return "The list of objects is malformed.";
        const std::optional<TObjectKind> kind = ObjectKindOfName(*name);
        if (!kind) return "There is no kind of object named " + Quoted(*name) + ".";
        const size_t fields = ObjectFields(*kind).size();
        if (*count != std::to_string(fields))
            return "A " + std::string(*name) + " has " + std::to_string(fields) + " fields, not " +
                   Quoted(*count) + ".";
        TSceneObject& object = objects.emplace_back(TSceneObject{*kind, {}});
        for (size_t field = 0; field < fields; ++field) {
            const std::optional<std::string_view> text = ReadItem(list, at);
            if (!text) return "The list of objects is malformed.";
            object.Texts.emplace_back(*text);
        }
    }
    return {};
}

// The first field of the objects whose text is not a value of its kind (a grid, a colour ...),
// its object and field in Source: "" when there is none, else its message, worded as a
// drawing's ("curve 1, steps: not a number of steps: '0' (...)"). Formulas and numbers are the
// drawing's to read.
std::string CheckObjects(std::span<const TSceneObject> objects) {
    for (size_t index = 0; index < objects.size(); ++index) {
        const std::span<const TObjectField> fields = ObjectFields(objects[index].Kind);
        for (size_t field = 0; field < fields.size(); ++field) {
            const std::string reason = CheckObjectField(fields[field], objects[index].Texts[field]);
            if (reason.empty()) continue;
            Source = {static_cast<int>(index) + 1, static_cast<int>(field)};
            return SceneMessage(objects, Source, reason);
        }
    }
    return {};
}

// The edit of the first formula that does not compile, for a compiler's message.
int FormulaThatFails(std::string_view message) {
    if (message != MsgCompileBadExpression && message != MsgCompileBadNumber) return -1;
    for (const TEdit edit : {TEdit::RovX, TEdit::RovY, TEdit::RovZ}) {
        TRpnProgram program;
        if (!CompileFormula(Texts[edit], program, Parameters).empty())
            return static_cast<int>(edit);
    }
    return -1;
}

// An animation under way, frame by frame (lp_animation_begin, lp_animation_frame and, for a
// GIF, lp_animation_end): the scene as it was at its beginning, the parameter it moves, and the
// GIF growing in memory, or for the page's own video recorder each frame's pixels.
class TAnimationFile {
  public:
    TPanelTexts Texts;
    std::vector<TSceneObject> Objects;
    std::vector<TFormulaParameter> Parameters;
    TDrawingInputs Inputs; // views of the texts, objects and parameters above
    size_t Parameter = 0;
    double From = 0;
    double To = 0;
    int Frames = 0;
    TPictureSize Size;
    bool WritesGif = true;
    TGifAnimation Gif;
    TPicture Picture;
    TIndexedPicture Frame;

    TAnimationFile() = default;
    TAnimationFile(const TAnimationFile&) = delete;
    TAnimationFile& operator=(const TAnimationFile&) = delete;
    ~TAnimationFile() {
        Gif.End();
        if (Stream != nullptr) std::fclose(Stream);
        std::free(Bytes);
    }

    bool Open() {
        Stream = open_memstream(&Bytes, &ByteCount);
        return Stream != nullptr;
    }
    std::FILE* File() const { return Stream; }

    // Ends the file and hands its bytes over to the result: false when a write failed.
    bool Close() {
        const bool ended = Gif.End();
        const bool closed = std::fclose(Stream) == 0;
        Stream = nullptr;
        if (!ended || !closed) return false;
        SetResult("");
        ResultFile = std::exchange(Bytes, nullptr);
        ResultFileSize = ByteCount;
        return true;
    }

  private:
    std::FILE* Stream = nullptr;
    char* Bytes = nullptr;
    size_t ByteCount = 0;
};

std::unique_ptr<TAnimationFile> Animation;

// Hands the picture as it stands to the page's module object, which posts it on.
EM_JS(void, PostRepaint, (const uint8_t* pixels, int width, int height), {
    if (Module.onRepaint) Module.onRepaint(pixels, width, height);
});

// The worker's host: a long drawing shows how far it has got, at most ten times a second; a
// short one only its end. Messages are the drawing's result.
class TWorkerHost : public TDrawingHost {
  public:
    void RepaintPicture() override {
        const double now = emscripten_get_now();
        if (now - Shown < RepaintInterval) return;
        Shown = now;
        Rgba.Update(Picture);
        PostRepaint(Rgba.Bytes(), Rgba.Width(), Rgba.Height());
    }
    void ShowError(std::string_view) override {}

  private:
    static constexpr double RepaintInterval = 100; // milliseconds
    double Shown = emscripten_get_now();
};

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* lp_result() {
    return ResultFile != nullptr ? ResultFile : Result.data();
}

EMSCRIPTEN_KEEPALIVE int lp_result_length() {
    return static_cast<int>(ResultFile != nullptr ? ResultFileSize : Result.size());
}

// The tables the page is built from: the inputs, the panel's controls, the examples, the
// choices, the added objects' kinds and fields, and the formula guide, as one JSON object.
EMSCRIPTEN_KEEPALIVE int lp_tables() {
    std::string json = "{";
    AppendInputs(json);
    AppendControls(json);
    AppendExamples(json);
    AppendChoices(json);
    AppendObjectTables(json);
    json += ",\"guideTitle\":";
    AppendJson(json, FormulaGuideTitle);
    json += ",\"guide\":";
    AppendJson(json, FormulaGuide);
    json += ",\"formats\":[";
    for (const TFormatName& format : PictureFormats) {
        if (format.Format != PictureFormats.front().Format) json += ',';
        AppendJson(json, format.Word);
    }
    json += "],\"maxLinkBytes\":" + std::to_string(MaxShareFragmentBytes) + '}';
    return SetResult(std::move(json));
}

EMSCRIPTEN_KEEPALIVE void lp_set_text(int edit, const char* text, int length) {
    if (edit < 0 || edit >= EditCount || length < 0) return;
    Texts.Text[edit].assign(text, static_cast<size_t>(length));
}

EMSCRIPTEN_KEEPALIVE int lp_text(int edit) {
    if (edit < 0 || edit >= EditCount) return SetResult("");
    return SetResult(Texts.Text[edit]);
}

// The top edge derived from the window edges for a view of width x height, as the panel
// derives it when an edge loses the focus: 1 when the texts changed.
EMSCRIPTEN_KEEPALIVE int lp_derive_y2(int width, int height) {
    try {
        TPictureWindow window;
        const std::optional<std::string> y2 = SetY2(Texts, window, width, height);
        if (!y2) return 0;
        Texts[TEdit::Y2] = *y2;
        return 1;
    } catch (const TFloatFault&) {
        return 0; // as the panel: the top edge keeps its text
    }
}

// The view changes made by hand (view_changes.h): 1 when they gave new texts.
EMSCRIPTEN_KEEPALIVE int lp_turn(double degreesAlfa, double degreesBeta) {
    const std::optional<TPanelTexts> changed = TurnView(Texts, degreesAlfa, degreesBeta);
    if (changed) Texts = *changed;
    return changed ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int lp_scale_window(double factor, int width, int height) {
    const std::optional<TPanelTexts> changed = ScaleWindow(Texts, factor, width, height);
    if (changed) Texts = *changed;
    return changed ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int lp_move_window(int dx, int dy, int width, int height) {
    const std::optional<TPanelTexts> changed = MoveWindow(Texts, dx, dy, width, height);
    if (changed) Texts = *changed;
    return changed ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int lp_scale_distance(double factor) {
    const std::optional<TPanelTexts> changed = ScaleDistance(Texts, factor);
    if (changed) Texts = *changed;
    return changed ? 1 : 0;
}

// The example's texts, the objects it adds, its parameters and its hiding and axes, the grid,
// mesh and shading kept; the index counts the examples without parameters first, then those
// with.
EMSCRIPTEN_KEEPALIVE void lp_choose_example(int index) {
    const TExample* example = ExampleAt(index);
    if (example == nullptr) return;
    std::vector<TSceneObject> objects = ObjectsOf(*example);
    std::vector<TFormulaParameter> parameters = ParametersOf(*example);
    if (!WellFormed(objects) || !ParameterTableProblem(parameters).empty()) return;
    Texts = TextsOf(*example);
    Objects = std::move(objects);
    Parameters = std::move(parameters);
    Options = OptionsOf(*example, Options);
}

// The grid, mesh, shading, hiding and axes for the drawings and files that follow, from the
// texts that ReadGrid, ReadMesh and ReadHiding take (shade and axes: 0 or 1): 1, or 0 with the
// message in the result and the choices as they were.
EMSCRIPTEN_KEEPALIVE int lp_set_choices(const char* grid, int gridLength, const char* mesh,
                                        int meshLength, int shade, const char* hiding,
                                        int hidingLength, int axes) {
    const std::string_view gridText(grid, static_cast<size_t>(std::max(gridLength, 0)));
    const std::string_view meshText(mesh, static_cast<size_t>(std::max(meshLength, 0)));
    const std::string_view hidingText(hiding, static_cast<size_t>(std::max(hidingLength, 0)));
    const std::optional<TGridSize> readGrid = ReadGrid(gridText);
    if (!readGrid)
        return Refuse("The grid " + Quoted(gridText) + " is not " + std::string(GridExpected) +
                      ".");
    const std::optional<int> readMesh = ReadMesh(meshText);
    if (!readMesh)
        return Refuse("The mesh " + Quoted(meshText) + " is not " + std::string(MeshExpected) +
                      ".");
    const std::optional<THiding> readHiding = ReadHiding(hidingText);
    if (!readHiding)
        return Refuse("The hiding " + Quoted(hidingText) + " is not " +
                      std::string(HidingExpected) + ".");
    Options = {*readGrid, *readMesh, shade != 0, *readHiding, axes != 0};
    return 1;
}

// The choices as a JSON object:
// {"grid":"160x40","mesh":"all","shade":false,"hiding":"order","axes":false}.
EMSCRIPTEN_KEEPALIVE int lp_choices() {
    std::string json = "{\"grid\":";
    AppendJson(json, GridText(Options.Grid));
    json += ",\"mesh\":";
    AppendJson(json, MeshText(Options.Mesh));
    json += Options.Shade ? ",\"shade\":true" : ",\"shade\":false";
    json += ",\"hiding\":";
    AppendJson(json, HidingText(Options.Hiding));
    json += Options.Axes ? ",\"axes\":true}" : ",\"axes\":false}";
    return SetResult(std::move(json));
}

// The objects the scene adds, from a list as ReadObjectList reads it: 1 with an empty result, or
// 0 with the reason in the result and the objects as they were. Any texts are taken;
// lp_check_objects checks them.
EMSCRIPTEN_KEEPALIVE int lp_set_objects(const char* list, int length) {
    std::vector<TSceneObject> objects;
    const std::string refusal =
        ReadObjectList(std::string_view(list, static_cast<size_t>(std::max(length, 0))), objects);
    if (!refusal.empty()) return Refuse(refusal);
    Objects = std::move(objects);
    SetResult("");
    return 1;
}

// The objects as a JSON list, each with its kind, its name in messages and its texts.
EMSCRIPTEN_KEEPALIVE int lp_objects() {
    return SetResult(ObjectsJson(Objects));
}

// Whether every field of the objects that is not a formula or a number holds a value of its
// kind: 1, or 0 with the message in the result and the field in lp_source_object and
// lp_source_field.
EMSCRIPTEN_KEEPALIVE int lp_check_objects() {
    Source = {0, -1};
    const std::string message = CheckObjects(Objects);
    return message.empty() ? 1 : Refuse(message);
}

// A new object of the kind (0 surface, 1 curve, 2 point) added after the others, every field at
// its default and its colours those of its number: 1 with an empty result, or 0 with the reason
// in it.
EMSCRIPTEN_KEEPALIVE int lp_add_object(int kind) {
    if (kind < 0 || static_cast<size_t>(kind) >= ObjectKinds.size())
        return Refuse("There is no such kind of object.");
    if (Objects.size() >= static_cast<size_t>(MaxAddedObjects))
        return Refuse("A scene adds at most " + std::to_string(MaxAddedObjects) + " objects.");
    Objects.push_back({ObjectKinds[static_cast<size_t>(kind)], {}});
    Objects.back() = NewSceneObject(Objects.back().Kind, ObjectNumber(Objects, Objects.size() - 1));
    SetResult("");
    return 1;
}

EMSCRIPTEN_KEEPALIVE void lp_remove_object(int index) {
    if (index >= 0 && static_cast<size_t>(index) < Objects.size())
        Objects.erase(Objects.begin() + index);
}

// The scene's parameters as a JSON list (ParametersJson).
EMSCRIPTEN_KEEPALIVE int lp_parameters() {
    return SetResult(ParametersJson(Parameters));
}

// The whole table of parameters, as ReadParameterList reads it (the worker's copy of the
// page's): 1 with an empty result, or 0 with the reason in it and the table as it was.
EMSCRIPTEN_KEEPALIVE int lp_set_parameters(const char* list, int length) {
    std::vector<TFormulaParameter> parameters;
    const std::string refusal = ReadParameterList(
        std::string_view(list, static_cast<size_t>(std::max(length, 0))), parameters);
    if (!refusal.empty()) return Refuse(refusal);
    Parameters = std::move(parameters);
    SetResult("");
    return 1;
}

// The value of the parameter at the index from a typed text (or a slider's), read as the panel
// reads numbers: 1 with it set, or 0 with the message in the result ("t: not a number: 'x'",
// "t: the value 3 is outside 0 to 2") and the value as it was.
EMSCRIPTEN_KEEPALIVE int lp_set_parameter_value(int index, const char* text, int length) {
    if (index < 0 || static_cast<size_t>(index) >= Parameters.size())
        return Refuse("There is no such parameter.");
    const TFormulaParameter& parameter = Parameters[static_cast<size_t>(index)];
    const std::string min = ParameterNumberText(parameter.Min);
    const std::string max = ParameterNumberText(parameter.Max);
    const std::string_view numbers[3] = {
        std::string_view(text, static_cast<size_t>(std::max(length, 0))), min, max};
    TFormulaParameter read;
    if (const std::string reason = ReadParameterTexts(parameter.Name, numbers, read);
        !reason.empty())
        return Refuse(parameter.Name + ": " + reason);
    const std::string name = parameter.Name;
    const std::string refusal = SetParameterValue(Parameters, name, read.Value);
    if (!refusal.empty()) return Refuse(refusal);
    SetResult("");
    return 1;
}

// A new parameter after the others from its typed name, value, minimum and maximum: 1 with
// an empty result, or 0 with the reason in it (the name's problem as ParameterNameProblem
// words it, else "t: ..." for its numbers, a name declared twice, more than MaxParameters)
// and the table as it was.
EMSCRIPTEN_KEEPALIVE int lp_add_parameter(const char* name, int nameLength, const char* value,
                                          int valueLength, const char* min, int minLength,
                                          const char* max, int maxLength) {
    const auto text = [](const char* bytes, int length) {
        return std::string_view(bytes, static_cast<size_t>(std::max(length, 0)));
    };
    const std::string_view nameText = text(name, nameLength);
    if (const std::string problem = ParameterNameProblem(nameText); !problem.empty())
        return Refuse(problem);
    const std::string_view numbers[3] = {text(value, valueLength), text(min, minLength),
                                         text(max, maxLength)};
    TFormulaParameter read;
    if (const std::string reason = ReadParameterTexts(nameText, numbers, read); !reason.empty())
        return Refuse(std::string(nameText) + ": " + reason);
    std::vector<TFormulaParameter> parameters = Parameters;
    parameters.push_back(std::move(read));
    if (const std::string problem = ParameterTableProblem(parameters); !problem.empty())
        return Refuse(problem);
    Parameters = std::move(parameters);
    SetResult("");
    return 1;
}

EMSCRIPTEN_KEEPALIVE void lp_remove_parameter(int index) {
    if (index >= 0 && static_cast<size_t>(index) < Parameters.size())
        Parameters.erase(Parameters.begin() + index);
}

EMSCRIPTEN_KEEPALIVE int lp_scene_text() {
    return SetResult(SceneText(Texts, Options, Objects, Parameters));
}

// A scene file's text: 1 with the texts, choices, objects and parameters set, or 0 with the
// reason in the result.
EMSCRIPTEN_KEEPALIVE int lp_read_scene(const char* text, int length, const char* name,
                                       int nameLength) {
    std::string error;
    const std::string_view fileName(name, static_cast<size_t>(std::max(nameLength, 0)));
    std::optional<TScene> scene = ReadSceneText(
        std::string_view(text, static_cast<size_t>(std::max(length, 0))), fileName, error);
    if (!scene) return Refuse(error);
    if (!WellFormed(scene->Objects))
        return Refuse(std::string(fileName) + ": the scene's objects cannot be drawn");
    Texts = scene->Texts;
    Options = scene->Options;
    Objects = std::move(scene->Objects);
    Parameters = std::move(scene->Parameters);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int lp_share_fragment() {
    return SetResult(ShareFragment(Texts, Options, Objects, Parameters));
}

// A share link's fragment: 1 with the texts, choices, objects and parameters set, or 0 with
// the reason in the result.
EMSCRIPTEN_KEEPALIVE int lp_read_share_fragment(const char* fragment, int length) {
    std::string error;
    std::optional<TSharedScene> scene = ReadShareFragment(
        std::string_view(fragment, static_cast<size_t>(std::max(length, 0))), error);
    if (!scene) return Refuse(error);
    if (!WellFormed(scene->Objects)) return Refuse("the link's objects cannot be drawn");
    Texts = scene->Texts;
    Options = scene->Options;
    Objects = std::move(scene->Objects);
    Parameters = std::move(scene->Parameters);
    return 1;
}

// Draws the scene with the choices into a picture of width x height, as Start (start 1: sampled
// anew) or as a new view (start 0: each object's sampling reused where it can be); returns a
// TDrawingStatus, with the message in the result, worded with the object it comes from, its
// source in lp_source_object and lp_source_field, and the pixels in lp_pixels.
EMSCRIPTEN_KEEPALIVE int lp_draw(int start, int width, int height) {
    Source = {0, -1};
    SourceMessage.clear();
    TDrawingInputs inputs;
    TDrawingReport report;
    int status = DrawingFinished;
    std::string message;
    try {
        if (const std::optional<TEdit> bad = ReadParameters(Texts, inputs)) {
            Source.Field = static_cast<int>(*bad);
            SetResult(std::string(MsgCompileBadNumber));
            return DrawingBadNumber;
        }
        inputs.Options = Options;
        inputs.Objects = Objects;
        inputs.Parameters = Parameters;
        Picture.Resize(std::clamp(width, 1, MaxPictureSide), std::clamp(height, 1, MaxPictureSide));
        TWorkerHost host;
        if (start != 0)
            DrawScene(inputs, Sampling, Picture, host, report);
        else
            DrawSceneView(inputs, Sampling, Picture, host, report);
        if (!report.Message.empty()) {
            status = DrawingMessage;
            Source = report.Source;
            if (Source.Object == 0) Source.Field = FormulaThatFails(report.Message);
            SourceMessage = report.Message;
            message = SceneMessage(Objects, report.Source, report.Message);
        }
    } catch (const TFloatFault& fault) {
        status = DrawingFault;
        Source = report.Source;
        if (Source.Object == 0) Source.Field = -1;
        message = SceneMessage(Objects, report.Source, FloatFaultMessage(fault));
    } catch (const std::bad_alloc&) {
        SetResult(std::string(MsgOutOfMemory));
        return DrawingOutOfMemory;
    }
    Rgba.Update(Picture);
    SetResult(std::move(message));
    return status;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* lp_pixels() {
    return Rgba.Bytes();
}

// The size of the pixels in lp_pixels.
EMSCRIPTEN_KEEPALIVE int lp_picture_width() {
    return Rgba.Width();
}

EMSCRIPTEN_KEEPALIVE int lp_picture_height() {
    return Rgba.Height();
}

// The version of the pixels in lp_pixels (each new picture a new one), and the rows that
// changed since an earlier version, first to last (all for a version not known): a copy of
// that version needs those rows alone.
EMSCRIPTEN_KEEPALIVE unsigned lp_pixels_version() {
    return Rgba.Version();
}

EMSCRIPTEN_KEEPALIVE int lp_rows_changed_first(unsigned version) {
    return Rgba.ChangedSince(version).First;
}

EMSCRIPTEN_KEEPALIVE int lp_rows_changed_last(unsigned version) {
    return Rgba.ChangedSince(version).Last;
}

// What the last drawing's message or lp_check_objects's refusal is about: the object (0 the
// panel's surface, k the added object k - 1) and its field (for the panel an edit: a malformed
// number, a formula that does not compile; for an object the place in its kind's table), or -1.
EMSCRIPTEN_KEEPALIVE int lp_source_object() {
    return Source.Object;
}

EMSCRIPTEN_KEEPALIVE int lp_source_field() {
    return Source.Field;
}

// The line shown under the last drawing's message about a formula, in the result: which formula
// of which object, where in it and what is wrong (MessageProblemLine); "" for any other message,
// a malformed number's, a fault's, or a drawing without one.
EMSCRIPTEN_KEEPALIVE int lp_message_problem_line() {
    if (SourceMessage.empty()) return SetResult("");
    return SetResult(MessageProblemLine(SourceMessage, Source, Texts, Objects, Parameters));
}

// The scene drawn afresh with the choices at width x height and written as a file in the format
// (an index into the picture formats' table): 1 with the file's bytes in the result, 0 with the
// message that stopped the drawing, or -1 with the lack of memory's.
EMSCRIPTEN_KEEPALIVE int lp_save(int format, int width, int height) {
    if (format < 0 || static_cast<size_t>(format) >= PictureFormats.size()) return 0;
    static TPicture saved;
    try {
        TDrawingInputs inputs;
        TDrawingEnd end;
        if (!ReadInputs(Texts, inputs, end)) return Refuse(end.Message);
        inputs.Options = Options;
        inputs.Objects = Objects;
        inputs.Parameters = Parameters;
        end = DrawPicture(inputs, {width, height}, saved);
        if (!end.Message.empty())
            return Refuse(SceneMessage(Objects, end.Report.Source, end.Message));
        return SetResultFile([&](std::FILE* file) {
            return WriteDrawnPicture(inputs, saved, end,
                                     PictureFormats[static_cast<size_t>(format)].Format, file);
        });
    } catch (const std::bad_alloc&) {
        return RefuseForMemory();
    }
}

// The scene's surfaces and curves sampled (the last drawing's samplings where they hold them)
// and written as a 3D file in the format (an index into the surface formats' table): 1 with the
// file's bytes in the result, 0 with the message that ended a sampling or a malformed number's,
// or -1 with the lack of memory's.
EMSCRIPTEN_KEEPALIVE int lp_save_surface(int format) {
    if (format < 0 || static_cast<size_t>(format) >= SurfaceFormats.size()) return 0;
    try {
        TDrawingInputs inputs;
        TDrawingEnd end;
        if (!ReadInputs(Texts, inputs, end)) return Refuse(end.Message);
        inputs.Options = Options;
        inputs.Objects = Objects;
        inputs.Parameters = Parameters;
        TSavedSurface saved;
        const int result = SetResultFile([&](std::FILE* file) {
            saved = WriteSceneSurface(inputs, Sampling,
                                      SurfaceFormats[static_cast<size_t>(format)].Format, file);
            return saved.Message.empty() && saved.Written;
        });
        if (!saved.Message.empty())
            return Refuse(SceneMessage(Objects, saved.Source, saved.Message));
        return result;
    } catch (const std::bad_alloc&) {
        return RefuseForMemory();
    }
}

// Begins an animation of the scene with its choices at width x height, an animated GIF (gif 1)
// or frames for the page's video recorder (gif 0): frames frames (1 to MaxAnimationFrames),
// the parameter at the index going from the value in the text from to the one in to, each read
// as the panel reads numbers and within the parameter's range. 1, or 0 with the message in the
// result ("FROM is not a number: 'x'", "t: the value 9 is outside 0 to 4", a malformed
// number's), or -1 with the lack of memory's. An animation under way ends, unwritten.
EMSCRIPTEN_KEEPALIVE int lp_animation_begin(int parameter, const char* from, int fromLength,
                                            const char* to, int toLength, const char* frames,
                                            int framesLength, int width, int height, int gif) {
    Animation.reset();
    const auto text = [](const char* bytes, int length) {
        return std::string_view(bytes, static_cast<size_t>(std::max(length, 0)));
    };
    if (parameter < 0 || static_cast<size_t>(parameter) >= Parameters.size())
        return Refuse("There is no such parameter.");
    const std::string_view fromText = text(from, fromLength);
    const std::string_view toText = text(to, toLength);
    const std::string_view framesText = text(frames, framesLength);
    const std::optional<double> fromValue = ReadFiniteNumber(fromText);
    if (!fromValue) return Refuse("FROM is not a number: " + Quoted(fromText));
    const std::optional<double> toValue = ReadFiniteNumber(toText);
    if (!toValue) return Refuse("TO is not a number: " + Quoted(toText));
    const std::optional<int> frameCount = ReadWholeNumber(framesText, 1, MaxAnimationFrames);
    if (!frameCount)
        return Refuse("FRAMES is not a number of frames from 1 to " +
                      std::to_string(MaxAnimationFrames) + ": " + Quoted(framesText));
    for (const double value : {*fromValue, *toValue}) {
        TFormulaParameter moved = Parameters[static_cast<size_t>(parameter)];
        moved.Value = value;
        if (const std::string problem = ParameterRangeProblem(moved); !problem.empty())
            return Refuse(moved.Name + ": " + problem);
    }
    try {
        auto animation = std::make_unique<TAnimationFile>();
        animation->Texts = Texts;
        animation->Objects = Objects;
        animation->Parameters = Parameters;
        TDrawingEnd end;
        if (!ReadInputs(animation->Texts, animation->Inputs, end)) return Refuse(end.Message);
        animation->Inputs.Options = Options;
        animation->Inputs.Objects = animation->Objects;
        animation->Inputs.Parameters = animation->Parameters;
        animation->Parameter = static_cast<size_t>(parameter);
        animation->From = *fromValue;
        animation->To = *toValue;
        animation->Frames = *frameCount;
        animation->Size = {std::clamp(width, 1, MaxPictureSide),
                           std::clamp(height, 1, MaxPictureSide)};
        animation->WritesGif = gif != 0;
        if (animation->WritesGif &&
            (!animation->Open() || !animation->Gif.Begin(animation->File(), animation->Size.Width,
                                                         animation->Size.Height, AnimationFrameDelay)))
            return RefuseForMemory();
        Animation = std::move(animation);
        SetResult("");
        return 1;
    } catch (const std::bad_alloc&) {
        return RefuseForMemory();
    }
}

// Draws the animation's frame (0 to its frames - 1, in order) and adds it to the GIF, or leaves
// its pixels in lp_pixels: 1, or 0 with the message that stopped it, named as the renderer
// names it ("frame 2 (t = 0.5): Dělení nulou"), or -1 with the lack of memory's; the animation
// ends, unwritten, on either.
EMSCRIPTEN_KEEPALIVE int lp_animation_frame(int frame) {
    if (!Animation || frame < 0 || frame >= Animation->Frames)
        return Refuse("There is no animation under way.");
    TAnimationFile& animation = *Animation;
    std::string message;
    try {
        animation.Parameters[animation.Parameter].Value =
            AnimationValue(animation.From, animation.To, frame, animation.Frames);
        const TDrawingEnd end = DrawPicture(animation.Inputs, animation.Size, animation.Picture);
        if (!end.Message.empty())
            message = SceneMessage(animation.Objects, end.Report.Source, end.Message);
        else if (!animation.WritesGif)
            Rgba.Update(animation.Picture);
        else if (!IndexPicture(animation.Picture, AnimationColours, animation.Frame))
            message = "a frame has more than 256 colours";
        else if (!animation.Gif.AddFrame(animation.Frame))
            message = std::string(MsgOutOfMemory); // in memory, only its lack fails a write
    } catch (const TFloatFault& fault) {
        message = FloatFaultMessage(fault); // the frame's value is beyond a double
    } catch (const std::bad_alloc&) {
        Animation.reset();
        return RefuseForMemory();
    }
    if (message.empty()) return 1;
    message = AnimationFrameName(frame, animation.Parameters[animation.Parameter].Name, animation.From,
                                 animation.To, animation.Frames) +
              ": " + message;
    Animation.reset();
    return Refuse(std::move(message));
}

// The frames of the animation under way; 0 for none.
EMSCRIPTEN_KEEPALIVE int lp_animation_frames() {
    return Animation ? Animation->Frames : 0;
}

// Ends the GIF, its frames all added: 1 with its bytes in the result, or -1 with the lack of
// memory's.
EMSCRIPTEN_KEEPALIVE int lp_animation_end() {
    if (!Animation || !Animation->WritesGif) return Refuse("There is no animation under way.");
    const bool closed = Animation->Close();
    Animation.reset();
    return closed ? 1 : RefuseForMemory();
}

} // extern "C"
