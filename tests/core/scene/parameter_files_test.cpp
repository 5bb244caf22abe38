// A scene's parameters in scene files and share links: written and read back exactly, refused
// with their line or reason, and files and links without them as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene/scene_file.h"
#include "core/scene/share_link.h"

namespace {

using TTable = std::vector<TFormulaParameter>;

// The last number is the step, and 0 stands for no step. The second row has a step and the others
// have none, so both written forms are covered. 1.0 / 3 and 1e-7 test the number format: the
// tables are compared with ==, so a value printed with too few digits would fail.
const TTable Table{
    {"t", 0.5, 0, 1, 0},
    {"Amp", -2.25, -3, 1e-7, 0.125},
    {"w2", 1.0 / 3, 0.1, 6.28, 0},
};

TEST(ParameterSceneFileTest, WritesOneLineEachAfterTheChoicesAndReadsThemBack) {
    TPanelTexts texts;
    // The formula says amp while the table declares Amp. The reader keeps a formula as text, so
    // the spelling has to come back unchanged.
    texts[TEdit::RovZ] = "amp*sin(s)+t";
    TSurfaceOptions options;
    options.Axes = true;
    const std::vector<TSceneObject> objects{NewSceneObject(TObjectKind::Point, 1)};
    const std::string text = SceneText(texts, options, objects, Table);
    // One search string holds the whole run, so it fixes the order and the neighbours too: choices
    // first, then parameters in table order, then a blank line and the first section. A step of 0
    // is left out, which gives four items for t and five for Amp.
    const std::string lines = "axes = on\n"
                              "param = t 0.5 0 1\n"
                              "param = Amp -2.25 -3 1e-07 0.125\n"
                              "param = w2 0.3333333333333333 0.1 6.28\n"
                              "\n[point]\n";
    EXPECT_NE(text.find(lines), std::string::npos) << text;
    std::string error;
    const std::optional<TScene> scene = ReadSceneText(text, "lesson.txt", error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->Parameters, Table);
    EXPECT_EQ(scene->ParameterLines, (std::vector<int>{17, 18, 19}));
    EXPECT_EQ(scene->Texts[TEdit::RovZ], "amp*sin(s)+t");
    // Without parameters the file is the one without them.
    EXPECT_EQ(SceneText(texts, options, objects, {}), SceneText(texts, options, objects));
    EXPECT_EQ(SceneText(texts, options, objects).find("param"), std::string::npos);
}

TEST(ParameterSceneFileTest, RefusesBadParametersWithTheirLine) {
    struct TRow {
        std::string Text;
        std::string Error;
    };
    std::string nine;
    for (int k = 0; k < 9; ++k)
        nine += "param = p" + std::to_string(k) + " 0 0 1\n";
    const TRow rows[] = {
        {"param = a 1 0\n", "lesson.txt:1: param: not NAME VALUE MIN MAX (and a STEP): 'a 1 0'"},
        {"param = a 1 0 2 3 4\n",
         "lesson.txt:1: param: not NAME VALUE MIN MAX (and a STEP): 'a 1 0 2 3 4'"},
        {"param =\n", "lesson.txt:1: param: not NAME VALUE MIN MAX (and a STEP): ''"},
        {"\nparam = a 1,5 0 2\n", "lesson.txt:2: param: not a number: '1,5'"},
        {"param = a 3 0 2\n", "lesson.txt:1: param: the value 3 is outside 0 to 2"},
        {"param = a 1 2 0\n", "lesson.txt:1: param: the minimum 2 is more than the maximum 0"},
        {"param = a 1 0 2 -1\n", "lesson.txt:1: param: the step must be more than 0"},
        {"param = 2a 1 0 2\n",
         "lesson.txt:1: param: not a parameter's name (a letter, then letters or digits)"},
        {"param = R 1 0 2\n",
         "lesson.txt:1: param: 'R' is the formulas' own (r, s and pi cannot be parameters)"},
        {"param = cos 1 0 2\n", "lesson.txt:1: param: 'cos' is a function's name"},
        {"param = a 1 0 2\nfz = a\nparam = A 0 0 1\n",
         "lesson.txt:3: param: A is declared twice (first on line 1)"},
        {nine, "lesson.txt:9: param: more than 8 parameters"},
        {"[point]\nparam = a 1 0 2\n",
         "lesson.txt:2: param: the scene's inputs and choices come before the first section"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Text);
        std::string error;
        EXPECT_FALSE(ReadSceneText(row.Text, "lesson.txt", error));
        EXPECT_EQ(error, row.Error);
    }
}

TEST(ParameterShareLinkTest, CarriesTheParametersBeforeTheObjectsAndReadsThemBack) {
    TPanelTexts texts;
    texts[TEdit::RovZ] = "t";
    const std::vector<TSceneObject> objects{NewSceneObject(TObjectKind::Curve, 1)};
    // Only what differs from the defaults goes into the link, so of the texts just fz appears, and
    // a curve with default fields is a bare "curve=". Colons take the place of the file's blanks
    // between the items of a parameter.
    const std::string fragment = ShareFragment(texts, {}, objects, Table);
    EXPECT_EQ(fragment, "fz=t&param=t:0.5:0:1&param=Amp:-2.25:-3:1e-07:0.125&"
                        "param=w2:0.3333333333333333:0.1:6.28&curve=");
    std::string error;
    const std::optional<TSharedScene> scene = ReadShareFragment(fragment, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->Parameters, Table);
    EXPECT_EQ(scene->Objects.size(), 1u);
    EXPECT_EQ(ShareFragment(texts, {}, objects, {}), "fz=t&curve=");
}

TEST(ParameterShareLinkTest, RefusesHostileParameters) {
    struct TRow {
        std::string Fragment;
        std::string Error;
    };
    // Each piece starts with an ampersand to join it to the one before. The table drops the first
    // character with substr(1), so that the fragment starts with a name.
    std::string nine;
    for (int k = 0; k < 9; ++k)
        nine += "&param=p" + std::to_string(k) + ":0:0:1";
    // Values are checked after their %-escapes are decoded: %3Cb%3E is reported as <b>, and %0A is
    // refused as a control character without being echoed. 1e999 does not fit a double and nan is
    // no usable value, so both count as not a number. An escape cut off at the end is quoted as it
    // stood in the link.
    const TRow rows[] = {
        {"param=a:1:0", "the link's param 'a:1:0' is not NAME:VALUE:MIN:MAX (and :STEP)"},
        {"param=", "the link's param '' is not NAME:VALUE:MIN:MAX (and :STEP)"},
        {"param=a:1:0:2:1:1",
         "the link's param 'a:1:0:2:1:1' is not NAME:VALUE:MIN:MAX (and :STEP)"},
        {"param=a:1:0:1e999", "the link's param 'a:1:0:1e999': not a number: '1e999'"},
        {"param=a:nan:0:1", "the link's param 'a:nan:0:1': not a number: 'nan'"},
        {"param=a:5:0:1", "the link's param 'a:5:0:1': the value 5 is outside 0 to 1"},
        {"param=a%0A:0:0:1",
         "the link's param is not text: a control character or a byte that is not UTF-8"},
        {"param=%3Cb%3E:0:0:1",
         "the link's param '<b>:0:0:1': not a parameter's name (a letter, then letters or "
         "digits)"},
        {"param=sqrt:0:0:1", "the link's param 'sqrt:0:0:1': 'sqrt' is a function's name"},
        {"param=a:0:0:1&param=A:0:0:1", "the link declares A twice"},
        {nine.substr(1), "the link declares more than 8 parameters"},
        {"point=&param=a:0:0:1",
         "the link gives 'param' after its first object: the inputs and choices come first"},
        {"param=a:0:0:1%", "the link's 'param=a:0:0:1%' has a broken %-escape"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Fragment);
        std::string error;
        EXPECT_FALSE(ReadShareFragment(row.Fragment, error));
        EXPECT_EQ(error, row.Error);
    }
}

} // namespace
