// The pixels of the corners of one surface cell, each found once and only when a segment or a
// triangle first needs it.
#pragma once

#include <array>
#include <cstddef>

#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/raster.h"

// Finds pixels for up to four space points. The points of one request are tested against the
// eye plane first, then projected, then taken into plane coordinates, then mapped, each stage
// for every point before the next, so the first fault is the one that stage order gives; a
// point found before cannot fault again. Drawing a cell's segments and triangles through one
// finder gives the same bytes, and the same fault, as projecting every corner anew for every
// segment and triangle.
class TCornerPixels {
  public:
    // points: at most four, living as long as this object.
    TCornerPixels(const TCamera& camera, const TPixelMapping& mapping, const TPoint3D* points)
        : Camera(camera), Mapping(mapping), Points(points) {}

    // The pixels of the given points, or false when one of them is not in front of the eye
    // (the segment or triangle is then left out whole).
    template <size_t Count>
    bool Find(const std::array<int, Count>& corners, std::array<TPixelPoint, Count>& pixels);

  private:
    enum class TSide { Untested, InFront, NotInFront };
    // How far a corner has come: each stage needs the one before.
    enum class TStage { None, Projected, OnPlane, Mapped };

    bool Visible(int corner);
    void Project(int corner);
    void TakePlaneCoords(int corner);
    void Map(int corner);

    const TCamera& Camera;
    const TPixelMapping& Mapping;
    const TPoint3D* Points;
    std::array<TSide, 4> Side{TSide::Untested, TSide::Untested, TSide::Untested, TSide::Untested};
    std::array<TStage, 4> Stage{TStage::None, TStage::None, TStage::None, TStage::None};
    std::array<TPoint3D, 4> Projected;
    std::array<TPlanePoint, 4> Plane;
    std::array<TPixelPoint, 4> Pixel;
};

template <size_t Count>
bool TCornerPixels::Find(const std::array<int, Count>& corners,
                         std::array<TPixelPoint, Count>& pixels) {
    for (const int corner : corners) {
        if (!Visible(corner)) return false;
    }
    for (const int corner : corners)
        Project(corner);
    for (const int corner : corners)
        TakePlaneCoords(corner);
    for (size_t i = 0; i < Count; ++i) {
        Map(corners[i]);
        pixels[i] = Pixel[corners[i]];
    }
    return true;
}
