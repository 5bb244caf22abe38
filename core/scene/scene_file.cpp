// Reading and writing scene files, line by line.
#include "core/scene/scene_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "core/drawing/scene_parameters.h"
#include "core/scene/text_checks.h"

namespace {

// Only space and tab count as blanks. A carriage return, vertical tab or other control character
// is content, so ReadSceneText strips a line's final '\r' itself and NeedsQuotes tests for control
// characters on its own.
constexpr std::string_view Blanks = " \t";

// The name of a parameter's line.
constexpr std::string_view ParameterLineName = "param";

// The result is a view into the argument, so it lasts only as long as the caller's text.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(Blanks);
    // Text of blanks alone must leave here: substr throws when its start is npos.
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// Joins the option names, the choice names and "param" for the unknown-name message. Only the
// first loop tests for an empty list, so the later separators rely on InputFields having at least
// one entry.
std::string NameList() {
    std::string names;
    for (const TInputField& field : InputFields) {
        if (!names.empty()) names += ", ";
        names += field.Option;
    }
    for (const std::string_view name : SceneChoiceNames) {
        names += ", ";
        names += name;
    }
    names += ", ";
    names += ParameterLineName;
    return names;
}

// The index in SceneChoiceNames becomes the enum value, so the array and TSceneChoice must keep
// the same order: "shade" is found at index 2, which is TSceneChoice::Shade. The match is exact,
// case included.
std::optional<TSceneChoice> FindChoice(std::string_view name) {
    for (size_t k = 0; k < SceneChoiceNames.size(); ++k) {
        if (SceneChoiceNames[k] == name) return static_cast<TSceneChoice>(k);
    }
    return std::nullopt;
}

// "name" given a second time on this line.
std::string GivenTwice(std::string_view name, int first) {
    return std::string(name) + " is given twice (first on line " + std::to_string(first) + ")";
}

// A quoted value: "..." with \\, \" and \xHH, then nothing but blanks. Nothing, with the
// reason, when it is malformed.
std::optional<std::string> Unquote(std::string_view text, std::string& reason) {
    std::string value;
    // Starts at 1 because the caller has already seen the opening quote at index 0. A lone quote
    // therefore skips the loop and is reported as having no closing quote.
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Only blanks may follow the closing quote, so a "#" comment after a quoted value is
            // refused.
            if (!Trim(text.substr(i + 1)).empty()) {
                reason = "text after the closing quote";
                return std::nullopt;
            }
            return value;
        }
        if (c != '\\') {
            value += c;
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            // The increment steps over the escaped character; otherwise the quote of \" would be
            // taken on the next turn for the closing one.
            value += text[++i];
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigitValue(text[i + 2]) >= 0 &&
                   HexDigitValue(text[i + 3]) >= 0) {
            // Two hex digits make one byte: \x41 gives 4 * 16 + 1 = 65, the letter A. The byte
            // need not be valid UTF-8, since ReadSceneText checks the line as it stands in the
            // file, before escapes are decoded.
            value +=
                static_cast<char>(HexDigitValue(text[i + 2]) * 16 + HexDigitValue(text[i + 3]));
            // Skips "xHH"; the loop's own increment then passes the last digit.
            i += 3;
        } else {
            reason = "a backslash in quotes must begin \\\\, \\\" or \\xHH";
            return std::nullopt;
        }
    }
    reason = "no closing quote";
    return std::nullopt;
}

// One line's name and value; nothing, with the reason, when it is not "name = value".
std::optional<std::pair<std::string_view, std::string>> ParseLine(std::string_view line,
                                                                  std::string& reason) {
    // The first "=" splits the line, so a value may hold more of them: "fx = a=b" gives the value
    // "a=b".
    const size_t equals = line.find('=');
    const std::string_view name = Trim(line.substr(0, equals));
    // A missing "=" must be refused before the value is cut out: npos + 1 wraps to 0 and would
    // make the whole line the value.
    if (equals == line.npos || name.empty()) {
        reason = "not a \"name = value\" line";
        return std::nullopt;
    }
    const std::string_view rest = Trim(line.substr(equals + 1));
    // Without a leading quote the value is taken literally, backslashes included, and may be
    // empty: "fx =" gives an empty text.
    if (!rest.starts_with('"')) return std::pair{name, std::string(rest)};
    std::optional<std::string> value = Unquote(rest, reason);
    if (!value) return std::nullopt;
    // The name is still a view into the line, while the value is a string of its own because
    // decoding escapes can change its bytes.
    return std::pair{name, std::move(*value)};
}

std::string At(std::string_view fileName, int line, const std::string& reason) {
    return std::string(fileName) + ":" + std::to_string(line) + ": " + reason;
}

// Whether a value must be quoted to be read back exactly.
bool NeedsQuotes(std::string_view value) {
    // An empty value needs no quotes, as "name =" reads back as empty.
    if (value.empty()) return false;
    // A leading quote would send the text through Unquote, and outer blanks would be trimmed away
    // on reading.
    if (value.starts_with('"') || Trim(value).size() != value.size()) return true;
    for (const char c : value) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return !IsUtf8(value);
}

// Takes the value from the front, a whole UTF-8 character or a single byte at a time, so that
// Unquote restores the same bytes. Each turn removes at least one byte, which ends the loop.
std::string Quote(std::string_view value) {
    std::string quoted = "\"";
    while (!value.empty()) {
        const char c = value.front();
        const auto byte = static_cast<uint8_t>(c);
        const size_t length = Utf8Length(value);
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
            // A byte that begins no valid character is escaped alone and the scan resumes at the
            // next byte. A newline, 0x0A, becomes \x0a: the high half is 0 and the low half 10,
            // the digit "a".
            static constexpr char Hex[] = "0123456789abcdef";
            quoted += "\\x";
            quoted += Hex[byte >> 4];
            quoted += Hex[byte & 15];
        } else {
            quoted += value.substr(0, length);
            value.remove_prefix(length);
            continue;
        }
        value.remove_prefix(1);
    }
    return quoted + "\"";
}

// "name = value", the value quoted where it must be to be read back exactly.
void AppendLine(std::string& text, std::string_view name, std::string_view value) {
    text += name;
    text += " =";
    if (!value.empty()) text += ' ';
    // Both branches become a string_view, and the string from Quote lives only to the end of this
    // statement. Keeping the result in a view variable would leave it dangling.
    text += NeedsQuotes(value) ? Quote(value) : value;
    text += '\n';
}

} // namespace

// Each case parses into an optional first and assigns only on success, which keeps the options
// unchanged for a refused value.
bool ReadSceneChoice(TSceneChoice choice, std::string_view value, TSurfaceOptions& options) {
    switch (choice) {
    case TSceneChoice::Grid: {
        const std::optional<TGridSize> grid = ReadGrid(value);
        if (grid) options.Grid = *grid;
        return grid.has_value();
    }
    case TSceneChoice::Mesh: {
        const std::optional<int> mesh = ReadMesh(value);
        if (mesh) options.Mesh = *mesh;
        return mesh.has_value();
    }
    case TSceneChoice::Shade: {
        const std::optional<bool> shade = ReadSwitch(value);
        if (shade) options.Shade = *shade;
        return shade.has_value();
    }
    case TSceneChoice::Hiding: {
        const std::optional<THiding> hiding = ReadHiding(value);
        if (hiding) options.Hiding = *hiding;
        return hiding.has_value();
    }
    case TSceneChoice::Axes: {
        const std::optional<bool> axes = ReadSwitch(value);
        if (axes) options.Axes = *axes;
        return axes.has_value();
    }
    }
    // Reached only by a value outside the enum, as every case above returns.
    return false;
}

// The quoted text goes into the message as given, so the caller adds the quotes and makes it
// printable, as TakeChoice does.
std::string NotAChoice(TSceneChoice choice, std::string_view quoted) {
    switch (choice) {
    case TSceneChoice::Grid:
        return "not a grid: " + std::string(quoted) + " (" + std::string(GridExpected) + ")";
    case TSceneChoice::Mesh:
        return "not a mesh: " + std::string(quoted) + " (" + std::string(MeshExpected) + ")";
    case TSceneChoice::Shade:
    case TSceneChoice::Axes:
        return "not " + std::string(SwitchExpected) + ": " + std::string(quoted);
    case TSceneChoice::Hiding:
        return "not " + std::string(HidingExpected) + ": " + std::string(quoted);
    }
    return {};
}

namespace {

// The reading of one scene file, line by line: the scene so far and the section it is in.
class TSceneReader {
  public:
    // Takes one line (its number from 1): "" or the reason it is refused.
    std::string Take(std::string_view line, int number) {
        const std::string_view content = Trim(line);
        // Tested on the trimmed line, so an indented "#" begins a comment too.
        if (content.empty() || content.starts_with('#')) return {};
        if (content.starts_with('[')) return BeginSection(content);
        std::string reason;
        const auto parsed = ParseLine(line, reason);
        if (!parsed) return reason;
        const auto& [name, value] = *parsed;
        // A section has no end mark: once an object exists, every later name belongs to the newest
        // one. This test must come before the tests for parameters, choices and inputs, which are
        // valid only ahead of the first section.
        if (!Scene.Objects.empty()) return TakeField(name, value, number);
        if (name == ParameterLineName) return TakeParameter(value, number);
        if (const std::optional<TSceneChoice> choice = FindChoice(name))
            return TakeChoice(*choice, value, number);
        return TakeInput(name, value, number);
    }

    TScene Scene;

  private:
    // "[surface]", "[curve]" or "[point]": a new object with its number's defaults.
    std::string BeginSection(std::string_view content) {
        // Requiring the final "]" also makes the content at least two characters long, so size() -
        // 2 cannot wrap. Blanks inside the brackets are dropped: "[ curve ]" names a curve.
        const std::optional<TObjectKind> kind =
            content.ends_with(']') ? ObjectKindOfName(Trim(content.substr(1, content.size() - 2)))
                                   : std::nullopt;
        if (!kind)
            return "unknown section \"" + PrintableText(content) +
                   "\" (the sections are [surface], [curve] and [point])";
        if (Scene.Objects.size() >= static_cast<size_t>(MaxAddedObjects))
            return "more than " + std::to_string(MaxAddedObjects) +
                   " objects (a scene adds at most " + std::to_string(MaxAddedObjects) +
                   " surfaces, curves and points)";
        // The object goes in with its kind alone so that ObjectNumber can find it in the list; the
        // next statement replaces it with the defaults for that number.
        Scene.Objects.push_back({*kind, {}});
        Scene.Objects.back() =
            NewSceneObject(*kind, ObjectNumber(Scene.Objects, Scene.Objects.size() - 1));
        // One zero for each field of the kind. ObjectLines grows in step with Objects, because
        // TakeField uses the last entry of both.
        Scene.ObjectLines.emplace_back(ObjectFields(*kind).size(), 0);
        return {};
    }

    std::string TakeField(std::string_view name, const std::string& value, int number) {
        // Needs at least one object, which Take has checked before calling.
        TSceneObject& object = Scene.Objects.back();
        const std::optional<int> index = FindObjectField(object.Kind, name);
        if (!index) {
            // "alpha" or "hiding" here was meant for the scene; "fx" for another kind.
            if ((FindChoice(name) || FindInputByOption(name) || name == ParameterLineName) &&
                !IsObjectFieldName(name))
                return std::string(name) +
                       ": the scene's inputs and choices come before the first section";
            return "unknown name \"" + PrintableText(name) + "\" in [" +
                   std::string(ObjectKindName(object.Kind)) + "] (its names are " +
                   ObjectFieldNames(object.Kind) + ")";
        }
        const auto place = static_cast<size_t>(*index);
        // A reference to the field's slot, where 0 means not yet given; line numbers start at 1,
        // so none is mistaken for it.
        int& given = Scene.ObjectLines.back()[place];
        if (given != 0) return GivenTwice(name, given);
        const TObjectField& field = ObjectFields(object.Kind)[place];
        // The reason shows the value on one line; escapes make no text a structural value,
        // so the reason for the value shown is the value's.
        if (!CheckObjectField(field, value).empty())
            return std::string(field.Name) + ": " + CheckObjectField(field, PrintableText(value));
        given = number;
        object.Texts[place] = value;
        return {};
    }

    std::string TakeChoice(TSceneChoice choice, const std::string& value, int number) {
        const std::string_view name = SceneChoiceNames[static_cast<size_t>(choice)];
        // The enum value indexes both SceneChoiceNames and ChoiceLine.
        int& given = Scene.ChoiceLine[static_cast<size_t>(choice)];
        if (given != 0) return GivenTwice(name, given);
        if (!ReadSceneChoice(choice, value, Scene.Options))
            return std::string(name) + ": " + NotAChoice(choice, "'" + PrintableText(value) + "'");
        given = number;
        return {};
    }

    // "NAME VALUE MIN MAX [STEP]", the words apart by blanks.
    std::string TakeParameter(std::string_view value, int number) {
        // ReadParameterLine gives bare reasons; the "param: " prefix is put on here, in one place
        // for all of them.
        const std::string reason = ReadParameterLine(value, number);
        return reason.empty() ? reason : std::string(ParameterLineName) + ": " + reason;
    }

    std::string ReadParameterLine(std::string_view value, int number) {
        std::vector<std::string_view> words;
        // Trimming before each word means that a run of blanks yields no empty word: "a 1  0 2"
        // splits into a, 1, 0 and 2. The words are views into value.
        for (std::string_view rest = Trim(value); !rest.empty(); rest = Trim(rest)) {
            const size_t end = rest.find_first_of(Blanks);
            words.push_back(rest.substr(0, end));
            // After the last word there is no blank, and substr(npos) would throw, so the rest is
            // set to empty to end the loop.
            rest = end == rest.npos ? std::string_view{} : rest.substr(end);
        }
        // The count is settled before words[0] and the three or four texts after it are used.
        if (words.size() < 4 || words.size() > 5)
            return "not NAME VALUE MIN MAX (and a STEP): '" + PrintableText(value) + "'";
        if (Scene.Parameters.size() >= static_cast<size_t>(ParameterTableLimits.MaxParameters))
            return "more than " + std::to_string(ParameterTableLimits.MaxParameters) +
                   " parameters";
        TFormulaParameter parameter;
        const std::string reason =
            ReadParameterTexts(words[0], std::span(words).subspan(1), parameter);
        if (!reason.empty()) return reason;
        // Many "param" lines are allowed, so a repeat is judged by the declared name and not by
        // the line's name.
        if (const std::optional<size_t> first = FindParameter(Scene.Parameters, parameter.Name))
            return parameter.Name + " is declared twice (first on line " +
                   std::to_string(Scene.ParameterLines[*first]) + ")";
        // Parameters and ParameterLines must grow together: the index found in one is used to look
        // up the first line in the other.
        Scene.Parameters.push_back(std::move(parameter));
        Scene.ParameterLines.push_back(number);
        return {};
    }

    std::string TakeInput(std::string_view name, const std::string& value, int number) {
        const TInputField* field = FindInputByOption(name);
        if (field == nullptr)
            return "unknown name \"" + PrintableText(name) + "\" (the names are " + NameList() +
                   ")";
        int& given = Scene.Line[static_cast<int>(field->Edit)];
        if (given != 0) return GivenTwice(field->Option, given);
        given = number;
        // The text is stored as typed, with no check here of whether it is a valid number or
        // formula.
        Scene.Texts[field->Edit] = value;
        return {};
    }
};

} // namespace

std::string ObjectFieldNames(TObjectKind kind) {
    std::string names;
    for (const TObjectField& field : ObjectFields(kind)) {
        if (!names.empty()) names += ", ";
        names += field.Name;
    }
    return names;
}

bool IsObjectFieldName(std::string_view name) {
    // A new kind of object must be added to this list, or its field names go unrecognised here.
    for (const TObjectKind kind : {TObjectKind::Surface, TObjectKind::Curve, TObjectKind::Point}) {
        if (FindObjectField(kind, name)) return true;
    }
    return false;
}

std::optional<TScene> ReadSceneText(std::string_view text, std::string_view fileName,
                                    std::string& error) {
    TSceneReader reader;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3); // a byte order mark
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // an editor.
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // At the last line npos + 1 would wrap to 0 and read the same text again without end. A
        // final newline leaves an empty rest, so it adds no extra line.
        text = end == text.npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Checking each line apart lets the message name the line with the bad bytes. The first
        // refusal ends the reading, and the scene read so far is dropped.
        const std::string reason = IsUtf8(line) ? reader.Take(line, number) : "not UTF-8 text";
        if (!reason.empty()) {
            error = At(fileName, number, reason);
            return std::nullopt;
        }
    }
    // The scene is a member of the reader, so without std::move it would be copied into the
    // result.
    return std::move(reader.Scene);
}

std::optional<TScene> ReadSceneFile(const std::string& path, std::string& error) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a
    // terminal given as the path from becoming the controlling one.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        error = path + ": cannot read: " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    std::array<char, 65536> block;
    int failure = 0;
    // Stops once the limit is passed, so an endless input costs at most MaxSceneBytes plus one
    // block of memory. A text of exactly the limit is read once more to learn whether it ends
    // there.
    while (text.size() <= MaxSceneBytes) {
        const ssize_t count = read(descriptor, block.data(), block.size());
        // A read interrupted by a signal has not failed and is tried again.
        if (count < 0 && errno == EINTR) continue;
        // Saved at once, since close below may change errno.
        if (count < 0) failure = errno;
        if (count <= 0) break;
        text.append(block.data(), static_cast<size_t>(count));
    }
    close(descriptor);
    if (failure != 0) {
        error = path + ": cannot read: " + std::strerror(failure);
        return std::nullopt;
    }
    // Exactly MaxSceneBytes is still accepted.
    if (text.size() > MaxSceneBytes) {
        error = path + ": too large for a scene file (more than 1 MiB)";
        return std::nullopt;
    }
    return ReadSceneText(text, path, error);
}

std::string SceneText(const TPanelTexts& texts, const TSurfaceOptions& options,
                      std::span<const TSceneObject> objects, TFormulaParameters parameters) {
    std::string text = "# linpersp scene: the inputs of a drawing, as typed into the control "
                       "panel\n";
    // Inputs are written even when they equal the defaults, and an empty one as "name =", so that
    // reading gives back the empty text and not a default.
    for (const TInputField& field : InputFields)
        AppendLine(text, field.Option, texts[field.Edit]);
    // TScene starts from the same default options, so a choice left out here reads back with the
    // value it has now.
    const TSurfaceOptions defaults;
    if (options.Grid != defaults.Grid) text += "grid = " + GridText(options.Grid) + "\n";
    if (options.Mesh != defaults.Mesh) text += "mesh = " + MeshText(options.Mesh) + "\n";
    if (options.Shade != defaults.Shade)
        text += "shade = " + std::string(SwitchText(options.Shade)) + "\n";
    if (options.Hiding != defaults.Hiding)
        text += "hiding = " + std::string(HidingText(options.Hiding)) + "\n";
    if (options.Axes != defaults.Axes)
        text += "axes = " + std::string(SwitchText(options.Axes)) + "\n";
    // Parameters must come before the objects, because the reader takes any line after a section
    // heading for a field.
    for (const TFormulaParameter& parameter : parameters) {
        text += std::string(ParameterLineName) + " = " + parameter.Name;
        // The order must stay value, minimum, maximum, as ReadParameterLine passes the words on by
        // position.
        for (const double number : {parameter.Value, parameter.Min, parameter.Max})
            text += " " + ParameterNumberText(number);
        if (parameter.Step != 0) text += " " + ParameterNumberText(parameter.Step);
        text += "\n";
    }
    for (const TSceneObject& object : objects) {
        text += "\n[" + std::string(ObjectKindName(object.Kind)) + "]\n";
        const std::span<const TObjectField> fields = ObjectFields(object.Kind);
        // Both bounds are needed: an object holding fewer texts than its kind has fields leaves
        // the later fields out, and they read back as defaults.
        for (size_t k = 0; k < fields.size() && k < object.Texts.size(); ++k)
            AppendLine(text, fields[k].Name, object.Texts[k]);
    }
    return text;
}

std::string WriteSceneFile(const TOutputTarget& target, const TPanelTexts& texts,
                           const TSurfaceOptions& options, std::span<const TSceneObject> objects,
                           TFormulaParameters parameters) {
    // The whole text is built before the output is touched; the callback then only copies bytes.
    const std::string text = SceneText(texts, options, objects, parameters);
    return WriteOutputFile(target, [&](std::FILE* file) {
        // With an item size of 1, fwrite returns the number of bytes written, so a short write
        // gives false.
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
}
