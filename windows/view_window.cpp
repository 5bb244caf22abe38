// The 3-D view window: its panel, its image of the picture, and closing it.
#include "windows/view_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace {

// The window as first created: its frame at (311, 91), a client area of 500 x 500.
constexpr int DesignLeft = 311;
constexpr int DesignTop = 91;
constexpr int DesignClientWidth = 500;
constexpr int DesignClientHeight = 500;

} // namespace

TPictureImage::TPictureImage(const TPicture& picture, QWidget* parent)
    : QWidget(parent), Picture(picture) {}

void TPictureImage::paintEvent(QPaintEvent*) {
    // The picture's pixels are bytes blue, green, red (core/raster/picture.h).
    QImage image(Picture.Bytes(), Picture.Width(), Picture.Height(), Picture.BytesPerLine(),
                 QImage::Format_BGR888);
    // On a scaled screen the image would be enlarged; one picture pixel stays one device pixel.
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

TDraw3D::TDraw3D() {
    setObjectName(QStringLiteral("Draw3D"));
    setWindowTitle(QStringLiteral("3-D View Window "));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setLineWidth(1);

    Image = new TPictureImage(Bitmap, Panel);
    Image->setObjectName(QStringLiteral("Image"));
    auto* memoryImage = new QWidget(Panel);
    memoryImage->setObjectName(QStringLiteral("MemoryImage"));
    memoryImage->setGeometry(1, 1, DesignClientWidth - 2, DesignClientHeight - 2);
    memoryImage->hide();

    // Qt sizes a window by its client area and, before it is shown, places it by its frame.
    resize(DesignClientWidth, DesignClientHeight);
    move(DesignLeft, DesignTop);
    FillWithPanel();
}

void TDraw3D::PrepareImage(int width, int height) {
    PanelFillsWindow = false;
    Panel->resize(width, height);
    Bitmap.PrepareImage(width, height);
    Image->setGeometry(1, 1, width, height);
    Image->show();
}

void TDraw3D::RepaintPicture() {
    Image->repaint();
}

void TDraw3D::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (PanelFillsWindow) FillWithPanel();
}

void TDraw3D::closeEvent(QCloseEvent* event) {
    event->accept();
    // The program lives as long as this window. exit() rather than quit(): quit() would first
    // offer every window a close, and the control panel answers a close by only hiding.
    QCoreApplication::exit(0);
}

// The form's own alignment: the panel fills the window and the image fills the panel's inside.
void TDraw3D::FillWithPanel() {
    Panel->setGeometry(rect());
    Image->setGeometry(1, 1, width() - 2, height() - 2);
}
