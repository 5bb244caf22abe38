// The 3D files of whole scenes: each object's triangles and name read back by Debian's readers
// (assimp, admesh, numpy-stl) and by a reader of this test's own, the tubes and octahedra as
// closed solids of the stated radius, the panel's surface alone as it always was, and nothing
// written when an object's sampling fails.
#include "core/output/surface_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/drawing/parameters.h"
#include "core/formula/messages.h"
#include "tests/support/scratch_folder.h"

namespace {

// A program's standard output and error together, and its exit status.
struct TRun {
    std::string Output;
    int Status = -1;
};

TRun RunCommand(const std::string& command) {
    TRun run;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t length = 0;
    while ((length = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.Output.append(buffer, length);
    run.Status = pclose(pipe);
    return run;
}

// The number after "name:" (or "name :") on the first line that starts with name; -1 if none.
long NumberAfter(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, name.size(), name) != 0) continue;
        const size_t colon = line.find(':', start + name.size());
        if (colon == std::string::npos) continue;
        return std::strtol(line.c_str() + colon + 1, nullptr, 10);
    }
    return -1;
}

// One object of an OBJ file as this test reads it: its points and its triangles, as places
// among its own points.
struct TObjGroup {
    std::string Name;
    std::vector<TPoint3D> Points;
    std::vector<std::array<long, 3>> Triangles;
};

// Reads the "o", "v" and "f" lines; the indices are the file's, from 1, across the groups.
std::vector<TObjGroup> ReadObj(const std::string& text) {
    std::vector<TObjGroup> groups;
    std::vector<TPoint3D> all;
    std::vector<size_t> groupOf; // the group of each point, by its place in the file
    std::vector<size_t> placeIn; // its place in that group
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "o") {
            groups.push_back({});
            words >> groups.back().Name;
        }
        if (groups.empty() && (kind == "v" || kind == "f")) groups.push_back({});
        if (kind == "v") {
            TPoint3D p;
            words >> p.X >> p.Y >> p.Z;
            all.push_back(p);
            groupOf.push_back(groups.size() - 1);
            placeIn.push_back(groups.back().Points.size());
            groups.back().Points.push_back(p);
        }
        if (kind == "f") {
            std::array<long, 3> corners{};
            for (long& corner : corners) {
                long index = 0;
                words >> index;
                EXPECT_GE(index, 1);
                EXPECT_LE(index, static_cast<long>(all.size()));
                if (index < 1 || index > static_cast<long>(all.size())) return groups;
                EXPECT_EQ(groupOf[static_cast<size_t>(index - 1)], groups.size() - 1)
                    << "a face names another object's point";
                corner = static_cast<long>(placeIn[static_cast<size_t>(index - 1)]);
            }
            groups.back().Triangles.push_back(corners);
        }
    }
    return groups;
}

// Whether every edge of the triangles is met once in each direction: a closed surface, its
// triangles all turned the same way.
bool IsClosed(const TObjGroup& group) {
    std::map<std::pair<long, long>, int> edges;
    for (const auto& t : group.Triangles) {
        for (int k = 0; k < 3; ++k)
            ++edges[{t[k], t[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return !edges.empty();
}

// The volume the triangles enclose by the divergence theorem: positive when their right-hand
// normals point outwards.
double EnclosedVolume(const TObjGroup& group) {
    double volume = 0;
    for (const auto& t : group.Triangles) {
        const TPoint3D a = group.Points[static_cast<size_t>(t[0])];
        const TPoint3D b = group.Points[static_cast<size_t>(t[1])];
        const TPoint3D c = group.Points[static_cast<size_t>(t[2])];
        volume += (a.X * (b.Y * c.Z - b.Z * c.Y) - a.Y * (b.X * c.Z - b.Z * c.X) +
                   a.Z * (b.X * c.Y - b.Y * c.X)) /
                  6;
    }
    return volume;
}

double Distance(TPoint3D a, TPoint3D b) {
    return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) +
                     (a.Z - b.Z) * (a.Z - b.Z));
}

TSceneObject Object(TObjectKind kind, int number,
                    std::initializer_list<std::pair<std::string_view, std::string>> texts) {
    TSceneObject object = NewSceneObject(kind, number);
    for (const auto& [name, text] : texts)
        object.Text(name) = text;
    return object;
}

// The saddle z = r s over [0, 1]^2 on a 4 x 4 grid: 5 x 5 cells (the walk's last column and
// row start at 1 and reach 1.25) on 6 x 6 points, in the box from (0, 0, 0) to (1.25, 1.25,
// 1.5625).
TPanelTexts SaddleTexts() {
    TPanelTexts texts;
    texts[TEdit::RovX] = "r";
    texts[TEdit::RovY] = "s";
    texts[TEdit::RovZ] = "r*s";
    texts[TEdit::R1] = "0";
    texts[TEdit::R2] = "1";
    texts[TEdit::S1] = "0";
    texts[TEdit::S2] = "1";
    return texts;
}

class SceneSurfaceFilesTest : public TScratchFolderTest {
  protected:
    // Saves the scene of the texts and objects as the file name's format.
    TSavedSurface Save(const TPanelTexts& texts, const std::vector<TSceneObject>& objects,
                       const std::string& name, TGridSize grid = {4, 4}) {
        TDrawingInputs inputs;
        EXPECT_FALSE(ReadParameters(texts, inputs).has_value());
        inputs.Options.Grid = grid;
        inputs.Objects = objects;
        return SaveSurface(inputs, Scene, *SurfaceFormatOfName(name), {PathOf(name)});
    }

    TSceneSampling Scene;
};

// surface1 (the saddle), curve1, surface2, point1, a hidden surface3, surface4: the hidden
// one is left out, the others keep the numbers messages give them.
std::vector<TSceneObject> MixedScene() {
    return {
        Object(TObjectKind::Curve, 1, {{"fx", "r"}, {"fy", "0.5"}, {"fz", "3"}, {"steps", "10"}}),
        Object(TObjectKind::Surface, 2,
               {{"fx", "r"}, {"fy", "s"}, {"fz", "2"}, {"r1", "0"}, {"s1", "0"}, {"grid", "2x2"}}),
        Object(TObjectKind::Point, 1, {{"z", "-1"}}),
        Object(TObjectKind::Surface, 3, {{"fz", "ln(r)"}, {"visible", "off"}}),
        Object(
            TObjectKind::Surface, 4,
            {{"fx", "r"}, {"fy", "s"}, {"fz", "-1-r"}, {"r1", "0"}, {"s1", "0"}, {"grid", "4x4"}}),
    };
}

// The mixed scene's objects as they are written: names, points and triangles. The curve's 11
// points make 11 rings of 8 corners and two centres, 8 x 2 triangles between two rings and 8 in
// each cap; the 2 x 2 grid takes 3 x 3 cells on 4 x 4 points; the point is an octahedron.
struct TExpectedGroup {
    std::string Name;
    size_t Points;
    size_t Triangles;
};
const std::vector<TExpectedGroup> MixedGroups{
    {"surface1", 36, 50}, {"curve1", 90, 176},  {"surface2", 16, 18},
    {"point1", 6, 8},     {"surface4", 36, 50},
};
constexpr size_t MixedTriangles = 50 + 176 + 18 + 8 + 50;
constexpr size_t MixedPoints = 36 + 90 + 16 + 6 + 36;

TEST_F(SceneSurfaceFilesTest, ObjNamesEachObjectWithItsOwnTriangles) {
    const TSavedSurface saved = Save(SaddleTexts(), MixedScene(), "scene.obj");
    ASSERT_EQ(saved.Message, "");
    ASSERT_TRUE(saved.Written) << saved.WriteError;
    EXPECT_EQ(saved.Triangles, static_cast<int>(MixedTriangles));

    const std::string text = Read(PathOf("scene.obj"));
    EXPECT_EQ(text.substr(0, text.find('\n')), "# linpersp scene: " + std::to_string(MixedPoints) +
                                                   " vertices, " + std::to_string(MixedTriangles) +
                                                   " triangles");
    const std::vector<TObjGroup> groups = ReadObj(text);
    ASSERT_EQ(groups.size(), MixedGroups.size());
    for (size_t k = 0; k < groups.size(); ++k) {
        SCOPED_TRACE(MixedGroups[k].Name);
        EXPECT_EQ(groups[k].Name, MixedGroups[k].Name);
        EXPECT_EQ(groups[k].Points.size(), MixedGroups[k].Points);
        EXPECT_EQ(groups[k].Triangles.size(), MixedGroups[k].Triangles);
    }
    EXPECT_TRUE(IsClosed(groups[1]));
    EXPECT_TRUE(IsClosed(groups[3]));
    EXPECT_FALSE(IsClosed(groups[0])); // a surface has a border

    // assimp reads one mesh for each "o", by its name, with its faces.
    const TRun assimp = RunCommand("assimp info '" + PathOf("scene.obj") + "'");
    ASSERT_EQ(assimp.Status, 0) << assimp.Output;
    EXPECT_EQ(NumberAfter(assimp.Output, "Meshes"), static_cast<long>(MixedGroups.size()));
    EXPECT_EQ(NumberAfter(assimp.Output, "Faces"), static_cast<long>(MixedTriangles));
    for (size_t k = 0; k < MixedGroups.size(); ++k) {
        const std::string row = std::to_string(k) + " (" + MixedGroups[k].Name + "): [";
        const size_t at = assimp.Output.find(row);
        ASSERT_NE(at, std::string::npos) << row << "\n" << assimp.Output;
        const std::string rest = assimp.Output.substr(at + row.size());
        const std::string faces = rest.substr(rest.find("/ 0 / ") + 6);
        EXPECT_EQ(std::stol(faces), static_cast<long>(MixedGroups[k].Triangles)) << row;
    }
}

TEST_F(SceneSurfaceFilesTest, StlAndPlyHoldEveryTriangleInOneMesh) {
    for (const std::string name : {"scene.stl", "scene.ply"}) {
        const TSavedSurface saved = Save(SaddleTexts(), MixedScene(), name);
        ASSERT_TRUE(saved.Written) << saved.Message << saved.WriteError;
        EXPECT_EQ(saved.Triangles, static_cast<int>(MixedTriangles));
    }
    // admesh: every facet, none degenerate or turned against its neighbours, and the five
    // objects as five parts that share no edge.
    const TRun admesh = RunCommand("admesh --exact --normal-directions --normal-values '" +
                                   PathOf("scene.stl") + "'");
    ASSERT_EQ(admesh.Status, 0) << admesh.Output;
    EXPECT_EQ(NumberAfter(admesh.Output, "Number of facets"), static_cast<long>(MixedTriangles));
    EXPECT_EQ(NumberAfter(admesh.Output, "Number of parts"), 5);
    for (const std::string name :
         {"Degenerate facets", "Backwards edges", "Facets reversed", "Normals fixed"}) {
        EXPECT_EQ(NumberAfter(admesh.Output, name), 0) << name << "\n" << admesh.Output;
    }

    const TRun assimp = RunCommand("assimp info '" + PathOf("scene.ply") + "'");
    ASSERT_EQ(assimp.Status, 0) << assimp.Output;
    EXPECT_EQ(NumberAfter(assimp.Output, "Meshes"), 1);
    EXPECT_EQ(NumberAfter(assimp.Output, "Vertices"), static_cast<long>(MixedPoints));
    EXPECT_EQ(NumberAfter(assimp.Output, "Faces"), static_cast<long>(MixedTriangles));
    const std::string ply = Read(PathOf("scene.ply"));
    const std::string header = ply.substr(0, ply.find("end_header"));
    for (const std::string line :
         {"comment surface1: faces 0 to 49\n", "comment surface2: faces 226 to 243\n",
          "comment surface4: faces 252 to 301\n"})
        EXPECT_NE(header.find(line), std::string::npos) << line << header;
}

// A straight curve and a point beside the saddle, in the box from (0, 0, -1) to (1.25, 1.25,
// 3): a pixel is the box's diagonal over 500.
TEST_F(SceneSurfaceFilesTest, TubeAndOctahedronAreClosedSolidsOfTheStatedRadius) {
    const std::vector<TSceneObject> objects{
        Object(TObjectKind::Curve, 1,
               {{"fx", "r"}, {"fy", "0.5"}, {"fz", "3"}, {"steps", "10"}, {"width", "4"}}),
        Object(TObjectKind::Point, 1, {{"z", "-1"}, {"size", "6"}}),
    };
    const double pixel = std::sqrt(1.25 * 1.25 + 1.25 * 1.25 + 4.0 * 4.0) / 500;
    const double tubeRadius = 2 * pixel, pointRadius = 3 * pixel;
    ASSERT_TRUE(Save(SaddleTexts(), objects, "solids.obj").Written);
    ASSERT_TRUE(Save(SaddleTexts(), objects, "solids.stl").Written);
    const std::vector<TObjGroup> groups = ReadObj(Read(PathOf("solids.obj")));
    ASSERT_EQ(groups.size(), 3u);

    const TObjGroup& tube = groups[1];
    EXPECT_TRUE(IsClosed(tube));
    // Each ring of a straight tube is a regular octagon of the radius round the axis, so the
    // tube holds 2 sqrt(2) radius^2 for each unit of its length.
    for (const TPoint3D& p : tube.Points) {
        const double fromAxis = std::hypot(p.Y - 0.5, p.Z - 3);
        if (fromAxis > 0) {
            EXPECT_NEAR(fromAxis, tubeRadius, 1e-12);
        }
        EXPECT_GE(p.X, 0);
        EXPECT_LE(p.X, 1);
    }
    EXPECT_NEAR(EnclosedVolume(tube), 2 * std::numbers::sqrt2 * tubeRadius * tubeRadius, 1e-12);

    const TObjGroup& point = groups[2];
    EXPECT_TRUE(IsClosed(point));
    for (const TPoint3D& p : point.Points)
        EXPECT_NEAR(Distance(p, {0, 0, -1}), pointRadius, 1e-15);
    EXPECT_NEAR(EnclosedVolume(point), 4.0 / 3 * std::pow(pointRadius, 3), 1e-15);

    // numpy-stl reads the same solids from the STL, after the saddle's 50 facets: their stored
    // normals agree with their corners' order, and their volumes are the tube's and the
    // octahedron's.
    const std::string script = PathOf("solids.py");
    std::FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(R"(import sys
import numpy
from stl import mesh
scene = mesh.Mesh.from_file(sys.argv[1])
corners = scene.vectors.astype(numpy.float64)
by_order = numpy.cross(corners[:, 1] - corners[:, 0], corners[:, 2] - corners[:, 0])
agree = (numpy.einsum("ij,ij->i", scene.normals, by_order) > 0).all()
def volume(part):
    return numpy.einsum("ij,ij->i", part[:, 0], numpy.cross(part[:, 1], part[:, 2])).sum() / 6
print(len(corners), agree, "%.9g %.9g" % (volume(corners[50:226]), volume(corners[226:])))
)",
               file);
    std::fclose(file);
    const TRun python =
        RunCommand("/usr/bin/python3 -W ignore '" + script + "' '" + PathOf("solids.stl") + "'");
    ASSERT_EQ(python.Status, 0) << python.Output;
    std::istringstream words(python.Output);
    long facets = 0;
    std::string agree;
    double tubeVolume = 0, pointVolume = 0;
    words >> facets >> agree >> tubeVolume >> pointVolume;
    EXPECT_EQ(facets, 50 + 176 + 8);
    EXPECT_EQ(agree, "True");
    const double expectedTube = 2 * std::numbers::sqrt2 * tubeRadius * tubeRadius;
    const double expectedPoint = 4.0 / 3 * std::pow(pointRadius, 3);
    EXPECT_NEAR(tubeVolume, expectedTube, 1e-3 * expectedTube);
    EXPECT_NEAR(pointVolume, expectedPoint, 1e-3 * expectedPoint);
}

// Curves that bend, turn straight back, stand still for a while or never move: the tube stays
// a closed solid of one ring for each run of equal points, or becomes an octahedron.
TEST_F(SceneSurfaceFilesTest, TubesOfAwkwardCurvesStayClosed) {
    struct TRow {
        const char *X, *Y, *R1, *R2, *Steps;
        size_t Rings; // 0: a single place, an octahedron
    };
    const TRow rows[] = {
        {"cos(r)", "sin(r)", "0", "6.283185307179586", "200", 201}, // a circle, end on start
        {"abs(r)", "0", "-1", "1", "10", 11},                       // back the way it came
        {"r-abs(r)", "0", "-1", "1", "10", 6},                      // still from r = 0 on
        {"2", "3", "0", "1", "10", 0},                              // one place
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.X);
        const TSceneObject curve = Object(
            TObjectKind::Curve, 1,
            {{"fx", row.X}, {"fy", row.Y}, {"r1", row.R1}, {"r2", row.R2}, {"steps", row.Steps}});
        ASSERT_TRUE(Save(SaddleTexts(), {curve}, "curve.obj").Written);
        const std::vector<TObjGroup> groups = ReadObj(Read(PathOf("curve.obj")));
        ASSERT_EQ(groups.size(), 2u);
        const TObjGroup& tube = groups[1];
        EXPECT_TRUE(IsClosed(tube));
        EXPECT_GT(EnclosedVolume(tube), 0);
        EXPECT_EQ(tube.Triangles.size(), row.Rings == 0 ? 8 : 16 * row.Rings);
        for (const TPoint3D& p : tube.Points)
            EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
    }
}

// Around a circle of radius 1 the rings stay square to the curve and untwisted: every corner
// lies at the radius from its ring's centre, and the tube holds its straight length's volume
// (Pappus) to within the polygon's bending.
TEST_F(SceneSurfaceFilesTest, TubeFollowsACircleWithoutTwisting) {
    const std::vector<TSceneObject> objects{Object(
        TObjectKind::Curve, 1,
        {{"fx", "cos(r)"}, {"fy", "sin(r)"}, {"r2", "6.283185307179586"}, {"steps", "200"}})};
    ASSERT_TRUE(Save(SaddleTexts(), objects, "circle.obj").Written);
    const std::vector<TObjGroup> groups = ReadObj(Read(PathOf("circle.obj")));
    ASSERT_EQ(groups.size(), 2u);
    // The box from (-1, -1, 0) to (1.25, 1.25, 1.5625), a curve 2 pixels wide.
    const double radius = std::sqrt(2.25 * 2.25 + 2.25 * 2.25 + 1.5625 * 1.5625) / 500;
    const TObjGroup& tube = groups[1];
    int onRings = 0;
    for (const TPoint3D& p : tube.Points) {
        const double fromAxis = std::hypot(std::hypot(p.X, p.Y) - 1, p.Z);
        if (fromAxis < radius / 2) continue; // the caps' centres
        ++onRings;
        EXPECT_NEAR(fromAxis, radius, 1e-3 * radius); // the end rings lean by half a step
    }
    EXPECT_EQ(onRings, 201 * 8);
    const double straight = 2 * std::numbers::sqrt2 * radius * radius * 2 * std::numbers::pi;
    EXPECT_NEAR(EnclosedVolume(tube), straight, 1e-3 * straight);
}

// The default torus with no added object, or with hidden ones only, is written as before
// scenes had objects: these are the files of that program, by their SHA-256.
TEST_F(SceneSurfaceFilesTest, PanelSurfaceAloneWritesTheBytesItAlwaysWrote) {
    const std::pair<std::string, std::string> files[] = {
        {"torus.obj", "bdff22b4a4fbf81229248a24436f0d5aab135b68df74f02859ccb45b4fef32a2"},
        {"torus.stl", "b922523e49514bc910487e7d4283360bc0828deb58e34ee925a1ac9ce4197ba6"},
        {"torus.ply", "546d843515895bfaf8884e0786b68ae34c6d7b9b3b44866d8e4b9178a49d9939"},
    };
    const std::vector<TSceneObject> hidden{
        Object(TObjectKind::Surface, 2, {{"visible", "off"}}),
        Object(TObjectKind::Curve, 1, {{"visible", "off"}, {"fx", "ln(r)"}}),
        Object(TObjectKind::Point, 1, {{"visible", "off"}}),
    };
    for (const std::vector<TSceneObject>& objects : {std::vector<TSceneObject>{}, hidden}) {
        for (const auto& [name, sha256] : files) {
            SCOPED_TRACE(name + " with " + std::to_string(objects.size()) + " hidden objects");
            const TSavedSurface saved = Save(TPanelTexts{}, objects, name, TGridSize{});
            ASSERT_TRUE(saved.Written) << saved.Message << saved.WriteError;
            EXPECT_EQ(saved.Triangles, 3402);
            const TRun sum = RunCommand("sha256sum '" + PathOf(name) + "'");
            EXPECT_EQ(sum.Output.substr(0, 64), sha256);
        }
    }
}

// The first object whose sampling fails, the panel's surface first, ends the file before it
// begins: an existing file keeps its bytes, and the message names the object and field.
TEST_F(SceneSurfaceFilesTest, FailingObjectWritesNothing) {
    const TSceneObject curve = Object(TObjectKind::Curve, 1, {});
    struct TRow {
        std::string Name;
        std::string PanelZ;
        std::vector<TSceneObject> Objects;
        TMessageSource Source;
        bool Fault;
        std::string Shown; // as SceneMessage words it
    };
    const TRow rows[] = {
        {"the panel's surface",
         "ln(r)",
         {Object(TObjectKind::Point, 1, {{"x", "1/0"}})},
         {0, -1},
         false,
         "Nepřípustný argument logaritmu"},
        {"a surface's formula",
         "r*s",
         {curve, Object(TObjectKind::Surface, 2, {{"fy", "ln(r)"}, {"r1", "0"}})},
         {2, 1},
         false,
         "surface 2, y(r,s): Nepřípustný argument logaritmu"},
        {"a curve's overflow",
         "r*s",
         {Object(TObjectKind::Curve, 1, {{"fz", "exp(1000*r)"}})},
         {1, 2},
         true,
         "curve 1, z(r): Floating point overflow."},
        {"a point's division",
         "r*s",
         {curve, Object(TObjectKind::Point, 1, {{"x", "1/0"}})},
         {2, 0},
         false,
         "point 1, x: Dělení nulou"},
        {"a curve's steps",
         "r*s",
         {curve, Object(TObjectKind::Curve, 2, {{"steps", "0"}})},
         {2, 5},
         false,
         "curve 2, steps: Chybná hodnota"},
    };
    for (const TRow& row : rows) {
        for (const std::string name : {"old.obj", "old.stl", "old.ply"}) {
            SCOPED_TRACE(row.Name + " into " + name);
            {
                std::ofstream old(PathOf(name), std::ios::binary);
                old << "old surface";
            }
            TPanelTexts texts = SaddleTexts();
            texts[TEdit::RovZ] = row.PanelZ;
            const TSavedSurface saved = Save(texts, row.Objects, name);
            EXPECT_FALSE(saved.Written);
            EXPECT_EQ(saved.Triangles, 0);
            EXPECT_EQ(saved.WriteError, "");
            EXPECT_EQ(saved.Fault, row.Fault);
            EXPECT_EQ(saved.Source, row.Source);
            EXPECT_EQ(SceneMessage(row.Objects, saved.Source, saved.Message), row.Shown);
            EXPECT_EQ(Read(PathOf(name)), "old surface");
        }
        // Into an open stream, not a byte.
        char* buffer = nullptr;
        size_t size = 0;
        std::FILE* stream = open_memstream(&buffer, &size);
        TDrawingInputs inputs;
        TPanelTexts texts = SaddleTexts();
        texts[TEdit::RovZ] = row.PanelZ;
        ASSERT_FALSE(ReadParameters(texts, inputs).has_value());
        inputs.Objects = row.Objects;
        const TSavedSurface saved = WriteSceneSurface(inputs, Scene, TSurfaceFormat::Obj, stream);
        std::fclose(stream);
        std::free(buffer);
        EXPECT_FALSE(saved.Written);
        EXPECT_EQ(size, 0u) << row.Name;
    }
}

} // namespace
