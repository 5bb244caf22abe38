// The control panel's controls: kind, name, place and size in its client area, and caption, in
// their tab order. The windows build the panel from it, and the web page its form.
#pragma once

#include <array>

#include "core/drawing/inputs.h"

enum class TControlKind { Button, StaticText, Edit };

// One control of the panel: an edit takes its name and first text from the inputs' table.
struct TControlRow {
    TControlKind Kind;
    const char* Name; // buttons and static texts
    TEdit Edit;       // edits
    int Left, Top, Width, Height;
    const char* Caption; // buttons and static texts
};

constexpr TControlRow Button(const char* name, int left, int top, int width, int height,
                             const char* caption) {
    return {TControlKind::Button, name, TEdit::X1, left, top, width, height, caption};
}
constexpr TControlRow StaticText(const char* name, int left, int top, int width, int height,
                                 const char* caption) {
    return {TControlKind::StaticText, name, TEdit::X1, left, top, width, height, caption};
}
constexpr TControlRow EditOf(TEdit edit, int left, int top, int width, int height) {
    return {TControlKind::Edit, nullptr, edit, left, top, width, height, nullptr};
}

// The panel's controls in their tab order, placed in its client area.
constexpr std::array PanelControls = {
    Button("Start_Button", 124, 7, 39, 20, "Start"),
    StaticText("StaticText10", 13, 7, 76, 20, "Perspectine"),
    EditOf(TEdit::Alfa, 124, 33, 39, 21),
    EditOf(TEdit::Beta, 124, 59, 39, 21),
    StaticText("StaticText14", 215, 33, 39, 20, "Scale"),
    StaticText("StaticText15", 169, 59, 20, 20, "x ="),
    StaticText("StaticText16", 169, 85, 21, 20, "y ="),
    EditOf(TEdit::X1, 189, 59, 39, 21),
    EditOf(TEdit::X2, 234, 59, 40, 21),
    EditOf(TEdit::Y1, 189, 85, 39, 21),
    EditOf(TEdit::Y2, 234, 85, 40, 21),
    Button("Exit_Button", 169, 7, 40, 20, "Exit"),
    StaticText("StaticText1", 169, 111, 111, 20, "Parameters Limits"),
    EditOf(TEdit::R1, 189, 137, 39, 21),
    EditOf(TEdit::R2, 234, 137, 40, 21),
    EditOf(TEdit::S1, 189, 163, 39, 21),
    EditOf(TEdit::S2, 234, 163, 40, 21),
    StaticText("StaticText2", 169, 137, 15, 20, "r="),
    StaticText("StaticText3", 169, 163, 18, 20, "s="),
    StaticText("StaticText4", 13, 111, 39, 20, "x(r,s)="),
    EditOf(TEdit::RovX, 59, 111, 104, 21),
    EditOf(TEdit::RovY, 59, 137, 104, 21),
    EditOf(TEdit::RovZ, 59, 163, 104, 21),
    StaticText("StaticText5", 13, 137, 40, 20, "y(r,s)="),
    StaticText("StaticText6", 13, 163, 39, 20, "z(r,s)="),
    StaticText("StaticText7", 13, 33, 93, 20, "Horizont. angle"),
    StaticText("StaticText8", 13, 59, 86, 20, "Vertical angle"),
    StaticText("StaticText9", 13, 85, 69, 20, "Center Dist"),
    EditOf(TEdit::D, 124, 85, 39, 21),
};
static_assert(PanelControls.size() == 29);
