// How the program ends: closing the panel only hides it, closing the view window or Exit ends
// the event loop, and without a display the program says so in one line.
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "windows/ControlPanel.h"
#include "windows/view_window.h"

namespace {

// Runs the event loop with the given steps queued, each a short while after the one before;
// returns exec()'s result, or 2 when the loop was still running ten seconds later.
int RunEventLoop(const std::vector<std::function<void()>>& steps) {
    int delay = 0;
    for (const auto& step : steps)
        QTimer::singleShot(delay += 50, qApp, step);
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(2); });
    return QApplication::exec();
}

} // namespace

class TShutdownTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void ClosingThePanelOnlyHidesItClosingTheViewEnds();
    void ExitHidesTheViewAndEnds();
    void WithoutADisplayTheProgramSaysSoInOneLine();

  private:
    std::unique_ptr<TControl_Panel> Panel;
};

void TShutdownTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    Panel = std::make_unique<TControl_Panel>();
    Panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(Panel.get()));
}

void TShutdownTest::ClosingThePanelOnlyHidesItClosingTheViewEnds() {
    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
    bool runningAfterPanelClosed = false;
    bool viewVisibleAfterPanelClosed = false;
    const int result = RunEventLoop({
        [&] { Panel->close(); },
        [&] {
            runningAfterPanelClosed = true;
            viewVisibleAfterPanelClosed = Panel->ViewWindow().isVisible();
        },
        [&] { Panel->ViewWindow().close(); },
    });
    QCOMPARE(result, 0);
    QVERIFY(runningAfterPanelClosed);
    QVERIFY(viewVisibleAfterPanelClosed);
    QVERIFY(!Panel->isVisible());
    QCOMPARE(aboutToQuit.count(), 1);
}

void TShutdownTest::ExitHidesTheViewAndEnds() {
    Panel->show();
    Panel->ViewWindow().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Panel->ViewWindow()));
    const int result = RunEventLoop({[&] { Panel->ExitButton()->click(); }});
    QCOMPARE(result, 0);
    QVERIFY(!Panel->ViewWindow().isVisible());
}

// No display, a display that does not answer, a made-up Wayland display, a platform that does
// not exist: each ends the program with status 1 and the same one line, never an abort.
void TShutdownTest::WithoutADisplayTheProgramSaysSoInOneLine() {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../linpersp");
    if (!QFileInfo::exists(program)) QSKIP("the linpersp program is not built next to the tests");
    const std::vector<std::vector<std::pair<const char*, const char*>>> environments = {
        {},
        {{"DISPLAY", ":97"}},
        {{"WAYLAND_DISPLAY", "made-up-display"}},
        {{"QT_QPA_PLATFORM", "nonesuch"}},
        {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "unix:97"}},
    };
    for (const auto& variables : environments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromUtf8(variable));
        QString where = QStringLiteral("no variables");
        for (const auto& [name, value] : variables) {
            environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
            where = QStringLiteral("%1=%2").arg(name, value);
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY2(process.waitForFinished(20000), qPrintable(where));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(where));
        QVERIFY2(process.exitCode() == 1, qPrintable(where));
        const QString error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(error.startsWith(QStringLiteral("linpersp: no display found;")),
                 qPrintable(where + QStringLiteral(": ") + error));
        QVERIFY2(error.count(QLatin1Char('\n')) == 1 && error.endsWith(QLatin1Char('\n')),
                 qPrintable(where + QStringLiteral(": ") + error));
        QVERIFY2(process.readAllStandardOutput().isEmpty(), qPrintable(where));
    }
}

QTEST_MAIN(TShutdownTest)
#include "shutdown_test.moc"
