// Scene files: a table of files good and bad, the round trip of any texts, and files that
// cannot be read.
#include "core/scene/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Exercises the reading and writing of scene text from three sides: tables of fixed inputs with
// the exact result or error expected, a round trip of odd and random texts through SceneText and
// ReadSceneText, and real files in a temporary folder. The readers return an optional scene and
// fill an error string, so a test settles whether there is a scene before it looks into one.
// Expected texts start from a default TPanelTexts, so a row lists just what its input changes.
// Errors are compared whole, so a change of wording in the reader needs the same change here.
struct TSceneText {
    std::string Name;
    std::string Text;
    std::vector<std::pair<TEdit, std::string>> Values; // the texts that differ from the defaults
    std::string Error;                                 // "" for a good file
};

// GoogleTest finds this by argument lookup and prints the row's name for the test parameter, where
// it would otherwise dump the struct's bytes.
void PrintTo(const TSceneText& row, std::ostream* out) {
    *out << row.Name;
}

class SceneTextTest : public testing::TestWithParam<TSceneText> {};

TEST_P(SceneTextTest, ReadsTheValuesOrNamesTheLine) {
    const TSceneText& row = GetParam();
    std::string error;
    // The second argument is the name the reader puts before the line number in its errors, which
    // is why the expected ones begin with "lesson.txt:".
    const std::optional<TScene> scene = ReadSceneText(row.Text, "lesson.txt", error);
    EXPECT_EQ(error, row.Error);
    // A refused text must give no scene at all, not a partly filled one. The return keeps the
    // checks below from dereferencing an empty optional.
    if (!row.Error.empty()) {
        EXPECT_FALSE(scene);
        return;
    }
    ASSERT_TRUE(scene);
    TPanelTexts expected;
    for (const auto& [edit, text] : row.Values)
        expected[edit] = text;
    // Goes through the inputs in InputFields, not just those the row names, so a value stored
    // under the wrong input or a default that got changed fails too.
    for (const TInputField& field : InputFields) {
        SCOPED_TRACE(field.Option);
        EXPECT_EQ(scene->Texts[field.Edit], expected[field.Edit]);
    }
}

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
         "fx, fy, fz, alpha, beta, distance, grid, mesh, shade)"},
        {"an option's dashes are no name",
         "--x1 = 1\n",
         {},
         "lesson.txt:1: unknown name \"--x1\" (the names are x1, x2, y1, y2, r1, r2, s1, s2, "
         "fx, fy, fz, alpha, beta, distance, grid, mesh, shade)"},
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
    // Several of these look like the format's own syntax and must still come back as plain text:
    // "# hash" is no comment, "= equals" is no nameless line, and the four characters \x41 must
    // not turn into "A". "\xE2\x80" is a UTF-8 sequence cut short.
    const std::vector<std::string> odd = {
        "",     " leading", "trailing\t", "\"quoted\"", "back\\slash", "line\nbreak",
        "cr\r", "\x01\x7F", "r\xFF\xFEs", "# hash",     "= equals",    "m\xC3\xADsto",
        "  ",   "a\"",      "sin(r)",     "\xE2\x80",   "x = y",       "\\x41",
    };
    // The seed is fixed and the numbers are reduced with % instead of a standard distribution,
    // whose results differ between libraries, so a failing round can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        TPanelTexts texts;
        for (std::string& text : texts.Text) {
            text = odd[random() % odd.size()];
            // The first 100 rounds use the listed texts as they are; the later ones append 0 to 5
            // bytes of any value, zero bytes included.
            if (round >= 100) { // random bytes too
                for (int k = random() % 6; k > 0; --k)
                    text += static_cast<char>(random() % 256);
            }
        }
        std::string error;
        const std::optional<TScene> scene = ReadSceneText(SceneText(texts), "saved", error);
        ASSERT_TRUE(scene) << error;
        for (size_t i = 0; i < texts.Text.size(); ++i) {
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
    TSurfaceOptions fine;
    fine.Grid = {160, 40};
    fine.Mesh = 4;
    fine.Shade = true;
    // Differs from the defaults in the mesh alone. Its row also spells out shade = off and grid =
    // 80x20, which must therefore read as the default values.
    TSurfaceOptions noMesh;
    noMesh.Mesh = 0;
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
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Text);
        std::string error;
        const std::optional<TScene> scene = ReadSceneText(row.Text, "s", error);
        EXPECT_EQ(error, row.Error);
        // Options are compared for good rows only; the {} in a refused row just fills the member.
        if (*row.Error == '\0') {
            ASSERT_TRUE(scene);
            EXPECT_EQ(scene->Options, row.Options);
        }
    }
}

TEST(SceneChoicesTest, WritesOnlyTheChoicesThatDifferAndReadsThemBack) {
    const TPanelTexts texts;
    // Leaving out the options must mean the same as passing the default ones.
    EXPECT_EQ(SceneText(texts, TSurfaceOptions{}), SceneText(texts));
    EXPECT_EQ(SceneText(texts).find("grid"), std::string::npos);
    TSurfaceOptions options;
    options.Mesh = 0;
    // Choices come after the last text, distance, which is written even though it still has its
    // default of 15.
    EXPECT_TRUE(SceneText(texts, options).ends_with("distance = 15\nmesh = 0\n"));
    // 1000 and 1 are the largest and smallest sides a grid may have, so both ends of the range
    // make the round trip. The mesh stays 0 from above.
    options.Grid = {1000, 1};
    options.Shade = true;
    EXPECT_TRUE(SceneText(texts, options)
                    .ends_with("distance = 15\ngrid = 1000x1\nmesh = 0\nshade = on\n"));
    std::string error;
    const std::optional<TScene> scene = ReadSceneText(SceneText(texts, options), "saved", error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->Options, options);
}

TEST(SceneFileTest, WritesAndReadsAFileAndNamesOneThatCannotBeRead) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("scene-test-" + std::to_string(getpid()));
    fs::create_directories(folder);
    TPanelTexts texts;
    texts[TEdit::RovZ] = "sqr(r)-sqr(s)";
    const std::string path = (folder / "saddle.scene").string();
    // An empty string means the file was written; the read below depends on it, hence ASSERT.
    ASSERT_EQ(WriteSceneFile({path, false}, texts), "");
    std::string error;
    const std::optional<TScene> scene = ReadSceneFile(path, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->Texts[TEdit::RovZ], "sqr(r)-sqr(s)");

    const std::string large = (folder / "large.scene").string();
    // One byte over the limit, and all of it a single comment line, so that size is the only
    // reason to refuse it. The unnamed stream closes at the end of this statement, which puts the
    // bytes in the file before it is read.
    std::ofstream(large) << std::string(MaxSceneBytes + 1, '#');
    struct TCase {
        std::string Path;
        std::string Error;
    };
    // The first two errors end in the system's own wording for a missing file and for a directory.
    for (const TCase& row : std::vector<TCase>{
             {(folder / "none.scene").string(),
              (folder / "none.scene").string() + ": cannot read: No such file or directory"},
             {folder.string(), folder.string() + ": cannot read: Is a directory"},
             {large, large + ": too large for a scene file (more than 1 MiB)"},
         }) {
        SCOPED_TRACE(row.Path);
        EXPECT_FALSE(ReadSceneFile(row.Path, error));
        // The same string serves each call, so a failed read has to replace the previous message,
        // not add to it.
        EXPECT_EQ(error, row.Error);
    }
    // The loop uses EXPECT, which carries on after a failure, so a wrong message there still
    // reaches this removal.
    fs::remove_all(folder);
}

} // namespace
