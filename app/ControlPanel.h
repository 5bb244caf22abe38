// The control panel: the inputs of a drawing, the Start and Exit buttons, and the start-up of
// the view window.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "app/parameters.h"

class QLabel;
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

// The control panel window. Creating it creates, places and shows the view window Draw3D
// (SetDraw3D) before the panel itself is shown. Closing the panel by its frame only hides it.
class TControl_Panel : public QWidget {
    Q_OBJECT

  public:
    TControl_Panel();
    ~TControl_Panel() override;

    // Shows a modal message box with one OK button. Replaceable, so that tests can record
    // the message instead of opening a box.
    static std::function<void(const TMessage&)> ShowMessage;

    // Start: draws the surface from the panel's inputs. A second Start while a drawing runs
    // (inside its message box) is ignored; after a malformed number its edit gets the focus
    // with its whole text selected.
    void Plocha();
    // Exit: hides the view window and ends the event loop at once.
    void Exit();
    // Derives the top edge Y2 from X1, X2, Y1 and the view window's client size into EditY2;
    // EditY2 keeps its text when one of the three is malformed.
    void SetY2();

    // The controls, in their tab order.
    QPushButton* Start_Button = nullptr;
    QLabel* StaticText10 = nullptr;
    QLineEdit* EditAlfa = nullptr;
    QLineEdit* EditBeta = nullptr;
    QLabel* StaticText14 = nullptr;
    QLabel* StaticText15 = nullptr;
    QLabel* StaticText16 = nullptr;
    QLineEdit* EditX1 = nullptr;
    QLineEdit* EditX2 = nullptr;
    QLineEdit* EditY1 = nullptr;
    QLineEdit* EditY2 = nullptr;
    QPushButton* Exit_Button = nullptr;
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditR1 = nullptr;
    QLineEdit* EditR2 = nullptr;
    QLineEdit* EditS1 = nullptr;
    QLineEdit* EditS2 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* EditRovX = nullptr;
    QLineEdit* EditRovY = nullptr;
    QLineEdit* EditRovZ = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText8 = nullptr;
    QLabel* StaticText9 = nullptr;
    QLineEdit* EditD = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    void SetTabOrder();
    void SetDraw3D();
    QPushButton* AddButton(const char* name, QRect geometry, const char* caption);
    QLabel* AddStaticText(const char* name, QRect geometry, const char* caption);
    QLineEdit* AddEdit(const char* name, QRect geometry, const char* text);
    TPanelTexts Texts() const;
    void SelectEdit(TEdit edit);

    std::array<QLineEdit*, EditCount> Edits{}; // indexed by TEdit
    std::unique_ptr<TDraw3D> ViewWindow;
    bool Drawing = false;
};

// The one control panel of the program.
extern TControl_Panel* Control_Panel;
