// The view window: its layout at start-up, and a picture shown pixel for pixel.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QtTest>

#include "tests/support/paint_counter.h"
#include "windows/ControlPanel.h"
#include "windows/view_window.h"

namespace {

// The view window's controls, found by their names.
QFrame* PanelOf(const TDraw3D& window) {
    // Found by object name among all the window's children; nullptr when there is none. The window
    // keeps ownership.
    return window.findChild<QFrame*>(QStringLiteral("Panel"));
}
QWidget* ImageOf(const TDraw3D& window) {
    return window.findChild<QWidget*>(QStringLiteral("Image"));
}
QWidget* MemoryImageOf(const TDraw3D& window) {
    return window.findChild<QWidget*>(QStringLiteral("MemoryImage"));
}

} // namespace

// Start-up must be tested first: it expects a white picture, and the two tests at the end paint
// over that same one. The test of the designed window makes a window of its own and leaves the
// shared one alone.
class TViewWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void StartUpGivesAWhite500By500Picture();
    void DesignedWindowFillsItselfUntilPrepared();
    void RepaintShowsTheCurrentBytesAtOnce();
    void PictureStandsAtOneOneInsideThePanel();

  private:
    std::unique_ptr<TControl_Panel> Panel;
    // Belongs to Panel, which must outlive it; not to be deleted here.
    TDraw3D* Draw3D = nullptr;
};

void TViewWindowTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    Panel = std::make_unique<TControl_Panel>();
    Panel->show();
    Draw3D = &Panel->ViewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(Draw3D));
}

void TViewWindowTest::StartUpGivesAWhite500By500Picture() {
    QCOMPARE(Draw3D->windowTitle(), QStringLiteral("Param Plane - Hide of Edges"));
    QVERIFY(Draw3D->isVisible());
    QCOMPARE(Draw3D->size(), QSize(500, 500));
    const QFrame* panel = PanelOf(*Draw3D);
    QCOMPARE(panel->geometry(), QRect(0, 0, 500, 500));
    QCOMPARE(panel->frameStyle(), QFrame::Panel | QFrame::Raised);
    QCOMPARE(panel->lineWidth(), 1);
    QCOMPARE(ImageOf(*Draw3D)->parentWidget(), panel);
    // One pixel in from the frame yet as large as the panel, so the picture's last row and column
    // fall outside and are cut off.
    QCOMPARE(ImageOf(*Draw3D)->geometry(), QRect(1, 1, 500, 500));
    QVERIFY(ImageOf(*Draw3D)->isVisible());
    QCOMPARE(MemoryImageOf(*Draw3D)->parentWidget(), panel);
    QVERIFY(!MemoryImageOf(*Draw3D)->isVisible());
    QCOMPARE(Draw3D->Picture().Width(), 500);
    QCOMPARE(Draw3D->Picture().Height(), 500);
    const uint8_t* bytes = Draw3D->Picture().Bytes();
    // 500 rows of 1500 bytes, three to a pixel.
    QVERIFY(std::all_of(bytes, bytes + 500 * 1500, [](uint8_t byte) { return byte == 255; }));
    // The offscreen screen has no frames: the frame's corner is the window's corner.
    QCOMPARE(Draw3D->frameGeometry().topLeft(), QPoint(370, 100));
}

void TViewWindowTest::DesignedWindowFillsItselfUntilPrepared() {
    TDraw3D window;
    QCOMPARE(window.windowTitle(), QStringLiteral("3-D View Window "));
    QCOMPARE(window.pos(), QPoint(311, 91));
    QCOMPARE(window.size(), QSize(500, 500));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window.Picture().Width(), 0);
    QCOMPARE(PanelOf(window)->geometry(), QRect(0, 0, 500, 500));
    // 500 less one pixel of frame on either side.
    QCOMPARE(ImageOf(window)->geometry(), QRect(1, 1, 498, 498));
    QCOMPARE(MemoryImageOf(window)->geometry(), QRect(1, 1, 498, 498));

    window.show();
    // Shown before the resize, because Qt holds back the resize event of a hidden widget until it
    // is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(600, 400);
    QCOMPARE(PanelOf(window)->geometry(), QRect(0, 0, 600, 400));
    QCOMPARE(ImageOf(window)->geometry(), QRect(1, 1, 598, 398));

    // From here on the sizes come from the picture and no longer follow the window: the resize to
    // 300 by 200 below changes neither the panel nor the image.
    window.PrepareImage(500, 500);
    QCOMPARE(PanelOf(window)->geometry(), QRect(0, 0, 500, 500));
    QCOMPARE(ImageOf(window)->geometry(), QRect(1, 1, 500, 500));
    QCOMPARE(window.Picture().Width(), 500);
    // The last byte of the last row, 500 * 3 - 1.
    QCOMPARE(window.Picture().Row(499)[1499], uint8_t{255});
    window.resize(300, 200);
    QCOMPARE(PanelOf(window)->geometry(), QRect(0, 0, 500, 500));
    QCOMPARE(ImageOf(window)->geometry(), QRect(1, 1, 500, 500));
}

void TViewWindowTest::RepaintShowsTheCurrentBytesAtOnce() {
    const TColor blue{0, 0, 255};
    const TColor red{255, 0, 0};
    Draw3D->Picture().ClearImage(blue);
    // Painted before the counter is set, so that only the second repaint is counted. The red pixel
    // set in between changes the bytes alone.
    Draw3D->RepaintPicture();
    Draw3D->Picture().SetPixel(10, 20, red);
    TPaintCounter counter;
    ImageOf(*Draw3D)->installEventFilter(&counter);
    Draw3D->RepaintPicture();
    // Taken off before the grab below, which paints the widget once more and would add to the
    // count.
    ImageOf(*Draw3D)->removeEventFilter(&counter);
    QCOMPARE(counter.Count, 1); // painted before returning, not merely scheduled
    const QImage shown = ImageOf(*Draw3D)->grab().toImage();
    QCOMPARE(shown.pixelColor(10, 20), QColor(255, 0, 0));
    // The neighbours to the right and below stay blue, so the red pixel is neither enlarged nor
    // shifted.
    QCOMPARE(shown.pixelColor(11, 20), QColor(0, 0, 255));
    QCOMPARE(shown.pixelColor(10, 21), QColor(0, 0, 255));
}

void TViewWindowTest::PictureStandsAtOneOneInsideThePanel() {
    const TColor green{0, 200, 0};
    const TColor yellow{255, 255, 0};
    Draw3D->Picture().ClearImage(green);
    Draw3D->Picture().SetPixel(0, 0, yellow);
    Draw3D->Picture().SetPixel(498, 498, yellow);
    // This pixel would land at (500, 500), just outside the panel. Its own colour would give it
    // away if the picture were squeezed to fit or moved by one.
    Draw3D->Picture().SetPixel(499, 499, TColor{255, 0, 255});
    Draw3D->RepaintPicture();
    const QImage panel = PanelOf(*Draw3D)->grab().toImage();
    QCOMPARE(panel.size(), QSize(500, 500));
    // Picture pixel (0, 0), one to the right and one down because of the frame.
    QCOMPARE(panel.pixelColor(1, 1), QColor(255, 255, 0));
    QCOMPARE(panel.pixelColor(499, 499), QColor(255, 255, 0)); // picture pixel (498, 498)
    QCOMPARE(panel.pixelColor(2, 1), QColor(0, 200, 0));
    // The bevel's top-left corner, not the picture.
    QVERIFY(panel.pixelColor(0, 0) != QColor(255, 255, 0));
    // Half way down the left edge: the frame is there too, not the picture's green.
    QVERIFY(panel.pixelColor(0, 250) != QColor(0, 200, 0));
}

QTEST_MAIN(TViewWindowTest)
#include "view_window_test.moc"
