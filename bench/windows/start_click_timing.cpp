// Time from a click on Start to the finished default picture on the screen, in the windowed
// program: the whole drawing with its synchronous repaints. Run it under a real X server
// (for example xvfb-run -a); it prints one line per click.
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include "windows/ControlPanel.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TControl_Panel panel;
    panel.show();
    // Once the windows are up, fifteen clicks, each timed until Start returns.
    QTimer::singleShot(500, [&panel] {
        for (int click = 0; click < 15; ++click) {
            QElapsedTimer timer;
            timer.start();
            panel.StartButton()->click();
            std::printf("click to finished picture: %.2f ms\n", timer.nsecsElapsed() / 1e6);
            QApplication::processEvents();
        }
        QApplication::exit(0);
    });
    return QApplication::exec();
}
