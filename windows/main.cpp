// The program's entry: the control panel, which opens the view window, and the event loop.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <QApplication>

#include "windows/ControlPanel.h"

namespace {

const char* ProgramPath = "linpersp";

// The one line that says why the windows cannot open, and how to run them anyway.
[[noreturn]] void NoDisplay() {
    std::fprintf(stderr,
                 "linpersp: no display found; run it in a desktop session or under a virtual "
                 "display: xvfb-run -a %s\n",
                 ProgramPath);
    std::fflush(stderr);
    std::_Exit(1);
}

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether a window system may be there at all: without DISPLAY and WAYLAND_DISPLAY (and no
// platform chosen by hand) there is none to try.
bool DisplayNamed() {
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// While the application starts, the window system's complaints are held back: when no
// platform can be opened, Qt ends with a fatal message (and would abort); the program says why
// in its one line instead and exits with status 1.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) NoDisplay();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 1) ProgramPath = argv[0];
    // The one argument the program answers; it reads no other.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("linpersp %s\n", LINPERSP_VERSION);
        return 0;
    }
    if (!DisplayNamed()) NoDisplay();
    const QtMessageHandler usual = qInstallMessageHandler(StartupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(usual);
    // The name only: a display name would be appended to every window's caption.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // Closing the view window ends the program; closing the panel only hides it.
    QApplication::setQuitOnLastWindowClosed(false);
    TControl_Panel panel;
    panel.show();
    return QApplication::exec();
}
