// The 3-D view window: the picture on the screen, and the mouse and keys that turn, zoom and
// move the view.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "core/raster/picture.h"

// Shows a picture from its top-left corner at one picture pixel per device pixel, straight
// from the picture's bytes (no copy), so a repaint always shows the current bytes.
class TPictureImage : public QWidget {
    Q_OBJECT

  public:
    TPictureImage(const TPicture& picture, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TPicture& Picture;
    QImage Screen; // the rows last painted, as 32-bit pixels
};

// The view window: a raised panel "Panel" holding the picture's image "Image" at (1, 1), and a
// second image "MemoryImage" that nothing uses. The picture is empty until PrepareImage.
// Closing the window by its frame ends the program, unless the exit is deferred.
//
// The window turns what the user does into requests for a new view: a drag with the left
// button turns it, one with the middle button (or Shift and the left button) moves it, the
// wheel zooms (with Shift it changes the distance), arrows turn, + and - zoom, Home goes back.
// Offsets are in picture pixels (device pixels), measured from where the drag began.
class TDraw3D : public QWidget {
    Q_OBJECT

  public:
    TDraw3D();

    // Stops the panel filling the window and the image filling the panel; the panel becomes
    // width x height pixels, the picture and the image (still at (1, 1)) the same, the picture
    // white, the image visible. Later resizing of the window changes neither.
    void PrepareImage(int width, int height);

    // Copies the picture's current bytes to the screen before returning.
    void RepaintPicture();
    // The same for the rows first to last (inclusive) alone, where nothing else changed.
    void RepaintRows(int first, int last);

    TPicture& Picture() { return Bitmap; }
    const TPicture& Picture() const { return Bitmap; }

    // While deferred, closing the window only announces it (Closing); the owner ends the
    // program when it can.
    void DeferExit(bool deferred) { ExitDeferred = deferred; }

  signals:
    void DragBegun();
    void TurnDragged(QPoint offset);
    void MoveDragged(QPoint offset);
    void WheelTurned(int notches, bool distance); // notches > 0: away from the user
    void TurnKey(int horizontalSteps, int verticalSteps);
    void ZoomKey(int notches);
    void HomeKey();
    void EscapeKey(); // between drawings: a drawing under way takes Esc itself
    void MenuRequested(QPoint globalPosition);
    void Closing();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    enum class TDrag { None, Turn, Move };

    void FillWithPanel();
    QPoint DevicePixels(QPointF logical) const;

    TPicture Bitmap;
    QFrame* Panel = nullptr;
    TPictureImage* Image = nullptr;
    bool PanelFillsWindow = true; // until PrepareImage
    bool ExitDeferred = false;
    TDrag Drag = TDrag::None;
    QPoint DragStart;     // device pixels
    int WheelEighths = 0; // wheel rotation not yet a whole notch, in eighths of a degree
};
