// linpersp-render's twin for Node.js: the same command line, output and exit statuses, from
// the core compiled to WebAssembly, with the files of the machine it runs on.
#include <emscripten.h>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "core/command/render_run.h"

namespace {

// Whether the process's standard output is a terminal, as Node.js sees it (the module's own
// file system takes every standard stream for one).
EM_JS(int, StandardOutputIsTerminal, (), { return require('tty').isatty(1) ? 1 : 0; });

// The process's file mode creation mask. The module's own starts at 0777, which would leave a
// new file with no permissions at all.
EM_JS(int, ProcessUmask, (), { return process.umask(); });

} // namespace

int main(int argc, char** argv) {
    umask(static_cast<mode_t>(ProcessUmask()));
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // A turntable needs processes of its own, which WebAssembly has not.
    return RunRenderCommand(arguments, StandardOutputIsTerminal() == 1, nullptr, LINPERSP_VERSION);
}
