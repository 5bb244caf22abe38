// The control panel: its controls, the view window's start-up, and the handlers of its events.
#include "windows/ControlPanel.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/drawing/message_problems.h"
#include "core/drawing/panel_layout.h"
#include "core/drawing/parameters.h"
#include "core/drawing/scene_drawing.h"
#include "core/drawing/surface_drawing.h"
#include "core/formula/messages.h"
#include "core/numeric/float_fault.h"
#include "windows/drawing_runner.h"
#include "windows/objects_window.h"
#include "windows/parameters_window.h"
#include "windows/view_interaction.h"
#include "windows/view_menu.h"
#include "windows/view_window.h"

namespace {

// Where the panel stands: its frame's top-left corner at (54, 100), outer size 308 x 224.
// Qt sizes a window by its client area and places it by its frame, so the outer size is
// mapped to a client area by the usual frame of a 4-pixel border and a 23-pixel caption bar:
// 300 x 197. The controls are placed relative to that client area.
constexpr int PanelLeft = 54;
constexpr int PanelTop = 100;
constexpr int FrameBorder = 4;
constexpr int CaptionBarHeight = 23;
constexpr int PanelClientWidth = 308 - 2 * FrameBorder;
constexpr int PanelClientHeight = 224 - CaptionBarHeight - FrameBorder;

// Where the view window goes at start-up: its frame at (370, 100), right of the panel.
constexpr int ViewLeft = 370;
constexpr int ViewTop = 100;

constexpr int ControlFontPixels = 10;
constexpr int StaticTextFontPixels = 15;

// "MS Sans Serif" at a character height of pixels. Where it is missing, a narrow sans-serif
// font at the same height, so that the captions fit the widths of their static texts as they
// do in the panel's own font; failing that, the system's sans-serif font.
QFont PanelFont(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Plain text: a message may quote what the user typed, which is never taken for markup.
void ShowModalMessage(const TMessage& message) {
    const QString text = message.ProblemLine.isEmpty()
                             ? message.Text
                             : message.Text + QLatin1Char('\n') + message.ProblemLine;
    QMessageBox box(message.Icon, message.Caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QWidget* CreateControl(const TControlRow& row, QWidget* panel) {
    QWidget* control = nullptr;
    QString name = QString::fromUtf8(row.Name ? row.Name : "");
    switch (row.Kind) {
    case TControlKind::Button: {
        auto* button = new QPushButton(QString::fromUtf8(row.Caption), panel);
        button->setAutoDefault(false);
        button->setDefault(false);
        control = button;
        break;
    }
    case TControlKind::StaticText: {
        auto* label = new QLabel(QString::fromUtf8(row.Caption), panel);
        label->setFont(PanelFont(StaticTextFontPixels));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFocusPolicy(Qt::NoFocus);
        control = label;
        break;
    }
    case TControlKind::Edit: {
        const TInputField& field = InputField(row.Edit);
        control = new QLineEdit(FromUtf8(field.Default), panel);
        control->setEnabled(!field.Derived); // Y2 follows from the other edges
        name = FromUtf8(field.EditName);
        break;
    }
    }
    control->setObjectName(name);
    control->setGeometry(row.Left, row.Top, row.Width, row.Height);
    return control;
}

} // namespace

TControl_Panel::TControl_Panel(TMessageShower showMessage)
    : ShowMessage(showMessage ? std::move(showMessage) : ShowModalMessage) {
    setObjectName(QStringLiteral("Control_Panel"));
    setWindowTitle(QStringLiteral("Lin. Perspective - Control Panel"));
    setFont(PanelFont(ControlFontPixels));
    resize(PanelClientWidth, PanelClientHeight);
    move(PanelLeft, PanelTop);
    CreateControls();
    for (const TEdit edit : {TEdit::X1, TEdit::X2, TEdit::Y1})
        Edit(edit)->installEventFilter(this);
    SetDraw3D();
    Runner = std::make_unique<TDrawingRunner>(*Draw3D, *this);
    Interaction = new TViewInteraction(*this, *Draw3D);
    Objects_Window = std::make_unique<TObjectsWindow>(*this);
    Parameters_Window = std::make_unique<TParametersWindow>(*this);
    Menu = new TViewMenu(*this, *Draw3D);
    connect(Draw3D.get(), &TDraw3D::Closing, this, &TControl_Panel::ViewClosing);
    // Esc stops the frames coming between two of them as well as during one.
    connect(Draw3D.get(), &TDraw3D::EscapeKey, this, &TControl_Panel::FrameStopped);
    LastStart = Texts();
    Shown = LastStart;
}

TControl_Panel::~TControl_Panel() {
    // No loss of focus may reach SetY2 while the windows are taken apart.
    for (const TEdit edit : {TEdit::X1, TEdit::X2, TEdit::Y1})
        Edit(edit)->removeEventFilter(this);
    Objects_Window.reset();
    Parameters_Window.reset();
    Runner.reset();
    Draw3D.reset();
}

// Creates the controls in the table's order, which is their tab order: Tab visits those that
// take the focus in it, passing by the static texts and the disabled EditY2.
void TControl_Panel::CreateControls() {
    QWidget* previous = nullptr;
    for (const TControlRow& row : PanelControls) {
        QWidget* control = CreateControl(row, this);
        if (row.Kind == TControlKind::Edit)
            Edits[static_cast<int>(row.Edit)] = static_cast<QLineEdit*>(control);
        if (row.Kind == TControlKind::StaticText) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, control);
        previous = control;
    }
    Start_Button = findChild<QPushButton*>(QStringLiteral("Start_Button"));
    Exit_Button = findChild<QPushButton*>(QStringLiteral("Exit_Button"));
    connect(Start_Button, &QPushButton::clicked, this, &TControl_Panel::Plocha);
    connect(Exit_Button, &QPushButton::clicked, this, &TControl_Panel::Exit);
}

// Creates the view window with a 500 x 500 client area and picture, puts it right of the
// panel and shows it.
void TControl_Panel::SetDraw3D() {
    Draw3D = std::make_unique<TDraw3D>();
    Draw3D->resize(PictureWidth, PictureHeight);
    Draw3D->PrepareImage(PictureWidth, PictureHeight);
    Draw3D->move(ViewLeft, ViewTop);
    Draw3D->setWindowTitle(QStringLiteral("Param Plane - Hide of Edges"));
    Draw3D->show();
}

// Runs an event handler's work; a fault it raises ends the work and is reported in a box
// with the application's title, so no exception ever leaves a handler.
template <typename TWork> void TControl_Panel::RunHandler(TWork&& work) const {
    try {
        work();
    } catch (const TFloatFault& fault) {
        ShowMessageBox(
            {ApplicationTitle, QMessageBox::Critical, FromUtf8(FloatFaultMessage(fault))});
    } catch (const std::exception& error) {
        ShowMessageBox({ApplicationTitle, QMessageBox::Critical, QString::fromUtf8(error.what())});
    } catch (...) {
        ShowMessageBox({ApplicationTitle, QMessageBox::Critical, QStringLiteral("Unknown error.")});
    }
}

TPanelTexts TControl_Panel::Texts() const {
    TPanelTexts texts;
    for (int index = 0; index < EditCount; ++index)
        texts.Text[index] = Edits[index]->text().toStdString();
    return texts;
}

void TControl_Panel::SelectEdit(TEdit edit) {
    QLineEdit* const target = Edit(edit);
    target->setFocus(Qt::OtherFocusReason);
    target->selectAll();
}

void TControl_Panel::ShowTexts(const TPanelTexts& texts) {
    for (int index = 0; index < EditCount; ++index) {
        const QString text = QString::fromStdString(texts.Text[index]);
        if (Edits[index]->text() != text) Edits[index]->setText(text);
    }
}

// The program's own messages in an error box, over the view window as it stands: a drawing
// whose formula fails has cleared the picture, and the screen shows that before the box waits.
void TControl_Panel::ShowDrawingError(std::string_view message) const {
    Draw3D->RepaintPicture();
    ShowMessageBox({QStringLiteral("Error"), QMessageBox::Critical, FromUtf8(message)});
}

// Reads the texts and draws them with the panel's objects: Start samples the scene anew and
// shows its repaints; a frame reuses the sampling where it can and shows only its end. True when
// the drawing ended without a message, a fault or a stop.
bool TControl_Panel::RunDrawing(TDrawingKind kind) {
    std::optional<TEdit> badNumber;
    bool clean = false;
    RunHandler([&] {
        const TPanelTexts texts = Texts();
        badNumber = ReadParameters(texts, ReadInputs);
        if (badNumber) return ShowDrawingError(MsgCompileBadNumber);
        Shown = texts;
        ShownAdded = AddedObjects;
        ShownValues = SceneParameters;
        Drawn = true;
        ReadInputs.Options = SurfaceOptions;
        ReadInputs.Objects = ShownAdded;
        ReadInputs.Parameters = ShownValues;
        if (kind == TDrawingKind::Start) {
            LastStart = texts;
            Draw3D->show();
        }
        const TDrawingInputs inputs = ReadInputs; // its formula texts view texts
        Draw3D->DeferExit(true);
        const TDrawingOutcome outcome = Runner->Run(
            [&](TPicture& picture, TDrawingHost& host, TDrawingReport& report) {
                if (kind == TDrawingKind::Start)
                    DrawScene(inputs, Sampling, picture, host, report);
                else
                    DrawSceneView(inputs, Sampling, picture, host, report);
            },
            kind == TDrawingKind::Start);
        Draw3D->DeferExit(false);
        if (ExitPending) return;
        if (!outcome.Fault.empty()) {
            ShowSceneMessage(ShownAdded, outcome.Report.Source, outcome.Fault, true, Shown,
                             ShownValues);
        } else if (!outcome.Report.Message.empty()) {
            Draw3D->RepaintPicture();
            ShowSceneMessage(ShownAdded, outcome.Report.Source, outcome.Report.Message, false,
                             Shown, ShownValues);
        } else {
            clean = !outcome.Report.Cancelled && !outcome.StopAsked;
        }
    });
    // The formula texts were views of this drawing's texts.
    ReadInputs.RovX = ReadInputs.RovY = ReadInputs.RovZ = {};
    ReadInputs.Objects = {};
    ReadInputs.Parameters = {};
    if (ExitPending) {
        QCoreApplication::exit(0);
        return false;
    }
    if (badNumber) SelectEdit(*badNumber);
    return clean && !badNumber;
}

// The focus goes to the object only when the objects are still those drawn: the Objects window
// takes changes while a drawing runs.
void TControl_Panel::ShowSceneMessage(std::span<const TSceneObject> objects,
                                      const TMessageSource& source, std::string_view text,
                                      bool fault, const TPanelTexts& texts,
                                      std::span<const TFormulaParameter> parameters) {
    ShowMessageBox({fault ? QString::fromUtf8(ApplicationTitle) : QStringLiteral("Error"),
                    QMessageBox::Critical, FromUtf8(SceneMessage(objects, source, text)),
                    FromUtf8(MessageProblemLine(text, source, texts, objects, parameters))});
    const auto index = static_cast<size_t>(source.Object - 1);
    if (source.Object > 0 && index < objects.size() && std::ranges::equal(objects, AddedObjects))
        Objects_Window->FocusField(index, source.Field);
}

void TControl_Panel::Plocha() {
    if (Drawing) return;
    Drawing = true;
    RunDrawing(TDrawingKind::Start);
    Drawing = false;
    if (FramePending) ScheduleFrame();
}

void TControl_Panel::SetOptions(const TSurfaceOptions& options) {
    if (options == SurfaceOptions) return;
    SurfaceOptions = options;
    emit OptionsChanged();
}

void TControl_Panel::SetObjects(std::vector<TSceneObject> objects) {
    if (objects == AddedObjects) return;
    AddedObjects = std::move(objects);
    emit ObjectsChanged();
}

void TControl_Panel::SetParameters(std::vector<TFormulaParameter> parameters) {
    assert(ParameterTableProblem(parameters).empty());
    if (parameters == SceneParameters) return;
    SceneParameters = std::move(parameters);
    emit ParametersChanged();
}

void TControl_Panel::RequestFrame() {
    FramePending = true;
    if (!Drawing) ScheduleFrame();
}

// The frame is drawn from the event loop, never inside the handler that asked for it, so that
// the newest request wins and no drawing starts inside another.
void TControl_Panel::ScheduleFrame() {
    if (FrameScheduled) return;
    FrameScheduled = true;
    QTimer::singleShot(0, this, &TControl_Panel::DrawFrame);
}

void TControl_Panel::DrawFrame() {
    FrameScheduled = false;
    if (Drawing || !FramePending) return;
    FramePending = false;
    Drawing = true;
    const bool clean = RunDrawing(TDrawingKind::Frame);
    Drawing = false;
    if (!clean) {
        FramePending = false;
        Interaction->Stop();
        emit FrameStopped();
    } else if (FramePending) {
        ScheduleFrame();
    }
}

// Closing the view window ends the program; a drawing under way is stopped first.
void TControl_Panel::ViewClosing() {
    if (!Runner->Running()) return;
    ExitPending = true;
    Runner->Cancel();
}

void TControl_Panel::Exit() {
    Draw3D->hide();
    QCoreApplication::exit(0);
}

void TControl_Panel::SetY2() {
    RunHandler([&] {
        const std::optional<std::string> text =
            ::SetY2(Texts(), ReadInputs.Window, Draw3D->width(), Draw3D->height());
        if (text) Edit(TEdit::Y2)->setText(QString::fromStdString(*text));
    });
}

bool TControl_Panel::IsWindowLimit(const QObject* object) const {
    return object == Edit(TEdit::X1) || object == Edit(TEdit::X2) || object == Edit(TEdit::Y1);
}

// Every loss of focus of the three window-limit edits, whatever its reason (Tab, a click,
// another window becoming active), derives Y2 anew.
bool TControl_Panel::eventFilter(QObject* watched, QEvent* event) {
    if (IsWindowLimit(watched) && event->type() == QEvent::FocusOut) SetY2();
    return QWidget::eventFilter(watched, event);
}

// The view window keeps the program running; closing the panel only hides it.
void TControl_Panel::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}
