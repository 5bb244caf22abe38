// Finding a point's pixel stage by stage, with its fault kept for the moment it is needed.
#include "core/perspective/corner_pixels.h"

#include <optional>

#include "core/perspective/quick_answers.h"

TPointPixel FindPointPixel(const TCamera& camera, const TPixelMapping& mapping, TPoint3D p) {
    if constexpr (ExtendedInSoftware) {
        const std::optional<TPointPixel> quick =
            QuickPointPixel(camera, MakeQuickCamera(camera), mapping, p);
        // An empty answer means only that doubles could not settle the pixel, so the stages below
        // decide, faults included.
        if (quick) return *quick;
    }
    TPointPixel found;
    found.InFront = InFrontOfEye(camera, p);
    if (!found.InFront) return found;
    try {
        // Set before each stage runs, so a throw leaves Reached naming the stage that faulted;
        // RaiseFirstFault orders the faults by it.
        found.Reached = TPixelStage::Projection;
        const TPoint3D projected = ProjectPoint(camera, p);
        found.Reached = TPixelStage::PlaneCoords;
        const TPlanePoint plane = PlaneCoords(camera, projected);
        found.Reached = TPixelStage::Mapping;
        found.Pixel.x = MapX(mapping, plane.u);
        // A fault here leaves Pixel.x already written, so Pixel counts only once Reached is Done.
        found.Pixel.y = MapY(mapping, plane.v);
        found.Reached = TPixelStage::Done;
    } catch (const TFloatFault& fault) {
        found.Fault = fault.Kind();
    }
    return found;
}

bool TCornerPixels::OwnInFront(int corner) {
    // The bool is stored as 0 or 1, which replaces the -1, so each corner is tested once.
    if (OwnSide[corner] < 0) OwnSide[corner] = InFrontOfEye(*Camera, Points[corner]);
    return OwnSide[corner] == 1;
}

const TPointPixel& TCornerPixels::OwnFound(int corner) {
    if (!OwnDone[corner]) {
        Own[corner] = FindPointPixel(*Camera, *Mapping, Points[corner]);
        OwnDone[corner] = true;
    }
    return Own[corner];
}
