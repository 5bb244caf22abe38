// The mapping from picture-plane coordinates to pixels.
#include "view/pixel_mapping.h"

#include "view/float_fault.h"

void SetWindow(TViewState& state, const TPicture& picture, double x1, double x2, double y1,
               double y2) {
    const TExtended width = picture.Width();
    const TExtended height = picture.Height();
    // Widening x2 first keeps the subtraction in extended precision.
    state.ScaleX = StoreDouble(Divide(width, TExtended(x2) - x1));
    state.ScaleY = StoreDouble(Divide(height, TExtended(y2) - y1));
    // Needs the scales stored above, already rounded to double, because MapX and MapY multiply by
    // those same values.
    state.ShiftX = StoreDouble(Checked(-TExtended(x1) * state.ScaleX));
    state.ShiftY = StoreDouble(Checked(TExtended(y2) * state.ScaleY));
}

int32_t MapX(const TViewState& state, double u) {
    return RoundToInt32(Checked(TExtended(state.ScaleX) * u + state.ShiftX));
}

// Subtracts because rows grow downwards: height 500 and window -1..1 give scale and shift 250, so
// v = 1 maps to 0 and v = -1 to 500, one past the last row.
int32_t MapY(const TViewState& state, double v) {
    return RoundToInt32(Checked(TExtended(state.ShiftY) - TExtended(state.ScaleY) * v));
}
