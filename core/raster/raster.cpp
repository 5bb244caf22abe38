// Raster primitives: the midpoint line and the triangle fill, integers only, straight into
// the picture's rows.
#include "core/raster/raster.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool Inside(const TPicture& picture, const TPixelPoint& p) {
    return p.x >= 0 && p.x < picture.Width() && p.y >= 0 && p.y < picture.Height();
}

// Walks the pixels of the segment ab from its left endpoint (the given order when both share a
// column) by the midpoint rule: the steep case drives along y, the shallow one along x (which
// covers the horizontal and diagonal segments and the single pixel). Each pixel reaches the
// sink once as pixel(y, x), in the order walked. The step across is taken by arithmetic, not
// by a branch, which the error term would send either way at random. Both endpoints must lie
// inside the picture.
template <typename TSink> void TraceSegment(TPixelPoint a, TPixelPoint b, TSink&& pixel) {
    if (b.x < a.x) std::swap(a, b);
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int step = dy > 0 ? 1 : -1; // towards b
    const int rise = dy * step;       // |dy|
    int x = a.x;
    int y = a.y;
    pixel(y, x);
    if (rise > dx) { // steep: y drives, p = |dy|, q = dx
        int e = 2 * dx - rise;
        const int across = 2 * (dx - rise);
        const int along = 2 * dx;
        while (y != b.y) {
            y += step;
            const int moved = e > 0; // at a tie (e = 0) x stays on the side of a
            x += moved;
            e += moved != 0 ? across : along;
            pixel(y, x);
        }
        return;
    }
    // shallow: x drives, p = dx, q = |dy|
    int e = 2 * rise - dx;
    const int across = 2 * (rise - dx);
    const int along = 2 * rise;
    while (x != b.x) {
        ++x;
        const int moved = e > 0;
        y += moved * step;
        e += moved != 0 ? across : along;
        pixel(y, x);
    }
}

// Records, for every row of a triangle's bounding box (row 0 its top row), the leftmost and
// rightmost column that its outline would set: the pixels themselves are never written.
class TOutlineSpans {
  public:
    // Adds the run of columns that TraceSegment sets on each row the segment ab crosses: the
    // first edge added must cross every row, and sets them; the later ones widen them.
    //
    // Counted from the left end a, with dx = |b.x - a.x| and rise = |b.y - a.y| > 0, the
    // run on row k ends at column min(dx, floor((2 dx k + c) / (2 rise))), where c = dx for
    // a shallow segment (its pixel i lies ceil(rise i / dx - 1/2) rows from a) and
    // c = rise - 1 for a steep one (its row k holds the one column ceil(dx k / rise - 1/2)).
    // A run starts one column after the run of the row before ends, or where it ends when
    // that is sooner (a steep segment). The quotient is carried from row to row with its
    // remainder: two divisions for a whole segment, none for a row.
    template <bool Widen> void AddEdge(TPixelPoint a, TPixelPoint b) {
        if (b.x < a.x) std::swap(a, b);
        const int dx = b.x - a.x;
        const int step = b.y < a.y ? -1 : 1;
        const int rise = (b.y - a.y) * step;
        if (rise == 0) {
            Set<Widen>(a.y, a.x, b.x);
            return;
        }
        const int divisor = 2 * rise;
        const int c = dx >= rise ? dx : rise - 1;
        int quotient = c / divisor;
        int remainder = c % divisor;
        const int quotientStep = 2 * dx / divisor;
        const int remainderStep = 2 * dx % divisor;
        int previousEnd = a.x - 1;
        for (int row = a.y;; row += step) {
            const int end = a.x + std::min(dx, quotient);
            Set<Widen>(row, std::min(end, previousEnd + 1), end);
            if (row == b.y) return;
            previousEnd = end;
            quotient += quotientStep;
            remainder += remainderStep;
            const int carry = remainder >= divisor;
            quotient += carry;
            remainder -= carry * divisor;
        }
    }

    int LowAt(int row) const { return Low[row]; }
    int HighAt(int row) const { return High[row]; }

  private:
    template <bool Widen> void Set(int row, int first, int last) {
        Low[row] = Widen ? std::min(Low[row], first) : first;
        High[row] = Widen ? std::max(High[row], last) : last;
    }

    std::array<int, MaxPictureSide> Low;
    std::array<int, MaxPictureSide> High;
};

// The marker colour has the same byte in all three places, so its pixels are found in the
// row's bytes whatever their order.
static_assert(MarkerColor.Blue == 254 && MarkerColor.Green == 254 && MarkerColor.Red == 254);

bool IsMarker(const uint8_t* pixel) {
    return pixel[0] == 254 && pixel[1] == 254 && pixel[2] == 254;
}

// Whether a row of a triangle's bounding box holds a byte 254 anywhere, tested in blocks of
// a fixed size. The program's own colours contain no byte 254, so this one test settles
// almost every row, and only a row that fails it is searched pixel by pixel.
class TBoxRowTest {
  public:
    // Columns minX to maxX of a row of bytesPerLine bytes. A box narrower than a block is
    // tested with a block that reaches over its edges, inside the row's bytes where the row
    // is as long as a block, else over the next row or the picture's padding; a stray 254
    // there only costs the search.
    TBoxRowTest(int minX, int maxX, int bytesPerLine) {
        const int begin = 3 * minX;
        const int end = 3 * (maxX + 1);
        if (end - begin <= Block) {
            First = std::max(0, std::min(begin, bytesPerLine - Block));
            Blocks = 0;
            Last = First;
        } else { // whole blocks from the left, the last one ending at the right edge
            First = begin;
            Blocks = (end - begin - 1) / Block;
            Last = end - Block;
        }
    }

    bool HasByte254(const uint8_t* row) const {
        auto found = Test(row + Last);
        for (int k = 0; k < Blocks; ++k)
            found |= Test(row + First + k * Block);
        return found != 0;
    }

  private:
#if defined(__SSE2__)
    static constexpr int Block = 16;
    static int Test(const uint8_t* bytes) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(254))));
    }
#else
    static constexpr int Block = 8;
    // A byte 254 becomes 0 under the xor, and the classic test flags a zero byte (exact as
    // a yes or no).
    static uint64_t Test(const uint8_t* bytes) {
        uint64_t block = 0;
        std::memcpy(&block, bytes, sizeof block);
        constexpr uint64_t Ones = 0x0101010101010101;
        const uint64_t v = block ^ (Ones * 254);
        return (v - Ones) & ~v & (Ones * 128);
    }
#endif
    static_assert(Block <= PicturePadding);
    int First = 0;
    int Blocks = 0;
    int Last = 0;
};

// First column in [from, to) whose pixel has the marker colour, or to when there is none.
int FirstMarker(const uint8_t* row, int from, int to) {
    int x = from;
    while (x < to) {
        const void* hit = std::memchr(row + 3 * x, 254, 3 * static_cast<size_t>(to - x));
        if (hit == nullptr) return to;
        // A hit is a marker only when it is a pixel's blue byte and the other two agree.
        x = static_cast<int>((static_cast<const uint8_t*>(hit) - row) / 3);
        if (IsMarker(row + 3 * x)) return x;
        ++x;
    }
    return to;
}

// Last column in [from, to) whose pixel has the marker colour, or from - 1 when none.
int LastMarker(const uint8_t* row, int from, int to) {
    int last = from - 1;
    for (int x = FirstMarker(row, from, to); x < to; x = FirstMarker(row, x + 1, to))
        last = x;
    return last;
}

} // namespace

void DrawLine(TPicture& picture, const TPixelPoint& a, const TPixelPoint& b, TColor colour) {
    if (!Inside(picture, a) || !Inside(picture, b)) return;
    // The segment's pixels lie on the rows from one endpoint's to the other's.
    const TRowSpan rows{std::min(a.y, b.y), std::max(a.y, b.y)};
    picture.SetPixels(colour, rows, [&](auto&& set) { TraceSegment(a, b, set); });
}

// The fill is defined as: draw the outline (p1p2, p2p3, p1p3) in the marker colour, then on
// every row fill from the first to the last marker pixel between minX and maxX. The same
// spans come out here without writing the outline: the edges are traced into per-row
// extremes, and markers that were there before the call are searched for only in a picture
// that may hold a byte 254 at all (a drawing's never does), and there only in a row of the box
// that holds one. Rows do not influence each other, so the bytes end up exactly the same,
// whatever the fill colour (the marker colour included: every outline pixel lies inside its
// row's span and is filled over).
void FillTriangle(TPicture& picture, const TPixelPoint& p1, const TPixelPoint& p2,
                  const TPixelPoint& p3, TColor colour) {
    const int minX = std::min({p1.x, p2.x, p3.x});
    const int maxX = std::max({p1.x, p2.x, p3.x});
    const int minY = std::min({p1.y, p2.y, p3.y});
    const int maxY = std::max({p1.y, p2.y, p3.y});
    if (minX < 0 || maxX >= picture.Width() || minY < 0 || maxY >= picture.Height()) return;

    // The edges are traced with rows counted from the top of the box; moving a segment by
    // whole rows moves its pixels with it.
    // The edge between the top and the bottom corner crosses every row and goes first.
    TOutlineSpans outline;
    const TPixelPoint q1{p1.x, p1.y - minY}, q2{p2.x, p2.y - minY}, q3{p3.x, p3.y - minY};
    const int height = maxY - minY;
    if (std::abs(q1.y - q2.y) == height) {
        outline.AddEdge<false>(q1, q2);
        outline.AddEdge<true>(q2, q3);
        outline.AddEdge<true>(q1, q3);
    } else if (std::abs(q2.y - q3.y) == height) {
        outline.AddEdge<false>(q2, q3);
        outline.AddEdge<true>(q1, q2);
        outline.AddEdge<true>(q1, q3);
    } else {
        outline.AddEdge<false>(q1, q3);
        outline.AddEdge<true>(q1, q2);
        outline.AddEdge<true>(q2, q3);
    }

    const TPixelPattern fill(colour);
    if (!picture.MayHoldByte254()) {
        // The three edges together pass through every row from minY to maxY.
        picture.FillRuns(
            minY, maxY, fill, [&](int y) { return outline.LowAt(y - minY); },
            [&](int y) { return outline.HighAt(y - minY); });
        return;
    }
    const TBoxRowTest boxRow(minX, maxX, picture.BytesPerLine());
    for (int y = minY; y <= maxY; ++y) {
        const int low = outline.LowAt(y - minY);
        const int high = outline.HighAt(y - minY);
        assert(low <= high);
        const uint8_t* row = picture.Row(y);
        if (!boxRow.HasByte254(row)) {
            picture.FillRun(y, low, high, fill); // no marker anywhere in this row of the box
            continue;
        }
        const int xl = FirstMarker(row, minX, low);
        const int xr = std::max(high, LastMarker(row, high + 1, maxX + 1));
        picture.FillRun(y, xl, xr, fill);
    }
}
