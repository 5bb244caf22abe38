// Sampling the added objects, each field read in the order of its kind's table and every
// message or fault traced back to the field it comes from.
#include "core/drawing/scene_sampling.h"

#include <array>

#include "core/drawing/number_reader.h"
#include "core/drawing/scene_painting.h"
#include "core/formula/evaluator.h"
#include "core/formula/messages.h"
#include "core/numeric/extended.h"

namespace {

// The place of each field of the kinds, as their tables list them.
enum TSurfaceField { SurfaceFx, SurfaceFy, SurfaceFz, SurfaceR1, SurfaceR2, SurfaceS1, SurfaceS2 };
enum TCurveField { CurveFx, CurveFy, CurveFz, CurveR1, CurveR2, CurveSteps, CurveColour, CurveWidth };
enum TPointField { PointX, PointY, PointZ, PointColour, PointSize };

// What fails while one object is read and sampled: the message or fault and its field. A fault
// thrown inside reading a field is caught by the object's sampling and traced to Field.
struct TObjectReading {
    const TSceneObject& Object;
    int Object1Based = 0;
    int Field = -1;
    TFormulaParameters Parameters; // the scene's, which every formula reads

    TObjectEnd Message(std::string_view message) const {
        return {message, std::nullopt, {Object1Based, Field}};
    }
    TObjectEnd Fault(TFloatFaultKind kind) const { return {{}, kind, {Object1Based, Field}}; }
    const std::string& Text(int field) const {
        return Object.Texts[static_cast<size_t>(field)];
    }
};

// Compiles the formula fields in order into programs: "" or the first message, its field set.
std::string_view CompileFields(TObjectReading& reading, std::span<TRpnProgram> programs) {
    for (size_t k = 0; k < programs.size(); ++k) {
        reading.Field = static_cast<int>(k);
        const std::string_view message = CompileFormula(reading.Text(reading.Field), programs[k], reading.Parameters);
        if (!message.empty()) return message;
    }
    return {};
}

// A number field, as the panel reads its numbers; "Chybne cislo" for a text that is not one.
std::string_view ReadNumberField(TObjectReading& reading, int field, double& value) {
    reading.Field = field;
    const std::optional<double> number = ReadNumber(reading.Text(field));
    if (!number) return MsgCompileBadNumber;
    value = *number;
    return {};
}

// The fields from first on that are not formulas or numbers, checked in order.
std::string_view CheckStructuralFields(TObjectReading& reading, int first) {
    const std::span<const TObjectField> fields = ObjectFields(reading.Object.Kind);
    for (int k = first; k < static_cast<int>(fields.size()); ++k) {
        reading.Field = k;
        if (!CheckObjectField(fields[static_cast<size_t>(k)], reading.Text(k)).empty())
            return MsgBadObjectValue;
    }
    return {};
}

// x, y and z evaluated in this order at (r, s) into p: "" or the first message, its field set.
std::string_view EvaluateFields(TObjectReading& reading, std::span<const TRpnProgram, 3> programs,
                                double r, double s, TPoint3D& p) {
    std::array<double, 3> values{};
    for (size_t k = 0; k < 3; ++k) {
        reading.Field = static_cast<int>(k);
        std::string_view message;
        values[k] = EvaluateFormula(programs[k], message, {.R = r, .S = s});
        if (!message.empty()) return message;
    }
    p = {values[0], values[1], values[2]};
    return {};
}

// r1 + k (r2 - r1) / steps in extended precision, rounded once.
double CurveParameter(double r1, double r2, int k, int steps) {
    return StoreDouble(Checked(TExtended(r1) + (TExtended(r2) - r1) * TExtended(k) /
                                                   TExtended(steps)));
}

// Which formula gave the walk's message or fault: the first whose compiling or evaluation at
// the walk's last parameters gives it (evaluations are the same each time), else none.
int FailedFormula(const TSceneObject& object, TFormulaParameters parameters,
                  const TSamplingEnd& end) {
    TObjectReading reading{object, 0, -1, parameters};
    std::array<TRpnProgram, 3> programs;
    try {
        if (!CompileFields(reading, programs).empty()) return reading.Field;
        TPoint3D p;
        if (!EvaluateFields(reading, programs, end.EndR, end.EndS, p).empty()) return reading.Field;
    } catch (const TFloatFault&) {
        return reading.Field;
    }
    return -1;
}

void SampleSurface(TSampledObject& held, TObjectReading& reading, const TSurfaceOptions& options,
                   const std::function<bool()>& cancelled, bool& wasCancelled) {
    std::array<TRpnProgram, 3> programs;
    TDrawingInputs inputs;
    std::string_view message = CompileFields(reading, programs);
    if (message.empty()) message = ReadSurfaceObject(held.Texts, options, inputs, reading.Field);
    if (!message.empty()) {
        held.End = reading.Message(message);
        return;
    }
    inputs.Parameters = reading.Parameters;
    if (!held.Surface) held.Surface = std::make_unique<TSampledSurface>();
    TSampledSurface& surface = *held.Surface;
    surface.Options = inputs.Options;
    surface.Colours = {*ReadColour(held.Texts.Text("front")), *ReadColour(held.Texts.Text("back"))};
    surface.Sampling.Sample(inputs, cancelled);
    if (!surface.Sampling.Holds(inputs)) {
        wasCancelled = true;
        return;
    }
    const TSamplingEnd& end = surface.Sampling.Ending();
    reading.Field = end.StepsSet && end.Message != MsgTooManyCells
                        ? FailedFormula(held.Texts, reading.Parameters, end)
                        : -1;
    if (end.Kind == TSamplingEnd::TKind::Message) held.End = reading.Message(end.Message);
    if (end.Kind == TSamplingEnd::TKind::Fault) held.End = reading.Fault(end.Fault);
}

void SampleCurve(TSampledObject& held, TObjectReading& reading,
                 const std::function<bool()>& cancelled, bool& wasCancelled) {
    std::array<TRpnProgram, 3> programs;
    double r1 = 0;
    double r2 = 0;
    std::string_view message = CompileFields(reading, programs);
    if (message.empty()) message = ReadNumberField(reading, CurveR1, r1);
    if (message.empty()) message = ReadNumberField(reading, CurveR2, r2);
    if (message.empty()) message = CheckStructuralFields(reading, CurveSteps);
    if (!message.empty()) {
        held.End = reading.Message(message);
        return;
    }
    const int steps = *ReadWholeNumber(reading.Text(CurveSteps), 1, MaxCurveSteps);
    TSampledCurve& curve = held.Curve;
    curve.Colour = *ReadColour(reading.Text(CurveColour));
    curve.Width = *ReadPixels(reading.Text(CurveWidth));
    curve.Points.resize(static_cast<size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
        if (k % 1024 == 0 && cancelled && cancelled()) {
            wasCancelled = true;
            return;
        }
        reading.Field = CurveR1;
        const double r = CurveParameter(r1, r2, k, steps);
        message = EvaluateFields(reading, programs, r, 0, curve.Points[static_cast<size_t>(k)]);
        if (!message.empty()) {
            held.End = reading.Message(message);
            return;
        }
    }
}

void SamplePoint(TSampledObject& held, TObjectReading& reading) {
    std::array<TRpnProgram, 3> programs;
    std::string_view message = CompileFields(reading, programs);
    if (message.empty()) message = CheckStructuralFields(reading, PointColour);
    if (message.empty()) message = EvaluateFields(reading, programs, 0, 0, held.Point.At);
    if (!message.empty()) {
        held.End = reading.Message(message);
        return;
    }
    held.Point.Colour = *ReadColour(reading.Text(PointColour));
    held.Point.Size = *ReadPixels(reading.Text(PointSize));
}

// Samples one object into held; wasCancelled set when cancelled.
void SampleObject(TSampledObject& held, int number, TFormulaParameters parameters,
                  const TSurfaceOptions& options, const std::function<bool()>& cancelled,
                  bool& wasCancelled) {
    held.End = {};
    TObjectReading reading{held.Texts, number, -1, parameters};
    try {
        switch (held.Texts.Kind) {
        case TObjectKind::Surface:
            return SampleSurface(held, reading, options, cancelled, wasCancelled);
        case TObjectKind::Curve: return SampleCurve(held, reading, cancelled, wasCancelled);
        case TObjectKind::Point: return SamplePoint(held, reading);
        }
    } catch (const TFloatFault& fault) {
        held.End = reading.Fault(fault.Kind());
    }
}

} // namespace

TSceneSampling::TSceneSampling() = default;
TSceneSampling::~TSceneSampling() = default;

bool ObjectVisible(const TSceneObject& object) {
    return ReadSwitch(object.Text("visible")).value_or(true);
}

std::string_view ReadSurfaceObject(const TSceneObject& object, const TSurfaceOptions& options,
                                   TDrawingInputs& inputs, int& field) {
    TObjectReading reading{object, 0, -1, {}};
    std::string_view message;
    try {
        message = ReadNumberField(reading, SurfaceR1, inputs.Limits.R1);
        if (message.empty()) message = ReadNumberField(reading, SurfaceR2, inputs.Limits.R2);
        if (message.empty()) message = ReadNumberField(reading, SurfaceS1, inputs.Limits.S1);
        if (message.empty()) message = ReadNumberField(reading, SurfaceS2, inputs.Limits.S2);
        if (message.empty()) message = CheckStructuralFields(reading, SurfaceS2 + 1);
    } catch (const TFloatFault&) {
        field = reading.Field;
        throw;
    }
    field = reading.Field;
    if (!message.empty()) return message;
    field = -1;
    inputs.RovX = object.Text("fx");
    inputs.RovY = object.Text("fy");
    inputs.RovZ = object.Text("fz");
    inputs.Options = options;
    inputs.Options.Grid = *ReadGrid(object.Text("grid"));
    inputs.Options.Mesh = *ReadMesh(object.Text("mesh"));
    inputs.Objects = {};
    return {};
}

TObjectEnd TSceneSampling::SampleObjects(std::span<const TSceneObject> objects,
                                         TFormulaParameters parameters,
                                         const TSurfaceOptions& options, bool always,
                                         const std::function<bool()>& cancelled,
                                         bool& wasCancelled) {
    wasCancelled = false;
    if (!SameParameterValues(parameters, SampledParameters)) {
        // Every object is sampled anew, also after a drawing cancelled part of the way.
        for (TSampledObject& held : Sampled)
            held.Valid = false;
        SampledParameters.assign(parameters.begin(), parameters.end());
    }
    Sampled.resize(objects.size());
    for (size_t k = 0; k < objects.size(); ++k) {
        TSampledObject& held = Sampled[k];
        const bool same = held.Valid && held.Texts == objects[k];
        if (same && !always) {
            if (held.End.Failed()) return held.End;
            if (held.Surface) held.Surface->Options.Shade = options.Shade;
            continue;
        }
        held.Texts = objects[k];
        held.Valid = false;
        if (!ObjectVisible(held.Texts)) {
            held.End = {};
            held.Valid = true;
            continue;
        }
        SampleObject(held, static_cast<int>(k) + 1, parameters, options, cancelled, wasCancelled);
        if (wasCancelled) return {};
        held.Valid = true;
        if (held.End.Failed()) return held.End;
    }
    return {};
}

TSceneSampling::TWork& TSceneSampling::Work() {
    if (!WorkState) WorkState = std::make_unique<TWork>();
    return *WorkState;
}
