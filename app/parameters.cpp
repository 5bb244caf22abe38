// Reading the panel's inputs and deriving the top edge of the picture window.
#include "app/parameters.h"

#include <array>
#include <charconv>
#include <cmath>

#include "app/number_reader.h"
#include "view/float_fault.h"

namespace {

// The view-state field a numeric edit goes into; nullptr for the angles.
double* Destination(TEdit edit, TViewState& state) {
    switch (edit) {
    case TEdit::X1: return &state.X1;
    case TEdit::X2: return &state.X2;
    case TEdit::Y1: return &state.Y1;
    case TEdit::Y2: return &state.Y2;
    case TEdit::R1: return &state.R1;
    case TEdit::R2: return &state.R2;
    case TEdit::S1: return &state.S1;
    case TEdit::S2: return &state.S2;
    case TEdit::D: return &state.D;
    default: return nullptr;
    }
}

bool IsFormula(TEdit edit) {
    return edit == TEdit::RovX || edit == TEdit::RovY || edit == TEdit::RovZ;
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

TReadResult ReadParameters(const TPanelTexts& texts, TViewState& state) {
    TReadResult result;
    for (int index = 0; index < EditCount; ++index) {
        const TEdit edit = static_cast<TEdit>(index);
        if (IsFormula(edit)) continue;
        const std::optional<double> value = ReadNumber(texts[edit]);
        if (!value) {
            result.BadNumber = edit;
            return result;
        }
        if (edit == TEdit::Alfa)
            result.Inputs.Alfa = *value;
        else if (edit == TEdit::Beta)
            result.Inputs.Beta = *value;
        else
            *Destination(edit, state) = *value;
    }
    result.Inputs.RovX = texts[TEdit::RovX];
    result.Inputs.RovY = texts[TEdit::RovY];
    result.Inputs.RovZ = texts[TEdit::RovZ];
    return result;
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
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                            std::fabs(value), std::chars_format::fixed, 1074);
    if (error != std::errc()) return "0.00";
    const std::string digits =
        RoundDecimalText(std::string_view(buffer.data(), end - buffer.data()));
    const bool showsZero = digits.find_first_not_of("0.") == std::string::npos;
    std::string text = std::signbit(value) && !showsZero ? "-" : "";
    text += digits;
    return text;
}

std::optional<std::string> SetY2(const TPanelTexts& texts, TViewState& state, int width,
                                 int height) {
    for (const TEdit edit : {TEdit::X1, TEdit::X2, TEdit::Y1}) {
        const std::optional<double> value = ReadNumber(texts[edit]);
        if (!value) return std::nullopt;
        *Destination(edit, state) = *value;
    }
    const std::optional<double> y2 = DeriveY2(state.X1, state.X2, state.Y1, width, height);
    if (!y2) return std::nullopt;
    state.Y2 = *y2;
    return FormatTwoDecimals(*y2);
}
