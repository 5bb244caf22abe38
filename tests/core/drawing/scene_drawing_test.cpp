// Scenes of several objects on the core: the panel's surface alone draws today's picture by
// either path, every message and fault is traced to its object and field, the exact hiding
// cuts what reaches past the picture's edge, and views reuse what was sampled.
#include "core/drawing/scene_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/drawing/colours.h"
#include "core/formula/messages.h"
#include "core/numeric/float_fault.h"
#include "tests/support/test_scenes.h"
#include "tests/support/test_support.h"

namespace {

bool SameBytes(const TPicture& a, const TPicture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bytes(), b.Bytes(), static_cast<size_t>(a.BytesPerLine()) * a.Height()) ==
               0;
}

class SceneDrawingTest : public testing::Test {
  protected:
    void SetUp() override {
        Picture.PrepareImage(PictureWidth, PictureHeight);
        Plain.PrepareImage(PictureWidth, PictureHeight);
    }

    // The panel's surface of the scene drawn alone, as the program draws it.
    void DrawPlain(const TTestScene& scene) {
        TDrawingInputs inputs;
        ReadParameters(scene.Texts, inputs);
        inputs.Options = scene.Options;
        TSurfaceSampling sampling;
        TNoWindowHost host;
        TDrawingReport report;
        DrawSurface(inputs, sampling, Plain, host, report);
    }

    void Draw(const TTestScene& scene, bool resample = true) {
        DrawTestScene(scene, Sampling, Picture, Host, Report, resample);
    }

    TSceneSampling Sampling;
    TRecordingHost Host;
    TDrawingReport Report;
    static inline TPicture Picture;
    static inline TPicture Plain;
};

TEST_F(SceneDrawingTest, HiddenObjectsLeaveTodaysPicture) {
    for (const TGridSize grid : {TGridSize{80, 20}, TGridSize{160, 40}}) {
        TTestScene scene;
        scene.Options.Grid = grid;
        scene.Add(TObjectKind::Surface, {{"fz", "1/0"}, {"visible", "off"}})
            .Add(TObjectKind::Curve, {{"visible", "off"}});
        TDrawingInputs inputs;
        inputs.Options = scene.Options;
        inputs.Objects = scene.Objects;
        EXPECT_TRUE(IsPlainScene(inputs));
        DrawPlain(scene);
        Draw(scene);
        EXPECT_EQ(Report.Message, "");
        EXPECT_TRUE(SameBytes(Picture, Plain)) << grid.R << "x" << grid.S;
    }
}

// A point behind the eye adds nothing to the picture but takes the scene's own path: its cells
// must be painted exactly as the program paints the panel's surface alone.
TEST_F(SceneDrawingTest, TheScenesOrderPathPaintsThePanelsCellsAsThePanelAlone) {
    for (const char* mesh : {"all", "4"}) {
        SCOPED_TRACE(mesh);
        TTestScene scene;
        scene.Options.Mesh = *ReadMesh(mesh);
        scene.Options.Shade = std::string(mesh) == "4";
        scene.Add(TObjectKind::Point, {{"x", "117.7"}, {"y", "68"}, {"z", "63.4"}});
        DrawPlain(scene);
        Draw(scene);
        EXPECT_EQ(Report.Message, "");
        EXPECT_TRUE(SameBytes(Picture, Plain));
    }
}

struct TBadObject {
    const char* Name;
    TObjectKind Kind;
    const char* Field;
    const char* Text;
    std::string_view Message; // "" for a fault
    int FieldIndex;           // in the kind's table; -1 for none
    const char* Worded;       // as the windows show it
};

void PrintTo(const TBadObject& row, std::ostream* out) {
    *out << row.Name;
}

class SceneMessageTest : public testing::TestWithParam<TBadObject> {};

TEST_P(SceneMessageTest, NamesTheObjectAndFieldAndDrawsNothing) {
    const TBadObject& row = GetParam();
    TTestScene scene;
    scene.Add(TObjectKind::Point, {}).Add(row.Kind, {{row.Field, row.Text}});
    static TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    TSceneSampling sampling;
    TRecordingHost host;
    TDrawingReport report;
    std::string worded;
    try {
        DrawTestScene(scene, sampling, picture, host, report);
        worded = SceneMessage(scene.Objects, report.Source, report.Message);
        EXPECT_EQ(host.Errors, std::vector<std::string>{std::string(row.Message)});
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(row.Message, "") << "a fault where a message was due";
        worded = SceneMessage(scene.Objects, report.Source, FloatFaultMessage(fault));
    }
    EXPECT_EQ(report.Source, (TMessageSource{2, row.FieldIndex}));
    EXPECT_EQ(worded, row.Worded);
    EXPECT_EQ(CountColour(picture, BackgroundColor), PictureWidth * PictureHeight);
}

const TBadObject BadObjects[] = {
    {"surface formula", TObjectKind::Surface, "fy", "sin(", MsgCompileBadExpression, 1,
     "surface 2, y(r,s): Chybny vyraz"},
    {"surface number", TObjectKind::Surface, "s1", "1,5", MsgCompileBadNumber, 5,
     "surface 2, s1: Chybne cislo"},
    {"surface evaluation", TObjectKind::Surface, "fz", "ln(r)", MsgBadLogArgument, 2,
     "surface 2, z(r,s): Nepřípustný argument logaritmu"},
    {"surface grid", TObjectKind::Surface, "grid", "0x5", MsgBadObjectValue, 7,
     "surface 2, grid: Chybná hodnota"},
    {"surface without end", TObjectKind::Surface, "r2", "-1", MsgTooManyCells, -1,
     "surface 2: Příliš mnoho buněk: zkontrolujte meze r a s"},
    {"curve evaluation", TObjectKind::Curve, "fx", "1/(r-0.5)", MsgDivisionByZero, 0,
     "curve 1, x(r): Dělení nulou"},
    {"curve width", TObjectKind::Curve, "width", "0", MsgBadObjectValue, 7,
     "curve 1, width: Chybná hodnota"},
    {"point formula", TObjectKind::Point, "z", "sqrt(-1)", MsgNegativeSqrtArgument, 2,
     "point 2, z: Záporný argument odmocniny"},
    {"point colour", TObjectKind::Point, "colour", "red", MsgBadObjectValue, 3,
     "point 2, colour: Chybná hodnota"},
    {"curve fault", TObjectKind::Curve, "fy", "exp(r*1000)", "", 1,
     "curve 1, y(r): Floating point overflow."},
    {"surface fault in its numbers", TObjectKind::Surface, "r1", "1e400", "", 3,
     "surface 2, r1: Floating point overflow."},
};

INSTANTIATE_TEST_SUITE_P(Objects, SceneMessageTest, testing::ValuesIn(BadObjects));

TEST_F(SceneDrawingTest, ThePanelsOwnMessageStaysBare) {
    TTestScene scene;
    scene.Panel({{TEdit::RovY, "2x"}}).Add(TObjectKind::Surface, {{"fx", "("}});
    Draw(scene);
    EXPECT_EQ(Report.Message, MsgBadExpression);
    EXPECT_EQ(Report.Source, TMessageSource{});
    EXPECT_EQ(SceneMessage(scene.Objects, Report.Source, Report.Message), "Chybný výraz");
}

// A plane larger than the window: the order hiding leaves out its cells that reach past the
// picture's edge, as the program does, while the exact hiding cuts them there.
TEST_F(SceneDrawingTest, TheExactHidingCutsWhatReachesPastTheEdge) {
    TTestScene scene;
    scene.Panel({{TEdit::RovX, "r"}, {TEdit::RovY, "s"}, {TEdit::RovZ, "0"},
                 {TEdit::R1, "-20"}, {TEdit::R2, "20"}, {TEdit::S1, "-20"}, {TEdit::S2, "20"}});
    scene.Options.Mesh = 0;
    for (const THiding hiding : {THiding::Order, THiding::Exact}) {
        scene.Options.Hiding = hiding;
        scene.Options.Axes = hiding == THiding::Order; // takes the scene's own path
        Draw(scene);
        const TColor corner = Picture.PixelAt(0, PictureHeight - 1);
        if (hiding == THiding::Exact) EXPECT_EQ(corner, BackColor);
        else EXPECT_EQ(corner, BackgroundColor);
    }
}

// With a negative distance the eye stands on the other side of the origin and looks the other
// way: both hidings see the surface there, the exact one cutting nothing away.
TEST_F(SceneDrawingTest, BothHidingsSeeFromANegativeDistance) {
    for (const THiding hiding : {THiding::Order, THiding::Exact}) {
        TTestScene scene = SphereAndPlane(20, hiding);
        scene.Texts[TEdit::D] = "-12";
        scene.Options.Axes = true;
        Draw(scene);
        EXPECT_EQ(Report.Message, "");
        EXPECT_GT(PictureWidth * PictureHeight - CountColour(Picture, BackgroundColor), 20000)
            << HidingText(hiding);
    }
}

TEST_F(SceneDrawingTest, AViewReusesTheSamplingAndGivesStartsPicture) {
    for (const THiding hiding : {THiding::Order, THiding::Exact}) {
        TTestScene scene = SphereAndPlane(20, hiding);
        scene.Add(TObjectKind::Curve, {{"fx", "2*cos(r)"}, {"fy", "2*sin(r)"}, {"r2", "6.2832"}});
        scene.Texts[TEdit::Alfa] = "60";
        Draw(scene);
        const std::vector<uint8_t> start(Picture.Bytes(), Picture.Bytes() + 3 * 500 * 500);
        scene.Texts[TEdit::Alfa] = "30";
        Draw(scene, false);
        scene.Texts[TEdit::Alfa] = "60";
        Draw(scene, false);
        EXPECT_TRUE(std::equal(start.begin(), start.end(), Picture.Bytes()));
        // An object changed between views is sampled anew.
        scene.Objects[0].Text("fz") = "0";
        Draw(scene, false);
        const std::vector<uint8_t> moved(Picture.Bytes(), Picture.Bytes() + 3 * 500 * 500);
        Draw(scene, true);
        EXPECT_TRUE(std::equal(moved.begin(), moved.end(), Picture.Bytes()));
        EXPECT_FALSE(std::equal(start.begin(), start.end(), Picture.Bytes()));
    }
}

TEST_F(SceneDrawingTest, EveryObjectShowsInItsColours) {
    for (const THiding hiding : {THiding::Order, THiding::Exact}) {
        TTestScene scene = SphereAndPlane(20, hiding);
        scene.Options.Mesh = 0;
        scene.Options.Axes = true;
        scene.Add(TObjectKind::Curve, {{"fx", "3*cos(r)"}, {"fy", "3*sin(r)"}, {"fz", "1.5"},
                                       {"r2", "6.2832"}, {"colour", "#c81e1e"}})
            .Add(TObjectKind::Point, {{"z", "2.5"}, {"colour", "#1e3cc8"}, {"size", "8"}});
        Draw(scene);
        EXPECT_EQ(Report.Message, "");
        const TSideColours plane = SurfaceColoursOf(2);
        EXPECT_GT(CountColour(Picture, BackColor), 1000); // the sphere's outside
        EXPECT_GT(CountColour(Picture, plane.Front) + CountColour(Picture, plane.Back), 1000);
        EXPECT_GT(CountColour(Picture, {200, 30, 30}), 100);
        EXPECT_GT(CountColour(Picture, {30, 60, 200}), 20);
        EXPECT_GT(CountColour(Picture, {40, 40, 40}), 200); // the axes
    }
}

// A host that asks to stop once the drawing has asked a given number of times.
class TStoppingHost : public TRecordingHost {
  public:
    explicit TStoppingHost(int after) : After(after) {}
    bool CancelRequested() override { return ++Asked > After; }
    int Asked = 0;
    int After;
};

TEST_F(SceneDrawingTest, AStopEndsTheDrawingWithoutAMessage) {
    for (const int after : {0, 5, 2000}) {
        for (const THiding hiding : {THiding::Order, THiding::Exact}) {
            TSceneSampling sampling;
            TStoppingHost host(after);
            DrawTestScene(SphereAndPlane(40, hiding), sampling, Picture, host, Report);
            EXPECT_TRUE(Report.Cancelled) << after;
            EXPECT_TRUE(host.Errors.empty());
            EXPECT_EQ(host.Calls.back(), "repaint");
        }
    }
}

} // namespace
