// Save animation: its dialog, and the frames drawn one after the other into one file or many.
#include "windows/animation_dialog.h"

#include <cerrno>
#include <cstdint>
#include <exception>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/drawing/colours.h"
#include "core/drawing/scene_parameters.h"
#include "core/numeric/float_fault.h"
#include "core/output/output_file.h"
#include "core/output/picture_output.h"
#include "core/output/raster_files.h"
#include "core/output/video_writer.h"

namespace {

constexpr int VideoThreads = 2; // the encoder's, beside the drawing

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "frame 3", and the animated parameter's value there: "frame 3 (t = 0.5)", as the renderer
// names its frames.
std::string FrameName(const TAnimationScene& scene, const TAnimationPlan& plan, int frame) {
    const std::string_view parameter =
        plan.Parameter ? std::string_view(scene.Parameters[*plan.Parameter].Name) : "";
    return AnimationFrameName(frame, parameter, plan.From, plan.To, plan.Frames);
}

// Where the frames go: one file as they come, or a file for each.
class TFrameSink {
  public:
    explicit TFrameSink(const TAnimationFile& file) : File(file) {}

    // "" when the file is open and begun, else why not.
    std::string Begin(TPictureSize size) {
        if (File.Kind == TAnimationKind::Numbered) return {};
        if (std::string failure = Output.Open({File.Path, false}); !failure.empty()) return failure;
        if (File.Kind == TAnimationKind::Gif) {
            errno = 0;
            if (!Gif.Begin(Output.Stream(), size.Width, size.Height, AnimationFrameDelay))
                return Output.Fail(errno);
            return {};
        }
        const TVideoSettings settings{File.Video,      size.Width,
                                      size.Height,     100 / AnimationFrameDelay,
                                      BackgroundColor, VideoThreads};
        if (std::string failure = Video.Begin(Output.Stream(), settings); !failure.empty())
            return CannotWrite(failure);
        return {};
    }

    // "" when the frame drawn from inputs was taken, else why not.
    std::string Add(int frame, const TDrawingInputs& inputs, const TPicture& picture,
                    const TDrawingEnd& end) {
        switch (File.Kind) {
        case TAnimationKind::Numbered: return WriteNumbered(frame, inputs, picture, end);
        case TAnimationKind::Gif: return AddToGif(picture);
        case TAnimationKind::Video: return AddToVideo(picture);
        }
        return {};
    }

    // Ends the file and puts it in place: "" on success, else why not.
    std::string End() {
        if (File.Kind == TAnimationKind::Numbered) return {};
        if (File.Kind == TAnimationKind::Gif) {
            errno = 0;
            if (!Gif.End()) return Output.Fail(errno);
        }
        if (File.Kind == TAnimationKind::Video) {
            if (std::string failure = Video.End(); !failure.empty()) {
                Output.Discard();
                return CannotWrite(failure);
            }
        }
        return Output.Commit();
    }

  private:
    std::string WriteNumbered(int frame, const TDrawingInputs& inputs, const TPicture& picture,
                              const TDrawingEnd& end) {
        return WriteOutputFile({File.Numbered->Name(frame), false}, [&](std::FILE* stream) {
            return WriteDrawnPicture(inputs, picture, end, File.Format, stream);
        });
    }

    std::string AddToGif(const TPicture& picture) {
        if (!IndexPicture(picture, AnimationColours, Indexed))
            return "a frame has more than 256 colours";
        Indexed.Width = picture.Width();
        Indexed.Height = picture.Height();
        errno = 0;
        if (!Gif.AddFrame(Indexed)) return Output.Fail(errno);
        return {};
    }

    std::string AddToVideo(const TPicture& picture) {
        if (std::string failure = Video.AddFrame(picture); !failure.empty())
            return CannotWrite(failure);
        return {};
    }

    std::string CannotWrite(const std::string& reason) const {
        return "cannot write " + File.Path + ": " + reason;
    }

    const TAnimationFile& File;
    TOutputFile Output; // destroyed last: the GIF and the video end before it is discarded
    TGifAnimation Gif;
    TIndexedPicture Indexed;
    TVideoWriter Video;
};

// The inputs of frame number frame: the turntable's angle, or the parameter's value there.
void SetFrame(const TAnimationPlan& plan, int frame, double alpha, TDrawingInputs& inputs,
              std::vector<TFormulaParameter>& parameters) {
    if (!plan.Parameter) {
        inputs.Alfa = FrameAngle(alpha, frame, plan.Frames);
        return;
    }
    parameters[*plan.Parameter].Value = AnimationValue(plan.From, plan.To, frame, plan.Frames);
}

} // namespace

std::optional<TAnimationFile> AnimationFileOfName(const std::string& path, std::string& reason) {
    TAnimationFile file;
    file.Path = path;
    if (const std::optional<TVideoFormat> video = VideoFormatOfName(path)) {
        reason = VideoUnavailable();
        if (!reason.empty()) return std::nullopt;
        file.Kind = TAnimationKind::Video;
        file.Video = *video;
        return file;
    }
    file.Numbered = ReadNumberedName(path, reason);
    if (!reason.empty()) return std::nullopt;
    const std::optional<TPictureFormat> format =
        FormatOfName(file.Numbered ? file.Numbered->Name(0) : path);
    if (file.Numbered && format) {
        file.Kind = TAnimationKind::Numbered;
        file.Format = *format;
        return file;
    }
    if (!file.Numbered && format == TPictureFormat::Gif) return file;
    reason = path + ": the name must end in .gif, .mp4 or .webm, or hold a %d field for "
                    "numbered pictures (frame%03d.png)";
    return std::nullopt;
}

TAnimationResult WriteAnimationFrames(const TAnimationScene& scene, const TAnimationPlan& plan,
                                      const std::function<bool(int)>& progress) {
    TDrawingInputs inputs;
    inputs.Options = scene.Options;
    inputs.Objects = scene.Objects;
    std::vector<TFormulaParameter> parameters = scene.Parameters;
    inputs.Parameters = parameters;
    TDrawingEnd end;
    if (!ReadInputs(scene.Texts, inputs, end)) return {end.Message};
    const double alpha = inputs.Alfa;
    TFrameSink sink(plan.File);
    const TPictureSize size{};
    if (std::string failure = sink.Begin(size); !failure.empty()) return {failure};
    TPicture picture;
    for (int frame = 0; frame < plan.Frames; ++frame) {
        try {
            SetFrame(plan, frame, alpha, inputs, parameters);
            end = DrawPicture(inputs, size, picture);
        } catch (const TFloatFault& fault) { // the frame's angle or value
            end.Message = FloatFaultMessage(fault);
        }
        if (!end.Message.empty())
            return {FrameName(scene, plan, frame) + ": " +
                    SceneMessage(scene.Objects, end.Report.Source, end.Message)};
        if (std::string failure = sink.Add(frame, inputs, picture, end); !failure.empty())
            return {failure};
        if (!progress(frame + 1)) return {{}, true};
    }
    return {sink.End()};
}

TAnimationDialog::TAnimationDialog(std::span<const TFormulaParameter> parameters, QWidget* parent)
    : QDialog(parent), Parameters(parameters.begin(), parameters.end()) {
    setWindowTitle(tr("Save animation"));
    Choice = new QComboBox(this);
    Choice->addItem(tr("Turntable (the horizontal angle once round)"));
    for (const TFormulaParameter& parameter : Parameters)
        Choice->addItem(FromUtf8(parameter.Name));
    From = new QLineEdit(this);
    To = new QLineEdit(this);
    Frames = new QSpinBox(this);
    Frames->setRange(1, MaxAnimationFrames);
    Frames->setValue(36);
    File = new QLineEdit(QStringLiteral("animation.gif"), this);
    auto* browse = new QPushButton(tr("Browse..."), this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(File);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(tr("&Parameter:"), Choice);
    form->addRow(tr("&From:"), From);
    form->addRow(tr("&To:"), To);
    form->addRow(tr("F&rames:"), Frames);
    form->addRow(tr("F&ile:"), fileRow);
    Problem = new QLabel(this);
    Problem->setTextFormat(Qt::PlainText); // the reason may quote what was typed
    Problem->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Problem);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAnimationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TAnimationDialog::reject);
    connect(browse, &QPushButton::clicked, this, &TAnimationDialog::Browse);
    connect(Choice, &QComboBox::currentIndexChanged, this, &TAnimationDialog::ShowChoice);
    if (!Parameters.empty()) Choice->setCurrentIndex(1);
    ShowChoice();
}

// A parameter's FROM and TO begin at its range; the turntable has none.
void TAnimationDialog::ShowChoice() {
    const int place = Choice->currentIndex() - 1;
    const bool parameter = place >= 0;
    From->setEnabled(parameter);
    To->setEnabled(parameter);
    if (!parameter) return;
    const TFormulaParameter& chosen = Parameters[static_cast<size_t>(place)];
    From->setText(FromUtf8(ParameterNumberText(chosen.Min)));
    To->setText(FromUtf8(ParameterNumberText(chosen.Max)));
}

void TAnimationDialog::Browse() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save animation as"), File->text(),
        tr("Animated GIF (*.gif);;MP4 video (*.mp4);;WebM video (*.webm);;Any file (*)"));
    if (!path.isEmpty()) File->setText(path);
}

std::optional<TAnimationPlan> TAnimationDialog::Plan(std::string& reason) const {
    TAnimationPlan plan;
    plan.Frames = Frames->value();
    const int place = Choice->currentIndex() - 1;
    if (place >= 0 && static_cast<size_t>(place) < Parameters.size()) {
        const TFormulaParameter& chosen = Parameters[static_cast<size_t>(place)];
        const std::string minimum = ParameterNumberText(chosen.Min);
        const std::string maximum = ParameterNumberText(chosen.Max);
        double ends[2] = {};
        const QLineEdit* const edits[2] = {From, To};
        for (int end = 0; end < 2; ++end) {
            const std::string typed = edits[end]->text().toStdString();
            const std::string_view numbers[] = {typed, minimum, maximum};
            TFormulaParameter read;
            if (std::string problem = ReadParameterTexts(chosen.Name, numbers, read);
                !problem.empty()) {
                reason = chosen.Name + ": " + problem;
                return std::nullopt;
            }
            ends[end] = read.Value;
        }
        plan.Parameter = static_cast<size_t>(place);
        plan.From = ends[0];
        plan.To = ends[1];
    }
    const std::string path = File->text().toStdString();
    if (path.empty()) {
        reason = "give the file's name";
        return std::nullopt;
    }
    std::optional<TAnimationFile> file = AnimationFileOfName(path, reason);
    if (!file) return std::nullopt;
    plan.File = std::move(*file);
    return plan;
}

void TAnimationDialog::accept() {
    std::string reason;
    if (!Plan(reason)) return Problem->setText(FromUtf8(reason));
    QDialog::accept();
}
