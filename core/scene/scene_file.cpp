// Reading and writing scene files, line by line.
#include "core/scene/scene_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/scene/text_checks.h"

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(Blanks);
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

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
    return names;
}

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
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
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
            value += text[++i];
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigitValue(text[i + 2]) >= 0 &&
                   HexDigitValue(text[i + 3]) >= 0) {
            value +=
                static_cast<char>(HexDigitValue(text[i + 2]) * 16 + HexDigitValue(text[i + 3]));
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
    const size_t equals = line.find('=');
    const std::string_view name = Trim(line.substr(0, equals));
    if (equals == line.npos || name.empty()) {
        reason = "not a \"name = value\" line";
        return std::nullopt;
    }
    const std::string_view rest = Trim(line.substr(equals + 1));
    if (!rest.starts_with('"')) return std::pair{name, std::string(rest)};
    std::optional<std::string> value = Unquote(rest, reason);
    if (!value) return std::nullopt;
    return std::pair{name, std::move(*value)};
}

std::string At(std::string_view fileName, int line, const std::string& reason) {
    return std::string(fileName) + ":" + std::to_string(line) + ": " + reason;
}

// Whether a value must be quoted to be read back exactly.
bool NeedsQuotes(std::string_view value) {
    if (value.empty()) return false;
    if (value.starts_with('"') || Trim(value).size() != value.size()) return true;
    for (const char c : value) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return !IsUtf8(value);
}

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

} // namespace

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
    }
    return false;
}

std::string NotAChoice(TSceneChoice choice, std::string_view quoted) {
    switch (choice) {
    case TSceneChoice::Grid:
        return "not a grid: " + std::string(quoted) + " (" + std::string(GridExpected) + ")";
    case TSceneChoice::Mesh:
        return "not a mesh: " + std::string(quoted) + " (" + std::string(MeshExpected) + ")";
    case TSceneChoice::Shade:
        return "not " + std::string(SwitchExpected) + ": " + std::string(quoted);
    }
    return {};
}

std::optional<TScene> ReadSceneText(std::string_view text, std::string_view fileName,
                                    std::string& error) {
    TScene scene;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3); // a byte order mark
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == text.npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!IsUtf8(line)) {
            error = At(fileName, number, "not UTF-8 text");
            return std::nullopt;
        }
        const std::string_view content = Trim(line);
        if (content.empty() || content.starts_with('#')) continue;
        std::string reason;
        const auto parsed = ParseLine(line, reason);
        if (!parsed) {
            error = At(fileName, number, reason);
            return std::nullopt;
        }
        if (const std::optional<TSceneChoice> choice = FindChoice(parsed->first)) {
            int& given = scene.ChoiceLine[static_cast<int>(*choice)];
            if (given != 0) reason = GivenTwice(parsed->first, given);
            if (given == 0 && !ReadSceneChoice(*choice, parsed->second, scene.Options))
                reason = std::string(SceneChoiceNames[static_cast<size_t>(*choice)]) + ": " +
                         NotAChoice(*choice, "'" + parsed->second + "'");
            if (!reason.empty()) {
                error = At(fileName, number, reason);
                return std::nullopt;
            }
            given = number;
            continue;
        }
        const TInputField* field = FindInputByOption(parsed->first);
        if (field == nullptr) {
            error = At(fileName, number,
                       "unknown name \"" + std::string(parsed->first) + "\" (the names are " +
                           NameList() + ")");
            return std::nullopt;
        }
        int& given = scene.Line[static_cast<int>(field->Edit)];
        if (given != 0) {
            error = At(fileName, number, GivenTwice(field->Option, given));
            return std::nullopt;
        }
        given = number;
        scene.Texts[field->Edit] = parsed->second;
    }
    return scene;
}

std::optional<TScene> ReadSceneFile(const std::string& path, std::string& error) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        error = path + ": cannot read: " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    std::array<char, 65536> block;
    int failure = 0;
    while (text.size() <= MaxSceneBytes) {
        const ssize_t count = read(descriptor, block.data(), block.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) failure = errno;
        if (count <= 0) break;
        text.append(block.data(), static_cast<size_t>(count));
    }
    close(descriptor);
    if (failure != 0) {
        error = path + ": cannot read: " + std::strerror(failure);
        return std::nullopt;
    }
    if (text.size() > MaxSceneBytes) {
        error = path + ": too large for a scene file (more than 1 MiB)";
        return std::nullopt;
    }
    return ReadSceneText(text, path, error);
}

std::string SceneText(const TPanelTexts& texts, const TSurfaceOptions& options,
                      std::span<const TSceneObject> objects) {
    (void)objects; // written by the sections' writer
    std::string text = "# linpersp scene: the inputs of a drawing, as typed into the control "
                       "panel\n";
    for (const TInputField& field : InputFields) {
        const std::string& value = texts[field.Edit];
        text += field.Option;
        text += " =";
        if (!value.empty()) text += ' ';
        text += NeedsQuotes(value) ? Quote(value) : value;
        text += '\n';
    }
    const TSurfaceOptions defaults;
    if (options.Grid != defaults.Grid) text += "grid = " + GridText(options.Grid) + "\n";
    if (options.Mesh != defaults.Mesh) text += "mesh = " + MeshText(options.Mesh) + "\n";
    if (options.Shade != defaults.Shade)
        text += "shade = " + std::string(SwitchText(options.Shade)) + "\n";
    return text;
}

std::string WriteSceneFile(const TOutputTarget& target, const TPanelTexts& texts,
                           const TSurfaceOptions& options, std::span<const TSceneObject> objects) {
    const std::string text = SceneText(texts, options, objects);
    return WriteOutputFile(target, [&](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
}
