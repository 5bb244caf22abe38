// Runs a drawing on a worker thread while the windows keep answering: repainting, resizing,
// closing, a busy cursor when it takes a while, and Esc to stop it.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <QObject>
#include <QTimer>

#include "core/drawing/drawing_host.h"
#include "core/drawing/surface_drawing.h"
#include "core/raster/picture.h"

class QEventLoop;
class TDraw3D;

// How a drawing run on the worker ended.
struct TDrawingOutcome {
    TDrawingReport Report;
    std::string Fault; // the text of the fault that ended it, with its full stop; "" for none
    bool StopAsked = false; // Esc came while it ran, even too late to cut it short
};

class TDrawingRunner : public QObject {
    Q_OBJECT

  public:
    // The drawing: paints into the given picture, asking the host for repaints.
    using TWork = std::function<void(TPicture& picture, TDrawingHost& host, TDrawingReport&)>;

    // view shows the pictures; while a drawing runs, blockedWindow takes no input.
    TDrawingRunner(TDraw3D& view, QWidget& blockedWindow);
    ~TDrawingRunner() override;

    // Runs work on a worker thread into a picture of its own and returns when it has ended,
    // the windows' events processed meanwhile. With repaints, each repaint the work asks for
    // copies its picture to the view's and shows it at once while the worker waits, so the
    // screen shows what it would without the thread; without, only the end is shown. At the
    // end the view's picture is the work's. One drawing at a time.
    TDrawingOutcome Run(const TWork& work, bool repaints);

    bool Running() const { return Active; }

    // Asks the running drawing to stop at its next cell.
    void Cancel() { CancelAsked = true; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class TWorkerHost;

    void ShowWorkPicture();
    void ShowBusyCursor();

    TDraw3D& View;
    QWidget& BlockedWindow;
    TPicture WorkPicture;
    QTimer BusyTimer;
    bool BusyShown = false;
    bool Active = false;
    bool Repaints = true;
    std::atomic<bool> CancelAsked{false};
};
