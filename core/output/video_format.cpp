// Choosing a video format by a file's name or by a word.
#include "core/output/video_format.h"

#include "core/output/picture_format.h"

std::optional<TVideoFormat> VideoFormatOfName(std::string_view name) {
    for (const TVideoFormatName& row : VideoFormats) {
        if (EndsWithAnyCase(name, row.Extension)) return row.Format;
    }
    return std::nullopt;
}

std::optional<TVideoFormat> VideoFormatOfWord(std::string_view word) {
    for (const TVideoFormatName& row : VideoFormats) {
        if (row.Word == word) return row.Format;
    }
    return std::nullopt;
}
