// The formats a picture file can have, and the names and words that choose them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

enum class TPictureFormat { Png, Ppm, Svg, Pdf, Gif };

struct TFormatName {
    TPictureFormat Format;
    std::string_view Word;      // as --format takes it: "png"
    std::string_view Extension; // the file name's ending: ".png"
    bool Vector;                // drawn from the cells' shapes rather than the pixels
};

// One row per format.
constexpr std::array<TFormatName, 5> PictureFormats{{
    {TPictureFormat::Png, "png", ".png", false},
    {TPictureFormat::Ppm, "ppm", ".ppm", false},
    {TPictureFormat::Svg, "svg", ".svg", true},
    {TPictureFormat::Pdf, "pdf", ".pdf", true},
    {TPictureFormat::Gif, "gif", ".gif", false},
}};

constexpr const TFormatName& FormatName(TPictureFormat format) {
    return PictureFormats[static_cast<int>(format)];
}

// Whether the name ends in the ending (lower case), in any case: "x.PNG" ends in ".png".
bool EndsWithAnyCase(std::string_view name, std::string_view ending);

// The format whose extension ends the name, in any case ("x.PNG"); nothing for another name.
std::optional<TPictureFormat> FormatOfName(std::string_view name);

// The format that a word names exactly ("png", "svg", ...); nothing for another word.
std::optional<TPictureFormat> FormatOfWord(std::string_view word);
