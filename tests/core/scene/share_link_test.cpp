// Share links: the texts and choices that differ from the defaults written into a fragment and
// read back, and every malformed fragment refused with its reason.
#include "core/scene/share_link.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Default texts give an empty fragment, so a link carries just what was changed. The second half
// goes through the full round trip: write the texts, check the fragment's characters, read it back
// and compare every text.
TEST(ShareLinkTest, CarriesTheChangedTextsReadablyAndReadsThemBack) {
    TPanelTexts texts;
    EXPECT_EQ(ShareFragment(texts), "");
    texts[TEdit::Alfa] = "60";
    texts[TEdit::RovZ] = "r*s";
    // alpha was set first, yet fz comes first: the order of writing does not depend on the order
    // of the changes. The * stays readable rather than becoming an escape.
    EXPECT_EQ(ShareFragment(texts), "fz=r*s&alpha=60"); // in the inputs' order
    // Everything a text may hold: the pair's own & and =, %, blanks, ^, markup, non-ASCII.
    texts[TEdit::RovX] = "a&b=c%d e^2 <b>\"x\"</b> \xc4\x9b";
    // An emptied text still differs from its default, so it has to be written as a name with
    // nothing after the =. Left out, it would come back as the default.
    texts[TEdit::D] = "";
    const std::string fragment = ShareFragment(texts);
    // The characters that would break a link or be taken for markup must not appear raw; they can
    // travel only as %-escapes.
    EXPECT_EQ(fragment.find_first_of(" <>\"^"), std::string::npos) << fragment;
    std::string error;
    const std::optional<TSharedScene> read = ReadShareFragment(fragment, error);
    // ASSERT, not EXPECT: the lines below dereference the optional, which must hold a scene by
    // then.
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Texts.Text, texts.Text);
    EXPECT_EQ(read->Options, TSurfaceOptions{});
}

// Each case pairs the grid, mesh and shade with the fragment they must give. A choice equal to its
// default is left out: {1000, 1}, 7, true gives all three pairs, while {80, 20}, 0, true would
// give no grid. A mesh of 0 is a choice of its own, distinct from EveryEdge.
TEST(ShareLinkTest, CarriesTheChoicesThatDifferAfterTheTexts) {
    TPanelTexts texts;
    texts[TEdit::Alfa] = "60";
    const struct {
        TSurfaceOptions Options;
        std::string Fragment;
    } cases[] = {
        {{}, "alpha=60"},
        {{{160, 40}, EveryEdge, false}, "alpha=60&grid=160x40"},
        {{{80, 20}, 0, false}, "alpha=60&mesh=0"},
        {{{80, 20}, EveryEdge, true}, "alpha=60&shade=on"},
        {{{1000, 1}, 7, true}, "alpha=60&grid=1000x1&mesh=7&shade=on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fragment);
        EXPECT_EQ(ShareFragment(texts, c.Options), c.Fragment);
        std::string error;
        // Reads the literal from the table rather than the writer's output, so a mistake shared by
        // writer and reader cannot cancel itself out.
        const std::optional<TSharedScene> read = ReadShareFragment(c.Fragment, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->Texts.Text, texts.Text);
        EXPECT_EQ(read->Options, c.Options);
    }
    // The defaults written out are read as the defaults; choices come in any order.
    std::string error;
    const std::optional<TSharedScene> read =
        ReadShareFragment("shade=off&mesh=all&grid=80x20&fz=s", error);
    ASSERT_TRUE(read) << error;
    // Pairs that name a default change nothing. Here they also stand before fz, so choices may
    // precede the inputs on reading although they are written after them.
    EXPECT_EQ(read->Options, TSurfaceOptions{});
    EXPECT_EQ(read->Texts[TEdit::RovZ], "s");
}

TEST(ShareLinkTest, ReadsWhatBrowsersLeaveOrAdd) {
    std::string error;
    // An empty fragment, empty pairs and escapes in either case.
    const std::optional<TSharedScene> read =
        ReadShareFragment("&fx=sin%28r%29&&beta=%2d5&grid=%31%36%30x40", error);
    // The leading & and the double && make empty pairs, which are skipped. %28 and %29 become the
    // parentheses, %2d with a lower-case digit the minus sign, and %31%36%30 spells 160 before the
    // grid is parsed.
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Texts[TEdit::RovX], "sin(r)");
    EXPECT_EQ(read->Texts[TEdit::Beta], "-5");
    // A text the fragment does not name keeps its default.
    EXPECT_EQ(read->Texts[TEdit::Alfa], "30");
    EXPECT_EQ(read->Options.Grid, (TGridSize{160, 40}));
    // An empty fragment is a valid scene with everything at its default, not an error.
    EXPECT_TRUE(ReadShareFragment("", error));
    // A "+" is a plus, as formulas need, and an "=" in a value belongs to it.
    EXPECT_EQ(ReadShareFragment("fz=r+s=", error)->Texts[TEdit::RovZ], "r+s=");
}

// The table also fixes which check comes first. The overlong run of a's has no = either, but is
// refused for its length; grid=1%0ax2 is refused for its control character before its shape as a
// grid is looked at.
TEST(ShareLinkTest, RefusesMalformedFragmentsWithTheirReason) {
    const struct {
        std::string Fragment;
        std::string Reason;
    } cases[] = {
        {std::string(MaxShareFragmentBytes + 1, 'a'), "the link's scene is longer than 16 KB"},
        {"alpha=6%", "the link's 'alpha=6%' has a broken %-escape"},
        {"alpha=6%g0", "the link's 'alpha=6%g0' has a broken %-escape"},
        {"alpha", "the link's 'alpha' is not name=value"},
        {"gamma=1", "the link names 'gamma', which is no input or choice"},
        {"--alpha=1", "the link names '--alpha', which is no input or choice"},
        {"Grid=80x20", "the link names 'Grid', which is no input or choice"},
        {"alpha=1&alpha=2", "the link gives alpha twice"},
        {"grid=80x20&grid=80x20", "the link gives grid twice"},
        {"fx=%0a", "the link's fx is not text: a control character or a byte that is not UTF-8"},
        {"fx=%ff", "the link's fx is not text: a control character or a byte that is not UTF-8"},
        {"grid=1%0ax2",
         "the link's grid is not text: a control character or a byte that is not UTF-8"},
        {"grid=0x5",
         "the link's grid is not a grid: '0x5' (RxS, each side a whole number from 1 to 1000)"},
        {"grid=80x1001", "the link's grid is not a grid: '80x1001' (RxS, each side a whole "
                         "number from 1 to 1000)"},
        {"grid=80*20",
         "the link's grid is not a grid: '80*20' (RxS, each side a whole number from 1 to 1000)"},
        {"grid=",
         "the link's grid is not a grid: '' (RxS, each side a whole number from 1 to 1000)"},
        {"mesh=-1", "the link's mesh is not a mesh: '-1' (a whole number of at least 0, or all)"},
        {"mesh=2.5", "the link's mesh is not a mesh: '2.5' (a whole number of at least 0, or all)"},
        {"shade=yes", "the link's shade is not on or off: 'yes'"},
        {"shade=ON", "the link's shade is not on or off: 'ON'"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters because the first fragment is over 16 KB and would flood a
        // failure's output.
        SCOPED_TRACE(c.Fragment.substr(0, 40));
        // Declared inside the loop so that a reason left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(ReadShareFragment(c.Fragment, error));
        EXPECT_EQ(error, c.Reason);
    }
    // Exactly 16 KB is read.
    std::string error;
    // The limit counts the whole fragment, names included: 3 bytes of "fx=" and
    // MaxShareFragmentBytes - 3 of formula meet it exactly.
    EXPECT_TRUE(ReadShareFragment("fx=" + std::string(MaxShareFragmentBytes - 3, 'r'), error))
        << error;
}

TEST(ShareLinkTest, CarriesTheHidingAndAxesAndTheObjectsAfterTheTexts) {
    TPanelTexts texts;
    texts[TEdit::Beta] = "40";
    TSurfaceOptions options;
    options.Hiding = THiding::Exact;
    options.Axes = true;
    // Added surfaces are numbered from 2, since the panel's own surface is the first; curves and
    // points start at 1. The numbers matter because an object's defaults, such as its colours,
    // depend on them.
    std::vector<TSceneObject> objects{
        NewSceneObject(TObjectKind::Surface, 2), NewSceneObject(TObjectKind::Curve, 1),
        NewSceneObject(TObjectKind::Surface, 3), NewSceneObject(TObjectKind::Point, 1)};
    objects[0].Text("fz") = "r*s";
    objects[0].Text("grid") = "8x8";
    objects[3].Text("colour") = "#000000";
    // Only the fields that differ from the defaults of the object's number: the second surface's
    // own colours are not written.
    const std::string fragment = ShareFragment(texts, options, objects);
    // A bare kind with an empty value begins an object, and the fields after it belong to that
    // object until the next kind. The untouched curve and second surface are still written as bare
    // markers, or they would be lost. The # of a colour becomes %23.
    EXPECT_EQ(fragment, "beta=40&hiding=exact&axes=on&surface=&fz=r*s&grid=8x8&curve=&surface=&"
                        "point=&colour=%23000000");
    std::string error;
    const std::optional<TSharedScene> read = ReadShareFragment(fragment, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Texts.Text, texts.Text);
    EXPECT_EQ(read->Options, options);
    EXPECT_EQ(read->Objects, objects);
    // Written with another object's colours, a surface carries them.
    objects[2].Text("front") = objects[0].Text("front");
    // The third surface now has the front colour that is the default of surface 2 but not of
    // surface 3, so it must be written. Just the tail is compared, as the earlier objects are
    // unchanged.
    EXPECT_TRUE(ShareFragment({}, {}, objects)
                    .ends_with("&surface=&front=%2386ce6e&point=&"
                               "colour=%23000000"));
}

// Any texts in the objects' formulas and numbers, values of their kinds in the other fields:
// the link gives them back exactly.
TEST(ShareLinkTest, GivesBackEveryObjectExactly) {
    // Several of these imitate the link's own syntax: unescaped, "surface=" or "&point=&" could
    // begin an object and "%41%" would be decoded or refused.
    const std::vector<std::string> odd = {
        "",  "a&b=c", "%41%", "surface=", "&point=&", "<b>\"x\"</b>", "r s", "\xc4\x9b", "#1",
        "+", "0",     "-1",   "r",        "1",        "on",           "200",
    };
    // Both letter cases appear, since a colour must come back as it was typed and not normalised.
    const std::vector<std::string> colours = {"#000000", "#FFFFFF", "#86ce6e", "#c81e1e"};
    // A fixed seed gives the same objects on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<TSceneObject> objects;
        // The count runs from 0 to MaxAddedObjects inclusive, so rounds without objects and full
        // ones can both occur.
        for (int k = random() % (MaxAddedObjects + 1); k > 0; --k) {
            // The texts start empty and the loop below adds one per field, in the order of
            // ObjectFields.
            TSceneObject object{static_cast<TObjectKind>(random() % 3), {}};
            for (const TObjectField& field : ObjectFields(object.Kind)) {
                const bool free =
                    field.Value == TFieldValue::Formula || field.Value == TFieldValue::Number;
                // Only formulas and numbers take odd texts, because the reader accepts them
                // unevaluated. Colours need a well-formed value, and the remaining kinds keep
                // their default, as the reader would refuse a malformed grid or mesh.
                object.Texts.push_back(free ? odd[random() % odd.size()]
                                       : field.Value == TFieldValue::Colour
                                           ? colours[random() % colours.size()]
                                           : std::string(field.Default));
            }
            // Gives about half the objects a non-default on/off field, which the loop above never
            // does.
            if (random() % 2 == 0) object.Text("visible") = "off";
            objects.push_back(std::move(object));
        }
        std::string error;
        const std::optional<TSharedScene> read =
            ReadShareFragment(ShareFragment({}, {}, objects), error);
        ASSERT_TRUE(read) << "round " << round << ": " << error;
        ASSERT_EQ(read->Objects, objects) << "round " << round;
    }
}

// Reasons name an object by its kind and number, so the first added surface is "surface 2" and the
// second curve "curve 2". A long value is quoted up to 40 characters and then "...", as the grid
// of fifty nines shows.
TEST(ShareLinkTest, RefusesMalformedObjectsWithTheirReason) {
    // The loop's <= makes one object more than allowed: k from 0 to 15 gives sixteen markers of 7
    // characters each.
    std::string sixteen;
    for (int k = 0; k <= MaxAddedObjects; ++k)
        sixteen += "point=&";
    const struct {
        std::string Fragment;
        std::string Reason;
    } cases[] = {
        {"cube=", "the link names 'cube', which is no input or choice"},
        {"Surface=", "the link names 'Surface', which is no input or choice"},
        {"surface=1", "the link's 'surface=1' begins an object: no value"},
        {sixteen, "the link adds more than 15 objects"},
        {"point=&fx=1", "the link's point 1 has no field 'fx' (its fields are x, y, z, colour, "
                        "size, visible)"},
        {"curve=&curve=&grid=8x8", "the link's curve 2 has no field 'grid' (its fields are fx, "
                                   "fy, fz, r1, r2, steps, colour, width, visible)"},
        {"curve=&alpha=1",
         "the link gives 'alpha' after its first object: the inputs and choices come first"},
        {"point=&hiding=exact",
         "the link gives 'hiding' after its first object: the inputs and choices come first"},
        {"surface=&fz=r&fz=s", "the link gives surface 2 fz twice"},
        {"point=&x=%0a",
         "the link's point 1 x is not text: a control character or a byte that is not UTF-8"},
        {"surface=&front=red", "the link's surface 2 front is not a colour: 'red' (#rrggbb)"},
        {"surface=&back=%23FEFEFE", "the link's surface 2 back is not a colour the drawing can "
                                    "fill with: '#FEFEFE' (it marks the triangles' outlines)"},
        {"surface=&grid=" + std::string(50, '9'),
         "the link's surface 2 grid is not a grid: '9999999999999999999999999999999999999999...' "
         "(RxS, each side a whole number from 1 to 1000)"},
        {"surface=&mesh=-1",
         "the link's surface 2 mesh is not a mesh: '-1' (a whole number of at least 0, or all)"},
        {"curve=&steps=0", "the link's curve 1 steps is not a number of steps: '0' (a whole "
                           "number from 1 to 100000)"},
        {"point=&size=0",
         "the link's point 1 size is not a size in pixels: '0' (more than 0, at most 100)"},
        {"curve=&visible=no", "the link's curve 1 visible is not on or off: 'no'"},
        {"hiding=fast", "the link's hiding is not order or exact: 'fast'"},
        {"axes=yes", "the link's axes is not on or off: 'yes'"},
        {"hiding=exact&hiding=order", "the link gives hiding twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fragment.substr(0, 40));
        std::string error;
        EXPECT_FALSE(ReadShareFragment(c.Fragment, error));
        EXPECT_EQ(error, c.Reason);
    }
    // The same field in two objects, and fifteen objects, are read.
    std::string error;
    // Dropping 7 * 3 characters removes three whole "point=&" markers; the 13 left and the two
    // surfaces make 15. fz appears twice but in different objects, so it is no duplicate.
    const std::optional<TSharedScene> read =
        ReadShareFragment("surface=&fz=r&surface=&fz=s&" + sixteen.substr(7 * 3), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Objects.size(), 15u);
}

// Fifteen objects with long formulas fill a link to the 16 KB it may carry, and a byte more
// is refused.
TEST(ShareLinkTest, FifteenLongObjectsFitUpToTheLimit) {
    std::vector<TSceneObject> objects;
    // Numbers 2 to 16 are those the reader will give these surfaces, so their colours count as
    // defaults and only fz is written.
    for (int number = 2; number <= MaxAddedObjects + 1; ++number) {
        objects.push_back(NewSceneObject(TObjectKind::Surface, number));
        objects.back().Text("fz") = std::string(1000, 's');
    }
    const size_t shorter = ShareFragment({}, {}, objects).size();
    // Keeps the unsigned subtraction below from wrapping round. Each surface takes 8 + 4 + 1000
    // bytes for "surface=", "&fz=" and its formula; fifteen of them with 14 separators make 15194.
    ASSERT_LT(shorter, MaxShareFragmentBytes);
    // An r needs no escape, so each one lengthens the link by exactly one byte.
    objects.back().Text("fz") += std::string(MaxShareFragmentBytes - shorter, 'r');
    const std::string fragment = ShareFragment({}, {}, objects);
    ASSERT_EQ(fragment.size(), MaxShareFragmentBytes);
    std::string error;
    const std::optional<TSharedScene> read = ReadShareFragment(fragment, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Objects, objects);
    // The extra r would merely extend the last formula, so the length alone is the reason to
    // refuse it.
    EXPECT_FALSE(ReadShareFragment(fragment + "r", error));
    EXPECT_EQ(error, "the link's scene is longer than 16 KB");
}

} // namespace
