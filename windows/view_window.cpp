// The 3-D view window: its panel, its image of the picture, closing it, and the mouse and keys
// that ask for another view.
#include "windows/view_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>

namespace {

// The window as first created: its frame at (311, 91), a client area of 500 x 500.
constexpr int DesignLeft = 311;
constexpr int DesignTop = 91;
constexpr int DesignClientWidth = 500;
constexpr int DesignClientHeight = 500;

// One notch of a mouse wheel, in eighths of a degree.
constexpr int EighthsPerNotch = 120;

} // namespace

TPictureImage::TPictureImage(const TPicture& picture, QWidget* parent)
    : QWidget(parent), Picture(picture) {}

void TPictureImage::paintEvent(QPaintEvent* event) {
    // On a scaled screen the image would be enlarged; one picture pixel stays one device pixel.
    const double ratio = devicePixelRatioF();
    const QRectF target = event->rect();
    const QRectF source(target.topLeft() * ratio, target.size() * ratio);
    // Only the rows to be painted are converted, to 32-bit pixels, which Qt draws by copying
    // (three-byte pixels it converts itself, several times slower).
    if (Screen.width() != Picture.Width() || Screen.height() != Picture.Height())
        Screen = QImage(Picture.Width(), Picture.Height(), QImage::Format_RGB32);
    const int first = std::max(0, static_cast<int>(std::floor(source.top())));
    const int last = std::min(Picture.Height(), static_cast<int>(std::ceil(source.bottom())));
    for (int y = first; y < last; ++y)
        Picture.RowAsXrgb(y, reinterpret_cast<uint32_t*>(Screen.scanLine(y)));
    Screen.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(target, Screen, source);
}

TDraw3D::TDraw3D() {
    setObjectName(QStringLiteral("Draw3D"));
    setWindowTitle(QStringLiteral("3-D View Window "));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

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

void TDraw3D::RepaintRows(int first, int last) {
    const double ratio = devicePixelRatioF();
    const int top = static_cast<int>(std::floor(first / ratio));
    const int bottom = static_cast<int>(std::ceil((last + 1) / ratio));
    Image->repaint(0, top, Image->width(), bottom - top);
}

void TDraw3D::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (PanelFillsWindow) FillWithPanel();
}

void TDraw3D::closeEvent(QCloseEvent* event) {
    event->accept();
    emit Closing();
    // The program lives as long as this window. exit() rather than quit(): quit() would first
    // offer every window a close, and the control panel answers a close by only hiding.
    if (!ExitDeferred) QCoreApplication::exit(0);
}

QPoint TDraw3D::DevicePixels(QPointF logical) const {
    const double ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(logical.x() * ratio)),
            static_cast<int>(std::lround(logical.y() * ratio))};
}

void TDraw3D::mousePressEvent(QMouseEvent* event) {
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (event->button() == Qt::LeftButton)
        Drag = shift ? TDrag::Move : TDrag::Turn;
    else if (event->button() == Qt::MiddleButton)
        Drag = TDrag::Move;
    else
        return QWidget::mousePressEvent(event); // the right button is the menu's
    DragStart = DevicePixels(event->position());
    emit DragBegun();
}

void TDraw3D::mouseMoveEvent(QMouseEvent* event) {
    if (Drag == TDrag::None) return QWidget::mouseMoveEvent(event);
    const QPoint offset = DevicePixels(event->position()) - DragStart;
    if (Drag == TDrag::Turn)
        emit TurnDragged(offset);
    else
        emit MoveDragged(offset);
}

void TDraw3D::mouseReleaseEvent(QMouseEvent* event) {
    if (Drag == TDrag::None) return QWidget::mouseReleaseEvent(event);
    mouseMoveEvent(event);
    Drag = TDrag::None;
}

// The right button and the Menu key ask for the menu.
void TDraw3D::contextMenuEvent(QContextMenuEvent* event) {
    emit MenuRequested(event->globalPos());
    event->accept();
}

void TDraw3D::wheelEvent(QWheelEvent* event) {
    // Some systems deliver a wheel turned with Shift as a horizontal one.
    const QPoint delta = event->angleDelta();
    WheelEighths += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = WheelEighths / EighthsPerNotch;
    WheelEighths -= notches * EighthsPerNotch;
    if (notches != 0) emit WheelTurned(notches, (event->modifiers() & Qt::ShiftModifier) != 0);
    event->accept();
}

void TDraw3D::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left: emit TurnKey(1, 0); break;
    case Qt::Key_Right: emit TurnKey(-1, 0); break;
    case Qt::Key_Up: emit TurnKey(0, -1); break;
    case Qt::Key_Down: emit TurnKey(0, 1); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: emit ZoomKey(1); break;
    case Qt::Key_Minus: emit ZoomKey(-1); break;
    case Qt::Key_Home: emit HomeKey(); break;
    case Qt::Key_Escape: emit EscapeKey(); break;
    default: return QWidget::keyPressEvent(event);
    }
}

// The form's own alignment: the panel fills the window and the image fills the panel's inside.
void TDraw3D::FillWithPanel() {
    Panel->setGeometry(rect());
    Image->setGeometry(1, 1, width() - 2, height() - 2);
}
