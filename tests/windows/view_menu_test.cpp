// The view window's menu: its items, copying the picture, the examples, bringing back the
// panel, the guide.
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/drawing/examples.h"
#include "tests/support/test_support.h"
#include "windows/ControlPanel.h"
#include "windows/view_menu.h"
#include "windows/view_window.h"

// Drives the view window's menu through one live control panel and checks the files, clipboard,
// edits and messages that result. Qt Test runs initTestCase first and then the slots in the order
// declared here, not the order of their bodies below. The cases share the panel, the message list
// and the folder, so a case that provokes messages clears them before it ends. Answer stands in
// for the file dialog ahead of a save or open, and Read fetches what was written.
class TViewMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void TheRightButtonShowsTheItems();
    void SavingThePictureWritesEachFormat();
    void AFailedSaveKeepsTheEarlierFile();
    void InputsSavedAreOpenedAgainAndDrawn();
    void ABadSceneFileIsReportedWithItsLine();
    void CopyPutsThePictureOnTheClipboard();
    void AnExampleFillsTheEditsAndDraws();
    void ShowControlPanelBringsItBack();
    void TheGuideExplainsTheMessagesAndColours();

  private:
    TDraw3D& View() { return Panel->ViewWindow(); }
    // Gives nullptr when no menu holds the text; callers that trigger the result at once rely on
    // the item being there.
    QAction* Action(const QString& text);

    // Answers the next file dialog with the name and the filter.
    void Answer(const QString& name, const QString& filter = QString());
    QByteArray Read(const QString& name);

    std::unique_ptr<TControl_Panel> Panel;
    // Filled by the callback given to the panel. Several cases expect it empty or holding exactly
    // one entry, so a leftover message fails a later case.
    std::vector<TMessage> Messages;
    QTemporaryDir Folder;
};

void TViewMenuTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    Panel = std::make_unique<TControl_Panel>(
        [this](const TMessage& message) { Messages.push_back(message); });
    Panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&View()));
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QVERIFY(Folder.isValid());
}

void TViewMenuTest::Answer(const QString& name, const QString& filter) {
    // The lambda keeps its own copies of name and filter, because it runs only when a later save
    // or open asks for a file. It stays installed until the next Answer. An empty filter leaves
    // the question's own filter as it was.
    Panel->ViewMenu().SetFileChooser([this, name, filter](TFileQuestion& question) {
        if (!filter.isEmpty()) question.Filter = filter;
        // The path is only joined, not checked, so a name with a missing subfolder yields a path
        // that cannot be written.
        return Folder.filePath(name);
    });
}

QByteArray TViewMenuTest::Read(const QString& name) {
    QFile file(Folder.filePath(name));
    // A file that cannot be opened reads as empty, the same as an empty file; content checks then
    // fail instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The menu's action whose text, without its "&", is text; the examples' too.
QAction* TViewMenuTest::Action(const QString& text) {
    // findChildren searches recursively, so entries of submenus are found as well as those of the
    // menu itself. The first match wins.
    for (QMenu* menu : View().findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->text().remove(QLatin1Char('&')) == text) return action;
        }
    }
    return nullptr;
}

void TViewMenuTest::TheRightButtonShowsTheItems() {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(250, 250),
                            View().mapToGlobal(QPoint(250, 250)));
    QApplication::sendEvent(&View(), &event);
    QMenu& menu = Panel->ViewMenu().Menu();
    QTRY_VERIFY(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu.isVisible());
    // An open popup takes the mouse and key input, so the following cases must not start until it
    // is gone.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    for (const char* item :
         {"Save picture as...", "Copy picture", "Open inputs...", "Save inputs as...", "Examples",
          "Show control panel", "Formula guide", "Torus", "Sphere", "Moebius strip", "Helicoid",
          "Saddle", "Cone", "Exact hiding", "Axes", "Objects..."})
        QVERIFY2(Action(QString::fromUtf8(item)) != nullptr, item);
    // Later cases index this list directly, at 1 and at 4.
    QVERIFY(Examples().size() >= 8);
    QCOMPARE(Action(QStringLiteral("Copy picture"))->shortcut(), QKeySequence(QKeySequence::Copy));
}

void TViewMenuTest::CopyPutsThePictureOnTheClipboard() {
    // Emptied first, so an image left from before cannot pass for the copied one.
    QApplication::clipboard()->clear();
    // The offscreen platform leaves a closed popup menu as the active window.
    QApplication::setActiveWindow(&View());
    QVERIFY(QTest::qWaitForWindowActive(&View()));
    QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier); // the shortcut
    const QImage copied = QApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(PictureWidth, PictureHeight));
    const TPicture& picture = View().Picture();
    for (const QPoint at : {QPoint(0, 0), QPoint(250, 268), QPoint(499, 499), QPoint(120, 300)}) {
        const TColor colour = picture.PixelAt(at.x(), at.y());
        QCOMPARE(copied.pixelColor(at), QColor(colour.Red, colour.Green, colour.Blue));
    }
}

void TViewMenuTest::AnExampleFillsTheEditsAndDraws() {
    Action(QStringLiteral("Sphere"))->trigger();
    const TExample& sphere = Examples()[1];
    // Guards the index above: if the examples are reordered, this fails before the pictures are
    // compared.
    QCOMPARE(sphere.Name, std::string_view("Sphere"));
    QCOMPARE(Panel->Texts().Text, TextsOf(sphere).Text);
    static TPicture expected;
    expected.PrepareImage(PictureWidth, PictureHeight);
    TNoWindowHost host;
    TDrawingReport report;
    QVERIFY(!DrawTexts(TextsOf(sphere), expected, host, report));
    // The expected picture is drawn without any window, and the two must agree byte for byte.
    QVERIFY(std::equal(expected.Bytes(), expected.Bytes() + PictureBytesPerLine * PictureHeight,
                       View().Picture().Bytes()));
    QVERIFY(Messages.empty());
}

void TViewMenuTest::ShowControlPanelBringsItBack() {
    Panel->close();
    QVERIFY(!Panel->isVisible());
    Action(QStringLiteral("Show control panel"))->trigger();
    QVERIFY(Panel->isVisible());
}

void TViewMenuTest::TheGuideExplainsTheMessagesAndColours() {
    QString shown;
    // Queued before the trigger, because the modal box runs its own event loop and the trigger
    // returns only once the box is closed. Without a box, shown stays empty and the first text
    // check fails.
    QTimer::singleShot(0, this, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shown = box->text();
        box->accept();
    });
    Action(QStringLiteral("Formula guide"))->trigger();
    for (const char* part : {"Chybny vyraz", "Dělení nulou", "2*(-3)", "faces the eye", "orange"})
        QVERIFY2(shown.contains(QString::fromUtf8(part)), part);
}

// The name's ending chooses the format; without one, the dialog's filter adds it.
void TViewMenuTest::SavingThePictureWritesEachFormat() {
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    Answer(QStringLiteral("torus.png"));
    Panel->ViewMenu().SavePictureAs();
    const QImage saved(Folder.filePath(QStringLiteral("torus.png")));
    QCOMPARE(saved.size(), QSize(PictureWidth, PictureHeight));
    const TPicture& shown = View().Picture();
    // A step of 7 samples 0, 7, ... 497 on each axis: 72 by 72, or 5184 pixels.
    for (int y = 0; y < PictureHeight; y += 7) {
        for (int x = 0; x < PictureWidth; x += 7) {
            const TColor colour = shown.PixelAt(x, y);
            QCOMPARE(saved.pixelColor(x, y), QColor(colour.Red, colour.Green, colour.Blue));
        }
    }
    Answer(QStringLiteral("torus"), QStringLiteral("SVG drawing (*.svg)"));
    Panel->ViewMenu().SavePictureAs();
    QVERIFY(Read(QStringLiteral("torus.svg")).contains("<svg"));
    // The name's ending and the filter disagree here on purpose; the ending must win, giving a
    // PDF.
    Answer(QStringLiteral("torus.pdf"), QStringLiteral("SVG drawing (*.svg)"));
    Panel->ViewMenu().SavePictureAs();
    QVERIFY(Read(QStringLiteral("torus.pdf")).startsWith("%PDF-"));
    Answer(QStringLiteral("torus.ppm"));
    Panel->ViewMenu().SavePictureAs();
    QVERIFY(Read(QStringLiteral("torus.ppm")).startsWith("P6\n500 500\n255\n"));
    QVERIFY(Messages.empty());
}

void TViewMenuTest::AFailedSaveKeepsTheEarlierFile() {
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    Answer(QStringLiteral("kept.png"));
    Panel->ViewMenu().SavePictureAs();
    const QByteArray earlier = Read(QStringLiteral("kept.png"));
    // Without this check, two failed reads would compare equal below and prove nothing.
    QVERIFY(!earlier.isEmpty());
    Panel->Edit(TEdit::RovY)->setText(QStringLiteral("sin x"));
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton); // "Chybny vyraz"
    // Drops the message from Start, so the single one counted next comes from the save.
    Messages.clear();
    Panel->ViewMenu().SavePictureAs();
    QCOMPARE(Messages.size(), size_t{1});
    QVERIFY(Messages[0].Text.contains(QStringLiteral("Chybny vyraz")));
    QCOMPARE(Read(QStringLiteral("kept.png")), earlier);
    Messages.clear();
    Answer(QStringLiteral("no-such-folder/picture.png"));
    // Valid inputs are drawn again, so the one message counted below can only be about the folder.
    Panel->ShowTexts(TPanelTexts{});
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    Panel->ViewMenu().SavePictureAs();
    QCOMPARE(Messages.size(), size_t{1});
    QVERIFY(Messages[0].Text.contains(QStringLiteral("no-such-folder/picture.png")));
    Panel->ShowTexts(TPanelTexts{});
    Messages.clear();
}

void TViewMenuTest::InputsSavedAreOpenedAgainAndDrawn() {
    TPanelTexts lesson = TextsOf(Examples()[4]);
    lesson[TEdit::RovZ] = " (sqr(s)-sqr(r))/2 "; // blanks at the ends come back too
    Panel->ShowTexts(lesson);
    Answer(QStringLiteral("lesson"), QStringLiteral("Scene file (*.scene)"));
    Panel->ViewMenu().SaveInputsAs();
    QVERIFY(Read(QStringLiteral("lesson.scene")).contains("fx = s"));
    // Overwrites the edits, so the comparison after opening cannot succeed on text that was never
    // replaced.
    Panel->ShowTexts(TPanelTexts{});
    Answer(QStringLiteral("lesson.scene"));
    Panel->ViewMenu().OpenInputs();
    QCOMPARE(Panel->Texts().Text, lesson.Text);
    // The opened texts count as shown even though one formula is rejected with a message.
    QCOMPARE(Panel->ShownTexts().Text, lesson.Text); // drawn
    QCOMPARE(Messages.size(), size_t{1});            // the blank is not allowed in a formula
    QCOMPARE(Messages[0].Text, QStringLiteral("Chybny vyraz"));
    Messages.clear();
    Panel->ShowTexts(TPanelTexts{});
}

void TViewMenuTest::ABadSceneFileIsReportedWithItsLine() {
    QFile file(Folder.filePath(QStringLiteral("bad.scene")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# a lesson\nfx = r\ncolour = red\n");
    file.close();
    const TPanelTexts before = Panel->Texts();
    Answer(QStringLiteral("bad.scene"));
    Panel->ViewMenu().OpenInputs();
    QCOMPARE(Messages.size(), size_t{1});
    QVERIFY2(Messages[0].Text.contains(QStringLiteral("bad.scene:3")),
             qPrintable(Messages[0].Text));
    QCOMPARE(Panel->Texts().Text, before.Text);
    Messages.clear();
}

QTEST_MAIN(TViewMenuTest)
#include "view_menu_test.moc"
