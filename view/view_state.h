// The view state: every number that one drawing shares between the panel, the formula
// evaluator, the camera and the raster. All fields are zero when the view is created.
#pragma once

// A point or vector in space.
struct TPoint3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

struct TViewState {
    double D = 0;      // centre distance: distance of the eye from the origin
    TPoint3D Eye;      // centre of projection
    TPoint3D ViewDir;  // unit normal of the picture plane, from the origin towards the eye
    double ScaleX = 0; // pixels per picture-plane unit, horizontally
    double ScaleY = 0; // pixels per picture-plane unit, vertically
    double ShiftX = 0; // pixel column of horizontal coordinate 0
    double ShiftY = 0; // pixel row of vertical coordinate 0
    TPoint3D AxisU;    // horizontal axis of the picture plane
    TPoint3D AxisV;    // vertical axis of the picture plane
    double X1 = 0;     // visible window of the picture plane: left,
    double X2 = 0;     // right,
    double Y1 = 0;     // bottom
    double Y2 = 0;     // and top edge
    double X = 0;      // formula variables that nothing sets
    double Y = 0;
    double Z = 0;
    double K = 0;
    double T = 0;
    double R = 0;  // current value of the parameter r
    double R1 = 0; // limits of r
    double R2 = 0;
    double DR = 0; // step of r
    double S = 0;  // current value of the parameter s
    double S1 = 0; // limits of s
    double S2 = 0;
    double DS = 0; // step of s
    double N = 0;  // formula variable n
};
