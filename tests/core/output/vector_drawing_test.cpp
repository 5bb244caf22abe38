// The vector picture's shapes against the painting: drawn back with the raster primitives at
// their pixels, they give the painted picture byte for byte, faults and all.
#include "core/output/vector_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/drawing/colours.h"
#include "core/drawing/quads.h"
#include "core/numeric/extended.h"
#include "core/output/picture_output.h"
#include "core/raster/raster.h"
#include "core/raster/shapes.h"
#include "tests/support/test_scenes.h"

namespace {

// Draws each shape as the painting would: its corners rounded to pixels (a pixel's centre
// lies half a pixel in), filled or traced by the raster primitives.
class TRasterisingSink : public TVectorSink {
  public:
    // Keeps a reference, so the picture must outlive the sink. Shapes are drawn as they arrive,
    // and later ones cover earlier ones, so the order of the calls decides the result.
    explicit TRasterisingSink(TPicture& picture) : Picture(picture) {}

    void Triangle(const std::array<TVectorPoint, 3>& corners, TColor colour) override {
        FillTriangle(Picture, Pixel(corners[0]), Pixel(corners[1]), Pixel(corners[2]), colour);
        ++Triangles;
    }
    // Inside the picture, where every cell's edge lies, the same pixels as DrawLine between
    // the corners' pixels; a scene's lines may reach out of it.
    void Segment(TVectorPoint from, TVectorPoint to, TColor colour) override {
        DrawClippedLine(Picture, from, to, colour);
        ++Segments;
    }
    // The shapes of a scene's list are placed in the picture's own coordinates already.
    void Polygon(std::span<const TVectorPoint> corners, TColor colour) override {
        FillConvexPolygon(Picture, corners, colour);
    }
    void Stroke(TVectorPoint from, TVectorPoint to, double width, TColor colour) override {
        FillCapsule(Picture, from, to, width / 2, colour);
    }
    void Dot(TVectorPoint centre, double diameter, TColor colour) override {
        FillDisc(Picture, centre, diameter / 2, colour);
    }

    // The counts show that shapes really arrived; two blank pictures would also compare equal.
    int Triangles = 0;
    int Segments = 0;

  private:
    static TPixelPoint Pixel(TVectorPoint p) {
        // Undoes the half-pixel shift: 10.5 gives pixel 10. The subtraction is done in TExtended,
        // so it adds no rounding to double before the rounding to an integer.
        return {RoundToInt32(TExtended(p.X) - 0.5), RoundToInt32(TExtended(p.Y) - 0.5)};
    }
    TPicture& Picture;
};

// A surface and view to compare, given as changes to the default panel texts.
struct TSceneCase {
    std::string Name;
    std::vector<std::pair<TEdit, std::string>> Texts;
    TPictureSize Size;
    bool Fault = false; // the painting stops at a fault
};

void PrintTo(const TSceneCase& row, std::ostream* out) {
    *out << row.Name;
}

class VectorDrawingTest : public testing::TestWithParam<TSceneCase> {};

// Paints the scene directly, then traces the same cells into a second picture through the sink and
// compares the two.
TEST_P(VectorDrawingTest, ShapesDrawnBackGiveThePaintedPicture) {
    const TSceneCase& row = GetParam();
    TPanelTexts texts;
    for (const auto& [edit, text] : row.Texts)
        texts[edit] = text;
    TDrawingInputs inputs;
    TDrawingEnd end;
    ASSERT_TRUE(ReadInputs(texts, inputs, end));
    static TPicture painted;
    end = DrawPicture(inputs, row.Size, painted);
    ASSERT_EQ(end.Fault, row.Fault) << end.Message;
    ASSERT_TRUE(row.Fault || end.Message.empty()) << end.Message;

    static TPicture traced;
    // The picture is static and still holds the previous scene, so it is sized and cleared before
    // tracing.
    traced.PrepareImage(row.Size.Width, row.Size.Height);
    traced.ClearImage(BackgroundColor);
    TRasterisingSink sink(traced);
    const TPictureWindow& window = inputs.Window;
    bool faulted = false;
    try {
        // Quads() still holds the cells of the DrawPicture call above, and Report.Cells says how
        // many are valid. Another drawing in between would replace them.
        TraceSurface(Quads().first(end.Report.Cells), SetCamera(inputs.Alfa, inputs.Beta, inputs.D),
                     SetWindow(traced, window.X1, window.X2, window.Y1, window.Y2), inputs.Options,
                     traced, sink);
    } catch (const TFloatFault&) {
        // Shapes passed on before the fault are already drawn, so the partial pictures can be
        // compared too.
        faulted = true;
    }
    EXPECT_EQ(faulted, row.Fault);
    EXPECT_GT(sink.Triangles, 100);
    EXPECT_GT(sink.Segments, sink.Triangles);
    // Whole rows are compared, including any padding; the cast makes the product a size_t rather
    // than an int.
    const size_t bytes = static_cast<size_t>(painted.BytesPerLine()) * painted.Height();
    EXPECT_EQ(std::memcmp(painted.Bytes(), traced.Bytes(), bytes), 0);
}

// The scenes vary the view, the formulas, the window and the picture size. The last one brings a
// point within 1e-11 of D = 5, so painting and tracing must stop at the same shape.
const std::vector<TSceneCase> Scenes = {
    {"default torus", {}, {}},
    {"eye inside, cells left out", {{TEdit::Beta, "10"}, {TEdit::D, "5"}}, {}},
    {"from below", {{TEdit::Alfa, "200"}, {TEdit::Beta, "-35"}, {TEdit::D, "12"}}, {}},
    {"saddle, wide picture",
     {{TEdit::RovX, "r"},
      {TEdit::RovY, "s"},
      {TEdit::RovZ, "sin(r)*cos(s)"},
      {TEdit::R1, "-3"},
      {TEdit::R2, "3"},
      {TEdit::S1, "-3"},
      {TEdit::S2, "3"},
      {TEdit::D, "20"},
      {TEdit::Y2, "0.25"}},
     {640, 400}},
    {"a point by the eye's plane stops the painting",
     {{TEdit::Alfa, "0"},
      {TEdit::Beta, "0"},
      {TEdit::D, "5"},
      {TEdit::RovX, "4.99999999999*sqr(sin(r))"},
      {TEdit::RovY, "cos(s)"},
      {TEdit::RovZ, "sin(s)"},
      {TEdit::R1, "0"},
      {TEdit::R2, "1.5707963267949"},
      {TEdit::S1, "0"},
      {TEdit::S2, "6.28"}},
     {},
     true},
};

INSTANTIATE_TEST_SUITE_P(Scenes, VectorDrawingTest, testing::ValuesIn(Scenes));

// A scene's list handed to a vector picture gives, drawn back, the picture painted from it: the
// cells as the program's triangles and lines, the pieces, strokes and dots as the picture's.
TEST(SceneVectorDrawingTest, TheListDrawnBackGivesThePaintedPicture) {
    for (const THiding hiding : {THiding::Order, THiding::Exact}) {
        SCOPED_TRACE(HidingText(hiding));
        TTestScene scene = SphereAndPlane(24, hiding);
        scene.Options.Axes = true;
        scene.Options.Shade = true;
        scene.Add(TObjectKind::Curve, {{"fx", "3*cos(r)"}, {"fy", "3*sin(r)"}, {"r2", "6.2832"}})
            .Add(TObjectKind::Point, {{"z", "2"}, {"size", "9"}});
        static TPicture painted;
        painted.PrepareImage(640, 480);
        TSceneSampling sampling;
        TNoWindowHost host;
        TDrawingReport report;
        DrawTestScene(scene, sampling, painted, host, report);
        ASSERT_EQ(report.Message, "");
        static TPicture traced;
        traced.PrepareImage(640, 480);
        traced.ClearImage(BackgroundColor);
        TRasterisingSink sink(traced);
        const TScenePainting& painting = sampling.Work().Painting;
        TVectorCanvas canvas(painting.Camera, painting.Mapping, traced, sink);
        int repaints = 0;
        EXPECT_TRUE(PaintScene(painting, canvas, nullptr, repaints));
        const size_t bytes = static_cast<size_t>(painted.BytesPerLine()) * painted.Height();
        EXPECT_EQ(std::memcmp(painted.Bytes(), traced.Bytes(), bytes), 0);
    }
}

} // namespace
