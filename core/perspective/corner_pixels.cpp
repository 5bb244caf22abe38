// The stages of finding a corner's pixel, each done once per corner.
#include "core/perspective/corner_pixels.h"

bool TCornerPixels::Visible(int corner) {
    if (Side[corner] == TSide::Untested)
        Side[corner] = InFrontOfEye(Camera, Points[corner]) ? TSide::InFront : TSide::NotInFront;
    return Side[corner] == TSide::InFront;
}

void TCornerPixels::Project(int corner) {
    if (Stage[corner] >= TStage::Projected) return;
    Projected[corner] = ProjectPoint(Camera, Points[corner]);
    Stage[corner] = TStage::Projected;
}

void TCornerPixels::TakePlaneCoords(int corner) {
    if (Stage[corner] >= TStage::OnPlane) return;
    Plane[corner] = PlaneCoords(Camera, Projected[corner]);
    Stage[corner] = TStage::OnPlane;
}

void TCornerPixels::Map(int corner) {
    if (Stage[corner] >= TStage::Mapped) return;
    Pixel[corner].x = MapX(Mapping, Plane[corner].u);
    Pixel[corner].y = MapY(Mapping, Plane[corner].v);
    Stage[corner] = TStage::Mapped;
}
