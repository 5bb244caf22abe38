// The control panel: its controls, fonts and tab order, Y2 on leaving the window limits, and
// the Start command's messages, focus and faults.
#include <memory>
#include <vector>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "windows/ControlPanel.h"
#include "windows/view_window.h"

namespace {

// One row serves three uses: the layout test compares all its fields with the live control, the
// font test finds the control by Name, and RestoreDesignTexts writes Text back into the edits.
// Name therefore has to equal the control's Qt object name.
struct TControlRow {
    const char* Name;
    const char* Kind; // Qt class of the control
    QRect Geometry;
    const char* Text;
};

// The panel as designed: every control, its place in the client area and its first text.
const TControlRow DesignControls[] = {
    {"Start_Button", "QPushButton", {124, 7, 39, 20}, "Start"},
    {"StaticText10", "QLabel", {13, 7, 76, 20}, "Perspectine"},
    {"EditAlfa", "QLineEdit", {124, 33, 39, 21}, "30"},
    {"EditBeta", "QLineEdit", {124, 59, 39, 21}, "25"},
    {"StaticText14", "QLabel", {215, 33, 39, 20}, "Scale"},
    {"StaticText15", "QLabel", {169, 59, 20, 20}, "x ="},
    {"StaticText16", "QLabel", {169, 85, 21, 20}, "y ="},
    {"EditX1", "QLineEdit", {189, 59, 39, 21}, "-7"},
    {"EditX2", "QLineEdit", {234, 59, 40, 21}, "7"},
    {"EditY1", "QLineEdit", {189, 85, 39, 21}, "-6.5"},
    {"EditY2", "QLineEdit", {234, 85, 40, 21}, "7.5"},
    {"Exit_Button", "QPushButton", {169, 7, 40, 20}, "Exit"},
    {"StaticText1", "QLabel", {169, 111, 111, 20}, "Parameters Limits"},
    {"EditR1", "QLineEdit", {189, 137, 39, 21}, "0"},
    {"EditR2", "QLineEdit", {234, 137, 40, 21}, "6.28"},
    {"EditS1", "QLineEdit", {189, 163, 39, 21}, "3.14"},
    {"EditS2", "QLineEdit", {234, 163, 40, 21}, "6.28"},
    {"StaticText2", "QLabel", {169, 137, 15, 20}, "r="},
    {"StaticText3", "QLabel", {169, 163, 18, 20}, "s="},
    {"StaticText4", "QLabel", {13, 111, 39, 20}, "x(r,s)="},
    {"EditRovX", "QLineEdit", {59, 111, 104, 21}, "sin(r)*(4+2*cos(s))"},
    {"EditRovY", "QLineEdit", {59, 137, 104, 21}, "cos(r)*(4+2*cos(s))"},
    {"EditRovZ", "QLineEdit", {59, 163, 104, 21}, "2*sin(s)"},
    {"StaticText5", "QLabel", {13, 137, 40, 20}, "y(r,s)="},
    {"StaticText6", "QLabel", {13, 163, 39, 20}, "z(r,s)="},
    {"StaticText7", "QLabel", {13, 33, 93, 20}, "Horizont. angle"},
    {"StaticText8", "QLabel", {13, 59, 86, 20}, "Vertical angle"},
    {"StaticText9", "QLabel", {13, 85, 69, 20}, "Center Dist"},
    {"EditD", "QLineEdit", {124, 85, 39, 21}, "15"},
};

// The control must be a line edit, a push button or a label: what is neither of the first two is
// taken for a label.
QString TextOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
    return qobject_cast<const QLabel*>(control)->text();
}

// The recorded messages as text, for a failure's report.
QByteArray Describe(const std::vector<TMessage>& messages) {
    // One bracketed part for each message, in the order recorded: "[Error | icon 3 | Chybne
    // cislo]" for a critical box. No messages give an empty text.
    QStringList parts;
    for (const TMessage& message : messages) {
        parts << QStringLiteral("[%1 | icon %2 | %3]")
                     .arg(message.Caption)
                     .arg(static_cast<int>(message.Icon))
                     .arg(message.Text);
    }
    // The bytes are returned by value, so the callers take constData() within the same expression,
    // while the temporary still lives.
    return parts.join(QStringLiteral(", ")).toUtf8();
}

} // namespace

// One panel serves all the tests. Qt Test runs the private slots in the order they are declared,
// initTestCase before them and cleanupTestCase after them, and calls cleanup after every test, a
// failed one too. What a test leaves in the texts, the focus or the active window is therefore
// undone in cleanup.
class TControlPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void ControlsStandAsDesigned();
    void FontsHaveTheirPixelHeights();
    void TabVisitsTheDesignedOrder();
    void LeavingAWindowLimitDerivesY2();
    void AnotherWindowBecomingActiveDerivesY2();
    void MalformedWindowLimitLeavesY2Silently();
    void OverflowingY2IsReportedAsAFault();
    void StartWithDesignValuesDrawsWithoutMessage();
    void MalformedNumberIsReportedAndSelected();
    void OverflowingNumberStopsReadingThere();
    void SecondStartInsideAMessageBoxIsIgnored();
    void AFormulasMessageHasTheProblemLineUnderIt();

  private:
    void ActivatePanel();
    void RestoreDesignTexts();
    QLineEdit* Edit(const char* name) { return Panel->findChild<QLineEdit*>(name); }
    void LeaveByTab(QLineEdit* edit);

    // Holds a handler that captures this test object and uses Messages and OnMessage. Those two
    // are declared later and so destroyed earlier, which is why cleanupTestCase resets the panel
    // while they still exist.
    std::unique_ptr<TControl_Panel> Panel;
    // Grows by one for each box the panel would show. A test that expects an exact list in a loop
    // has to clear it between its rows.
    std::vector<TMessage> Messages;
    std::function<void()> OnMessage; // runs inside the recorded message box
};

void TControlPanelTest::initTestCase() {
    // Tests hide and activate windows at will; the application must not take a last closed window
    // as a request to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Stands in for the modal box and returns at once, so no test waits for a click. The message
    // is stored before OnMessage runs, so that OnMessage already finds it counted in Messages.
    Panel = std::make_unique<TControl_Panel>([this](const TMessage& message) {
        Messages.push_back(message);
        if (OnMessage) OnMessage();
    });
    Panel->show();
    ActivatePanel();
}

void TControlPanelTest::cleanupTestCase() {
    Panel.reset();
}

// Every test starts from the default texts and no recorded message.
void TControlPanelTest::cleanup() {
    // A test may end with the view window active, and the application's focus widget is looked for
    // in the active window, so the panel comes first.
    ActivatePanel();
    // The focus has to move before the texts are restored. Leaving a window limit derives Y2, and
    // doing so afterwards would replace the default "7.5" by "7.50". That leaving can also report
    // a fault, hence the messages are cleared later still.
    Panel->StartButton()->setFocus(Qt::OtherFocusReason);
    RestoreDesignTexts();
    Messages.clear();
    OnMessage = nullptr;
}

void TControlPanelTest::RestoreDesignTexts() {
    for (const TControlRow& row : DesignControls) {
        // The lookup asks for a QLineEdit, so the rows of labels and buttons give null and are
        // passed over. Y2 is written too, although it is disabled for the user.
        if (auto* edit = Edit(row.Name)) edit->setText(QString::fromUtf8(row.Text));
    }
}

void TControlPanelTest::ActivatePanel() {
    Panel->activateWindow();
    // Activation comes from the window system some time after the request. A failed check returns
    // from this helper alone: the failure is recorded, but the caller goes on.
    QVERIFY(QTest::qWaitForWindowActive(Panel.get()));
}

// Focuses the edit from Start (so nothing else is left on the way) and leaves it by Tab.
void TControlPanelTest::LeaveByTab(QLineEdit* edit) {
    // Precondition: Start has the focus. If a window limit had it, moving to the edit would
    // already derive Y2, and the test could not tell which leaving did it.
    QCOMPARE(QApplication::focusWidget(), Panel->StartButton());
    edit->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != edit);
}

void TControlPanelTest::ControlsStandAsDesigned() {
    QCOMPARE(Panel->windowTitle(), QStringLiteral("Lin. Perspective - Control Panel"));
    QCOMPARE(Panel->size(), QSize(300, 197));
    for (const TControlRow& row : DesignControls) {
        const QString name = QString::fromUtf8(row.Name);
        const QWidget* control = Panel->findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, row.Name);
        // Compares the names' characters and the exact class: a control of a derived class with
        // its own meta-object would not match.
        QCOMPARE(control->metaObject()->className(), row.Kind);
        QCOMPARE(control->parentWidget(), Panel.get());
        QCOMPARE(control->geometry(), row.Geometry);
        QCOMPARE(TextOf(control), QString::fromUtf8(row.Text));
        const bool staticText = qobject_cast<const QLabel*>(control) != nullptr;
        if (staticText) QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }
    // The lookup by TEdit and the one by object name must reach the same widget, since the tests
    // use both.
    QCOMPARE(Panel->Edit(TEdit::D), Edit("EditD"));
    // Y2 is derived from the other three limits, so the user cannot type into it.
    QVERIFY(!Panel->Edit(TEdit::Y2)->isEnabled());
    // Within a dialog, Enter in an edit would press a button that is default or autoDefault.
    for (QPushButton* button : {Panel->StartButton(), Panel->ExitButton()}) {
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

void TControlPanelTest::FontsHaveTheirPixelHeights() {
    for (const TControlRow& row : DesignControls) {
        const QWidget* control = Panel->findChild<QWidget*>(row.Name);
        const bool staticText = qobject_cast<const QLabel*>(control) != nullptr;
        // QFontInfo tells of the font really in use after matching, where QFont would only repeat
        // what was asked for.
        const QFontInfo font(control->font());
        QVERIFY2(!font.family().isEmpty(), row.Name);
        // Labels have 15 pixels; edits and buttons have 10.
        QVERIFY2(font.pixelSize() == (staticText ? 15 : 10), row.Name);
        // The caption is read whole: it fits the width the panel gives it.
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                     row.Name);
        }
    }
}

void TControlPanelTest::TabVisitsTheDesignedOrder() {
    // Fifteen stops that end where they began, on Start. Exit comes between Y1 and R1, and EditD
    // last before Start, unlike their places in the panel. EditY2 is missing because a disabled
    // control takes no focus.
    const char* const expected[] = {"EditAlfa", "EditBeta",    "EditX1",      "EditX2",
                                    "EditY1",   "Exit_Button", "EditR1",      "EditR2",
                                    "EditS1",   "EditS2",      "EditRovX",    "EditRovY",
                                    "EditRovZ", "EditD",       "Start_Button"};
    Panel->StartButton()->setFocus(Qt::OtherFocusReason);
    for (const char* name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf8(name));
    }
}

void TControlPanelTest::LeavingAWindowLimitDerivesY2() {
    struct TRow {
        const char* X1;
        const char* X2;
        const char* Y1;
        const char* Y2Text; // (X2 - X1) * 500 / 500 + Y1 with two decimals, by hand
        double Y2;
    };
    // Every row is tried by leaving X1, X2 and Y1 in turn. The numbers are exact in binary, so Y2
    // can be compared with ==.
    const TRow rows[] = {
        {"-7", "7", "-6.5", "7.50", 7.5},     // the default values, left unchanged
        {"-10", "10", "-5", "15.00", 15.0},   // a wider window
        {"3", "3", "-2.5", "-2.50", -2.5},    // X2 = X1: Y2 = Y1
        {"7", "-7", "-6.5", "-20.50", -20.5}, // X2 < X1: Y2 below Y1, no message
        {"0", "0.5", "0.625", "1.13", 1.125}, // an exact half rounds away from zero
        {"0", "-0.5", "-0.625", "-1.13", -1.125},
    };
    for (const TRow& row : rows) {
        for (QLineEdit* left :
             {Panel->Edit(TEdit::X1), Panel->Edit(TEdit::X2), Panel->Edit(TEdit::Y1)}) {
            // Tab from X1 or X2 has left the focus on another window limit. Going back to Start
            // derives Y2 once more, so it must happen before the texts of the new case are set.
            Panel->StartButton()->setFocus(Qt::OtherFocusReason);
            const QString where = QStringLiteral("%1 %2 %3 leaving %4")
                                      .arg(row.X1, row.X2, row.Y1, left->objectName());
            Panel->Edit(TEdit::X1)->setText(row.X1);
            Panel->Edit(TEdit::X2)->setText(row.X2);
            Panel->Edit(TEdit::Y1)->setText(row.Y1);
            // A start value that differs from every expected text, even from the first row's
            // "7.50", so a leaving that derives nothing is noticed.
            Panel->Edit(TEdit::Y2)->setText(QStringLiteral("7.5"));
            LeaveByTab(left);
            QVERIFY2(Panel->Edit(TEdit::Y2)->text() == QString::fromUtf8(row.Y2Text),
                     qPrintable(where));
            // The input keeps the unrounded number: for 0, 0.5 and 0.625 the edit shows 1.13 while
            // Window.Y2 is 1.125.
            QVERIFY2(Panel->Inputs().Window.Y2 == row.Y2, qPrintable(where));
            QVERIFY2(Messages.empty(), qPrintable(where));
        }
    }
    // The limits read are those of the last row.
    QCOMPARE(Panel->Inputs().Window.X1, 0.0);
    QCOMPARE(Panel->Inputs().Window.X2, -0.5);
    QCOMPARE(Panel->Inputs().Window.Y1, -0.625);
}

void TControlPanelTest::AnotherWindowBecomingActiveDerivesY2() {
    Panel->Edit(TEdit::X1)->setText(QStringLiteral("-10"));
    Panel->Edit(TEdit::X2)->setText(QStringLiteral("10"));
    Panel->Edit(TEdit::Y1)->setText(QStringLiteral("-5"));
    // X2 must have the focus when the other window is activated, since it is the loss of focus
    // that derives Y2: 10 - (-10) + (-5) = 15.00.
    Panel->Edit(TEdit::X2)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), Panel->Edit(TEdit::X2));
    Panel->ViewWindow().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Panel->ViewWindow()));
    QCOMPARE(Panel->Edit(TEdit::Y2)->text(), QStringLiteral("15.00"));
}

void TControlPanelTest::MalformedWindowLimitLeavesY2Silently() {
    Panel->Edit(TEdit::Y2)->setText(QStringLiteral("7.5"));
    // None of these may be read in part. With X2 = 20 and Y1 = -6.5, "12.5x" taken as 12.5 would
    // give 1.00, "2,5" taken as 2 would give 11.50, and an empty text taken as 0 would give 13.50.
    for (const char* text : {"abc", "", "2,5", "12.5x"}) {
        // This leaves X2 while X1 still holds the previous malformed text, so Y2 stays "7.5" and
        // need not be set again.
        Panel->StartButton()->setFocus(Qt::OtherFocusReason);
        Panel->Edit(TEdit::X1)->setText(QString::fromUtf8(text));
        Panel->Edit(TEdit::X2)->setText(QStringLiteral("20"));
        LeaveByTab(Panel->Edit(TEdit::X1));
        QVERIFY2(Panel->Edit(TEdit::Y2)->text() == QStringLiteral("7.5"), text);
        QVERIFY2(Messages.empty(), text);
    }
}

void TControlPanelTest::OverflowingY2IsReportedAsAFault() {
    // Both limits are valid doubles, but their difference, 2e308, is above the largest double,
    // about 1.8e308.
    Panel->Edit(TEdit::X1)->setText(QStringLiteral("-1e308"));
    Panel->Edit(TEdit::X2)->setText(QStringLiteral("1e308"));
    Panel->Edit(TEdit::Y1)->setText(QStringLiteral("0"));
    Panel->Edit(TEdit::Y2)->setText(QStringLiteral("7.5"));
    LeaveByTab(Panel->Edit(TEdit::Y1));
    const std::vector<TMessage> expected{{QStringLiteral("linpersp"), QMessageBox::Critical,
                                          QStringLiteral("Floating point overflow.")}};
    QVERIFY2(Messages == expected, Describe(Messages).constData());
    QCOMPARE(Panel->Edit(TEdit::Y2)->text(), QStringLiteral("7.5"));
    // The three limits were read before the fault, so the inputs hold them although Y2's text did
    // not change.
    QCOMPARE(Panel->Inputs().Window.X1, -1e308);
    QCOMPARE(Panel->Inputs().Window.X2, 1e308);
    QCOMPARE(Panel->Inputs().Window.Y1, 0.0);
}

void TControlPanelTest::StartWithDesignValuesDrawsWithoutMessage() {
    Panel->ViewWindow().hide();
    // A hidden window and a colour unlike the background make sure that what is checked below
    // comes from this Start.
    Panel->ViewWindow().Picture().ClearImage({1, 2, 3});
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QVERIFY2(Messages.empty(), Describe(Messages).constData());
    QVERIFY(Panel->ViewWindow().isVisible());
    // The top row lies above the whole surface: it keeps the background, bytes blue, green, red.
    for (const int x : {0, 250, 499}) {
        const uint8_t* pixel = Panel->ViewWindow().Picture().Row(0) + 3 * x;
        QCOMPARE(pixel[0], uint8_t{230});
        QCOMPARE(pixel[1], uint8_t{255});
        QCOMPARE(pixel[2], uint8_t{255});
    }
    QCOMPARE(Panel->Inputs().D, 15.0);
    QCOMPARE(Panel->Inputs().Window.Y2, 7.5);
    QCOMPARE(Panel->Inputs().Limits.S1, 3.14);
}

void TControlPanelTest::MalformedNumberIsReportedAndSelected() {
    struct TRow {
        const char* Edit;
        const char* Text;
    };
    // A decimal comma, an empty text and trailing characters, each in a different edit.
    const TRow rows[] = {{"EditD", "2,5"}, {"EditAlfa", ""}, {"EditS2", "6.28x"}};
    for (const TRow& row : rows) {
        QLineEdit* edit = Edit(row.Edit);
        edit->setText(QString::fromUtf8(row.Text));
        // With the focus on Start beforehand, finding it on the edit afterwards shows that the
        // report moved it there.
        Panel->StartButton()->setFocus(Qt::OtherFocusReason);
        Messages.clear();
        QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
        const std::vector<TMessage> expected{
            {QStringLiteral("Error"), QMessageBox::Critical, QStringLiteral("Chybne cislo")}};
        QVERIFY2(Messages == expected, Describe(Messages).constData());
        QVERIFY2(QApplication::focusWidget() == edit, row.Edit);
        QVERIFY2(edit->selectedText() == edit->text(), row.Edit);
        // Qt gives -1 as the selection's start when nothing is selected, which is the case for an
        // empty edit.
        QVERIFY2(edit->selectionStart() == 0 || edit->text().isEmpty(), row.Edit);
        // The next row must have its own text as the only malformed one.
        RestoreDesignTexts();
    }
}

void TControlPanelTest::OverflowingNumberStopsReadingThere() {
    // A first drawing reads r from 0.5 to 3.5.
    Panel->Edit(TEdit::R1)->setText(QStringLiteral("0.5"));
    Panel->Edit(TEdit::R2)->setText(QStringLiteral("3.5"));
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QVERIFY2(Messages.empty(), Describe(Messages).constData());
    Panel->Edit(TEdit::X1)->setText(QStringLiteral("-10"));
    Panel->Edit(TEdit::X2)->setText(QStringLiteral("10"));
    Panel->Edit(TEdit::Y1)->setText(QStringLiteral("-5"));
    // Setting a text does not leave the edit, so nothing derives Y2 here and its text is given by
    // hand.
    Panel->Edit(TEdit::Y2)->setText(QStringLiteral("15.00"));
    // Well formed but beyond a double's range: a fault with the program's caption, not the "Chybne
    // cislo" of a malformed text.
    Panel->Edit(TEdit::R1)->setText(QStringLiteral("1e400"));
    Panel->Edit(TEdit::R2)->setText(QStringLiteral("3"));
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    const std::vector<TMessage> expected{{QStringLiteral("linpersp"), QMessageBox::Critical,
                                          QStringLiteral("Floating point overflow.")}};
    QVERIFY2(Messages == expected, Describe(Messages).constData());
    // The window limits come before r in the reading and have their new values. R1 and what
    // follows it keep those of the first drawing: R2 is still 3.5, although its text "3" is valid.
    QCOMPARE(Panel->Inputs().Window.X1, -10.0);
    QCOMPARE(Panel->Inputs().Window.X2, 10.0);
    QCOMPARE(Panel->Inputs().Window.Y1, -5.0);
    QCOMPARE(Panel->Inputs().Window.Y2, 15.0);
    QCOMPARE(Panel->Inputs().Limits.R1, 0.5);
    QCOMPARE(Panel->Inputs().Limits.R2, 3.5);
}

void TControlPanelTest::SecondStartInsideAMessageBoxIsIgnored() {
    Panel->Edit(TEdit::D)->setText(QStringLiteral("2,5"));
    OnMessage = [this] {
        // Presses Start while the first Start is still inside its message. Were it taken, the same
        // malformed distance would add a second message. The condition keeps such presses from
        // nesting without end.
        if (Messages.size() == 1) Panel->StartButton()->click();
    };
    Panel->StartButton()->click();
    QCOMPARE(Messages.size(), size_t{1});
}

// The box's text stays the message alone; the line under it names what is wrong in the formula,
// and a message that is not about reading a formula has none.
void TControlPanelTest::AFormulasMessageHasTheProblemLineUnderIt() {
    struct TRow {
        TEdit Edit;
        const char* Text;
        const char* Message;
        const char* Line;
    };
    // The first formula fails while it is read, so there is a place to name. The second reads well
    // and fails when it is computed, as r-r is 0 at every point.
    const TRow rows[] = {
        {TEdit::RovY, "cosh(s)", "Chybny vyraz",
         "y(r,s), character 1 (\"cosh(s)\"): unknown word \"cosh\"; the words are r, s, pi, and "
         "the functions sin cos exp ln arctan tan sqr sqrt abs arcsin arccos fa"},
        {TEdit::RovX, "1/(r-r)", "Dělení nulou", ""},
    };
    for (const TRow& row : rows) {
        // Puts the previous row's formula right, so that the one message comes from this row.
        RestoreDesignTexts();
        Messages.clear();
        Panel->Edit(row.Edit)->setText(QString::fromUtf8(row.Text));
        QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
        // Has to hold before Messages[0] is used.
        QVERIFY2(Messages.size() == 1, row.Text);
        QCOMPARE(Messages[0].Text, QString::fromUtf8(row.Message));
        QCOMPARE(Messages[0].ProblemLine, QString::fromUtf8(row.Line));
    }
}

// Makes the QApplication that widgets need and runs the slots. The class with Q_OBJECT stands in
// this source file, so its moc output is included after it.
QTEST_MAIN(TControlPanelTest)
#include "control_panel_test.moc"
