// Save animation: the dialog that asks for the frames and the file, and the writing of the
// frames, those of linpersp-render --animate (a parameter from FROM to TO) or --turntable (the
// horizontal angle once round), as an animated GIF, numbered files or a video.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QDialog>

#include "core/command/render_options.h"
#include "core/drawing/inputs.h"
#include "core/drawing/scene_objects.h"
#include "core/drawing/surface_options.h"
#include "core/formula/formula_parameters.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// What the file's name asks for.
enum class TAnimationKind { Gif, Numbered, Video };

struct TAnimationFile {
    TAnimationKind Kind = TAnimationKind::Gif;
    std::string Path;
    std::optional<TNumberedName> Numbered;       // for numbered files
    TPictureFormat Format = TPictureFormat::Gif; // of each numbered file
    TVideoFormat Video = TVideoFormat::Mp4;
};

// The kind of file a name asks for: ".gif" an animated GIF, a %d field numbered pictures
// ("frame%03d.png", any picture format), ".mp4" or ".webm" a video (where this build can write
// one). Nothing, with the reason, for any other name.
std::optional<TAnimationFile> AnimationFileOfName(const std::string& path, std::string& reason);

// The frames and the file the dialog asks for.
struct TAnimationPlan {
    std::optional<size_t> Parameter; // its place in the scene's parameters; nothing: turntable
    double From = 0;
    double To = 0;
    int Frames = 1; // 1 to MaxAnimationFrames
    TAnimationFile File;
};

// The scene drawn in every frame, as the picture shown was drawn.
struct TAnimationScene {
    TPanelTexts Texts;
    TSurfaceOptions Options;
    std::vector<TSceneObject> Objects;
    std::vector<TFormulaParameter> Parameters;
};

// How writing the frames ended: Message "" when the file (or every numbered file) was
// written; else why not ("frame 2 (t = 0.5): Dělení nulou", "cannot write ..."). Cancelled:
// progress asked to stop.
struct TAnimationResult {
    std::string Message;
    bool Cancelled = false;
};

// Draws the frames in order on the calling thread (the core's drawing: no other drawing may
// run meanwhile) and writes them 500 x 500 as linpersp-render does. progress(frames drawn) is
// called after each frame and returns false to stop. A GIF or a video is written only when
// every frame draws: a frame's message, a fault, a failed write or a stop leaves an existing
// file as it was. Numbered files are written one by one, up to the frame that stops them.
TAnimationResult WriteAnimationFrames(const TAnimationScene& scene, const TAnimationPlan& plan,
                                      const std::function<bool(int)>& progress);

// The dialog: the parameter (or the turntable), FROM, TO, FRAMES and the file's name. OK is
// taken only when the fields make a plan; else the reason is shown in the dialog, as text.
class TAnimationDialog : public QDialog {
    Q_OBJECT

  public:
    TAnimationDialog(std::span<const TFormulaParameter> parameters, QWidget* parent);

    // The plan the fields give, or nothing with the reason: a number that is not one or is
    // outside the parameter's range ("t: the value 9 is outside 0 to 4"), a name that chooses
    // no file AnimationFileOfName takes.
    std::optional<TAnimationPlan> Plan(std::string& reason) const;

    void accept() override;

    // For the tests: the fields. The choice's first item is the turntable, then the
    // parameters in their order.
    QComboBox* ParameterChoice() const { return Choice; }
    QLineEdit* FromEdit() const { return From; }
    QLineEdit* ToEdit() const { return To; }
    QSpinBox* FramesBox() const { return Frames; }
    QLineEdit* FileEdit() const { return File; }

  private:
    void ShowChoice();
    void Browse();

    std::vector<TFormulaParameter> Parameters;
    QComboBox* Choice = nullptr;
    QLineEdit* From = nullptr;
    QLineEdit* To = nullptr;
    QSpinBox* Frames = nullptr;
    QLineEdit* File = nullptr;
    QLabel* Problem = nullptr;
};
