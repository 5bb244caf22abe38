// PPM from the picture's pixels, and the picture as colour indices.
#include "core/output/raster_files.h"

#include "core/output/picture_indexing.h"

// The text header carries the size, then the rows follow from the top without padding; the first
// short write ends the work at once.
bool WritePpm(const TPicture& picture, std::FILE* file) {
    if (std::fprintf(file, "P6\n%d %d\n255\n", picture.Width(), picture.Height()) < 0) return false;
    TRgbRow line;
    // Only this many bytes of the row buffer belong to the picture: 640 pixels make 1920 bytes.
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
    // Pixel (2, 1) of a picture 10 wide lands at 1 * 10 + 2 = 12.
    const bool fits = IndexPixels(picture, palette, [&](int x, int y, int index) {
        indexed.Indices[static_cast<size_t>(y) * indexed.Width + x] = static_cast<uint8_t>(index);
    });
    // The palette is copied even when fits is false, so look at the result before using indexed.
    indexed.Palette.assign(palette.Used().begin(), palette.Used().end());
    return fits;
}
