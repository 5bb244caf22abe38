// Writing the sampled surface's triangles as OBJ, binary STL or PLY.
#include "core/output/surface_files.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/numeric/float_fault.h"
#include "core/numeric/portable.h"
#include "core/output/picture_format.h"

namespace {

// A cell's two triangles as corner numbers, in the drawing's order.
constexpr std::array<std::array<int, 3>, 2> CellTriangles{{{0, 1, 2}, {2, 3, 0}}};

// A file's bytes gathered and written a megabyte at a time; numbers in little-endian order,
// whatever the machine's.
class TOutputBytes {
  public:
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
        U32(static_cast<uint32_t>(bits));
        U32(static_cast<uint32_t>(bits >> 32));
    }
    void Text(std::string_view text) { Bytes.append(text); }

    // Writes what was gathered once it is large, or at the end; false when a write failed.
    bool Flush(std::FILE* file, bool always = false) {
        if (!always && Bytes.size() < (size_t{1} << 20)) return true;
        const bool written = std::fwrite(Bytes.data(), 1, Bytes.size(), file) == Bytes.size();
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
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 0};
    return {nx / length, ny / length, nz / length};
}

bool WriteStl(std::span<const TSampledCell> cells, std::span<const TPoint3D> points,
              std::FILE* file) {
    TOutputBytes out;
    std::string header = "linpersp surface";
    header.resize(80, ' ');
    out.Text(header);
    out.U32(static_cast<uint32_t>(2 * cells.size()));
    for (const TSampledCell& cell : cells) {
        for (const auto& triangle : CellTriangles) {
            const TPoint3D a = points[cell.PointIndex[triangle[0]]];
            const TPoint3D b = points[cell.PointIndex[triangle[1]]];
            const TPoint3D c = points[cell.PointIndex[triangle[2]]];
            for (const double component : UnitNormal(a, b, c))
                out.F32(static_cast<float>(component));
            for (const TPoint3D& p : {a, b, c}) {
                out.F32(static_cast<float>(p.X));
                out.F32(static_cast<float>(p.Y));
                out.F32(static_cast<float>(p.Z));
            }
            out.U16(0);
        }
        if (!out.Flush(file)) return false;
    }
    return out.Flush(file, true);
}

// The points the cells name, each once, numbered from 0 in the order the cells first name
// them; used[k] is point k's number, or -1.
struct TUsedPoints {
    std::vector<int64_t> Number;
    std::vector<uint32_t> Order; // the points' places, by number
};

TUsedPoints UsedPoints(std::span<const TSampledCell> cells, size_t pointCount) {
    TUsedPoints used{std::vector<int64_t>(pointCount, -1), {}};
    for (const TSampledCell& cell : cells) {
        for (const uint32_t index : cell.PointIndex) {
            if (used.Number[index] >= 0) continue;
            used.Number[index] = static_cast<int64_t>(used.Order.size());
            used.Order.push_back(index);
        }
    }
    return used;
}

// "%.17g": the double read back exactly.
void AppendNumber(std::string& text, double value) {
    std::array<char, 32> buffer;
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
    text.append(buffer.data(), static_cast<size_t>(length));
}

bool WriteObj(std::span<const TSampledCell> cells, std::span<const TPoint3D> points,
              std::FILE* file) {
    const TUsedPoints used = UsedPoints(cells, points.size());
    TOutputBytes out;
    out.Text("# linpersp surface: " + std::to_string(used.Order.size()) + " vertices, " +
             std::to_string(2 * cells.size()) + " triangles\n");
    for (const uint32_t index : used.Order) {
        std::string line = "v ";
        const TPoint3D p = points[index];
        AppendNumber(line, p.X);
        line += ' ';
        AppendNumber(line, p.Y);
        line += ' ';
        AppendNumber(line, p.Z);
        line += '\n';
        out.Text(line);
        if (!out.Flush(file)) return false;
    }
    for (const TSampledCell& cell : cells) {
        for (const auto& triangle : CellTriangles) {
            std::string line = "f";
            for (const int corner : triangle)
                line += ' ' + std::to_string(used.Number[cell.PointIndex[corner]] + 1);
            line += '\n';
            out.Text(line);
        }
        if (!out.Flush(file)) return false;
    }
    return out.Flush(file, true);
}

bool WritePly(std::span<const TSampledCell> cells, std::span<const TPoint3D> points,
              std::FILE* file) {
    const TUsedPoints used = UsedPoints(cells, points.size());
    TOutputBytes out;
    out.Text("ply\nformat binary_little_endian 1.0\ncomment linpersp surface\nelement vertex " +
             std::to_string(used.Order.size()) +
             "\nproperty double x\nproperty double y\nproperty double z\nelement face " +
             std::to_string(2 * cells.size()) +
             "\nproperty list uchar int vertex_indices\nend_header\n");
    for (const uint32_t index : used.Order) {
        const TPoint3D p = points[index];
        out.F64(p.X);
        out.F64(p.Y);
        out.F64(p.Z);
        if (!out.Flush(file)) return false;
    }
    for (const TSampledCell& cell : cells) {
        for (const auto& triangle : CellTriangles) {
            out.U8(3);
            for (const int corner : triangle)
                out.U32(static_cast<uint32_t>(used.Number[cell.PointIndex[corner]]));
        }
        if (!out.Flush(file)) return false;
    }
    return out.Flush(file, true);
}

} // namespace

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
    switch (format) {
    case TSurfaceFormat::Obj: return WriteObj(cells, points, file);
    case TSurfaceFormat::Stl: return WriteStl(cells, points, file);
    case TSurfaceFormat::Ply: return WritePly(cells, points, file);
    }
    return false;
}

namespace {

// Samples the panel's surface where the scene does not hold it; its message or fault as saved.
TSavedSurface SampleForFile(const TDrawingInputs& inputs, TSceneSampling& scene) {
    TSavedSurface saved;
    TSurfaceSampling& sampling = scene.Panel;
    if (!sampling.Holds(inputs)) sampling.Sample(inputs);
    saved.Message = SamplingMessage(sampling.Ending());
    saved.Fault = sampling.Ending().Kind == TSamplingEnd::TKind::Fault;
    return saved;
}

} // namespace

TSavedSurface WriteSceneSurface(const TDrawingInputs& inputs, TSceneSampling& scene,
                                TSurfaceFormat format, std::FILE* file) {
    TSavedSurface saved = SampleForFile(inputs, scene);
    if (!saved.Message.empty()) return saved;
    const TSurfaceSampling& sampling = scene.Panel;
    errno = 0;
    saved.Written = WriteSurface(format, sampling.Cells(), sampling.Points(), file);
    if (saved.Written) saved.Triangles = static_cast<int>(2 * sampling.Cells().size());
    return saved;
}

TSavedSurface SaveSurface(const TDrawingInputs& inputs, TSceneSampling& scene,
                          TSurfaceFormat format, const TOutputTarget& target) {
    TOutputFile file;
    const std::string openError = file.Open(target);
    TSavedSurface saved = SampleForFile(inputs, scene);
    saved.WriteError = openError;
    if (!saved.WriteError.empty() || !saved.Message.empty()) return saved;
    saved = WriteSceneSurface(inputs, scene, format, file.Stream());
    if (!saved.Written) {
        saved.WriteError = file.Fail(errno);
        return saved;
    }
    saved.WriteError = file.Commit();
    saved.Written = saved.WriteError.empty();
    if (!saved.Written) saved.Triangles = 0;
    return saved;
}
