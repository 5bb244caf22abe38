// The Start command on the core: sampling, the depth sort, painting, and its messages.
#include "app/surface_drawing.h"

#include <algorithm>
#include <charconv>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "view/camera.h"
#include "view/float_fault.h"
#include "view/pixel_mapping.h"

namespace {

// Records what the drawing asks of its window.
class TRecordingHost : public TDrawingHost {
  public:
    void ShowViewWindow() override { Calls.push_back("show"); }
    void RepaintPicture() override { Calls.push_back("repaint"); }
    void ShowError(std::string_view message) override {
        Calls.push_back("error");
        Errors.emplace_back(message);
    }
    std::vector<std::string> Calls;
    std::vector<std::string> Errors;
};

bool HasColour(const uint8_t* pixel, TColor colour) {
    return pixel[0] == colour.Blue && pixel[1] == colour.Green && pixel[2] == colour.Red;
}

int CountColour(const TPicture& picture, TColor colour) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            count += HasColour(picture.Row(y) + 3 * x, colour);
    }
    return count;
}

bool OnlyBackground(const TPicture& picture) {
    return CountColour(picture, BackgroundColor) == PictureWidth * PictureHeight;
}

// Whether some pixel of the 3x3 block around (x, y) is black.
bool BlackNear(const TPicture& picture, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (HasColour(picture.Row(y + dy) + 3 * (x + dx), EdgeColor)) return true;
        }
    }
    return false;
}

class SurfaceDrawingTest : public testing::Test {
  protected:
    void SetUp() override { Picture.PrepareImage(PictureWidth, PictureHeight); }

    void Draw() { Plocha(Texts, State, Picture, Host, Report); }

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
    TViewState State;
    TRecordingHost Host;
    TDrawingReport Report;
    static inline TPicture Picture;
};

TEST_F(SurfaceDrawingTest, DesignTorus) {
    Draw();
    EXPECT_EQ(Report.Message, "");
    EXPECT_EQ(State.DR, 0.0785);
    EXPECT_EQ(State.DS, 0.157);
    EXPECT_EQ(Report.Cells, 81 * 21);
    const auto cells = Quads().first(Report.Cells);
    EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end(),
                               [](const TQuad& a, const TQuad& b) { return a.Depth < b.Depth; }));
    // Painted from index 1700 down to 0, a repaint at 1700, 1600, ..., 100 and 0.
    EXPECT_EQ(Report.Repaints, 18);
    EXPECT_EQ(std::count(Host.Calls.begin(), Host.Calls.end(), "repaint"), 18);
    EXPECT_EQ(Host.Calls.front(), "show");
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
        const TPoint3D d = VecSub(quad.Corner[0], State.Eye);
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
    bool DiagonalDrawn() const { return BlackNear(Picture, MapX(State, 0), MapY(State, 0)); }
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
    // P0 at (1, 0) and P1 at (1, 0.05) were evaluated, P2 at (1.0125, 0.05) failed.
    EXPECT_EQ(State.R, 1.0125);
    EXPECT_EQ(State.S, 0.05);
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

TEST_F(SurfaceDrawingTest, AMalformedNumberIsReportedBeforeAnythingIsShown) {
    Texts[TEdit::D] = "2,5";
    Draw();
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"error"});
    EXPECT_EQ(Host.Errors, std::vector<std::string>{"Chybne cislo"});
    ASSERT_TRUE(Report.BadNumber);
    EXPECT_EQ(*Report.BadNumber, TEdit::D);
}

TEST_F(SurfaceDrawingTest, EqualWindowLimitsDivideByZeroBeforeCompiling) {
    Texts[TEdit::X2] = "-7";
    Texts[TEdit::RovX] = "b";
    try {
        Draw();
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
    TViewState camera;
    SetCamera(camera, 30, 25, 15);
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

// The cells painted as written, each corner projected anew by FillTriangle3D and
// DrawSegment3D: the picture the drawing must give byte for byte.
void PaintAsWritten(int cells, const TViewState& state, TPicture& picture) {
    for (int i = cells - 1; i >= 0; --i) {
        const auto& [p0, p1, p2, p3] = Quads()[i].Corner;
        const bool frontA =
            CosAngle(VecSub(p1, state.Eye), Cross(VecSub(p1, p2), VecSub(p1, p0))) > 0;
        FillTriangle3D(state, picture, p0, p1, p2, frontA ? FrontColor : BackColor);
        DrawSegment3D(state, picture, p0, p1, EdgeColor);
        DrawSegment3D(state, picture, p1, p2, EdgeColor);
        const bool frontB =
            CosAngle(VecSub(p3, state.Eye), Cross(VecSub(p3, p0), VecSub(p3, p2))) > 0;
        FillTriangle3D(state, picture, p2, p3, p0, frontB ? FrontColor : BackColor);
        DrawSegment3D(state, picture, p2, p3, EdgeColor);
        DrawSegment3D(state, picture, p3, p0, EdgeColor);
        if (frontA != frontB) DrawSegment3D(state, picture, p0, p2, EdgeColor);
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
        PaintAsWritten(Report.Cells, State, expected);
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
