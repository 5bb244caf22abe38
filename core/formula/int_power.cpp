// IntPower: a double multiplied into 1 again and again, bit for bit as one multiplication at a
// time gives it, within a fixed count of steps whatever the exponent.
#include "core/formula/int_power.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/numeric/extended.h"
#include "core/numeric/portable.h"

namespace {

// A product of two 53-bit significands needs 106 bits.
using TWide = unsigned __int128;
using TSignedWide = __int128;

constexpr uint64_t Two52 = uint64_t{1} << 52;
constexpr uint64_t Two53 = uint64_t{1} << 53;
constexpr int LowUnitExponent = -1074; // the spacing of the doubles below 2^-1021
constexpr uint64_t Unlimited = std::numeric_limits<uint64_t>::max();

// Up to this many multiplications every power is the plain loop itself, some 15 us at most.
constexpr uint64_t PlainLoopLimit = 10000;
// The plain loop checks its products against the FPU's in blocks of this many.
constexpr int PlainBlock = 16;
// The work a power with more multiplications may take, in steps of the walk: a single
// multiplication, or the look ahead that takes a run of equal steps in one go, each some 4 to
// 10 ns; the whole walk stays within about 20 us.
constexpr uint64_t WorkLimit = 2000;
// Bases up to this one settle within the plain loop (see SettledInPlainLoop).
constexpr double SettlesInPlainLoop = 0.9;

// One multiplication as the FPU does it: the exact product rounded to the 64-bit significand of
// extended precision, then to a double; a product beyond the range of a double is an overflow.
inline double TimesBase(double product, double base) {
    return StoreDouble(TExtended{product} * base);
}

// `count` multiplications of 1 by a (positive and finite) as TimesBase makes them, one after
// the other. The FPU's product waits for the one before, through a store and a load: some 9 ns
// each. A double multiplication rounds once, and equals the FPU's two roundings except near a
// halfway point (about one product in a thousand); it takes some 1.5 ns. So each block of
// products is made by double multiplications and then checked against the FPU's products of
// the same factors, which no longer wait for one another. At the first difference the FPU's
// product is taken and the next block starts from it. Stops early once a product rounds back
// to itself, as every further one is the same.
struct TPlainProduct {
    double Value = 1;
    bool Settled = false; // it stopped at a product that rounds back to itself
};

TPlainProduct PlainProduct(double a, uint64_t count) {
    double product = 1;
    while (count >= PlainBlock) {
        double products[PlainBlock + 1];
        products[0] = product;
        for (int i = 0; i < PlainBlock; ++i)
            products[i + 1] = products[i] * a;
        double checks[PlainBlock]; // the FPU's product of each
        bool same = true;
        for (int i = 0; i < PlainBlock; ++i) {
            checks[i] = static_cast<double>(TExtended{products[i]} * a);
            same &= checks[i] == products[i + 1];
        }
        int made = PlainBlock; // multiplications that hold
        double previous = products[PlainBlock - 1];
        double next = products[PlainBlock];
        if (!same) {
            made = 0;
            while (checks[made] == products[made + 1])
                ++made;
            previous = products[made];
            next = checks[made];
            ++made;
        }
        // An infinite product stays infinite: the overflow came within these multiplications.
        if (std::isinf(next)) RaiseFloatFault(TFloatFaultKind::Overflow);
        count -= static_cast<uint64_t>(made);
        if (next == previous) return {next, true};
        product = next;
    }
    for (; count > 0; --count) {
        const double next = TimesBase(product, a);
        if (next == product) return {product, true};
        product = next;
    }
    return {product, false};
}

// A positive double as M units of 2^UnitExponent, the spacing of the doubles around it. From
// 2^-1021 up, one binade: M in [2^52, 2^53). Below 2^-1021 the subnormals and the lowest binade
// share the spacing 2^-1074: M in [0, 2^53). Two values with the same UnitExponent lie on one
// evenly spaced stretch of doubles.
struct TGridPoint {
    uint64_t M;
    int UnitExponent;
};

TGridPoint ToGrid(double value) {
    const auto bits = BitCast<uint64_t>(value);
    const int field = static_cast<int>(bits >> 52) & 0x7ff;
    const uint64_t fraction = bits & (Two52 - 1);
    if (field <= 1) return {fraction | (static_cast<uint64_t>(field) << 52), LowUnitExponent};
    return {fraction | Two52, field - 1075};
}

double FromGrid(TGridPoint point) {
    // The inverse of ToGrid: below 2^-1021 the bits are M itself (bit 52 becomes the exponent
    // field 1); above, the exponent field and M without its leading bit.
    const uint64_t bits =
        point.UnitExponent == LowUnitExponent
            ? point.M
            : (static_cast<uint64_t>(point.UnitExponent + 1075) << 52) | (point.M - Two52);
    return BitCast<double>(bits);
}

// The base of the power, positive, with what the integer steps and the look ahead need: for
// 1/2 < A < 2 (A != 1), A = X * 2^-Shift with X in [2^52, 2^53), and Change = X - 2^Shift, the
// exact amount by which a product moves per unit of its own spacing (a product of M units
// moves by about M * Change / 2^Shift units).
struct TBase {
    double A = 0;
    uint64_t X = 0;
    int Shift = 0;
    int64_t Change = 0;
    bool Translates = false; // a product can stay on its stretch, moving by whole units
    // In a binade, the exact product of M units stays in the binade of the results,
    // [2^(52 + Shift), 2^(53 + Shift)), for M in [FirstM, LastM]; below 2^-1021 it stays below
    // 2^-1021 for M up to LastM.
    uint64_t FirstM = 0;
    uint64_t LastM = 0;
    // The first rounding of such a product (to 64 bits, a quantum of 2^(Shift - 11)) puts the
    // part below the unit on the halfway point when it lies in [BelowHalf, AboveHalf].
    uint64_t BelowHalf = 0;
    uint64_t AboveHalf = 0;
    // A run of equal steps is worth looking for when the step t has |t| <= RunStepLimit, that
    // is |t * Change| <= 2^(Shift - 5): the step then changes by under 1/32 of a unit from one
    // product to the next, and runs last some 32 multiplications or more; the look ahead costs
    // about as much as 20 multiplications.
    uint64_t RunStepLimit = 0;
    bool RunsInBinade = false; // products from 2^-1021 up may have such steps
    double RunsBelow = 0;      // below 2^-1021, products up to this one may have them
};

// The smallest M with M X >= p and the largest with M X < p.
uint64_t FirstAtLeast(TWide p, uint64_t x) {
    return static_cast<uint64_t>((p - 1) / x + 1);
}
uint64_t LastBelow(TWide p, uint64_t x) {
    return static_cast<uint64_t>((p - 1) / x);
}

TBase MakeBase(double a) {
    TBase base;
    base.A = a;
    if (!(a > 0.5 && a < 2) || a == 1) return base;
    int exponent = 0;
    const double fraction = std::frexp(a, &exponent); // a = fraction * 2^exponent, exponent 0 or 1
    const int shift = 53 - exponent;
    base.X = static_cast<uint64_t>(std::ldexp(fraction, 53));
    base.Shift = shift;
    base.Change = static_cast<int64_t>(base.X) - (int64_t{1} << shift);
    base.Translates = true;
    base.FirstM = std::max(Two52, FirstAtLeast(static_cast<TWide>(Two52) << shift, base.X));
    base.LastM = std::min(Two53 - 1, LastBelow(static_cast<TWide>(Two53) << shift, base.X));
    base.BelowHalf = (uint64_t{1} << (shift - 1)) - (uint64_t{1} << (shift - 12));
    base.AboveHalf = (uint64_t{1} << (shift - 1)) + (uint64_t{1} << (shift - 12));
    const auto change = static_cast<uint64_t>(base.Change < 0 ? -base.Change : base.Change);
    base.RunStepLimit = (uint64_t{1} << (shift - 5)) / change;
    // A step of M units is about M * Change / 2^Shift units, at least 2^52 of them in a binade.
    base.RunsInBinade = ((static_cast<TWide>(Two52) * change) >> shift) <= base.RunStepLimit + 1;
    // Below 2^-1021, twice the M that has such a step, for a margin.
    base.RunsBelow = std::ldexp(static_cast<double>(base.RunStepLimit), shift + LowUnitExponent) /
                     static_cast<double>(change) * 2;
    return base;
}

// One multiplication of a product of M units of a binade, M in [FirstM, LastM], in integers:
// the exact product M X rounded to 64 bits, then to units, ties to even both times. The result
// is in [2^52, 2^53]; 2^53 is the lowest double of the next binade. Shift (52 or 53) is a
// constant here: this is the step the walk takes most often.
template <int Shift> inline uint64_t StepInBinade(const TBase& base, uint64_t m) {
    const TWide exact = static_cast<TWide>(m) * base.X;
    const uint64_t rest = static_cast<uint64_t>(exact) & ((uint64_t{1} << Shift) - 1);
    if (rest < base.BelowHalf || rest > base.AboveHalf) // both roundings agree: to nearest
        return static_cast<uint64_t>((exact + (TWide{1} << (Shift - 1))) >> Shift);
    // The first rounding lands on the halfway point, the second goes to the even unit.
    const auto units = static_cast<uint64_t>(exact >> Shift);
    return units + (units & 1);
}

int BitLength(TWide value) {
    const auto high = static_cast<uint64_t>(value >> 64);
    if (high != 0) return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<uint64_t>(value));
}

// The step from grid point m to m + t (t != 0) repeats as long as the exact product m * X,
// rounded twice (to 64 bits, then to the stretch's units with ties to even), comes out at
// m + t. With P = m * X and w = m + t, that holds exactly when delta = P - w * 2^Shift lies in
//   [-(H + h), H + h] for an even w, (-(H - h), H - h) for an odd w,
// where H = 2^(Shift - 1) is half a unit and h half the 64-bit rounding quantum of P: the
// products that the first rounding puts on a halfway point go to the even neighbour. Along
// the steps, delta grows by t * Change > 0 each time, so the first failing step is found by
// division. The first rounding spoils a plain monotone argument (two halfway cases in a row can
// round apart by two units), which is why the parity of w is followed step by step.
class TStepRun {
  public:
    // m1: the point after a step of t units that the caller has just made; t * Change must be
    // at most 2^(Shift - 5) (WorthLookingAhead).
    TStepRun(const TBase& base, uint64_t m1, int64_t t)
        : Base(base), M1(m1), T(t), P1(static_cast<TWide>(m1) * base.X), BitsOfP(BitLength(P1)),
          Growth(t * base.Change) {
        assert(Growth > 0);
        const TSignedWide delta =
            static_cast<TSignedWide>(P1) -
            (static_cast<TSignedWide>(m1) + t) * (TSignedWide{1} << base.Shift);
        const int64_t halfUnit = int64_t{1} << (base.Shift - 1);
        const int64_t halfQuantum = BitsOfP > 64 ? int64_t{1} << (BitsOfP - 65) : 0;
        Wide = halfUnit + halfQuantum;
        Narrow = halfUnit - halfQuantum;
        InWindow = delta >= -Wide && delta <= Wide;
        Delta1 = InWindow ? static_cast<int64_t>(delta) : 0;
    }

    // How many steps of t in a row hold from M1 on, up to limit, keeping every product and
    // every result on the stretch [lowest, 2^53) and every exact product in one binade.
    uint64_t Length(uint64_t lowest, uint64_t limit) const {
        if (!InWindow) return 0;
        return std::min({limit, StretchLimit(lowest), RoundingLimit()});
    }

  private:
    // Steps k = 0, 1, ... map M1 + k t to M1 + (k + 1) t: the last result and the last product
    // must stay inside the stretch and inside the binade of the first product.
    uint64_t StretchLimit(uint64_t lowest) const {
        uint64_t firstM = Base.FirstM; // the binade stretches: precomputed
        uint64_t lastM = Base.LastM;
        if (lowest == 0) { // below 2^-1021: the binade of the first product bounds the run
            firstM = FirstAtLeast(TWide{1} << (BitsOfP - 1), Base.X);
            lastM = std::min(lastM, LastBelow(TWide{1} << BitsOfP, Base.X));
        }
        if (M1 < firstM || M1 > lastM) return 0;
        // The results M1 + n t stay in [lowest, 2^53); the products of M1 + (n - 1) t in
        // [firstM, lastM].
        if (T < 0) {
            const auto step = static_cast<uint64_t>(-T);
            return std::min(M1 - lowest, M1 - firstM + step) / step;
        }
        const auto step = static_cast<uint64_t>(T);
        return std::min(Two53 - 1 - M1, lastM - M1 + step) / step;
    }

    // Step k rounds to M1 + (k + 1) t while delta_k = Delta1 + k * Growth stays in its window.
    uint64_t RoundingLimit() const {
        const uint64_t growth = static_cast<uint64_t>(Growth);
        uint64_t first = static_cast<uint64_t>(Wide - Delta1) / growth + 1; // delta > Wide
        // delta >= Narrow with an odd result
        const uint64_t upper =
            Delta1 >= Narrow ? 0 : (static_cast<uint64_t>(Narrow - Delta1) + growth - 1) / growth;
        first = std::min(first, FirstOddResult(upper));
        // delta <= -Narrow with an odd result
        if (Delta1 <= -Narrow) {
            const uint64_t last = static_cast<uint64_t>(-Narrow - Delta1) / growth;
            const uint64_t odd = FirstOddResult(0);
            if (odd <= last) first = std::min(first, odd);
        }
        return first;
    }

    // The first k >= from whose result M1 + (k + 1) t is odd (Unlimited if none is).
    uint64_t FirstOddResult(uint64_t from) const {
        const uint64_t result = M1 + (from + 1) * static_cast<uint64_t>(T); // modulo 2^64
        if ((result & 1) != 0) return from;
        if ((T & 1) != 0) return from + 1;
        return Unlimited;
    }

    const TBase& Base;
    uint64_t M1;
    int64_t T;
    TWide P1;
    int BitsOfP;
    int64_t Growth;     // t * Change, > 0: delta grows along the run
    int64_t Wide = 0;   // the window for an even result, closed
    int64_t Narrow = 0; // the window for an odd result, open
    bool InWindow = false;
    int64_t Delta1 = 0;
};

inline bool WorthLookingAhead(const TBase& base, int64_t t) {
    return static_cast<uint64_t>(t < 0 ? -t : t) <= base.RunStepLimit;
}

// Multiplications of a product in a binade (from 2^-1021 up), at most `count` of them, in
// integers and by runs of equal steps, while the exact products stay in the binade and the
// results do not round up out of it. Returns the last product; lowers count by the
// multiplications made, to 0 at a product that rounds back to itself.
template <int Shift>
double WalkBinade(const TBase& base, double product, uint64_t& count, uint64_t& work) {
    const TGridPoint start = ToGrid(product);
    uint64_t m = start.M;
    while (count > 0 && work > 0 && m >= base.FirstM && m <= base.LastM) {
        --work;
        const uint64_t next = StepInBinade<Shift>(base, m);
        if (next == Two53) break; // the next binade: the caller's multiplication
        if (next == m) {
            count = 0; // every further product is the same
            break;
        }
        --count;
        const int64_t t = static_cast<int64_t>(next) - static_cast<int64_t>(m);
        m = next;
        if (count == 0 || work == 0 || !WorthLookingAhead(base, t)) continue;
        --work; // the look ahead
        const uint64_t steps = TStepRun(base, m, t).Length(Two52, count);
        count -= steps;
        m += static_cast<uint64_t>(static_cast<int64_t>(steps) * t); // stays in [2^52, 2^53)
    }
    return FromGrid({m, start.UnitExponent});
}

// Below 2^-1021: after the multiplication product -> next, the further multiplications (at
// most limit) that move the product by the same number of units, and where they lead. The
// look ahead is paid from `work`.
double SkipEqualStepsBelow(const TBase& base, double product, double next, uint64_t& limit,
                           uint64_t& work) {
    if (limit == 0 || work == 0 || product > base.RunsBelow) return next;
    const TGridPoint from = ToGrid(product);
    const TGridPoint to = ToGrid(next);
    const int64_t t = static_cast<int64_t>(to.M) - static_cast<int64_t>(from.M);
    if (!WorthLookingAhead(base, t)) return next;
    --work;
    const uint64_t steps = TStepRun(base, to.M, t).Length(0, limit);
    limit -= steps;
    const int64_t moved = static_cast<int64_t>(steps) * t;
    return FromGrid({to.M + static_cast<uint64_t>(moved), to.UnitExponent});
}

// The product of `count` multiplications by the base, starting from `product` (positive): one
// multiplication at a time, and runs of equal steps in one go (in integers, in a binade where
// they can occur). Stops early at 0 or where a product rounds back to itself, as every further
// product is then the same. Nothing when the walk needs more than the `work` left; what it
// spends is taken from `work`.
std::optional<double> MultiplyOut(const TBase& base, double product, uint64_t count,
                                  uint64_t& work) {
    while (count > 0) {
        if (base.RunsInBinade && product >= 0x1p-1021) {
            product = base.Shift == 53 ? WalkBinade<53>(base, product, count, work)
                                       : WalkBinade<52>(base, product, count, work);
            if (count == 0) break;
        }
        if (work == 0) return std::nullopt;
        --work;
        const double next = TimesBase(product, base.A);
        --count;
        if (next == 0 || next == product) return next;
        const bool below = base.Translates && product < 0x1p-1021 && next < 0x1p-1021;
        product = below ? SkipEqualStepsBelow(base, product, next, count, work) : next;
    }
    return product;
}

// ln(1 + v) for the base's distance v from 1, exact for bases below 2.
TExtended LogOf(double a) {
    return a < 2 ? ExtLog1p(TExtended{a} - 1) : ExtLog(TExtended{a});
}

// Relative margins that cover the error of the extended logarithms and products below.
constexpr TExtended LogMargin = 0x1p-40L;
constexpr TExtended Ln2 = 0xb.17217f7d1cf79acp-4L; // ln 2

// For a > 1: each rounded product is at least the exact one times (1 - 2^-52), so the k-th is
// at least (a (1 - 2^-52))^k; once that reaches 2^1024 no double holds it, and the overflow
// fault must have come by then.
bool OverflowIsCertain(double a, uint64_t count) {
    const TExtended growth = LogOf(a) * (1 - LogMargin) + ExtLog1p(-0x1p-52L) * (1 + LogMargin);
    if (growth <= 0) return false;
    return static_cast<TExtended>(count) * growth > 1024 * Ln2 * (1 + LogMargin);
}

// For 1/2 < a < 1, where the products end below 2^-1021, in units of 2^-1074: every M in
// [Bottom, Top] goes to M - 1, whatever the roundings (a unit step corridor).
struct TCorridor {
    uint64_t Bottom = 0;
    uint64_t Top = 0;
};

// M -> M - 1 holds when |2^53 - M E| < 2^52 - h with E = 2^53 - X and h <= 2^41 (half the
// 64-bit quantum of a product below 2^106): 2^52 + 2^41 < M E < 3 * 2^52 - 2^41.
TCorridor UnitStepCorridor(const TBase& base) {
    const uint64_t e = static_cast<uint64_t>(-base.Change);
    const uint64_t from = (Two52 + (uint64_t{1} << 41)) / e + 1;
    const uint64_t to = (3 * Two52 - (uint64_t{1} << 41) - 1) / e;
    return {from, std::min(to, Two53 - 1)};
}

// For 1/2 < a < 1 and many multiplications: if the products surely reach their last value (a
// product that rounds back to itself) within `count` multiplications, that value; else 0.
// In units of 2^-1074, a rounded product is at most (1 + 2^-52) times the exact one plus 1, so
// the k-th is at most C + r^k (2^1074 - C) with r = a (1 + 2^-52) and C = 1 / (1 - r): at most
// the corridor's top after `reach` multiplications. The products only go down, and the first
// one at most the top is at least the product of top + 1 (the rounding is monotone), which is
// checked to be in the corridor. From there they walk down by single units, at most top of
// them, to the same last value as from the top itself.
double SettledProduct(const TBase& base, uint64_t count, uint64_t& work) {
    const TCorridor corridor = UnitStepCorridor(base);
    if (corridor.Top < corridor.Bottom + 3) return 0;
    const TExtended shrink =
        -(LogOf(base.A) * (1 - LogMargin) + ExtLog1p(0x1p-52L) * (1 + LogMargin));
    if (shrink <= 0) return 0;
    const TExtended limit = 1 / -ExtExpm1(-shrink) * (1 + LogMargin); // C in units, rounded up
    const TExtended room = static_cast<TExtended>(corridor.Top) - limit;
    if (room < 1) return 0;
    const TExtended reach = (1074 * Ln2 - ExtLog(room)) / shrink * (1 + LogMargin) + 2;
    if (static_cast<TExtended>(count) < reach + static_cast<TExtended>(corridor.Top)) return 0;
    const double top = std::ldexp(static_cast<double>(corridor.Top), LowUnitExponent);
    if (TimesBase(std::ldexp(static_cast<double>(corridor.Top + 1), LowUnitExponent), base.A) <
        std::ldexp(static_cast<double>(corridor.Bottom), LowUnitExponent))
        return 0;
    return MultiplyOut(base, top, Unlimited, work).value_or(0);
}

// For a <= SettlesInPlainLoop and more than PlainLoopLimit multiplications: the product they
// settle on, or nothing. The products fall below 2^-1022 within 6730 multiplications, as each
// is at most a (1 + 2^-52) times the one before. Counted in units of 2^-1074 from there, each
// is at most a M + 1/2 (and a hair) for the one before, M, so within 350 more they are at most
// 5 units; they never go up, so at most 5 more reach the one that rounds back to itself.
std::optional<double> SettledInPlainLoop(double a) {
    const TPlainProduct plain = PlainProduct(a, PlainLoopLimit);
    if (plain.Settled) return plain.Value;
    return std::nullopt;
}

// |x| multiplied into 1 `count` times; nothing when that takes more than the work limit.
std::optional<double> ProductSize(double a, uint64_t count) {
    if (count <= PlainLoopLimit || a == 0 || a == 1) return PlainProduct(a, count).Value;
    const TBase base = MakeBase(a);
    if (a > 1 && OverflowIsCertain(a, count)) RaiseFloatFault(TFloatFaultKind::Overflow);
    uint64_t work = WorkLimit;
    if (base.Translates && a < 1) {
        // Its walk takes some tens of steps: single ones of at most 3 / (2 (1 - a)) units for
        // a < 0.97, a run of unit steps above.
        const double settled = SettledProduct(base, count, work);
        if (settled > 0) return settled;
    }
    if (a <= SettlesInPlainLoop) {
        const std::optional<double> settled = SettledInPlainLoop(a);
        if (settled) return settled;
    }
    return MultiplyOut(base, 1, count, work);
}

// a^count as e^(count * ln a) in extended precision, rounded once to a double: where the
// multiplications would take too long, the power itself, as close as the exponential gives it
// (the products themselves drift from it by up to count roundings). Too large: overflow fault.
double PowerByLogarithm(double a, uint64_t count) {
    return StoreDouble(Checked(ExtExp(static_cast<TExtended>(count) * LogOf(a))));
}

} // namespace

double IntPower(double x, int32_t n) {
    // abs(n) multiplications, 2^31 for the most negative n.
    const uint64_t count =
        n < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
    if (count == 0) return 1;
    // NaN and infinity fault at the first multiplication.
    if (!std::isfinite(x)) return TimesBase(1, x);
    // Rounding to nearest is symmetric, so the sizes of the products do not depend on the signs,
    // and each product's sign, zeros included, is the sign of x to the power of its index.
    const double a = std::fabs(x);
    const std::optional<double> multiplied = ProductSize(a, count);
    const double size = multiplied ? *multiplied : PowerByLogarithm(a, count);
    const double product = std::signbit(x) && (count & 1) != 0 ? -size : size;
    if (n < 0) return StoreDouble(Divide(1, product));
    return product;
}
