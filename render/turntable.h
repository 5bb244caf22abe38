// Animations: the drawing's frames with an input changing from frame to frame (the turntable's
// horizontal angle going once round, or --animate's parameter), drawn by worker processes on
// every processor, written as one animated GIF, as a video (MP4 or WebM) or as numbered files.
#pragma once

#include "core/command/render_options.h"

// The inputs of frame number frame of the run: the turntable's angle, or the animated
// parameter's value set in parameters (a copy of the run's, which the inputs then view).
// Faults as FrameAngle and AnimationValue raise them.
void SetFrameInputs(const TDrawingRun& run, int frame, TDrawingInputs& inputs,
                    std::vector<TFormulaParameter>& parameters);

// Draws and writes the run's frames (run.Frames > 0), with a progress bar on standard error
// when progress is set. Reports on standard error and returns the exit status:
//   - an animated GIF or a video is written only when every frame draws (with --partial, a
//     frame that a fault stopped is shown as painted); a frame that ends with a message stops
//     the run, and an existing file stays as it was; a build or an installation that cannot
//     write videos says so before anything is drawn;
//   - numbered files are separate pictures: each frame that draws is written, one that does
//     not is named on standard error and leaves its file as it was;
//   - an animation stops at the first frame that ends with a message or a fault (told with
//     the parameter's value there), unless --partial paints that fault's frame.
// 0 on success, 1 when a frame ended with a message or a fault, 2 when a file could not be
// written (or a worker process failed).
int RunTurntable(const TDrawingRun& run, bool progress);
