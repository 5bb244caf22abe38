// The picture: a true-colour buffer of rows from the top, 500x500 in the view window and of
// any size up to MaxPictureSide on a side in a file. This type alone knows that a pixel's
// three bytes stand in memory order blue, green, red.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

// The view window's picture.
constexpr int PictureWidth = 500;
constexpr int PictureHeight = 500;
constexpr int PictureBytesPerLine = PictureWidth * 3;

// The largest side of a picture: 8192 pixels, some 200 MB at most for a square one.
constexpr int MaxPictureSide = 8192;

// Bytes that follow the last row, so that a test of whole blocks of up to this many bytes may
// reach past the end of a narrow row.
constexpr int PicturePadding = 16;

// A colour as the drawing operations take it: red, green, blue.
struct TColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;

    bool operator==(const TColor&) const = default;
};

// The rows first to last (inclusive) of a picture; none when first > last.
struct TRowSpan {
    int First = 0;
    int Last = -1;

    bool Empty() const { return First > Last; }
    // The smallest span that holds this one and the rows first to last (none when first > last).
    void Add(int first, int last) {
        if (first > last) return;
        if (Empty()) {
            First = first;
            Last = last;
        } else {
            First = std::min(First, first);
            Last = std::max(Last, last);
        }
    }
    bool operator==(const TRowSpan&) const = default;
};

// Whether one of the colour's bytes is 254, the byte of the colour that the triangle fill
// searches for.
constexpr bool HasByte254(TColor colour) {
    return colour.Blue == 254 || colour.Green == 254 || colour.Red == 254;
}

// A colour laid out as the picture stores it, repeated over eight pixels, so that a run of
// pixels is written in whole blocks.
class TPixelPattern {
  public:
    constexpr explicit TPixelPattern(TColor colour) : Byte254(::HasByte254(colour)) {
        for (int i = 0; i < Long; i += 3) {
            Bytes[i] = colour.Blue;
            Bytes[i + 1] = colour.Green;
            Bytes[i + 2] = colour.Red;
        }
    }

    // Writes the pixels first to last (inclusive, first <= last) of a row's bytes.
    void Fill(uint8_t* row, int first, int last) const {
        uint8_t* begin = row + 3 * first;
        uint8_t* const end = row + 3 * (last + 1);
        const std::ptrdiff_t length = end - begin;
        if (length >= Long) {
            for (; end - begin > Long; begin += Long)
                std::memcpy(begin, Bytes.data(), Long);
            std::memcpy(end - Long, Bytes.data(), Long);
            return;
        }
        // Two copies of a fixed size that meet or overlap: one from the run's start, one
        // ending at its end, taken from the pattern's end (a pixel boundary, as the run's).
        if (length >= 16) {
            Both<16>(begin, end);
        } else if (length >= 8) {
            Both<8>(begin, end);
        } else if (length >= 4) {
            Both<4>(begin, end);
        } else {
            Both<2>(begin, end);
        }
    }

    // HasByte254 of the colour.
    bool HasByte254() const { return Byte254; }

  private:
    static constexpr int Long = 24; // bytes of eight pixels

    template <int Size> void Both(uint8_t* begin, uint8_t* end) const {
        std::memcpy(begin, Bytes.data(), Size);
        std::memcpy(end - Size, Bytes.data() + Long - Size, Size);
    }

    std::array<uint8_t, Long> Bytes{};
    bool Byte254 = false;
};

class TPicture {
  public:
    // Gives the picture its size (each side clamped into 0..MaxPictureSide); every pixel
    // becomes white. Memory is allocated only when the picture needs more than it ever had, so
    // drawing again at the same size allocates nothing.
    void PrepareImage(int width, int height);

    // Gives the picture its size as PrepareImage does, without painting it: what it shows is
    // left for a drawing, which clears it first.
    void Resize(int width, int height);

    // Sets every pixel to the colour, row by row: where the picture was cleared to the same
    // colour before, only the rows written since.
    void ClearImage(TColor colour);

    // The colour that the picture was last cleared to, and the rows written since: every row
    // outside them holds that colour in each pixel. None before a clear (or after a change of
    // size), and then every row counts as written.
    std::optional<TColor> ClearedColour() const { return Cleared; }
    TRowSpan WrittenRows() const { return Written; }

    int Width() const { return PixelWidth; }
    int Height() const { return PixelHeight; }
    // The distance from one row's bytes to the next: three bytes a pixel, no gap.
    int BytesPerLine() const { return 3 * PixelWidth; }

    // The pixel at column x, row y (0 <= x < Width(), 0 <= y < Height()).
    void SetPixel(int x, int y, TColor colour);
    TColor PixelAt(int x, int y) const;

    // Sets the pixels first to last (inclusive) of row y, all inside the picture.
    void FillRun(int y, int first, int last, const TPixelPattern& pattern) {
        pattern.Fill(Pixels.data() + static_cast<std::size_t>(y) * BytesPerLine(), first, last);
        MayHold254 = MayHold254 || pattern.HasByte254();
        Written.Add(y, y);
    }

    // Sets the runs of rows first to last: row y from column low(y) to high(y) (inclusive,
    // low(y) <= high(y), all inside the picture). The rows' place and length are read once.
    template <typename TLow, typename THigh>
    void FillRuns(int first, int last, const TPixelPattern& pattern, TLow&& low, THigh&& high) {
        uint8_t* row = Pixels.data() + static_cast<std::size_t>(first) * BytesPerLine();
        const std::size_t bytesPerLine = static_cast<std::size_t>(BytesPerLine());
        for (int y = first; y <= last; ++y, row += bytesPerLine)
            pattern.Fill(row, low(y), high(y));
        MayHold254 = MayHold254 || pattern.HasByte254();
        Written.Add(first, last);
    }

    // Sets pixels one at a time to the colour: trace(set) calls set(y, x) for each, all inside
    // the picture and within the rows given, and touches the picture no other way meanwhile.
    // The rows' place and length are read once for the whole trace, not again after every byte
    // written.
    template <typename TTrace> void SetPixels(TColor colour, TRowSpan rows, TTrace&& trace) {
        uint8_t* const pixels = Pixels.data();
        const std::size_t bytesPerLine = static_cast<std::size_t>(BytesPerLine());
        const uint8_t blue = colour.Blue;
        const uint8_t green = colour.Green;
        const uint8_t red = colour.Red;
        trace([=](int y, int x) {
            assert(y >= rows.First && y <= rows.Last);
            uint8_t* const pixel = pixels + static_cast<std::size_t>(y) * bytesPerLine + 3 * x;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        });
        MayHold254 = MayHold254 || ::HasByte254(colour);
        Written.Add(rows.First, rows.Last);
    }

    // False only when no byte of the picture's rows is 254: then no pixel has the colour that
    // the triangle fill searches for. Kept up to date by every write.
    bool MayHoldByte254() const { return MayHold254; }

    // The bytes of row y (0 at the top), for searching them: Width() pixels of three bytes,
    // then the next row (or PicturePadding bytes after the last one).
    const uint8_t* Row(int y) const {
        return Pixels.data() + static_cast<std::size_t>(y) * BytesPerLine();
    }

    // The whole picture: Height() rows of BytesPerLine() bytes, 500 rows of 1500 bytes in the
    // view window.
    const uint8_t* Bytes() const { return Pixels.data(); }

    // Row y as Width() 32-bit pixels 0xFFRRGGBB, the form in which screens and image libraries
    // most often hold a pixel.
    void RowAsXrgb(int y, uint32_t* pixels) const;

    // Row y as Width() times the bytes red, green, blue, 255: a canvas's form.
    void RowAsRgba(int y, uint8_t* bytes) const;

    // Copies the rows first to last (inclusive) of a picture of the same size.
    void CopyRows(const TPicture& from, int first, int last);

  private:
    // Sets the picture's size; a new one leaves the rows' colours unknown.
    void SetSize(int width, int height);

    std::vector<uint8_t> Pixels;
    int PixelWidth = 0;
    int PixelHeight = 0;
    bool MayHold254 = false;
    std::optional<TColor> Cleared;
    TRowSpan Written;
};
