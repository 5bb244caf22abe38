// The command line of linpersp-render: parsing it, checking that it makes sense, and its help.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/drawing/colours.h"
#include "core/drawing/inputs.h"
#include "core/output/picture_format.h"
#include "core/output/picture_output.h"
#include "core/output/surface_files.h"
#include "core/output/video_format.h"

// Where an input's text came from, for messages: an option, or a scene file's line.
struct TInputSource {
    std::string File; // "" for the command line or the default
    int Line = 0;
    bool Given = false; // by an option or a scene file
};

// The pieces of an output name that numbers the frames of a turntable: "frame%03d.png" is
// "frame", then the number at least 3 digits wide padded with zeros, then ".png".
struct TNumberedName {
    std::string Before;
    std::string After;
    int Width = 0;
    bool Zeros = false;

    // The name of frame number n.
    std::string Name(int n) const;
};

// An object added by --surface, --curve or --point: the fields its text gives, by their places
// among the kind's fields; the others keep the defaults of the object's number in the scene.
struct TObjectOption {
    std::string Option; // "--surface"
    std::string Text;   // as given: "fz=r*s;front=#ff0000"
    TObjectKind Kind = TObjectKind::Surface;
    std::vector<std::pair<int, std::string>> Fields;
};

// The command line as given, before it is checked.
struct TRenderOptions {
    TPanelTexts Texts;                              // the inputs, the defaults unless given
    std::array<TInputSource, EditCount> Sources{};  // where each text came from
    bool Y2Given = false;                           // --y2 on the command line
    std::optional<std::string> Output;              // -o FILE, "-" for the standard output
    std::optional<std::string> Format;              // --format WORD
    std::optional<std::string> Size;                // --size N or WxH
    std::optional<std::string> Turntable;           // --turntable N
    std::optional<std::string> Grid;                // --grid RxS
    std::optional<std::string> Mesh;                // --mesh N
    bool Shade = false;                             // --shade
    std::optional<std::string> Hiding;              // --hiding order|exact
    bool Axes = false;                              // --axes
    TSurfaceOptions SceneOptions;                   // the scene files' choices
    std::vector<TSceneObject> SceneObjects;         // the objects of the last scene that adds any
    std::string SceneObjectsFile;                   // that scene file
    std::vector<std::vector<int>> SceneObjectLines; // and the line of each of their fields
    std::vector<TObjectOption> ObjectOptions;       // --surface, --curve, --point, in order
    std::vector<TFormulaParameter> SceneParameters; // those of the last scene that declares any
    std::vector<std::string> ParameterOptions;      // the texts of --param, in order
    std::optional<std::string> Animate;             // --animate NAME=FROM:TO:FRAMES
    bool Partial = false;                           // --partial
    bool Info = false;                              // --info
    std::optional<std::string> Eval;                // --eval FORMULA
    std::optional<std::string> EvalR;               // --r
    std::optional<std::string> EvalS;               // --s
    std::vector<std::string> DrawingOptions;        // the options given that only a drawing takes
    bool Help = false;
    bool Version = false;
};

// Parses the arguments (without the program name) in order; options take their value as the
// next argument or after "=". --scene reads its file at once, so options after it override its
// values; a scene that adds objects replaces the objects of the scenes before it. --surface,
// --curve and --point take "name=value;name=value" with their kind's field names: an unknown
// name, a name given twice, an item without "=" or a structural value its field does not take
// is refused. Returns the options, or nothing with a one-line reason in error ("FILE:LINE: ..."
// for a scene file, "--curve: ..." for an object's option).
std::optional<TRenderOptions> ParseRenderOptions(const std::vector<std::string_view>& arguments,
                                                 std::string& error);

// The frames of --animate: the parameter Parameter (its place in the run's parameters) going
// from From to To.
struct TAnimation {
    size_t Parameter = 0;
    double From = 0;
    double To = 0;
};

// The most frames --animate draws.
constexpr int MaxAnimationFrames = 1000;

// Frame number frame of frames of a turntable: the horizontal angle alpha + 360 * frame /
// frames, computed in extended precision and stored as a double; frame 0 is alpha itself.
double FrameAngle(double alpha, int frame, int frames);

// How long an animation shows each frame: hundredths of a second (20 frames a second).
constexpr int AnimationFrameDelay = 5;

// The colours an animated GIF's frames index first, in this order, so that every frame indexes
// them alike and the file needs one colour table.
constexpr std::array<TColor, 4> AnimationColours{BackgroundColor, FrontColor, BackColor, EdgeColor};

// The one %d-style field of an output name ("%d", "%03d", "%5d"), "%%" standing for "%";
// nothing when it has none, or nothing with the reason for another use of "%".
std::optional<TNumberedName> ReadNumberedName(std::string_view name, std::string& reason);

// The value of frame number frame of frames (frames >= 1): from + frame (to - from) /
// (frames - 1), computed in extended precision and stored as a double; a single frame is at
// from. Too large for a double: overflow fault.
double AnimationValue(double from, double to, int frame, int frames);

// How messages name frame number frame: "frame 3", and where a parameter moves (its name not
// empty), its value there by AnimationValue: "frame 3 (t = 0.5)"; "frame 3" alone for a value
// beyond a double.
std::string AnimationFrameName(int frame, std::string_view parameter, double from, double to,
                               int frames);

// What a drawing run is to do, checked.
struct TDrawingRun {
    TPanelTexts Texts;                   // the top edge derived unless given
    TSurfaceOptions Options;             // the grid, mesh, shading, hiding and axes
    std::vector<TSceneObject> Objects;   // the scene's objects, then the options' objects
    TPictureSize Size;                   // 500 x 500 unless --size
    std::optional<TOutputTarget> Output; // nothing: no picture written (--info only)
    TPictureFormat Format = TPictureFormat::Png;
    std::optional<TSurfaceFormat> Surface;     // the sampled surface as a 3D file, not a picture
    std::vector<TFormulaParameter> Parameters; // the scene files' and --param's, checked
    int Frames = 0;                            // --turntable or --animate, else 0
    std::optional<TAnimation> Animation;       // --animate: the frames change a parameter
    std::optional<TNumberedName> Numbered;     // the frames as numbered files
    std::optional<TVideoFormat> Video;         // the frames as a video
    TAfterFault AfterFault = TAfterFault::KeepFile;
    bool Info = false;
};

// Checks a drawing's options: nothing to do, an empty output name, options that contradict
// each other, a malformed number in an option or a scene file (also in a visible object's
// field: "--surface: r1: not a number: '2,5'", "FILE:LINE: r1: ..."), an unknown format, a
// size, a frame count or a grid out of range, a mesh that is not a whole number, a hiding that
// is not order or exact, more than MaxAddedObjects objects in all; a --param or --animate
// whose text, name, numbers or range is refused ("--param: 'a=5': a: the value 5 is outside
// 0 to 1"), more than MaxParameters in all, --animate with --turntable. Returns the run, or nothing
// with a one-line reason in error. standardOutputIsTerminal: a binary picture is not written
// to a terminal.
std::optional<TDrawingRun> CheckDrawingRun(const TRenderOptions& options,
                                           bool standardOutputIsTerminal, std::string& error);

// The values of --eval's --r and --s.
struct TEvalRun {
    std::string Formula;
    double R = 0;
    double S = 0;
};

// Checks --eval's options: it takes none of a drawing's, and --r and --s must be numbers.
std::optional<TEvalRun> CheckEvalRun(const TRenderOptions& options, std::string& error);

// The text of --help.
std::string RenderUsage();
