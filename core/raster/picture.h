// The picture: a fixed 500x500 true-colour buffer of rows from the top. This type alone knows
// that a pixel's three bytes stand in memory order blue, green, red.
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

    bool operator==(const TColor&) const = default;
};

// A colour laid out as the picture stores it, repeated over eight pixels, so that a run of
// pixels is written in whole blocks.
class TPixelPattern {
  public:
    explicit TPixelPattern(TColor colour);

    // Writes the pixels first to last (inclusive, first <= last) of a row's bytes.
    void Fill(uint8_t* row, int first, int last) const;

  private:
    static constexpr int Long = 24; // bytes of eight pixels
    static constexpr int Short = 12;
    std::array<uint8_t, Long> Bytes{};
};

class TPicture {
  public:
    // Gives the picture its size (each clamped into 0..500); every pixel becomes white.
    void PrepareImage(int width, int height);

    // Sets every pixel to the colour, row by row.
    void ClearImage(TColor colour);

    int Width() const { return PixelWidth; }
    int Height() const { return PixelHeight; }

    // The pixel at column x, row y (0 <= x < Width(), 0 <= y < Height()).
    void SetPixel(int x, int y, TColor colour);
    TColor PixelAt(int x, int y) const;

    // Sets the pixels first to last (inclusive) of row y, all inside the picture.
    void FillRun(int y, int first, int last, const TPixelPattern& pattern) {
        pattern.Fill(Pixels.data() + y * PictureBytesPerLine, first, last);
    }

    // The bytes of row y (0 at the top), for searching them: Width() pixels of three bytes.
    const uint8_t* Row(int y) const { return Pixels.data() + y * PictureBytesPerLine; }

    // The whole buffer: 500 rows of PictureBytesPerLine bytes, whatever the size.
    const uint8_t* Bytes() const { return Pixels.data(); }

  private:
    std::array<uint8_t, PictureBytesPerLine * PictureHeight> Pixels{};
    int PixelWidth = 0;
    int PixelHeight = 0;
};
