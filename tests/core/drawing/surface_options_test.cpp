// The drawing's choices beyond the panel: reading them, the grid's steps and cells, the mesh
// lines and the shading, against plain loops and hand-computed values.
#include "core/drawing/surface_options.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/drawing/colours.h"
#include "core/drawing/painting.h"
#include "core/drawing/quads.h"
#include "core/drawing/sampling.h"
#include "core/numeric/extended.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/perspective/projected_drawing.h"
#include "tests/support/test_support.h"

namespace {

// Defaults the mesh to every edge and the shading to off, so a test that passes only a grid varies
// nothing but the grid.
TSurfaceOptions Options(TGridSize grid, int mesh = EveryEdge, bool shade = false) {
    TSurfaceOptions options;
    options.Grid = grid;
    options.Mesh = mesh;
    options.Shade = shade;
    return options;
}

// Accepts two plain decimal numbers from 1 to 1000 around a lower-case x, and nothing before,
// between or after them. Signs, blanks and exponents are refused, and so is a number too long for
// an int, which must not wrap round into the valid range.
TEST(SurfaceOptionsTest, ReadsGridsAndRefusesEverythingElse) {
    const std::vector<std::pair<std::string, std::optional<TGridSize>>> rows = {
        {"160x40", TGridSize{160, 40}},
        {"1x1", TGridSize{1, 1}},
        {"1000x1000", TGridSize{1000, 1000}},
        {"080x020", TGridSize{80, 20}},
        {"0x20", std::nullopt},
        {"80x0", std::nullopt},
        {"1001x20", std::nullopt},
        {"-80x20", std::nullopt},
        {"+80x20", std::nullopt},
        {"80", std::nullopt},
        {"80x", std::nullopt},
        {"x20", std::nullopt},
        {"80X20", std::nullopt},
        {" 80x20", std::nullopt},
        {"8e1x20", std::nullopt},
        {"80x20x3", std::nullopt},
        {"99999999999x20", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [text, grid] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadGrid(text), grid);
        // Compares sizes, not texts: 080x020 is read as 80 by 20, and its leading zeros need not
        // come back from GridText.
        if (grid) {
            EXPECT_EQ(ReadGrid(GridText(*grid)), grid);
        }
    }
}

TEST(SurfaceOptionsTest, ReadsMeshesAndSwitches) {
    // An empty pair of braces stands for a refused text. 2147483647 is the largest 32-bit int and
    // is still read; the number after it must be refused instead of overflowing.
    const std::vector<std::pair<std::string, std::optional<int>>> meshes = {
        {"0", 0},           {"4", 4},    {"all", EveryEdge}, {"2147483647", 2147483647},
        {"-1", {}},         {"1.5", {}}, {"", {}},           {"four", {}},
        {"2147483648", {}}, {" 4", {}},  {"All", {}}};
    for (const auto& [text, mesh] : meshes) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadMesh(text), mesh);
        // Here the text itself must come back, "all" included, because the accepted rows hold no
        // second spelling of a value.
        if (mesh) {
            EXPECT_EQ(MeshText(*mesh), text);
        }
    }
    // The result is an optional, so "off" has to give a present false; an empty optional does not
    // compare equal to false.
    EXPECT_EQ(ReadSwitch("on"), true);
    EXPECT_EQ(ReadSwitch("off"), false);
    for (const char* bad : {"On", "yes", "1", "", "on "})
        EXPECT_EQ(ReadSwitch(bad), std::nullopt) << bad;
}

TEST(SurfaceOptionsTest, TheCellLimitKeepsTheDefaultListAndGrowsWithTheGrid) {
    // The limit is the larger of 50001 and 2 (R + 2)(S + 2) for a grid of R by S. For 160x40 the
    // product is 2 * 162 * 42 = 13608, so 50001 stands; for 320x80 it is 52808 and takes over.
    EXPECT_EQ(CellLimit({80, 20}), 50001);
    EXPECT_EQ(CellLimit({160, 40}), 50001);
    EXPECT_EQ(CellLimit({320, 80}), 2 * 322 * 82);
    EXPECT_EQ(CellLimit({1000, 1000}), 2 * 1002 * 1002);
}

// The steps' shares of the ranges: 1/N rounded to the 64-bit significand, by hand.
TEST(GridStepsTest, AStepIsTheRangeTimesTheNearestReciprocalRoundedOnce) {
    // The expected steps follow by hand: 6.28 / 80 = 0.0785 and (6.28 - 3.14) / 20 = 0.157.
    const TParameterLimits limits{0, 6.28, 3.14, 6.28};
    const TGridSteps design = SetSteps(limits, {80, 20});
    EXPECT_EQ(design.DR, 0.0785);
    EXPECT_EQ(design.DS, 0.157);
    // Twice the steps: exactly half the step, the reciprocal being halved exactly.
    const TGridSteps twice = SetSteps(limits, {160, 40});
    EXPECT_EQ(twice.DR, design.DR / 2);
    EXPECT_EQ(twice.DS, design.DS / 2);
    // 1/3 = 0.aaaa... (rounded up) and 1/7 = 0.249249... (rounded down) in hexadecimal.
    const TExtended oneThird = 0xa.aaaaaaaaaaaaaabp-5L;
    // The sixteen hexadecimal digits fill the 64 bits. The next digit of 1/7 would be 2, less than
    // half a unit, so the last 9 stays.
    const TExtended oneSeventh = 0x9.249249249249249p-6L;
    // Besides the design limits, the ranges cover mixed signs, two limits one rounding step apart,
    // huge values and backward ranges, whose steps are negative.
    for (const TParameterLimits& range :
         {limits, TParameterLimits{-1.1, 2.7, 0.3, 0.30000000000000004},
          TParameterLimits{1e300, -1e300, 5, -5}}) {
        const TGridSteps steps = SetSteps(range, {3, 7});
        // One limit is widened before the subtraction, so the difference and the product are both
        // formed in extended precision and StoreDouble rounds to double just once. Subtracting as
        // doubles could round early and change the last bit.
        EXPECT_EQ(steps.DR, StoreDouble((TExtended(range.R2) - range.R1) * oneThird));
        EXPECT_EQ(steps.DS, StoreDouble((TExtended(range.S2) - range.S1) * oneSeventh));
    }
}

// Draws the panel's default texts with chosen options. The picture is static and shared by the
// tests of this fixture, so SetUp prepares it before each one; the other members are new for every
// test.
class FineGridTest : public testing::Test {
  protected:
    void SetUp() override { Picture.PrepareImage(PictureWidth, PictureHeight); }

    void Draw(TSurfaceOptions options) {
        ASSERT_EQ(ReadParameters(Texts, Inputs), std::nullopt);
        // Set after the texts are read, so that the options of the call are the ones the drawing
        // uses.
        Inputs.Options = options;
        DrawSurface(Inputs, Sampling, Picture, Host, Report);
    }

    // The sorted cells by their grid lines.
    std::map<std::pair<uint32_t, uint32_t>, TQuad> CellsByLines() const {
        std::map<std::pair<uint32_t, uint32_t>, TQuad> cells;
        // The list of cells is shared by all drawings, so only the first Report.Cells entries
        // belong to this one. A second cell at the same grid place is not inserted, which leaves
        // the map smaller than the count; the coverage test relies on that.
        for (const TQuad& quad : Quads().first(Report.Cells))
            cells.emplace(std::pair{quad.Column, quad.Row}, quad);
        return cells;
    }

    TPanelTexts Texts;
    TDrawingInputs Inputs;
    TRecordingHost Host;
    TDrawingReport Report;
    TSurfaceSampling Sampling;
    static inline TPicture Picture;
};

TEST_F(FineGridTest, CellsCoverTheGridOnceAndMeetTheirNeighbours) {
    Draw(Options({160, 40}));
    ASSERT_EQ(Report.Message, "");
    const auto cells = CellsByLines();
    ASSERT_EQ(cells.size(), static_cast<size_t>(Report.Cells)); // no grid place twice
    // The keys are ordered by column first, so the last key holds the highest column. Its row is
    // only the highest within that column, hence the separate loop for the rows.
    const uint32_t columns = cells.rbegin()->first.first + 1;
    uint32_t rows = 0;
    for (const auto& [lines, quad] : cells)
        rows = std::max(rows, lines.second + 1);
    EXPECT_EQ(static_cast<int>(columns * rows), Report.Cells); // no grid place left out
    // The walk adds up its steps, and rounding decides whether the sum after 160 of them still
    // lies within the limit and gives one more column. The same holds for the rows.
    EXPECT_TRUE(columns == 160 || columns == 161) << columns;
    EXPECT_TRUE(rows == 40 || rows == 41) << rows;
    for (const auto& [lines, quad] : cells) {
        const auto right = cells.find({lines.first + 1, lines.second});
        // The last column has no neighbour to the right.
        if (right == cells.end()) continue;
        // P2 = f(r + dr, s + ds) meets the next column's P1, up to the running sums' rounding.
        EXPECT_NEAR(quad.Corner[2].X, right->second.Corner[1].X, 1e-12);
        EXPECT_NEAR(quad.Corner[2].Y, right->second.Corner[1].Y, 1e-12);
        EXPECT_NEAR(quad.Corner[2].Z, right->second.Corner[1].Z, 1e-12);
    }
}

// Equal limits of r make its step zero, so r never gets past its upper limit and only the cell
// limit can end the walk: 50001 cells for 80x20, 2 * 402 * 302 = 242808 for 400x300.
TEST_F(FineGridTest, TheWalkStopsAtTheGridsCellLimit) {
    Texts[TEdit::R1] = "1";
    Texts[TEdit::R2] = "1";
    for (const TGridSize grid : {TGridSize{80, 20}, TGridSize{400, 300}}) {
        SCOPED_TRACE(GridText(grid));
        // Each grid starts with empty records, since exactly one message is expected from it.
        Host = {};
        Draw(Options(grid));
        EXPECT_EQ(Host.Errors,
                  std::vector<std::string>{"Příliš mnoho buněk: zkontrolujte meze r a s"});
        EXPECT_EQ(Report.Cells, CellLimit(grid));
    }
}

TEST_F(FineGridTest, AViewOfAnotherGridSamplesAgain) {
    Draw({});
    ASSERT_EQ(Report.Cells, 1701);
    // Only the grid changes, while the texts and the kept sampling stay. A view that reused the
    // old points would still report 1701 cells; a new sampling gives 451 and the step 6.28 / 40 =
    // 0.157.
    Inputs.Options.Grid = {40, 10};
    DrawView(Inputs, Sampling, Picture, Host, Report);
    EXPECT_EQ(Report.Cells, 41 * 11);
    EXPECT_EQ(Report.Steps.DR, 0.157);
}

// What PaintCellSteps asks for, in order: "fill" or the edge's two corners.
class TStepRecorder {
  public:
    // The corners of the triangle are ignored; the order of the steps and the colours are what the
    // tests compare.
    void Fill(std::array<int, 3>, TColor colour) {
        Steps.push_back("fill");
        Colours.push_back(colour);
    }
    void Edge(std::array<int, 2> edge) {
        // Corner numbers run from 0 to 3, so two digits name an edge without doubt, and their
        // order keeps its direction: "30" runs from P3 to P0.
        Steps.push_back(std::to_string(edge[0]) + std::to_string(edge[1]));
    }
    std::vector<std::string> Steps;
    std::vector<TColor> Colours;
};

TEST(MeshTest, DrawsTheSidesOnEveryNthGridLineAndTheFoldOnlyWithEveryEdge) {
    // Seen from above (the eye on the z axis): a flat cell, and one folded along P0 P2 so that
    // its triangle B faces the other way.
    const TPoint3D eye{0, 0, 10};
    TQuad flat;
    flat.Corner[0] = {0, 0, 0};
    flat.Corner[1] = {0, 1, 0};
    flat.Corner[2] = {1, 1, 0};
    flat.Corner[3] = {1, 0, 0};
    TQuad folded = flat;
    // Triangle A keeps its normal (0, 0, -1), away from the eye. That of B becomes (5, -5, 0.6);
    // its product with the direction from P3 to the eye, (-0.2, -0.8, 5), is 6, so B faces the eye
    // and the cell folds along P0 P2.
    folded.Corner[3] = {0.2, 0.8, 5};
    struct TRow {
        const char* Name;
        const TQuad* Quad;
        int Mesh;
        uint32_t Column, Row;
        std::vector<std::string> Steps;
    };
    const std::vector<TRow> rows = {
        {"every edge, flat", &flat, EveryEdge, 5, 7, {"fill", "01", "12", "fill", "23", "30"}},
        {"every edge, folded",
         &folded,
         EveryEdge,
         5,
         7,
         {"fill", "01", "12", "fill", "23", "30", "02"}},
        {"every line, folded", &folded, 1, 5, 7, {"fill", "01", "12", "fill", "23", "30"}},
        {"none", &folded, 0, 0, 0, {"fill", "fill"}},
        {"2 at column 2, row 1", &flat, 2, 2, 1, {"fill", "01", "12", "fill"}},
        {"2 at column 1, row 2", &flat, 2, 1, 2, {"fill", "fill", "23", "30"}},
        {"4 at column 3, row 3", &flat, 4, 3, 3, {"fill", "12", "fill", "23"}},
        {"4 at column 1, row 1", &flat, 4, 1, 1, {"fill", "fill"}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // A copy, because the rows share the two cells and each sets its own grid place.
        TQuad quad = *row.Quad;
        quad.Column = row.Column;
        quad.Row = row.Row;
        TStepRecorder recorder;
        PaintCellSteps(quad, eye, Options({}, row.Mesh), recorder);
        EXPECT_EQ(recorder.Steps, row.Steps);
    }
}

TEST(ShadingTest, DarkensTheSideColourByTheAngleToTheEye) {
    struct TRow {
        TColor Side;
        // Only the size of the cosine counts, as the side colour already tells its sign. For 0.5
        // the level is round(127.5) = 128 and the weight 85 + round(85.33) = 170. A cosine that
        // rounding has pushed just above 1 must give the full colour, not overflow a channel.
        double Cosine;
        TColor Shaded;
    };
    // weight = 85 + round(170 * level / 255), level = round(255 |cos|); each channel
    // round(channel * weight / 255), by hand.
    const TRow rows[] = {
        {FrontColor, 1, FrontColor},       {FrontColor, -1, FrontColor},
        {BackColor, 1, BackColor},         {FrontColor, 0, {85, 63, 37}},
        {FrontColor, 0.5, {170, 125, 75}}, {FrontColor, -0.5, {170, 125, 75}},
        {BackColor, 0, {48, 78, 85}},      {FrontColor, 1.0000000000000002, FrontColor},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Cosine);
        EXPECT_EQ(ShadedColor(row.Side, row.Cosine), row.Shaded);
    }
}

TEST(ShadingTest, ATriangleGetsTheShadeOfItsOwnAngle) {
    TQuad flat;
    flat.Corner[0] = {0, 0, 0};
    flat.Corner[1] = {0, 1, 0};
    flat.Corner[2] = {1, 1, 0};
    flat.Corner[3] = {1, 0, 0};
    // Straight above P1 the first triangle is seen head on; P3's triangle at a slant.
    const TPoint3D eye{0, 1, 10};
    TStepRecorder recorder;
    PaintCellSteps(flat, eye, Options({}, 0, true), recorder);
    ASSERT_EQ(recorder.Colours.size(), 2u);
    EXPECT_EQ(recorder.Colours[0], BackColor); // facing away: the normal points down
    // The direction from P3 to the eye is (-1, 1, 10), so the cosine is -10 / sqrt(102), about
    // -0.990. That gives level 252 and weight 253, just enough to differ from the unshaded colour
    // checked below.
    const double slant = CosAngle(VecSub(flat.Corner[3], eye), TPoint3D{0, 0, -1});
    EXPECT_EQ(recorder.Colours[1], ShadedColor(BackColor, slant));
    EXPECT_NE(recorder.Colours[1], BackColor);
}

// The cells painted one primitive at a time, each corner projected anew, the edges chosen by
// the mesh's grid lines and the colours shaded: the picture the drawing must give.
void PaintWithOptionsOneAtATime(int cells, const TCamera& camera, const TPixelMapping& mapping,
                                const TSurfaceOptions& options, TPicture& picture) {
    // Measures the angle at the middle corner, P1 for the first triangle and P3 for the second.
    // The order of the arguments fixes the direction of the normal: swapping previous and next
    // would exchange the two side colours.
    const auto colour = [&](TPoint3D previous, TPoint3D corner, TPoint3D next) {
        const double cosine = CosAngle(VecSub(corner, camera.Eye),
                                       Cross(VecSub(corner, next), VecSub(corner, previous)));
        const TColor side = cosine > 0 ? FrontColor : BackColor;
        return options.Shade ? ShadedColor(side, cosine) : side;
    };
    const auto edge = [&](TPoint3D a, TPoint3D b, uint32_t line) {
        // Testing for a positive mesh first keeps mesh 0 out of the remainder, where it would
        // divide by zero. The diagonal of a fold is not drawn here, so this loop fits meshes of
        // grid lines, not EveryEdge.
        if (options.Mesh > 0 && line % static_cast<uint32_t>(options.Mesh) == 0)
            DrawSegment3D(camera, mapping, picture, a, b, EdgeColor);
    };
    // The cells are sorted by rising depth, so going from the last to the first paints the
    // farthest first and lets nearer ones cover them.
    for (int i = cells - 1; i >= 0; --i) {
        const TQuad& quad = Quads()[i];
        const auto& [p0, p1, p2, p3] = quad.Corner;
        FillTriangle3D(camera, mapping, picture, p0, p1, p2, colour(p0, p1, p2));
        // From P0 to P1 only s changes, so this side lies on a line of constant r, the column. The
        // sides of the first triangle come before the second fill, which may paint over their
        // pixels; another order would give other bytes.
        edge(p0, p1, quad.Column);
        edge(p1, p2, quad.Row + 1);
        FillTriangle3D(camera, mapping, picture, p2, p3, p0, colour(p2, p3, p0));
        edge(p2, p3, quad.Column + 1);
        edge(p3, p0, quad.Row);
    }
}

TEST_F(FineGridTest, PaintsTheSameBytesAsAPlainLoopWithMeshAndShading) {
    const std::vector<std::pair<const char*, TSurfaceOptions>> rows = {
        {"320x80, mesh 4, shaded", Options({320, 80}, 4, true)},
        {"160x40, no mesh, shaded", Options({160, 40}, 0, true)},
        {"default grid, every line", Options({}, 1)},
        {"7x3, mesh 2", Options({7, 3}, 2)},
    };
    for (const auto& [name, options] : rows) {
        SCOPED_TRACE(name);
        Draw(options);
        ASSERT_EQ(Report.Message, "");
        // Kept between the rows, so it still holds the previous picture and has to be cleared
        // before each painting.
        static TPicture expected;
        expected.PrepareImage(PictureWidth, PictureHeight);
        expected.ClearImage(BackgroundColor);
        const TPictureWindow& window = Inputs.Window;
        PaintWithOptionsOneAtATime(Report.Cells, SetCamera(Inputs.Alfa, Inputs.Beta, Inputs.D),
                                   SetWindow(expected, window.X1, window.X2, window.Y1, window.Y2),
                                   options, expected);
        EXPECT_TRUE(std::equal(Picture.Bytes(),
                               Picture.Bytes() + PictureBytesPerLine * PictureHeight,
                               expected.Bytes()));
    }
}

TEST_F(FineGridTest, AShadedPictureWithoutMeshHoldsOnlyShadesOfTheTwoSides) {
    // Lets s run from 0 instead of 3.14, which closes the tube of the torus and shows more angles
    // to the eye.
    Texts[TEdit::S1] = "0";
    Draw(Options({160, 40}, 0, true));
    ASSERT_EQ(Report.Message, "");
    std::set<std::tuple<int, int, int>> shades;
    for (const TColor side : {FrontColor, BackColor}) {
        for (int level = 0; level <= 255; ++level) {
            // Cosines in steps of 1/255 reach each of the 256 levels, so the set holds every shade
            // the two sides can take.
            const TColor shade = ShadedColor(side, level / 255.0);
            shades.insert({shade.Red, shade.Green, shade.Blue});
        }
    }
    std::set<std::tuple<int, int, int>> seen;
    for (int y = 0; y < Picture.Height(); ++y) {
        for (int x = 0; x < Picture.Width(); ++x) {
            const TColor pixel = Picture.PixelAt(x, y);
            if (pixel == BackgroundColor) continue;
            // An ASSERT, so that the first foreign pixel ends the test instead of reporting
            // thousands.
            ASSERT_TRUE(shades.contains({pixel.Red, pixel.Green, pixel.Blue}))
                << "at " << x << ", " << y;
            seen.insert({pixel.Red, pixel.Green, pixel.Blue});
        }
    }
    EXPECT_GT(seen.size(), 50u); // the form shows in many shades
    EXPECT_EQ(CountColour(Picture, EdgeColor), 0);
}

// FNV-1a of the picture's bytes.
uint64_t PictureHash(const TPicture& picture) {
    // The product wraps modulo 2^64, as the hash requires and as unsigned arithmetic guarantees.
    uint64_t hash = 0xcbf29ce484222325ULL;
    const uint8_t* bytes = picture.Bytes();
    for (int k = 0; k < PictureBytesPerLine * PictureHeight; ++k)
        hash = (hash ^ bytes[k]) * 0x100000001b3ULL;
    return hash;
}

TEST_F(FineGridTest, TheDefaultOptionsDrawTheDesignPictureUnchanged) {
    // The default torus as drawn before the grid, the mesh and the shading were offered: the
    // hash of that build's picture, its rows of blue, green and red bytes.
    Draw(Options({80, 20}, EveryEdge, false));
    // The hash tells that some byte differs but not which one. The comparisons with the plain loop
    // help to find where; a new value belongs here only when the default picture is changed on
    // purpose.
    EXPECT_EQ(PictureHash(Picture), 0x83ed2856dac38abfULL);
}

} // namespace
