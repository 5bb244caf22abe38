// linpersp-render: the Start command's drawing from the command line, without a window.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/number_reader.h"
#include "core/drawing/parameters.h"
#include "core/drawing/surface_drawing.h"
#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "core/formula/messages.h"
#include "core/numeric/float_fault.h"
#include "render/options.h"
#include "render/picture_file.h"

namespace {

constexpr int ExitMessage = 1;
constexpr int ExitUsage = 2;

// The drawing needs no window: showing and repainting cost nothing here.
class TNoWindow : public TDrawingHost {
  public:
    void RepaintPicture() override {}
    void ShowError(std::string_view) override {}
};

void PrintLine(std::FILE* stream, std::string_view text) {
    std::fprintf(stream, "%.*s\n", static_cast<int>(text.size()), text.data());
}

int UsageError(std::string_view reason) {
    std::fprintf(stderr, "linpersp-render: %.*s\nTry 'linpersp-render --help'.\n",
                 static_cast<int>(reason.size()), reason.data());
    return ExitUsage;
}

std::optional<double> ReadParameterOption(std::string_view text) {
    try {
        return ReadNumber(text);
    } catch (const TFloatFault&) {
        return std::nullopt;
    }
}

int RunEval(const TRenderOptions& options) {
    const std::optional<double> r = ReadParameterOption(options.EvalR);
    const std::optional<double> s = ReadParameterOption(options.EvalS);
    if (!r || !s) return UsageError("--r and --s take a number such as 1.5 or -2e-3");
    try {
        TRpnProgram program;
        std::string_view message = CompileFormula(*options.Eval, program);
        double value = 0;
        if (message.empty()) value = EvaluateFormula(program, message, {.R = *r, .S = *s});
        if (!message.empty()) {
            PrintLine(stderr, message);
            return ExitMessage;
        }
        std::printf("%.17g\n", value);
        return 0;
    } catch (const TFloatFault& fault) {
        PrintLine(stderr, FloatFaultMessage(fault));
        return ExitMessage;
    }
}

// Without --y2 the top edge follows from the other three, rounded to two decimals, as the
// control panel derives it when an edge edit loses the focus.
void DeriveTopEdge(TPanelTexts& texts) {
    TPictureWindow scratch;
    try {
        if (const std::optional<std::string> y2 =
                SetY2(texts, scratch, PictureWidth, PictureHeight)) {
            texts[TEdit::Y2] = *y2;
        }
    } catch (const TFloatFault&) {
        // The drawing reads the same edge again and reports the fault itself.
    }
}

void PrintInfo(const TDrawingReport& report, std::string_view message) {
    std::printf("cells: %d\nrepaints: %d\ndr: %.17g\nds: %.17g\nmessage: %.*s\n", report.Cells,
                report.Repaints, report.Steps.DR, report.Steps.DS, static_cast<int>(message.size()),
                message.data());
}

// Reads the inputs and draws them: "" or the message the drawing ended with.
std::string Draw(const TPanelTexts& texts, TPicture& picture, TDrawingReport& report) {
    TNoWindow host;
    try {
        TDrawingInputs inputs;
        if (ReadParameters(texts, inputs)) return std::string(MsgCompileBadNumber);
        TSurfaceSampling sampling;
        DrawSurface(inputs, sampling, picture, host, report);
        return std::string(report.Message);
    } catch (const TFloatFault& fault) {
        return FloatFaultMessage(fault);
    }
}

int RunDrawing(const TRenderOptions& options) {
    TPanelTexts texts = options.Texts;
    if (!options.Y2Given) DeriveTopEdge(texts);
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    TDrawingReport report;
    const std::string message = Draw(texts, picture, report);
    if (!options.Output.empty()) {
        const std::string failure = WritePicture(picture, options.Output);
        if (!failure.empty()) {
            PrintLine(stderr, "linpersp-render: " + failure);
            return ExitUsage;
        }
    }
    if (options.Info) PrintInfo(report, message);
    if (message.empty()) return 0;
    PrintLine(stderr, message);
    return ExitMessage;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<TRenderOptions> options = ParseRenderOptions(arguments, error);
    if (!options) return UsageError(error);
    if (options->Help) {
        std::fputs(RenderUsage().c_str(), stdout);
        return 0;
    }
    if (options->Version) {
        std::printf("linpersp-render %s\n", LINPERSP_VERSION);
        return 0;
    }
    if (options->Eval) return RunEval(*options);
    return RunDrawing(*options);
}
