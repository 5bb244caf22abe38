// libFuzzer target: any bytes as the fourteen texts of the panel, read and drawn as Start draws
// them, to a picture, a message or a floating-point fault, without touching memory outside
// the arrays, and with a picture of the drawing's colours only.
//
// The input holds the texts in the order of the inputs (x1, x2, y1, y2, r1, r2, s1, s2, the x,
// y and z formulas, alpha, beta, distance), each ended by a newline; the texts the input does
// not reach keep their defaults. What one input may cost is bounded by three limits; an input
// beyond them is not tried:
// - A number text has at most 12 bytes, so at most 12 significant digits: two different
//   limits of r (or of s) differ by at least about 1e-12 of the larger, and the step, an
//   eightieth (a twentieth) of that, is many units of the last place of every running value.
//   The grid is then its regular one of some 81 by 21 points, or, with equal limits (a step of
//   0), the same few points again and again up to the 50001 cells the list holds, found again
//   in the table of points instead of being evaluated: a few thousand evaluations at most.
// - A formula text has at most 24 bytes (the defaults have up to 19), so at most 24 items.
// - The three formulas hold at most one "^". A power costs up to some 20 us, and 300 us with
//   the sanitizers and the fuzzer's tracing; every other item a few us at most.
// So one point costs under half a millisecond, a drawing of some 1800 points with its painting
// well under a second; a timeout means a hang.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/drawing/colours.h"
#include "core/drawing/sampling.h"
#include "core/formula/messages.h"
#include "core/numeric/float_fault.h"
#include "tests/support/test_support.h"

namespace {

constexpr size_t LongestNumber = 12;
constexpr size_t LongestFormula = 24;
constexpr int MostPowers = 1;

void Require(bool condition) {
    if (!condition) std::abort();
}

// The texts of the input, or nothing when one is beyond the limits.
bool ReadTexts(std::string_view input, TPanelTexts& texts) {
    int powers = 0;
    for (const TInputField& field : InputFields) {
        const size_t end = input.find('\n');
        if (end == std::string_view::npos) break;
        const std::string_view text = input.substr(0, end);
        input.remove_prefix(end + 1);
        if (text.size() > (IsFormula(field.Edit) ? LongestFormula : LongestNumber)) return false;
        if (IsFormula(field.Edit)) {
            for (const char c : text)
                powers += c == '^';
        }
        texts[field.Edit] = text;
    }
    return powers <= MostPowers;
}

bool IsDrawingMessage(std::string_view message) {
    for (const std::string_view known :
         {MsgCompileBadExpression, MsgCompileBadNumber, MsgBadExpression, MsgDivisionByZero,
          MsgBadPowerBase, MsgBadLogArgument, MsgUndefinedTangent, MsgNegativeSqrtArgument,
          MsgBadArcsinArgument, MsgBadArccosArgument, MsgBadFactorialArgument, MsgTooManyCells}) {
        if (message == known) return true;
    }
    return false;
}

// A pixel's bytes as one number, in the picture's own order.
uint32_t PixelKey(const uint8_t* bytes) {
    return bytes[0] | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16;
}

uint32_t ColourKey(TColor colour) {
    static TPicture probe;
    probe.PrepareImage(1, 1);
    probe.SetPixel(0, 0, colour);
    return PixelKey(probe.Row(0));
}

// Every pixel has one of the colours. Left out of the coverage tracing and the address checks
// (it reads the picture's own rows): with them, the check took most of the time of an input.
__attribute__((no_sanitize("coverage", "address"))) bool
OnlyColours(const TPicture& picture, std::initializer_list<TColor> colours) {
    uint32_t keys[4] = {};
    int count = 0;
    for (const TColor colour : colours) {
        if (count == 4) std::abort();
        keys[count++] = ColourKey(colour);
    }
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t* bytes = row + 3 * x;
            const uint32_t key = bytes[0] | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16;
            bool known = false;
            for (int i = 0; i < count; ++i)
                known |= key == keys[i];
            if (!known) return false;
        }
    }
    return true;
}

TPicture Picture;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPanelTexts texts;
    if (!ReadTexts(std::string_view(reinterpret_cast<const char*>(data), size), texts)) return 0;
    Picture.PrepareImage(PictureWidth, PictureHeight);
    TRecordingHost host;
    TDrawingReport report;
    bool faulted = false;
    try {
        if (DrawTexts(texts, Picture, host, report)) {
            // A text that is not a number: nothing is drawn.
            Require(OnlyColours(Picture, {TColor{255, 255, 255}}) && host.Repaints() == 0);
            return 0;
        }
    } catch (const TFloatFault&) {
        faulted = true; // reading a number or drawing; what was painted stays
    }
    Require(report.Cells >= 0 && report.Cells <= static_cast<int>(QuadCapacity));
    Require(host.Errors.size() == (report.Message.empty() ? 0u : 1u));
    if (!report.Message.empty()) {
        Require(!faulted && host.Errors.back() == report.Message &&
                IsDrawingMessage(report.Message));
        Require(OnlyColours(Picture, {BackgroundColor}));
        return 0;
    }
    if (faulted && host.Repaints() == 0) {
        // A number too large: the fault came before the drawing began (a fault in the drawing
        // repaints what was painted so far).
        Require(OnlyColours(Picture, {TColor{255, 255, 255}}) && report.Cells == 0);
        return 0;
    }
    Require(OnlyColours(Picture, {BackgroundColor, FrontColor, BackColor, EdgeColor}));
    return 0;
}
