// The program's entry: its few options, the control panel, which opens the view window, and
// the event loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <QApplication>

#include "windows/ControlPanel.h"
#include "windows/command_line.h"

namespace {

constexpr int ExitNoDisplay = 1;
constexpr int ExitUsage = 2;

const char* ProgramPath = "linpersp";

constexpr char Usage[] = R"(Usage: linpersp [FILE]
       linpersp --scene FILE
Draws the surface x(r,s), y(r,s), z(r,s) in linear perspective with hidden surfaces removed:
the control panel takes the formulas, the ranges of r and s, the viewing angles, the distance
and the visible window, and Start draws them in the view window.

  --scene FILE, FILE  start with the inputs of a scene file (name = value lines, as
                      linpersp-render --scene reads them) in the control panel, and its
                      grid, mesh, shading, hiding, axes, added objects and parameters
  -h, --help          show this help and exit
  --version           show the version and exit

In the view window: drag to turn the view, middle-drag or Shift-drag to move it, the wheel to
zoom (with Shift to change the distance), arrows, + and -, Home; Esc stops a long drawing; the
right button opens the menu (save, copy, export the surface as OBJ, STL or PLY, open and save
inputs, examples, the grid, mesh lines and shading, exact hiding, axes, the Objects window that
adds surfaces, curves and points to the picture, the Parameters window whose sliders change the
names the formulas use and play one of them, formula guide).
)";

// Writes text to the standard output; false when it could not be written whole.
bool Print(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

int UsageError(std::string_view reason) {
    std::fprintf(stderr, "linpersp: %.*s\nTry 'linpersp --help'.\n",
                 static_cast<int>(reason.size()), reason.data());
    return ExitUsage;
}

// The one line that says why the windows cannot open, and how to run them anyway.
[[noreturn]] void NoDisplay() {
    std::fprintf(stderr,
                 "linpersp: no display found; run it in a desktop session or under a virtual "
                 "display: xvfb-run -a %s\n",
                 ProgramPath);
    std::fflush(stderr);
    std::_Exit(ExitNoDisplay);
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
// in its one line instead.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) NoDisplay();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 1) ProgramPath = argv[0];
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (argument == "-h" || argument == "--help") return Print(Usage) ? 0 : ExitUsage;
        if (argument == "--version")
            return Print(std::string("linpersp ") + LINPERSP_VERSION + "\n") ? 0 : ExitUsage;
    }
    if (!DisplayNamed()) NoDisplay();
    const QtMessageHandler usual = qInstallMessageHandler(StartupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(usual);
    const TCommandLine line = ReadCommandLine(QApplication::arguments());
    if (!line.Error.empty()) return UsageError(line.Error);
    // The name only: a display name would be appended to every window's caption.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // Closing the view window ends the program; closing the panel only hides it.
    QApplication::setQuitOnLastWindowClosed(false);
    TControl_Panel panel;
    panel.show();
    if (line.Scene) OpenScene(panel, *line.Scene);
    return QApplication::exec();
}
