// libFuzzer target: any bytes as a number text read as the panel's edits and the renderer's
// options read it, to a double, nothing or the overflow fault, the same however the number is
// written and the same as the library's conversion of the whole text.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/drawing/number_reader.h"
#include "core/numeric/extended.h"
#include "core/numeric/float_fault.h"

namespace {

// The reader's cost grows with the text's length alone (the conversion sees at most some 1100
// digits); the library conversion the result is compared with grows faster, so longer texts
// are not tried, keeping an input within milliseconds.
constexpr size_t LongestText = 20000;

void Require(bool condition) {
    if (!condition) std::abort();
}

// What reading a text gives: a value, nothing, or the overflow fault.
struct TReading {
    bool Overflow = false;
    std::optional<double> Value;

    bool operator==(const TReading& other) const {
        if (Overflow || other.Overflow) return Overflow == other.Overflow;
        if (Value.has_value() != other.Value.has_value()) return false;
        return !Value || std::bit_cast<uint64_t>(*Value) == std::bit_cast<uint64_t>(*other.Value);
    }
};

TReading Read(std::string_view text) {
    TReading reading;
    try {
        reading.Value = ReadNumber(text);
    } catch (const TFloatFault& fault) {
        Require(fault.Kind() == TFloatFaultKind::Overflow);
        reading.Overflow = true;
    }
    if (reading.Value) Require(std::isfinite(*reading.Value));
    return reading;
}

TReading Negated(const TReading& reading) {
    TReading negated = reading;
    if (negated.Value) negated.Value = -*negated.Value;
    return negated;
}

std::string_view TrimSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The same number written otherwise: a leading zero, a sign, an exponent of zero.
void CheckOtherWritings(std::string_view number, const TReading& reading) {
    const bool hasSign = number.front() == '+' || number.front() == '-';
    const std::string_view sign = hasSign ? number.substr(0, 1) : std::string_view{};
    const std::string_view digits = hasSign ? number.substr(1) : number;
    Require(Read(std::string(sign) + "0" + std::string(digits)) == reading);
    if (!hasSign) {
        Require(Read("+" + std::string(digits)) == reading);
        Require(Read("-" + std::string(digits)) == Negated(reading));
    }
    if (digits.find_first_of("eE") == std::string_view::npos)
        Require(Read(std::string(number) + "e-0") == reading);
}

// The library's correctly rounded conversion of the whole text to extended precision, then
// to a double, wherever it stays within the extended range.
void CheckLibraryConversion(std::string_view number, const TReading& reading) {
    const bool negative = number.front() == '-';
    if (number.front() == '+' || negative) number.remove_prefix(1);
    TExtended value = 0;
    const char* last = number.data() + number.size();
    const auto [end, error] =
        std::from_chars(number.data(), last, value, std::chars_format::general);
    Require(end == last); // the reader accepted the text, so the library does
    if (error != std::errc()) return;
    try {
        const double stored = StoreDouble(negative ? -value : value);
        Require(reading == TReading{false, stored});
    } catch (const TFloatFault&) {
        Require(reading.Overflow);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > LongestText) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TReading reading = Read(text);
    if (!reading.Value && !reading.Overflow) return 0;
    const std::string_view number = TrimSpaces(text);
    Require(!number.empty());
    CheckOtherWritings(number, reading);
    CheckLibraryConversion(number, reading);
    return 0;
}
