// Choosing a picture format by a file's name or by a word.
#include "core/output/picture_format.h"

#include <algorithm>
#include <cctype>

namespace {

bool EndsWithAnyCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - ending.size(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

std::optional<TPictureFormat> FormatOfName(std::string_view name) {
    for (const TFormatName& row : PictureFormats) {
        if (EndsWithAnyCase(name, row.Extension)) return row.Format;
    }
    return std::nullopt;
}

std::optional<TPictureFormat> FormatOfWord(std::string_view word) {
    for (const TFormatName& row : PictureFormats) {
        if (row.Word == word) return row.Format;
    }
    return std::nullopt;
}
