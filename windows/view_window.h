// The 3-D view window: the picture on the screen.
#pragma once

#include <QFrame>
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
};

// The view window: a raised panel "Panel" holding the picture's image "Image" at (1, 1), and a
// second image "MemoryImage" that nothing uses. The picture is empty until PrepareImage.
// Closing the window by its frame ends the program.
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

    TPicture& Picture() { return Bitmap; }
    const TPicture& Picture() const { return Bitmap; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FillWithPanel();

    TPicture Bitmap;
    QFrame* Panel = nullptr;
    TPictureImage* Image = nullptr;
    bool PanelFillsWindow = true; // until PrepareImage
};
