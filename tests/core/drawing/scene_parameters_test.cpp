// A scene's parameters in its drawing: every formula reads them, a drawing with a parameter is
// the drawing with its value written in, a new value is sampled anew on every path, and a
// message is traced to its object and field as before. Also reading a parameter's texts.
#include "core/drawing/scene_parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/scene_drawing.h"
#include "core/formula/messages.h"
#include "tests/support/test_scenes.h"
#include "tests/support/test_support.h"

namespace {

bool SameBytes(const TPicture& a, const TPicture& b) {
    return std::memcmp(a.Bytes(), b.Bytes(), static_cast<size_t>(a.BytesPerLine()) * a.Height()) ==
           0;
}

class SceneParametersTest : public testing::Test {
  protected:
    void SetUp() override {
        Picture.PrepareImage(PictureWidth, PictureHeight);
        Expected.PrepareImage(PictureWidth, PictureHeight);
    }

    // Draws the scene with the parameters by the path given (a view reuses what was sampled).
    void Draw(const TTestScene& scene, TFormulaParameters parameters, bool view) {
        TDrawingInputs inputs;
        ASSERT_FALSE(ReadParameters(scene.Texts, inputs).has_value());
        inputs.Options = scene.Options;
        inputs.Objects = scene.Objects;
        inputs.Parameters = parameters;
        Host = {};
        if (view) {
            DrawSceneView(inputs, Sampling, Picture, Host, Report);
        } else {
            DrawScene(inputs, Sampling, Picture, Host, Report);
        }
    }

    // The scene without parameters drawn afresh into Expected.
    void DrawExpected(const TTestScene& scene) {
        TDrawingInputs inputs;
        ASSERT_FALSE(ReadParameters(scene.Texts, inputs).has_value());
        inputs.Options = scene.Options;
        inputs.Objects = scene.Objects;
        TSceneSampling fresh;
        TRecordingHost host;
        TDrawingReport report;
        DrawScene(inputs, fresh, Expected, host, report);
        ASSERT_EQ(report.Message, "");
    }

    TSceneSampling Sampling;
    TRecordingHost Host;
    TDrawingReport Report;
    static inline TPicture Picture;
    static inline TPicture Expected;
};

// The torus whose tube grows with t, and the same torus with t's value written in.
TTestScene Torus(const std::string& tube) {
    TTestScene scene;
    scene.Panel({{TEdit::RovX, "sin(r)*(4+" + tube + "*cos(s))"},
                 {TEdit::RovY, "cos(r)*(4+" + tube + "*cos(s))"},
                 {TEdit::RovZ, tube + "*sin(s)"}});
    return scene;
}

TEST_F(SceneParametersTest, APanelsParameterDrawsAsItsValueWrittenIn) {
    std::vector<TFormulaParameter> table{{"T", 1, 0.5, 4, 0}};
    for (const bool view : {false, true}) {
        for (const double value : {1.0, 2.5, 3.75}) {
            SCOPED_TRACE(std::string(view ? "view " : "start ") + std::to_string(value));
            ASSERT_EQ(SetParameterValue(table, "t", value), "");
            Draw(Torus("t"), table, view);
            ASSERT_EQ(Report.Message, "");
            DrawExpected(Torus(ParameterNumberText(value)));
            EXPECT_TRUE(SameBytes(Picture, Expected));
        }
    }
}

TEST_F(SceneParametersTest, AddedObjectsReadTheParametersAndFollowANewValue) {
    std::vector<TFormulaParameter> table{{"h", 1, 0, 3, 0}};
    const auto scene = [](const std::string& h) {
        TTestScene built = Torus("1");
        built.Add(TObjectKind::Surface, {{"fz", h + "+0*r"}, {"r1", "-3"}, {"r2", "3"}})
            .Add(TObjectKind::Curve, {{"fx", "r"}, {"fz", h}, {"r1", "-5"}, {"r2", "5"}})
            .Add(TObjectKind::Point, {{"z", h + "*2"}, {"size", "9"}});
        built.Options.Hiding = THiding::Exact;
        return built;
    };
    for (const double value : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(SetParameterValue(table, "H", value), "");
        Draw(scene("h"), table, true);
        ASSERT_EQ(Report.Message, "");
        DrawExpected(scene(ParameterNumberText(value)));
        EXPECT_TRUE(SameBytes(Picture, Expected));
    }
}

// A host that asks to stop at its Stop-th question, and counts them.
class TStoppingHost : public TNoWindowHost {
  public:
    explicit TStoppingHost(int stop) : Stop(stop) {}
    bool CancelRequested() override { return ++Asked == Stop; }
    int Stop;
    int Asked = 0;
};

// A drawing stopped part of the way through the objects, after a new value: the next view
// samples every object for that value, not only the one under way when it stopped.
TEST_F(SceneParametersTest, AStoppedDrawingLeavesNoObjectOfTheOldValue) {
    std::vector<TFormulaParameter> table{{"h", 1, 0, 3, 0}};
    const auto scene = [](const std::string& h) {
        TTestScene built = Torus("1");
        for (const char* height : {"+0*r", "+1+0*r", "+2+0*r"})
            built.Add(TObjectKind::Surface, {{"fz", h + height}, {"grid", "30x30"}});
        return built;
    };
    DrawExpected(scene("2"));
    TDrawingInputs inputs;
    const TTestScene named = scene("h");
    ASSERT_FALSE(ReadParameters(named.Texts, inputs).has_value());
    inputs.Objects = named.Objects;
    inputs.Parameters = table;
    TStoppingHost counting(0);
    TSceneSampling sampling;
    DrawScene(inputs, sampling, Picture, counting, Report);
    const int questions = counting.Asked;
    // Stops from within the panel's surface to within the last object.
    for (int stop = questions / 4; stop < questions; stop += questions / 12) {
        SCOPED_TRACE(stop);
        TSceneSampling stopped;
        table[0].Value = 1;
        TNoWindowHost host;
        DrawSceneView(inputs, stopped, Picture, host, Report);
        table[0].Value = 2;
        TStoppingHost stopping(stop);
        DrawSceneView(inputs, stopped, Picture, stopping, Report);
        ASSERT_TRUE(Report.Cancelled);
        DrawSceneView(inputs, stopped, Picture, host, Report);
        ASSERT_EQ(Report.Message, "");
        EXPECT_TRUE(SameBytes(Picture, Expected));
    }
}

TEST_F(SceneParametersTest, AMessageAtAValueIsTracedAsBefore) {
    std::vector<TFormulaParameter> table{{"a", 1, 0, 2, 0}};
    TTestScene scene;
    scene.Add(TObjectKind::Surface, {{"fy", "s/a"}});
    Draw(scene, table, true);
    EXPECT_EQ(Report.Message, "");
    ASSERT_EQ(SetParameterValue(table, "a", 0), "");
    Draw(scene, table, true);
    EXPECT_EQ(SceneMessage(scene.Objects, Report.Source, Report.Message),
              "surface 2, y(r,s): Dělení nulou");
    // The panel's own formulas keep their bare messages.
    TTestScene panel;
    panel.Panel({{TEdit::RovZ, "ln(a)"}});
    Draw(panel, table, false);
    EXPECT_EQ(SceneMessage(panel.Objects, Report.Source, Report.Message),
              "Nepřípustný argument logaritmu");
    // An undeclared name is the compiler's message, as any unknown word is.
    Draw(panel, {}, false);
    EXPECT_EQ(Report.Message, MsgCompileBadExpression);
}

TEST(ReadParameterTextsTest, ReadsNumbersAsThePanelDoes) {
    struct TRow {
        std::string Name;
        std::vector<std::string_view> Numbers;
        std::string Problem;
    };
    const TRow rows[] = {
        {"a", {"1", "0", "2"}, ""},
        {"a", {" 1.5 ", "-2e0", "2", "0.25"}, ""},
        {"a", {"1,5", "0", "2"}, "not a number: '1,5'"},
        {"a", {"1", "0", "1e999"}, "not a number: '1e999'"},
        {"a", {"1", "0", "x\n"}, "not a number: 'x\\x0a'"},
        {"a", {"1", "0"}, "give the value, the minimum and the maximum (and the step)"},
        {"a", {"1", "0", "2", "0"}, "the step must be more than 0"},
        {"a", {"3", "0", "2"}, "the value 3 is outside 0 to 2"},
        {"a", {"1", "2", "0"}, "the minimum 2 is more than the maximum 0"},
        {"pi", {"1", "0", "2"}, "'pi' is the formulas' own (r, s and pi cannot be parameters)"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Problem);
        TFormulaParameter parameter;
        EXPECT_EQ(ReadParameterTexts(row.Name, row.Numbers, parameter), row.Problem);
    }
    TFormulaParameter parameter;
    ASSERT_EQ(ReadParameterTexts("Amp", std::vector<std::string_view>{"1.5", "-2", "2", "0.25"},
                                 parameter),
              "");
    EXPECT_EQ(parameter, (TFormulaParameter{"Amp", 1.5, -2, 2, 0.25}));
}

} // namespace
