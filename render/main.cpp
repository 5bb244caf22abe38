// linpersp-render: the Start command's drawing from the command line, without a window.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/command/render_run.h"
#include "core/drawing/quads.h"
#include "render/large_pages.h"
#include "render/turntable.h"

namespace {

// A closed standard stream would be taken by the next file opened, and the program's lines
// would go into the picture. Each is held by /dev/null opened for reading, so that a write
// to it fails, and is reported, instead.
void HoldStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDONLY);
    }
}

int Turntable(const TDrawingRun& run) {
    return RunTurntable(run, isatty(STDERR_FILENO) == 1);
}

} // namespace

int main(int argc, char** argv) {
    UseLargeHeapPages();
    UseLargePagesFor(std::as_writable_bytes(Quads()));
    SetLargeListAdvice(UseLargePagesFor);
    HoldStandardStreams();
    // A closed pipe on the standard output is an error to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return RunRenderCommand(arguments, isatty(STDOUT_FILENO) == 1, Turntable, LINPERSP_VERSION);
}
