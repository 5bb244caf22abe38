// The examples: each row the texts X1, X2, Y1, Y2, R1, R2, S1, S2, x, y, z, alpha, beta, D.
#include "core/drawing/examples.h"

#include <array>
#include <string>

namespace {

constexpr std::array<TExample, 9> ExampleList{{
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
}};

} // namespace

std::span<const TExample> Examples() {
    return ExampleList;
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
