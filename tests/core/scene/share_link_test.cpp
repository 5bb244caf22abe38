// Share links: the texts that differ from the defaults written into a fragment and read back,
// and every malformed fragment refused with its reason.
#include "core/scene/share_link.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ShareLinkTest, CarriesTheChangedTextsReadablyAndReadsThemBack) {
    TPanelTexts texts;
    EXPECT_EQ(ShareFragment(texts), "");
    texts[TEdit::Alfa] = "60";
    texts[TEdit::RovZ] = "r*s";
    EXPECT_EQ(ShareFragment(texts), "fz=r*s&alpha=60"); // in the inputs' order
    // Everything a text may hold: the pair's own & and =, %, blanks, ^, markup, non-ASCII.
    texts[TEdit::RovX] = "a&b=c%d e^2 <b>\"x\"</b> \xc4\x9b";
    texts[TEdit::D] = "";
    const std::string fragment = ShareFragment(texts);
    EXPECT_EQ(fragment.find_first_of(" <>\"^"), std::string::npos) << fragment;
    std::string error;
    const std::optional<TPanelTexts> read = ReadShareFragment(fragment, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Text, texts.Text);
}

TEST(ShareLinkTest, ReadsWhatBrowsersLeaveOrAdd) {
    std::string error;
    // An empty fragment, empty pairs and escapes in either case.
    const std::optional<TPanelTexts> read = ReadShareFragment("&fx=sin%28r%29&&beta=%2d5&", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ((*read)[TEdit::RovX], "sin(r)");
    EXPECT_EQ((*read)[TEdit::Beta], "-5");
    EXPECT_EQ((*read)[TEdit::Alfa], "30");
    EXPECT_TRUE(ReadShareFragment("", error));
    // A "+" is a plus, as formulas need, and an "=" in a value belongs to it.
    EXPECT_EQ((*ReadShareFragment("fz=r+s=", error))[TEdit::RovZ], "r+s=");
}

TEST(ShareLinkTest, RefusesMalformedFragmentsWithTheirReason) {
    const struct {
        std::string Fragment;
        std::string Reason;
    } cases[] = {
        {std::string(MaxShareFragmentBytes + 1, 'a'), "the link's scene is longer than 16 KB"},
        {"alpha=6%", "the link's 'alpha=6%' has a broken %-escape"},
        {"alpha=6%g0", "the link's 'alpha=6%g0' has a broken %-escape"},
        {"alpha", "the link's 'alpha' is not name=value"},
        {"gamma=1", "the link names 'gamma', which is no input"},
        {"--alpha=1", "the link names '--alpha', which is no input"},
        {"alpha=1&alpha=2", "the link gives alpha twice"},
        {"fx=%0a", "the link's fx is not text: a control character or a byte that is not UTF-8"},
        {"fx=%ff", "the link's fx is not text: a control character or a byte that is not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fragment.substr(0, 40));
        std::string error;
        EXPECT_FALSE(ReadShareFragment(c.Fragment, error));
        EXPECT_EQ(error, c.Reason);
    }
    // Exactly 16 KB is read.
    std::string error;
    EXPECT_TRUE(ReadShareFragment("fx=" + std::string(MaxShareFragmentBytes - 3, 'r'), error))
        << error;
}

} // namespace
