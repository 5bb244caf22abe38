// Share links: the texts and choices that differ from the defaults written into a fragment and
// read back, and every malformed fragment refused with its reason.
#include "core/scene/share_link.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Turns texts and options into link fragments with ShareFragment and reads them back with
// ReadShareFragment, checking both the fragment's spelling and the scene it gives. A fragment is a
// run of name=value pairs joined by &, with the changed texts first and the changed choices after
// them. The reader takes more than the writer produces, such as defaults written out, empty pairs
// and another order. What it refuses leaves an empty optional and a reason, which is compared word
// for word.
TEST(ShareLinkTest, CarriesTheChangedTextsReadablyAndReadsThemBack) {
    TPanelTexts texts;
    EXPECT_EQ(ShareFragment(texts), "");
    texts[TEdit::Alfa] = "60";
    texts[TEdit::RovZ] = "r*s";
    EXPECT_EQ(ShareFragment(texts), "fz=r*s&alpha=60"); // in the inputs' order
    // Everything a text may hold: the pair's own & and =, %, blanks, ^, markup, non-ASCII.
    texts[TEdit::RovX] = "a&b=c%d e^2 <b>\"x\"</b> \xc4\x9b";
    // Empty is not this input's default, so it has to travel as a pair with nothing after the
    // equals sign; dropping it would bring the default back on reading.
    texts[TEdit::D] = "";
    const std::string fragment = ShareFragment(texts);
    // These characters must appear only as %-escapes. That the text's own &, = and % are escaped
    // too shows in the round trip below, where they would otherwise split the pair or break an
    // escape.
    EXPECT_EQ(fragment.find_first_of(" <>\"^"), std::string::npos) << fragment;
    std::string error;
    const std::optional<TSharedScene> read = ReadShareFragment(fragment, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Texts.Text, texts.Text);
    EXPECT_EQ(read->Options, TSurfaceOptions{});
}

TEST(ShareLinkTest, CarriesTheChoicesThatDifferAfterTheTexts) {
    TPanelTexts texts;
    texts[TEdit::Alfa] = "60";
    // An 80x20 grid, EveryEdge and no shading are the defaults, so a choice with that value leaves
    // no pair behind: {80, 20}, 0, false gives just mesh=0.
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
        // The one string is both the output expected here and the input read next, so writer and
        // reader are held to the same spelling.
        EXPECT_EQ(ShareFragment(texts, c.Options), c.Fragment);
        std::string error;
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
    EXPECT_EQ(read->Options, TSurfaceOptions{});
    EXPECT_EQ(read->Texts[TEdit::RovZ], "s");
}

TEST(ShareLinkTest, ReadsWhatBrowsersLeaveOrAdd) {
    std::string error;
    // An empty fragment, empty pairs and escapes in either case.
    const std::optional<TSharedScene> read =
        ReadShareFragment("&fx=sin%28r%29&&beta=%2d5&grid=%31%36%30x40", error);
    ASSERT_TRUE(read) << error;
    // %28 and %29 are the parentheses; the %2d in beta, with a lower-case digit, is the minus
    // sign.
    EXPECT_EQ(read->Texts[TEdit::RovX], "sin(r)");
    EXPECT_EQ(read->Texts[TEdit::Beta], "-5");
    // The fragment does not name alpha, so it keeps its default.
    EXPECT_EQ(read->Texts[TEdit::Alfa], "30");
    // %31%36%30 decodes to 160, so a choice's value is unescaped before it is parsed.
    EXPECT_EQ(read->Options.Grid, (TGridSize{160, 40}));
    EXPECT_TRUE(ReadShareFragment("", error));
    // A "+" is a plus, as formulas need, and an "=" in a value belongs to it.
    EXPECT_EQ(ReadShareFragment("fz=r+s=", error)->Texts[TEdit::RovZ], "r+s=");
}

TEST(ShareLinkTest, RefusesMalformedFragmentsWithTheirReason) {
    // Some rows fix which check comes first: grid=1%0ax2 is refused as a control character, not as
    // a bad grid, so the decoded text is checked before the choice is parsed. Names and values are
    // case-sensitive, as Grid and ON show, and a pair repeated with the same value still counts as
    // given twice.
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
        // Cut to 40 characters because the first fragment is longer than 16 KB and would flood the
        // failure message.
        SCOPED_TRACE(c.Fragment.substr(0, 40));
        std::string error;
        EXPECT_FALSE(ReadShareFragment(c.Fragment, error));
        EXPECT_EQ(error, c.Reason);
    }
    // Exactly 16 KB is read.
    std::string error;
    // "fx=" takes 3 bytes, so 3 + (MaxShareFragmentBytes - 3) lands exactly on the limit. With the
    // first row above, one byte longer and refused, this pins the limit from both sides.
    EXPECT_TRUE(ReadShareFragment("fx=" + std::string(MaxShareFragmentBytes - 3, 'r'), error))
        << error;
}

} // namespace
