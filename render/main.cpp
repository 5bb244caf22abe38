// linpersp-render: the Start command's drawing from the command line, without a window.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/drawing/quads.h"
#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "core/numeric/float_fault.h"
#include "core/output/picture_output.h"
#include "render/large_pages.h"
#include "render/options.h"
#include "render/turntable.h"

namespace {

constexpr int ExitMessage = 1;
constexpr int ExitUsage = 2;

void PrintLine(std::FILE* stream, std::string_view text) {
    std::fprintf(stream, "%.*s\n", static_cast<int>(text.size()), text.data());
}

int UsageError(std::string_view reason) {
    std::fprintf(stderr, "linpersp-render: %.*s\nTry 'linpersp-render --help'.\n",
                 static_cast<int>(reason.size()), reason.data());
    return ExitUsage;
}

// Every write to the standard output is checked here, once it has all been written: a full
// disk or a closed output is an error, not a success.
int FinishStandardOutput(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "linpersp-render: cannot write to the standard output: %s\n",
                 std::strerror(error));
    return ExitUsage;
}

// A closed standard stream would be taken by the next file opened, and the program's lines
// would go into the picture. Each is held by /dev/null opened for reading, so that a write
// to it fails, and is reported, instead.
void HoldStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDONLY);
    }
}

int RunEval(const TEvalRun& run) {
    try {
        TRpnProgram program;
        std::string_view message = CompileFormula(run.Formula, program);
        double value = 0;
        if (message.empty()) value = EvaluateFormula(program, message, {.R = run.R, .S = run.S});
        if (!message.empty()) {
            PrintLine(stderr, message);
            return ExitMessage;
        }
        std::printf("%.17g\n", value);
        return FinishStandardOutput(0);
    } catch (const TFloatFault& fault) {
        PrintLine(stderr, FloatFaultMessage(fault));
        return ExitMessage;
    }
}

void PrintInfo(const TDrawingReport& report, std::string_view message) {
    std::printf("cells: %d\nrepaints: %d\ndr: %.17g\nds: %.17g\nmessage: %.*s\n", report.Cells,
                report.Repaints, report.Steps.DR, report.Steps.DS, static_cast<int>(message.size()),
                message.data());
}

// One picture: the drawing's message and the output's failure are both told, and the exit
// status is the worse of the two.
int RunDrawing(const TDrawingRun& run) {
    static TPicture picture; // some 750 KB and more: not on the stack
    TSavedPicture saved;
    if (run.Output) {
        saved = SavePicture(run.Texts, run.Size, run.Format, *run.Output, picture, run.AfterFault);
    } else {
        TDrawingInputs inputs;
        if (ReadInputs(run.Texts, inputs, saved.Drawing))
            saved.Drawing = DrawPicture(inputs, run.Size, picture);
    }
    const TDrawingEnd& end = saved.Drawing;
    if (run.Info) PrintInfo(end.Report, end.Message);
    int status = 0;
    if (!end.Message.empty()) {
        PrintLine(stderr, end.Message);
        status = ExitMessage;
    }
    if (!saved.WriteError.empty()) {
        PrintLine(stderr, "linpersp-render: " + saved.WriteError);
        status = ExitUsage;
    }
    return FinishStandardOutput(status);
}

} // namespace

int main(int argc, char** argv) {
    UseLargeHeapPages();
    UseLargePagesFor(std::as_writable_bytes(Quads()));
    HoldStandardStreams();
    // A closed pipe on the standard output is an error to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<TRenderOptions> options = ParseRenderOptions(arguments, error);
    if (!options) return UsageError(error);
    if (options->Help) {
        std::fputs(RenderUsage().c_str(), stdout);
        return FinishStandardOutput(0);
    }
    if (options->Version) {
        std::printf("linpersp-render %s\n", LINPERSP_VERSION);
        return FinishStandardOutput(0);
    }
    if (options->Eval) {
        const std::optional<TEvalRun> eval = CheckEvalRun(*options, error);
        return eval ? RunEval(*eval) : UsageError(error);
    }
    const std::optional<TDrawingRun> run =
        CheckDrawingRun(*options, isatty(STDOUT_FILENO) == 1, error);
    if (!run) return UsageError(error);
    if (run->Frames > 0)
        return FinishStandardOutput(RunTurntable(*run, isatty(STDERR_FILENO) == 1));
    return RunDrawing(*run);
}
