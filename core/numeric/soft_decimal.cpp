// Decimal to software extended precision by exact integer arithmetic: the digits as one big
// integer, multiplied by the power of ten or divided by it bit by bit, and rounded once.
#include "core/numeric/soft_decimal.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every halfway point between two neighbouring extended values, denormals included, has at
// most some 11,600 significant digits: the first KeptDigits and whether any later one is not 0
// round exactly as all of them do.
constexpr size_t KeptDigits = 12000;
// Beyond these leading powers of ten the value overflows, or lies below half the smallest
// denormal (about 1.8e-4951).
constexpr int64_t FirstOverflowPower = 4933;
constexpr int64_t LastZeroPower = -4952;
constexpr int64_t ExponentCap = 1'000'000'000;

// An unsigned integer of any size, 32-bit limbs from the lowest.
class TBigInteger {
  public:
    void MultiplyAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& limb : Limbs) {
            const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) Limbs.push_back(static_cast<uint32_t>(carry));
    }

    void MultiplyByPowerOfTen(int64_t power) {
        for (; power >= 9; power -= 9)
            MultiplyAdd(1'000'000'000, 0);
        uint32_t rest = 1;
        for (; power > 0; --power)
            rest *= 10;
        MultiplyAdd(rest, 0);
    }

    void ShiftLeft(int64_t bits) {
        if (Limbs.empty()) return;
        const auto whole = static_cast<size_t>(bits / 32);
        const int part = static_cast<int>(bits % 32);
        if (part != 0) {
            uint32_t carry = 0;
            for (uint32_t& limb : Limbs) {
                const uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) Limbs.push_back(carry);
        }
        Limbs.insert(Limbs.begin(), whole, 0);
    }

    int64_t BitLength() const {
        if (Limbs.empty()) return 0;
        return static_cast<int64_t>(Limbs.size() - 1) * 32 + 32 - __builtin_clz(Limbs.back());
    }

    bool Bit(int64_t index) const {
        const auto limb = static_cast<size_t>(index / 32);
        return limb < Limbs.size() && ((Limbs[limb] >> (index % 32)) & 1) != 0;
    }

    bool AnyBitBelow(int64_t index) const {
        for (int64_t limb = 0; limb < index / 32 && limb < static_cast<int64_t>(Limbs.size());
             ++limb)
            if (Limbs[static_cast<size_t>(limb)] != 0) return true;
        const auto limb = static_cast<size_t>(index / 32);
        const int part = static_cast<int>(index % 32);
        return part != 0 && limb < Limbs.size() && (Limbs[limb] & ((uint32_t{1} << part) - 1)) != 0;
    }

    bool IsZero() const { return Limbs.empty(); }

    // this >= other
    bool NotBelow(const TBigInteger& other) const {
        if (Limbs.size() != other.Limbs.size()) return Limbs.size() > other.Limbs.size();
        for (size_t i = Limbs.size(); i-- > 0;)
            if (Limbs[i] != other.Limbs[i]) return Limbs[i] > other.Limbs[i];
        return true;
    }

    // this -= other, for this >= other.
    void Subtract(const TBigInteger& other) {
        int64_t borrow = 0;
        for (size_t i = 0; i < Limbs.size(); ++i) {
            int64_t difference = static_cast<int64_t>(Limbs[i]) - borrow -
                                 (i < other.Limbs.size() ? other.Limbs[i] : 0);
            borrow = difference < 0 ? 1 : 0;
            if (difference < 0) difference += int64_t{1} << 32;
            Limbs[i] = static_cast<uint32_t>(difference);
        }
        while (!Limbs.empty() && Limbs.back() == 0)
            Limbs.pop_back();
    }

  private:
    std::vector<uint32_t> Limbs;
};

// The significant digits of a number and the power of ten of the last: value = Digits * 10^Power.
struct TDecimal {
    std::string Digits; // without leading zeros; empty for zero
    int64_t Power = 0;
    bool Negative = false;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the number at first; returns where it ends, or nullptr when none begins there.
const char* Scan(const char* first, const char* last, TDecimal& decimal) {
    const char* at = first;
    if (at != last && *at == '-') {
        decimal.Negative = true;
        ++at;
    }
    size_t mantissaDigits = 0;
    int64_t fractionDigits = 0;
    bool point = false;
    for (; at != last; ++at) {
        if (*at == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(*at)) break;
        ++mantissaDigits;
        if (point) ++fractionDigits;
        if (decimal.Digits.empty() && *at == '0') continue;
        decimal.Digits += *at;
    }
    if (mantissaDigits == 0) return nullptr;
    decimal.Power = -fractionDigits;
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        bool negative = false;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) {
            negative = *exponent == '-';
            ++exponent;
        }
        if (exponent != last && IsDigit(*exponent)) {
            int64_t value = 0;
            for (; exponent != last && IsDigit(*exponent); ++exponent)
                value = std::min(ExponentCap, value * 10 + (*exponent - '0'));
            decimal.Power += negative ? -value : value;
            at = exponent;
        }
    }
    return at;
}

// The digits as an integer.
TBigInteger IntegerOf(const std::string& digits) {
    TBigInteger value;
    size_t at = 0;
    while (at < digits.size()) {
        const size_t count = std::min<size_t>(9, digits.size() - at);
        uint32_t chunk = 0;
        uint32_t scale = 1;
        for (size_t i = 0; i < count; ++i) {
            chunk = chunk * 10 + static_cast<uint32_t>(digits[at + i] - '0');
            scale *= 10;
        }
        value.MultiplyAdd(scale, chunk);
        at += count;
    }
    return value;
}

// value * 2^scale rounded to the extended format; sticky: something not 0 lies below value.
TSoftExtended RoundInteger(const TBigInteger& value, int64_t scale, bool sticky, bool negative) {
    const int64_t length = value.BitLength();
    uint64_t high = 0;
    uint64_t low = 0;
    for (int64_t i = 0; i < 128; ++i) {
        const int64_t index = length - 1 - i;
        const bool bit = index >= 0 && value.Bit(index);
        if (i < 64)
            high = (high << 1) | (bit ? 1 : 0);
        else
            low = (low << 1) | (bit ? 1 : 0);
    }
    if (length > 128 && value.AnyBitBelow(length - 128)) sticky = true;
    const auto exp = static_cast<int32_t>(length - 1 + scale);
    return TSoftExtended::Round(negative, exp, high, low | (sticky ? 1 : 0));
}

// Digits * 10^Power, the power negative: the quotient of the digits by 10^-Power taken to 68
// bits, bit by bit, the remainder as the sticky bit.
TSoftExtended Divide(TBigInteger numerator, int64_t power, bool negative) {
    TBigInteger divisor;
    divisor.MultiplyAdd(1, 1);
    divisor.MultiplyByPowerOfTen(-power);
    constexpr int QuotientBits = 68;
    const int64_t shift = QuotientBits - (numerator.BitLength() - divisor.BitLength());
    if (shift >= 0)
        numerator.ShiftLeft(shift);
    else
        divisor.ShiftLeft(-shift);
    // numerator / divisor < 2^(QuotientBits + 1).
    TBigInteger quotient;
    for (int bit = QuotientBits; bit >= 0; --bit) {
        TBigInteger step = divisor;
        step.ShiftLeft(bit);
        quotient.MultiplyAdd(2, 0);
        if (numerator.NotBelow(step)) {
            numerator.Subtract(step);
            quotient.MultiplyAdd(1, 1);
        }
    }
    return RoundInteger(quotient, -shift, !numerator.IsZero(), negative);
}

// value * 2^scale rounded to the extended format, value not 0; sticky as RoundInteger.
TSoftExtended RoundWide(unsigned __int128 value, int64_t scale, bool sticky, bool negative) {
    const auto top = static_cast<uint64_t>(value >> 64);
    const int leading =
        top != 0 ? __builtin_clzll(top) : 64 + __builtin_clzll(static_cast<uint64_t>(value));
    value <<= leading;
    const auto exp = static_cast<int32_t>(127 - leading + scale);
    return TSoftExtended::Round(negative, exp, static_cast<uint64_t>(value >> 64),
                                static_cast<uint64_t>(value) | (sticky ? 1 : 0));
}

// The common short numbers in 128-bit arithmetic: at most 19 digits, times a power of ten of at
// most 10^19 or divided by 5^k 2^k with 5^k below 2^63. Nothing for the others.
constexpr int64_t ShortDivisionLimit = 27;

std::optional<TSoftExtended> ConvertShort(const TDecimal& decimal) {
    if (decimal.Digits.size() > 19 || decimal.Power > 19 || decimal.Power < -ShortDivisionLimit)
        return std::nullopt;
    uint64_t digits = 0;
    for (const char digit : decimal.Digits)
        digits = digits * 10 + static_cast<uint64_t>(digit - '0');
    using TWide = unsigned __int128;
    if (decimal.Power >= 0) {
        uint64_t scale = 1;
        for (int64_t i = 0; i < decimal.Power; ++i)
            scale *= 10;
        return RoundWide(static_cast<TWide>(digits) * scale, 0, false, decimal.Negative);
    }
    uint64_t fives = 1;
    for (int64_t i = 0; i < -decimal.Power; ++i)
        fives *= 5;
    // The digits moved to the top of 128 bits, so that the quotient has more than 64 bits.
    const int leading = __builtin_clzll(digits) + 64;
    const TWide dividend = static_cast<TWide>(digits) << leading;
    const TWide quotient = dividend / fives;
    const bool sticky = dividend - quotient * fives != 0;
    return RoundWide(quotient, -leading + decimal.Power, sticky, decimal.Negative);
}

} // namespace

std::from_chars_result SoftFromChars(const char* first, const char* last, TSoftExtended& value) {
    TDecimal decimal;
    const char* end = Scan(first, last, decimal);
    if (end == nullptr) return {first, std::errc::invalid_argument};
    if (decimal.Digits.empty()) {
        value = decimal.Negative ? -TSoftExtended(0) : TSoftExtended(0);
        return {end, std::errc{}};
    }
    const int64_t leadingPower = decimal.Power + static_cast<int64_t>(decimal.Digits.size()) - 1;
    if (leadingPower > FirstOverflowPower || leadingPower < LastZeroPower)
        return {end, std::errc::result_out_of_range};
    if (decimal.Digits.size() > KeptDigits) {
        const bool dropped = decimal.Digits.find_first_not_of('0', KeptDigits) != std::string::npos;
        decimal.Power += static_cast<int64_t>(decimal.Digits.size() - KeptDigits);
        decimal.Digits.resize(KeptDigits);
        if (dropped) {
            decimal.Digits += '1';
            --decimal.Power;
        }
    }
    TSoftExtended result;
    if (const std::optional<TSoftExtended> converted = ConvertShort(decimal)) {
        result = *converted;
    } else if (decimal.Power >= 0) {
        TBigInteger integer = IntegerOf(decimal.Digits);
        integer.MultiplyByPowerOfTen(decimal.Power);
        result = RoundInteger(integer, 0, false, decimal.Negative);
    } else {
        result = Divide(IntegerOf(decimal.Digits), decimal.Power, decimal.Negative);
    }
    // Like the library's conversion, a denormal result counts as out of range too.
    if (result.IsInf() || result.IsZero() || result.Exponent() < TSoftExtended::MinExp)
        return {end, std::errc::result_out_of_range};
    value = result;
    return {end, std::errc{}};
}
