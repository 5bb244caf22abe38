// The pixels of the corners of one surface cell, each found once and only when a segment or
// triangle first needs it; or taken from the pixels of a drawing's points, found once for all
// the cells that share them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/numeric/float_fault.h"
#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/raster.h"

// The stages of finding a point's pixel after the test against the eye plane, in their order.
enum class TPixelStage { Projection, PlaneCoords, Mapping, Done };

// What finding a point's pixel gives: whether it lies in front of the eye, and for such a
// point its pixel, or the stage that faulted and its fault.
struct TPointPixel {
    bool InFront = false;
    TPixelStage Reached = TPixelStage::Projection; // Done, or the stage that faulted
    TFloatFaultKind Fault = TFloatFaultKind::Overflow;
    TPixelPoint Pixel;
};

// Tests p against the eye plane and, when it lies in front, runs every stage, keeping a fault
// instead of raising it.
TPointPixel FindPointPixel(const TCamera& camera, const TPixelMapping& mapping, TPoint3D p);

// The pixels of up to four corners. The corners of one request are tested against the eye
// plane first; only when all lie in front are their faults raised, stage by stage in the order
// of the stages and, within a stage, of the corners. So a cell's segments and triangles get
// the same bytes, and the same fault, as projecting every corner anew for every request.
class TCornerPixels {
  public:
    // The corners are points (at most four, living as long as this object), found here.
    TCornerPixels(const TCamera& camera, const TPixelMapping& mapping, const TPoint3D* points)
        : Camera(&camera), Mapping(&mapping), Points(points) {}

    // The corners' pixels are found already: pixels[index[k]] for corner k.
    TCornerPixels(const TPointPixel* pixels, const uint32_t* index)
        : Shared(pixels), SharedIndex(index) {}

    // The pixels of the given corners, or false when one of them is not in front of the eye
    // (the segment or triangle is then left out whole).
    template <size_t Count>
    bool Find(const std::array<int, Count>& corners, std::array<TPixelPoint, Count>& pixels);

    // The pixels of all four corners of a cell whose corners are found already, when each lies
    // in front of the eye and was found without a fault: Find then gives every request its
    // pixels and never faults. False otherwise, with the pixels unspecified.
    bool FindAllShared(std::array<TPixelPoint, 4>& pixels) const {
        bool found = true;
        for (size_t k = 0; k < 4; ++k) {
            const TPointPixel& corner = Shared[SharedIndex[k]];
            found = found && corner.InFront && corner.Reached == TPixelStage::Done;
            pixels[k] = corner.Pixel;
        }
        return found;
    }

  private:
    bool InFront(int corner) {
        if (Shared != nullptr) return Shared[SharedIndex[corner]].InFront;
        return OwnInFront(corner);
    }
    const TPointPixel& Found(int corner) {
        if (Shared != nullptr) return Shared[SharedIndex[corner]];
        return OwnFound(corner);
    }
    bool OwnInFront(int corner);
    const TPointPixel& OwnFound(int corner);
    template <size_t Count>
    [[noreturn]] void RaiseFirstFault(const std::array<int, Count>& corners);

    const TCamera* Camera = nullptr;
    const TPixelMapping* Mapping = nullptr;
    const TPoint3D* Points = nullptr;
    const TPointPixel* Shared = nullptr;
    const uint32_t* SharedIndex = nullptr;
    std::array<TPointPixel, 4> Own;
    std::array<int8_t, 4> OwnSide{-1, -1, -1, -1}; // -1 not yet tested, else InFront
    std::array<bool, 4> OwnDone{};
};

template <size_t Count>
bool TCornerPixels::Find(const std::array<int, Count>& corners,
                         std::array<TPixelPoint, Count>& pixels) {
    for (const int corner : corners) {
        if (!InFront(corner)) return false;
    }
    bool found = true;
    for (size_t i = 0; i < Count; ++i) {
        const TPointPixel& corner = Found(corners[i]);
        found = found && corner.Reached == TPixelStage::Done;
        pixels[i] = corner.Pixel;
    }
    if (!found) RaiseFirstFault(corners);
    return true;
}

template <size_t Count> void TCornerPixels::RaiseFirstFault(const std::array<int, Count>& corners) {
    for (const auto stage :
         {TPixelStage::Projection, TPixelStage::PlaneCoords, TPixelStage::Mapping}) {
        for (const int corner : corners) {
            const TPointPixel& found = Found(corner);
            if (found.Reached == stage) RaiseFloatFault(found.Fault);
        }
    }
    RaiseFloatFault(TFloatFaultKind::InvalidOperation); // not reached: a corner faulted
}
