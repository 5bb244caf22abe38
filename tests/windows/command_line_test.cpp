// The windowed program's command line: a scene file to start with, usage errors, the help and
// the version on the standard output.
#include <memory>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "windows/ControlPanel.h"
#include "windows/command_line.h"

// Checks the command line at three levels: parsing a list of arguments, loading a scene file into
// a live panel, and running the built program as a separate process. The first two call
// ReadCommandLine and OpenScene in this process; the third sees only exit codes and output. The
// class has no fields, so each test builds the data it needs.
class TCommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void ReadsOneSceneFileOrSaysWhatIsWrong();
    void AScenesInputsFillThePanel();
    void HelpAndVersionAnswerOnTheTerminal();
};

void TCommandLineTest::ReadsOneSceneFileOrSaysWhatIsWrong() {
    const struct {
        QStringList Arguments;
        const char* Scene; // nullptr: none
        const char* Error;
    } rows[] = {
        {{}, nullptr, ""},
        {{QStringLiteral("lesson.scene")}, "lesson.scene", ""},
        {{QStringLiteral("--scene"), QStringLiteral("a b.scene")}, "a b.scene", ""},
        {{QStringLiteral("--scene=x.scene")}, "x.scene", ""},
        {{QStringLiteral("--scene")}, nullptr, "option --scene needs a file"},
        {{QStringLiteral("--scene=")}, nullptr, "an empty scene file name"},
        {{QStringLiteral("a.scene"), QStringLiteral("b.scene")}, nullptr, "one scene file at most"},
        {{QStringLiteral("--colour")}, nullptr, "unknown option: --colour"},
    };
    for (const auto& row : rows) {
        // The program name goes first, so a row's own arguments begin at index 1.
        const TCommandLine line =
            ReadCommandLine(QStringList{QStringLiteral("linpersp")} + row.Arguments);
        const QString where = row.Arguments.join(QLatin1Char(' '));
        QVERIFY2(line.Error == row.Error, qPrintable(where));
        // A rejected line is checked by its error text alone; the Scene column counts only where
        // Error is "".
        if (row.Error[0] != '\0') continue;
        QVERIFY2(line.Scene.has_value() == (row.Scene != nullptr), qPrintable(where));
        if (row.Scene) QVERIFY2(*line.Scene == row.Scene, qPrintable(where));
    }
}

void TCommandLineTest::AScenesInputsFillThePanel() {
    QApplication::setQuitOnLastWindowClosed(false);
    std::vector<TMessage> messages;
    // The handler holds a reference to messages, which is therefore declared before the panel and
    // outlives it.
    TControl_Panel panel([&messages](const TMessage& message) { messages.push_back(message); });
    QTemporaryDir folder;
    QFile good(folder.filePath(QStringLiteral("plane.scene")));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write("# a plane\nfx = r\nfy = s\nfz = 0\nalpha = 45\n");
    // Closing writes out what QFile still buffers; OpenScene opens the file by its path and would
    // otherwise find it incomplete.
    good.close();
    OpenScene(panel, good.fileName().toStdString());
    // Starts from the default texts, so the comparison also shows that inputs the scene does not
    // name have their defaults.
    TPanelTexts expected;
    expected[TEdit::RovX] = "r";
    expected[TEdit::RovY] = "s";
    expected[TEdit::RovZ] = "0";
    expected[TEdit::Alfa] = "45";
    QCOMPARE(panel.Texts().Text, expected.Text);
    QVERIFY(messages.empty());
    OpenScene(panel, folder.filePath(QStringLiteral("missing.scene")).toStdString());
    QCOMPARE(messages.size(), size_t{1});
    QVERIFY(messages[0].Text.contains(QStringLiteral("missing.scene")));
    QCOMPARE(panel.Texts().Text, expected.Text); // kept
}

// --help and --version need no display; an output that cannot be written is an error.
void TCommandLineTest::HelpAndVersionAnswerOnTheTerminal() {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../linpersp");
    if (!QFileInfo::exists(program)) QSKIP("the linpersp program is not built next to the tests");
    // The child gets a copy of the environment without these variables. Removing QT_QPA_PLATFORM
    // as well keeps a platform chosen for the tests, such as offscreen, from standing in for a
    // display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromUtf8(variable));
    const struct {
        const char* Argument;
        const char* Begins;
    } rows[] = {{"--help", "Usage: linpersp [FILE]"}, {"--version", "linpersp 1.0.0"}};
    for (const auto& row : rows) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {QString::fromUtf8(row.Argument)});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(process.readAllStandardOutput().startsWith(row.Begins), row.Argument);
        QProcess full;
        full.setProcessEnvironment(environment);
        // On Linux /dev/full can be opened, but a write to it fails as on a full disk. The program
        // must notice that and exit with 2.
        full.setStandardOutputFile(QStringLiteral("/dev/full"));
        full.start(program, {QString::fromUtf8(row.Argument)});
        QVERIFY(full.waitForFinished(10000));
        QVERIFY2(full.exitCode() == 2, row.Argument);
    }
}

QTEST_MAIN(TCommandLineTest)
#include "command_line_test.moc"
