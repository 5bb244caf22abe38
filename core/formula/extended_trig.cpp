// The maths library reduces every argument beyond pi/4 with its multi-precision algorithm,
// which costs ten times the sine itself. Arguments of the size that formulas meet are reduced
// here by Cody and Waite's method with pi/2 split into three parts; only the sine and cosine
// of the reduced argument come from the library.
#include "core/formula/extended_trig.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "core/numeric/extended.h"
#include "core/numeric/portable.h"

namespace {

constexpr TExtended TwoOverPi = 0x1.45f306dc9c882a54p-1L;
constexpr TExtended QuarterPi = 0x1.921fb54442d1846ap-1L;
// pi/2 = PiOver2A + PiOver2B + PiOver2C to within 2^-135. A and B have at most 32
// significant bits, so k * A and k * B are exact for |k| < 2^32.
constexpr TExtended PiOver2A = 0x1.921fb544p0L;
constexpr TExtended PiOver2B = 0x1.0b4611a6p-34L;
constexpr TExtended PiOver2C = 0x1.3198a2e03707344ap-69L;
// Beyond this the reduction error, k * 2^-128, could reach the last bits of a small result.
constexpr double FastLimit = 1 << 20;
constexpr TExtended SineLimit = 0x1p63L;

// x = k * pi/2 + Hi + Lo, with |Hi + Lo| about pi/4 at most; Quadrant = k mod 4.
struct TReduced {
    TExtended Hi = 0;
    TExtended Lo = 0;
    int Quadrant = 0;
};

TReduced Reduce(double x) {
    // Rounded to nearest, ties to even, without nearbyint's save of the FPU state.
    const int64_t quadrants = RoundToInt64(x * TwoOverPi);
    const TExtended k = TExtended(quadrants);
    // Both steps are exact: x - k*A cancels to a multiple of 2^-62 below 1, and so does
    // the difference with k*B.
    const TExtended s = (x - k * PiOver2A) - k * PiOver2B;
    const TExtended c = k * PiOver2C;
    TReduced reduced;
    reduced.Hi = s - c;
    reduced.Lo = (s - reduced.Hi) - c; // what the subtraction rounded away
    reduced.Quadrant = static_cast<int>(quadrants & 3);
    return reduced;
}

// sin and cos of Hi + Lo, where Lo is below one unit in the last place of Hi.
TExtended SinOf(const TReduced& r) {
    return ExtSin(r.Hi) + r.Lo * (1 - r.Hi * r.Hi / 2);
}
TExtended CosOf(const TReduced& r) {
    return ExtCos(r.Hi) - r.Lo * r.Hi;
}

// The last results for a few arguments. A drawing takes the sine and cosine of the same few
// dozen values of r and s again and again; a result found here is the one computed before.
class TResultCache {
  public:
    template <typename TCompute> TExtended Get(double x, TCompute compute) {
        const auto key = BitCast<uint64_t>(x);
        const size_t slot = (key ^ (key >> 23) ^ (key >> 41)) % Slots;
        if (Keys[slot] != key) {
            Values[slot] = compute(x);
            Keys[slot] = key;
        }
        return Values[slot];
    }

  private:
    static constexpr size_t Slots = 128;
    // A NaN pattern: the program never takes the sine of a NaN.
    std::array<uint64_t, Slots> Keys = Filled(0x7ff8dead0000beefULL);
    std::array<TExtended, Slots> Values{};

    static std::array<uint64_t, Slots> Filled(uint64_t key) {
        std::array<uint64_t, Slots> keys;
        keys.fill(key);
        return keys;
    }
};

thread_local TResultCache SineCache;
thread_local TResultCache CosineCache;

TExtended ComputeSin(double x) {
    if (std::fabs(x) <= QuarterPi || std::fabs(x) >= FastLimit) return ExtSin(TExtended(x));
    const TReduced r = Reduce(x);
    switch (r.Quadrant) {
    case 0: return SinOf(r);
    case 1: return CosOf(r);
    case 2: return -SinOf(r);
    default: return -CosOf(r);
    }
}

TExtended ComputeCos(double x) {
    if (std::fabs(x) <= QuarterPi || std::fabs(x) >= FastLimit) return ExtCos(TExtended(x));
    const TReduced r = Reduce(x);
    switch (r.Quadrant) {
    case 0: return CosOf(r);
    case 1: return -SinOf(r);
    case 2: return -CosOf(r);
    default: return SinOf(r);
    }
}

} // namespace

TExtended ExtendedSin(double x) {
    if (std::fabs(x) >= SineLimit) return 0;
    return SineCache.Get(x, ComputeSin);
}

TExtended ExtendedCos(double x) {
    if (std::fabs(x) >= SineLimit) return 0;
    return CosineCache.Get(x, ComputeCos);
}
