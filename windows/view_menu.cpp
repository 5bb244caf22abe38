// The view window's menu: each action a few lines over the panel and the core.
#include "windows/view_menu.h"

#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include "core/drawing/examples.h"
#include "core/drawing/formula_guide.h"
#include "core/formula/messages.h"
#include "core/output/output_file.h"
#include "core/output/picture_format.h"
#include "core/output/surface_files.h"
#include "core/scene/scene_file.h"
#include "windows/ControlPanel.h"
#include "windows/animation_dialog.h"
#include "windows/objects_window.h"
#include "windows/options_menu.h"
#include "windows/parameters_window.h"
#include "windows/view_window.h"

namespace {

// The picture formats the dialog offers, the first one chosen first.
const QStringList PictureFilters = {
    QStringLiteral("PNG picture (*.png)"), QStringLiteral("SVG drawing (*.svg)"),
    QStringLiteral("PDF document (*.pdf)"), QStringLiteral("PPM picture (*.ppm)")};
const QStringList SceneFilters = {QStringLiteral("Scene file (*.scene)"),
                                  QStringLiteral("Any file (*)")};

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The surface formats the dialog offers, as SurfaceFormats lists them: "OBJ surface (*.obj)".
QStringList SurfaceFilters() {
    QStringList filters;
    for (const TSurfaceFormatName& row : SurfaceFormats)
        filters << QStringLiteral("%1 surface (*%2)")
                       .arg(FromView(row.Word).toUpper(), FromView(row.Extension));
    return filters;
}

// ".obj, .stl or .ply".
QString SurfaceExtensions() {
    QStringList extensions;
    for (const TSurfaceFormatName& row : SurfaceFormats)
        extensions << FromView(row.Extension);
    const QString last = extensions.takeLast();
    return extensions.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString AskWithDialog(TFileQuestion& question, QWidget* parent) {
    const QString filters = question.Filters.join(QStringLiteral(";;"));
    if (question.Save)
        return QFileDialog::getSaveFileName(parent, question.Caption, QString(), filters,
                                            &question.Filter);
    return QFileDialog::getOpenFileName(parent, question.Caption, QString(), filters,
                                        &question.Filter);
}

// The ending that a filter such as "PNG picture (*.png)" names: ".png"; "" for "(*)".
QString ExtensionOf(const QString& filter) {
    const qsizetype star = filter.lastIndexOf(QStringLiteral("(*"));
    if (star < 0) return {};
    QString extension = filter.mid(star + 2);
    extension.chop(1);
    return extension;
}

// The name as chosen, with the filter's ending added when it has none the program knows.
QString WithExtension(const QString& path, const QString& filter, bool known) {
    if (known) return path;
    return path + ExtensionOf(filter);
}

} // namespace

TViewMenu::TViewMenu(TControl_Panel& panel, TDraw3D& view)
    : QObject(&panel), Panel(panel), View(view), Popup(new QMenu(&view)),
      ChooseFile([&view](TFileQuestion& question) { return AskWithDialog(question, &view); }),
      AskAnimation([](TAnimationDialog& dialog) { return dialog.exec() == QDialog::Accepted; }),
      PictureFilter(PictureFilters.front()), SurfaceFilter(SurfaceFilters().front()) {
    Popup->setObjectName(QStringLiteral("ViewMenu"));
    AddAction(tr("&Save picture as..."), QKeySequence::Save, &TViewMenu::SavePictureAs);
    AddAction(tr("Save a&nimation..."), QKeySequence(), &TViewMenu::SaveAnimation);
    AddAction(tr("&Copy picture"), QKeySequence::Copy, &TViewMenu::CopyPicture);
    AddAction(tr("E&xport surface..."), QKeySequence(), &TViewMenu::ExportSurface);
    Popup->addSeparator();
    AddAction(tr("&Open inputs..."), QKeySequence::Open, &TViewMenu::OpenInputs);
    AddAction(tr("Save &inputs as..."), QKeySequence(), &TViewMenu::SaveInputsAs);
    QMenu* examples = Popup->addMenu(tr("&Examples"));
    examples->setObjectName(QStringLiteral("ExamplesMenu"));
    for (int index = 0; index < static_cast<int>(Examples().size()); ++index) {
        QAction* action = examples->addAction(FromView(Examples()[index].Name));
        connect(action, &QAction::triggered, this, [this, index] { ChooseExample(index); });
    }
    // The examples that teach with a parameter, after those without.
    examples->addSeparator();
    for (const TExample& example : ParameterExamples()) {
        QAction* action = examples->addAction(FromView(example.Name));
        connect(action, &QAction::triggered, this, [this, &example] { ChooseExample(example); });
    }
    Popup->addSeparator();
    new TOptionsMenu(panel, *Popup); // the menu owns it
    Popup->addSeparator();
    AddAction(tr("O&bjects..."), QKeySequence(), &TViewMenu::ShowObjects);
    AddAction(tr("P&arameters..."), QKeySequence(), &TViewMenu::ShowParameters);
    AddAction(tr("Show control &panel"), QKeySequence(), &TViewMenu::ShowControlPanel);
    AddAction(tr("Formula &guide"), QKeySequence::HelpContents, &TViewMenu::ShowFormulaGuide);
    connect(&view, &TDraw3D::MenuRequested, this,
            [this](QPoint globalPosition) { Popup->popup(globalPosition); });
}

// An action of the menu whose shortcut works wherever the view window has the focus.
QAction* TViewMenu::AddAction(const QString& text, const QKeySequence& shortcut,
                              void (TViewMenu::*slot)()) {
    QAction* action = Popup->addAction(text);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    View.addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void TViewMenu::CopyPicture() {
    const TPicture& picture = View.Picture();
    // The picture's pixels are bytes blue, green, red (core/raster/picture.h); copied, as the
    // clipboard keeps the image after the picture changes.
    const QImage image(picture.Bytes(), picture.Width(), picture.Height(), picture.BytesPerLine(),
                       QImage::Format_BGR888);
    QApplication::clipboard()->setImage(image.copy());
}

void TViewMenu::ShowFailure(const QString& text) const {
    Panel.ShowMessageBox({QString::fromUtf8(ApplicationTitle), QMessageBox::Critical, text});
}

// A drawing under way owns the cell list: what draws or fills the panel waits for its end.
void TViewMenu::SavePictureAs() {
    if (Panel.Busy()) return;
    TFileQuestion question{true, tr("Save picture as"), PictureFilters, PictureFilter};
    const QString chosen = ChooseFile(question);
    if (chosen.isEmpty()) return;
    PictureFilter = question.Filter;
    std::optional<TPictureFormat> format = FormatOfName(chosen.toStdString());
    const QString path = WithExtension(chosen, question.Filter, format.has_value());
    if (!format) format = FormatOfName(path.toStdString());
    if (!format)
        return ShowFailure(tr("%1: the name must end in .png, .svg, .pdf or .ppm").arg(path));
    const std::vector<TSceneObject>& objects = Panel.ShownObjects();
    const TSavedPicture saved = SaveShownPicture(*format, TOutputTarget{path.toStdString()});
    if (!saved.WriteError.empty())
        ShowFailure(QString::fromStdString(saved.WriteError));
    else if (!saved.Written)
        ShowFailure(
            tr("%1 was not written: %2")
                .arg(path, QString::fromStdString(SceneMessage(objects, saved.Drawing.Report.Source,
                                                               saved.Drawing.Message))));
}

// The picture shown drawn again: its texts, objects and parameters with the choices as they
// stand. Texts that cannot be read draw nothing; the target is still tried, so that both
// failures are told.
TSavedPicture TViewMenu::SaveShownPicture(TPictureFormat format, const TOutputTarget& target) {
    TDrawingInputs inputs;
    inputs.Options = Panel.Options();
    inputs.Objects = Panel.ShownObjects();
    inputs.Parameters = Panel.ShownParameters();
    TSavedPicture saved;
    const TPanelTexts& texts = Panel.ShownTexts(); // the inputs' formulas view these
    if (ReadInputs(texts, inputs, saved.Drawing))
        return SavePicture(inputs, TPictureSize{}, format, target, Saved);
    TOutputFile file;
    saved.WriteError = file.Open(target);
    return saved;
}

// The core's drawing runs on one thread at a time: the progress dialog is modal, so that
// nothing else draws until the frames are written, and Play stops first.
void TViewMenu::SaveAnimation() {
    if (Panel.Busy()) return;
    Panel.ParametersWindow().Pause();
    TAnimationDialog dialog(Panel.ShownParameters(), &View);
    if (!AskAnimation(dialog)) return;
    std::string reason;
    const std::optional<TAnimationPlan> plan = dialog.Plan(reason);
    if (!plan) return ShowFailure(QString::fromStdString(reason));
    const TAnimationScene scene{Panel.ShownTexts(), Panel.Options(), Panel.ShownObjects(),
                                Panel.ShownParameters()};
    QProgressDialog progress(tr("Saving the animation..."), tr("Cancel"), 0, plan->Frames, &View);
    progress.setWindowTitle(tr("Save animation"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    std::atomic<int> drawn{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    TAnimationResult result;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            result = WriteAnimationFrames(scene, *plan, [&](int frames) {
                drawn = frames;
                return !stop.load();
            });
        } catch (const std::exception& error) { // memory for a frame, say
            result.Message = error.what();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    QTimer poll;
    poll.setInterval(20);
    int shown = 0;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (progress.wasCanceled()) stop = true;
        if (drawn == shown) return;
        shown = drawn;
        progress.setValue(shown);
        emit AnimationProgress(shown);
    });
    poll.start();
    progress.show();
    loop.exec();
    while (!done) { // the loop left early: the application ending
        stop = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    progress.close();
    if (!result.Message.empty()) ShowFailure(QString::fromStdString(result.Message));
}

// The panel's texts and objects as they stand, as Start would read them; the sampling the
// drawings keep is reused when it holds them, as it does for the picture shown.
void TViewMenu::ExportSurface() {
    if (Panel.Busy()) return;
    TFileQuestion question{true, tr("Export surface"), SurfaceFilters(), SurfaceFilter};
    const QString chosen = ChooseFile(question);
    if (chosen.isEmpty()) return;
    SurfaceFilter = question.Filter;
    std::optional<TSurfaceFormat> format = SurfaceFormatOfName(chosen.toStdString());
    const QString path = WithExtension(chosen, question.Filter, format.has_value());
    if (!format) format = SurfaceFormatOfName(path.toStdString());
    if (!format)
        return ShowFailure(tr("%1: the name must end in %2").arg(path, SurfaceExtensions()));
    const TPanelTexts texts = Panel.Texts(); // the inputs' formulas view these
    TDrawingInputs inputs;
    TDrawingEnd end;
    if (!ReadInputs(texts, inputs, end))
        return Panel.ShowSceneMessage({}, {}, end.Message, end.Message != MsgCompileBadNumber,
                                      texts, Panel.Parameters());
    inputs.Options = Panel.Options();
    const std::vector<TSceneObject>& objects = Panel.Objects();
    inputs.Objects = objects;
    inputs.Parameters = Panel.Parameters();
    TSceneSampling& sampling = Panel.SceneSampling();
    TSavedSurface saved;
    QApplication::setOverrideCursor(Qt::BusyCursor); // a fine grid takes a while to sample
    try {
        saved = SaveSurface(inputs, sampling, *format, TOutputTarget{path.toStdString()});
    } catch (const std::exception& error) { // memory for the points, say: nothing written
        saved.WriteError = tr("%1 was not written: %2").arg(path, error.what()).toStdString();
    }
    QApplication::restoreOverrideCursor();
    if (!saved.Message.empty())
        Panel.ShowSceneMessage(objects, saved.Source, saved.Message, saved.Fault, texts,
                               inputs.Parameters);
    if (!saved.WriteError.empty()) ShowFailure(QString::fromStdString(saved.WriteError));
}

void TViewMenu::OpenInputs() {
    if (Panel.Busy()) return;
    TFileQuestion question{false, tr("Open inputs"), SceneFilters, SceneFilters.front()};
    const QString path = ChooseFile(question);
    if (path.isEmpty()) return;
    std::string error;
    const std::optional<TScene> scene = ReadSceneFile(path.toStdString(), error);
    if (!scene) return ShowFailure(QString::fromStdString(error));
    Panel.ShowTexts(scene->Texts);
    Panel.SetOptions(scene->Options);
    Panel.SetObjects(scene->Objects);
    Panel.SetParameters(scene->Parameters);
    Panel.Plocha();
}

void TViewMenu::SaveInputsAs() {
    TFileQuestion question{true, tr("Save inputs as"), SceneFilters, SceneFilters.front()};
    const QString chosen = ChooseFile(question);
    if (chosen.isEmpty()) return;
    const bool named = !QFileInfo(chosen).suffix().isEmpty();
    const QString path = WithExtension(chosen, question.Filter, named);
    const std::string failure =
        WriteSceneFile(TOutputTarget{path.toStdString()}, Panel.Texts(), Panel.Options(),
                       Panel.Objects(), Panel.Parameters());
    if (!failure.empty()) ShowFailure(QString::fromStdString(failure));
}

void TViewMenu::ChooseExample(int index) {
    ChooseExample(Examples()[index]);
}

void TViewMenu::ChooseExample(const TExample& example) {
    if (Panel.Busy()) return;
    Panel.ShowTexts(TextsOf(example));
    Panel.SetObjects(ObjectsOf(example));
    Panel.SetParameters(ParametersOf(example));
    Panel.SetOptions(OptionsOf(example, Panel.Options()));
    Panel.Plocha();
}

void TViewMenu::ShowObjects() {
    Panel.ObjectsWindow().Open();
}

void TViewMenu::ShowParameters() {
    Panel.ParametersWindow().Open();
}

void TViewMenu::ShowControlPanel() {
    Panel.show();
    Panel.raise();
    Panel.activateWindow();
}

void TViewMenu::ShowFormulaGuide() {
    QMessageBox guide(QMessageBox::NoIcon, tr(FormulaGuideTitle), tr(FormulaGuide), QMessageBox::Ok,
                      &View);
    guide.setTextFormat(Qt::RichText);
    guide.exec();
}
