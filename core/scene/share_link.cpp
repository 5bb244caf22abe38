// Writing and reading the texts of a share link's fragment.
#include "core/scene/share_link.h"

#include <array>
#include <utility>

#include "core/drawing/scene_parameters.h"
#include "core/scene/scene_file.h"
#include "core/scene/text_checks.h"

namespace {

// Bytes a fragment holds as they are: RFC 3986's fragment characters but the pair's "&" and
// "=" and the escape "%".
bool KeptAsItIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    constexpr std::string_view Others = "-._~!$'()*+,;:@/?";
    return Others.find(static_cast<char>(c)) != std::string_view::npos;
}

void AppendEncoded(std::string& fragment, std::string_view text) {
    constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptAsItIs(byte)) {
            fragment += c;
        } else {
            fragment += '%';
            fragment += Hex[byte >> 4];
            fragment += Hex[byte & 15];
        }
    }
}

// The bytes that the %XX escapes stand for; nothing for a "%" without two hex digits.
std::optional<std::string> Decoded(std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexDigitValue(text[i + 1]);
        const int low = HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return bytes;
}

// Whether the bytes are UTF-8 text without control characters.
bool IsPlainText(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return IsUtf8(bytes);
}

std::string Quoted(std::string_view text) {
    constexpr size_t Shown = 40;
    std::string quoted = "'";
    quoted += text.substr(0, Shown);
    if (text.size() > Shown) quoted += "...";
    return quoted + "'";
}

std::string_view ChoiceName(TSceneChoice choice) {
    return SceneChoiceNames[static_cast<size_t>(choice)];
}

// The names a link takes: the inputs' options by TEdit, then the choices by TSceneChoice.
constexpr size_t NameCount = EditCount + SceneChoiceNames.size();

std::string_view NameAt(size_t index) {
    return index < EditCount ? InputFields[index].Option : SceneChoiceNames[index - EditCount];
}

std::optional<size_t> FindName(std::string_view name) {
    for (size_t index = 0; index < NameCount; ++index) {
        if (NameAt(index) == name) return index;
    }
    return std::nullopt;
}

// The pair of a link that declares a parameter.
constexpr std::string_view ParameterPairName = "param";

void AppendPair(std::string& fragment, std::string_view name, std::string_view value) {
    if (!fragment.empty()) fragment += '&';
    AppendEncoded(fragment, name);
    fragment += '=';
    AppendEncoded(fragment, value);
}

// Where a link's pairs go: the scene's inputs and choices, then each object's fields.
class TFragmentReader {
  public:
    // Takes one pair, its name and value decoded: "" or the reason it is refused.
    std::string Take(std::string_view pair, const std::string& name, const std::string& value) {
        if (const std::optional<TObjectKind> kind = ObjectKindOfName(name))
            return BeginObject(pair, *kind, value);
        if (!Scene.Objects.empty()) return TakeField(name, value);
        if (name == ParameterPairName) return TakeParameter(value);
        const std::optional<size_t> index = FindName(name);
        if (!index) return "the link names " + Quoted(name) + ", which is no input or choice";
        const std::string known(NameAt(*index));
        if (Given[*index]) return "the link gives " + known + " twice";
        if (!IsPlainText(value)) return "the link's " + known + " " + NotText;
        Given[*index] = true;
        if (*index < EditCount) {
            Scene.Texts.Text[*index] = value;
            return {};
        }
        const auto choice = static_cast<TSceneChoice>(*index - EditCount);
        if (ReadSceneChoice(choice, value, Scene.Options)) return {};
        return "the link's " + std::string(ChoiceName(choice)) + " is " +
               NotAChoice(choice, Quoted(value));
    }

    TSharedScene Scene;

  private:
    static constexpr const char* NotText =
        "is not text: a control character or a byte that is not UTF-8";

    // "NAME:VALUE:MIN:MAX" or "NAME:VALUE:MIN:MAX:STEP".
    std::string TakeParameter(const std::string& value) {
        const std::string known = "the link's param " + Quoted(value);
        if (!IsPlainText(value)) return "the link's param " + std::string(NotText);
        std::vector<std::string_view> parts;
        for (std::string_view rest = value;;) {
            const size_t colon = rest.find(':');
            parts.push_back(rest.substr(0, colon));
            if (colon == rest.npos) break;
            rest.remove_prefix(colon + 1);
        }
        if (parts.size() < 4 || parts.size() > 5)
            return known + " is not NAME:VALUE:MIN:MAX (and :STEP)";
        if (Scene.Parameters.size() >= static_cast<size_t>(ParameterTableLimits.MaxParameters))
            return "the link declares more than " +
                   std::to_string(ParameterTableLimits.MaxParameters) + " parameters";
        TFormulaParameter parameter;
        if (std::string wrong =
                ReadParameterTexts(parts[0], std::span(parts).subspan(1), parameter);
            !wrong.empty())
            return known + ": " + wrong;
        if (FindParameter(Scene.Parameters, parameter.Name))
            return "the link declares " + parameter.Name + " twice";
        Scene.Parameters.push_back(std::move(parameter));
        return {};
    }

    std::string BeginObject(std::string_view pair, TObjectKind kind, const std::string& value) {
        if (!value.empty()) return "the link's " + Quoted(pair) + " begins an object: no value";
        if (Scene.Objects.size() >= static_cast<size_t>(MaxAddedObjects))
            return "the link adds more than " + std::to_string(MaxAddedObjects) + " objects";
        Scene.Objects.push_back({kind, {}});
        Scene.Objects.back() =
            NewSceneObject(kind, ObjectNumber(Scene.Objects, Scene.Objects.size() - 1));
        FieldGiven.assign(ObjectFields(kind).size(), false);
        return {};
    }

    std::string TakeField(const std::string& name, const std::string& value) {
        const std::string object = ObjectName(Scene.Objects, Scene.Objects.size() - 1);
        TSceneObject& added = Scene.Objects.back();
        const std::optional<int> index = FindObjectField(added.Kind, name);
        if (!index) {
            if ((FindName(name) || name == ParameterPairName) && !IsObjectFieldName(name))
                return "the link gives " + Quoted(name) +
                       " after its first object: the inputs and choices come first";
            return "the link's " + object + " has no field " + Quoted(name) + " (its fields are " +
                   ObjectFieldNames(added.Kind) + ")";
        }
        const auto place = static_cast<size_t>(*index);
        const TObjectField& field = ObjectFields(added.Kind)[place];
        const std::string known = object + " " + std::string(field.Name);
        if (FieldGiven[place]) return "the link gives " + known + " twice";
        if (!IsPlainText(value)) return "the link's " + known + " " + NotText;
        if (std::string wrong = CheckObjectField(field, value); !wrong.empty()) {
            // The value quoted in full, shortened as the link's other messages show values.
            const std::string full = "'" + value + "'";
            if (const size_t at = wrong.find(full); at != wrong.npos)
                wrong.replace(at, full.size(), Quoted(value));
            return "the link's " + known + " is " + wrong;
        }
        FieldGiven[place] = true;
        added.Texts[place] = value;
        return {};
    }

    std::array<bool, NameCount> Given{}; // the scene's names, by their places
    std::vector<bool> FieldGiven;        // the fields of the object last begun
};

} // namespace

std::string ShareFragment(const TPanelTexts& texts, const TSurfaceOptions& options,
                          std::span<const TSceneObject> objects, TFormulaParameters parameters) {
    const TPanelTexts defaults;
    std::string fragment;
    for (const TInputField& field : InputFields) {
        if (texts[field.Edit] != defaults[field.Edit])
            AppendPair(fragment, field.Option, texts[field.Edit]);
    }
    const TSurfaceOptions choices;
    if (options.Grid != choices.Grid)
        AppendPair(fragment, ChoiceName(TSceneChoice::Grid), GridText(options.Grid));
    if (options.Mesh != choices.Mesh)
        AppendPair(fragment, ChoiceName(TSceneChoice::Mesh), MeshText(options.Mesh));
    if (options.Shade != choices.Shade)
        AppendPair(fragment, ChoiceName(TSceneChoice::Shade), SwitchText(options.Shade));
    if (options.Hiding != choices.Hiding)
        AppendPair(fragment, ChoiceName(TSceneChoice::Hiding), HidingText(options.Hiding));
    if (options.Axes != choices.Axes)
        AppendPair(fragment, ChoiceName(TSceneChoice::Axes), SwitchText(options.Axes));
    for (const TFormulaParameter& parameter : parameters) {
        std::string value = parameter.Name;
        for (const double number : {parameter.Value, parameter.Min, parameter.Max})
            value += ":" + ParameterNumberText(number);
        if (parameter.Step != 0) value += ":" + ParameterNumberText(parameter.Step);
        AppendPair(fragment, ParameterPairName, value);
    }
    for (size_t index = 0; index < objects.size(); ++index) {
        const TSceneObject& object = objects[index];
        AppendPair(fragment, ObjectKindName(object.Kind), "");
        const TSceneObject plain = NewSceneObject(object.Kind, ObjectNumber(objects, index));
        const std::span<const TObjectField> fields = ObjectFields(object.Kind);
        for (size_t k = 0; k < fields.size() && k < object.Texts.size(); ++k) {
            if (object.Texts[k] != plain.Texts[k])
                AppendPair(fragment, fields[k].Name, object.Texts[k]);
        }
    }
    return fragment;
}

std::optional<TSharedScene> ReadShareFragment(std::string_view fragment, std::string& error) {
    if (fragment.size() > MaxShareFragmentBytes) {
        error = "the link's scene is longer than 16 KB";
        return std::nullopt;
    }
    TFragmentReader reader;
    while (!fragment.empty()) {
        const size_t end = fragment.find('&');
        const std::string_view pair = fragment.substr(0, end);
        fragment = end == std::string_view::npos ? std::string_view{} : fragment.substr(end + 1);
        if (pair.empty()) continue;
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            error = "the link's " + Quoted(pair) + " is not name=value";
            return std::nullopt;
        }
        const std::optional<std::string> name = Decoded(pair.substr(0, equals));
        const std::optional<std::string> value = Decoded(pair.substr(equals + 1));
        if (!name || !value) {
            error = "the link's " + Quoted(pair) + " has a broken %-escape";
            return std::nullopt;
        }
        error = reader.Take(pair, *name, *value);
        if (!error.empty()) return std::nullopt;
    }
    return std::move(reader.Scene);
}
