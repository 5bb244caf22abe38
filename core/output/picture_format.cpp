// Choosing a picture format by a file's name or by a word.
#include "core/output/picture_format.h"

#include <algorithm>
#include <cctype>

bool EndsWithAnyCase(std::string_view name, std::string_view ending) {
    // Keeps name.end() - ending.size() below from pointing before the name's start.
    if (name.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), name.end() - ending.size(), [](char a, char b) {
        // Only the name's side is lowered, so a capital in the ending would not match; the cast
        // keeps tolower defined for negative chars.
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

std::optional<TPictureFormat> FormatOfName(std::string_view name) {
    for (const TFormatName& row : PictureFormats) {
        // The extension includes its dot: "xpng" matches no row.
        if (EndsWithAnyCase(name, row.Extension)) return row.Format;
    }
    return std::nullopt;
}

std::optional<TPictureFormat> FormatOfWord(std::string_view word) {
    for (const TFormatName& row : PictureFormats) {
        // Case counts here, unlike in FormatOfName: "PNG" gives nothing.
        if (row.Word == word) return row.Format;
    }
    return std::nullopt;
}
