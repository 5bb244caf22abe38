// Scene files: the fourteen inputs' texts as "name = value" lines, which both programs read
// and write.
//
// A scene file is UTF-8 text. Each line is blank, a comment (its first character other than
// blanks is "#"), or "name = value", where the name is one of the renderer's option names
// without dashes (x1, x2, y1, y2, r1, r2, s1, s2, fx, fy, fz, alpha, beta, distance) and the
// value is the input's text exactly as typed: blanks around the name, after "=" and at the
// line's end do not count. A value that must keep such blanks, or holds a control character,
// a byte that is not UTF-8 or a leading double quote, is written in double quotes with the
// escapes \\ \" and \xHH. Names the file leaves out keep the defaults. Five more names set
// the drawing's choices: "grid = 160x40", "mesh = 4", "shade = on" (or off), "hiding = exact"
// (or order) and "axes = on" (or off). Each of the scene's parameters is one line
// "param = NAME VALUE MIN MAX" or "param = NAME VALUE MIN MAX STEP" (at most
// ParameterTableLimits.MaxParameters), the numbers as the panel reads them; every formula of
// the scene may use the names.
//
// The objects a scene adds follow, each a section: a line "[surface]", "[curve]" or "[point]"
// and then "name = value" lines of its kind's fields (scene_objects.h), values written as
// above. The fields a section leaves out keep the defaults of an object of its number among
// those of its kind; the scene's inputs and choices come before the first section.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/inputs.h"
#include "core/drawing/surface_options.h"
#include "core/output/output_file.h"

// The largest scene file read: far more than the texts of a scene of sixteen objects need.
constexpr size_t MaxSceneBytes = 1 << 20;

// The drawing's choices a scene file may set, by their names.
enum class TSceneChoice { Grid, Mesh, Shade, Hiding, Axes };
constexpr std::array<std::string_view, 5> SceneChoiceNames{"grid", "mesh", "shade", "hiding",
                                                           "axes"};
constexpr size_t SceneChoiceCount = SceneChoiceNames.size();

// Sets the choice from its value's text ("160x40", "4", "on", "exact"); false, changing
// nothing, for a value it does not take.
bool ReadSceneChoice(TSceneChoice choice, std::string_view value, TSurfaceOptions& options);

// Why a value, already quoted as the message shows it, is not the choice's: "not a grid:
// '0x5' (RxS, ...)", "not a mesh: ...", "not on or off: 'yes'", "not order or exact: 'z'".
std::string NotAChoice(TSceneChoice choice, std::string_view quoted);

// The names of the kind's fields, "fx, fy, fz, ...", for messages.
std::string ObjectFieldNames(TObjectKind kind);

// Whether the name is a field of some kind of object ("fx", "grid", "colour").
bool IsObjectFieldName(std::string_view name);

struct TScene {
    TPanelTexts Texts;                 // the defaults where the file gives no value
    std::array<int, EditCount> Line{}; // the line (from 1) that gave each input; 0 for none
    TSurfaceOptions Options;           // the defaults where the file gives no value
    std::array<int, SceneChoiceCount> ChoiceLine{}; // the line that gave each choice
    std::vector<TSceneObject> Objects;              // the objects the scene adds, in its order
    // For each object, the line that gave each of its fields (by the kind's fields), 0 for
    // none: the numbers and formulas are read by the drawing, which names the field.
    std::vector<std::vector<int>> ObjectLines;
    std::vector<TFormulaParameter> Parameters; // the scene's parameters, in its order
    std::vector<int> ParameterLines;           // the line that declared each
};

// Reads a scene from a file's text; fileName only names it in messages. An unknown name, a
// name given twice, a line that is not "name = value", a choice's value that it does not take
// ("FILE:LINE: grid: not a grid: '0x5' (...)") or text that is not UTF-8 gives nothing, with
// error set to "FILE:LINE: reason"; so do an unknown section, a name that is not a field of
// its section's kind, a field given twice in one section, a structural value its field does
// not take ("FILE:LINE: front: not a colour: 'red' (#rrggbb)"), an input or choice after the
// first section, and more than MaxAddedObjects sections; and a parameter's line whose name,
// numbers or range is refused ("FILE:LINE: param: the value 3 is outside 0 to 2"), a name
// declared twice, more than MaxParameters, or a parameter after the first section. Formulas
// and numbers of objects are not read here.
std::optional<TScene> ReadSceneText(std::string_view text, std::string_view fileName,
                                    std::string& error);

// Reads a scene file as ReadSceneText does; a file that cannot be read or is larger than
// MaxSceneBytes gives nothing, with error "FILE: reason".
std::optional<TScene> ReadSceneFile(const std::string& path, std::string& error);

// The text of a scene file that holds the fourteen texts in the inputs' order, every one of
// them read back exactly by ReadSceneText, whatever bytes it holds; then the choices that
// differ from their defaults; then each object after a blank line, "[kind]" and every field
// of its kind in the kind's order, read back exactly as well where each structural field
// holds a value its field takes (CheckObjectField). Without objects and with the default
// choices, the fourteen lines after the heading comment alone. The parameters follow the
// choices, one "param = ..." line each, their numbers written to be read back exactly
// (ParameterNumberText); the step only where it is not 0.
std::string SceneText(const TPanelTexts& texts, const TSurfaceOptions& options = {},
                      std::span<const TSceneObject> objects = {},
                      TFormulaParameters parameters = {});

// Writes SceneText(texts, options, objects, parameters) through a safe write (output_file.h): "" or
// a one-line reason.
std::string WriteSceneFile(const TOutputTarget& target, const TPanelTexts& texts,
                           const TSurfaceOptions& options = {},
                           std::span<const TSceneObject> objects = {},
                           TFormulaParameters parameters = {});
