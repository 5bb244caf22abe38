// The worker thread of a drawing, and the handshake through which it asks for repaints.
#include "windows/drawing_runner.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>

#include "core/numeric/float_fault.h"
#include "windows/view_window.h"

namespace {

// A drawing that takes longer than this shows the busy cursor.
constexpr int BusyAfterMilliseconds = 333;

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

} // namespace

// The drawing's host on the worker thread: repaints are handed to the window's thread, which
// shows the picture while the worker waits; a message is kept in the report for the window's
// thread to show when the drawing has ended.
class TDrawingRunner::TWorkerHost final : public TDrawingHost {
  public:
    explicit TWorkerHost(TDrawingRunner& runner) : Runner(runner) {}
    void RepaintPicture() override {
        if (!Runner.Repaints) return;
        QMetaObject::invokeMethod(
            &Runner, [this] { Runner.ShowWorkPicture(); }, Qt::BlockingQueuedConnection);
    }
    void ShowError(std::string_view) override {}
    bool CancelRequested() override { return Runner.CancelAsked.load(std::memory_order_relaxed); }

  private:
    TDrawingRunner& Runner;
};

TDrawingRunner::TDrawingRunner(TDraw3D& view, QWidget& blockedWindow)
    : View(view), BlockedWindow(blockedWindow) {
    WorkPicture.PrepareImage(PictureWidth, PictureHeight);
    BusyTimer.setSingleShot(true);
    BusyTimer.setInterval(BusyAfterMilliseconds);
    connect(&BusyTimer, &QTimer::timeout, this, &TDrawingRunner::ShowBusyCursor);
}

TDrawingRunner::~TDrawingRunner() = default;

TDrawingOutcome TDrawingRunner::Run(const TWork& work, bool repaints) {
    Active = true;
    Repaints = repaints;
    CancelAsked = false;
    TDrawingOutcome outcome;
    std::atomic<bool> done{false};
    QEventLoop loop;
    qApp->installEventFilter(this);
    BusyTimer.start();
    std::thread worker([&] {
        TWorkerHost host(*this);
        try {
            work(WorkPicture, host, outcome.Report);
        } catch (const TFloatFault& fault) {
            outcome.Fault = FloatFaultMessage(fault);
        } catch (const std::exception& error) {
            outcome.Fault = error.what();
        } catch (...) {
            outcome.Fault = "Unknown error.";
        }
        done = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    // The loop may have been left early (the application ending): the worker may still wait
    // for a repaint, so events keep being processed until it is done.
    while (!done) {
        CancelAsked = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    BusyTimer.stop();
    if (BusyShown) QApplication::restoreOverrideCursor();
    BusyShown = false;
    qApp->removeEventFilter(this);
    ShowWorkPicture();
    Active = false;
    outcome.StopAsked = CancelAsked;
    return outcome;
}

// Only the rows that changed since the screen last showed the picture are copied and painted:
// the screen shows the same as a repaint of the whole picture would.
void TDrawingRunner::ShowWorkPicture() {
    TPicture& shown = View.Picture();
    if (shown.Width() != WorkPicture.Width() || shown.Height() != WorkPicture.Height()) {
        shown = WorkPicture;
        return View.RepaintPicture();
    }
    const size_t length = static_cast<size_t>(shown.BytesPerLine());
    const auto differs = [&](int y) {
        return std::memcmp(shown.Row(y), WorkPicture.Row(y), length) != 0;
    };
    int first = 0;
    while (first < shown.Height() && !differs(first))
        ++first;
    if (first == shown.Height()) return;
    int last = shown.Height() - 1;
    while (!differs(last))
        --last;
    shown.CopyRows(WorkPicture, first, last);
    View.RepaintRows(first, last);
}

void TDrawingRunner::ShowBusyCursor() {
    if (!Active || BusyShown) return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    BusyShown = true;
}

// While a drawing runs, Esc stops it from any window, and the blocked window takes no input.
bool TDrawingRunner::eventFilter(QObject* watched, QEvent* event) {
    if (!Active || !IsInput(event->type())) return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget != nullptr && widget->window() == &BlockedWindow;
}
