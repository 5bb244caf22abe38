// The examples: each row the texts X1, X2, Y1, Y2, R1, R2, S1, S2, x, y, z, alpha, beta, D, and
// for a scene of several objects the fields of the objects it adds.
#include "core/drawing/examples.h"

#include <array>
#include <string>

namespace {

// A plane z = 0.5 + (x - y)/3 through a sphere of radius 2, its front side up.
constexpr std::array<TExampleField, 8> CuttingPlane{{
    {"fx", "s"},
    {"fy", "r"},
    {"fz", "0.5+(s-r)/3"},
    {"r1", "-2.6"},
    {"r2", "2.6"},
    {"s1", "-2.6"},
    {"s2", "2.6"},
    {"grid", "26x26"},
}};
constexpr std::array<TExampleObject, 1> SphereAndPlane{{{TObjectKind::Surface, CuttingPlane}}};

// A cylinder of radius 1 along the y axis, crossing the panel's one along the z axis.
constexpr std::array<TExampleField, 8> CrossingCylinder{{
    {"fx", "cos(r)"},
    {"fy", "s"},
    {"fz", "sin(r)"},
    {"r1", "0"},
    {"r2", "6.2832"},
    {"s1", "-2.5"},
    {"s2", "2.5"},
    {"grid", "80x20"},
}};
constexpr std::array<TExampleObject, 1> CrossingCylinders{
    {{TObjectKind::Surface, CrossingCylinder}}};

// Viviani's curve (1 + cos r, sin r, 2 sin(r/2)): where the sphere of radius 2 about the origin
// meets the cylinder (x - 1)^2 + y^2 = 1, which passes through its centre.
constexpr std::array<TExampleField, 8> VivianiCylinder{{
    {"fx", "1+sin(r)"},
    {"fy", "cos(r)"},
    {"fz", "s"},
    {"r1", "0"},
    {"r2", "6.2832"},
    {"s1", "-2.2"},
    {"s2", "2.2"},
    {"grid", "80x20"},
}};
constexpr std::array<TExampleField, 7> VivianiCurve{{
    {"fx", "1+cos(r)"},
    {"fy", "sin(r)"},
    {"fz", "2*sin(r/2)"},
    {"r1", "0"},
    {"r2", "12.5664"},
    {"steps", "400"},
    {"width", "3"},
}};
constexpr std::array<TExampleObject, 2> Viviani{{
    {TObjectKind::Surface, VivianiCylinder},
    {TObjectKind::Curve, VivianiCurve},
}};

// The plane that touches the torus of radii 3 and 1 at (3 + 1/sqrt 2, 0, 1/sqrt 2), where
// s = 45 degrees on its outer side, spanned by the torus's two directions there.
constexpr std::array<TExampleField, 8> TangentPlane{{
    {"fx", "3+(1-r)*sqrt(2)/2"},
    {"fy", "s"},
    {"fz", "(1+r)*sqrt(2)/2"},
    {"r1", "-1.5"},
    {"r2", "1.5"},
    {"s1", "-1.5"},
    {"s2", "1.5"},
    {"grid", "20x20"},
}};
constexpr std::array<TExampleField, 4> PointOfContact{{
    {"x", "3+sqrt(2)/2"},
    {"y", "0"},
    {"z", "sqrt(2)/2"},
    {"size", "8"},
}};
constexpr std::array<TExampleObject, 2> TorusAndPlane{{
    {TObjectKind::Surface, TangentPlane},
    {TObjectKind::Point, PointOfContact},
}};

constexpr std::array<TExample, 13> ExampleList{{
    {"Torus",
     {"-6.9", "7", "-7.7", "6.20", "0", "6.2832", "0", "6.2832", "sin(r)*(4+2*cos(s))",
      "cos(r)*(4+2*cos(s))", "2*sin(s)", "30", "35", "20"}},
    {"Sphere",
     {"-1.2", "1.2", "-1.2", "1.20", "0", "6.2832", "0", "3.1416", "sin(s)*cos(r)", "sin(s)*sin(r)",
      "cos(s)", "30", "25", "6"}},
    {"Moebius strip",
     {"-2.9", "2.9", "-3.1", "2.70", "0", "6.2832", "-0.6", "0.6", "(2+s*cos(r/2))*cos(r)",
      "(2+s*cos(r/2))*sin(r)", "s*sin(r/2)", "40", "35", "10"}},
    {"Helicoid",
     {"-2.7", "2.7", "-0.7", "4.70", "0", "12.5664", "-1", "1", "s*cos(r)", "s*sin(r)", "r/3", "30",
      "20", "12"}},
    {"Saddle",
     {"-2.6", "2.3", "-2.5", "2.40", "-1.5", "1.5", "-1.5", "1.5", "s", "r", "(sqr(s)-sqr(r))/2",
      "35", "30", "10"}},
    {"Cone",
     {"-2.2", "2.3", "-1.8", "2.70", "0", "6.2832", "0", "2", "s*cos(r)", "s*sin(r)", "2-s", "30",
      "20", "10"}},
    {"Hyperboloid",
     {"-2.3", "2.4", "-2.6", "2.10", "0", "6.2832", "-1.5", "1.5", "sqrt(1+sqr(s))*sin(r)",
      "sqrt(1+sqr(s))*cos(r)", "s", "30", "15", "10"}},
    {"Ripple",
     {"-5.2", "4.4", "-5.4", "4.20", "-3", "3", "-3", "3", "s", "r", "sin(sqrt(sqr(r)+sqr(s))*3)/3",
      "30", "35", "15"}},
    {"Enneper surface",
     {"-3.8", "3.6", "-4.5", "2.90", "-1.2", "1.2", "-1.2", "1.2", "r-r^3/3+r*sqr(s)",
      "s-s^3/3+s*sqr(r)", "sqr(r)-sqr(s)", "30", "35", "10"}},
    {"Sphere and plane",
     {"-4.8", "3.8", "-4.4", "4.20", "0", "6.2832", "0", "3.1416", "2*sin(s)*cos(r)",
      "2*sin(s)*sin(r)", "2*cos(s)", "30", "25", "12"},
     SphereAndPlane,
     THiding::Exact},
    {"Crossing cylinders",
     {"-2.9", "3.4", "-3", "3.30", "0", "6.2832", "-2.5", "2.5", "sin(r)", "cos(r)", "s", "30",
      "25", "12"},
     CrossingCylinders,
     THiding::Exact},
    {"Viviani's curve",
     {"-2.9", "4.1", "-3.4", "3.60", "0", "6.2832", "0", "3.1416", "2*sin(s)*cos(r)",
      "2*sin(s)*sin(r)", "2*cos(s)", "30", "25", "12"},
     Viviani,
     THiding::Exact,
     true},
    {"Torus and tangent plane",
     {"-4.8", "4.6", "-5.3", "4.10", "0", "6.2832", "0", "6.2832", "(3+cos(s))*sin(r)",
      "(3+cos(s))*cos(r)", "sin(s)", "30", "25", "20"},
     TorusAndPlane,
     THiding::Exact},
}};

// The tube of a torus grows from radius 1 while its centre circle shrinks from radius 4, until
// at t = 1 the outer half of the tube is a sphere of radius 4.
constexpr std::array<TExampleParameter, 1> TubeGrowth{{{"t", 0.5, 0, 1, 0.05}}};

// A surface of revolution about the z axis whose profile 1.5 + k s^2 bends from a barrel
// (k < 0) through a cylinder (k = 0) to a flaring hyperboloid-like waist (k > 0).
constexpr std::array<TExampleParameter, 1> ProfileBend{{{"k", 0.4, -0.5, 0.8, 0.05}}};

constexpr std::array<TExample, 2> ParameterExampleList{{
    {"Torus into sphere",
     {"-6", "6", "-6", "6.00", "0", "6.2832", "-1.5708", "1.5708",
      "sin(r)*(4*(1-t)+(1+3*t)*cos(s))", "cos(r)*(4*(1-t)+(1+3*t)*cos(s))", "(1+3*t)*sin(s)", "30",
      "30", "25"},
     {},
     THiding::Order,
     false,
     TubeGrowth},
    {"Changing profile",
     {"-4.2", "4.2", "-4.4", "4.00", "0", "6.2832", "-1.5", "1.5", "(1.5+k*sqr(s))*sin(r)",
      "(1.5+k*sqr(s))*cos(r)", "s", "30", "20", "15"},
     {},
     THiding::Order,
     false,
     ProfileBend},
}};

} // namespace

std::span<const TExample> Examples() {
    return ExampleList;
}

std::span<const TExample> ParameterExamples() {
    return ParameterExampleList;
}

std::vector<TFormulaParameter> ParametersOf(const TExample& example) {
    std::vector<TFormulaParameter> parameters;
    for (const TExampleParameter& parameter : example.Parameters)
        parameters.push_back({std::string(parameter.Name), parameter.Value, parameter.Min,
                              parameter.Max, parameter.Step});
    return parameters;
}

TPanelTexts TextsOf(const TExample& example) {
    TPanelTexts texts;
    for (int index = 0; index < EditCount; ++index)
        texts.Text[index] = std::string(example.Texts[index]);
    return texts;
}

std::vector<TSceneObject> ObjectsOf(const TExample& example) {
    std::vector<TSceneObject> objects;
    for (const TExampleObject& added : example.Objects) {
        int number = added.Kind == TObjectKind::Surface ? 2 : 1;
        for (const TSceneObject& before : objects) {
            if (before.Kind == added.Kind) ++number;
        }
        TSceneObject object = NewSceneObject(added.Kind, number);
        for (const TExampleField& field : added.Fields)
            object.Text(field.Name) = std::string(field.Text);
        objects.push_back(std::move(object));
    }
    return objects;
}

TSurfaceOptions OptionsOf(const TExample& example, TSurfaceOptions options) {
    options.Hiding = example.Hiding;
    options.Axes = example.Axes;
    return options;
}
