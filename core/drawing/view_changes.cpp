// The arithmetic of changing a view by hand, on the inputs' texts.
#include "core/drawing/view_changes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/drawing/number_reader.h"
#include "core/drawing/parameters.h"
#include "core/numeric/portable.h"
#include "core/raster/picture.h"

namespace {

constexpr int MaxDecimals = 15;

// How many decimals a number's text shows (its digits after the point, before an exponent);
// a text with an exponent counts as MaxDecimals.
int DecimalsOf(std::string_view text) {
    if (text.find_first_of("eE") != text.npos) return MaxDecimals;
    const size_t point = text.find('.');
    if (point == text.npos) return 0;
    size_t digits = 0;
    while (point + 1 + digits < text.size() && text[point + 1 + digits] >= '0' &&
           text[point + 1 + digits] <= '9')
        ++digits;
    return static_cast<int>(std::min<size_t>(digits, MaxDecimals));
}

// Decimals enough to write a value to within a tenth of resolution.
int DecimalsFor(double resolution) {
    if (!(resolution > 0)) return MaxDecimals;
    const double decimals = std::ceil(-std::log10(resolution / 10));
    return static_cast<int>(std::clamp(decimals, 0.0, static_cast<double>(MaxDecimals)));
}

// The number of an input's text, or nothing.
std::optional<double> NumberOf(const TPanelTexts& texts, TEdit edit) {
    return ReadNumber(texts[edit]);
}

// The window's four edges as their texts give them; nothing when one is not a number.
std::optional<TPictureWindow> ReadWindow(const TPanelTexts& texts) {
    const std::optional<double> x1 = NumberOf(texts, TEdit::X1);
    const std::optional<double> x2 = NumberOf(texts, TEdit::X2);
    const std::optional<double> y1 = NumberOf(texts, TEdit::Y1);
    const std::optional<double> y2 = NumberOf(texts, TEdit::Y2);
    if (!x1 || !x2 || !y1 || !y2) return std::nullopt;
    return TPictureWindow{*x1, *x2, *y1, *y2};
}

// The window's edges with the top edge derived for the view's proportions.
std::optional<TPanelTexts> WithWindow(TPanelTexts texts, double x1, double x2, double y1,
                                      int decimals, int width, int height) {
    if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1)) return std::nullopt;
    texts[TEdit::X1] = ShortDecimal(x1, decimals);
    texts[TEdit::X2] = ShortDecimal(x2, decimals);
    texts[TEdit::Y1] = ShortDecimal(y1, decimals);
    if (ReadNumber(texts[TEdit::X1]) == ReadNumber(texts[TEdit::X2])) return std::nullopt;
    TPictureWindow window;
    const std::optional<std::string> y2 = SetY2(texts, window, width, height);
    if (!y2) return std::nullopt;
    texts[TEdit::Y2] = *y2;
    return texts;
}

} // namespace

std::string ShortDecimal(double value, int decimals) {
    std::array<char, 400> buffer;
    const auto [end, error] = FixedToChars(buffer.data(), buffer.data() + buffer.size(), value,
                                           std::clamp(decimals, 0, MaxDecimals));
    if (error != std::errc()) return "0";
    std::string text(buffer.data(), end);
    if (text.find('.') != text.npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

std::optional<TPanelTexts> TurnView(const TPanelTexts& from, double degreesAlfa,
                                    double degreesBeta) {
    const std::optional<double> alfa = NumberOf(from, TEdit::Alfa);
    const std::optional<double> beta = NumberOf(from, TEdit::Beta);
    if (!alfa || !beta) return std::nullopt;
    double turned = std::fmod(*alfa + degreesAlfa, 360.0);
    if (turned < 0) turned += 360;
    const double tilted = std::clamp(*beta + degreesBeta, -90.0, 90.0);
    TPanelTexts texts = from;
    texts[TEdit::Alfa] = ShortDecimal(turned, std::max(1, DecimalsOf(from[TEdit::Alfa])));
    texts[TEdit::Beta] = ShortDecimal(tilted, std::max(1, DecimalsOf(from[TEdit::Beta])));
    if (texts[TEdit::Alfa] == "360") texts[TEdit::Alfa] = "0";
    return texts;
}

std::optional<TPanelTexts> ScaleWindow(const TPanelTexts& from, double factor, int width,
                                       int height) {
    const std::optional<TPictureWindow> window = ReadWindow(from);
    if (!window) return std::nullopt;
    const double centreX = (window->X1 + window->X2) / 2;
    const double centreY = (window->Y1 + window->Y2) / 2;
    const double halfWidth = (window->X2 - window->X1) / 2 * factor;
    const double halfHeight = (window->Y2 - window->Y1) / 2 * factor;
    const int decimals = DecimalsFor(std::fabs(halfWidth * 2) / PictureWidth);
    return WithWindow(from, centreX - halfWidth, centreX + halfWidth, centreY - halfHeight,
                      decimals, width, height);
}

std::optional<TPanelTexts> MoveWindow(const TPanelTexts& from, int dx, int dy, int width,
                                      int height) {
    const std::optional<TPictureWindow> window = ReadWindow(from);
    if (!window) return std::nullopt;
    // One pixel of the picture in units of the picture plane.
    const double unitX = (window->X2 - window->X1) / PictureWidth;
    const double unitY = (window->Y2 - window->Y1) / PictureHeight;
    const int decimals = DecimalsFor(std::fabs(unitX));
    return WithWindow(from, window->X1 - dx * unitX, window->X2 - dx * unitX,
                      window->Y1 + dy * unitY, decimals, width, height);
}

std::optional<TPanelTexts> ScaleDistance(const TPanelTexts& from, double factor) {
    const std::optional<double> distance = NumberOf(from, TEdit::D);
    if (!distance) return std::nullopt;
    const double scaled = *distance * factor;
    if (!std::isfinite(scaled)) return std::nullopt;
    TPanelTexts texts = from;
    texts[TEdit::D] = ShortDecimal(scaled, DecimalsFor(std::fabs(scaled) / 1000));
    return texts;
}
