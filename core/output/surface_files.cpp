// Writing the sampled surface's triangles as OBJ, binary STL or PLY.
#include "core/output/surface_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/numeric/float_fault.h"
#include "core/numeric/portable.h"
#include "core/output/picture_format.h"
#include "core/perspective/plain_vector.h"
#include "core/raster/picture.h"

namespace {

// A cell's two triangles as corner numbers, in the drawing's order.
constexpr std::array<std::array<int, 3>, 2> CellTriangles{{{0, 1, 2}, {2, 3, 0}}};

// A file's bytes gathered and written a megabyte at a time; numbers in little-endian order,
// whatever the machine's.
class TOutputBytes {
  public:
    // Shifting takes the bytes from the value and not from memory: 0x01020304 goes out as 04 03 02
    // 01.
    void U32(uint32_t value) {
        for (int k = 0; k < 4; ++k)
            Bytes.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
    void U16(uint16_t value) {
        Bytes.push_back(static_cast<char>(value & 0xFF));
        Bytes.push_back(static_cast<char>(value >> 8));
    }
    void U8(uint8_t value) { Bytes.push_back(static_cast<char>(value)); }
    void F32(float value) { U32(BitCast<uint32_t>(value)); }
    void F64(double value) {
        const auto bits = BitCast<uint64_t>(value);
        // The low half goes first, so that with U32's own order all eight bytes run from least to
        // most significant.
        U32(static_cast<uint32_t>(bits));
        U32(static_cast<uint32_t>(bits >> 32));
    }
    void Text(std::string_view text) { Bytes.append(text); }

    // Writes what was gathered once it is large, or at the end; false when a write failed.
    bool Flush(std::FILE* file, bool always = false) {
        // Below 1048576 bytes nothing is written and the result is true. Each writer must
        // therefore end with always = true, or the last part of the file stays in memory.
        if (!always && Bytes.size() < (size_t{1} << 20)) return true;
        const bool written = std::fwrite(Bytes.data(), 1, Bytes.size(), file) == Bytes.size();
        // The bytes are dropped even after a failed write, so a flush can't be repeated; the
        // writers stop at the first false.
        Bytes.clear();
        return written;
    }

  private:
    std::string Bytes;
};

// The unit normal of the triangle (a, b, c) by the right hand, in doubles; zero for a
// degenerate one.
std::array<double, 3> UnitNormal(TPoint3D a, TPoint3D b, TPoint3D c) {
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    // The cross product of the edges from a. With a = (0, 0, 0), b = (1, 0, 0) and c = (0, 1, 0)
    // it is (0, 0, 1); swapping b and c would turn it round.
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // The negated comparison also catches a NaN length, and the second test one that overflowed to
    // infinity, so no division below yields NaN from them.
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 0};
    return {nx / length, ny / length, nz / length};
}

// A triangle as three places in its mesh's points, in the order of its corners.
using TTriangle = std::array<uint32_t, 3>;

// The triangles of one object: a surface's cells over its points, or a solid's triangles over
// its own points.
struct TMesh {
    std::span<const TPoint3D> Points;
    std::span<const TSampledCell> Cells;
    std::span<const TTriangle> Triangles;
    size_t TriangleCount() const { return 2 * Cells.size() + Triangles.size(); }
};

// Calls visit for every triangle of the mesh, each cell's A and B first, then the solid's;
// false as soon as visit returns false.
template <typename TVisit> bool ForEachTriangle(const TMesh& mesh, TVisit&& visit) {
    for (const TSampledCell& cell : mesh.Cells) {
        for (const auto& corners : CellTriangles) {
            if (!visit(TTriangle{cell.PointIndex[corners[0]], cell.PointIndex[corners[1]],
                                 cell.PointIndex[corners[2]]}))
                return false;
        }
    }
    for (const TTriangle& triangle : mesh.Triangles) {
        if (!visit(triangle)) return false;
    }
    return true;
}

// The points the triangles name, each once, numbered from 0 in the order the triangles first
// name them; Number[k] is point k's number, or -1.
struct TUsedPoints {
    std::vector<int64_t> Number;
    std::vector<uint32_t> Order; // the points' places, by number
};

TUsedPoints UsedPoints(const TMesh& mesh) {
    TUsedPoints used{std::vector<int64_t>(mesh.Points.size(), -1), {}};
    ForEachTriangle(mesh, [&used](const TTriangle& triangle) {
        for (const uint32_t index : triangle) {
            if (used.Number[index] >= 0) continue;
            used.Number[index] = static_cast<int64_t>(used.Order.size());
            used.Order.push_back(index);
        }
        return true;
    });
    return used;
}

// A solid made for a curve or a point: its points and its triangles over them.
struct TSolid {
    std::vector<TPoint3D> Points;
    std::vector<TTriangle> Triangles;
    TMesh Mesh() const { return {Points, {}, Triangles}; }
};

bool operator==(TPoint3D a, TPoint3D b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

// The vector's direction as a unit vector, scaled first so that neither tiny nor huge
// components lose it; nothing for a zero (or not finite) vector.
std::optional<TPoint3D> Direction(TPoint3D v) {
    const double largest = std::max({std::fabs(v.X), std::fabs(v.Y), std::fabs(v.Z)});
    if (!(largest > 0) || !std::isfinite(largest)) return std::nullopt;
    const TPoint3D scaled = Times(v, 1 / largest);
    const double length = std::sqrt(DotOf(scaled, scaled));
    return Times(scaled, 1 / length);
}

// A unit vector square to the unit vector t: t crossed with the axis least along it.
TPoint3D SquareTo(TPoint3D t) {
    const double x = std::fabs(t.X), y = std::fabs(t.Y), z = std::fabs(t.Z);
    const TPoint3D axis = x <= y && x <= z ? TPoint3D{1, 0, 0}
                          : y <= z         ? TPoint3D{0, 1, 0}
                                           : TPoint3D{0, 0, 1};
    return *Direction(CrossOf(t, axis));
}

// The regular octahedron of the radius around the centre: its corners at +-radius on the
// axes, each face's corners ordered so that its right-hand normal points outwards.
TSolid Octahedron(TPoint3D centre, double radius) {
    TSolid solid;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double sign : {1.0, -1.0}) {
            TPoint3D offset;
            (axis == 0 ? offset.X : axis == 1 ? offset.Y : offset.Z) = sign * radius;
            solid.Points.push_back(Plus(centre, offset)); // place 2 axis + (sign < 0)
        }
    }
    for (uint32_t octant = 0; octant < 8; ++octant) {
        const uint32_t x = octant & 1, y = (octant >> 1) & 1, z = (octant >> 2) & 1;
        // (+x, +y, +z) runs anticlockwise seen from outside; each mirror turns the order.
        if ((x + y + z) % 2 == 0)
            solid.Triangles.push_back({x, 2 + y, 4 + z});
        else
            solid.Triangles.push_back({x, 4 + z, 2 + y});
    }
    return solid;
}

// The tube's sides at multiples of 45 degrees: their cosines and sines come exactly from the
// decimal constant, so that every machine makes the same points.
constexpr double HalfRoot2 = 0.70710678118654752440;
constexpr std::array<std::array<double, 2>, TubeSides> TubeAngles{{
    {1, 0},
    {HalfRoot2, HalfRoot2},
    {0, 1},
    {-HalfRoot2, HalfRoot2},
    {-1, 0},
    {-HalfRoot2, -HalfRoot2},
    {0, -1},
    {HalfRoot2, -HalfRoot2},
}};

// The curve's points with each run of equal points taken once.
std::vector<TPoint3D> DistinctRuns(std::span<const TPoint3D> points) {
    std::vector<TPoint3D> distinct;
    for (const TPoint3D& p : points) {
        if (distinct.empty() || !(distinct.back() == p)) distinct.push_back(p);
    }
    return distinct;
}

// The direction of the tube at place i: along the bisector of the segments that meet there,
// along the one segment at an end or where the curve turns straight back.
TPoint3D TubeTangent(std::span<const TPoint3D> line, size_t i) {
    const size_t last = line.size() - 1;
    const std::optional<TPoint3D> before =
        i > 0 ? Direction(Minus(line[i], line[i - 1])) : std::nullopt;
    const std::optional<TPoint3D> after =
        i < last ? Direction(Minus(line[i + 1], line[i])) : std::nullopt;
    if (before && after) {
        if (const std::optional<TPoint3D> middle = Direction(Plus(*before, *after))) return *middle;
    }
    if (before) return *before;
    if (after) return *after;
    return {0, 0, 1}; // points too far apart for a double's direction
}

// The closed tube around the line (at least two distinct places): ring i around place i, its
// corner j at cos a n + sin a b from it (a = 45 j degrees), where t, n and b = t x n are a
// right-handed frame carried along the line with as little turning as possible; each side of
// a ring joined to the next ring's by two triangles, and a cap of a fan round each end's centre.
TSolid Tube(std::span<const TPoint3D> line, double radius) {
    TSolid solid;
    constexpr uint32_t sides = TubeSides;
    const uint32_t rings = static_cast<uint32_t>(line.size());
    solid.Points.reserve(static_cast<size_t>(rings) * sides + 2);
    TPoint3D normal;
    for (uint32_t i = 0; i < rings; ++i) {
        const TPoint3D t = TubeTangent(line, i);
        const std::optional<TPoint3D> carried =
            i > 0 ? Direction(Minus(normal, Times(t, DotOf(normal, t)))) : std::nullopt;
        normal = carried ? *carried : SquareTo(t);
        const TPoint3D binormal = CrossOf(t, normal);
        for (const auto& [cosine, sine] : TubeAngles) {
            const TPoint3D offset = Plus(Times(normal, cosine), Times(binormal, sine));
            solid.Points.push_back(Plus(line[i], Times(offset, radius)));
        }
    }
    const uint32_t start = rings * sides, end = start + 1;
    solid.Points.push_back(line.front());
    solid.Points.push_back(line.back());
    const auto corner = [](uint32_t ring, uint32_t side) { return ring * sides + side % sides; };
    for (uint32_t i = 0; i + 1 < rings; ++i) {
        for (uint32_t j = 0; j < sides; ++j) {
            // Round the frame from n to b, then along t: the normal points outwards.
            solid.Triangles.push_back({corner(i, j), corner(i, j + 1), corner(i + 1, j + 1)});
            solid.Triangles.push_back({corner(i + 1, j + 1), corner(i + 1, j), corner(i, j)});
        }
    }
    for (uint32_t j = 0; j < sides; ++j) {
        solid.Triangles.push_back({start, corner(0, j + 1), corner(0, j)});
        solid.Triangles.push_back({end, corner(rings - 1, j), corner(rings - 1, j + 1)});
    }
    return solid;
}

// One object of the file.
struct TFilePart {
    std::string Name; // OBJ's object name; "" for a surface written alone
    TObjectKind Kind = TObjectKind::Surface;
    std::span<const TPoint3D> Points;    // a surface's points, a curve's, or the point alone
    std::span<const TSampledCell> Cells; // a surface's
    double Radius = 0;                   // a curve's tube's or a point's octahedron's
};

// "%.17g": the double read back exactly.
void AppendNumber(std::string& text, double value) {
    std::array<char, 32> buffer;
    // The longest result has 24 characters (sign, 17 digits, point, and an exponent such as
    // e-308), so 32 hold it with its final zero.
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
    text.append(buffer.data(), static_cast<size_t>(length));
}

std::string NumberText(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

// A part as the file writes it, made once: its mesh (a surface's cells, or the solid made for
// a curve or a point), the points its triangles name, and what the file says of it.
struct TFileMesh {
    std::string Name;
    TSolid Solid;
    TMesh Mesh;
    TUsedPoints Used; // only for the formats that list the points
    std::string Note; // "a tube of radius 0.0123"; "" for a surface
};

// The parts' meshes, the points they use found where the format lists them.
std::vector<TFileMesh> FileMeshes(std::span<const TFilePart> parts, bool listsPoints) {
    std::vector<TFileMesh> meshes(parts.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        const TFilePart& part = parts[k];
        TFileMesh& mesh = meshes[k];
        mesh.Name = part.Name;
        if (part.Kind == TObjectKind::Surface) {
            mesh.Mesh = {part.Points, part.Cells, {}};
        } else {
            const std::vector<TPoint3D> line = DistinctRuns(part.Points);
            const bool tube = line.size() >= 2;
            mesh.Solid = tube ? Tube(line, part.Radius) : Octahedron(line.front(), part.Radius);
            mesh.Mesh = mesh.Solid.Mesh();
            mesh.Note = std::string(tube ? "a tube" : "an octahedron") + " of radius " +
                        NumberText(part.Radius);
        }
        if (listsPoints) mesh.Used = UsedPoints(mesh.Mesh);
    }
    return meshes;
}

// The points and triangles that the parts write.
struct TFileCounts {
    size_t Points = 0;
    size_t Triangles = 0;
};

TFileCounts CountsOf(std::span<const TFileMesh> meshes) {
    TFileCounts counts;
    for (const TFileMesh& mesh : meshes) {
        counts.Points += mesh.Used.Order.size();
        counts.Triangles += mesh.Mesh.TriangleCount();
    }
    return counts;
}

// A file of the panel's surface alone, as it has always been written.
bool IsLoneSurface(std::span<const TFileMesh> meshes) {
    return meshes.size() == 1 && meshes[0].Name.empty();
}

bool WriteStl(std::span<const TFileMesh> meshes, std::FILE* file) {
    TOutputBytes out;
    std::string header = IsLoneSurface(meshes) ? "linpersp surface" : "linpersp scene";
    header.resize(80, ' ');
    out.Text(header);
    out.U32(static_cast<uint32_t>(CountsOf(meshes).Triangles));
    for (const TFileMesh& part : meshes) {
        const TMesh& mesh = part.Mesh;
        const bool written = ForEachTriangle(mesh, [&](const TTriangle& triangle) {
            const TPoint3D a = mesh.Points[triangle[0]];
            const TPoint3D b = mesh.Points[triangle[1]];
            const TPoint3D c = mesh.Points[triangle[2]];
            for (const double component : UnitNormal(a, b, c))
                out.F32(static_cast<float>(component));
            for (const TPoint3D& p : {a, b, c}) {
                out.F32(static_cast<float>(p.X));
                out.F32(static_cast<float>(p.Y));
                out.F32(static_cast<float>(p.Z));
            }
            out.U16(0);
            return out.Flush(file);
        });
        if (!written) return false;
    }
    return out.Flush(file, true);
}

bool WriteObj(std::span<const TFileMesh> meshes, std::FILE* file) {
    const TFileCounts counts = CountsOf(meshes);
    TOutputBytes out;
    const std::string what = IsLoneSurface(meshes) ? "surface" : "scene";
    out.Text("# linpersp " + what + ": " + std::to_string(counts.Points) + " vertices, " +
             std::to_string(counts.Triangles) + " triangles\n");
    int64_t first = 1; // the number of the part's first point among the file's
    for (const TFileMesh& part : meshes) {
        if (!part.Name.empty()) out.Text("o " + part.Name + "\n");
        if (!part.Note.empty()) out.Text("# " + part.Note + "\n");
        for (const uint32_t index : part.Used.Order) {
            std::string line = "v ";
            const TPoint3D p = part.Mesh.Points[index];
            AppendNumber(line, p.X);
            line += ' ';
            AppendNumber(line, p.Y);
            line += ' ';
            AppendNumber(line, p.Z);
            line += '\n';
            out.Text(line);
            if (!out.Flush(file)) return false;
        }
        const bool faces = ForEachTriangle(part.Mesh, [&](const TTriangle& triangle) {
            std::string line = "f";
            for (const uint32_t index : triangle)
                line += ' ' + std::to_string(part.Used.Number[index] + first);
            line += '\n';
            out.Text(line);
            return out.Flush(file);
        });
        if (!faces) return false;
        first += static_cast<int64_t>(part.Used.Order.size());
    }
    return out.Flush(file, true);
}

// PLY's header: the plain one for the panel's surface alone; for a scene a comment for each
// part with the faces it holds.
std::string PlyHeader(std::span<const TFileMesh> meshes) {
    const TFileCounts counts = CountsOf(meshes);
    std::string header = "ply\nformat binary_little_endian 1.0\n";
    if (IsLoneSurface(meshes)) {
        header += "comment linpersp surface\n";
    } else {
        header += "comment linpersp scene\n";
        size_t face = 0;
        for (const TFileMesh& part : meshes) {
            const size_t triangles = part.Mesh.TriangleCount();
            header += "comment " + part.Name + ": " +
                      (triangles == 0 ? std::string("no faces")
                                      : "faces " + std::to_string(face) + " to " +
                                            std::to_string(face + triangles - 1));
            if (!part.Note.empty()) header += ", " + part.Note;
            header += '\n';
            face += triangles;
        }
    }
    return header + "element vertex " + std::to_string(counts.Points) +
           "\nproperty double x\nproperty double y\nproperty double z\nelement face " +
           std::to_string(counts.Triangles) +
           "\nproperty list uchar int vertex_indices\nend_header\n";
}

bool WritePly(std::span<const TFileMesh> meshes, std::FILE* file) {
    TOutputBytes out;
    out.Text(PlyHeader(meshes));
    for (const TFileMesh& part : meshes) {
        for (const uint32_t index : part.Used.Order) {
            const TPoint3D p = part.Mesh.Points[index];
            out.F64(p.X);
            out.F64(p.Y);
            out.F64(p.Z);
            if (!out.Flush(file)) return false;
        }
    }
    int64_t first = 0;
    for (const TFileMesh& part : meshes) {
        const bool faces = ForEachTriangle(part.Mesh, [&](const TTriangle& triangle) {
            out.U8(3);
            for (const uint32_t index : triangle)
                out.U32(static_cast<uint32_t>(part.Used.Number[index] + first));
            return out.Flush(file);
        });
        if (!faces) return false;
        first += static_cast<int64_t>(part.Used.Order.size());
    }
    return out.Flush(file, true);
}

// Writes the parts in the format; triangles: how many the file holds.
bool WriteParts(TSurfaceFormat format, std::span<const TFilePart> parts, std::FILE* file,
                size_t& triangles) {
    const std::vector<TFileMesh> meshes = FileMeshes(parts, format != TSurfaceFormat::Stl);
    triangles = CountsOf(meshes).Triangles;
    switch (format) {
    case TSurfaceFormat::Obj: return WriteObj(meshes, file);
    case TSurfaceFormat::Stl: return WriteStl(meshes, file);
    case TSurfaceFormat::Ply: return WritePly(meshes, file);
    }
    return false;
}

} // namespace

// SaveSurface takes an empty text to mean a complete sampling, so an ending that must stop the
// writing needs a text that isn't empty.
std::string SamplingMessage(const TSamplingEnd& end) {
    switch (end.Kind) {
    case TSamplingEnd::TKind::Complete: return {};
    case TSamplingEnd::TKind::Message: return std::string(end.Message);
    case TSamplingEnd::TKind::Fault: return FloatFaultMessage(TFloatFault(end.Fault));
    }
    return {};
}

std::optional<TSurfaceFormat> SurfaceFormatOfName(std::string_view name) {
    for (const TSurfaceFormatName& row : SurfaceFormats) {
        if (EndsWithAnyCase(name, row.Extension)) return row.Format;
    }
    return std::nullopt;
}

std::optional<TSurfaceFormat> SurfaceFormatOfWord(std::string_view word) {
    for (const TSurfaceFormatName& row : SurfaceFormats) {
        if (row.Word == word) return row.Format;
    }
    return std::nullopt;
}

bool WriteSurface(TSurfaceFormat format, std::span<const TSampledCell> cells,
                  std::span<const TPoint3D> points, std::FILE* file) {
    const std::array<TFilePart, 1> parts{{{"", TObjectKind::Surface, points, cells, 0}}};
    size_t triangles = 0;
    return WriteParts(format, parts, file, triangles);
}

namespace {

bool HasVisibleObject(std::span<const TSceneObject> objects) {
    return std::any_of(objects.begin(), objects.end(), ObjectVisible);
}

// Samples what the scene does not hold yet: the panel's surface, then the visible added
// objects; the first message or fault as saved, with the object it comes from.
TSavedSurface SampleForFile(const TDrawingInputs& inputs, TSceneSampling& scene) {
    TSavedSurface saved;
    TSurfaceSampling& sampling = scene.Panel;
    if (!sampling.Holds(inputs)) sampling.Sample(inputs);
    saved.Message = SamplingMessage(sampling.Ending());
    saved.Fault = sampling.Ending().Kind == TSamplingEnd::TKind::Fault;
    if (!saved.Message.empty() || !HasVisibleObject(inputs.Objects)) return saved;
    bool cancelled = false;
    const TObjectEnd end = scene.SampleObjects(inputs.Objects, inputs.Parameters, inputs.Options,
                                               false, {}, cancelled);
    if (!end.Failed()) return saved;
    saved.Source = end.Source;
    saved.Fault = end.Fault.has_value();
    saved.Message =
        end.Fault ? FloatFaultMessage(TFloatFault(*end.Fault)) : std::string(end.Message);
    return saved;
}

// The box that holds the points, grown by each.
struct TBox {
    TPoint3D Low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    TPoint3D High{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    void Hold(std::span<const TPoint3D> points) {
        for (const TPoint3D& p : points) {
            Low = {std::min(Low.X, p.X), std::min(Low.Y, p.Y), std::min(Low.Z, p.Z)};
            High = {std::max(High.X, p.X), std::max(High.Y, p.Y), std::max(High.Z, p.Z)};
        }
    }

    // The scene's length that a pixel stands for: the diagonal over the picture's width,
    // from the half sides so that no difference overflows.
    double PixelLength() const {
        const double x = High.X / 2 - Low.X / 2, y = High.Y / 2 - Low.Y / 2;
        const double z = High.Z / 2 - Low.Z / 2;
        double halfDiagonal = std::sqrt(x * x + y * y + z * z);
        if (!std::isfinite(halfDiagonal)) halfDiagonal = std::max({x, y, z});
        if (!(halfDiagonal > 0)) halfDiagonal = 1;
        return halfDiagonal / (PictureWidth / 2.0);
    }
};

// The scene's visible objects as the file's parts, in the scene's order, the panel's surface
// first; the objects are sampled.
std::vector<TFilePart> SceneParts(const TDrawingInputs& inputs, const TSceneSampling& scene) {
    const std::span<const TSceneObject> objects = inputs.Objects;
    const std::span<const TSampledObject> sampled = scene.Objects();
    std::vector<TFilePart> parts{
        {"surface1", TObjectKind::Surface, scene.Panel.Points(), scene.Panel.Cells(), 0}};
    TBox box;
    box.Hold(scene.Panel.Points());
    for (size_t k = 0; k < objects.size(); ++k) {
        if (!ObjectVisible(objects[k])) continue;
        const TSampledObject& held = sampled[k];
        TFilePart part{std::string(ObjectKindName(objects[k].Kind)) +
                           std::to_string(ObjectNumber(objects, k)),
                       objects[k].Kind,
                       {},
                       {},
                       0};
        switch (part.Kind) {
        case TObjectKind::Surface:
            part.Points = held.Surface->Sampling.Points();
            part.Cells = held.Surface->Sampling.Cells();
            break;
        case TObjectKind::Curve:
            part.Points = held.Curve.Points;
            part.Radius = held.Curve.Width / 2;
            break;
        case TObjectKind::Point:
            part.Points = std::span(&held.Point.At, 1);
            part.Radius = held.Point.Size / 2;
            break;
        }
        box.Hold(part.Points);
        parts.push_back(part);
    }
    const double pixel = box.PixelLength();
    for (TFilePart& part : parts)
        part.Radius *= pixel;
    return parts;
}

} // namespace

TSavedSurface WriteSceneSurface(const TDrawingInputs& inputs, TSceneSampling& scene,
                                TSurfaceFormat format, std::FILE* file) {
    TSavedSurface saved = SampleForFile(inputs, scene);
    if (!saved.Message.empty()) return saved;
    const TSurfaceSampling& sampling = scene.Panel;
    errno = 0;
    if (!HasVisibleObject(inputs.Objects)) {
        saved.Written = WriteSurface(format, sampling.Cells(), sampling.Points(), file);
        if (saved.Written) saved.Triangles = static_cast<int>(2 * sampling.Cells().size());
        return saved;
    }
    size_t triangles = 0;
    saved.Written = WriteParts(format, SceneParts(inputs, scene), file, triangles);
    if (saved.Written) saved.Triangles = static_cast<int>(triangles);
    return saved;
}

TSavedSurface SaveSurface(const TDrawingInputs& inputs, TSceneSampling& scene,
                          TSurfaceFormat format, const TOutputTarget& target) {
    TOutputFile file;
    if (const std::string openError = file.Open(target); !openError.empty()) {
        // Nothing can be written; the sampling's message is told beside the failure.
        TSavedSurface saved = SampleForFile(inputs, scene);
        saved.WriteError = openError;
        return saved;
    }
    TSavedSurface saved = WriteSceneSurface(inputs, scene, format, file.Stream());
    if (!saved.Message.empty()) return saved; // the file is discarded unwritten
    if (!saved.Written) {
        saved.WriteError = file.Fail(errno);
        return saved;
    }
    saved.WriteError = file.Commit();
    saved.Written = saved.WriteError.empty();
    if (!saved.Written) saved.Triangles = 0;
    return saved;
}
