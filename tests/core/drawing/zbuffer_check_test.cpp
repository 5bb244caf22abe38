// The exact hiding against a reference of this test's own: every cell's two triangles projected
// on their own and rasterised at the pixels' centres with a depth buffer, the nearest winning,
// its side by the facing test. The picture of the scene's drawing must show the reference's
// object and side at every pixel away from a boundary, to within 0.05% of the picture, and a
// curve wherever no surface hides it by more than a quarter of a cell. The order hiding's
// figures are printed beside, as the known limit of depth order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/drawing/colours.h"
#include "core/drawing/examples.h"
#include "core/drawing/painting.h"
#include "core/drawing/parameters.h"
#include "core/drawing/scene_drawing.h"
#include "core/output/raster_files.h"
#include "core/perspective/screen_projection.h"
#include "tests/support/test_support.h"

namespace {

// The most pixels, of the 500 x 500, whose object or side may differ in exact hiding.
constexpr double AllowedShare = 0.0005;
constexpr int Width = PictureWidth;
constexpr int Height = PictureHeight;
constexpr int Background = 0;
constexpr int Unknown = -1;

// What a pixel shows, as a number: 0 the background, 1 + 2 i and 2 + 2 i the front and back of
// the scene's surface i (0 the panel's), 1000 + k the curve or point k.
int SideLabel(size_t surface, bool front) {
    return 1 + 2 * static_cast<int>(surface) + (front ? 0 : 1);
}
int LineLabel(size_t line) {
    return 1000 + static_cast<int>(line);
}

struct TTriangle3D {
    TPoint3D Corner[3];
    int Label = 0;
    double Quarter = 0; // a quarter of its longest edge: a quarter of its cell
};

// A curve or a point as the check samples it: points along it (one for a point), its width.
struct TLineObject {
    std::vector<TPoint3D> Points;
    double Width = 0;
    TColor Colour;
    int Label = 0;
};

// The scene as sampled by the drawing, in this test's own terms.
struct TReferenceScene {
    std::vector<TTriangle3D> Triangles;
    std::vector<TLineObject> Lines;
    std::map<uint32_t, int> LabelOfColour; // by 0xRRGGBB
    size_t Surfaces = 0;
};

uint32_t Key(TColor colour) {
    return (uint32_t{colour.Red} << 16) | (uint32_t{colour.Green} << 8) | colour.Blue;
}

double Length(TPoint3D a, TPoint3D b) {
    return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) +
                     (a.Z - b.Z) * (a.Z - b.Z));
}

void AddSurface(TReferenceScene& scene, const TSurfaceSampling& sampling, TSideColours colours,
                TPoint3D eye) {
    const size_t surface = scene.Surfaces++;
    scene.LabelOfColour[Key(colours.Front)] = SideLabel(surface, true);
    scene.LabelOfColour[Key(colours.Back)] = SideLabel(surface, false);
    const std::span<const TPoint3D> points = sampling.Points();
    for (const TSampledCell& cell : sampling.Cells()) {
        const TPoint3D p0 = points[cell.PointIndex[0]], p1 = points[cell.PointIndex[1]];
        const TPoint3D p2 = points[cell.PointIndex[2]], p3 = points[cell.PointIndex[3]];
        for (const auto& [a, b, c] : {std::array{p0, p1, p2}, std::array{p2, p3, p0}}) {
            const double longest = std::max({Length(a, b), Length(b, c), Length(c, a)});
            scene.Triangles.push_back(
                {{a, b, c}, SideLabel(surface, FacesEye(a, b, c, eye)), longest / 4});
        }
    }
}

TReferenceScene ReferenceOf(const TDrawingInputs& inputs, const TSceneSampling& sampled,
                            TPoint3D eye) {
    TReferenceScene scene;
    scene.LabelOfColour[Key(BackgroundColor)] = Background;
    AddSurface(scene, sampled.Panel, SideColours, eye);
    const std::span<const TSampledObject> objects = sampled.Objects();
    for (size_t k = 0; k < inputs.Objects.size(); ++k) {
        if (!ObjectVisible(inputs.Objects[k])) continue;
        const TSampledObject& object = objects[k];
        TLineObject line;
        line.Label = LineLabel(scene.Lines.size());
        switch (object.Texts.Kind) {
        case TObjectKind::Surface:
            AddSurface(scene, object.Surface->Sampling, object.Surface->Colours, eye);
            continue;
        case TObjectKind::Curve:
            line.Points = object.Curve.Points;
            line.Width = object.Curve.Width;
            line.Colour = object.Curve.Colour;
            break;
        case TObjectKind::Point:
            line.Points = {object.Point.At};
            line.Width = object.Point.Size;
            line.Colour = object.Point.Colour;
            break;
        }
        scene.LabelOfColour[Key(line.Colour)] = line.Label;
        scene.Lines.push_back(line);
    }
    return scene;
}

// The nearest triangle at each pixel's centre: its place in the scene's list, or -1.
struct TDepthBuffer {
    std::vector<double> InverseDepth = std::vector<double>(Width * Height, 0.0);
    std::vector<int> Triangle = std::vector<int>(Width * Height, -1);
};

double EdgeFunction(TVectorPoint a, TVectorPoint b, double x, double y) {
    return (b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X);
}

// Rasterises the triangles at the pixels' centres. 1 / depth is affine across the picture for
// a plane, so it is interpolated by the screen's barycentric coordinates; the larger is nearer.
TDepthBuffer Rasterise(const TReferenceScene& scene, const TScreenProjection& projection) {
    TDepthBuffer buffer;
    for (size_t t = 0; t < scene.Triangles.size(); ++t) {
        const TTriangle3D& triangle = scene.Triangles[t];
        TVectorPoint s[3];
        double inverse[3];
        bool inFront = true;
        for (int k = 0; k < 3; ++k) {
            const double depth = projection.Depth(triangle.Corner[k]);
            inFront = inFront && depth > 0;
            if (!inFront) break;
            s[k] = projection.ToScreen(triangle.Corner[k], depth);
            inverse[k] = 1 / depth;
        }
        if (!inFront) continue;
        const double area = EdgeFunction(s[0], s[1], s[2].X, s[2].Y);
        if (area == 0 || !std::isfinite(area)) continue;
        const double left = std::min({s[0].X, s[1].X, s[2].X});
        const double right = std::max({s[0].X, s[1].X, s[2].X});
        const double top = std::min({s[0].Y, s[1].Y, s[2].Y});
        const double bottom = std::max({s[0].Y, s[1].Y, s[2].Y});
        const int c0 = std::max(0, static_cast<int>(std::floor(left - 0.5)));
        const int c1 = std::min(Width - 1, static_cast<int>(std::ceil(right - 0.5)));
        const int r0 = std::max(0, static_cast<int>(std::floor(top - 0.5)));
        const int r1 = std::min(Height - 1, static_cast<int>(std::ceil(bottom - 0.5)));
        for (int r = r0; r <= r1; ++r) {
            const double y = r + 0.5;
            for (int c = c0; c <= c1; ++c) {
                const double x = c + 0.5;
                const double w0 = EdgeFunction(s[1], s[2], x, y) / area;
                const double w1 = EdgeFunction(s[2], s[0], x, y) / area;
                const double w2 = EdgeFunction(s[0], s[1], x, y) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const double near = w0 * inverse[0] + w1 * inverse[1] + w2 * inverse[2];
                const size_t pixel = static_cast<size_t>(r) * Width + c;
                if (near > buffer.InverseDepth[pixel]) {
                    buffer.InverseDepth[pixel] = near;
                    buffer.Triangle[pixel] = static_cast<int>(t);
                }
            }
        }
    }
    return buffer;
}

// How far behind the plane of the triangle the point lies along the ray from the eye through
// it; 0 when it lies in front of the plane (or the ray misses it).
double BehindBy(const TTriangle3D& triangle, TPoint3D p, TPoint3D eye) {
    const TPoint3D* c = triangle.Corner;
    const TPoint3D u{c[1].X - c[0].X, c[1].Y - c[0].Y, c[1].Z - c[0].Z};
    const TPoint3D v{c[2].X - c[0].X, c[2].Y - c[0].Y, c[2].Z - c[0].Z};
    const TPoint3D n{u.Y * v.Z - u.Z * v.Y, u.Z * v.X - u.X * v.Z, u.X * v.Y - u.Y * v.X};
    const TPoint3D ray{p.X - eye.X, p.Y - eye.Y, p.Z - eye.Z};
    const double along = n.X * ray.X + n.Y * ray.Y + n.Z * ray.Z;
    if (along == 0) return 0;
    const double t =
        (n.X * (c[0].X - eye.X) + n.Y * (c[0].Y - eye.Y) + n.Z * (c[0].Z - eye.Z)) / along;
    if (t >= 1 || t <= 0) return 0;
    return (1 - t) * Length(p, eye);
}

// Per pixel of the reference, which of a curve's samples fall there: seen (hidden by no more
// than a quarter of a cell), hidden by more than a cell, or in between.
enum TSampleBits : uint8_t { Seen = 1, Hidden = 2, Between = 4 };

// Where the check's figures come from, for one scene and hiding.
struct TFigures {
    int Differing = 0;        // pixels whose object or side differs, boundaries left out
    int Compared = 0;         // pixels compared
    int CurveRequired = 0;    // pixels where a curve or point must show
    int CurveMissing = 0;     // of those, not in its colour
    int CurveHiddenShown = 0; // pixels where a curve is well hidden and yet shows
};

// Marks every pixel whose centre lies within radius of p.
void MarkDisc(std::vector<bool>& mask, TVectorPoint p, double radius) {
    if (!(p.X + radius >= 0 && p.X - radius <= Width && p.Y + radius >= 0 &&
          p.Y - radius <= Height))
        return;
    const int c0 = std::max(0, static_cast<int>(std::floor(p.X - radius)));
    const int c1 = std::min(Width - 1, static_cast<int>(std::ceil(p.X + radius)));
    const int r0 = std::max(0, static_cast<int>(std::floor(p.Y - radius)));
    const int r1 = std::min(Height - 1, static_cast<int>(std::ceil(p.Y + radius)));
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (std::hypot(c + 0.5 - p.X, r + 0.5 - p.Y) <= radius)
                mask[static_cast<size_t>(r) * Width + c] = true;
        }
    }
}

// Whether any pixel within reach of (c, r) has any of the bits.
bool AnyNear(const std::vector<uint8_t>& bits, int c, int r, int reach, uint8_t wanted) {
    for (int y = std::max(0, r - reach); y <= std::min(Height - 1, r + reach); ++y) {
        for (int x = std::max(0, c - reach); x <= std::min(Width - 1, c + reach); ++x) {
            if (bits[static_cast<size_t>(y) * Width + x] & wanted) return true;
        }
    }
    return false;
}

// Samples the curve (or point) every quarter pixel along its projected segments; checks its
// seen pixels against the picture and marks its neighbourhood out of the surfaces' count.
void CheckLine(const TLineObject& line, const TReferenceScene& scene, const TDepthBuffer& buffer,
               const TScreenProjection& projection, const TPicture& picture,
               std::vector<bool>& leftOut, TFigures& figures) {
    std::vector<uint8_t> bits(Width * Height, 0);
    const TPoint3D eye = projection.Camera.Eye;
    const auto sample = [&](TPoint3D p) {
        const double depth = projection.Depth(p);
        if (!(depth > 0)) return;
        const TVectorPoint q = projection.ToScreen(p, depth);
        MarkDisc(leftOut, q, line.Width / 2 + 1.5);
        if (!(q.X >= 0 && q.X < Width && q.Y >= 0 && q.Y < Height)) return;
        const int c = static_cast<int>(q.X), r = static_cast<int>(q.Y);
        const size_t pixel = static_cast<size_t>(r) * Width + c;
        const int nearest = buffer.Triangle[pixel];
        double behind = 0, quarter = 1;
        if (nearest >= 0) {
            const TTriangle3D& triangle = scene.Triangles[static_cast<size_t>(nearest)];
            behind = BehindBy(triangle, p, eye);
            quarter = triangle.Quarter;
        }
        bits[pixel] |= behind <= quarter ? Seen : behind > 4 * quarter ? Hidden : Between;
    };
    sample(line.Points[0]);
    for (size_t k = 0; k + 1 < line.Points.size(); ++k) {
        const TPoint3D a = line.Points[k], b = line.Points[k + 1];
        const double da = projection.Depth(a), db = projection.Depth(b);
        if (!(da > 0 && db > 0)) continue;
        const TVectorPoint sa = projection.ToScreen(a, da), sb = projection.ToScreen(b, db);
        const int steps =
            std::max(1, static_cast<int>(std::ceil(4 * std::hypot(sb.X - sa.X, sb.Y - sa.Y))));
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            sample({a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t});
        }
    }
    const int reach = static_cast<int>(std::ceil(line.Width / 2)) + 2;
    for (int r = 0; r < Height; ++r) {
        for (int c = 0; c < Width; ++c) {
            const uint8_t here = bits[static_cast<size_t>(r) * Width + c];
            const bool shown = picture.PixelAt(c, r) == line.Colour;
            if ((here & Seen) && !AnyNear(bits, c, r, 1, Hidden | Between)) {
                ++figures.CurveRequired;
                figures.CurveMissing += !shown;
            }
            if (here == Hidden && !AnyNear(bits, c, r, reach, Seen | Between))
                figures.CurveHiddenShown += shown;
        }
    }
}

// The reference's label at each pixel.
std::vector<int> ReferenceLabels(const TReferenceScene& scene, const TDepthBuffer& buffer) {
    std::vector<int> labels(Width * Height, Background);
    for (size_t pixel = 0; pixel < labels.size(); ++pixel) {
        if (buffer.Triangle[pixel] >= 0)
            labels[pixel] = scene.Triangles[static_cast<size_t>(buffer.Triangle[pixel])].Label;
    }
    return labels;
}

// Whether the 3 x 3 neighbourhood of (c, r) in the reference holds another label.
bool NextToBoundary(const std::vector<int>& labels, int c, int r) {
    const int label = labels[static_cast<size_t>(r) * Width + c];
    for (int y = std::max(0, r - 1); y <= std::min(Height - 1, r + 1); ++y) {
        for (int x = std::max(0, c - 1); x <= std::min(Width - 1, c + 1); ++x) {
            if (labels[static_cast<size_t>(y) * Width + x] != label) return true;
        }
    }
    return false;
}

struct TCheckedScene {
    std::string Name;
    TPanelTexts Texts;
    std::vector<TSceneObject> Objects;
};

// Draws the scene with the hiding (no mesh, no shading, no axes) and compares it with the
// reference; the pixels that differ are red in a picture written when asked for.
TFigures CheckScene(const TCheckedScene& checked, THiding hiding, TPicture* differences) {
    TDrawingInputs inputs;
    EXPECT_FALSE(ReadParameters(checked.Texts, inputs).has_value());
    inputs.Options.Mesh = 0;
    inputs.Options.Shade = false;
    inputs.Options.Hiding = hiding;
    inputs.Options.Axes = false;
    inputs.Objects = checked.Objects;
    TSceneSampling sampling;
    TPicture picture;
    picture.Resize(Width, Height);
    TRecordingHost host;
    TDrawingReport report;
    DrawScene(inputs, sampling, picture, host, report);
    EXPECT_EQ(host.Errors, std::vector<std::string>{});
    EXPECT_EQ(picture.Width(), Width);

    const TPictureWindow& window = inputs.Window;
    const TScreenProjection projection(
        SetCamera(inputs.Alfa, inputs.Beta, inputs.D),
        SetWindow(picture, window.X1, window.X2, window.Y1, window.Y2));
    const TReferenceScene scene = ReferenceOf(inputs, sampling, projection.Camera.Eye);
    // Every side, curve and point has a colour of its own, and none is the background's.
    EXPECT_EQ(scene.LabelOfColour.size(), 1 + 2 * scene.Surfaces + scene.Lines.size());
    const TDepthBuffer buffer = Rasterise(scene, projection);
    const std::vector<int> labels = ReferenceLabels(scene, buffer);

    TFigures figures;
    std::vector<bool> leftOut(Width * Height, false);
    for (const TLineObject& line : scene.Lines)
        CheckLine(line, scene, buffer, projection, picture, leftOut, figures);
    if (differences) differences->PrepareImage(Width, Height);
    for (int r = 0; r < Height; ++r) {
        for (int c = 0; c < Width; ++c) {
            const size_t pixel = static_cast<size_t>(r) * Width + c;
            if (leftOut[pixel] || NextToBoundary(labels, c, r)) {
                if (differences) differences->SetPixel(c, r, {210, 210, 210});
                continue;
            }
            ++figures.Compared;
            const auto found = scene.LabelOfColour.find(Key(picture.PixelAt(c, r)));
            const int shown = found == scene.LabelOfColour.end() ? Unknown : found->second;
            if (shown == labels[pixel]) continue;
            ++figures.Differing;
            if (differences) differences->SetPixel(c, r, {220, 0, 0});
        }
    }
    return figures;
}

TSceneObject Object(TObjectKind kind, int number,
                    std::initializer_list<std::pair<std::string_view, std::string>> texts) {
    TSceneObject object = NewSceneObject(kind, number);
    for (const auto& [name, text] : texts)
        object.Text(name) = text;
    return object;
}

// The fourteen texts in the order of TEdit: window, limits, formulas, angles, distance.
TPanelTexts Texts(std::array<std::string, EditCount> texts) {
    TPanelTexts panel;
    panel.Text = texts;
    return panel;
}

const TExample& ExampleNamed(std::string_view name) {
    for (const TExample& example : Examples()) {
        if (example.Name == name) return example;
    }
    ADD_FAILURE() << name;
    return Examples()[0];
}

std::vector<TCheckedScene> CheckedScenes() {
    std::vector<TCheckedScene> scenes;
    scenes.push_back(
        {"sphere cut by a plane",
         TextsOf(ExampleNamed("Sphere")),
         {Object(TObjectKind::Surface, 2,
                 {{"fx", "1.1*r"}, {"fy", "1.1*s"}, {"fz", "0.2"}, {"grid", "40x40"}})}});
    scenes.push_back({"two crossing cylinders",
                      Texts({"-3", "3", "-3", "3", "0", "6.2832", "-2", "2", "cos(r)", "sin(r)",
                             "s", "30", "25", "12"}),
                      {Object(TObjectKind::Surface, 2,
                              {{"fx", "s"},
                               {"fy", "0.7*cos(r)"},
                               {"fz", "0.7*sin(r)"},
                               {"r1", "0"},
                               {"r2", "6.2832"},
                               {"s1", "-2.5"},
                               {"s2", "2.5"},
                               {"grid", "80x20"}})}});
    scenes.push_back(
        {"torus with a plane through its middle",
         TextsOf(ExampleNamed("Torus")),
         {Object(TObjectKind::Surface, 2,
                 {{"fx", "6.5*r"}, {"fy", "6.5*s"}, {"fz", "0"}, {"grid", "40x40"}})}});
    scenes.push_back({"Moebius strip with a curve along its centre line",
                      TextsOf(ExampleNamed("Moebius strip")),
                      {Object(TObjectKind::Curve, 1,
                              {{"fx", "2*cos(r)"},
                               {"fy", "2*sin(r)"},
                               {"fz", "0"},
                               {"r2", "6.2832"},
                               {"steps", "200"}})}});
    scenes.push_back({"Whitney umbrella",
                      Texts({"-1.8", "1.8", "-1.2", "2.4", "-1", "1", "-1", "1", "r*s", "r", "s*s",
                             "30", "25", "8"}),
                      {}});
    for (const TExample& example : Examples())
        scenes.push_back(
            {"example " + std::string(example.Name), TextsOf(example), ObjectsOf(example)});
    for (TCheckedScene& scene : scenes) {
        for (TSceneObject& object : scene.Objects) {
            if (object.Kind == TObjectKind::Surface) object.Text("mesh") = "0";
        }
    }
    scenes.push_back({"the default", TPanelTexts{}, {}});
    return scenes;
}

std::string Share(int pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f%%", 100.0 * pixels / (Width * Height));
    return text;
}

TEST(ZBufferCheckTest, ExactHidingShowsWhatIsNearestAtEveryPixel) {
    for (const TCheckedScene& scene : CheckedScenes()) {
        SCOPED_TRACE(scene.Name);
        TPicture differences;
        const TFigures order = CheckScene(scene, THiding::Order, nullptr);
        const TFigures exact = CheckScene(scene, THiding::Exact, &differences);
        std::printf("%-50s order %6d px (%s)   exact %4d px (%s)", scene.Name.c_str(),
                    order.Differing, Share(order.Differing).c_str(), exact.Differing,
                    Share(exact.Differing).c_str());
        if (exact.CurveRequired > 0)
            std::printf("   curve: %d of %d seen pixels missing, %d hidden shown (exact); "
                        "%d of %d missing, %d hidden shown (order)",
                        exact.CurveMissing, exact.CurveRequired, exact.CurveHiddenShown,
                        order.CurveMissing, order.CurveRequired, order.CurveHiddenShown);
        std::printf("\n");
        EXPECT_GT(exact.Compared, Width * Height / 2);
        const bool hasLine =
            std::any_of(scene.Objects.begin(), scene.Objects.end(), [](const TSceneObject& object) {
                return object.Kind != TObjectKind::Surface;
            });
        EXPECT_EQ(exact.CurveRequired > 0, hasLine);
        const bool passed = exact.Differing <= AllowedShare * Width * Height &&
                            exact.CurveMissing <= AllowedShare * Width * Height &&
                            exact.CurveHiddenShown <= AllowedShare * Width * Height;
        EXPECT_LE(exact.Differing, AllowedShare * Width * Height);
        EXPECT_LE(exact.CurveMissing, AllowedShare * Width * Height);
        EXPECT_LE(exact.CurveHiddenShown, AllowedShare * Width * Height);
        if (!passed) {
            std::string name = scene.Name;
            std::replace(name.begin(), name.end(), ' ', '-');
            const std::string path = testing::TempDir() + "zbuffer-" + name + ".png";
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (file != nullptr && WritePng(differences, file))
                std::printf("    the differing pixels (red; grey left out): %s\n", path.c_str());
            if (file != nullptr) std::fclose(file);
        }
    }
}

} // namespace
