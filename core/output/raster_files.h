// Writing a picture's pixels to a stream: PNG, binary PPM and GIF, one picture or an
// animation.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "core/raster/picture.h"

// Writes the picture as PNG: 4-bit palette indices when it has at most 16 colours (a drawing
// has four), else 8-bit RGB. False when a write failed.
bool WritePng(const TPicture& picture, std::FILE* file);

// Writes the picture as binary PPM (P6, maximum 255). False when a write failed.
bool WritePpm(const TPicture& picture, std::FILE* file);

// A picture as colour indices: one byte a pixel, rows from the top, and the colours.
struct TIndexedPicture {
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Palette;
    std::vector<uint8_t> Indices;
};

// Indexes the picture's pixels. The palette begins with firstColours, in their order, and
// the picture's other colours follow as they are met; false when they are more than 256.
// The vectors keep their memory from one picture to the next.
bool IndexPicture(const TPicture& picture, std::span<const TColor> firstColours,
                  TIndexedPicture& indexed);

// Writes the picture as a GIF of one image, lossless up to 256 colours. False when a write
// failed or the picture has more colours.
bool WriteGif(const TPicture& picture, std::FILE* file);

// An animated GIF, written frame by frame as the frames come, that loops forever. The first
// frame's palette becomes the file's colour table; a frame with other colours brings its own.
// A frame is stored as the smallest rectangle that holds its changes from the frame before.
class TGifAnimation {
  public:
    TGifAnimation() = default;
    TGifAnimation(const TGifAnimation&) = delete;
    TGifAnimation& operator=(const TGifAnimation&) = delete;
    ~TGifAnimation();

    // Begins the file: width x height pixels, each frame shown for delay hundredths of a
    // second; looping only when animated. False when the write failed.
    bool Begin(std::FILE* file, int width, int height, int delay, bool animated = true);

    // Adds a frame of the animation's size. False when a write failed.
    bool AddFrame(const TIndexedPicture& frame);

    // Ends the file. False when this or any write before failed.
    bool End();

  private:
    struct TGifFile;
    TGifFile* Gif = nullptr;
};
