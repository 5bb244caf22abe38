// The view window on a screen scaled by two: the picture still shows one picture pixel per
// device pixel, not enlarged.
#include <memory>

#include <QApplication>
#include <QImage>
#include <QtTest>

#include "windows/ControlPanel.h"
#include "windows/view_window.h"

class TScaledViewTest : public QObject {
    Q_OBJECT

  private slots:
    void PicturePixelIsOneDevicePixel();
};

void TScaledViewTest::PicturePixelIsOneDevicePixel() {
    QApplication::setQuitOnLastWindowClosed(false);
    const TControl_Panel panel;
    TDraw3D& view = panel.ViewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget* image = view.findChild<QWidget*>(QStringLiteral("Image"));
    QCOMPARE(image->devicePixelRatioF(), 2.0);
    view.Picture().ClearImage({0, 0, 255});
    view.Picture().SetPixel(10, 20, {255, 0, 0});
    view.RepaintPicture();
    const QImage shown = image->grab().toImage(); // in device pixels
    QCOMPARE(shown.pixelColor(10, 20), QColor(255, 0, 0));
    // Enlarged twofold, the red pixel would cover (20..21, 40..41).
    QCOMPARE(shown.pixelColor(11, 21), QColor(0, 0, 255));
    QCOMPARE(shown.pixelColor(20, 40), QColor(0, 0, 255));
    QCOMPARE(shown.pixelColor(499, 499), QColor(0, 0, 255));
}

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TScaledViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scaled_view_test.moc"
