// PNG and PPM output of the picture, written atomically.
#include "app/render_image.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool EndsWith(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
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

// The picture has few colours in large flat areas: the fastest zlib level with the Sub
// filter keeps the file small at a fraction of the default level's time.
bool WritePng(const TPicture& picture, std::FILE* file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, picture.Width(), picture.Height(), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < picture.Height(); ++y) {
        png_write_row(png, const_cast<png_bytep>(picture.Row(y)));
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
