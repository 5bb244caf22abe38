// Reading the panel's inputs and deriving the top edge of the picture window.
#include "core/drawing/parameters.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/drawing/number_reader.h"
#include "core/numeric/extended.h"
#include "core/numeric/portable.h"

namespace {

// Where a number read from the input goes (the formulas are texts, not numbers).
double& Destination(TEdit edit, TDrawingInputs& inputs) {
    switch (edit) {
    case TEdit::X1: return inputs.Window.X1;
    case TEdit::X2: return inputs.Window.X2;
    case TEdit::Y1: return inputs.Window.Y1;
    case TEdit::Y2: return inputs.Window.Y2;
    case TEdit::R1: return inputs.Limits.R1;
    case TEdit::R2: return inputs.Limits.R2;
    case TEdit::S1: return inputs.Limits.S1;
    case TEdit::S2: return inputs.Limits.S2;
    case TEdit::Alfa: return inputs.Alfa;
    case TEdit::Beta: return inputs.Beta;
    case TEdit::D:
    default: return inputs.D;
    }
}

// Reads a number into destination; false, leaving it, when the text is not a number.
bool ReadInto(std::string_view text, double& destination) {
    const std::optional<double> value = ReadNumber(text);
    if (value) destination = *value;
    return value.has_value();
}

// Rounds the decimal digits of a non-negative number text "ddd.ddd..." to two decimals,
// halves away from zero; the text is exact, so a half is exactly "5" followed by zeros.
std::string RoundDecimalText(std::string_view exact) {
    const size_t point = exact.find('.');
    std::string kept(exact.substr(0, point + 3));
    const std::string_view rest = exact.substr(point + 3);
    if (rest.empty() || rest[0] < '5') return kept;
    for (size_t i = kept.size(); i-- > 0;) {
        if (kept[i] == '.') continue;
        if (kept[i] != '9') {
            ++kept[i];
            return kept;
        }
        kept[i] = '0';
    }
    std::string carried = "1";
    carried += kept;
    return carried;
}

} // namespace

std::optional<TEdit> ReadParameters(const TPanelTexts& texts, TDrawingInputs& inputs) {
    for (const TInputField& field : InputFields) {
        if (IsFormula(field.Edit)) continue;
        if (!ReadInto(texts[field.Edit], Destination(field.Edit, inputs))) return field.Edit;
    }
    inputs.RovX = texts[TEdit::RovX];
    inputs.RovY = texts[TEdit::RovY];
    inputs.RovZ = texts[TEdit::RovZ];
    return std::nullopt;
}

std::optional<double> DeriveY2(double x1, double x2, double y1, int width, int height) {
    if (width == 0) return std::nullopt;
    const TExtended t = Checked((TExtended(x2) - x1) * height);
    return StoreDouble(Checked(t / width + y1));
}

std::string FormatTwoDecimals(double value) {
    // A double has at most 1074 fraction digits and 309 whole digits: printed with 1074
    // decimals the text is exact.
    std::array<char, 1500> buffer;
    const auto [end, error] =
        FixedToChars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), 1074);
    if (error != std::errc()) return "0.00";
    const std::string digits =
        RoundDecimalText(std::string_view(buffer.data(), end - buffer.data()));
    const bool showsZero = digits.find_first_not_of("0.") == std::string::npos;
    std::string text = std::signbit(value) && !showsZero ? "-" : "";
    text += digits;
    return text;
}

std::optional<std::string> SetY2(const TPanelTexts& texts, TPictureWindow& window, int width,
                                 int height) {
    if (!ReadInto(texts[TEdit::X1], window.X1) || !ReadInto(texts[TEdit::X2], window.X2) ||
        !ReadInto(texts[TEdit::Y1], window.Y1))
        return std::nullopt;
    const std::optional<double> y2 = DeriveY2(window.X1, window.X2, window.Y1, width, height);
    if (!y2) return std::nullopt;
    window.Y2 = *y2;
    return FormatTwoDecimals(*y2);
}
