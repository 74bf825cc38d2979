#include "model/cwLinks.h"
#include "model/dwWebSite.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Shared page list: ids are lower case while one name is capitalised, so the tests can show that
// both id and name lookups ignore case.
const LinkPageList kPages = {{"pg1", "index"}, {"pg2", "About"}, {"pg3", "contact"}};

// One row of the ParseLink table: the input address and the expected kind, display text and
// bookmark, compared as QString so "" means an empty result.
struct ParseCase {
    const char* address;
    LinkKind kind;
    const char* text;
    const char* bookmark;
};

// Makes gtest print a failing parameter as its quoted address instead of the raw struct bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.address << '"';
}

class ParseLinkTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLinkTest, SplitsKindTextAndBookmark) {
    const ParseCase& c = GetParam();
    const ParsedLink p = ParseLink(c.address, kPages);
    EXPECT_EQ(p.kind, c.kind) << c.address;
    EXPECT_EQ(p.text, QString(c.text)) << c.address;
    EXPECT_EQ(p.bookmark, QString(c.bookmark)) << c.address;
}

// For page links, only the text after the first "#" becomes the bookmark, so "a#b" stays whole.
// Web and https links keep the full address as text and also split off the bookmark. Email and Ftp
// links never split one. A relative path and the empty string fall to Other with no bookmark.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ParseLinkTest,
    ::testing::Values(
        ParseCase{"page://pg2", LinkKind::Page, "About", ""},
        ParseCase{"page://pg2#top", LinkKind::Page, "About", "top"},
        ParseCase{"page://pg2#a#b", LinkKind::Page, "About", "a#b"},
        // an upper-case scheme and id still find the page
        ParseCase{"PAGE://PG2#Top", LinkKind::Page, "About", "Top"},
        // the page was removed: no name, the bookmark is still split off
        ParseCase{"page://gone#x", LinkKind::Page, "", "x"},
        ParseCase{"http://example.com/a.html#sec", LinkKind::Web, "http://example.com/a.html#sec",
                  "sec"},
        ParseCase{"HTTP://EXAMPLE.COM", LinkKind::Web, "HTTP://EXAMPLE.COM", ""},
        ParseCase{"mailto:joe@example.com#x", LinkKind::Email, "mailto:joe@example.com#x", ""},
        ParseCase{"ftp://files.example.com/#a", LinkKind::Ftp, "ftp://files.example.com/#a", ""},
        ParseCase{"https://secure.example.com#b", LinkKind::Other, "https://secure.example.com#b",
                  "b"},
        ParseCase{"docs/readme.html", LinkKind::Other, "docs/readme.html", ""},
        ParseCase{"", LinkKind::Other, "", ""}));

// The name lookup ignores case, so "about" finds pg2. An unknown name is stored bare and its
// bookmark is dropped.
TEST(ComposeLinkTest, PageNameBecomesIdWithOptionalBookmark) {
    EXPECT_EQ(ComposeLink("About", "", LinkKind::Page, kPages), "page://pg2");
    EXPECT_EQ(ComposeLink("about", "top", LinkKind::Page, kPages), "page://pg2#top");
    // no page of that name: the bare name is stored
    EXPECT_EQ(ComposeLink("missing", "top", LinkKind::Page, kPages), "missing");
    // other kinds keep the text (the bookmark is already in it)
    EXPECT_EQ(ComposeLink("http://x.org#a", "a", LinkKind::Web, kPages), "http://x.org#a");
    // Kind Other ignores the bookmark argument and never looks the text up as a page name, even
    // when it matches one.
    EXPECT_EQ(ComposeLink("About", "top", LinkKind::Other, kPages), "About");
}

// Parse followed by compose must give back the original lower-case address, both with and without
// a bookmark.
TEST(ComposeLinkTest, RoundTripsThroughParse) {
    for (const QString& address : {QString("page://pg3#form"), QString("page://pg1")}) {
        const ParsedLink p = ParseLink(address, kPages);
        EXPECT_EQ(ComposeLink(p.text, p.bookmark, p.kind, kPages), address);
    }
}

// ResolveLink sees only the address and a callback from id to file name. The stub returns "#" for
// any unknown id, which is what the site test below also yields for a removed page.
TEST(ResolveLinkTest, PageLinksBecomeFileNames) {
    auto fileName = [](const QString& id) {
        if (id == "pg2")
            return QString("About.html");
        return QString("#");
    };
    EXPECT_EQ(ResolveLink("page://pg2", fileName), "About.html");
    EXPECT_EQ(ResolveLink("page://pg2#top", fileName), "About.html#top");
    // removed page: "#" followed by its own bookmark part
    EXPECT_EQ(ResolveLink("page://gone#top", fileName), "##top");
    EXPECT_EQ(ResolveLink("page://gone", fileName), "#");
    // the writer's test is case-sensitive
    EXPECT_EQ(ResolveLink("PAGE://pg2", fileName), "PAGE://pg2");
    EXPECT_EQ(ResolveLink("http://x.org", fileName), "http://x.org");
}

// ---- text links

TEST(TextLinkInfoTest, EncodesInOrderWithQuotingAndBlankCodes) {
    // Items are always written in the order url, linktarget, linkstyle, title. Blanks in the url
    // become "&20". Any other item holding a blank, a comma or a quote is wrapped in double
    // quotes, and its inner quotes are doubled, as in CSV.
    TextLink link{"http://x.org/my page.html", "_blank", "red", "My title"};
    EXPECT_EQ(EncodeTextLinkInfo(link),
              QString("url=http://x.org/my&20page.html,linktarget=_blank,linkstyle=red,"
                      "\"title=My title\""));
    // Empty fields are still written with their names, so the string always carries four items.
    TextLink plain{"page://pg1", "", "", ""};
    EXPECT_EQ(EncodeTextLinkInfo(plain), QString("url=page://pg1,linktarget=,linkstyle=,title="));
    TextLink quoted{"http://a,b", "", "", "say \"hi\""};
    EXPECT_EQ(EncodeTextLinkInfo(quoted),
              QString("\"url=http://a,b\",linktarget=,linkstyle=,\"title=say \"\"hi\"\"\""));
}

// Each value here would break a naive split: runs of blanks, commas, doubled quotes, a tab, and
// "=" inside a value. Decoding the encoded form must give back the same link.
TEST(TextLinkInfoTest, RoundTripsAwkwardValues) {
    const TextLink cases[] = {
        {"", "", "", ""},
        {"http://x.org/a b  c.html", "_top", "nav", "Two words"},
        {"mailto:joe@example.com", "", "", "a, b and \"c\""},
        {"page://pg1#top", "frame one", "x,y", "tab\there"},
        {"http://x.org/?q=a=b", "=", "", "="},
    };
    for (const TextLink& link : cases) {
        const QString info = EncodeTextLinkInfo(link);
        EXPECT_EQ(DecodeTextLinkInfo(info), link) << info.toStdString();
    }
}

TEST(TextLinkInfoTest, DecodeReadsLooseInput) {
    // unquoted blanks separate items, names ignore case, missing names read ''
    TextLink a = DecodeTextLinkInfo("url=http://x.org  title=Hello linkstyle=s");
    // The items arrive out of order and unquoted, and the missing linktarget reads as empty.
    EXPECT_EQ(a, (TextLink{"http://x.org", "", "s", "Hello"}));
    TextLink b = DecodeTextLinkInfo("URL=a&20b&20c,LinkTarget=_self");
    EXPECT_EQ(b, (TextLink{"a b c", "_self", "", ""}));
    // A bare old-style address with no "name=" items decodes to an empty link; it is not taken as
    // a url.
    EXPECT_EQ(DecodeTextLinkInfo("http://old.example.com"), TextLink{});
    // An opening quote with no closing quote takes the rest of the input as the item.
    EXPECT_EQ(DecodeTextLinkInfo("\"title=unterminated"), (TextLink{"", "", "", "unterminated"}));
}

// In the old form the address comes first, then an optional "[link]" target and an optional
// "[linkcss]" style. Markers with nothing after them give empty fields.
TEST(OldTextLinkTest, SplitsMarkers) {
    struct Case {
        const char* old;
        TextLink link;
    };
    const Case cases[] = {
        {"http://x.org", {"http://x.org", "", "", ""}},
        {"http://x.org/a&20b[link]_blank", {"http://x.org/a b", "_blank", "", ""}},
        {"page://pg1[linkcss]red", {"page://pg1", "", "red", ""}},
        {"page://pg1[link]_top[linkcss]red", {"page://pg1", "_top", "red", ""}},
        {"[link][linkcss]", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeOldTextLink(c.old), c.link) << c.old;
        // Re-encoding in the old form and decoding again must reproduce the link.
        EXPECT_EQ(DecodeOldTextLink(EncodeOldTextLink(c.link)), c.link) << c.old;
    }
    // converted to the comma form
    EXPECT_EQ(EncodeTextLinkInfo(DecodeOldTextLink("http://x.org/a&20b[link]_blank[linkcss]c")),
              QString("url=http://x.org/a&20b,linktarget=_blank,linkstyle=c,title="));
}

// The result is the text placed inside an href's quotes, so extra attributes are added by closing
// the quote early. The caller's own closing quote then ends the last piece, e.g. u" class="nav.
// Empty pieces are left out, and the rest follow the order title, target, class.
TEST(TextLinkHrefTest, AddsTitleTargetAndClassPieces) {
    const QString q = "\"";
    EXPECT_EQ(TextLinkHrefValue({"http://x.org", "", "", ""}), "http://x.org");
    EXPECT_EQ(TextLinkHrefValue({"a b.html", "_blank", "nav", "T"}),
              "a b.html" + q + " title=" + q + "T" + q + " target=" + q + "_blank" + q +
                  " class=" + q + "nav");
    EXPECT_EQ(TextLinkHrefValue({"u", "", "nav", ""}), "u" + q + " class=" + q + "nav");
}

// ---- dialog rules

TEST(LinkSchemeTest, FindsAndReplacesSchemes) {
    // The scheme keeps its original case. It ends at the first "://" or ":", and an address with
    // neither gives "".
    EXPECT_EQ(LinkSchemeOf("MailTo:joe@x.org"), "MailTo:");
    EXPECT_EQ(LinkSchemeOf("https://x.org/a://b"), "https://");
    EXPECT_EQ(LinkSchemeOf("x.org"), "");

    struct Case {
        const char* address;
        LinkKind kind;
        const char* expected;
    };
    // The known scheme is swapped for the new kind's prefix, whatever the rest of the address
    // holds. An address with no scheme is kept as it is, an empty one gets the bare prefix, and
    // kind Other changes nothing.
    const Case cases[] = {
        {"http://x.org/a", LinkKind::Ftp, "ftp://x.org/a"},
        {"http://x.org/a", LinkKind::Email, "mailto:x.org/a"},
        {"mailto:joe@x.org", LinkKind::Web, "http://joe@x.org"},
        {"ftp://x.org", LinkKind::Web, "http://x.org"},
        {"", LinkKind::Email, "mailto:"},
        {"", LinkKind::Other, ""},
        {"http://x.org", LinkKind::Other, "http://x.org"},
        {"x.org", LinkKind::Web, "x.org"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdaptLinkAddress(c.address, c.kind), QString(c.expected)) << c.address;
}

// Everything from the first "#" on is replaced. An empty bookmark removes it without leaving a
// trailing "#".
TEST(LinkBookmarkTest, ReplacesFromFirstHash) {
    EXPECT_EQ(ReplaceLinkBookmark("http://x.org#a#b", "c"), "http://x.org#c");
    EXPECT_EQ(ReplaceLinkBookmark("http://x.org#a", ""), "http://x.org");
    EXPECT_EQ(ReplaceLinkBookmark("http://x.org", "c"), "http://x.org#c");
    EXPECT_EQ(ReplaceLinkBookmark("http://x.org", ""), "http://x.org");
}

// A page link opens with the page name in the address box and the bookmark kept apart, and the
// result composes the id back.
TEST(LinkDialogTest, OpensStoredAddresses) {
    LinkDialogState s;
    OpenLinkDialog(s, "page://pg2#top", "_blank", "", "T", kPages);
    EXPECT_EQ(s.kind, LinkKind::Page);
    EXPECT_TRUE(s.addressIsPageList);
    EXPECT_EQ(s.address, "About");
    EXPECT_EQ(s.bookmark, "top");
    EXPECT_FALSE(s.loading);
    EXPECT_EQ(LinkDialogResultOf(s, kPages),
              (LinkDialogResult{"page://pg2#top", "_blank", "", "T"}));

    LinkDialogState m;
    OpenLinkDialog(m, "mailto:joe@x.org", "", "", "", kPages);
    EXPECT_EQ(m.kind, LinkKind::Email);
    // Mail links disable both the bookmark and the target fields.
    EXPECT_FALSE(m.bookmarkEnabled);
    EXPECT_FALSE(m.targetEnabled);
    EXPECT_EQ(m.address, "mailto:joe@x.org");
    EXPECT_EQ(LinkDialogRecentAddress(m), "mailto:joe@x.org");

    LinkDialogState gone;
    OpenLinkDialog(gone, "page://removed", "", "", "", kPages);
    // A link to a removed page opens with an empty address box.
    EXPECT_EQ(gone.address, "");

    LinkDialogState empty;
    empty.kind = LinkKind::Web;
    OpenLinkDialog(empty, "", "", "", "", kPages);
    // An empty address opens as kind Page, whatever kind the state held before.
    EXPECT_EQ(empty.kind, LinkKind::Page);
    EXPECT_EQ(LinkDialogRecentAddress(empty), "");
}

TEST(LinkDialogTest, KindSwitchesAdaptTheAddress) {
    LinkDialogState s;
    OpenLinkDialog(s, "http://x.org/a.html#sec", "", "", "", kPages);
    EXPECT_EQ(s.bookmark, "sec");
    // Switching to Ftp rewrites the prefix and clears and disables the bookmark, yet "#sec" stays
    // inside the address text.
    SelectLinkKind(s, LinkKind::Ftp);
    EXPECT_EQ(s.address, "ftp://x.org/a.html#sec");
    EXPECT_EQ(s.bookmark, "");
    EXPECT_FALSE(s.bookmarkEnabled);
    SelectLinkKind(s, LinkKind::Email);
    EXPECT_EQ(s.address, "mailto:x.org/a.html#sec");
    SelectLinkKind(s, LinkKind::Web);
    EXPECT_TRUE(s.bookmarkEnabled);
    // kind Web applies the (now empty) bookmark
    EXPECT_EQ(s.address, "http://x.org/a.html");
    // For a Web address, a bookmark change is written straight into the address.
    ChangeLinkBookmark(s, "top");
    EXPECT_EQ(s.address, "http://x.org/a.html#top");
    EXPECT_EQ(LinkDialogResultOf(s, kPages).address, "http://x.org/a.html#top");

    // leaving the page list empties the box, which then gets the prefix
    LinkDialogState p;
    OpenLinkDialog(p, "page://pg1", "", "", "", kPages);
    SelectLinkKind(p, LinkKind::Web);
    EXPECT_FALSE(p.addressIsPageList);
    EXPECT_EQ(p.address, "http://");
    SelectLinkKind(p, LinkKind::Page);
    EXPECT_TRUE(p.addressIsPageList);
    p.address = "contact";
    ChangeLinkBookmark(p, "form");
    EXPECT_EQ(p.address, "contact");
    EXPECT_EQ(LinkDialogResultOf(p, kPages).address, "page://pg3#form");
}

} // namespace

// ---- against a real site: pages renamed and removed after the link was made

namespace {

// Same rules against a real site, whose pages get generated ids, so ids are read back from the
// site instead of assumed.
TEST(SiteLinksTest, LinksFollowRenamedAndRemovedPages) {
    TestEnvironment env;
    TXMLWebSite site(env.context());
    site.NewSite();
    for (const char* name : {"index", "About", "contact"}) {
        auto p = site.NewPage();
        p->SetName(name);
        site.AddPage(std::move(p));
    }
    // Only the second page gets the ".htm" extension, which shows up in its resolved file name.
    site.PageAt(1)->SetExt(".htm");
    const LinkPageList pages = LinkPagesOf(site);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[1].name, "About");

    const QString about = ComposeLink("about", "top", LinkKind::Page, pages);
    EXPECT_EQ(about, "page://" + site.PageAt(1)->Id() + "#top");
    EXPECT_EQ(ResolveSiteLink(about, site), "About.htm#top");
    const QString upper = "PAGE://" + site.PageAt(1)->Id().toUpper() + "#top";
    EXPECT_EQ(ParseLink(upper, LinkPagesOf(site)).text, "About");
    // ParseLink finds the page through an upper-case link, but site resolution is case-sensitive
    // and returns the address unchanged.
    EXPECT_EQ(ResolveSiteLink(upper, site), upper);

    // Renaming keeps the link: it is stored by id.
    site.PageAt(1)->SetName("Company");
    // The name is looked up by id each time, so a rename shows up without touching the link.
    EXPECT_EQ(ParseLink(about, LinkPagesOf(site)).text, "Company");
    EXPECT_EQ(ResolveSiteLink(about, site), "Company.htm#top");

    // Removing the page leaves "#" and the link's own bookmark part.
    site.RemovePage(site.PageAt(1));
    const ParsedLink gone = ParseLink(about, LinkPagesOf(site));
    EXPECT_EQ(gone.kind, LinkKind::Page);
    EXPECT_EQ(gone.text, "");
    EXPECT_EQ(gone.bookmark, "top");
    EXPECT_EQ(ResolveSiteLink(about, site), "##top");
    // Once the page is gone its old name no longer matches, so the name is stored bare and the
    // bookmark is dropped.
    EXPECT_EQ(ComposeLink("Company", "top", LinkKind::Page, LinkPagesOf(site)), "Company");
}

} // namespace
