// A long drawing keeps the windows answering: a busy cursor after a third of a second, the
// panel taking no input, Esc stopping it without a box; closing the view window ends the
// program.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "windows/ControlPanel.h"
#include "windows/view_window.h"

namespace {

// A formula that takes a second or more at the grid's 1804 points: twenty-five powers with
// exponents of 9999 on r*s, each some ten thousand multiplications at every point.
QString SlowFormula() {
    QStringList terms;
    for (int term = 0; term < 25; ++term)
        terms << QStringLiteral("(0.9999+r*s/1000000)^9999");
    return terms.join(QLatin1Char('+'));
}

// Seconds of drawing: the three formulas slow.
void SetSlowFormulas(TControl_Panel& panel) {
    for (const TEdit formula : {TEdit::RovX, TEdit::RovY, TEdit::RovZ})
        panel.Edit(formula)->setText(SlowFormula());
}

} // namespace

class TLongDrawingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void EscStopsALongDrawingWhileTheWindowsAnswer();
    void ClosingTheViewWindowStopsTheDrawingAndEndsTheProgram();

  private:
    std::unique_ptr<TControl_Panel> Panel;
    std::vector<TMessage> Messages;
};

void TLongDrawingTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    Panel = std::make_unique<TControl_Panel>(
        [this](const TMessage& message) { Messages.push_back(message); });
    Panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&Panel->ViewWindow()));
}

void TLongDrawingTest::EscStopsALongDrawingWhileTheWindowsAnswer() {
    SetSlowFormulas(*Panel);
    QLineEdit* distance = Panel->Edit(TEdit::D);
    bool checked = false;
    bool busyDuring = false;
    bool cursorDuring = false;
    QString distanceAfterTyping;
    QSize sizeAfterResize;
    // Inside the drawing, after the busy cursor has come: the windows answer, the panel does
    // not take input, and Esc in the view window stops the drawing.
    QTimer::singleShot(700, this, [&] {
        checked = true;
        busyDuring = Panel->Busy();
        cursorDuring = QApplication::overrideCursor() != nullptr &&
                       QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        QTest::keyClicks(distance, QStringLiteral("99"));
        distanceAfterTyping = distance->text();
        Panel->ViewWindow().resize(520, 510);
        QTest::qWait(50);
        sizeAfterResize = Panel->ViewWindow().size();
        QTest::keyClick(&Panel->ViewWindow(), Qt::Key_Escape);
    });
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton); // returns when the drawing ends
    QVERIFY(checked);
    QVERIFY(busyDuring);
    QVERIFY(cursorDuring);
    QCOMPARE(distanceAfterTyping, QStringLiteral("15"));
    QCOMPARE(sizeAfterResize, QSize(520, 510));
    QVERIFY(Messages.empty()); // stopped without a box
    QVERIFY(!Panel->Busy());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    Panel->ViewWindow().resize(500, 500);
}

// Closing the view window while a drawing runs stops it, and the program ends with status 0.
void TLongDrawingTest::ClosingTheViewWindowStopsTheDrawingAndEndsTheProgram() {
    SetSlowFormulas(*Panel);
    QTimer::singleShot(0, this, [this] { Panel->StartButton()->click(); });
    QTimer::singleShot(500, this, [this] { Panel->ViewWindow().close(); });
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(2); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(Messages.empty());
}

QTEST_MAIN(TLongDrawingTest)
#include "long_drawing_test.moc"
