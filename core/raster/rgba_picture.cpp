// Converting a picture's rows for a canvas, those alone that may have changed.
#include "core/raster/rgba_picture.h"

#include <algorithm>
#include <cstddef>

TRowSpan TRgbaPicture::Update(const TPicture& picture) {
    const bool sameBackground = picture.Width() == PixelWidth && picture.Height() == PixelHeight &&
                                Cleared && picture.ClearedColour() == Cleared;
    TRowSpan rows = picture.WrittenRows();
    if (sameBackground)
        rows.Add(Written.First, Written.Last);
    else
        rows = {0, picture.Height() - 1};
    PixelWidth = picture.Width();
    PixelHeight = picture.Height();
    Cleared = picture.ClearedColour();
    Written = picture.WrittenRows();
    const size_t rowBytes = static_cast<size_t>(PixelWidth) * 4;
    Pixels.resize(rowBytes * static_cast<size_t>(PixelHeight));
    for (int y = rows.First; y <= rows.Last; ++y)
        picture.RowAsRgba(y, Pixels.data() + rowBytes * static_cast<size_t>(y));
    ++Updates;
    Converted[Updates % Remembered] = rows;
    return rows;
}

TRowSpan TRgbaPicture::ChangedSince(uint32_t version) const {
    if (version == 0 || version > Updates || Updates - version >= Remembered)
        return {0, PixelHeight - 1};
    TRowSpan rows;
    for (uint32_t later = version + 1; later <= Updates; ++later) {
        const TRowSpan& converted = Converted[later % Remembered];
        rows.Add(converted.First, converted.Last);
    }
    // Rows of a taller picture converted since are no rows of this one. (The first update at
    // this size converted all of its rows.)
    rows.Last = std::min(rows.Last, PixelHeight - 1);
    return rows;
}
