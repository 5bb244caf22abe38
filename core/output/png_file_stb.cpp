// PNG through stb_image_write, where libpng is not available (the web page's build): the
// picture's pixels as 8-bit RGB.
#include "core/output/raster_files.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "core/output/picture_indexing.h"

namespace {

// Where stb hands the file's bytes: to the stream, remembering a failed write.
struct TPngStream {
    std::FILE* File = nullptr;
    bool Failed = false;
};

void WriteBytes(void* context, void* data, int size) {
    auto* stream = static_cast<TPngStream*>(context);
    const auto length = static_cast<size_t>(size);
    if (!stream->Failed && std::fwrite(data, 1, length, stream->File) != length)
        stream->Failed = true;
}

} // namespace

bool WritePng(const TPicture& picture, std::FILE* file) {
    const int width = picture.Width();
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3 * picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        RgbRow(picture, y, rgb.data() + static_cast<size_t>(y) * 3 * width);
    TPngStream stream{file};
    const int written = stbi_write_png_to_func(WriteBytes, &stream, width, picture.Height(), 3,
                                               rgb.data(), 3 * width);
    return written != 0 && !stream.Failed;
}
