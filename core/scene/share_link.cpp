// Writing and reading the texts of a share link's fragment.
#include "core/scene/share_link.h"

#include <array>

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

void AppendPair(std::string& fragment, std::string_view name, std::string_view value) {
    if (!fragment.empty()) fragment += '&';
    AppendEncoded(fragment, name);
    fragment += '=';
    AppendEncoded(fragment, value);
}

} // namespace

std::string ShareFragment(const TPanelTexts& texts, const TSurfaceOptions& options,
                          std::span<const TSceneObject> objects) {
    (void)objects; // written by the objects' writer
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
    return fragment;
}

std::optional<TSharedScene> ReadShareFragment(std::string_view fragment, std::string& error) {
    if (fragment.size() > MaxShareFragmentBytes) {
        error = "the link's scene is longer than 16 KB";
        return std::nullopt;
    }
    TSharedScene scene;
    std::array<bool, NameCount> given{}; // by the names' places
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
        const std::optional<size_t> index = FindName(*name);
        if (!index) {
            error = "the link names " + Quoted(*name) + ", which is no input or choice";
            return std::nullopt;
        }
        const std::string known(NameAt(*index));
        if (given[*index]) {
            error = "the link gives " + known + " twice";
            return std::nullopt;
        }
        if (!IsPlainText(*value)) {
            error = "the link's " + known +
                    " is not text: a control character or a byte that is not UTF-8";
            return std::nullopt;
        }
        given[*index] = true;
        if (*index < EditCount)
            scene.Texts.Text[*index] = *value;
        else if (const auto choice = static_cast<TSceneChoice>(*index - EditCount);
                 !ReadSceneChoice(choice, *value, scene.Options)) {
            error = "the link's " + std::string(ChoiceName(choice)) + " is " +
                    NotAChoice(choice, Quoted(*value));
            return std::nullopt;
        }
    }
    return scene;
}
