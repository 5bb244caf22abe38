// Turning, zooming and moving the view by hand: after each drag, wheel notch or key the edits
// show the new view and the picture is byte for byte the one Start draws from them.
#include <memory>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include "tests/support/paint_counter.h"
#include "tests/support/test_support.h"
#include "windows/ControlPanel.h"
#include "windows/view_window.h"

// Sends made-up mouse, wheel and key events to the view window of one real control panel, then
// reads the panel's edits and compares the picture's bytes with a drawing made outside the window.
// The panel is built once and shared by the tests; init puts the default texts back before each of
// them, so the expected numbers count from Alfa 30, Beta 25 and X1 -7. A test sends its input,
// lets WaitUntilIdle run the event loop, and only then checks the edits, the picture and the
// collected messages.
class TViewInteractionTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void ADragTurnsTheViewAndStartKeepsThePicture();
    void TheWheelZoomsAndWithShiftChangesTheDistance();
    void AMiddleDragMovesTheWindowWithThePointer();
    void KeysTurnZoomAndGoHome();
    void ManyMovesMakeOneFrameOfTheNewest();
    void AFailingFrameShowsItsBoxOnceUntilTheNextPress();

  private:
    TDraw3D& View() { return Panel->ViewWindow(); }
    QString Text(TEdit edit) { return Panel->Edit(edit)->text(); }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Drag(Qt::MouseButton button, const std::vector<QPoint>& path,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Wheel(int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void WaitUntilIdle();
    void ExpectStartsPicture();

    std::unique_ptr<TControl_Panel> Panel;
    std::vector<TMessage> Messages;
};

void TViewInteractionTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    Panel = std::make_unique<TControl_Panel>(
        [this](const TMessage& message) { Messages.push_back(message); });
    Panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&View()));
}

// Every test starts from the default texts, drawn by Start.
void TViewInteractionTest::init() {
    Panel->ShowTexts(TPanelTexts{});
    // Emptied before the click, so that a message left by the test before is not counted, while
    // one from this drawing fails the test here.
    Messages.clear();
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QVERIFY(Messages.empty());
}

void TViewInteractionTest::Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button,
                                 Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    // In a move, button is NoButton and buttons holds what is still down; in a release, buttons no
    // longer holds the released one. sendEvent delivers at once, so the view has handled the event
    // when Mouse returns.
    QMouseEvent event(type, QPointF(at), View().mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QApplication::sendEvent(&View(), &event);
}

// Presses at the path's first point, moves through the others and releases at the last.
void TViewInteractionTest::Drag(Qt::MouseButton button, const std::vector<QPoint>& path,
                                Qt::KeyboardModifiers modifiers) {
    Mouse(QEvent::MouseButtonPress, path.front(), button, button, modifiers);
    // The first move is at the press point itself and covers no distance; the second is the first
    // that can change the view.
    for (const QPoint& at : path)
        Mouse(QEvent::MouseMove, at, Qt::NoButton, button, modifiers);
    Mouse(QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton, modifiers);
}

void TViewInteractionTest::Wheel(int eighths, Qt::KeyboardModifiers modifiers) {
    const QPointF at(250, 250);
    // The angle is in eighths of a degree, so 120 is 15 degrees, one notch of a common wheel. The
    // pixel distance stays empty, which leaves the angle as the only measure.
    QWheelEvent event(at, View().mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View(), &event);
}

void TViewInteractionTest::WaitUntilIdle() {
    // Runs the event loop while it waits, so that queued drawing can happen; the checks that
    // follow would otherwise read an older state.
    QTRY_VERIFY_WITH_TIMEOUT(!Panel->Busy(), 20000);
}

// The picture on the screen is the one Start draws from the texts the panel shows.
void TViewInteractionTest::ExpectStartsPicture() {
    // Static, so the calls share one picture, prepared again before each drawing. A failed check
    // here returns from this helper only, and the calling test runs on to its next step.
    static TPicture expected;
    expected.PrepareImage(PictureWidth, PictureHeight);
    TNoWindowHost host;
    TDrawingReport report;
    QVERIFY(!DrawTexts(Panel->Texts(), expected, host, report));
    const TPicture& shown = View().Picture();
    QVERIFY(std::equal(shown.Bytes(), shown.Bytes() + PictureBytesPerLine * PictureHeight,
                       expected.Bytes()));
}

void TViewInteractionTest::ADragTurnsTheViewAndStartKeepsThePicture() {
    Drag(Qt::LeftButton, {{250, 250}, {256, 246}, {263, 243}, {270, 240}});
    WaitUntilIdle();
    // 20 pixels to the right and 10 up, half a degree each.
    QCOMPARE(Text(TEdit::Alfa), QStringLiteral("20"));
    // Beta goes from 25 to 20, for 10 pixels at half a degree.
    QCOMPARE(Text(TEdit::Beta), QStringLiteral("20"));
    ExpectStartsPicture();
    // A copy, because Start draws into the view's own picture; a reference would be compared with
    // itself.
    const TPicture dragged = View().Picture();
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QVERIFY(std::equal(dragged.Bytes(), dragged.Bytes() + PictureBytesPerLine * PictureHeight,
                       View().Picture().Bytes()));
    QVERIFY(Messages.empty());
}

void TViewInteractionTest::TheWheelZoomsAndWithShiftChangesTheDistance() {
    // One notch scales the window by 0.8 about its centre: X from -7..7 to -5.6..5.6, and Y, whose
    // centre is 0.5, from -6.5 to -5.1 at the lower end.
    Wheel(120);
    WaitUntilIdle();
    QCOMPARE(Text(TEdit::X1), QStringLiteral("-5.6"));
    QCOMPARE(Text(TEdit::X2), QStringLiteral("5.6"));
    QCOMPARE(Text(TEdit::Y1), QStringLiteral("-5.1"));
    QCOMPARE(Text(TEdit::Y2), QStringLiteral("6.10"));
    ExpectStartsPicture();
    Wheel(60, Qt::ShiftModifier); // half a notch: nothing yet
    // The two halves add up to 120, so the view has to keep the first 60 until this event arrives.
    Wheel(60, Qt::ShiftModifier);
    WaitUntilIdle();
    QCOMPARE(Text(TEdit::D), QStringLiteral("12"));
    ExpectStartsPicture();
    QVERIFY(Messages.empty());
}

void TViewInteractionTest::AMiddleDragMovesTheWindowWithThePointer() {
    // The window is 14 units over 500 pixels, so 50 pixels to the right take 1.4 from both X
    // bounds. Pixel rows count downwards, so 25 pixels down add 0.7 to Y1, from -6.5 to -5.8.
    Drag(Qt::MiddleButton, {{100, 100}, {150, 125}});
    WaitUntilIdle();
    QCOMPARE(Text(TEdit::X1), QStringLiteral("-8.4"));
    QCOMPARE(Text(TEdit::X2), QStringLiteral("5.6"));
    QCOMPARE(Text(TEdit::Y1), QStringLiteral("-5.8"));
    ExpectStartsPicture();
    Drag(Qt::LeftButton, {{150, 125}, {100, 100}}, Qt::ShiftModifier); // and back
    WaitUntilIdle();
    QCOMPARE(Text(TEdit::X1), QStringLiteral("-7"));
    QCOMPARE(Text(TEdit::Y1), QStringLiteral("-6.5"));
    QCOMPARE(Text(TEdit::Alfa), QStringLiteral("30")); // not turned
    ExpectStartsPicture();
}

void TViewInteractionTest::KeysTurnZoomAndGoHome() {
    // The rows build on one another: each holds the texts expected after its key, starting from
    // 30, 25 and -7. An arrow turns by 5 degrees, Plus scales X1 by 0.8 to -5.6 and Minus undoes
    // that. The last Right moves Alfa away to 25, so that Home has something to bring back.
    const struct {
        Qt::Key Key;
        const char* Alfa;
        const char* Beta;
        const char* X1;
    } steps[] = {{Qt::Key_Left, "35", "25", "-7"},   {Qt::Key_Down, "35", "30", "-7"},
                 {Qt::Key_Right, "30", "30", "-7"},  {Qt::Key_Up, "30", "25", "-7"},
                 {Qt::Key_Plus, "30", "25", "-5.6"}, {Qt::Key_Minus, "30", "25", "-7"},
                 {Qt::Key_Right, "25", "25", "-7"},  {Qt::Key_Home, "30", "25", "-7"}};
    for (const auto& step : steps) {
        QTest::keyClick(&View(), step.Key);
        WaitUntilIdle();
        QCOMPARE(Text(TEdit::Alfa), QString::fromUtf8(step.Alfa));
        QCOMPARE(Text(TEdit::Beta), QString::fromUtf8(step.Beta));
        QCOMPARE(Text(TEdit::X1), QString::fromUtf8(step.X1));
        ExpectStartsPicture();
    }
}

// Moves that arrive faster than frames are drawn: only the newest is drawn, in one drawing
// with one repaint.
void TViewInteractionTest::ManyMovesMakeOneFrameOfTheNewest() {
    TPaintCounter counter;
    QWidget* image = View().findChild<QWidget*>(QStringLiteral("Image"));
    // Set on the child that shows the picture, and only after init has drawn, so Start's own
    // repaint is not counted.
    image->installEventFilter(&counter);
    std::vector<QPoint> path;
    for (int x = 250; x <= 300; ++x)
        path.push_back({x, 250});
    // Drag sends all 51 points without returning to the event loop. The last lies 50 pixels from
    // the press, 25 degrees, so Alfa ends at 30 - 25 = 5.
    Drag(Qt::LeftButton, path);
    WaitUntilIdle();
    image->removeEventFilter(&counter);
    QCOMPARE(counter.Count, 1);
    QCOMPARE(Text(TEdit::Alfa), QStringLiteral("5"));
    ExpectStartsPicture();
}

void TViewInteractionTest::AFailingFrameShowsItsBoxOnceUntilTheNextPress() {
    Panel->Edit(TEdit::RovY)->setText(QStringLiteral("sin x"));
    Mouse(QEvent::MouseButtonPress, {250, 250}, Qt::LeftButton, Qt::LeftButton);
    for (int x = 252; x <= 260; x += 2) {
        Mouse(QEvent::MouseMove, {x, 250}, Qt::NoButton, Qt::LeftButton);
        // Waiting after each move gives it the chance to draw a frame of its own. Without this the
        // moves could merge into one frame, and a single message would prove nothing.
        WaitUntilIdle();
    }
    Mouse(QEvent::MouseButtonRelease, {260, 250}, Qt::LeftButton, Qt::NoButton);
    WaitUntilIdle();
    const std::vector<TMessage> once{
        {QStringLiteral("Error"), QMessageBox::Critical, QStringLiteral("Chybny vyraz")}};
    QVERIFY(Messages == once);
    QCOMPARE(Text(TEdit::Alfa), QStringLiteral("29")); // the first move, then nothing more
    // A new press allows one more message, which makes two in all.
    Drag(Qt::LeftButton, {{250, 250}, {252, 250}});
    WaitUntilIdle();
    QCOMPARE(Messages.size(), size_t{2});
}

QTEST_MAIN(TViewInteractionTest)
#include "view_interaction_test.moc"
