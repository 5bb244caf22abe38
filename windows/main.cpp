// The program's entry: the control panel, which opens the view window, and the event loop.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <QApplication>

#include "windows/ControlPanel.h"

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether the window system Qt is going to use can be reached at all. Without one, Qt aborts
// with a backtrace; the program says why in one line instead.
bool DisplayFound() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string_view chosen = platform != nullptr ? platform : "";
    if (chosen.empty()) return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    if (chosen == "xcb") return IsSet("DISPLAY");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The one argument the program answers; it reads no other.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("linpersp %s\n", LINPERSP_VERSION);
        return 0;
    }
    if (!DisplayFound()) {
        std::fprintf(stderr,
                     "linpersp: no display found (DISPLAY is not set); run it in a desktop "
                     "session or under a virtual display: xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication application(argc, argv);
    // The name only: a display name would be appended to every window's caption.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // Closing the view window ends the program; closing the panel only hides it.
    QApplication::setQuitOnLastWindowClosed(false);
    TControl_Panel panel;
    panel.show();
    return QApplication::exec();
}
