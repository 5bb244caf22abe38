// The picture: a fixed 500x500 true-colour buffer of rows from the top, three bytes a pixel
// in memory order blue, green, red.
#pragma once

#include <array>
#include <cstdint>

constexpr int PictureWidth = 500;
constexpr int PictureHeight = 500;
constexpr int PictureBytesPerLine = PictureWidth * 3;

// A colour as the drawing operations take it: red, green, blue.
struct TColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
};

class TPicture {
  public:
    // Gives the picture its size (each clamped into 0..500); every pixel becomes white.
    void PrepareImage(int width, int height);

    // Sets every pixel to the colour (bytes blue, green, red), row by row.
    void ClearImage(TColor colour);

    int Width() const { return PixelWidth; }
    int Height() const { return PixelHeight; }

    // Row y (0 at the top, 0 <= y < Height()): Width() pixels of three bytes each.
    uint8_t* Row(int y) { return Pixels.data() + y * PictureBytesPerLine; }
    const uint8_t* Row(int y) const { return Pixels.data() + y * PictureBytesPerLine; }

    // The whole buffer: 500 rows of PictureBytesPerLine bytes, whatever the size.
    const uint8_t* Bytes() const { return Pixels.data(); }

  private:
    std::array<uint8_t, PictureBytesPerLine * PictureHeight> Pixels{};
    int PixelWidth = 0;
    int PixelHeight = 0;
};
