// The panel's number reader: a hand-written check of the form, then a locale-free conversion.
#include "core/drawing/number_reader.h"

#include <charconv>

#include "core/numeric/extended.h"

namespace {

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

// Length of the run of digits at the start of text.
size_t DigitRun(std::string_view text) {
    size_t length = 0;
    while (length < text.size() && IsDigit(text[length]))
        ++length;
    return length;
}

struct TNumberShape {
    bool WellFormed = false;
    bool Negative = false;
    bool MantissaIsZero = true;
    bool ExponentNegative = false;
    std::string_view Unsigned; // the text without its leading sign
};

// number ::= [sign] mantissa [exponent]; mantissa ::= digits ["." [digits]] | "." digits;
// exponent ::= ("E" | "e") [sign] digits
TNumberShape Inspect(std::string_view text) {
    TNumberShape shape;
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        shape.Negative = text[at] == '-';
        ++at;
    }
    shape.Unsigned = text.substr(at);
    const size_t wholeDigits = DigitRun(text.substr(at));
    for (size_t i = at; i < at + wholeDigits; ++i)
        shape.MantissaIsZero &= text[i] == '0';
    at += wholeDigits;
    size_t fractionDigits = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fractionDigits = DigitRun(text.substr(at));
        for (size_t i = at; i < at + fractionDigits; ++i)
            shape.MantissaIsZero &= text[i] == '0';
        at += fractionDigits;
    }
    if (wholeDigits + fractionDigits == 0) return shape;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            shape.ExponentNegative = text[at] == '-';
            ++at;
        }
        const size_t exponentDigits = DigitRun(text.substr(at));
        if (exponentDigits == 0) return shape;
        at += exponentDigits;
    }
    shape.WellFormed = at == text.size();
    return shape;
}

} // namespace

std::optional<double> ReadNumber(std::string_view text) {
    const TNumberShape shape = Inspect(TrimSpaces(text));
    if (!shape.WellFormed) return std::nullopt;
    TExtended value = 0;
    const char* first = shape.Unsigned.data();
    const char* last = first + shape.Unsigned.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Beyond even the extended range: a zero mantissa or a huge negative exponent is 0,
        // anything else is too large.
        if (shape.MantissaIsZero || shape.ExponentNegative) return shape.Negative ? -0.0 : 0.0;
        RaiseFloatFault(TFloatFaultKind::Overflow);
    }
    if (error != std::errc() || end != last) return std::nullopt;
    return StoreDouble(shape.Negative ? -value : value);
}
