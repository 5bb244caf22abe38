// The examples draw their surfaces whole, without a message, the outside in the front colour;
// the scenes of several objects show every object in its colours.
#include "core/drawing/examples.h"

#include <gtest/gtest.h>

#include "core/drawing/axes.h"
#include "core/drawing/colours.h"
#include "core/drawing/parameters.h"
#include "core/drawing/scene_drawing.h"
#include "tests/support/test_support.h"

namespace {

// Whether no pixel but the background's lies within margin pixels of the picture's border:
// the surface is seen whole, no cell left out for a corner outside the picture.
bool SeenWhole(const TPicture& picture, int margin) {
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const bool border = x < margin || y < margin || x >= picture.Width() - margin ||
                                y >= picture.Height() - margin;
            if (border && picture.PixelAt(x, y) != BackgroundColor) return false;
        }
    }
    return true;
}

TEST(ExamplesTest, EachShowsItsSurfaceWholeWithTheOutsideInFront) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    ASSERT_GE(Examples().size(), 8u);
    for (const TExample& example : Examples()) {
        SCOPED_TRACE(example.Name);
        const TPanelTexts texts = TextsOf(example);
        // Y2 is what the panel derives from the other edges.
        TPictureWindow window;
        EXPECT_EQ(SetY2(texts, window, PictureWidth, PictureHeight), texts[TEdit::Y2]);
        TNoWindowHost host;
        TDrawingReport report;
        ASSERT_EQ(DrawTexts(texts, picture, host, report), std::nullopt);
        EXPECT_EQ(report.Message, "");
        EXPECT_GT(report.Cells, 1000);
        EXPECT_TRUE(SeenWhole(picture, 5));
        const int front = CountColour(picture, FrontColor);
        const int back = CountColour(picture, BackColor);
        EXPECT_GT(front + back, PictureWidth * PictureHeight / 10); // fills a good part
        // A one-sided strip and a helicoid show both sides; every other shows its outside.
        const std::string_view name = example.Name;
        if (name != "Moebius strip" && name != "Helicoid") {
            EXPECT_GT(front, 2 * back);
        }
    }
}

// The colours an object is painted in: a surface's front and back, a curve's or point's one.
std::vector<TColor> ColoursOf(const TSceneObject& object) {
    if (object.Kind != TObjectKind::Surface) return {*ReadColour(object.Text("colour"))};
    return {*ReadColour(object.Text("front")), *ReadColour(object.Text("back"))};
}

TEST(ExamplesTest, EachSceneShowsEveryObjectWholeInItsColours) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    static TSceneSampling scene;
    int scenes = 0;
    for (const TExample& example : Examples()) {
        if (example.Objects.empty()) continue;
        SCOPED_TRACE(example.Name);
        ++scenes;
        const TPanelTexts texts = TextsOf(example);
        const std::vector<TSceneObject> objects = ObjectsOf(example);
        TDrawingInputs inputs;
        ASSERT_EQ(ReadParameters(texts, inputs), std::nullopt);
        inputs.Options = OptionsOf(example, {});
        inputs.Objects = objects;
        TNoWindowHost host;
        TDrawingReport report;
        DrawScene(inputs, scene, picture, host, report);
        EXPECT_EQ(report.Message, "");
        EXPECT_TRUE(SeenWhole(picture, 5));
        // The panel's surface shows its outside, and so does every added surface.
        EXPECT_GT(CountColour(picture, FrontColor), PictureWidth * PictureHeight / 20);
        for (size_t k = 0; k < objects.size(); ++k) {
            SCOPED_TRACE(ObjectName(objects, k));
            const std::vector<TColor> colours = ColoursOf(objects[k]);
            const int shown = CountColour(picture, colours[0]);
            if (objects[k].Kind == TObjectKind::Surface) {
                EXPECT_GT(shown, PictureWidth * PictureHeight / 20);
                EXPECT_GT(shown, 2 * CountColour(picture, colours[1]));
            } else {
                EXPECT_GT(shown, objects[k].Kind == TObjectKind::Curve ? 500 : 20);
            }
        }
        if (example.Axes) {
            EXPECT_GT(CountColour(picture, AxesColour), 100);
        }
    }
    EXPECT_GE(scenes, 4);
}

TEST(ExamplesTest, EachParameterExampleDrawsWholeAcrossItsRange) {
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    static TSceneSampling scene;
    ASSERT_GE(ParameterExamples().size(), 2u);
    for (const TExample& example : ParameterExamples()) {
        SCOPED_TRACE(example.Name);
        const TPanelTexts texts = TextsOf(example);
        TPictureWindow window;
        EXPECT_EQ(SetY2(texts, window, PictureWidth, PictureHeight), texts[TEdit::Y2]);
        std::vector<TFormulaParameter> parameters = ParametersOf(example);
        ASSERT_FALSE(parameters.empty());
        EXPECT_EQ(ParameterTableProblem(parameters), "");
        TDrawingInputs inputs;
        ASSERT_EQ(ReadParameters(texts, inputs), std::nullopt);
        inputs.Parameters = parameters;
        std::vector<int> fronts;
        for (const double value : {parameters[0].Min, parameters[0].Value, parameters[0].Max}) {
            SCOPED_TRACE(value);
            parameters[0].Value = value;
            TNoWindowHost host;
            TDrawingReport report;
            DrawScene(inputs, scene, picture, host, report);
            EXPECT_EQ(report.Message, "");
            EXPECT_TRUE(SeenWhole(picture, 5));
            const int front = CountColour(picture, FrontColor);
            EXPECT_GT(front, PictureWidth * PictureHeight / 20);
            EXPECT_GT(front, CountColour(picture, BackColor));
            fronts.push_back(front);
        }
        // The value changes the surface, not only its place.
        EXPECT_NE(fronts[0], fronts[2]);
    }
}

} // namespace
