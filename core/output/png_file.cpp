// PNG through libpng: the picture's pixels as 4-bit palette indices, or as RGB.
#include "core/output/raster_files.h"

#include <csetjmp>
#include <png.h>
#include <vector>
#include <zlib.h>

#include "core/output/picture_indexing.h"

namespace {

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
