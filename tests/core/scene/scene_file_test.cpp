// Scene files: a table of files good and bad, the round trip of any texts, and files that
// cannot be read.
#include "core/scene/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One file and what reading it must give. Values is left empty in the rows that expect an error,
// since the test returns before it looks at them.
struct TSceneText {
    std::string Name;
    std::string Text;
    std::vector<std::pair<TEdit, std::string>> Values; // the texts that differ from the defaults
    std::string Error;                                 // "" for a good file
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the row type. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const TSceneText& row, std::ostream* out) {
    *out << row.Name;
}

// The fixture has no state; it only ties the row type to TEST_P and to the table below.
class SceneTextTest : public testing::TestWithParam<TSceneText> {};

TEST_P(SceneTextTest, ReadsTheValuesOrNamesTheLine) {
    const TSceneText& row = GetParam();
    std::string error;
    const std::optional<TScene> scene = ReadSceneText(row.Text, "lesson.txt", error);
    // Compared for good files as well, so a successful read must leave the error empty.
    EXPECT_EQ(error, row.Error);
    if (!row.Error.empty()) {
        EXPECT_FALSE(scene);
        return;
    }
    ASSERT_TRUE(scene);
    // Starts from the default texts, and the row then overwrites the ones it names. The loop over
    // all the input fields therefore also catches an input that changed without being in the file.
    TPanelTexts expected;
    for (const auto& [edit, text] : row.Values)
        expected[edit] = text;
    for (const TInputField& field : InputFields) {
        SCOPED_TRACE(field.Option);
        EXPECT_EQ(scene->Texts[field.Edit], expected[field.Edit]);
    }
}

// A hash begins a comment only at the start of a line, and the first equals sign ends the name, so
// "fx = #1=2" gives "#1=2". Blanks around a value are dropped unless it is quoted. An \x escape
// takes exactly two hex digits: \x09d is a tab followed by the letter d. The bytes C0 AF are an
// overlong form of a slash and ED A0 80 encodes a surrogate, which UTF-8 forbids although both
// look like well-formed sequences. The unknown-name messages list every accepted name, so a new
// name changes them.
INSTANTIATE_TEST_SUITE_P(
    Files, SceneTextTest,
    testing::ValuesIn(std::vector<TSceneText>{
        {"empty: all defaults", "", {}, ""},
        {"missing names keep the defaults, blanks around do not count",
         "# a saddle\n\n  fz   =   sin(r)*cos(s)   \nr1=-3\n\talpha =\t45\n",
         {{TEdit::RovZ, "sin(r)*cos(s)"}, {TEdit::R1, "-3"}, {TEdit::Alfa, "45"}},
         ""},
        {"values as typed: commas, signs, a hash, an equals sign, empty",
         "distance = 2,5\nfx = #1=2\nfy =\nx1 = +7.\n",
         {{TEdit::D, "2,5"}, {TEdit::RovX, "#1=2"}, {TEdit::RovY, ""}, {TEdit::X1, "+7."}},
         ""},
        {"quotes keep blanks and escapes",
         "fx = \" sin(r) \"\nfy = \"a\\\"b\\\\c\\x09d\"  \nfz = \"\"\n",
         {{TEdit::RovX, " sin(r) "}, {TEdit::RovY, "a\"b\\c\td"}, {TEdit::RovZ, ""}},
         ""},
        {"a byte order mark, CRLF lines, UTF-8 text",
         "\xEF\xBB\xBFx1 = -2\r\nfz = 2*s \xE2\x80\x93 r\r\n",
         {{TEdit::X1, "-2"}, {TEdit::RovZ, "2*s \xE2\x80\x93 r"}},
         ""},
        {"unknown name",
         "x1 = 1\ncolour = red\n",
         {},
         "lesson.txt:2: unknown name \"colour\" (the names are x1, x2, y1, y2, r1, r2, s1, s2, "
         "fx, fy, fz, alpha, beta, distance, grid, mesh, shade, hiding, axes, param)"},
        {"an option's dashes are no name",
         "--x1 = 1\n",
         {},
         "lesson.txt:1: unknown name \"--x1\" (the names are x1, x2, y1, y2, r1, r2, s1, s2, "
         "fx, fy, fz, alpha, beta, distance, grid, mesh, shade, hiding, axes, param)"},
        {"repeated name",
         "# top\nbeta = 10\n\nbeta = 20\n",
         {},
         "lesson.txt:4: beta is given twice (first on line 2)"},
        {"a line without an equals sign",
         "x1 = 1\nx2 2\n",
         {},
         "lesson.txt:2: not a \"name = value\" line"},
        {"a line without a name", "= 5\n", {}, "lesson.txt:1: not a \"name = value\" line"},
        {"an unclosed quote", "fx = \"sin(r)\n", {}, "lesson.txt:1: no closing quote"},
        {"text after the quotes",
         "fx = \"r\" s\n",
         {},
         "lesson.txt:1: text after the closing quote"},
        {"a bad escape",
         "fx = \"\\q\"\n",
         {},
         "lesson.txt:1: a backslash in quotes must begin \\\\, \\\" or \\xHH"},
        {"not UTF-8", "x1 = 1\nfx = r\xFF\n", {}, "lesson.txt:2: not UTF-8 text"},
        {"an overlong UTF-8 form", "fx = \xC0\xAF\n", {}, "lesson.txt:1: not UTF-8 text"},
        {"a surrogate in UTF-8", "fx = \xED\xA0\x80\n", {}, "lesson.txt:1: not UTF-8 text"},
    }));

// Saving then opening gives back every text exactly: blanks at either end, quotes,
// backslashes, control characters, bytes that are not UTF-8, and plain texts.
TEST(SceneRoundTripTest, GivesBackEveryTextExactly) {
    // Each text would be damaged by writing it bare: blanks would be trimmed, quotes taken as
    // delimiters, a break would split the line. "\xE2\x80" is a UTF-8 sequence cut short, and
    // "\\x41" is a backslash followed by x41, which must not come back as the letter A.
    const std::vector<std::string> odd = {
        "",     " leading", "trailing\t", "\"quoted\"", "back\\slash", "line\nbreak",
        "cr\r", "\x01\x7F", "r\xFF\xFEs", "# hash",     "= equals",    "m\xC3\xADsto",
        "  ",   "a\"",      "sin(r)",     "\xE2\x80",   "x = y",       "\\x41",
    };
    // The seed is fixed and the standard defines the engine's sequence, so a round that fails will
    // fail again under the same number.
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        TPanelTexts texts;
        for (std::string& text : texts.Text) {
            text = odd[random() % odd.size()];
            // The first hundred rounds use the listed texts alone. The later ones append 0 to 5
            // bytes of any value, zero included, which a std::string can hold.
            if (round >= 100) { // random bytes too
                for (int k = random() % 6; k > 0; --k)
                    text += static_cast<char>(random() % 256);
            }
        }
        std::string error;
        const std::optional<TScene> scene = ReadSceneText(SceneText(texts), "saved", error);
        ASSERT_TRUE(scene) << error;
        for (size_t i = 0; i < texts.Text.size(); ++i) {
            // Stops at the first difference, because after one bad text the remaining comparisons
            // would only add noise.
            ASSERT_EQ(scene->Texts.Text[i], texts.Text[i]) << "round " << round << ", input " << i;
            EXPECT_EQ(scene->Line[i], static_cast<int>(i) + 2); // after the heading comment
        }
    }
}

// The drawing's choices: read from their lines, refused with the line and the reason, and
// written only where they differ from the defaults.
TEST(SceneChoicesTest, ReadsTheGridMeshAndShadingOrNamesTheLine) {
    struct TRow {
        const char* Text;
        TSurfaceOptions Options; // read, for a good file
        const char* Error;
    };
    // Differs from the defaults in grid, mesh and shading at once, so a choice that was read but
    // not stored would show.
    TSurfaceOptions fine;
    fine.Grid = {160, 40};
    fine.Mesh = 4;
    fine.Shade = true;
    // A mesh of 0 is a value of its own and not the same as "all", which is the default.
    TSurfaceOptions noMesh;
    noMesh.Mesh = 0;
    TSurfaceOptions exactWithAxes;
    exactWithAxes.Hiding = THiding::Exact;
    exactWithAxes.Axes = true;
    // The rows that expect TSurfaceOptions{} spell out defaults, so giving a default is the same
    // as leaving it out. Words are matched with their case, so Exact is refused. Blanks around a
    // value are dropped, but those inside "160 x 40" make it no grid. The quoted \x0a becomes a
    // real line break when read, and the message has to show it as an escape again to stay on one
    // line.
    const TRow rows[] = {
        {"fz = r\ngrid = 160x40\n mesh = 4 \nshade = on\n", fine, ""},
        {"mesh = 0\nshade = off\ngrid = 80x20\n", noMesh, ""},
        {"mesh = all\n", TSurfaceOptions{}, ""},
        {"grid = 0x20\n",
         {},
         "s:1: grid: not a grid: '0x20' (RxS, each side a whole number from 1 to 1000)"},
        {"x1 = 1\ngrid = 160 x 40\n",
         {},
         "s:2: grid: not a grid: '160 x 40' (RxS, each side a whole number from 1 to 1000)"},
        {"mesh = -2\n", {}, "s:1: mesh: not a mesh: '-2' (a whole number of at least 0, or all)"},
        {"shade = yes\n", {}, "s:1: shade: not on or off: 'yes'"},
        {"shade = on\nshade = on\n", {}, "s:2: shade is given twice (first on line 1)"},
        {"hiding = exact\naxes = on\n", exactWithAxes, ""},
        {"axes = off\nhiding = order\n", TSurfaceOptions{}, ""},
        {"hiding = Exact\n", {}, "s:1: hiding: not order or exact: 'Exact'"},
        {"hiding =\n", {}, "s:1: hiding: not order or exact: ''"},
        {"axes = 1\n", {}, "s:1: axes: not on or off: '1'"},
        {"grid = \"8\\x0ax2\"\n",
         {},
         "s:1: grid: not a grid: '8\\x0ax2' (RxS, each side a whole number from 1 to 1000)"},
        {"axes = on\naxes = off\n", {}, "s:2: axes is given twice (first on line 1)"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Text);
        std::string error;
        const std::optional<TScene> scene = ReadSceneText(row.Text, "s", error);
        EXPECT_EQ(error, row.Error);
        // An empty message marks a good row. Only then is there a scene to look into; the options
        // of the other rows are placeholders that are not compared.
        if (*row.Error == '\0') {
            ASSERT_TRUE(scene);
            EXPECT_EQ(scene->Options, row.Options);
        }
    }
}

TEST(SceneChoicesTest, WritesOnlyTheChoicesThatDifferAndReadsThemBack) {
    const TPanelTexts texts;
    // The default scene's file, byte for byte.
    EXPECT_EQ(SceneText(texts, TSurfaceOptions{}, {}),
              "# linpersp scene: the inputs of a drawing, as typed into the control panel\n"
              "x1 = -7\nx2 = 7\ny1 = -6.5\ny2 = 7.5\nr1 = 0\nr2 = 6.28\ns1 = 3.14\ns2 = 6.28\n"
              "fx = sin(r)*(4+2*cos(s))\nfy = cos(r)*(4+2*cos(s))\nfz = 2*sin(s)\n"
              "alpha = 30\nbeta = 25\ndistance = 15\n");
    TSurfaceOptions options;
    options.Mesh = 0;
    // Matching from the distance line to the end shows that no other choice was written.
    EXPECT_TRUE(SceneText(texts, options).ends_with("distance = 15\nmesh = 0\n"));
    options.Grid = {1000, 1};
    options.Shade = true;
    // The lines come in a fixed order, not the order of the assignments: Mesh was set before Grid,
    // yet the grid line comes first. 1000x1 uses both ends of the range allowed for a side.
    EXPECT_TRUE(SceneText(texts, options)
                    .ends_with("distance = 15\ngrid = 1000x1\nmesh = 0\nshade = on\n"));
    options.Hiding = THiding::Exact;
    options.Axes = true;
    EXPECT_TRUE(SceneText(texts, options).ends_with("shade = on\nhiding = exact\naxes = on\n"));
    std::string error;
    // Reads back a file with all five choices changed, so none can pass by falling back to its
    // default.
    const std::optional<TScene> scene = ReadSceneText(SceneText(texts, options), "saved", error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->Options, options);
}

// An added object as a test expects it: its kind, its number among its kind, and the fields
// that differ from the defaults of that number.
TSceneObject Expected(TObjectKind kind, int number,
                      std::vector<std::pair<std::string_view, std::string>> fields = {}) {
    // The number matters because some defaults, the colours among them, depend on it. An expected
    // object with the wrong number would differ in fields the row never mentions.
    TSceneObject object = NewSceneObject(kind, number);
    for (const auto& [name, text] : fields)
        object.Text(name) = text;
    return object;
}

// The counterpart of TSceneText for files with sections. Objects are listed in file order, the
// kinds mixed as they appear.
struct TSectionFile {
    std::string Name;
    std::string Text;
    std::vector<TSceneObject> Objects; // for a good file
    std::string Error;                 // "" for a good file
};

void PrintTo(const TSectionFile& row, std::ostream* out) {
    *out << row.Name;
}

class SceneSectionsTest : public testing::TestWithParam<TSectionFile> {};

// The number of objects is asserted before the loop indexes both lists. Kind and Texts are
// compared apart, so a failure tells a wrong section from a wrong field.
TEST_P(SceneSectionsTest, ReadsTheObjectsOrNamesTheLine) {
    const TSectionFile& row = GetParam();
    std::string error;
    const std::optional<TScene> scene = ReadSceneText(row.Text, "s", error);
    EXPECT_EQ(error, row.Error);
    if (!row.Error.empty()) {
        EXPECT_FALSE(scene);
        return;
    }
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->Objects.size(), row.Objects.size());
    for (size_t k = 0; k < row.Objects.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(scene->Objects[k].Kind, row.Objects[k].Kind);
        EXPECT_EQ(scene->Objects[k].Texts, row.Objects[k].Texts);
    }
}

// One header to a line and no fields, so the k-th point stands on line k of the text, or one
// further down after a heading line.
std::string Points(int count) {
    std::string text;
    for (int k = 0; k < count; ++k)
        text += "[point]\n";
    return text;
}

// Numbers run from 1, as the reader counts points, so each expected point gets the default colour
// of its place.
std::vector<TSceneObject> ExpectedPoints(int count) {
    std::vector<TSceneObject> points;
    for (int number = 1; number <= count; ++number)
        points.push_back(Expected(TObjectKind::Point, number));
    return points;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SceneSectionsTest,
    testing::ValuesIn(std::vector<TSectionFile>{
        {"no sections: no objects", "fz = r\n", {}, ""},
        {"empty sections keep their number's defaults: colours count within each kind",
         "alpha = 40\n[curve]\n[surface]\n\n[curve]\n[surface]\n[point]\n",
         {Expected(TObjectKind::Curve, 1, {{"colour", "#c81e1e"}}),
          Expected(TObjectKind::Surface, 2, {{"front", "#86ce6e"}, {"back", "#eba0c8"}}),
          Expected(TObjectKind::Curve, 2, {{"colour", "#1e3cc8"}}),
          Expected(TObjectKind::Surface, 3, {{"front", "#fadc5a"}, {"back", "#a096e6"}}),
          Expected(TObjectKind::Point, 1, {{"colour", "#c81e1e"}})},
         ""},
        {"fields as typed, quoted, in any order; comments and blanks between",
         "[surface]\n# a plane\n  fz = \" r + s \"\nmesh = 4\ngrid = 8x2\n"
         "\tfront = #FFFFFF \n visible = off\n[ point ]\nsize = 2.5\nx = \"a\\\"b\"\n",
         {Expected(TObjectKind::Surface, 2,
                   {{"fz", " r + s "},
                    {"mesh", "4"},
                    {"grid", "8x2"},
                    {"front", "#FFFFFF"},
                    {"visible", "off"}}),
          Expected(TObjectKind::Point, 1, {{"size", "2.5"}, {"x", "a\"b"}})},
         ""},
        {"formulas and numbers are the drawing's to read",
         "[curve]\nfx = sin(\nr1 = 2,5\nr2 =\n",
         {Expected(TObjectKind::Curve, 1, {{"fx", "sin("}, {"r1", "2,5"}, {"r2", ""}})},
         ""},
        {"a surface's own grid and mesh, and the same name in two sections",
         "grid = 160x40\n[surface]\ngrid = 4x4\n[surface]\ngrid = 5x5\n",
         {Expected(TObjectKind::Surface, 2, {{"grid", "4x4"}}),
          Expected(TObjectKind::Surface, 3, {{"grid", "5x5"}})},
         ""},
        {"fifteen objects", Points(15), ExpectedPoints(15), ""},
        {"sixteen objects",
         "# many\n" + Points(16),
         {},
         "s:17: more than 15 objects (a scene adds at most 15 surfaces, curves and points)"},
        {"unknown section",
         "fx = r\n[cube]\n",
         {},
         "s:2: unknown section \"[cube]\" (the sections are [surface], [curve] and [point])"},
        {"a section's name in another case",
         "[Surface]\n",
         {},
         "s:1: unknown section \"[Surface]\" (the sections are [surface], [curve] and [point])"},
        {"an unclosed section",
         "[curve\n",
         {},
         "s:1: unknown section \"[curve\" (the sections are [surface], [curve] and [point])"},
        {"a name of another kind",
         "[curve]\n[point]\nfx = 1\n",
         {},
         "s:3: unknown name \"fx\" in [point] (its names are x, y, z, colour, size, visible)"},
        {"an unknown name in a surface",
         "[surface]\ncolour = #000000\n",
         {},
         "s:2: unknown name \"colour\" in [surface] (its names are fx, fy, fz, r1, r2, s1, s2, "
         "grid, mesh, front, back, visible)"},
        {"an input after the first section",
         "[curve]\nalpha = 3\n",
         {},
         "s:2: alpha: the scene's inputs and choices come before the first section"},
        {"a choice after the first section",
         "[surface]\nhiding = exact\n",
         {},
         "s:2: hiding: the scene's inputs and choices come before the first section"},
        {"a surface's field in a curve",
         "[curve]\ngrid = 8x8\n",
         {},
         "s:2: unknown name \"grid\" in [curve] (its names are fx, fy, fz, r1, r2, steps, colour, "
         "width, visible)"},
        {"a field twice in one section",
         "[curve]\ncolour = #000000\n\ncolour = #000000\n",
         {},
         "s:4: colour is given twice (first on line 2)"},
        {"a line that is not name = value",
         "[point]\nx 1\n",
         {},
         "s:2: not a \"name = value\" line"},
        {"not UTF-8 in a section", "[point]\nx = \xC3\n", {}, "s:2: not UTF-8 text"},
        {"not a colour",
         "[surface]\nfront = red\n",
         {},
         "s:2: front: not a colour: 'red' (#rrggbb)"},
        {"the outlines' marker colour",
         "[point]\ncolour = #FEFEFE\n",
         {},
         "s:2: colour: not a colour the drawing can fill with: '#FEFEFE' (it marks the "
         "triangles' outlines)"},
        {"not a grid",
         "[surface]\ngrid = 0x4\n",
         {},
         "s:2: grid: not a grid: '0x4' (RxS, each side a whole number from 1 to 1000)"},
        {"not a mesh",
         "[surface]\nmesh = -1\n",
         {},
         "s:2: mesh: not a mesh: '-1' (a whole number of at least 0, or all)"},
        {"too many steps",
         "[curve]\nsteps = 100001\n",
         {},
         "s:2: steps: not a number of steps: '100001' (a whole number from 1 to 100000)"},
        {"too wide",
         "[curve]\nwidth = 101\n",
         {},
         "s:2: width: not a size in pixels: '101' (more than 0, at most 100)"},
        {"no size",
         "[point]\nsize = 0\n",
         {},
         "s:2: size: not a size in pixels: '0' (more than 0, at most 100)"},
        {"visible neither on nor off",
         "[point]\nvisible = no\n",
         {},
         "s:2: visible: not on or off: 'no'"},
        {"a quoted control character shown as its escape, on one line",
         "[point]\ncolour = \"#\\x0a\\x1b[31m\"\n",
         {},
         "s:2: colour: not a colour: '#\\x0a\\x1b[31m' (#rrggbb)"},
    }));

// Each field's line, for the messages of the numbers that the drawing reads later.
TEST(SceneSectionsTest, KeepsTheLineOfEveryField) {
    std::string error;
    const std::optional<TScene> scene =
        ReadSceneText("fz = r\n[point]\n\n[curve]\nr2 = 3\n# c\nr1 = x\n", "s", error);
    ASSERT_TRUE(scene) << error;
    ASSERT_EQ(scene->ObjectLines.size(), 2u);
    // A 0 means that the file does not give the field. The point's section is empty, so all its
    // entries stay 0.
    EXPECT_EQ(scene->ObjectLines[0], std::vector<int>(PointFields.size(), 0));
    std::vector<int> curve(CurveFields.size(), 0);
    curve[3] = 7; // r1
    curve[4] = 5; // r2
    EXPECT_EQ(scene->ObjectLines[1], curve);
}

TEST(SceneSectionsTest, WritesEveryFieldOfEachObjectAfterTheChoices) {
    TSurfaceOptions options;
    options.Axes = true;
    TSceneObject curve = NewSceneObject(TObjectKind::Curve, 1);
    // The blanks at both ends force quotes in the file, as the expected text shows; fields without
    // them are written bare.
    curve.Text("fy") = " r ";
    const std::string text =
        SceneText(TPanelTexts{}, options, {{curve, NewSceneObject(TObjectKind::Point, 1)}});
    // Unlike the choices, an object's fields are written even when they hold defaults. The section
    // then gives the same object whatever number it gets when read. A blank line comes before each
    // header.
    EXPECT_TRUE(text.ends_with("distance = 15\naxes = on\n"
                               "\n[curve]\nfx = r\nfy = \" r \"\nfz = 0\nr1 = 0\nr2 = 1\n"
                               "steps = 200\ncolour = #c81e1e\nwidth = 2\nvisible = on\n"
                               "\n[point]\nx = 0\ny = 0\nz = 0\ncolour = #c81e1e\nsize = 6\n"
                               "visible = on\n"))
        << text;
}

// Objects of every kind with hostile texts in their formulas and numbers, and values of their
// kinds in the other fields, come back exactly, each field from a line of its own.
TEST(SceneSectionsTest, RoundTripGivesBackEveryObjectExactly) {
    // Texts that look like other parts of the format, such as a section header or a comment, must
    // come back as plain values and not start a section or vanish.
    const std::vector<std::string> odd = {
        "",       " r ",         "[surface]", "[point] = 1", "# hash",       "a\"b\\c",
        "x = y",  "line\nbreak", "\x01\x7F",  "r\xFF",       "m\xC3\xADsto", "\\x41",
        "sin(r)", "\"",
    };
    // Fields of these kinds are checked on reading, so a random text would make the whole file be
    // refused. The values lie at the limits where there are any: grids of 1x1 and 1000x1000, 1 and
    // 100000 steps, 100 pixels. #fefeff is one step away from the refused #fefefe and must pass.
    const std::map<TFieldValue, std::vector<std::string>> values = {
        {TFieldValue::Grid, {"1x1", "1000x1000", "40x40"}},
        {TFieldValue::Mesh, {"0", "all", "7"}},
        {TFieldValue::Colour, {"#000000", "#FFffFF", "#fefeff"}},
        {TFieldValue::Steps, {"1", "100000"}},
        {TFieldValue::Pixels, {"0.5", "100", "1e1"}},
        {TFieldValue::Switch, {"on", "off"}},
    };
    std::mt19937 random(5);
    for (int round = 0; round < 100; ++round) {
        std::vector<TSceneObject> objects;
        // Gives 0 to MaxAddedObjects objects, both ends included, so an empty scene and a full one
        // can both occur.
        for (int k = random() % (MaxAddedObjects + 1); k > 0; --k) {
            // The cast relies on the three kinds having the values 0, 1 and 2. Texts starts empty
            // and the loop below fills it in the order of ObjectFields; any other order would put
            // values under the wrong names.
            TSceneObject object{static_cast<TObjectKind>(random() % 3), {}};
            for (const TObjectField& field : ObjectFields(object.Kind)) {
                const auto choices = values.find(field.Value);
                // A kind missing from the map is one the reader does not check, a formula or a
                // number, and draws from the odd texts. A new checked kind needs an entry above,
                // or its fields would get texts that are refused.
                const std::vector<std::string>& from =
                    choices == values.end() ? odd : choices->second;
                object.Texts.push_back(from[random() % from.size()]);
            }
            objects.push_back(std::move(object));
        }
        TPanelTexts texts;
        texts[TEdit::RovZ] = odd[random() % odd.size()];
        std::string error;
        const std::optional<TScene> scene =
            ReadSceneText(SceneText(texts, {}, objects), "saved", error);
        ASSERT_TRUE(scene) << "round " << round << ": " << error;
        EXPECT_EQ(scene->Texts.Text, texts.Text);
        ASSERT_EQ(scene->Objects, objects) << "round " << round;
        // Every field was written, so a 0 here would mean one whose line was not recorded.
        for (const std::vector<int>& lines : scene->ObjectLines)
            EXPECT_EQ(std::count(lines.begin(), lines.end(), 0), 0);
    }
}

TEST(SceneFileTest, WritesAndReadsAFileAndNamesOneThatCannotBeRead) {
    // The process id keeps test runs at the same time from sharing, and removing, each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("scene-test-" + std::to_string(getpid()));
    fs::create_directories(folder);
    TPanelTexts texts;
    texts[TEdit::RovZ] = "sqr(r)-sqr(s)";
    const std::string path = (folder / "saddle.scene").string();
    // The writer returns its error as text, and an empty one means success. Asserted, because the
    // read below needs the file.
    ASSERT_EQ(WriteSceneFile({path, false}, texts), "");
    std::string error;
    const std::optional<TScene> scene = ReadSceneFile(path, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->Texts[TEdit::RovZ], "sqr(r)-sqr(s)");

    const std::string large = (folder / "large.scene").string();
    // One byte over the limit, and all of it a single comment line, so only the size can be the
    // reason for refusal. The temporary stream closes at the end of the statement, so the file is
    // complete before it is read.
    std::ofstream(large) << std::string(MaxSceneBytes + 1, '#');
    struct TCase {
        std::string Path;
        std::string Error;
    };
    // The reasons after "cannot read" are the system's own wording. The folder itself is a path
    // that exists but has no contents to read as a file, so it needs a message of its own kind.
    for (const TCase& row : std::vector<TCase>{
             {(folder / "none.scene").string(),
              (folder / "none.scene").string() + ": cannot read: No such file or directory"},
             {folder.string(), folder.string() + ": cannot read: Is a directory"},
             {large, large + ": too large for a scene file (more than 1 MiB)"},
         }) {
        SCOPED_TRACE(row.Path);
        EXPECT_FALSE(ReadSceneFile(row.Path, error));
        // The same error string serves all the rows, so each failed read has to replace the
        // message of the one before, not add to it.
        EXPECT_EQ(error, row.Error);
    }
    fs::remove_all(folder);
}

} // namespace
