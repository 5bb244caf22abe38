// The Start command's drawing of a whole scene: the panel's surface and the objects a scene
// adds, hidden by depth order or exactly. A scene of the panel's surface alone, hidden by
// order and without axes, is drawn exactly as the panel's surface is drawn.
#pragma once

#include "core/drawing/scene_sampling.h"
#include "core/drawing/surface_drawing.h"

// Whether the inputs draw the panel's surface alone: no visible added object, the order
// hiding, no axes.
bool IsPlainScene(const TDrawingInputs& inputs);

// Draws the scene of the inputs (inputs.Objects beside the panel's surface) into the picture,
// sampling every object anew. A message of the program's own ends the drawing with the picture
// cleared, shown through the host (the text alone: report.Source tells its object and field,
// SceneMessage words it); a fault propagates as TFloatFault with report.Source set, after the
// picture as painted so far has been repainted; a stop asked for ends it at once. A plain
// scene is DrawSurface's drawing, byte for byte.
void DrawScene(const TDrawingInputs& inputs, TSceneSampling& scene, TPicture& picture,
               TDrawingHost& host, TDrawingReport& report);

// As DrawScene, reusing every object whose texts are those sampled last: only the view is
// drawn anew where nothing else changed. A plain scene is DrawView's drawing.
void DrawSceneView(const TDrawingInputs& inputs, TSceneSampling& scene, TPicture& picture,
                   TDrawingHost& host, TDrawingReport& report);
