// Converting a picture's rows for a canvas, those alone that may have changed, and keeping
// those alone that did.
#include "core/raster/rgba_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

bool TRgbaPicture::SameSize(const TPicture& picture) const {
    return picture.Width() == PixelWidth && picture.Height() == PixelHeight;
}

TRowSpan TRgbaPicture::RowsThatMayDiffer(const TPicture& picture) const {
    if (!SameSize(picture) || !Cleared || picture.ClearedColour() != Cleared)
        return {0, picture.Height() - 1};
    TRowSpan rows = picture.WrittenRows();
    rows.Add(Written.First, Written.Last);
    return rows;
}

TRowSpan TRgbaPicture::Update(const TPicture& picture) {
    const bool sameSize = SameSize(picture);
    const TRowSpan rows = RowsThatMayDiffer(picture);
    PixelWidth = picture.Width();
    PixelHeight = picture.Height();
    Cleared = picture.ClearedColour();
    Written = picture.WrittenRows();
    const size_t rowBytes = static_cast<size_t>(PixelWidth) * 4;
    Pixels.resize(rowBytes * static_cast<size_t>(PixelHeight));
    TRowSpan changed;
    if (!sameSize) { // the bytes held are of another size: every row is new
        for (int y = rows.First; y <= rows.Last; ++y)
            picture.RowAsRgba(y, Pixels.data() + rowBytes * static_cast<size_t>(y));
        changed = rows;
    } else { // a row that comes out as it was is no change
        Row.resize(rowBytes);
        for (int y = rows.First; y <= rows.Last; ++y) {
            uint8_t* const held = Pixels.data() + rowBytes * static_cast<size_t>(y);
            picture.RowAsRgba(y, Row.data());
            if (std::memcmp(held, Row.data(), rowBytes) == 0) continue;
            std::memcpy(held, Row.data(), rowBytes);
            changed.Add(y, y);
        }
    }
    ++Updates;
    Changed[Updates % Remembered] = changed;
    return changed;
}

TRowSpan TRgbaPicture::ChangedSince(uint32_t version) const {
    if (version == 0 || version > Updates || Updates - version >= Remembered)
        return {0, PixelHeight - 1};
    TRowSpan rows;
    for (uint32_t later = version + 1; later <= Updates; ++later) {
        const TRowSpan& changed = Changed[later % Remembered];
        rows.Add(changed.First, changed.Last);
    }
    // Rows of a taller picture changed since are no rows of this one. (The first update at
    // this size changed all of its rows.)
    rows.Last = std::min(rows.Last, PixelHeight - 1);
    return rows;
}
