// The projection of space points onto the picture in doubles, not rounded to pixels: what the
// shapes beyond the cells of the program's own painting are placed by. The same on every
// machine, as it uses only the double operations that every machine rounds alike.
#pragma once

#include "core/perspective/camera.h"
#include "core/perspective/pixel_mapping.h"
#include "core/raster/screen_point.h"

class TScreenProjection {
  public:
    TScreenProjection(const TCamera& camera, const TPixelMapping& mapping)
        : Camera(camera), Mapping(mapping), Looking(camera.D < 0 ? -1 : 1),
          EyeDepth(camera.ViewDir.X * camera.Eye.X + camera.ViewDir.Y * camera.Eye.Y +
                   camera.ViewDir.Z * camera.Eye.Z) {}

    // How far P lies in front of the plane through the eye parallel to the picture plane,
    // along the direction in which the eye looks, towards the origin: more than 0 for points
    // it can see (the side InFrontOfEye takes, also for a negative distance).
    double Depth(TPoint3D p) const {
        const TPoint3D& n = Camera.ViewDir;
        return -Looking * ((p.X - Camera.Eye.X) * n.X + (p.Y - Camera.Eye.Y) * n.Y +
                           (p.Z - Camera.Eye.Z) * n.Z);
    }

    // The point of the picture onto which P projects, for P at that depth (more than 0): where
    // the line from the eye through P meets the picture plane, as ProjectPoint finds it.
    TVectorPoint ToScreen(TPoint3D p, double depth) const {
        const TPoint3D& eye = Camera.Eye;
        const double t = Looking * EyeDepth / depth;
        const TPoint3D q{(p.X - eye.X) * t + eye.X, (p.Y - eye.Y) * t + eye.Y,
                         (p.Z - eye.Z) * t + eye.Z};
        const double u = Camera.AxisU.X * q.X + Camera.AxisU.Y * q.Y + Camera.AxisU.Z * q.Z;
        const double v = Camera.AxisV.X * q.X + Camera.AxisV.Y * q.Y + Camera.AxisV.Z * q.Z;
        return {Mapping.ScaleX * u + Mapping.ShiftX + 0.5, Mapping.ShiftY - Mapping.ScaleY * v + 0.5};
    }

    TVectorPoint ToScreen(TPoint3D p) const { return ToScreen(p, Depth(p)); }

    // Pixels per unit of length at the given depth, across the picture.
    double PixelsPerUnit(double depth) const {
        return Mapping.ScaleX * Looking * EyeDepth / depth;
    }

    TCamera Camera;
    TPixelMapping Mapping;

  private:
    double Looking;  // 1, or -1 where the eye looks along ViewDir (a negative distance)
    double EyeDepth; // ViewDir . Eye, the eye's distance from the picture plane
};
