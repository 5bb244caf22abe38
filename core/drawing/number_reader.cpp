// The panel's number reader: a hand-written check of the form, the size of the number from
// where its digits stand and its exponent, then a locale-free conversion.
#include "core/drawing/number_reader.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>

#include "core/numeric/extended.h"
#include "core/numeric/float_fault.h"

namespace {

// An exponent is counted up to this and no further: it exceeds any text's length, so every
// size that matters stays exact in 64 bits.
constexpr int64_t ExponentCap = 1'000'000'000'000'000;
// A number whose leading digit stands at 10^309 or higher is beyond a double; one whose
// leading digit stands at 10^-400 or lower rounds to 0, in extended precision as in a double.
constexpr int64_t FirstOverflowPower = 309;
constexpr int64_t LastZeroPower = -400;
// The significant digits handed to the conversion. Between those two sizes every halfway point
// between two neighbouring extended values has at most 995 significant digits, so the first
// 1100 digits and whether any later one is not 0 round exactly as all the digits do.
constexpr size_t KeptDigits = 1100;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The run of digits at the start of text.
std::string_view DigitRun(std::string_view text) {
    size_t length = 0;
    while (length < text.size() && IsDigit(text[length]))
        ++length;
    return text.substr(0, length);
}

struct TNumberShape {
    bool WellFormed = false;
    bool Negative = false;
    std::string_view Whole;    // the mantissa's digits before the point
    std::string_view Fraction; // and after it
    bool ExponentNegative = false;
    std::string_view ExponentDigits;
};

// number ::= [sign] mantissa [exponent]; mantissa ::= digits ["." [digits]] | "." digits;
// exponent ::= ("E" | "e") [sign] digits
TNumberShape Inspect(std::string_view text) {
    TNumberShape shape;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        shape.Negative = text.front() == '-';
        text.remove_prefix(1);
    }
    shape.Whole = DigitRun(text);
    text.remove_prefix(shape.Whole.size());
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        shape.Fraction = DigitRun(text);
        text.remove_prefix(shape.Fraction.size());
    }
    if (shape.Whole.empty() && shape.Fraction.empty()) return shape;
    if (!text.empty() && (text.front() == 'E' || text.front() == 'e')) {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            shape.ExponentNegative = text.front() == '-';
            text.remove_prefix(1);
        }
        shape.ExponentDigits = DigitRun(text);
        if (shape.ExponentDigits.empty()) return shape;
        text.remove_prefix(shape.ExponentDigits.size());
    }
    shape.WellFormed = text.empty();
    return shape;
}

// The exponent's value, held at +-ExponentCap beyond it.
int64_t ExponentValue(const TNumberShape& shape) {
    int64_t value = 0;
    for (const char digit : shape.ExponentDigits)
        value = std::min(ExponentCap, value * 10 + (digit - '0'));
    return shape.ExponentNegative ? -value : value;
}

// The mantissa's significant digits, from the first that is not 0, the point left out, and
// the power of ten at which the first of them stands. No digits: the mantissa is 0.
struct TSignificand {
    std::string_view Whole;    // the significant digits before the point
    std::string_view Fraction; // and after it
    int64_t LeadingPower = 0;
};

TSignificand Significand(const TNumberShape& shape) {
    const size_t inWhole = shape.Whole.find_first_not_of('0');
    if (inWhole != std::string_view::npos) {
        return {shape.Whole.substr(inWhole), shape.Fraction,
                static_cast<int64_t>(shape.Whole.size() - inWhole) - 1};
    }
    const size_t inFraction = shape.Fraction.find_first_not_of('0');
    if (inFraction == std::string_view::npos) return {};
    return {{}, shape.Fraction.substr(inFraction), -static_cast<int64_t>(inFraction) - 1};
}

// The significant digits as an integer, in text: the first KeptDigits of them and a 1 after
// them when a later one is not 0. Returns the end of the text in buffer.
char* WriteKeptDigits(const TSignificand& significand, char* buffer) {
    const std::string_view whole = significand.Whole.substr(0, KeptDigits);
    const std::string_view fraction = significand.Fraction.substr(0, KeptDigits - whole.size());
    char* end = std::copy(whole.begin(), whole.end(), buffer);
    end = std::copy(fraction.begin(), fraction.end(), end);
    const bool dropped =
        significand.Whole.substr(whole.size()).find_first_not_of('0') != std::string_view::npos ||
        significand.Fraction.substr(fraction.size()).find_first_not_of('0') !=
            std::string_view::npos;
    if (dropped) *end++ = '1';
    return end;
}

// The value of the significant digits at their power of ten, in extended precision, correctly
// rounded; the leading power lies between LastZeroPower and FirstOverflowPower.
TExtended Convert(const TSignificand& significand, int64_t leadingPower) {
    char text[KeptDigits + 32];
    char* end = WriteKeptDigits(significand, text);
    const auto digits = static_cast<int64_t>(end - text);
    *end++ = 'e';
    end = std::to_chars(end, std::end(text), leadingPower - digits + 1).ptr;
    TExtended value = 0;
    [[maybe_unused]] const auto [last, error] = ExtFromChars(text, end, value);
    assert(error == std::errc() && last == end);
    return value;
}

} // namespace

std::optional<double> ReadNumber(std::string_view text) {
    const TNumberShape shape = Inspect(TrimSpaces(text));
    if (!shape.WellFormed) return std::nullopt;
    const TSignificand significand = Significand(shape);
    const double zero = shape.Negative ? -0.0 : 0.0;
    if (significand.Whole.empty() && significand.Fraction.empty()) return zero;
    const int64_t leadingPower = significand.LeadingPower + ExponentValue(shape);
    if (leadingPower >= FirstOverflowPower) RaiseFloatFault(TFloatFaultKind::Overflow);
    if (leadingPower <= LastZeroPower) return zero;
    const TExtended value = Convert(significand, leadingPower);
    return StoreDouble(shape.Negative ? -value : value);
}

std::optional<int> ReadWholeNumber(std::string_view text, int low, int high) {
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<double> ReadFiniteNumber(std::string_view text) {
    try {
        return ReadNumber(text);
    } catch (const TFloatFault&) {
        return std::nullopt;
    }
}
