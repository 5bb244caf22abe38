// The Start command's drawing on the core: sampling, the depth sort, painting, and its
// messages.
#include "core/drawing/surface_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/drawing/colours.h"
#include "core/drawing/quads.h"
#include "core/numeric/extended.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/perspective/projected_drawing.h"
#include "tests/support/test_support.h"

namespace {

bool OnlyBackground(const TPicture& picture) {
    return CountColour(picture, BackgroundColor) == PictureWidth * PictureHeight;
}

// Whether some pixel of the 3x3 block around (x, y) is black.
bool BlackNear(const TPicture& picture, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (picture.PixelAt(x + dx, y + dy) == EdgeColor) return true;
        }
    }
    return false;
}

class SurfaceDrawingTest : public testing::Test {
  protected:
    void SetUp() override { Picture.PrepareImage(PictureWidth, PictureHeight); }

    // Reads the texts and draws; the inputs and the view they give stay for the checks.
    void Draw() {
        ASSERT_EQ(ReadParameters(Texts, Inputs), std::nullopt);
        Camera = SetCamera(Inputs.Alfa, Inputs.Beta, Inputs.D);
        const TPictureWindow& window = Inputs.Window;
        Mapping = SetWindow(Picture, window.X1, window.X2, window.Y1, window.Y2);
        DrawSurface(Inputs, Sampling, Picture, Host, Report);
    }

    // The surface x = r, y = s, z = 0.
    void FlatParameterPlane() {
        Texts[TEdit::RovX] = "r";
        Texts[TEdit::RovY] = "s";
        Texts[TEdit::RovZ] = "0";
    }

    // Sets the four parameter limits.
    void Limits(const char* r1, const char* r2, const char* s1, const char* s2) {
        Texts[TEdit::R1] = r1;
        Texts[TEdit::R2] = r2;
        Texts[TEdit::S1] = s1;
        Texts[TEdit::S2] = s2;
    }

    TPanelTexts Texts;
    TDrawingInputs Inputs;
    TCamera Camera;
    TPixelMapping Mapping;
    TRecordingHost Host;
    TDrawingReport Report;
    TSurfaceSampling Sampling;
    static inline TPicture Picture;
};

TEST_F(SurfaceDrawingTest, DesignTorus) {
    Draw();
    EXPECT_EQ(Report.Message, "");
    EXPECT_EQ(Report.Steps.DR, 0.0785);
    EXPECT_EQ(Report.Steps.DS, 0.157);
    EXPECT_EQ(Report.Cells, 81 * 21);
    const auto cells = Quads().first(Report.Cells);
    EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end(),
                               [](const TQuad& a, const TQuad& b) { return a.Depth < b.Depth; }));
    // Painted from index 1700 down to 0, a repaint at 1700, 1600, ..., 100 and 0.
    EXPECT_EQ(Report.Repaints, 18);
    EXPECT_EQ(std::count(Host.Calls.begin(), Host.Calls.end(), "repaint"), 18);
    EXPECT_TRUE(Host.Errors.empty());
    EXPECT_GT(CountColour(Picture, FrontColor), 1000);
    EXPECT_GT(CountColour(Picture, BackColor), 1000);
    EXPECT_GT(CountColour(Picture, EdgeColor), 1000);
    EXPECT_GT(CountColour(Picture, BackgroundColor), 1000);
    EXPECT_EQ(CountColour(Picture, {254, 254, 254}), 0);
}

TEST_F(SurfaceDrawingTest, DepthIsTheSquaredDistanceFromTheEyeToTheFirstCorner) {
    Draw();
    for (const int index : {0, 850, 1700}) {
        const TQuad& quad = Quads()[index];
        const TPoint3D d = VecSub(quad.Corner[0], Camera.Eye);
        EXPECT_DOUBLE_EQ(quad.Depth, d.X * d.X + d.Y * d.Y + d.Z * d.Z);
    }
}

TEST_F(SurfaceDrawingTest, ASecondDrawingEvaluatesItsOwnFormulas) {
    // The same parameter grid as the torus before it, other formulas: every corner must come
    // from the new ones, none from the points of the first drawing.
    Draw();
    Texts[TEdit::RovX] = "r";
    Texts[TEdit::RovY] = "s";
    Texts[TEdit::RovZ] = "r+s";
    Draw();
    ASSERT_EQ(Report.Message, "");
    ASSERT_EQ(Report.Cells, 1701);
    for (const TQuad& quad : Quads().first(Report.Cells)) {
        for (const TPoint3D& corner : quad.Corner) {
            ASSERT_EQ(corner.Z, static_cast<double>(static_cast<long double>(corner.X) + corner.Y));
        }
    }
}

TEST_F(SurfaceDrawingTest, BackwardRangeOfROneColumnOfTwentyCells) {
    FlatParameterPlane();
    Limits("1", "0", "0", "1");
    Draw();
    EXPECT_EQ(Report.Message, "");
    ASSERT_EQ(Report.Cells, 20);
    for (const TQuad& quad : Quads().first(20)) {
        EXPECT_EQ(quad.Corner[0].X, 1);
        EXPECT_EQ(quad.Corner[2].X, 0.9875);
    }
}

TEST_F(SurfaceDrawingTest, BothRangesBackwardOneCellOneRepaint) {
    Limits("1", "0", "1", "0");
    Draw();
    EXPECT_EQ(Report.Cells, 1);
    EXPECT_EQ(Report.Repaints, 1);
}

TEST_F(SurfaceDrawingTest, FlatPlaneSeenFromAboveFacesAwayEverywhere) {
    FlatParameterPlane();
    Limits("0", "1", "0", "1");
    Draw();
    EXPECT_EQ(Report.Message, "");
    EXPECT_EQ(CountColour(Picture, FrontColor), 0);
    EXPECT_GT(CountColour(Picture, BackColor), 0);
}

// One big cell, the square (0.5, 0.5), (0.5, -0.5), (-0.5, -0.5), (-0.5, 0.5) with the
// diagonal P0 P2 through the origin, in a window of -4 to 4.
class OneBigCellTest : public SurfaceDrawingTest {
  protected:
    void DrawCell(const char* z) {
        Texts[TEdit::RovX] = "(r-0.99375)*80";
        Texts[TEdit::RovY] = "(s-0.975)*20";
        Texts[TEdit::RovZ] = z;
        Texts[TEdit::X1] = "-4";
        Texts[TEdit::X2] = "4";
        Texts[TEdit::Y1] = "-4";
        Texts[TEdit::Y2] = "4";
        Texts[TEdit::Alfa] = "315";
        Limits("1", "0", "1", "0");
        Draw();
        ASSERT_EQ(Report.Cells, 1);
    }
    bool DiagonalDrawn() const { return BlackNear(Picture, MapX(Mapping, 0), MapY(Mapping, 0)); }
};

TEST_F(OneBigCellTest, AFlatCellHasNoDiagonal) {
    DrawCell("0");
    EXPECT_FALSE(DiagonalDrawn());
    EXPECT_TRUE(CountColour(Picture, FrontColor) == 0 || CountColour(Picture, BackColor) == 0);
}

TEST_F(OneBigCellTest, ACellThatFoldsGetsItsDiagonal) {
    // A valley along the diagonal, its corners P1 = (0.5, -0.5, 3) and P3 = (-0.5, 0.5, 3)
    // raised. By hand, with the eye towards (1, -1, 0.7): the normal of A = (P0, P1, P2) is
    // (3, -3, -1), facing the eye; that of B = (P2, P3, P0) is (-3, 3, -1), facing away.
    // B is painted over A, and only the diagonal draws the line P0 P2 through the origin.
    DrawCell("3*((r-0.99375)*80-(s-0.975)*20)^2");
    EXPECT_GT(CountColour(Picture, BackColor), 100);
    EXPECT_TRUE(DiagonalDrawn());
}

TEST_F(SurfaceDrawingTest, ACompileErrorInYStopsBeforeSampling) {
    Texts[TEdit::RovY] = "sin x";
    Draw();
    EXPECT_EQ(Host.Errors, std::vector<std::string>{"Chybny vyraz"});
    EXPECT_EQ(Report.Cells, 0);
    EXPECT_EQ(Report.Repaints, 0);
    EXPECT_TRUE(OnlyBackground(Picture));
}

TEST_F(SurfaceDrawingTest, AnEvaluationErrorAtTheThirdCornerStopsAtOnce) {
    Texts[TEdit::RovX] = "sqrt(1-r)";
    Limits("1", "2", "0", "1");
    Draw();
    EXPECT_EQ(Host.Errors, std::vector<std::string>{"Záporný argument odmocniny"});
    EXPECT_EQ(Report.Cells, 0);
    // P0 at (1, 0) and P1 at (1, 0.05) were evaluated into the first cell; P2 at
    // (1.0125, 0.05) failed.
    const TQuad& first = Quads()[0];
    EXPECT_EQ(first.Corner[0].X, 0);
    EXPECT_EQ(first.Corner[0].Z, 0); // 2 sin 0
    EXPECT_EQ(first.Corner[1].X, 0);
    EXPECT_EQ(first.Corner[1].Z, static_cast<double>(2 * std::sin(0.05L)));
    EXPECT_TRUE(OnlyBackground(Picture));
}

TEST_F(SurfaceDrawingTest, EqualLimitsAreTooManyCells) {
    Limits("0", "0", "3.14", "6.28");
    Draw();
    EXPECT_EQ(Host.Errors, std::vector<std::string>{"Příliš mnoho buněk: zkontrolujte meze r a s"});
    EXPECT_EQ(Report.Cells, QuadCapacity);
    EXPECT_EQ(Report.Repaints, 0);
    EXPECT_TRUE(OnlyBackground(Picture));
}

TEST_F(SurfaceDrawingTest, EqualWindowLimitsDivideByZeroBeforeCompiling) {
    Texts[TEdit::X2] = "-7";
    Texts[TEdit::RovX] = "b";
    ASSERT_EQ(ReadParameters(Texts, Inputs), std::nullopt);
    try {
        DrawSurface(Inputs, Sampling, Picture, Host, Report);
        ADD_FAILURE() << "no fault";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), TFloatFaultKind::DivisionByZero);
    }
    EXPECT_TRUE(Host.Errors.empty());
    EXPECT_TRUE(OnlyBackground(Picture));
}

std::string Number(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return "(" + std::string(buffer, end) + ")";
}

TEST_F(SurfaceDrawingTest, AFaultWhilePaintingKeepsAndShowsWhatWasPainted) {
    // A strip from the origin to a point 1e-8 in front of the plane through the eye: the
    // nearest cells project beyond the range of a pixel column and are painted last.
    const TCamera camera = SetCamera(30, 25, 15);
    const double inFront = 15 - 1e-8;
    const TPoint3D end{camera.ViewDir.X * inFront + camera.AxisU.X,
                       camera.ViewDir.Y * inFront + camera.AxisU.Y,
                       camera.ViewDir.Z * inFront + camera.AxisU.Z};
    Texts[TEdit::RovX] = "r*" + Number(end.X) + "+s*" + Number(camera.AxisV.X);
    Texts[TEdit::RovY] = "r*" + Number(end.Y) + "+s*" + Number(camera.AxisV.Y);
    Texts[TEdit::RovZ] = "r*" + Number(end.Z) + "+s*" + Number(camera.AxisV.Z);
    Limits("0", "1", "0", "1");
    try {
        Draw();
        ADD_FAILURE() << "no fault";
    } catch (const TFloatFault& fault) {
        EXPECT_EQ(fault.Kind(), TFloatFaultKind::InvalidOperation);
    }
    EXPECT_EQ(Host.Calls.back(), "repaint");
    EXPECT_GT(CountColour(Picture, FrontColor) + CountColour(Picture, BackColor), 100);
}

// The cells painted one primitive at a time, each corner projected anew by FillTriangle3D and
// DrawSegment3D: the picture the drawing must give byte for byte.
void PaintOnePrimitiveAtATime(int cells, const TCamera& camera, const TPixelMapping& mapping,
                              TPicture& picture) {
    const auto fill = [&](TPoint3D a, TPoint3D b, TPoint3D c, bool front) {
        FillTriangle3D(camera, mapping, picture, a, b, c, front ? FrontColor : BackColor);
    };
    const auto edge = [&](TPoint3D a, TPoint3D b) {
        DrawSegment3D(camera, mapping, picture, a, b, EdgeColor);
    };
    for (int i = cells - 1; i >= 0; --i) {
        const auto& [p0, p1, p2, p3] = Quads()[i].Corner;
        const bool frontA =
            CosAngle(VecSub(p1, camera.Eye), Cross(VecSub(p1, p2), VecSub(p1, p0))) > 0;
        fill(p0, p1, p2, frontA);
        edge(p0, p1);
        edge(p1, p2);
        const bool frontB =
            CosAngle(VecSub(p3, camera.Eye), Cross(VecSub(p3, p0), VecSub(p3, p2))) > 0;
        fill(p2, p3, p0, frontB);
        edge(p2, p3);
        edge(p3, p0);
        if (frontA != frontB) edge(p0, p2);
    }
}

TEST_F(SurfaceDrawingTest, PaintsTheSameBytesAsProjectingEveryCornerAnew) {
    struct TScene {
        const char* Name;
        const char* Alfa;
        const char* Beta;
        const char* Distance;
        const char* X1;
    };
    // The default view, a zoomed one with many cells partly outside the picture, one from
    // below, and an eye so close that parts of the torus lie behind it.
    const TScene scenes[] = {{"default", "30", "25", "15", "-7"},
                             {"zoomed", "30", "25", "15", "-2"},
                             {"from below", "200", "-35", "12", "-7"},
                             {"eye inside", "30", "10", "5", "-7"}};
    for (const TScene& scene : scenes) {
        SCOPED_TRACE(scene.Name);
        Texts[TEdit::Alfa] = scene.Alfa;
        Texts[TEdit::Beta] = scene.Beta;
        Texts[TEdit::D] = scene.Distance;
        Texts[TEdit::X1] = scene.X1;
        Texts[TEdit::X2] = std::string(scene.X1 + 1);
        Texts[TEdit::Y1] = scene.X1;
        Texts[TEdit::Y2] = std::string(scene.X1 + 1);
        Draw();
        ASSERT_EQ(Report.Message, "");
        static TPicture expected;
        expected.PrepareImage(PictureWidth, PictureHeight);
        expected.ClearImage(BackgroundColor);
        PaintOnePrimitiveAtATime(Report.Cells, Camera, Mapping, expected);
        EXPECT_TRUE(std::equal(Picture.Bytes(),
                               Picture.Bytes() + PictureBytesPerLine * PictureHeight,
                               expected.Bytes()));
    }
}

// The quicksort's order of equal keys, traced by hand: keys 2, 1, 2, 1 labelled a, b, c, d
// end up as d, b, a, c (a stable sort would give b, d, a, c).
TEST(SortQuadsTest, EqualKeysFallAsTheQuicksortOrdersThem) {
    std::vector<TQuad> quads(4);
    const double keys[] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        quads[i].Depth = keys[i];
        quads[i].Corner[0].X = i;
    }
    SortQuads(quads, 0, 3);
    const double labels[] = {3, 1, 0, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quads[i].Corner[0].X, labels[i]) << i;
}

// The quicksort step by step on whole records, exchanging all of a cell at every step.
void QuicksortRecords(std::vector<TQuad>& quads, int lo, int hi) {
    int i = lo;
    int j = hi;
    const double pivot = quads[(lo + hi) / 2].Depth;
    do {
        while (quads[i].Depth < pivot)
            ++i;
        while (pivot < quads[j].Depth)
            --j;
        if (i <= j) {
            std::swap(quads[i], quads[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) QuicksortRecords(quads, lo, j);
    if (i < hi) QuicksortRecords(quads, i, hi);
}

// Ties are where another sort would differ: every cell must end up where the record-by-record
// quicksort puts it, on the whole list and on a part of it, with keys from all equal to all
// different (0 distinct: random doubles of every size and both signs), and with a single tie
// among them.
TEST(SortQuadsTest, CellsEndUpWhereTheRecordQuicksortPutsThem) {
    std::mt19937_64 random(11);
    for (const uint64_t distinct : {1, 2, 3, 17, 1000, 1000000000, 0}) {
        SCOPED_TRACE(distinct);
        std::vector<TQuad> quads(3000);
        for (size_t i = 0; i < quads.size(); ++i) {
            quads[i].Depth = distinct != 0 ? static_cast<double>(random() % distinct)
                                           : std::ldexp(static_cast<double>(random() >> 11),
                                                        static_cast<int>(random() % 200) - 100) *
                                                 (random() % 2 == 0 ? 1 : -1);
            quads[i].Corner[0].X = static_cast<double>(i);
            quads[i].PointIndex[3] = static_cast<uint32_t>(i);
        }
        if (distinct == 0) quads[2500].Depth = quads[40].Depth;
        for (const auto& [lo, hi] : {std::pair{0, 2999}, std::pair{700, 2100}}) {
            std::vector<TQuad> expected = quads;
            std::vector<TQuad> sorted = quads;
            QuicksortRecords(expected, lo, hi);
            SortQuads(sorted, lo, hi);
            for (size_t i = 0; i < quads.size(); ++i) {
                ASSERT_EQ(sorted[i].Corner[0].X, expected[i].Corner[0].X) << i;
                ASSERT_EQ(sorted[i].PointIndex[3], expected[i].PointIndex[3]) << i;
                ASSERT_EQ(sorted[i].Depth, expected[i].Depth) << i;
            }
        }
    }
}

TEST(SortQuadsTest, AgreesWithStdSortOnManyShapesOfInput) {
    std::mt19937 random(7);
    for (const char* shape : {"random", "equal", "sorted", "reversed", "few keys"}) {
        SCOPED_TRACE(shape);
        std::vector<TQuad> quads(5000);
        std::vector<double> expected;
        for (size_t i = 0; i < quads.size(); ++i) {
            const std::string_view kind = shape;
            double key = std::uniform_real_distribution<double>(0, 100)(random);
            if (kind == "equal") key = 1;
            if (kind == "sorted") key = static_cast<double>(i);
            if (kind == "reversed") key = -static_cast<double>(i);
            if (kind == "few keys") key = static_cast<double>(random() % 3);
            quads[i].Depth = key;
            quads[i].Corner[1].Y = key; // travels with its record
            expected.push_back(key);
        }
        std::sort(expected.begin(), expected.end());
        SortQuads(quads, 0, static_cast<int>(quads.size()) - 1);
        for (size_t i = 0; i < quads.size(); ++i) {
            ASSERT_EQ(quads[i].Depth, expected[i]) << i;
            ASSERT_EQ(quads[i].Corner[1].Y, quads[i].Depth) << i;
        }
    }
}

} // namespace

namespace {

// Counts the times the drawing asks whether to stop: once per cell while sampling, once per
// cell while painting.
class TCountingHost : public TNoWindowHost {
  public:
    bool CancelRequested() override {
        ++Asked;
        return false;
    }
    int Asked = 0;
};

// New views of one sampled surface against fresh drawings of the same texts.
class SurfaceViewTest : public testing::Test {
  protected:
    // Draws the texts as a new view of the kept sampling, and afresh with a sampling of its own;
    // both must give the same bytes, report and outcome.
    void ExpectViewLikeFresh(const char* what) {
        SCOPED_TRACE(what);
        const TOutcome view = Draw(Kept, ViewPicture, &DrawView);
        TSurfaceSampling fresh;
        const TOutcome drawn = Draw(fresh, FreshPicture, &DrawSurface);
        EXPECT_EQ(view.Fault, drawn.Fault);
        EXPECT_EQ(view.Report.Message, drawn.Report.Message);
        EXPECT_EQ(view.Report.Cells, drawn.Report.Cells);
        EXPECT_EQ(view.Report.Repaints, drawn.Report.Repaints);
        EXPECT_TRUE(std::equal(ViewPicture.Bytes(),
                               ViewPicture.Bytes() + PictureBytesPerLine * PictureHeight,
                               FreshPicture.Bytes()));
    }

    struct TOutcome {
        TDrawingReport Report;
        std::string Fault; // the fault's text, "" for none
        int Asked = 0;     // the host's stop questions
    };
    using TDraw = void (*)(const TDrawingInputs&, TSurfaceSampling&, TPicture&, TDrawingHost&,
                           TDrawingReport&);
    TOutcome Draw(TSurfaceSampling& sampling, TPicture& picture, TDraw draw) {
        TOutcome outcome;
        TDrawingInputs inputs;
        EXPECT_EQ(ReadParameters(Texts, inputs), std::nullopt);
        TCountingHost host;
        try {
            draw(inputs, sampling, picture, host, outcome.Report);
        } catch (const TFloatFault& fault) {
            outcome.Fault = fault.what();
        }
        outcome.Asked = host.Asked;
        return outcome;
    }

    void SetUp() override {
        ViewPicture.PrepareImage(PictureWidth, PictureHeight);
        FreshPicture.PrepareImage(PictureWidth, PictureHeight);
    }

    TPanelTexts Texts;
    TSurfaceSampling Kept;
    static inline TPicture ViewPicture;
    static inline TPicture FreshPicture;
};

TEST_F(SurfaceViewTest, ANewViewOfTheSameSurfaceIsTheFreshDrawingWithoutSampling) {
    ExpectViewLikeFresh("first view: samples");
    const struct {
        TEdit Edit;
        const char* Text;
    } steps[] = {{TEdit::Alfa, "75.5"}, {TEdit::Beta, "-40"},  {TEdit::D, "9"},
                 {TEdit::X1, "-3"},     {TEdit::Y2, "2.5"},    {TEdit::Alfa, "300"},
                 {TEdit::Beta, "89.5"}, {TEdit::R2, "6.2800"}, {TEdit::D, "4"}};
    for (const auto& step : steps) {
        Texts[step.Edit] = step.Text;
        ExpectViewLikeFresh(step.Text);
        // Only the painting asks: the surface was not sampled again.
        TSurfaceSampling fresh;
        const TOutcome view = Draw(Kept, ViewPicture, &DrawView);
        EXPECT_EQ(view.Asked, view.Report.Cells);
    }
}

TEST_F(SurfaceViewTest, AnotherFormulaTextOrLimitSamplesAgain) {
    ExpectViewLikeFresh("the torus");
    const struct {
        TEdit Edit;
        const char* Text;
    } changes[] = {{TEdit::RovZ, "3*sin(s)"},
                   {TEdit::R2, "3"},
                   {TEdit::S1, "0"},
                   {TEdit::RovX, "sin(r)*(4+2*cos(s))+0"}};
    for (const auto& change : changes) {
        Texts[change.Edit] = change.Text;
        const TOutcome view = Draw(Kept, ViewPicture, &DrawView);
        EXPECT_EQ(view.Asked, 2 * view.Report.Cells) << change.Text; // sampled and painted
        ExpectViewLikeFresh(change.Text);
    }
}

// A depth that overflows ends the drawing where the walk computes it, before a message that
// the walk would meet later: at the first cell whose P0 lies beyond 1.34e154 (r from 1.099 on,
// the 15th column), though ln(4 - r) fails only from r = 4 on.
TEST_F(SurfaceViewTest, ADepthFaultComesBeforeALaterMessageInEveryView) {
    Texts[TEdit::RovX] = "ln(4-r)";
    Texts[TEdit::RovZ] = "r*13" + std::string(153, '0');
    for (const char* alfa : {"30", "200", "30"}) {
        Texts[TEdit::Alfa] = alfa;
        ExpectViewLikeFresh(alfa);
        const TOutcome view = Draw(Kept, ViewPicture, &DrawView);
        EXPECT_EQ(view.Fault, "Floating point overflow");
        EXPECT_EQ(view.Report.Cells, 14 * 21);
    }
}

// One cell: P0 at s = 1 lies 2.6e154 from the origin, its depth overflows; P1 at s = 0.95
// divides by zero. The depth, computed right after P0, ends the drawing first.
TEST_F(SurfaceViewTest, TheDepthOfTheFirstCornerComesBeforeAMessageAtTheSecond) {
    Texts[TEdit::RovZ] = "13" + std::string(153, '0') + "/(s-0.95)*0.1";
    for (const TEdit limit : {TEdit::R1, TEdit::S1})
        Texts[limit] = "1";
    for (const TEdit limit : {TEdit::R2, TEdit::S2})
        Texts[limit] = "0";
    ExpectViewLikeFresh("one cell");
    const TOutcome view = Draw(Kept, ViewPicture, &DrawView);
    EXPECT_EQ(view.Fault, "Floating point overflow");
    EXPECT_EQ(view.Report.Cells, 0);
    Texts[TEdit::RovZ] = "1/(s-0.95)";
    const TOutcome message = Draw(Kept, ViewPicture, &DrawView);
    EXPECT_EQ(message.Fault, "");
    EXPECT_EQ(message.Report.Message, "Dělení nulou");
}

} // namespace
