// PNG and PPM output of the picture, written atomically.
#include "render/picture_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <png.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool EndsWith(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

// Row y as bytes red, green, blue, pixel by pixel.
void RgbRow(const TPicture& picture, int y, uint8_t* rgb) {
    for (int x = 0; x < picture.Width(); ++x) {
        const TColor colour = picture.PixelAt(x, y);
        rgb[3 * x] = colour.Red;
        rgb[3 * x + 1] = colour.Green;
        rgb[3 * x + 2] = colour.Blue;
    }
}

bool WritePpm(const TPicture& picture, std::FILE* file) {
    std::fprintf(file, "P6\n%d %d\n255\n", picture.Width(), picture.Height());
    std::array<uint8_t, PictureBytesPerLine> line;
    for (int y = 0; y < picture.Height(); ++y) {
        RgbRow(picture, y, line.data());
        const size_t length = 3 * static_cast<size_t>(picture.Width());
        if (std::fwrite(line.data(), 1, length, file) != length) return false;
    }
    return true;
}

// The colours of a picture, when there are at most 16: a drawing paints with five.
struct TPalette {
    static constexpr int Capacity = 16;
    std::array<png_color, Capacity> Colours{};
    int Count = 0;

    // The index of the colour, added when new; -1 when the palette is full.
    int IndexOf(TColor colour) {
        for (int i = 0; i < Count; ++i) {
            const png_color& c = Colours[i];
            if (c.red == colour.Red && c.green == colour.Green && c.blue == colour.Blue) return i;
        }
        if (Count == Capacity) return -1;
        Colours[Count] = png_color{colour.Red, colour.Green, colour.Blue};
        return Count++;
    }
};

// The picture as rows of 4-bit palette indices, two pixels a byte, high nibble first; false
// when it has more than 16 colours. Runs of one colour are the rule, so the last colour's
// index is tried first.
bool IndexPicture(const TPicture& picture, TPalette& palette, std::vector<uint8_t>& indices) {
    const int rowBytes = (picture.Width() + 1) / 2;
    indices.assign(static_cast<size_t>(rowBytes) * picture.Height(), 0);
    std::optional<TColor> lastColour;
    int lastIndex = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* packed = indices.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor colour = picture.PixelAt(x, y);
            if (colour != lastColour) {
                lastIndex = palette.IndexOf(colour);
                if (lastIndex < 0) return false;
                lastColour = colour;
            }
            packed[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? lastIndex << 4 : lastIndex);
        }
    }
    return true;
}

// What one PNG file is made of.
struct TPngJob {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    const TPicture* Picture = nullptr;
    const TPalette* Palette = nullptr;             // when Indexed
    const std::vector<uint8_t>* Indices = nullptr; // when Indexed
    bool Indexed = false;
};

void EncodePng(const TPngJob& job) {
    const TPicture& picture = *job.Picture;
    png_set_compression_level(job.Png, 1);
    png_set_filter(job.Png, PNG_FILTER_TYPE_BASE, job.Indexed ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_set_IHDR(job.Png, job.Info, picture.Width(), picture.Height(), job.Indexed ? 4 : 8,
                 job.Indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.Indexed)
        png_set_PLTE(job.Png, job.Info, job.Palette->Colours.data(), job.Palette->Count);
    png_write_info(job.Png, job.Info);
    const size_t rowBytes = (picture.Width() + 1) / 2;
    std::array<uint8_t, PictureBytesPerLine> rgb;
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

// A drawing has a handful of colours in large flat areas: as 4-bit palette indices, with the
// fastest zlib level, the file is small and quick to write. A picture of more colours is
// written as plain RGB.
bool WritePng(const TPicture& picture, std::FILE* file) {
    TPalette palette;
    std::vector<uint8_t> indices;
    TPngJob job;
    job.Picture = &picture;
    job.Palette = &palette;
    job.Indices = &indices;
    job.Indexed = IndexPicture(picture, palette, indices);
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

// A new file gets the permissions that the user's umask gives (mkstemp makes it private).
void GiveUsualPermissions(int descriptor) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

std::string CannotWrite(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error != 0 ? error : EIO);
}

} // namespace

std::string WritePicture(const TPicture& picture, const std::string& path) {
    const bool png = EndsWith(path, ".png");
    if (!png && !EndsWith(path, ".ppm")) {
        return "cannot write " + path + ": the name must end in .png or .ppm";
    }
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return CannotWrite(path, errno);
    GiveUsualPermissions(descriptor);
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        unlink(temporary.c_str());
        return CannotWrite(path, error);
    }
    errno = 0;
    bool written = png ? WritePng(picture, file) : WritePpm(picture, file);
    written = std::fflush(file) == 0 && written;
    int error = errno;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return {};
    if (error == 0) error = errno;
    unlink(temporary.c_str());
    return CannotWrite(path, error);
}
