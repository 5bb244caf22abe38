// PNG and PPM output of the picture, written atomically.
#include "app/render_image.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

bool WritePpm(const TPicture& picture, std::FILE* file) {
    std::fprintf(file, "P6\n%d %d\n255\n", picture.Width(), picture.Height());
    std::array<uint8_t, PictureBytesPerLine> line;
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            line[3 * x] = row[3 * x + 2];
            line[3 * x + 1] = row[3 * x + 1];
            line[3 * x + 2] = row[3 * x];
        }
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

    // The index of the pixel's colour, added when new; -1 when the palette is full.
    int IndexOf(const uint8_t* pixel) {
        for (int i = 0; i < Count; ++i) {
            const png_color& c = Colours[i];
            if (c.blue == pixel[0] && c.green == pixel[1] && c.red == pixel[2]) return i;
        }
        if (Count == Capacity) return -1;
        Colours[Count] = png_color{pixel[2], pixel[1], pixel[0]};
        return Count++;
    }
};

// The picture as rows of 4-bit palette indices, two pixels a byte, high nibble first; false
// when it has more than 16 colours. Runs of one colour are the rule, so the last colour's
// index is tried first.
bool IndexPicture(const TPicture& picture, TPalette& palette, std::vector<uint8_t>& indices) {
    const int rowBytes = (picture.Width() + 1) / 2;
    indices.assign(static_cast<size_t>(rowBytes) * picture.Height(), 0);
    uint32_t lastColour = 0xFFFFFFFF; // no pixel has it
    int lastIndex = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.Row(y);
        uint8_t* packed = indices.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t* pixel = row + 3 * x;
            const uint32_t colour = pixel[0] | pixel[1] << 8 | pixel[2] << 16;
            if (colour != lastColour) {
                lastIndex = palette.IndexOf(pixel);
                if (lastIndex < 0) return false;
                lastColour = colour;
            }
            packed[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? lastIndex << 4 : lastIndex);
        }
    }
    return true;
}

// A drawing has a handful of colours in large flat areas: as 4-bit palette indices, with the
// fastest zlib level, the file is small and quick to write. A picture of more colours is
// written as plain RGB.
bool WritePng(const TPicture& picture, std::FILE* file) {
    TPalette palette;
    std::vector<uint8_t> indices;
    const bool indexed = IndexPicture(picture, palette, indices);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, indexed ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_set_IHDR(png, info, picture.Width(), picture.Height(), indexed ? 4 : 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png, info, palette.Colours.data(), palette.Count);
    png_write_info(png, info);
    if (!indexed) png_set_bgr(png);
    const size_t rowBytes = (picture.Width() + 1) / 2;
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = indexed ? indices.data() + y * rowBytes : picture.Row(y);
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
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
