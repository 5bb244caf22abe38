// Scene files: the fourteen inputs' texts as "name = value" lines, which both programs read
// and write.
//
// A scene file is UTF-8 text. Each line is blank, a comment (its first character other than
// blanks is "#"), or "name = value", where the name is one of the renderer's option names
// without dashes (x1, x2, y1, y2, r1, r2, s1, s2, fx, fy, fz, alpha, beta, distance) and the
// value is the input's text exactly as typed: blanks around the name, after "=" and at the
// line's end do not count. A value that must keep such blanks, or holds a control character,
// a byte that is not UTF-8 or a leading double quote, is written in double quotes with the
// escapes \\ \" and \xHH. Names the file leaves out keep the defaults. Three more names set
// the drawing's choices: "grid = 160x40", "mesh = 4" and "shade = on" (or off).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/inputs.h"
#include "core/drawing/surface_options.h"
#include "core/output/output_file.h"

// The largest scene file read: far more than fourteen texts need.
constexpr size_t MaxSceneBytes = 1 << 20;

// The drawing's choices a scene file may set, by their names.
enum class TSceneChoice { Grid, Mesh, Shade };
constexpr std::array<std::string_view, 3> SceneChoiceNames{"grid", "mesh", "shade"};

// Sets the choice from its value's text ("160x40", "4", "on"); false, changing nothing, for a
// value it does not take.
bool ReadSceneChoice(TSceneChoice choice, std::string_view value, TSurfaceOptions& options);

// Why a value, already quoted as the message shows it, is not the choice's: "not a grid:
// '0x5' (RxS, ...)", "not a mesh: ...", "not on or off: 'yes'".
std::string NotAChoice(TSceneChoice choice, std::string_view quoted);

struct TScene {
    TPanelTexts Texts;                 // the defaults where the file gives no value
    std::array<int, EditCount> Line{}; // the line (from 1) that gave each input; 0 for none
    TSurfaceOptions Options;           // the defaults where the file gives no value
    std::array<int, 3> ChoiceLine{};   // the line that gave each choice, by TSceneChoice
    std::vector<TSceneObject> Objects; // the objects the scene adds, in its order
};

// Reads a scene from a file's text; fileName only names it in messages. An unknown name, a
// name given twice, a line that is not "name = value", a choice's value that it does not take
// ("FILE:LINE: grid: not a grid: '0x5' (...)") or text that is not UTF-8 gives nothing, with
// error set to "FILE:LINE: reason".
std::optional<TScene> ReadSceneText(std::string_view text, std::string_view fileName,
                                    std::string& error);

// Reads a scene file as ReadSceneText does; a file that cannot be read or is larger than
// MaxSceneBytes gives nothing, with error "FILE: reason".
std::optional<TScene> ReadSceneFile(const std::string& path, std::string& error);

// The text of a scene file that holds the fourteen texts in the inputs' order, every one of
// them read back exactly by ReadSceneText, whatever bytes it holds; then the choices that
// differ from their defaults.
// Then the added objects, each a section.
std::string SceneText(const TPanelTexts& texts, const TSurfaceOptions& options = {},
                      std::span<const TSceneObject> objects = {});

// Writes SceneText(texts, options) through a safe write (output_file.h): "" or a one-line
// reason.
std::string WriteSceneFile(const TOutputTarget& target, const TPanelTexts& texts,
                           const TSurfaceOptions& options = {},
                           std::span<const TSceneObject> objects = {});
