// The view window's menu (right button or the Menu key) and its shortcuts: saving and copying
// the picture, exporting the surface, opening and saving the inputs as a scene file, the
// examples, the grid, mesh, shading, hiding and axes, the Objects and Parameters windows,
// bringing back the control panel and the formula guide.
#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/output/picture_output.h"
#include "core/raster/picture.h"

class QAction;
class QKeySequence;
class QMenu;
class TControl_Panel;
class TDraw3D;
struct TExample;

// What a file dialog asks: to open or to save, with its caption and filters; the filter the
// user chose comes back in Filter.
struct TFileQuestion {
    bool Save = false;
    QString Caption;
    QStringList Filters;
    QString Filter; // the filter chosen first, and the one the user chose
};

// Asks for a file's name: empty when the user cancelled.
using TFileChooser = std::function<QString(TFileQuestion&)>;

class TAnimationDialog;
// Shows the Save animation dialog: true when it was accepted.
using TAnimationAsker = std::function<bool(TAnimationDialog&)>;

class TViewMenu : public QObject {
    Q_OBJECT

  public:
    TViewMenu(TControl_Panel& panel, TDraw3D& view);

    // The menu as it pops up; its actions also answer their shortcuts in the view window.
    QMenu& Menu() { return *Popup; }

    // Replaces the file dialogs, so that tests can answer them.
    void SetFileChooser(TFileChooser chooser) { ChooseFile = std::move(chooser); }
    // Replaces the Save animation dialog's showing, so that tests can fill it in.
    void SetAnimationAsker(TAnimationAsker asker) { AskAnimation = std::move(asker); }

    // The picture shown, drawn again from its inputs, objects and parameters and written in the
    // format that the name's ending (else the dialog's filter) chooses: PNG, SVG, PDF or PPM.
    void SavePictureAs();
    // The frames of the picture shown, its parameter chosen going from FROM to TO (or its
    // horizontal angle once round) as the dialog asks, drawn off the windows' thread with a
    // progress bar and Cancel, and written as WriteAnimationFrames writes them; a frame's
    // message or a failure is shown in a box, and nothing is written.
    void SaveAnimation();
    // The picture as shown, to the clipboard as an image.
    void CopyPicture();
    // The surface of the panel's inputs and its objects, sampled on the current grid, written as
    // OBJ, STL or PLY, as the name's ending (else the dialog's filter) chooses; nothing is
    // written when the sampling ends with a message, which is shown as Start shows it.
    void ExportSurface();
    // A scene file's inputs, choices, objects and parameters into the panel, then drawn as Start
    // draws them.
    void OpenInputs();
    // The panel's inputs, the choices that differ from the defaults, the objects and the
    // parameters into a scene file.
    void SaveInputsAs();
    // The example's texts, objects, parameters, hiding and axes into the panel, then drawn as
    // Start draws them with the grid, mesh and shading chosen; a plain example leaves no object
    // and no parameter. ChooseExample(index) chooses Examples()[index].
    void ChooseExample(int index);
    void ChooseExample(const TExample& example);

    void ShowObjects();
    void ShowParameters();

    void ShowControlPanel();
    void ShowFormulaGuide();

  signals:
    // While an animation is written: the frames drawn so far.
    void AnimationProgress(int frames);

  private:
    QAction* AddAction(const QString& text, const QKeySequence& shortcut,
                       void (TViewMenu::*slot)());
    void ShowFailure(const QString& text) const;
    TSavedPicture SaveShownPicture(TPictureFormat format, const TOutputTarget& target);

    TControl_Panel& Panel;
    TDraw3D& View;
    QMenu* Popup = nullptr;
    TFileChooser ChooseFile;
    TAnimationAsker AskAnimation;
    QString PictureFilter; // the picture filter chosen last
    QString SurfaceFilter; // the surface filter chosen last
    TPicture Saved;        // the picture drawn again for saving
};
