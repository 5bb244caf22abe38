// The mapping from picture-plane coordinates to pixels.
#include "core/perspective/pixel_mapping.h"

#include "core/numeric/extended.h"

TPixelMapping SetWindow(const TPicture& picture, double x1, double x2, double y1, double y2) {
    const TExtended width = picture.Width();
    const TExtended height = picture.Height();
    TPixelMapping mapping;
    mapping.ScaleX = StoreDouble(Divide(width, TExtended(x2) - x1));
    mapping.ScaleY = StoreDouble(Divide(height, TExtended(y2) - y1));
    // The shifts use the stored scales.
    mapping.ShiftX = StoreDouble(Checked(-TExtended(x1) * mapping.ScaleX));
    mapping.ShiftY = StoreDouble(Checked(TExtended(y2) * mapping.ScaleY));
    return mapping;
}

