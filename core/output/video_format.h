// The video formats that a turntable's frames can be written in, and the names and words that
// choose them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

enum class TVideoFormat { Mp4, Webm };

struct TVideoFormatName {
    TVideoFormat Format;
    std::string_view Word;      // as --format takes it: "mp4"
    std::string_view Extension; // the file name's ending: ".mp4"
    std::string_view Codec;     // the video codec, as people name it: "H.264"
};

// One row per format.
constexpr std::array<TVideoFormatName, 2> VideoFormats{{
    {TVideoFormat::Mp4, "mp4", ".mp4", "H.264"},
    {TVideoFormat::Webm, "webm", ".webm", "VP9"},
}};

constexpr const TVideoFormatName& VideoFormatName(TVideoFormat format) {
    return VideoFormats[static_cast<int>(format)];
}

// The format whose extension ends the name, in any case ("x.MP4"); nothing for another name.
std::optional<TVideoFormat> VideoFormatOfName(std::string_view name);

// The format that a word names exactly ("mp4", "webm"); nothing for another word.
std::optional<TVideoFormat> VideoFormatOfWord(std::string_view word);
