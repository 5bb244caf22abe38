// The picture files: GIF decoded back by giflib, the SVG's text, the PDF's cross-references,
// and SavePicture's choice of writing or keeping the file.
#include "core/output/picture_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "core/drawing/colours.h"
#include "core/output/raster_files.h"
#include "core/output/vector_files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks picture files by reading them back independently of the code that wrote them. GIFs are
// decoded by giflib and compared pixel by pixel with the source pictures, SVG text is compared
// whole, and the PDF is followed through its own offsets and then inflated. The vector formats are
// captured in memory by Written, while the GIF and SavePicture tests use files in the scratch
// folder. The SavePicture cases start from an existing file, so that keeping it and replacing it
// can be told apart.
class PictureFilesTest : public TScratchFolderTest {
  protected:
    // What a writer puts into a stream, as text.
    template <typename TWrite> static std::string Written(TWrite&& write) {
        char* buffer = nullptr;
        size_t size = 0;
        std::FILE* stream = open_memstream(&buffer, &size);
        EXPECT_TRUE(write(stream));
        // buffer and size are only valid after a flush or close, so the stream is closed before
        // they are read. The string is built with the explicit size because a compressed PDF
        // stream can contain zero bytes, and the buffer belongs to the caller, who frees it.
        std::fclose(stream);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }
};

// The frames of a GIF as giflib decodes them, each composed over the one before.
std::vector<std::vector<TColor>> DecodeGif(const std::string& path, int& width, int& height) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    // A function that returns a value cannot use ASSERT, so the null case is left by hand. The
    // empty result then fails the caller's check of the frame count.
    if (gif == nullptr) return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    width = gif->SWidth;
    height = gif->SHeight;
    std::vector<std::vector<TColor>> frames;
    // The screen lives across the loop: a frame's box overwrites only its own area, and pixels
    // outside it keep what earlier frames left. Each finished state is copied into frames.
    std::vector<TColor> screen(static_cast<size_t>(width) * height);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& box = image.ImageDesc;
        // A frame's own colour table takes precedence over the global one, as with the frame that
        // brings a new colour.
        const ColorMapObject* map = box.ColorMap != nullptr ? box.ColorMap : gif->SColorMap;
        for (int y = 0; y < box.Height; ++y) {
            for (int x = 0; x < box.Width; ++x) {
                const GifColorType c = map->Colors[image.RasterBits[y * box.Width + x]];
                // The box has its own row length, the screen the full width. In a 37 wide picture,
                // a one-pixel box at Left 36, Top 22 lands at index 22 * 37 + 36 = 850, the last
                // of 851.
                screen[(box.Top + y) * width + box.Left + x] = TColor{c.Red, c.Green, c.Blue};
            }
        }
        frames.push_back(screen);
    }
    DGifCloseFile(gif, &error);
    return frames;
}

// Row by row from the top left, the same order as DecodeGif's screen, so the two vectors compare
// directly.
std::vector<TColor> PixelsOf(const TPicture& picture) {
    std::vector<TColor> pixels;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            pixels.push_back(picture.PixelAt(x, y));
    }
    return pixels;
}

// Frames that change in boxes of every shape (a corner, one pixel, nothing, all) and a frame
// with a colour the first one lacks, which brings its own table.
TEST_F(PictureFilesTest, AnAnimatedGifDecodesToEveryFrame) {
    constexpr int Width = 37, Height = 23;
    std::mt19937 random(5);
    std::vector<TPicture> pictures(6);
    const std::vector<TColor> colours = {BackgroundColor, FrontColor, BackColor, EdgeColor};
    // Each picture starts as a copy of the one before, so only the edits below differ. Picture 2
    // has no edit and is the case where nothing changes; picture 1 changes just the bottom right
    // corner.
    for (size_t i = 0; i < pictures.size(); ++i) {
        TPicture& picture = pictures[i];
        picture.PrepareImage(Width, Height);
        if (i == 0)
            picture.ClearImage(BackgroundColor);
        else
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    picture.SetPixel(x, y, pictures[i - 1].PixelAt(x, y));
        if (i == 1) picture.SetPixel(Width - 1, Height - 1, FrontColor);
        if (i == 3)
            for (int k = 0; k < 200; ++k)
                picture.SetPixel(random() % Width, random() % Height, colours[random() % 4]);
        // This colour is not in the list given to IndexPicture, which must still index the
        // picture.
        if (i == 4) picture.SetPixel(3, 4, TColor{1, 2, 3});
        if (i == 5) picture.ClearImage(EdgeColor);
    }
    const std::string path = PathOf("frames.gif");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    TGifAnimation gif;
    ASSERT_TRUE(gif.Begin(file, Width, Height, 5));
    // One indexed picture is reused for all frames, so anything left from the previous frame would
    // show in the decoded result.
    TIndexedPicture indexed;
    for (const TPicture& picture : pictures) {
        ASSERT_TRUE(IndexPicture(picture, colours, indexed));
        ASSERT_TRUE(gif.AddFrame(indexed));
    }
    ASSERT_TRUE(gif.End());
    // Closing flushes the buffered bytes, without which giflib could read a truncated file.
    std::fclose(file);

    int width = 0, height = 0;
    const std::vector<std::vector<TColor>> frames = DecodeGif(path, width, height);
    EXPECT_EQ(width, Width);
    EXPECT_EQ(height, Height);
    // Fatal, because the loop below indexes pictures by the decoded frame number.
    ASSERT_EQ(frames.size(), pictures.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(frames[i] == PixelsOf(pictures[i]));
    }
}

TEST_F(PictureFilesTest, ASingleGifHoldsTheDrawing) {
    static TPicture picture;
    const TPanelTexts texts; // the inputs' formulas are views of these texts
    TDrawingInputs inputs;
    TDrawingEnd readEnd;
    ASSERT_TRUE(ReadInputs(texts, inputs, readEnd));
    ASSERT_TRUE(DrawPicture(inputs, {}, picture).Message.empty());
    const std::string path = PathOf("one.gif");
    ASSERT_EQ(
        WriteOutputFile({path, false}, [&](std::FILE* file) { return WriteGif(picture, file); }),
        "");
    int width = 0, height = 0;
    const std::vector<std::vector<TColor>> frames = DecodeGif(path, width, height);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0] == PixelsOf(picture));
}

// Three decimals without trailing zeros, the point as separator, consecutive edges joined
// into one line, and a style per colour.
TEST_F(PictureFilesTest, TheSvgTextNamesEachShape) {
    TSvgPicture svg(20, 10, BackgroundColor);
    // The last corner shows the rounding: 5.0004 becomes 5 and 6.0006 becomes 6.001.
    svg.Triangle({{{1, 2}, {3.25, 4.5}, {5.0004, 6.0006}}}, FrontColor);
    svg.Segment({1, 2}, {3.25, 4.5}, EdgeColor);
    // Starts exactly where the previous segment ended, so it extends that path. The next one
    // starts at 7,8 and opens a new path.
    svg.Segment({3.25, 4.5}, {5, 6}, EdgeColor);
    svg.Segment({7, 8}, {9, 9.5}, EdgeColor);
    const std::string text = Written([&](std::FILE* file) { return svg.Finish(file); });
    EXPECT_EQ(text, R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="20" height="10" viewBox="0 0 20 10">
<style>
path{stroke-width:1;stroke-linecap:round;stroke-linejoin:round}
.c0{fill:#ffbc70;stroke:#ffbc70}
.c1{fill:none;stroke:#000000}
</style>
<rect width="20" height="10" fill="#ffffe6"/>
<path class="c0" d="M1 2L3.25 4.5L5 6.001Z"/>
<path class="c1" d="M1 2L3.25 4.5L5 6"/>
<path class="c1" d="M7 8L9 9.5"/>
</svg>
)");
}

// Every offset of the cross-reference table and startxref points at its object, and the
// stream's length and compressed drawing are what the dictionary says.
TEST_F(PictureFilesTest, ThePdfCrossReferencesPointAtTheirObjects) {
    TPdfPicture pdf(40, 30, BackgroundColor);
    pdf.Triangle({{{1, 2}, {30, 4}, {5, 25}}}, BackColor);
    pdf.Segment({1, 2}, {30, 4}, EdgeColor);
    const std::string text = Written([&](std::FILE* file) { return pdf.Finish(file); });
    ASSERT_TRUE(text.starts_with("%PDF-1.4\n"));
    // The leading newline keeps the search from matching the end of "startxref"; the + 1 then
    // steps over it to the table itself.
    const size_t xref = text.rfind("\nxref\n") + 1;
    EXPECT_EQ(std::stoul(text.substr(text.find("startxref\n") + 10)), xref);
    for (int object = 1; object <= 4; ++object) {
        // Entries are 20 bytes long and entry 0 is the head of the free list, so object n is at 20
        // * n after the 9-byte heading. Object 1 is thus at xref + 29, and the first ten digits
        // are its offset.
        const size_t entry = xref + std::strlen("xref\n0 5\n") + 20 * object;
        const size_t offset = std::stoul(text.substr(entry, 10));
        EXPECT_EQ(text.substr(offset, 8), std::to_string(object) + " 0 obj\n") << object;
    }
    // A pixel is 0.75 points: 40 x 30 pixels give 30 x 22.5.
    EXPECT_NE(text.find("/MediaBox [0 0 30 22.5]"), std::string::npos);
    const size_t length = std::stoul(text.substr(text.find("/Length ") + 8));
    // The first match is the opening keyword, since "endstream" comes after the data.
    const size_t start = text.find("stream\n") + 7;
    EXPECT_EQ(text.substr(start + length, 10), "\nendstream");
    std::string content(4096, '\0');
    // uncompress takes the buffer's capacity here and replaces it with the unpacked length, to
    // which the string is then cut.
    uLongf size = content.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(content.data()), &size,
                         reinterpret_cast<const Bytef*>(text.data() + start), length),
              Z_OK);
    content.resize(size);
    // The first matrix scales by 0.75 and flips y, as PDF counts upwards: pixel (0, 0) goes to (0,
    // 22.5) and (40, 30) to (30, 0). Colours are bytes over 255 to four decimals, such as 230 /
    // 255 = 0.902. The triangle is filled and stroked in one colour, the segment only stroked.
    EXPECT_EQ(content, "0.75 0 0 -0.75 0 22.5 cm\n1 J 1 j 1 w\n1 1 0.902 rg\n0 0 40 30 re f\n"
                       "0.5608 0.9216 1 rg\n0.5608 0.9216 1 RG\n1 2 m 30 4 l 5 25 l h B\n"
                       "0 0 0 RG\n1 2 m 30 4 l S\n");
}

// One outcome of SavePicture: Texts replaces some of the default panel texts, AfterFault is the
// caller's wish, and the last two fields are what must come of it.
struct TSaveCase {
    std::string Name;
    std::vector<std::pair<TEdit, std::string>> Texts;
    TAfterFault AfterFault;
    bool Written;        // the file holds a new picture
    std::string Message; // the drawing's
};

// googletest finds this by argument lookup and names the failing case with it.
void PrintTo(const TSaveCase& row, std::ostream* out) {
    *out << row.Name;
}

// The fixture already is a googletest test, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class SavePictureTest : public PictureFilesTest, public testing::WithParamInterface<TSaveCase> {};

// A drawing that does not finish never replaces a good picture, unless asked to after a fault.
TEST_P(SavePictureTest, WritesOnlyAFinishedOrWantedPicture) {
    const TSaveCase& row = GetParam();
    TPanelTexts texts;
    for (const auto& [edit, text] : row.Texts)
        texts[edit] = text;
    const std::string path = PathOf("picture.ppm");
    std::ofstream(path) << "yesterday's figure";
    static TPicture picture;
    const TSavedPicture saved =
        SavePicture(texts, {}, {}, TPictureFormat::Ppm, {path, false}, picture, row.AfterFault);
    EXPECT_EQ(saved.Drawing.Message, row.Message);
    EXPECT_EQ(saved.WriteError, "");
    EXPECT_EQ(saved.Written, row.Written);
    const std::string bytes = Read(path);
    EXPECT_EQ(bytes == "yesterday's figure", !row.Written);
    if (row.Written) {
        // The header "P6\n500 500\n255\n" takes 3 + 8 + 4 = 15 bytes, and 500 * 500 pixels of
        // three bytes take 750000.
        EXPECT_EQ(bytes.size(), 15u + 750000u);
    }
    // One entry in the folder means that no temporary was left, whether or not the picture was
    // written.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

// At r near pi/2, x reaches 4.99999999999, only 1e-11 short of the eye distance D = 5. The texts
// read and evaluate without a message, so the fault comes in the middle of painting.
const std::vector<std::pair<TEdit, std::string>> PaintingFault = {
    {TEdit::Alfa, "0"},      {TEdit::Beta, "0"},
    {TEdit::D, "5"},         {TEdit::RovX, "4.99999999999*sqr(sin(r))"},
    {TEdit::RovY, "cos(s)"}, {TEdit::RovZ, "sin(s)"},
    {TEdit::R1, "0"},        {TEdit::R2, "1.5707963267949"},
    {TEdit::S1, "0"},        {TEdit::S2, "6.28"},
};

// Asking for WritePainted is not enough for a file: the messages from compiling, reading and
// evaluating leave the old one. So does 1e400, beyond a double's range of about 1.8e308, although
// its message is a floating point one. Only the fault during painting has a painted part to write.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SavePictureTest,
    testing::ValuesIn(std::vector<TSaveCase>{
        {"finished", {}, TAfterFault::KeepFile, true, ""},
        {"compile message",
         {{TEdit::RovY, "sin x"}},
         TAfterFault::WritePainted,
         false,
         "Chybny vyraz"},
        {"malformed number", {{TEdit::D, "2,5"}}, TAfterFault::WritePainted, false, "Chybne cislo"},
        {"evaluation message",
         {{TEdit::RovZ, "1/0"}},
         TAfterFault::WritePainted,
         false,
         "Dělení nulou"},
        {"fault, file kept", PaintingFault, TAfterFault::KeepFile, false,
         "Invalid floating point operation."},
        {"fault, painted part written", PaintingFault, TAfterFault::WritePainted, true,
         "Invalid floating point operation."},
        {"number too large",
         {{TEdit::X1, "1e400"}},
         TAfterFault::WritePainted,
         false,
         "Floating point overflow."},
    }));

// The output is tried before the drawing: both failures are told.
TEST_F(PictureFilesTest, AnUnwritableTargetIsReportedBesideTheDrawingsMessage) {
    TPanelTexts texts;
    // This formula alone stops the drawing, so neither error may hide the other.
    texts[TEdit::RovZ] = "1/0";
    static TPicture picture;
    const std::string path = PathOf("missing/x.png");
    const TSavedPicture saved =
        SavePicture(texts, {}, {}, TPictureFormat::Png, {path, false}, picture);
    EXPECT_EQ(saved.Drawing.Message, "Dělení nulou");
    EXPECT_EQ(saved.WriteError, "cannot write " + path + ": No such file or directory");
    EXPECT_FALSE(saved.Written);
}

} // namespace
