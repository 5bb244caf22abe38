// The line under a drawing's message: the formula that the drawing's own report points at.
#include "core/drawing/message_problems.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/drawing/scene_drawing.h"
#include "core/formula/messages.h"
#include "tests/support/test_scenes.h"
#include "tests/support/test_support.h"

namespace {

// Message is what SceneMessage gives, with the object and field in front unless the panel's
// surface is at fault. Line is the explanation below it, empty when there is none to give.
struct TCase {
    const char* Name;
    TTestScene Scene;
    const char* Message;
    const char* Line;
};

TEST(MessageProblemsTest, NamesTheFormulaTheDrawingsMessageComesFrom) {
    // Characters count from 1, so in "2s" the fault is at 2. Objects are numbered within their
    // kind: the panel's surface is surface 1, an added one surface 2, and a point after a curve is
    // still point 1. Division by zero comes from a value, not from how the formula is written, so
    // its line is empty.
    const TCase cases[] = {
        {"the panel's y", TTestScene{}.Panel({{TEdit::RovY, "cosh(s)"}}), "Chybny vyraz",
         "y(r,s), character 1 (\"cosh(s)\"): unknown word \"cosh\"; the words are r, s, pi, and "
         "the functions sin cos exp ln arctan tan sqr sqrt abs arcsin arccos fa"},
        {"the panel's z, its structure", TTestScene{}.Panel({{TEdit::RovZ, "2s"}}), "Chybný výraz",
         "z(r,s), character 2 (\"2s\"): an operator is missing before \"s\""},
        {"an added surface's field", TTestScene{}.Add(TObjectKind::Surface, {{"fy", "sin r"}}),
         "surface 2, y(r,s): Chybny vyraz",
         "surface 2, y(r,s), character 1 (\"sin r\"): \"sin\" takes its argument in "
         "parentheses, as sin(r)"},
        {"a point's coordinate",
         TTestScene{}.Add(TObjectKind::Curve, {}).Add(TObjectKind::Point, {{"z", "1.2.3"}}),
         "point 1, z: Chybne cislo",
         "point 1, z, character 1 (\"1.2.3\"): the number \"1.2.3\" has more than one point"},
        {"another message", TTestScene{}.Panel({{TEdit::RovX, "1/(r-r)"}}), "Dělení nulou", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        picture.PrepareImage(PictureWidth, PictureHeight);
        TSceneSampling sampling;
        TRecordingHost host;
        TDrawingReport report;
        // Fills the report that both checks read: Message is the bare text and Source tells which
        // object and field it came from.
        DrawTestScene(c.Scene, sampling, picture, host, report);
        EXPECT_EQ(SceneMessage(c.Scene.Objects, report.Source, report.Message), c.Message);
        EXPECT_EQ(MessageProblemLine(report.Message, report.Source, c.Scene.Texts, c.Scene.Objects, {}),
                  c.Line);
    }
}

} // namespace
