// Scenes of several objects for the tests and benchmarks: the panel's texts, the drawing's
// choices and the added objects, and their drawing without a window.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/drawing/parameters.h"
#include "core/drawing/scene_drawing.h"
#include "core/drawing/scene_objects.h"

struct TTestScene {
    TPanelTexts Texts;
    TSurfaceOptions Options;
    std::vector<TSceneObject> Objects;

    // Sets the panel's texts.
    TTestScene& Panel(std::initializer_list<std::pair<TEdit, std::string>> texts) {
        for (const auto& [edit, text] : texts)
            Texts[edit] = text;
        return *this;
    }
    // Adds an object of the kind with these fields, the rest its defaults.
    TTestScene& Add(TObjectKind kind,
                    std::initializer_list<std::pair<std::string, std::string>> fields) {
        int number = kind == TObjectKind::Surface ? 2 : 1;
        for (const TSceneObject& object : Objects)
            number += object.Kind == kind;
        TSceneObject object = NewSceneObject(kind, number);
        for (const auto& [name, text] : fields)
            object.Text(name) = text;
        Objects.push_back(std::move(object));
        return *this;
    }
};

// A sphere of radius 2 about the origin as the panel's surface, on a grid of side x side.
inline TTestScene SphereScene(int side) {
    TTestScene scene;
    scene.Panel({{TEdit::RovX, "2*cos(r)*cos(s)"},
                 {TEdit::RovY, "2*sin(r)*cos(s)"},
                 {TEdit::RovZ, "2*sin(s)"},
                 {TEdit::R1, "0"},
                 {TEdit::R2, "6.2832"},
                 {TEdit::S1, "-1.5708"},
                 {TEdit::S2, "1.5708"},
                 {TEdit::X1, "-4"},
                 {TEdit::X2, "4"},
                 {TEdit::Y1, "-4"},
                 {TEdit::Y2, "4"}});
    scene.Options.Grid = {side, side};
    return scene;
}

// The sphere cut by a slanting plane, both on grids of side x side.
inline TTestScene SphereAndPlane(int side, THiding hiding) {
    TTestScene scene = SphereScene(side);
    const std::string grid = std::to_string(side) + "x" + std::to_string(side);
    scene.Add(TObjectKind::Surface,
              {{"fx", "3*r"}, {"fy", "3*s"}, {"fz", "0.5+0.3*r"}, {"grid", grid}});
    scene.Options.Hiding = hiding;
    return scene;
}

// Two surfaces that cross along a curve: a saddle and a wave, each on side x side cells.
inline TTestScene CrossingSurfaces(int side, THiding hiding) {
    TTestScene scene;
    const std::string grid = std::to_string(side) + "x" + std::to_string(side);
    scene.Panel({{TEdit::RovX, "r"},
                 {TEdit::RovY, "s"},
                 {TEdit::RovZ, "(sqr(r)-sqr(s))/2"},
                 {TEdit::R1, "-1.5"},
                 {TEdit::R2, "1.5"},
                 {TEdit::S1, "-1.5"},
                 {TEdit::S2, "1.5"},
                 {TEdit::X1, "-2.6"},
                 {TEdit::X2, "2.3"},
                 {TEdit::Y1, "-2.5"},
                 {TEdit::Y2, "2.4"},
                 {TEdit::Alfa, "35"},
                 {TEdit::Beta, "30"},
                 {TEdit::D, "10"}});
    scene.Options.Grid = {side, side};
    scene.Add(TObjectKind::Surface, {{"fx", "r"},
                                     {"fy", "s"},
                                     {"fz", "sin(2*r)*cos(2*s)/2"},
                                     {"r1", "-1.5"},
                                     {"r2", "1.5"},
                                     {"s1", "-1.5"},
                                     {"s2", "1.5"},
                                     {"grid", grid}});
    scene.Options.Hiding = hiding;
    return scene;
}

// Draws the scene as Start draws it (resample) or as a new view of what the sampling holds.
inline void DrawTestScene(const TTestScene& scene, TSceneSampling& sampling, TPicture& picture,
                          TDrawingHost& host, TDrawingReport& report, bool resample = true) {
    TDrawingInputs inputs;
    ReadParameters(scene.Texts, inputs);
    inputs.Options = scene.Options;
    inputs.Objects = scene.Objects;
    if (resample) DrawScene(inputs, sampling, picture, host, report);
    else DrawSceneView(inputs, sampling, picture, host, report);
}

// A scene file of a torus whose tube has the radius t and whose curve climbs by t: the panel's
// surface and an added object both read the parameter.
inline constexpr char TubeScene[] = "x1 = -6\nx2 = 6\ny1 = -6\ny2 = 6.00\n"
                                    "r1 = 0\nr2 = 6.2832\ns1 = 0\ns2 = 6.2832\n"
                                    "fx = sin(r)*(4+t*cos(s))\nfy = cos(r)*(4+t*cos(s))\n"
                                    "fz = t*sin(s)\n"
                                    "alpha = 30\nbeta = 30\ndistance = 25\n"
                                    "param = t 1.5 0.5 3\n"
                                    "[curve]\nfx = 5*cos(r)\nfy = 5*sin(r)\nfz = t*r/3\n";
