// The control panel: the inputs of a drawing, the Start and Exit buttons, and the start-up of
// the view window.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "core/drawing/inputs.h"
#include "core/drawing/sampling.h"

class QLineEdit;
class QPushButton;
class TDraw3D;

// The application's title: the caption of the box that reports a floating-point fault.
inline constexpr char ApplicationTitle[] = "linpersp";

// What a message box shows: its caption, its icon and its text.
struct TMessage {
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::Critical;
    QString Text;

    bool operator==(const TMessage&) const = default;
};

// Shows a message; by default a modal box with one OK button.
using TMessageShower = std::function<void(const TMessage&)>;

// The control panel window. Creating it creates, places and shows the view window (SetDraw3D)
// before the panel itself is shown; the panel owns it. Closing the panel by its frame only
// hides it.
class TControl_Panel : public QWidget {
    Q_OBJECT

  public:
    explicit TControl_Panel(TMessageShower showMessage = {});
    ~TControl_Panel() override;

    // Start: reads the inputs and draws the surface. A second Start while a drawing runs
    // (inside its message box) is ignored; after a malformed number, "Chybne cislo" is shown
    // and its edit gets the focus with its whole text selected.
    void Plocha();
    // Exit: hides the view window and ends the event loop at once.
    void Exit();
    // Derives the top edge Y2 from X1, X2, Y1 and the view window's client size into EditY2;
    // EditY2 keeps its text when one of the three is malformed.
    void SetY2();

    QLineEdit* Edit(TEdit edit) const { return Edits[static_cast<int>(edit)]; }
    QPushButton* StartButton() const { return Start_Button; }
    QPushButton* ExitButton() const { return Exit_Button; }
    TDraw3D& ViewWindow() const { return *Draw3D; }
    // The numbers as last read by Start or SetY2 (the formula texts are not kept).
    const TDrawingInputs& Inputs() const { return ReadInputs; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    void SetDraw3D();
    void Show(const TMessage& message) const;
    template <typename TWork> void RunHandler(TWork&& work) const;
    TPanelTexts Texts() const;
    void SelectEdit(TEdit edit);
    bool IsWindowLimit(const QObject* object) const;

    TMessageShower ShowMessage;
    QPushButton* Start_Button = nullptr;
    QPushButton* Exit_Button = nullptr;
    std::array<QLineEdit*, EditCount> Edits{}; // indexed by TEdit
    std::unique_ptr<TDraw3D> Draw3D;
    TDrawingInputs ReadInputs;
    TSurfaceSampling Sampling;
    bool Drawing = false;
};
