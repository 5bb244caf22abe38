// Writing the drawing's shapes as SVG and PDF, numbers in the C locale's form whatever the
// system's language.
#include "core/output/vector_files.h"

#include <charconv>
#include <optional>
#if __has_include(<zlib.h>)
#include <zlib.h>
#endif

#include "core/numeric/portable.h"

namespace {

// value with at most the given decimals, trailing zeros dropped: 12.5, 3, 0.7373.
void AppendNumber(std::string& text, double value, int decimals) {
    // A fixed-notation number can be longer than this buffer. When the conversion reports an
    // error, "0" is written instead, so the path or operator being built still has its full count
    // of numbers.
    std::array<char, 64> buffer;
    const auto [end, error] =
        FixedToChars(buffer.data(), buffer.data() + buffer.size(), value, decimals);
    if (error != std::errc()) {
        text += '0';
        return;
    }
    std::string_view number(buffer.data(), static_cast<size_t>(end - buffer.data()));
    // Zeros are cut only after a decimal point, so that "100" stays whole. "12.500" loses two
    // characters and becomes "12.5"; "3.000" becomes "3." and then "3". The point itself is not a
    // zero, so the search finds a character to stop at.
    if (number.find('.') != number.npos) {
        number.remove_suffix(number.size() - 1 - number.find_last_not_of('0'));
        if (number.ends_with('.')) number.remove_suffix(1);
    }
    // A small negative value rounds to a signed zero: -0.0004 with three decimals is "-0.000", cut
    // to "-0" above.
    if (number == "-0") number = "0";
    text += number;
}

void AppendPoint(std::string& text, TVectorPoint p) {
    AppendNumber(text, p.X, 3);
    text += ' ';
    AppendNumber(text, p.Y, 3);
}

std::string HexColour(TColor colour) {
    // Seven characters, "#" and six digits, plus the terminator.
    std::array<char, 8> hex;
    std::snprintf(hex.data(), hex.size(), "#%02x%02x%02x", colour.Red, colour.Green, colour.Blue);
    return hex.data();
}

// A class's line width: ";stroke-width:2".
void StyleWidth(std::string& style, double width) {
    style += ";stroke-width:";
    AppendNumber(style, width, 3);
}

// True for an empty text as well, since zero bytes are asked for and zero written; an empty body
// is therefore no failure.
bool WriteAll(std::FILE* file, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

} // namespace

void TVectorPicture::Triangle(const std::array<TVectorPoint, 3>& corners, TColor colour) {
    // The gathered line goes out before any other shape. Otherwise it would land after this one in
    // the file and be painted over it.
    EndLine();
    AddTriangle(corners, colour);
}

void TVectorPicture::Segment(TVectorPoint from, TVectorPoint to, TColor colour) {
    Gather(from, to, colour, 1);
}

void TVectorPicture::Stroke(TVectorPoint from, TVectorPoint to, double width, TColor colour) {
    Gather(from, to, colour, width);
}

void TVectorPicture::Polygon(std::span<const TVectorPoint> corners, TColor colour) {
    EndLine();
    AddPolygon(corners, colour);
}

void TVectorPicture::Dot(TVectorPoint centre, double diameter, TColor colour) {
    EndLine();
    AddDot(centre, diameter, colour);
}

// Joins segments into one line for as long as each starts exactly where the last ended, with the
// same colour and width. (0,0)-(4,0) then (4,0)-(4,3) gives three points; a next segment from
// (9,9) ends that line and starts another.
void TVectorPicture::Gather(TVectorPoint from, TVectorPoint to, TColor colour, double width) {
    if (!Line.empty() && (Line.back() != from || LineColour != colour || LineWidth != width))
        EndLine();
    // Only a line's first segment adds its start point; later ones start at the point already
    // stored last. A line that isn't empty thus holds at least two points.
    if (Line.empty()) {
        Line.push_back(from);
        LineColour = colour;
        LineWidth = width;
    }
    Line.push_back(to);
}

// Colour and width may stay as they are, because Gather sets both again when it finds the line
// empty.
void TVectorPicture::EndLine() {
    if (Line.empty()) return;
    AddLine(Line, LineColour, LineWidth);
    Line.clear();
}

// The shapes go into the body as they come; the style sheet, which names each colour once,
// can only be written before them when all are known.
std::string TSvgPicture::ClassOf(const TClass& style) {
    // Classes are only ever appended, so an index already written into the body keeps its meaning.
    // The search is linear in the number of distinct styles and runs once per shape.
    size_t index = 0;
    while (index < Classes.size() && Classes[index] != style)
        ++index;
    if (index == Classes.size()) Classes.push_back(style);
    std::string name = "c";
    name += std::to_string(index);
    return name;
}

void TSvgPicture::AddTriangle(const std::array<TVectorPoint, 3>& corners, TColor colour) {
    Body += "<path class=\"" + ClassOf({colour, TPaint::Triangle}) + "\" d=\"M";
    AppendPoint(Body, corners[0]);
    Body += 'L';
    AppendPoint(Body, corners[1]);
    Body += 'L';
    AppendPoint(Body, corners[2]);
    Body += "Z\"/>\n";
}

void TSvgPicture::AddPolygon(std::span<const TVectorPoint> corners, TColor colour) {
    Body += "<path class=\"" + ClassOf({colour, TPaint::Piece}) + "\" d=\"M";
    for (size_t i = 0; i < corners.size(); ++i) {
        if (i > 0) Body += 'L';
        AppendPoint(Body, corners[i]);
    }
    Body += "Z\"/>\n";
}

void TSvgPicture::AddDot(TVectorPoint centre, double diameter, TColor colour) {
    Body += "<circle class=\"" + ClassOf({colour, TPaint::Dot}) + "\" cx=\"";
    AppendNumber(Body, centre.X, 3);
    Body += "\" cy=\"";
    AppendNumber(Body, centre.Y, 3);
    Body += "\" r=\"";
    // SVG takes a radius: a dot 5 pixels across gets r="2.5".
    AppendNumber(Body, diameter / 2, 3);
    Body += "\"/>\n";
}

void TSvgPicture::AddLine(const std::vector<TVectorPoint>& points, TColor colour, double width) {
    // The width is part of the class, so one colour in two widths makes two classes. The path has
    // no closing Z, as the line's ends must stay unjoined.
    Body += "<path class=\"" + ClassOf({colour, TPaint::Line, width}) + "\" d=\"M";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) Body += 'L';
        AppendPoint(Body, points[i]);
    }
    Body += "\"/>\n";
}

bool TSvgPicture::Finish(std::FILE* file) {
    // This must come before the style sheet is built: the last line may add both a path to the
    // body and a new class.
    EndLine();
    const std::string width = std::to_string(Width);
    const std::string height = std::to_string(Height);
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                       width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " +
                       height +
                       "\">\n<style>\npath{stroke-width:1;stroke-linecap:round;"
                       "stroke-linejoin:round}\n";
    for (size_t i = 0; i < Classes.size(); ++i) {
        const TClass& style = Classes[i];
        const std::string hex = HexColour(style.Colour);
        // A line needs "fill:none" spelled out, since SVG otherwise fills the area that even an
        // open path encloses.
        const bool filled = style.Paint != TPaint::Line;
        head += ".c" + std::to_string(i) + "{fill:" + (filled ? hex : "none") + ";stroke:" +
                (style.Paint == TPaint::Dot ? "none" : hex);
        if (style.Paint == TPaint::Piece) StyleWidth(head, PieceOutline);
        // Width 1 is left out because the general path rule already gives it; a class's own width
        // overrides that rule.
        if (style.Paint == TPaint::Line && style.LineWidth != 1) StyleWidth(head, style.LineWidth);
        head += "}\n";
    }
    // The background comes first in the document, so every shape lies on top of it.
    head += "</style>\n<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" +
            HexColour(Background) + "\"/>\n";
    // Stops at the first failed write, which can leave a partial document in the file.
    return WriteAll(file, head) && WriteAll(file, Body) && WriteAll(file, "</svg>\n");
}

namespace {

// A colour as PDF takes it: three fractions of 255, exact enough to give the same bytes back.
void AppendPdfColour(std::string& text, TColor colour, std::string_view operation) {
    // Four decimals err by at most 0.00005, about 0.013 of a byte step: 188 gives 0.7373, and
    // 0.7373 x 255 = 188.01 rounds back to 188.
    for (const uint8_t component : {colour.Red, colour.Green, colour.Blue}) {
        AppendNumber(text, component / 255.0, 4);
        text += ' ';
    }
    text += operation;
    text += '\n';
}

// A content stream's bytes and the filter that decodes them ("" for none).
struct TStream {
    std::string Bytes;
    std::string Filter;
};

#if __has_include(<zlib.h>)
// The content compressed as a FlateDecode stream holds it, at the fastest level, as the PNG
// files are; nothing when compression failed.
std::optional<TStream> ContentStream(const std::string& content) {
    // The bound is large enough for any result of this input. The length goes in as the room
    // available and comes back as the bytes used, to which the string is then cut.
    uLongf length = compressBound(content.size());
    std::string compressed(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &length,
                  reinterpret_cast<const Bytef*>(content.data()), content.size(),
                  Z_BEST_SPEED) != Z_OK)
        return std::nullopt;
    compressed.resize(length);
    // The filter text starts with a space because Finish puts it straight after the length's
    // digits.
    return TStream{compressed, " /Filter /FlateDecode"};
}
#else
// Without zlib (the web page's build) the content is written as it is.
std::optional<TStream> ContentStream(const std::string& content) {
    return TStream{content, ""};
}
#endif

} // namespace

// Writes a colour only when it changes, which relies on the content never saving or restoring the
// graphics state. An unset colour differs from every colour, so the first shape always writes
// both.
void TPdfPicture::SetColours(TColor fill, TColor stroke) {
    if (Fill != fill) AppendPdfColour(Content, fill, "rg");
    if (StrokeColour != stroke) AppendPdfColour(Content, stroke, "RG");
    Fill = fill;
    StrokeColour = stroke;
}

void TPdfPicture::SetLineWidth(double width) {
    // The first triangle writes no width, as Finish puts "1 w" ahead of the content, matching the
    // member's initial value.
    if (width == LineWidth) return;
    AppendNumber(Content, width, 3);
    Content += " w\n";
    LineWidth = width;
}

void TPdfPicture::AddTriangle(const std::array<TVectorPoint, 3>& corners, TColor colour) {
    SetColours(colour, colour);
    SetLineWidth(1);
    AppendPoint(Content, corners[0]);
    Content += " m ";
    AppendPoint(Content, corners[1]);
    Content += " l ";
    AppendPoint(Content, corners[2]);
    Content += " l h B\n"; // fill and outline
}

void TPdfPicture::AddPolygon(std::span<const TVectorPoint> corners, TColor colour) {
    SetColours(colour, colour);
    SetLineWidth(PieceOutline);
    for (size_t i = 0; i < corners.size(); ++i) {
        AppendPoint(Content, corners[i]);
        Content += i == 0 ? " m " : " l ";
    }
    Content += "h B\n";
}

// A circle as four cubic curves, each a quarter (the control points at 0.5523 of the radius).
void TPdfPicture::AddDot(TVectorPoint centre, double diameter, TColor colour) {
    // A dot is only filled, so the current stroke colour is passed back unchanged to avoid a
    // needless operator.
    SetColours(colour, StrokeColour.value_or(colour));
    const double r = diameter / 2;
    const double k = 0.5523 * r;
    const auto at = [&](double x, double y) {
        AppendPoint(Content, {centre.X + x, centre.Y + y});
        Content += ' ';
    };
    at(r, 0);
    Content += "m ";
    // Each row holds two control points and an end point, relative to the centre, and starts where
    // the previous row ended. With diameter 4, r is 2 and k 1.1046: the first quarter runs from
    // (2,0) by (2,1.1046) and (1.1046,2) to (0,2), and the last returns to (2,0).
    const std::array<std::array<double, 6>, 4> quarters{{{r, k, k, r, 0, r},
                                                          {-k, r, -r, k, -r, 0},
                                                          {-r, -k, -k, -r, 0, -r},
                                                          {k, -r, r, -k, r, 0}}};
    for (const auto& q : quarters) {
        at(q[0], q[1]);
        at(q[2], q[3]);
        at(q[4], q[5]);
        Content += "c ";
    }
    Content += "f\n";
}

void TPdfPicture::AddLine(const std::vector<TVectorPoint>& points, TColor colour, double width) {
    // The mirror of AddDot: a line keeps the current fill colour.
    SetColours(Fill.value_or(colour), colour);
    SetLineWidth(width);
    for (size_t i = 0; i < points.size(); ++i) {
        AppendPoint(Content, points[i]);
        Content += i == 0 ? " m " : " l ";
    }
    Content += "S\n";
}

// The page in points; the content's matrix turns pixels, y down, into points, y up.
bool TPdfPicture::Finish(std::FILE* file) {
    EndLine();
    std::string pageWidth, pageHeight;
    // Two decimals are exact here, since 0.75 times a whole number is a multiple of 0.25: 481
    // pixels give 360.75.
    AppendNumber(pageWidth, 0.75 * Width, 2);
    AppendNumber(pageHeight, 0.75 * Height, 2);
    // For 640 x 480 pixels the page is 480 x 360 points: pixel (0,0) maps to (0,360), the top
    // left, and (640,480) to (480,0). The matrix scales line widths too, so they remain in pixels.
    std::string drawing = "0.75 0 0 -0.75 0 " + pageHeight + " cm\n1 J 1 j 1 w\n";
    // Written directly and not through SetColours, so the background is not recorded as a fill the
    // content has set. The first shape still writes its own fill colour after it.
    AppendPdfColour(drawing, Background, "rg");
    drawing += "0 0 " + std::to_string(Width) + " " + std::to_string(Height) + " re f\n";
    const std::optional<TStream> stream = ContentStream(drawing + Content);
    // Nothing has reached the file yet when compression fails.
    if (!stream) return false;

    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::array<size_t, 4> offsets{};
    // Object numbers are the index plus one, and the references "2 0 R", "3 0 R" and "4 0 R"
    // depend on this order.
    const std::array<std::string, 3> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pageWidth + " " + pageHeight +
            "] /Resources << >> /Contents 4 0 R >>",
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, as the table needs the byte where it begins. The
        // header is 15 bytes, so the first offset is 15. Anything put ahead of the header would
        // shift them all.
        offsets[i] = pdf.size();
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    offsets[3] = pdf.size();
    // The length counts the bytes as stored, after compression, without the line break before
    // "endstream".
    pdf += "4 0 obj\n<< /Length " + std::to_string(stream->Bytes.size()) + stream->Filter +
           " >>\nstream\n" + stream->Bytes + "\nendstream\nendobj\n";
    const size_t table = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        std::array<char, 24> entry;
        // A table entry must be exactly 20 bytes, which the space before the line break completes:
        // offset 15 gives "0000000015 00000 n ".
        std::snprintf(entry.data(), entry.size(), "%010zu 00000 n \n", offset);
        pdf += entry.data();
    }
    // The size counts the free entry 0 along with the four objects, and the last number is where
    // "xref" begins.
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return WriteAll(file, pdf);
}
