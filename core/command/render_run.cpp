// The renderer's command run on the standard streams.
#include "core/command/render_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "core/numeric/float_fault.h"
#include "core/output/picture_output.h"

namespace {

void PrintLine(std::FILE* stream, std::string_view text) {
    std::fprintf(stream, "%.*s\n", static_cast<int>(text.size()), text.data());
}

int UsageError(std::string_view reason) {
    std::fprintf(stderr, "linpersp-render: %.*s\nTry 'linpersp-render --help'.\n",
                 static_cast<int>(reason.size()), reason.data());
    return ExitUsage;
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

// The drawing's figures and its message as the program words it, without the object it came
// from; the pieces only where the exact hiding cut the scene into them.
void PrintInfo(const TDrawingReport& report, std::string_view message, THiding hiding) {
    std::printf("cells: %d\nrepaints: %d\ndr: %.17g\nds: %.17g\nmessage: %.*s\n", report.Cells,
                report.Repaints, report.Steps.DR, report.Steps.DS, static_cast<int>(message.size()),
                message.data());
    if (hiding == THiding::Exact) std::printf("pieces: %d\n", report.Pieces);
}

// Tells the drawing's (or sampling's) message and the output's failure, both when both came;
// the exit status is the worse of the two.
int FinishRun(std::string_view message, const std::string& writeError) {
    int status = 0;
    if (!message.empty()) {
        PrintLine(stderr, message);
        status = ExitMessage;
    }
    if (!writeError.empty()) {
        PrintLine(stderr, "linpersp-render: " + writeError);
        status = ExitUsage;
    }
    return FinishStandardOutput(status);
}

// The sampled surface as a 3D file, told as a picture is.
int RunSurfaceExport(const TDrawingRun& run) {
    static TSceneSampling sampling;
    TDrawingInputs inputs;
    TDrawingEnd readEnd;
    TSavedSurface saved;
    if (ReadInputs(run.Texts, inputs, readEnd)) {
        inputs.Options = run.Options;
        inputs.Objects = run.Objects;
        inputs.Parameters = run.Parameters;
        saved = SaveSurface(inputs, sampling, *run.Surface, *run.Output);
    } else {
        saved.Message = readEnd.Message;
        TOutputFile file;
        saved.WriteError = file.Open(*run.Output);
    }
    if (run.Info)
        std::printf("triangles: %d\nmessage: %s\n", saved.Triangles, saved.Message.c_str());
    return FinishRun(SceneMessage(run.Objects, saved.Source, saved.Message), saved.WriteError);
}

// One picture.
int RunDrawing(const TDrawingRun& run) {
    static TPicture picture; // some 750 KB and more: not on the stack
    TSavedPicture saved;
    TDrawingInputs inputs;
    inputs.Options = run.Options;
    inputs.Objects = run.Objects;
    inputs.Parameters = run.Parameters;
    if (!ReadInputs(run.Texts, inputs, saved.Drawing)) {
        // Nothing is drawn; the target is still tried, so that both failures are told.
        TOutputFile file;
        if (run.Output) saved.WriteError = file.Open(*run.Output);
    } else if (run.Output) {
        saved = SavePicture(inputs, run.Size, run.Format, *run.Output, picture, run.AfterFault);
    } else {
        saved.Drawing = DrawPicture(inputs, run.Size, picture);
    }
    const TDrawingEnd& end = saved.Drawing;
    if (run.Info) PrintInfo(end.Report, end.Message, run.Options.Hiding);
    return FinishRun(SceneMessage(run.Objects, end.Report.Source, end.Message), saved.WriteError);
}

} // namespace

// Every write to the standard output is checked here, once it has all been written: a full
// disk or a closed output is an error, not a success.
int FinishStandardOutput(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "linpersp-render: cannot write to the standard output: %s\n",
                 std::strerror(error));
    return ExitUsage;
}

int RunRenderCommand(const std::vector<std::string_view>& arguments, bool standardOutputIsTerminal,
                     TTurntableRunner turntable, std::string_view version) {
    std::string error;
    const std::optional<TRenderOptions> options = ParseRenderOptions(arguments, error);
    if (!options) return UsageError(error);
    if (options->Help) {
        std::fputs(RenderUsage().c_str(), stdout);
        return FinishStandardOutput(0);
    }
    if (options->Version) {
        std::printf("linpersp-render %.*s\n", static_cast<int>(version.size()), version.data());
        return FinishStandardOutput(0);
    }
    if (options->Eval) {
        const std::optional<TEvalRun> eval = CheckEvalRun(*options, error);
        return eval ? RunEval(*eval) : UsageError(error);
    }
    const std::optional<TDrawingRun> run =
        CheckDrawingRun(*options, standardOutputIsTerminal, error);
    if (!run) return UsageError(error);
    if (run->Frames > 0) {
        if (turntable == nullptr)
            return UsageError(run->Animation ? "--animate: not available in this build"
                                             : "--turntable: not available in this build");
        return FinishStandardOutput(turntable(*run));
    }
    return run->Surface ? RunSurfaceExport(*run) : RunDrawing(*run);
}
