// The arithmetic of each gesture is the core's (core/drawing/view_changes.h); here it meets
// the windows.
#include "windows/view_interaction.h"

#include <cmath>

#include "core/drawing/view_changes.h"
#include "windows/ControlPanel.h"
#include "windows/view_window.h"

TViewInteraction::TViewInteraction(TControl_Panel& panel, TDraw3D& view)
    : QObject(&panel), Panel(panel), View(view) {
    connect(&view, &TDraw3D::DragBegun, this, &TViewInteraction::BeginDrag);
    connect(&view, &TDraw3D::TurnDragged, this, &TViewInteraction::Turn);
    connect(&view, &TDraw3D::MoveDragged, this, &TViewInteraction::Move);
    connect(&view, &TDraw3D::WheelTurned, this, &TViewInteraction::Wheel);
    connect(&view, &TDraw3D::TurnKey, this, &TViewInteraction::TurnByKey);
    connect(&view, &TDraw3D::ZoomKey, this, &TViewInteraction::ZoomByKey);
    connect(&view, &TDraw3D::HomeKey, this, &TViewInteraction::Home);
}

void TViewInteraction::BeginDrag() {
    Stopped = false;
    DragOrigin = Panel.Texts();
}

// The surface turns the way the pointer moves: to the right the eye goes round to the left
// (the horizontal angle falls), downwards the eye rises (the vertical angle grows).
void TViewInteraction::Turn(QPoint offset) {
    if (Stopped) return;
    Apply(TurnView(DragOrigin, -DegreesPerPixel * offset.x(), DegreesPerPixel * offset.y()));
}

void TViewInteraction::Move(QPoint offset) {
    if (Stopped) return;
    Apply(MoveWindow(DragOrigin, offset.x(), offset.y(), View.width(), View.height()));
}

// A notch away from the user brings the surface nearer: a smaller window, a shorter distance.
void TViewInteraction::Wheel(int notches, bool distance) {
    if (Stopped) return;
    const double factor = std::pow(ZoomPerNotch, -notches);
    if (distance)
        Apply(ScaleDistance(Panel.Texts(), factor));
    else
        Apply(ScaleWindow(Panel.Texts(), factor, View.width(), View.height()));
}

void TViewInteraction::TurnByKey(int horizontalSteps, int verticalSteps) {
    Stopped = false;
    Apply(TurnView(Panel.Texts(), DegreesPerKey * horizontalSteps, DegreesPerKey * verticalSteps));
}

void TViewInteraction::ZoomByKey(int notches) {
    Stopped = false;
    Apply(
        ScaleWindow(Panel.Texts(), std::pow(ZoomPerNotch, -notches), View.width(), View.height()));
}

// Back to the angles, distance and window of the last Start.
void TViewInteraction::Home() {
    Stopped = false;
    TPanelTexts texts = Panel.Texts();
    const TPanelTexts& start = Panel.LastStartTexts();
    for (const TEdit edit :
         {TEdit::Alfa, TEdit::Beta, TEdit::D, TEdit::X1, TEdit::X2, TEdit::Y1, TEdit::Y2})
        texts[edit] = start[edit];
    Apply(texts);
}

void TViewInteraction::Apply(const std::optional<TPanelTexts>& texts) {
    if (texts) Panel.ShowTexts(*texts);
    Panel.RequestFrame();
}
