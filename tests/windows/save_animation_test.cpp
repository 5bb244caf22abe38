// Save animation in the view window's menu: the files are linpersp-render's (run in-process
// through its command) byte for byte, a frame that fails or Cancel leaves an existing file as it
// was, the dialog refuses what the renderer would, and a video holds its frames.
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "core/command/render_run.h"
#include "render/turntable.h"
#include "tests/support/test_scenes.h"
#include "windows/ControlPanel.h"
#include "core/output/video_writer.h"
#include "windows/animation_dialog.h"
#include "windows/view_menu.h"
#include "windows/view_window.h"

namespace {

int Turntable(const TDrawingRun& run) {
    return RunTurntable(run, false);
}

// What the dialog is filled in with: the choice's item (0 the turntable), FROM, TO, FRAMES and
// the file's name in the test's folder.
struct TFilling {
    int Choice = 1;
    const char* From = "0.5";
    const char* To = "3";
    int Frames = 3;
    const char* File = "animation.gif";
};

} // namespace

class TSaveAnimationTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void TheFilesAreTheRenderersByteForByte();
    void AFailingFrameKeepsTheExistingFile();
    void CancelKeepsTheExistingFile();
    void TheDialogRefusesWhatTheRendererWould();
    void TheDialogKeepsItsFieldsAndSaysWhyOkIsRefused();
    void AVideoHoldsItsFrames();

  private:
    TDraw3D& View() { return Panel->ViewWindow(); }
    QAction* Action(const QString& text);
    QString Path(const char* name) const { return Folder.filePath(QString::fromUtf8(name)); }
    QByteArray Read(const char* name) const;
    void Write(const char* name, const QByteArray& bytes) const;
    // Fills the dialog in as filling says and accepts it.
    void Fill(const TFilling& filling);
    // linpersp-render's run for the tube scene with the arguments: its exit status.
    int Render(std::vector<std::string> arguments);

    std::unique_ptr<TControl_Panel> Panel;
    std::vector<TMessage> Messages;
    QTemporaryDir Folder;
    QString Tube;
};

void TSaveAnimationTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    // As linpersp-render's main: a worker that has ended closes its pipe, which is no death.
    std::signal(SIGPIPE, SIG_IGN);
    Panel = std::make_unique<TControl_Panel>(
        [this](const TMessage& message) { Messages.push_back(message); });
    Panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&View()));
    QVERIFY(Folder.isValid());
    Tube = Path("tube.scene");
    Write("tube.scene", TubeScene);
}

// Every test starts from the tube scene, opened by the menu and drawn.
void TSaveAnimationTest::init() {
    Panel->ViewMenu().SetFileChooser([this](TFileQuestion&) { return Tube; });
    Action(QStringLiteral("Open inputs..."))->trigger();
    QTRY_VERIFY(!Panel->Busy());
    QCOMPARE(Panel->ShownParameters().size(), size_t{1});
    Messages.clear();
}

QAction* TSaveAnimationTest::Action(const QString& text) {
    for (QAction* action : Panel->ViewMenu().Menu().actions()) {
        if (action->text().remove(QLatin1Char('&')) == text) return action;
    }
    return nullptr;
}

QByteArray TSaveAnimationTest::Read(const char* name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TSaveAnimationTest::Write(const char* name, const QByteArray& bytes) const {
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

void TSaveAnimationTest::Fill(const TFilling& filling) {
    Panel->ViewMenu().SetAnimationAsker([this, filling](TAnimationDialog& dialog) {
        dialog.ParameterChoice()->setCurrentIndex(filling.Choice);
        dialog.FromEdit()->setText(QString::fromUtf8(filling.From));
        dialog.ToEdit()->setText(QString::fromUtf8(filling.To));
        dialog.FramesBox()->setValue(filling.Frames);
        dialog.FileEdit()->setText(Path(filling.File));
        return true;
    });
}

int TSaveAnimationTest::Render(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--scene", Tube.toStdString()});
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return RunRenderCommand(views, false, Turntable, "test");
}

// A parameter's frames and the turntable's, as a GIF and as numbered pictures.
void TSaveAnimationTest::TheFilesAreTheRenderersByteForByte() {
    struct TRow {
        TFilling Filling;
        std::vector<std::string> Options; // the renderer's, without -o
        std::vector<const char*> Files;   // the dialog's, then "render-" and the same name
    };
    const TRow rows[] = {
        {{1, "0.5", "3", 3, "t.gif"}, {"--animate", "t=0.5:3:3"}, {"t.gif"}},
        {{1, "3", "0.75", 2, "t.gif"}, {"--animate", "t=3:0.75:2"}, {"t.gif"}},
        {{0, "", "", 4, "turn.gif"}, {"--turntable", "4"}, {"turn.gif"}},
        {{1, "0.5", "3", 3, "t%d.png"}, {"--animate", "t=0.5:3:3"}, {"t0.png", "t1.png", "t2.png"}},
    };
    for (const TRow& row : rows) {
        const QByteArray name = row.Filling.File;
        Fill(row.Filling);
        Messages.clear();
        Action(QStringLiteral("Save animation..."))->trigger();
        QVERIFY2(Messages.empty(), Messages.empty() ? "" : qPrintable(Messages[0].Text));
        std::vector<std::string> options = row.Options;
        options.insert(options.end(), {"-o", Path(("render-" + name).constData()).toStdString()});
        QCOMPARE(Render(options), 0);
        for (const char* file : row.Files) {
            const QByteArray saved = Read(file);
            QVERIFY2(!saved.isEmpty(), file);
            QVERIFY2(saved == Read(("render-" + QByteArray(file)).constData()), file);
        }
    }
}

// The frame at t = 1 divides by zero: the message names it, and the file keeps its bytes.
void TSaveAnimationTest::AFailingFrameKeepsTheExistingFile() {
    Panel->Edit(TEdit::RovZ)->setText(QStringLiteral("t*sin(s)+1/(t-1)"));
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(Messages.empty());
    for (const char* file : {"kept.gif", "kept.mp4"}) {
        std::string reason;
        if (!AnimationFileOfName(file, reason)) continue; // a build without videos
        Write(file, "old");
        Fill({1, "0.5", "1.5", 3, file});
        Messages.clear();
        Action(QStringLiteral("Save animation..."))->trigger();
        QCOMPARE(Messages.size(), size_t{1});
        QCOMPARE(Messages[0].Text, QStringLiteral("frame 1 (t = 1): Dělení nulou"));
        QCOMPARE(Read(file), QByteArray("old"));
    }
}

// Cancel at the first frame's progress: the run stops long before its thousand frames, says
// nothing and writes nothing.
void TSaveAnimationTest::CancelKeepsTheExistingFile() {
    Write("cancelled.gif", "old");
    Fill({0, "", "", 1000, "cancelled.gif"});
    int reached = 0;
    const QMetaObject::Connection cancel = connect(
        &Panel->ViewMenu(), &TViewMenu::AnimationProgress, this, [this, &reached](int frames) {
            reached = frames;
            auto* progress = View().findChild<QProgressDialog*>();
            if (progress == nullptr) return;
            if (auto* button = progress->findChild<QPushButton*>()) button->click();
        });
    Action(QStringLiteral("Save animation..."))->trigger();
    disconnect(cancel);
    QVERIFY(reached > 0);
    QVERIFY2(reached < 1000, qPrintable(QString::number(reached)));
    QVERIFY(Messages.empty());
    QCOMPARE(Read("cancelled.gif"), QByteArray("old"));
}

void TSaveAnimationTest::TheDialogRefusesWhatTheRendererWould() {
    struct TRow {
        TFilling Filling;
        const char* Reason; // the end of the message
    };
    const TRow rows[] = {
        {{1, "9", "3", 3, "a.gif"}, "t: the value 9 is outside 0.5 to 3"},
        {{1, "0.5", "1,5", 3, "a.gif"}, "t: not a number: '1,5'"},
        {{1, "0.5", "3", 3, "a.png"},
         "a.png: the name must end in .gif, .mp4 or .webm, or hold "
         "a %d field for numbered pictures (frame%03d.png)"},
        {{1, "0.5", "3", 3, "a%d%d.png"},
         "the output name may hold one %d, %03d or %3d field (and %% for a %)"},
    };
    for (const TRow& row : rows) {
        Fill(row.Filling);
        Messages.clear();
        Action(QStringLiteral("Save animation..."))->trigger();
        QVERIFY2(Messages.size() == 1, row.Reason);
        QVERIFY2(Messages[0].Text.endsWith(QString::fromUtf8(row.Reason)),
                 qPrintable(Messages[0].Text));
        QVERIFY(!QFile::exists(Path("a.gif")) && !QFile::exists(Path("a.png")));
    }
}

// The dialog itself: a parameter's FROM and TO begin at its range, the turntable takes none,
// and OK with a refused field leaves it open with the reason as plain text.
void TSaveAnimationTest::TheDialogKeepsItsFieldsAndSaysWhyOkIsRefused() {
    TAnimationDialog dialog(Panel->ShownParameters(), &View());
    QCOMPARE(dialog.ParameterChoice()->count(), 2);
    QCOMPARE(dialog.ParameterChoice()->currentIndex(), 1);
    QCOMPARE(dialog.FromEdit()->text(), QStringLiteral("0.5"));
    QCOMPARE(dialog.ToEdit()->text(), QStringLiteral("3"));
    dialog.ParameterChoice()->setCurrentIndex(0);
    QVERIFY(!dialog.FromEdit()->isEnabled() && !dialog.ToEdit()->isEnabled());
    dialog.ParameterChoice()->setCurrentIndex(1);
    dialog.FromEdit()->setText(QStringLiteral("<b>x</b>"));
    dialog.show();
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    const QString reason = QStringLiteral("t: not a number: '<b>x</b>'");
    QLabel* shown = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == reason) shown = label;
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    dialog.FromEdit()->setText(QStringLiteral("1"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TSaveAnimationTest::AVideoHoldsItsFrames() {
    if (const std::string reason = VideoUnavailable(); !reason.empty()) QSKIP(reason.c_str());
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty()) QSKIP("ffprobe is not installed: the frames cannot be counted");
    for (const char* file : {"video.mp4", "video.webm"}) {
        Fill({1, "0.5", "3", 7, file});
        Messages.clear();
        Action(QStringLiteral("Save animation..."))->trigger();
        QVERIFY2(Messages.empty(), Messages.empty() ? "" : qPrintable(Messages[0].Text));
        QProcess probe;
        probe.start(ffprobe,
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                     QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                     QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                     QStringLiteral("-of"), QStringLiteral("csv=p=0"), Path(file)});
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("7"));
    }
}

QTEST_MAIN(TSaveAnimationTest)
#include "save_animation_test.moc"
