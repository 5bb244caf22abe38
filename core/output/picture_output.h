// The Start command's drawing made for a file, and the picture written in any format: what
// both programs call to save a picture.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "core/drawing/inputs.h"
#include "core/drawing/surface_drawing.h"
#include "core/output/output_file.h"
#include "core/output/picture_format.h"
#include "core/raster/picture.h"

// A picture's size in pixels, each side from 1 to MaxPictureSide.
struct TPictureSize {
    int Width = PictureWidth;
    int Height = PictureHeight;
};

// How a drawing made for a file ended.
struct TDrawingEnd {
    TDrawingReport Report;
    std::string Message; // "" when it finished; else its message, or a fault's text
    bool Fault = false;  // a fault stopped the drawing: the picture holds what was painted
};

// Sizes the picture (each side clamped into 1..MaxPictureSide) and draws the inputs' scene into
// it as Start draws it into the view window (end.Report.Source tells where a message came
// from). The inputs' formula texts and objects must outlive the call.
TDrawingEnd DrawPicture(const TDrawingInputs& inputs, TPictureSize size, TPicture& picture);

// Reads the fourteen texts into inputs, as Start reads them: false, with the message in end,
// for a malformed number ("Chybne cislo") or one too large for a double (the overflow fault's
// text; nothing is drawn then, so end.Fault stays false).
bool ReadInputs(const TPanelTexts& texts, TDrawingInputs& inputs, TDrawingEnd& end);

// Writes the picture that DrawPicture last drew from these inputs, with its end, in the format:
// PNG, PPM and GIF from its pixels; SVG and PDF from the cells' shapes in the painting's order
// (vector_drawing.h), which they take from the cell list that the drawing left, so no other
// drawing may come between. After a fault, the shapes painted before it. False when a write
// failed.
bool WriteDrawnPicture(const TDrawingInputs& inputs, const TPicture& picture,
                       const TDrawingEnd& end, TPictureFormat format, std::FILE* file);

// What to do with the file when a floating-point fault stops the drawing.
enum class TAfterFault {
    KeepFile,     // write nothing: an existing file stays as it was
    WritePainted, // write the picture as painted up to the fault, as the view window shows it
};

// What SavePicture did.
struct TSavedPicture {
    TDrawingEnd Drawing;
    std::string WriteError; // "" unless the target could not be written
    bool Written = false;   // the target holds the new picture
};

// Draws the texts with the options at the size and writes the picture to the target in the
// format through a safe write (output_file.h). A drawing that ends with a message writes nothing,
// nor does a fault unless afterFault says so: an existing file then stays as it was. The target is
// opened before the drawing, so one that cannot be written is reported beside the drawing's
// own message.
TSavedPicture SavePicture(const TPanelTexts& texts, const TSurfaceOptions& options,
                          TPictureSize size, TPictureFormat format, const TOutputTarget& target,
                          TPicture& picture, TAfterFault afterFault = TAfterFault::KeepFile);

// The same for a scene: the panel's texts and the objects it adds.
TSavedPicture SavePicture(const TPanelTexts& texts, const TSurfaceOptions& options,
                          std::span<const TSceneObject> objects, TPictureSize size,
                          TPictureFormat format, const TOutputTarget& target, TPicture& picture,
                          TAfterFault afterFault = TAfterFault::KeepFile);

// The same from inputs already read.
TSavedPicture SavePicture(const TDrawingInputs& inputs, TPictureSize size, TPictureFormat format,
                          const TOutputTarget& target, TPicture& picture,
                          TAfterFault afterFault = TAfterFault::KeepFile);
