// The view window's menu: its items, copying the picture, the examples, bringing back the
// panel, the guide.
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "core/drawing/examples.h"
#include "tests/support/test_support.h"
#include "windows/ControlPanel.h"
#include "windows/view_menu.h"
#include "windows/view_window.h"

class TViewMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void TheRightButtonShowsTheItems();
    void CopyPutsThePictureOnTheClipboard();
    void AnExampleFillsTheEditsAndDraws();
    void ShowControlPanelBringsItBack();
    void TheGuideExplainsTheMessagesAndColours();

  private:
    TDraw3D& View() { return Panel->ViewWindow(); }
    QAction* Action(const QString& text);

    std::unique_ptr<TControl_Panel> Panel;
    std::vector<TMessage> Messages;
};

void TViewMenuTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    Panel = std::make_unique<TControl_Panel>(
        [this](const TMessage& message) { Messages.push_back(message); });
    Panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&View()));
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
}

// The menu's action whose text, without its "&", is text; the examples' too.
QAction* TViewMenuTest::Action(const QString& text) {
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
    menu.hide();
    for (const char* item : {"Copy picture", "Examples", "Show control panel", "Formula guide",
                             "Torus", "Sphere", "Moebius strip", "Helicoid", "Saddle", "Cone"})
        QVERIFY2(Action(QString::fromUtf8(item)) != nullptr, item);
    QVERIFY(Examples().size() >= 8);
    QCOMPARE(Action(QStringLiteral("Copy picture"))->shortcut(), QKeySequence(QKeySequence::Copy));
}

void TViewMenuTest::CopyPutsThePictureOnTheClipboard() {
    QApplication::clipboard()->clear();
    View().activateWindow();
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
    QCOMPARE(sphere.Name, std::string_view("Sphere"));
    QCOMPARE(Panel->Texts().Text, TextsOf(sphere).Text);
    static TPicture expected;
    expected.PrepareImage(PictureWidth, PictureHeight);
    TNoWindowHost host;
    TDrawingReport report;
    QVERIFY(!DrawTexts(TextsOf(sphere), expected, host, report));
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

QTEST_MAIN(TViewMenuTest)
#include "view_menu_test.moc"
