// The 3-D view window: the picture on the screen and the view state that one drawing shares.
#pragma once

#include <QFrame>
#include <QWidget>

#include "view/picture.h"
#include "view/view_state.h"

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

// The view window: a raised panel holding the picture's image at (1, 1), and the view state.
// Every view-state field is zero and the picture empty until PrepareImage. Closing the
// window by its frame ends the program.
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

    TViewState State;
    TPicture Picture;
    QFrame* Panel = nullptr;
    TPictureImage* Image = nullptr;
    QWidget* MemoryImage = nullptr; // a second image that nothing uses; never shown

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FillWithPanel();

    bool PanelFillsWindow = true; // until PrepareImage
};

// The one view window of the program, created by the control panel at start-up.
extern TDraw3D* Draw3D;
