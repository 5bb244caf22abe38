// The control panel: the inputs of a drawing, the Start and Exit buttons, and the start-up of
// the view window.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "core/drawing/inputs.h"
#include "core/drawing/sampling.h"
#include "core/drawing/scene_objects.h"
#include "core/drawing/scene_sampling.h"
#include "core/drawing/surface_options.h"
#include "core/formula/formula_parameters.h"

class QLineEdit;
class QPushButton;
class TDraw3D;
class TDrawingRunner;
class TObjectsWindow;
class TParametersWindow;
class TViewInteraction;
class TViewMenu;

// The application's title: the caption of the box that reports a floating-point fault.
inline constexpr char ApplicationTitle[] = "linpersp";

// What a message box shows: its caption, its icon, its text, and under the text on a line of
// its own what is wrong in a formula (MessageProblemLine), or "".
struct TMessage {
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::Critical;
    QString Text;
    QString ProblemLine = {};

    // The same box: the problem line follows from the text and the texts drawn, and is
    // compared apart where it matters.
    bool operator==(const TMessage& other) const {
        return Caption == other.Caption && Icon == other.Icon && Text == other.Text;
    }
};

// Shows a message; by default a modal box with one OK button.
using TMessageShower = std::function<void(const TMessage&)>;

// The control panel window. Creating it creates, places and shows the view window (SetDraw3D)
// before the panel itself is shown; the panel owns it. Closing the panel by its frame only
// hides it.
class TControl_Panel : public QWidget {
    Q_OBJECT

  public:
    explicit TControl_Panel(TMessageShower showMessage = {});
    ~TControl_Panel() override;

    // Start: reads the inputs and draws the scene, on a worker thread while the windows keep
    // answering (Esc or closing the view window stops it; the panel takes no input meanwhile).
    // A second Start while a drawing runs (or inside its message box) is ignored; after a
    // malformed number, "Chybne cislo" is shown and its edit gets the focus with its whole
    // text selected.
    void Plocha();
    // Exit: hides the view window and ends the event loop at once.
    void Exit();
    // Derives the top edge Y2 from X1, X2, Y1 and the view window's client size into EditY2;
    // EditY2 keeps its text when one of the three is malformed.
    void SetY2();

    // The texts of the edits, and new ones shown in them (only the edits whose text changes).
    TPanelTexts Texts() const;
    void ShowTexts(const TPanelTexts& texts);
    // The texts of the last Start (the defaults before the first), and of the last drawing,
    // Start's or a frame's, whose numbers could be read: the picture shown.
    const TPanelTexts& LastStartTexts() const { return LastStart; }
    const TPanelTexts& ShownTexts() const { return Shown; }

    // The objects the scene adds to the panel's surface (none to begin with), drawn by every
    // drawing from the next one on; setting others announces them (ObjectsChanged) and draws
    // nothing by itself. ShownObjects are those of the picture shown, as ShownTexts.
    const std::vector<TSceneObject>& Objects() const { return AddedObjects; }
    void SetObjects(std::vector<TSceneObject> objects);
    const std::vector<TSceneObject>& ShownObjects() const { return ShownAdded; }

    // The scene's parameters (none to begin with), a sound table (ParameterTableProblem), which
    // every formula of every drawing reads from the next one on; setting others announces them
    // (ParametersChanged) and draws nothing by itself. ShownParameters are those of the picture
    // shown, as ShownTexts.
    const std::vector<TFormulaParameter>& Parameters() const { return SceneParameters; }
    void SetParameters(std::vector<TFormulaParameter> parameters);
    const std::vector<TFormulaParameter>& ShownParameters() const { return ShownValues; }

    // Shows a message box with one OK button (or what replaces it for the tests).
    void ShowMessageBox(const TMessage& message) const { ShowMessage(message); }
    // A drawing's message (or a fault's text) as Start shows it: in a box "Error" (a fault's
    // under the program's title), after the object it comes from ("surface 2, y(r,s): Chybny
    // vyraz"; the panel's own surface's messages bare), and under it the line that says what
    // is wrong in the formula of texts, objects and parameters that it points at, if any. When
    // it comes from one of the panel's objects, the Objects window then opens on that object's
    // field.
    void ShowSceneMessage(std::span<const TSceneObject> objects, const TMessageSource& source,
                          std::string_view text, bool fault, const TPanelTexts& texts,
                          std::span<const TFormulaParameter> parameters);

    // Asks for a frame: a drawing of the panel's texts and objects as a new view of the scene,
    // which reuses each object sampled before whose formulas and limits are the same, and shows
    // only its end. At most one frame waits while another drawing runs; the newest texts win.
    void RequestFrame();
    // Whether a drawing runs or a frame waits.
    bool Busy() const { return Drawing || FramePending || FrameScheduled; }

    // The grid, mesh, shading, hiding and axes of every drawing from the next one on (the
    // defaults to begin with); setting others announces them (OptionsChanged) and draws nothing
    // by itself.
    const TSurfaceOptions& Options() const { return SurfaceOptions; }
    void SetOptions(const TSurfaceOptions& options);
    // Whether a drawing has been made since the program started: a picture to redraw.
    bool HasDrawn() const { return Drawn; }
    // The surface as the drawings sampled it last, which others may reuse or sample anew
    // between drawings (never while Busy()).
    TSurfaceSampling& SurfaceSampling() { return Sampling.Panel; }
    TSceneSampling& SceneSampling() { return Sampling; }

    QLineEdit* Edit(TEdit edit) const { return Edits[static_cast<int>(edit)]; }
    QPushButton* StartButton() const { return Start_Button; }
    QPushButton* ExitButton() const { return Exit_Button; }
    TDraw3D& ViewWindow() const { return *Draw3D; }
    TViewMenu& ViewMenu() const { return *Menu; }
    TObjectsWindow& ObjectsWindow() const { return *Objects_Window; }
    TParametersWindow& ParametersWindow() const { return *Parameters_Window; }
    // The numbers as last read by Start or SetY2 (the formula texts are not kept).
    const TDrawingInputs& Inputs() const { return ReadInputs; }

  signals:
    void OptionsChanged();
    void ObjectsChanged();
    void ParametersChanged();
    // A frame ended with a message, a fault or a stop (Esc), or Esc came between two frames:
    // what asks for frames by itself stops asking.
    void FrameStopped();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class TDrawingKind { Start, Frame };

    void CreateControls();
    void SetDraw3D();
    template <typename TWork> void RunHandler(TWork&& work) const;
    void SelectEdit(TEdit edit);
    bool RunDrawing(TDrawingKind kind);
    void ShowDrawingError(std::string_view message) const;
    void ScheduleFrame();
    void DrawFrame();
    void ViewClosing();
    bool IsWindowLimit(const QObject* object) const;

    TMessageShower ShowMessage;
    QPushButton* Start_Button = nullptr;
    QPushButton* Exit_Button = nullptr;
    std::array<QLineEdit*, EditCount> Edits{}; // indexed by TEdit
    std::unique_ptr<TDraw3D> Draw3D;
    std::unique_ptr<TDrawingRunner> Runner;
    std::unique_ptr<TObjectsWindow> Objects_Window;
    std::unique_ptr<TParametersWindow> Parameters_Window;
    TViewInteraction* Interaction = nullptr;
    TViewMenu* Menu = nullptr;
    TDrawingInputs ReadInputs;
    TSurfaceOptions SurfaceOptions;
    TSceneSampling Sampling;
    TPanelTexts LastStart;
    TPanelTexts Shown;
    std::vector<TSceneObject> AddedObjects;
    std::vector<TSceneObject> ShownAdded; // the drawing's own: the panel's may change meanwhile
    std::vector<TFormulaParameter> SceneParameters;
    std::vector<TFormulaParameter> ShownValues; // the drawing's own, as ShownAdded
    bool Drawing = false;
    bool Drawn = false;
    bool FramePending = false;
    bool FrameScheduled = false;
    bool ExitPending = false;
};
