// The three formulas of a surface evaluated at the points of a drawing's grid: the parts that
// read r alone or s alone are computed once for each value of r or s, not again at every point.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/formula/compiler.h"
#include "core/formula/formula_code.h"

// The values of x, y and z at one point.
struct TGridPoint {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// Holds the three formulas' code and the parts' values by the exact bits of r and of s (some
// thousands of values each, enough for a column of the finest grid; older ones overwritten).
// Large: keep it in static storage. One evaluation at a time.
class TGridEvaluator {
  public:
    // Prepares x, y and z, as CompileFormula leaves them without a message, for a new drawing,
    // in which k, n, t, x, y, z read 0; the parts' values kept before are forgotten. The
    // tables' part in use follows the grid's steps of s (a column's values of s, a few hundred
    // for the default grid, stay close together in memory). Raises nothing, allocates nothing;
    // computes the parts without variables.
    void Prepare(const TRpnProgram& x, const TRpnProgram& y, const TRpnProgram& z,
                 int stepsOfS = 20);

    // x, y and z at (r, s), bit for bit as EvaluateFormula gives them with the variables
    // {.R = r, .S = s}: evaluated in this order, the first message returned (the formula that
    // gave it and those after it leave no meaningful value), each fault raised where that
    // evaluation raises it. Allocates nothing.
    std::string_view Evaluate(double r, double s, TGridPoint& point);

  private:
    static constexpr int Formulas = 3;
    static constexpr int MinimumBits = 7;
    static constexpr int TableBits = 13;
    static constexpr int TableSize = 1 << TableBits;

    // The values of the parts of every formula for one value of r or of s. Failed: one of
    // them ends with a message or a fault (the rest are then not computed); every point with
    // this value ends with a message or a fault, found by evaluating the programs themselves.
    struct TPartValues {
        uint64_t Key = 0;
        uint64_t Generation = 0;
        bool Failed = false;
        std::array<double, Formulas * MaxParts> Values{};
    };
    using TTable = std::array<TPartValues, TableSize>;

    const TPartValues& PartsOf(TTable& table, double value, bool ofR);
    void ComputeParts(TPartValues& entry, double value, bool ofR);
    std::string_view EvaluateCode(int formula, double r, double s, const TPartValues* rParts,
                                  const TPartValues* sParts, double& value);
    std::string_view EvaluatePrograms(double r, double s, TGridPoint& point);

    std::array<TRpnProgram, Formulas> Programs{};
    std::array<TFormulaCode, Formulas> Codes{};
    bool HasRParts = false;
    bool HasSParts = false;
    uint64_t Generation = 0;
    int Bits = MinimumBits; // the tables' entries in use: the first 2^Bits
    TTable RTable{};
    TTable STable{};
};
