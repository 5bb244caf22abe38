// PNG, PPM and GIF: the picture's pixels, written to a stream.
#include "core/output/raster_files.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <gif_lib.h>
#include <optional>
#include <png.h>
#include <zlib.h>

namespace {

// Row y as bytes red, green, blue, pixel by pixel.
void RgbRow(const TPicture& picture, int y, uint8_t* rgb) {
    for (int x = 0; x < picture.Width(); ++x) {
        const TColor colour = picture.PixelAt(x, y);
        rgb[3 * x] = colour.Red;
        rgb[3 * x + 1] = colour.Green;
        rgb[3 * x + 2] = colour.Blue;
    }
}

// The colours of a picture, up to a capacity, each given an index when first met.
class TPalette {
  public:
    explicit TPalette(int capacity) : Capacity(capacity) {}

    // The index of the colour, added when new; -1 when the palette is full.
    int IndexOf(TColor colour) {
        for (int i = 0; i < Count; ++i) {
            if (Colours[i] == colour) return i;
        }
        if (Count == Capacity) return -1;
        Colours[Count] = colour;
        return Count++;
    }
    std::span<const TColor> Used() const { return {Colours.data(), static_cast<size_t>(Count)}; }

  private:
    std::array<TColor, 256> Colours{};
    int Count = 0;
    int Capacity;
};

// The index of a pixel's colour in the palette, added when new, or -1 when the palette is
// full. Runs of one colour are the rule, so the pixel's three bytes are first compared with
// those of the pixel looked up before.
class TRunIndexer {
  public:
    explicit TRunIndexer(TPalette& palette) : Palette(palette) {}
    int IndexOf(const TPicture& picture, int x, int y) {
        const uint8_t* pixel = picture.Row(y) + 3 * x;
        const uint32_t bytes = pixel[0] | pixel[1] << 8 | pixel[2] << 16;
        if (bytes != LastBytes || LastIndex < 0) {
            LastIndex = Palette.IndexOf(picture.PixelAt(x, y));
            LastBytes = bytes;
            for (size_t k = 0; k < Eight.size(); k += 3)
                std::memcpy(Eight.data() + k, pixel, 3);
        }
        return LastIndex;
    }

    // Whether the eight pixels from this one (its bytes in the picture) all have the colour
    // looked up last (a colour that has an index).
    bool EightOfTheLast(const uint8_t* pixel) const {
        return LastIndex >= 0 && std::memcmp(pixel, Eight.data(), Eight.size()) == 0;
    }
    int Last() const { return LastIndex; }

  private:
    TPalette& Palette;
    uint32_t LastBytes = 0;
    int LastIndex = -1;
    std::array<uint8_t, 24> Eight{}; // eight pixels of the last colour
};

// The picture's pixels through the palette, row by row: put(x, y, index) for each pixel;
// false when the palette overflows. Eight pixels of the colour before are put without looking
// each up.
template <typename TPut> bool IndexPixels(const TPicture& picture, TPalette& palette, TPut&& put) {
    TRunIndexer indexer(palette);
    const int width = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < width;) {
            if (x + 8 <= width && indexer.EightOfTheLast(row + 3 * x)) {
                for (const int end = x + 8; x < end; ++x)
                    put(x, y, indexer.Last());
                continue;
            }
            const int index = indexer.IndexOf(picture, x, y);
            if (index < 0) return false;
            put(x, y, index);
            ++x;
        }
    }
    return true;
}

// A row of RGB bytes, the longest a picture has.
using TRgbRow = std::array<uint8_t, 3 * MaxPictureSide>;

// What one PNG file is made of.
struct TPngJob {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    const TPicture* Picture = nullptr;
    std::array<png_color, 16> Colours{};           // when Indexed
    int ColourCount = 0;                           // when Indexed
    const std::vector<uint8_t>* Indices = nullptr; // when Indexed
    bool Indexed = false;
};

// The picture as rows of 4-bit palette indices, two pixels a byte, high nibble first (a row of
// odd width ends in a low nibble 0); false when it has more than 16 colours. Eight pixels of
// the colour before, the common case in a drawing's flat areas, become four bytes at once.
bool IndexPngPicture(const TPicture& picture, TPngJob& job, std::vector<uint8_t>& indices) {
    const int width = picture.Width();
    const size_t rowBytes = (static_cast<size_t>(width) + 1) / 2;
    indices.resize(rowBytes * picture.Height());
    TPalette palette(16);
    TRunIndexer indexer(palette);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* pixel = picture.Row(y);
        uint8_t* out = indices.data() + y * rowBytes;
        for (int x = 0; x < width;) {
            if (x + 8 <= width && indexer.EightOfTheLast(pixel)) {
                std::memset(out, indexer.Last() * 0x11, 4);
                x += 8, pixel += 24, out += 4;
                continue;
            }
            const int high = indexer.IndexOf(picture, x, y);
            const int low = x + 1 < width ? indexer.IndexOf(picture, x + 1, y) : 0;
            if (high < 0 || low < 0) return false;
            *out++ = static_cast<uint8_t>(high << 4 | low);
            x += 2, pixel += 6;
        }
    }
    for (const TColor colour : palette.Used())
        job.Colours[job.ColourCount++] = png_color{colour.Red, colour.Green, colour.Blue};
    return true;
}

void EncodePng(const TPngJob& job) {
    const TPicture& picture = *job.Picture;
    png_set_compression_level(job.Png, 1);
    // Long runs of one index: run-length matching finds them at a fraction of the cost of
    // searching for earlier strings, for files about as small. The indices are the palette's
    // own, so libpng need not check each row for one past its end.
    if (job.Indexed) {
        png_set_compression_strategy(job.Png, Z_RLE);
        png_set_check_for_invalid_index(job.Png, 0);
    }
    png_set_filter(job.Png, PNG_FILTER_TYPE_BASE, job.Indexed ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_set_IHDR(job.Png, job.Info, picture.Width(), picture.Height(), job.Indexed ? 4 : 8,
                 job.Indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.Indexed) png_set_PLTE(job.Png, job.Info, job.Colours.data(), job.ColourCount);
    png_write_info(job.Png, job.Info);
    const size_t rowBytes = (static_cast<size_t>(picture.Width()) + 1) / 2;
    TRgbRow rgb;
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* row = rgb.data();
        if (job.Indexed)
            row = const_cast<uint8_t*>(job.Indices->data()) + y * rowBytes;
        else
            RgbRow(picture, y, row);
        png_write_row(job.Png, row);
    }
    png_write_end(job.Png, nullptr);
}

// libpng reports an error by a long jump back to the setjmp: only the job, which nothing
// changes, lives across it.
bool RunPngJob(const TPngJob& job) {
    if (setjmp(png_jmpbuf(job.Png))) return false;
    EncodePng(job);
    return true;
}

} // namespace

// A drawing has a handful of colours in large flat areas: as 4-bit palette indices, with the
// fastest zlib level, the file is small and quick to write. A picture of more colours is
// written as plain RGB.
bool WritePng(const TPicture& picture, std::FILE* file) {
    std::vector<uint8_t> indices;
    TPngJob job;
    job.Picture = &picture;
    job.Indices = &indices;
    job.Indexed = IndexPngPicture(picture, job, indices);
    job.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job.Png == nullptr) return false;
    job.Info = png_create_info_struct(job.Png);
    bool written = false;
    if (job.Info != nullptr) {
        png_init_io(job.Png, file);
        written = RunPngJob(job);
    }
    png_destroy_write_struct(&job.Png, &job.Info);
    return written;
}

bool WritePpm(const TPicture& picture, std::FILE* file) {
    if (std::fprintf(file, "P6\n%d %d\n255\n", picture.Width(), picture.Height()) < 0) return false;
    TRgbRow line;
    const size_t length = 3 * static_cast<size_t>(picture.Width());
    for (int y = 0; y < picture.Height(); ++y) {
        RgbRow(picture, y, line.data());
        if (std::fwrite(line.data(), 1, length, file) != length) return false;
    }
    return true;
}

bool IndexPicture(const TPicture& picture, std::span<const TColor> firstColours,
                  TIndexedPicture& indexed) {
    TPalette palette(256);
    for (const TColor colour : firstColours)
        palette.IndexOf(colour);
    indexed.Width = picture.Width();
    indexed.Height = picture.Height();
    indexed.Indices.resize(static_cast<size_t>(picture.Width()) * picture.Height());
    const bool fits = IndexPixels(picture, palette, [&](int x, int y, int index) {
        indexed.Indices[static_cast<size_t>(y) * indexed.Width + x] = static_cast<uint8_t>(index);
    });
    indexed.Palette.assign(palette.Used().begin(), palette.Used().end());
    return fits;
}

namespace {

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), file));
}

// A GIF colour table of the palette's colours, its size rounded up to a power of two.
ColorMapObject* MakeColourMap(const std::vector<TColor>& palette) {
    int size = 2;
    while (size < static_cast<int>(palette.size()))
        size *= 2;
    std::array<GifColorType, 256> colours{};
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{palette[i].Red, palette[i].Green, palette[i].Blue};
    return GifMakeMapObject(size, colours.data());
}

// Whether every index of the frame means the same colour in the table.
bool TableHolds(const ColorMapObject& table, const std::vector<TColor>& palette) {
    if (static_cast<int>(palette.size()) > table.ColorCount) return false;
    for (size_t i = 0; i < palette.size(); ++i) {
        const GifColorType& entry = table.Colors[i];
        if (palette[i] != TColor{entry.Red, entry.Green, entry.Blue}) return false;
    }
    return true;
}

// The rows and columns where two frames of one size differ: left, top, right, bottom
// (inclusive); a single pixel when they do not differ at all, since a frame has one at least.
std::array<int, 4> ChangedBox(const TIndexedPicture& before, const TIndexedPicture& after) {
    int left = after.Width, top = after.Height, right = -1, bottom = -1;
    for (int y = 0; y < after.Height; ++y) {
        const uint8_t* a = before.Indices.data() + static_cast<size_t>(y) * after.Width;
        const uint8_t* b = after.Indices.data() + static_cast<size_t>(y) * after.Width;
        if (std::memcmp(a, b, static_cast<size_t>(after.Width)) == 0) continue;
        int first = 0;
        while (a[first] == b[first])
            ++first;
        int last = after.Width - 1;
        while (a[last] == b[last])
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right, bottom};
}

} // namespace

struct TGifAnimation::TGifFile {
    GifFileType* File = nullptr;
    ColorMapObject* Table = nullptr; // the file's colour table, from the first frame
    int Width = 0;
    int Height = 0;
    int Delay = 0;
    bool Animated = false;
    bool Failed = false;
    TIndexedPicture Previous; // the last frame, in the table's colours
    bool HasPrevious = false;
};

TGifAnimation::~TGifAnimation() {
    if (Gif == nullptr) return;
    End();
}

bool TGifAnimation::Begin(std::FILE* file, int width, int height, int delay, bool animated) {
    End();
    Gif = new TGifFile;
    Gif->Width = width;
    Gif->Height = height;
    Gif->Delay = delay;
    Gif->Animated = animated;
    int error = 0;
    Gif->File = EGifOpen(file, WriteToStream, &error);
    Gif->Failed = Gif->File == nullptr;
    if (!Gif->Failed) EGifSetGifVersion(Gif->File, true);
    return !Gif->Failed;
}

namespace {

// The application extension that makes viewers loop: NETSCAPE2.0, a loop count of 0 (for
// ever).
bool PutLoopExtension(GifFileType* file) {
    static constexpr GifByteType Loop[3] = {1, 0, 0};
    return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(file, 11, "NETSCAPE2.0") != GIF_ERROR &&
           EGifPutExtensionBlock(file, 3, Loop) != GIF_ERROR &&
           EGifPutExtensionTrailer(file) != GIF_ERROR;
}

} // namespace

// The screen descriptor needs the colour table, which only the first frame brings: it is
// written with that frame, and the loop extension after it, as the format orders them.
bool TGifAnimation::AddFrame(const TIndexedPicture& frame) {
    if (Gif == nullptr || Gif->Failed) return false;
    if (frame.Width != Gif->Width || frame.Height != Gif->Height || frame.Width < 1 ||
        frame.Height < 1 || frame.Palette.empty() || frame.Palette.size() > 256)
        return false;
    GifFileType* file = Gif->File;
    bool ok = true;
    if (Gif->Table == nullptr) {
        Gif->Table = MakeColourMap(frame.Palette);
        ok = Gif->Table != nullptr &&
             EGifPutScreenDesc(file, Gif->Width, Gif->Height, 8, 0, Gif->Table) != GIF_ERROR &&
             (!Gif->Animated || PutLoopExtension(file));
    }
    const bool inTable = ok && TableHolds(*Gif->Table, frame.Palette);
    std::array<int, 4> box{0, 0, frame.Width - 1, frame.Height - 1};
    if (inTable && Gif->HasPrevious) box = ChangedBox(Gif->Previous, frame);
    const auto [left, top, right, bottom] = box;

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = Gif->Delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    ok = ok && EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) != GIF_ERROR;

    ColorMapObject* local = inTable ? nullptr : MakeColourMap(frame.Palette);
    // giflib keeps a copy of the last local colour table and drops it without freeing when
    // the next frame has none.
    if (local == nullptr && file->Image.ColorMap != nullptr) {
        GifFreeMapObject(file->Image.ColorMap);
        file->Image.ColorMap = nullptr;
    }
    ok = ok && (inTable || local != nullptr) &&
         EGifPutImageDesc(file, left, top, right - left + 1, bottom - top + 1, false, local) !=
             GIF_ERROR;
    for (int y = top; ok && y <= bottom; ++y) {
        auto* row = const_cast<GifPixelType*>(frame.Indices.data()) +
                    static_cast<size_t>(y) * frame.Width + left;
        ok = EGifPutLine(file, row, right - left + 1) != GIF_ERROR;
    }
    if (local != nullptr) GifFreeMapObject(local);
    Gif->HasPrevious = inTable;
    if (inTable) Gif->Previous = frame;
    Gif->Failed = !ok;
    return ok;
}

bool TGifAnimation::End() {
    if (Gif == nullptr) return false;
    bool ok = !Gif->Failed;
    if (Gif->File != nullptr) {
        int error = 0;
        ok = EGifCloseFile(Gif->File, &error) != GIF_ERROR && ok;
    }
    if (Gif->Table != nullptr) GifFreeMapObject(Gif->Table);
    delete Gif;
    Gif = nullptr;
    return ok;
}

bool WriteGif(const TPicture& picture, std::FILE* file) {
    TIndexedPicture indexed;
    if (!IndexPicture(picture, {}, indexed)) return false;
    TGifAnimation gif;
    const bool begun = gif.Begin(file, picture.Width(), picture.Height(), 0, false);
    const bool added = begun && gif.AddFrame(indexed);
    return gif.End() && added;
}
