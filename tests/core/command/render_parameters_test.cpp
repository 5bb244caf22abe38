// The renderer's --param and --animate: the run's parameters from scene files and options in
// their order, the frames' values, each frame's inputs the single drawing's at its value, and
// the exit statuses of bad ones.
#include "core/command/render_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/command/render_run.h"
#include "core/output/picture_output.h"
#include "render/turntable.h"

namespace {

namespace fs = std::filesystem;

// Runs both steps the renderer takes before drawing, parsing and then checking. A failure in
// either gives nullopt with the reason in error, which the tests print when their ASSERT_TRUE
// fails.
std::optional<TDrawingRun> Check(const std::vector<std::string_view>& arguments,
                                 std::string& error) {
    const std::optional<TRenderOptions> options = ParseRenderOptions(arguments, error);
    if (!options) return std::nullopt;
    return CheckDrawingRun(*options, false, error);
}

class RenderParametersTest : public testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share files or
        // remove each other's folder.
        Folder = fs::temp_directory_path() /
                 ("render-parameters-" +
                  std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (Folder / name).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before a caller hands its path to the renderer.
        std::ofstream(path) << text;
        return path;
    }

    fs::path Folder;
};

TEST_F(RenderParametersTest, ParamOptionsApplyAfterTheScenesInTheirOrder) {
    const std::string scene = Write("tube.scene", "fz = t*sin(s)\nparam = t 1 0 4 0.5\n");
    std::string error;
    // One declaration of a stands before the scene and one after it, and T is written in the other
    // case than the scene's t. The scene's parameter still comes first in the table, T=3 changes
    // only its value, and the second a replaces both value and range: 2 in 0 to 3 becomes 1 in 1
    // to 2.
    const std::optional<TDrawingRun> run = Check({"--param", "a=2:0:3", "--scene", scene, "--param",
                                                  "T=3", "--param", "a=1:1:2", "-o", "x.png"},
                                                 error);
    ASSERT_TRUE(run) << error;
    // The scene's t with its step, its value set; a declared before, then declared anew.
    const std::vector<TFormulaParameter> expected{{"t", 3, 0, 4, 0.5}, {"a", 1, 1, 2, 0}};
    EXPECT_EQ(run->Parameters, expected);
    EXPECT_FALSE(run->Animation);
    EXPECT_EQ(run->Frames, 0);
}

TEST_F(RenderParametersTest, AnimateDeclaresWhatNothingElseDoes) {
    std::string error;
    std::optional<TDrawingRun> run = Check({"--animate", "w=3:1:5", "-o", "w.gif"}, error);
    ASSERT_TRUE(run) << error;
    // The frames run down from 3 to 1, but a range needs its minimum first, so it is declared as 1
    // to 3. The direction is kept in the animation's From and To, and the value is From.
    EXPECT_EQ(run->Parameters, (std::vector<TFormulaParameter>{{"w", 3, 1, 3, 0}}));
    ASSERT_TRUE(run->Animation);
    // An index into run->Parameters, so it depends on the order of that table: 0 here, 1 below
    // where q is declared before w.
    EXPECT_EQ(run->Animation->Parameter, 0u);
    EXPECT_EQ(run->Animation->From, 3);
    EXPECT_EQ(run->Animation->To, 1);
    EXPECT_EQ(run->Frames, 5);
    // A declared one keeps its range; the frames start at FROM.
    run = Check(
        {"--param", "q=0:-1:1", "--param", "w=0:-5:5", "--animate", "W=-5:5:11", "-o", "w%02d.png"},
        error);
    ASSERT_TRUE(run) << error;
    EXPECT_EQ(run->Parameters[1], (TFormulaParameter{"w", -5, -5, 5, 0}));
    EXPECT_EQ(run->Animation->Parameter, 1u);
    ASSERT_TRUE(run->Numbered);
}

// Frame k of n lies k/(n-1) of the way, so frame 3 of 5 from 0 to 1 is 3/4. A single frame has no
// step to divide by and takes FROM. The comparisons are exact, with no tolerance.
TEST(AnimationValueTest, RunsFromFromToToOnEvenSteps) {
    EXPECT_EQ(AnimationValue(2, 7, 0, 1), 2);
    EXPECT_EQ(AnimationValue(0, 1, 0, 5), 0);
    EXPECT_EQ(AnimationValue(0, 1, 1, 5), 0.25);
    EXPECT_EQ(AnimationValue(0, 1, 3, 5), 0.75);
    EXPECT_EQ(AnimationValue(0, 1, 4, 5), 1);
    EXPECT_EQ(AnimationValue(0.1, 0.7, 2, 3), 0.7); // the last frame is TO, not a sum's rounding
    EXPECT_EQ(AnimationValue(3, 1, 1, 3), 2);
    EXPECT_EQ(AnimationValue(0, 1, 1, 4), 1.0 / 3);
    // TO minus FROM would be 2e308, more than a double holds, so the middle frame comes out as 0
    // only if that difference is never formed.
    EXPECT_EQ(AnimationValue(-1e308, 1e308, 1, 3), 0);
}

// What a picture holds, as bytes.
std::vector<unsigned char> Bytes(const TPicture& picture) {
    // Takes whole lines as stored, BytesPerLine each, so any padding is compared too. The cast
    // comes before the multiplication to keep the product out of int.
    const auto* first = picture.Bytes();
    return {first, first + static_cast<size_t>(picture.BytesPerLine()) * picture.Height()};
}

TEST_F(RenderParametersTest, EachFrameIsTheSingleDrawingAtItsValue) {
    std::string error;
    const std::optional<TDrawingRun> run =
        Check({"--fx", "sin(r)*(4+t*cos(s))", "--fy", "cos(r)*(4+t*cos(s))", "--fz", "t*sin(s)",
               "--curve", "fz=t;r1=-6;r2=6", "--animate", "t=0.5:3:6", "-o", "t.gif"},
              error);
    ASSERT_TRUE(run) << error;
    static TPicture frame, single;
    for (int k = 0; k < run->Frames; ++k) {
        SCOPED_TRACE(k);
        // Built anew from the run for each frame, so that no value set for one frame carries over
        // into the next.
        TDrawingInputs inputs;
        inputs.Options = run->Options;
        inputs.Objects = run->Objects;
        inputs.Parameters = run->Parameters;
        TDrawingEnd end;
        ASSERT_TRUE(ReadInputs(run->Texts, inputs, end));
        // Declared beside the inputs, not inside a call, so that it lives until DrawPicture has
        // finished with them.
        std::vector<TFormulaParameter> parameters;
        SetFrameInputs(*run, k, inputs, parameters);
        ASSERT_EQ(DrawPicture(inputs, run->Size, frame).Message, "");
        // Six frames from 0.5 to 3 are 0.5 apart, so k = 3 gives 2. Halves are exact in binary and
        // in the six decimals of to_string, so the option's text reads back as the frame's very
        // value and the bytes can be equal.
        const std::string value = std::to_string(0.5 + k * 0.5);
        std::string singleError;
        const std::optional<TDrawingRun> one =
            Check({"--fx", "sin(r)*(4+t*cos(s))", "--fy", "cos(r)*(4+t*cos(s))", "--fz", "t*sin(s)",
                   "--curve", "fz=t;r1=-6;r2=6", "--param", "t=" + value + ":0:4", "-o", "t.png"},
                  singleError);
        ASSERT_TRUE(one) << singleError;
        TDrawingInputs singleInputs;
        singleInputs.Options = one->Options;
        singleInputs.Objects = one->Objects;
        singleInputs.Parameters = one->Parameters;
        ASSERT_TRUE(ReadInputs(one->Texts, singleInputs, end));
        ASSERT_EQ(DrawPicture(singleInputs, one->Size, single).Message, "");
        EXPECT_EQ(Bytes(frame), Bytes(single));
    }
}

// The exit status and standard error of a command line, without running any animation.
struct TCommandCase {
    std::vector<std::string_view> Arguments;
    std::string Error;
};

// Stands in for the animation runner. ADD_FAILURE does not return, so the command still ends and
// its row's other checks run.
int NoAnimation(const TDrawingRun&) {
    ADD_FAILURE() << "no animation runs for a usage error";
    return 0;
}

TEST(RenderParametersCommandTest, BadParametersAreUsageErrorsNamingTheOption) {
    // Each Error leaves out the program's name and the help hint, which the loop adds. The
    // option's text is quoted as typed, except that a control byte is written as \x1b.
    const TCommandCase cases[] = {
        {{"--param", "a=1", "-o", "x.png"},
         "--param: 'a=1': the scene declares no parameter a: declare it with NAME=VALUE:MIN:MAX"},
        {{"--param", "a=3:0:2", "-o", "x.png"},
         "--param: 'a=3:0:2': the value 3 is outside 0 to 2"},
        {{"--param", "a=1:0:2", "--param", "A=1:0:2:", "-o", "x.png"},
         "--param: 'A=1:0:2:': not NAME=VALUE or NAME=VALUE:MIN:MAX"},
        {{"--param", "=1:0:2", "-o", "x.png"}, "--param: '=1:0:2': a parameter needs a name"},
        {{"--param", "a\x1b=1:0:2", "-o", "x.png"},
         "--param: 'a\\x1b=1:0:2': not a parameter's name (a letter, then letters or digits)"},
        {{"--animate", "t=0:1:1001", "-o", "x.gif"},
         "--animate: 't=0:1:1001': FRAMES is not a number of frames from 1 to 1000: '1001'"},
        {{"--animate", "t=0:1:-1", "-o", "x.gif"},
         "--animate: 't=0:1:-1': FRAMES is not a number of frames from 1 to 1000: '-1'"},
        {{"--animate", "t=0:1:2:3", "-o", "x.gif"},
         "--animate: 't=0:1:2:3': not NAME=FROM:TO:FRAMES"},
        {{"--animate", "t=0:1:4", "--turntable", "4", "-o", "x.gif"},
         "--animate and --turntable do not go together: give one of them"},
        {{"--eval", "a", "--param", "a=1:0:2"},
         "--eval prints one value; it does not go with --param"},
    };
    for (const TCommandCase& row : cases) {
        SCOPED_TRACE(row.Error);
        testing::internal::CaptureStderr();
        const int status = RunRenderCommand(row.Arguments, false, NoAnimation, "test");
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, ExitUsage);
        EXPECT_EQ(error, "linpersp-render: " + row.Error + "\nTry 'linpersp-render --help'.\n");
    }
}

TEST_F(RenderParametersTest, AFailingValueEndsTheDrawingWithItsMessage) {
    // An earlier picture at the output path shows whether a failed drawing touches the file.
    const std::string path = Write("keep.png", "old picture");
    testing::internal::CaptureStderr();
    // The option itself is good, as 1 lies in 0 to 2; only evaluating 1/(a-1) fails. Hence the
    // bare message without the program's name or hint, and ExitMessage instead of ExitUsage.
    const int status = RunRenderCommand({"--fz", "1/(a-1)", "--param", "a=1:0:2", "-o", path},
                                        false, NoAnimation, "test");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Dělení nulou\n");
    EXPECT_EQ(status, ExitMessage);
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old picture");
}

} // namespace
