// Which parts of a segment in space the surfaces' triangles hide from the eye: what the exact
// hiding draws of curves, axes and points. A triangle hides the part of a segment that lies
// within the rays from the eye through the triangle and farther from the eye than its plane by
// more than a quarter of its longest edge, so that a curve lying on a surface, which its flat
// triangles only approach, stays visible wherever that part of the surface is seen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/hiding/convex_polygon.h"
#include "core/raster/screen_point.h"

// A part of a segment: from a + From (b - a) to a + To (b - a), 0 <= From <= To <= 1.
struct TSegmentPart {
    double From = 0;
    double To = 1;
};

class TLineVisibility {
  public:
    // The triangles that may hide: their corners in space (in front of the eye, the caller
    // having cut them at the plane close to it) with their corners' places in the picture, to
    // find quickly which triangles lie across a segment.
    struct TOccluder {
        std::array<TPoint3D, 4> Corner; // 3, or 4 where the plane near the eye cut a corner off
        std::array<TVectorPoint, 4> Screen;
        uint8_t Count = 3;
        TPlane Plane;                    // the triangle's
        double Tolerance = 0;
    };

    // Collects the occluders from the eye into a grid over the picture of width x height.
    void Prepare(TPoint3D eye, std::vector<TOccluder>&& occluders, int width, int height);

    // The parts of the segment ab (both in front of the eye, at the screen points sa and sb)
    // that no occluder hides, in order along the segment.
    void VisibleParts(TPoint3D a, TPoint3D b, TVectorPoint sa, TVectorPoint sb,
                      std::vector<TSegmentPart>& parts);

  private:
    void HiddenBy(const TOccluder& occluder, TPoint3D a, TPoint3D b,
                  std::vector<TSegmentPart>& hidden) const;
    std::pair<int, int> Cell(TVectorPoint p) const;

    TPoint3D Eye;
    std::vector<TOccluder> Occluders;
    // The occluders whose box in the picture meets each cell of the grid, cell by cell.
    std::vector<uint32_t> CellStart;
    std::vector<uint32_t> CellOccluders;
    int Columns = 1;
    int Rows = 1;
    double CellWidth = 1;
    double CellHeight = 1;
    std::vector<uint32_t> Seen; // the segment for which each occluder was last tested
    uint32_t SegmentNumber = 0;
    std::vector<TSegmentPart> Hidden;
};
