// Tests of the grid evaluator: at every corner a drawing meets, in the drawing's order, the
// values, messages and faults of three plain walks over the programs, and nothing allocated.
#include "core/formula/grid_evaluator.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formula/compiler.h"
#include "core/formula/evaluator.h"
#include "core/numeric/extended.h"
#include "tests/core/formula/evaluation_outcome.h"
#include "tests/support/allocation_count.h"

namespace {

// Large: one for the whole program.
TGridEvaluator Grid;

struct TSurface {
    std::string X, Y, Z;
};

// Compiles the three formulas, each of which must compile without a message.
void CompileAll(const TSurface& surface, TRpnProgram (&programs)[3]) {
    ASSERT_EQ(CompileFormula(surface.X, programs[0]), "");
    ASSERT_EQ(CompileFormula(surface.Y, programs[1]), "");
    ASSERT_EQ(CompileFormula(surface.Z, programs[2]), "");
}

struct TRanges {
    double R1, R2, S1, S2;
    int Columns = 80;
    int Rows = 20;
};

// The corners of the cells in the order a drawing meets them: column by column, each cell's
// corners (r, s), (r, s + ds), (r + dr, s + ds), (r + dr, s), the running r and s moved by
// adding and subtracting the steps in extended precision and storing each sum, so that they do
// not always come back to the same doubles.
void WalkCorners(const TRanges& ranges, const std::function<bool(double, double)>& visit) {
    const double dr = StoreDouble((TExtended(ranges.R2) - ranges.R1) / ranges.Columns);
    const double ds = StoreDouble((TExtended(ranges.S2) - ranges.S1) / ranges.Rows);
    const auto move = [](double value, double step) {
        return StoreDouble(TExtended(value) + step);
    };
    double r = ranges.R1;
    for (int column = 0; column < ranges.Columns; ++column) {
        double s = ranges.S1;
        for (int row = 0; row < ranges.Rows; ++row) {
            if (!visit(r, s)) return;
            s = move(s, ds);
            if (!visit(r, s)) return;
            r = move(r, dr);
            if (!visit(r, s)) return;
            s = move(s, -ds);
            if (!visit(r, s)) return;
            r = move(r, -dr);
            s = move(s, ds);
        }
        r = move(r, dr);
    }
}

// x, y and z as three walks over the programs give them, until the first message or fault.
std::vector<TOutcome> Walked(const TRpnProgram (&programs)[3], double r, double s) {
    std::vector<TOutcome> outcomes;
    for (const TRpnProgram& program : programs) {
        outcomes.push_back(OutcomeOf([&](std::string_view& message) {
            return EvaluateFormula(program, message, {.R = r, .S = s});
        }));
        if (outcomes.back().Faulted || !outcomes.back().Message.empty()) break;
    }
    return outcomes;
}

// The grid's outcome in the same shape: the values up to the formula that ended the point.
std::vector<TOutcome> FromGrid(double r, double s, size_t walkedCount) {
    TGridPoint point;
    const TOutcome outcome = OutcomeOf([&](std::string_view& message) {
        message = Grid.Evaluate(r, s, point);
        return 0.0;
    });
    const double values[3] = {point.X, point.Y, point.Z};
    std::vector<TOutcome> outcomes;
    for (size_t f = 0; f < 3; ++f) {
        TOutcome value;
        value.Bits = std::bit_cast<uint64_t>(values[f]);
        outcomes.push_back(value);
    }
    if (outcome.Faulted || !outcome.Message.empty()) {
        // Which formula ended it is not told: it is the walk's last one, if they agree.
        outcomes.resize(walkedCount);
        outcomes.back() = outcome;
    }
    return outcomes;
}

// Walks the grid with both evaluators until the first corner that ends with a message or a
// fault, which must be the same corner, with the same ending. Returns the corners visited.
int ExpectSameOnGrid(const TSurface& surface, const TRanges& ranges) {
    TRpnProgram programs[3];
    const std::string* texts[3] = {&surface.X, &surface.Y, &surface.Z};
    for (int f = 0; f < 3; ++f) {
        if (!CompileFormula(*texts[f], programs[f]).empty()) return 0;
    }
    Grid.Prepare(programs[0], programs[1], programs[2]);
    int corners = 0;
    WalkCorners(ranges, [&](double r, double s) {
        ++corners;
        const std::vector<TOutcome> walked = Walked(programs, r, s);
        const std::vector<TOutcome> grid = FromGrid(r, s, walked.size());
        EXPECT_EQ(grid, walked) << "x=" << surface.X << " y=" << surface.Y << " z=" << surface.Z
                                << " at corner " << corners << " r=" << r << " s=" << s;
        const TOutcome& last = walked.back();
        return grid == walked && walked.size() == 3 && !last.Faulted && last.Message.empty();
    });
    return corners;
}

const TRanges DefaultRanges{0, 6.28, 3.14, 6.28};

TEST(GridEvaluatorTest, DefaultTorusAtEveryCorner) {
    EXPECT_EQ(
        ExpectSameOnGrid({"sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)"}, DefaultRanges),
        80 * 20 * 4);
}

TEST(GridEvaluatorTest, AgreesWithTheWalkOnRandomSurfaces) {
    TRandomFormulas formulas(14);
    const TRanges ranges[] = {DefaultRanges,
                              {-3, 3, -3, 3},
                              {-1, 1, 0, 2, 12, 7},
                              {1e-16, 2e-15, -1e-15, 1e-15, 9, 9},
                              {-1e300, 1e300, 1e200, -1e200, 5, 5},
                              {0, 3000000000.0, 0.5, 1.5, 6, 3}};
    for (int i = 0; i < 400; ++i) {
        const TSurface surface{formulas.Next(3), formulas.Next(3), formulas.Next(3)};
        for (const TRanges& range : ranges) {
            ExpectSameOnGrid(surface, range);
            if (::testing::Test::HasFailure()) return; // the first surface says enough
        }
    }
}

TEST(GridEvaluatorTest, PartsThatFailMeetTheDrawingWhereTheWalkDoes) {
    // Parts of r alone or s alone that end with a message or a fault from some column or row
    // on, after and before other formulas' messages at the same corners.
    const TSurface surfaces[] = {
        {"ln(3-r)*s", "r", "s"},
        {"s+ln(3-r)", "1/(s-4.5)", "r"},
        {"r*s", "s-sqrt(5-s)*sqrt(2-r)", "fa(r)"},
        {"r", "s", "exp(r*100)+sin(s)"},
        {"exp(r*120)*exp(s*110)", "r", "s"},
        {"1/(s-s)", "ln(r-2)", "r"},
        {"arcsin(r-4)+arccos(s-4)", "tan(r)*s", "s"},
        {"(r-1)^(s-4)", "(s-5)^0.5", "r^1000"},
        {"sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)+ln(6-s)"},
    };
    for (const TSurface& surface : surfaces) {
        SCOPED_TRACE(surface.X + " | " + surface.Y + " | " + surface.Z);
        EXPECT_GT(ExpectSameOnGrid(surface, DefaultRanges), 0);
    }
}

TEST(GridEvaluatorTest, KeepsTheValuesOfEachParameterByItsBits) {
    // -0 and +0 are different values of r: -r gives +0 and -0.
    TRpnProgram programs[3];
    ASSERT_NO_FATAL_FAILURE(CompileAll({"-r*1", "abs(s)", "k+n+t+x+y+z"}, programs));
    Grid.Prepare(programs[0], programs[1], programs[2]);
    TGridPoint point;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Grid.Evaluate(-0.0, 1, point), "");
        EXPECT_FALSE(std::signbit(point.X));
        EXPECT_EQ(Grid.Evaluate(0.0, 1, point), "");
        EXPECT_TRUE(std::signbit(point.X));
        EXPECT_EQ(point.Z, 0); // the other variables read 0 on a grid
    }
}

TEST(GridEvaluatorTest, ManyValuesOfOneParameterAndANewDrawing) {
    // More values of r than the evaluator keeps, met again out of order; then other formulas
    // at the same values: nothing kept from the first drawing serves the second.
    const TRanges many{-10, 10, 0, 1, 700, 2};
    EXPECT_EQ(ExpectSameOnGrid({"sin(r*3)*s", "r*r-cos(r)", "s*s"}, many), 700 * 2 * 4);
    EXPECT_EQ(ExpectSameOnGrid({"cos(r*3)*s", "r*r+cos(r)", "s+s"}, many), 700 * 2 * 4);
    TRpnProgram programs[3];
    ASSERT_NO_FATAL_FAILURE(CompileAll({"sin(r)", "sin(s)", "r"}, programs));
    Grid.Prepare(programs[0], programs[1], programs[2]);
    TGridPoint point;
    ASSERT_EQ(Grid.Evaluate(1, 2, point), "");
    ASSERT_EQ(CompileFormula("cos(r)", programs[0]), "");
    Grid.Prepare(programs[0], programs[1], programs[2]);
    ASSERT_EQ(Grid.Evaluate(1, 2, point), "");
    EXPECT_EQ(point.X, static_cast<double>(std::cos(1.0L)));
}

TEST(GridEvaluatorTest, ProgramsThatAreNotExpressionsOrAlwaysFail) {
    TRpnProgram programs[3];
    ASSERT_NO_FATAL_FAILURE(CompileAll({"r*2", "2X", "s"}, programs)); // 2X: two values
    Grid.Prepare(programs[0], programs[1], programs[2]);
    TGridPoint point;
    EXPECT_EQ(Grid.Evaluate(1.5, 2, point), "Chybný výraz");
    EXPECT_EQ(point.X, 3);
    ASSERT_EQ(CompileFormula("sin(s)+1/0", programs[1]), "");
    Grid.Prepare(programs[0], programs[1], programs[2]);
    EXPECT_EQ(Grid.Evaluate(1.5, 2, point), "Dělení nulou");
    ASSERT_EQ(CompileFormula("exp(s)+fa(1000)", programs[1]), "");
    Grid.Prepare(programs[0], programs[1], programs[2]);
    EXPECT_THROW(Grid.Evaluate(1.5, 2, point), TFloatFault);
}

TEST(GridEvaluatorTest, AllocatesNothing) {
    TRpnProgram programs[3];
    ASSERT_NO_FATAL_FAILURE(
        CompileAll({"sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)"}, programs));
    const long before = AllocationCount();
    Grid.Prepare(programs[0], programs[1], programs[2]);
    int corners = 0;
    TGridPoint point;
    WalkCorners(DefaultRanges, [&](double r, double s) {
        corners += Grid.Evaluate(r, s, point).empty();
        return true;
    });
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_EQ(corners, 80 * 20 * 4);
}

} // namespace
