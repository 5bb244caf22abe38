// Turning, zooming and moving the view by hand: the view window's drags, wheel and keys become
// new texts in the control panel's edits and a new frame drawn from them.
#pragma once

#include <QObject>
#include <QPoint>

#include "core/drawing/inputs.h"

class TControl_Panel;
class TDraw3D;

class TViewInteraction : public QObject {
    Q_OBJECT

  public:
    // Half a degree of turn per pixel of a drag, five per arrow key; a wheel notch or a key
    // zooms by 1.25.
    static constexpr double DegreesPerPixel = 0.5;
    static constexpr double DegreesPerKey = 5;
    static constexpr double ZoomPerNotch = 1.25;

    TViewInteraction(TControl_Panel& panel, TDraw3D& view);

    // After a frame that ended with a message or a fault, nothing more is drawn until the next
    // press of a mouse button or a key.
    void Stop() { Stopped = true; }

  private:
    void BeginDrag();
    void Turn(QPoint offset);
    void Move(QPoint offset);
    void Wheel(int notches, bool distance);
    void TurnByKey(int horizontalSteps, int verticalSteps);
    void ZoomByKey(int notches);
    void Home();
    // Shows the texts in the panel and asks for a frame; with nothing (a text that is not a
    // number), the frame is drawn from the texts as they are and reports it as Start would.
    void Apply(const std::optional<TPanelTexts>& texts);

    TControl_Panel& Panel;
    TDraw3D& View;
    TPanelTexts DragOrigin; // the texts when the drag began
    bool Stopped = false;
};
