// The link style sheet: storage, CSS text, comparison, merging, copies.
#include "model/dwWebCssStyle.h"
#include "model/dwWebComponent.h"
#include "model/dwWebSite.h"

#include "TestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds the font record used by most cases; fields it does not take, such as bgColor, keep their
// defaults, which is why the stored layout shows an empty bgcolor.
TCssFontInfo font(const QString& name, int size, TColor color, const QString& deco) {
    TCssFontInfo f;
    f.fontName = name;
    f.size = size;
    f.color = color;
    f.decorations = deco;
    return f;
}

// Each test gets a fresh site with a new, empty link style sheet, so indexes in the tests start at
// 0.
class CssTest : public ::testing::Test {
protected:
    // NewSite runs before any test body so that CssStyle() has a css element to add to.
    CssTest() : site(env.context()) { site.NewSite(); }

    // A style named name whose states get the given settings (others empty).
    TXMLWebCssObject* addStyle(const QString& name,
                               std::initializer_list<std::pair<int, TCssFontInfo>> states,
                               TXMLWebSite* into = nullptr) {
        // Passing another site builds a separate sheet in that site's own document, which the
        // merge and assign tests use as the foreign source.
        TXMLWebCssStyle& css = (into ? *into : site).CssStyle();
        auto style = css.NewStyle();
        style->SetName(name);
        for (const auto& [state, info] : states)
            style->WriteState(state, info);
        // AddStyle takes ownership and returns the new index; reading it back through Item gives
        // the pointer the sheet now holds, so tests can compare it with FindStyle and pass it to
        // RemoveStyle.
        return css.Item(css.AddStyle(std::move(style)));
    }

    // Declared before site because members are built in declaration order and site's constructor
    // reads env.context(); swapping the two would hand it an unbuilt environment.
    TestEnvironment env;
    TXMLWebSite site;
};

// Every state element is written, in link, hover, active, visited order, but only the state given
// settings gets attributes; RGBColor(0, 0, 255) is stored as "#0000ff".
TEST_F(CssTest, StorageLayoutOfANewStyle) {
    addStyle("menu", {{csHover, font("Arial", 12, RGBColor(0, 0, 255), "U")}});
    EXPECT_EQ(
        site.SiteNode().firstChild().xml(),
        R"(<css><a cssname="menu"><link/><hover fontname="Arial" fontstyle="U" fontsize="12" )"
        R"(fontcolor="#0000ff" bgcolor=""/><active/><visited/></a></css>)");
}

struct CssCase {
    const char* name;
    const char* styleName;
    int state;
    TCssFontInfo info;
    const char* expected;
};

TCssFontInfo bgOnly(TColor c) {
    TCssFontInfo f;
    f.bgColor = c;
    return f;
}

TCssFontInfo decoOnly(const char* d) {
    TCssFontInfo f;
    f.decorations = d;
    return f;
}

// Combines the site fixture with one CssCase per run.
class ClassCssTest : public CssTest, public ::testing::WithParamInterface<CssCase> {};

// Writes a single state, so the expected text holds at most one rule.
TEST_P(ClassCssTest, Rule) {
    const CssCase& c = GetParam();
    TXMLWebCssObject* s = addStyle(c.styleName, {{c.state, c.info}});
    EXPECT_EQ(s->ClassCss(), QString::fromLatin1(c.expected));
}

// Decoration letters map N none, U underline, T line-through, L overline and B blink, and are
// always written in that order, so "BU" and "UB" both give "underline blink"; lower-case letters
// count for nothing. An empty style name drops the class, giving "a:hover". A record with nothing
// set gives no rule at all.
INSTANTIATE_TEST_SUITE_P(
    Css, ClassCssTest,
    ::testing::Values(
        CssCase{"NamedLink", "menu", csLink, font("Arial", 12, RGBColor(0, 0, 255), "U"),
                "a.menu:link{font-family:Arial;font-size:12px;color:#0000ff;text-decoration: "
                "underline;}\r\n"},
        CssCase{"UnnamedHoverBackground", "", csHover, bgOnly(RGBColor(255, 255, 0)),
                "a:hover{background:#ffff00;}\r\n"},
        CssCase{"DecorationsInFixedOrder", "x", csVisited, decoOnly("BU"),
                "a.x:visited{text-decoration: underline blink;}\r\n"},
        CssCase{"DecorationsStoredTheOtherWay", "x", csVisited, decoOnly("UB"),
                "a.x:visited{text-decoration: underline blink;}\r\n"},
        CssCase{"LowerCaseLettersAreIgnored", "x", csLink, decoOnly("uU"),
                "a.x:link{text-decoration: underline;}\r\n"},
        CssCase{"AllDecorations", "x", csActive, decoOnly("BLTUN"),
                "a.x:active{text-decoration: none underline line-through overline blink;}\r\n"},
        CssCase{"NothingSet", "x", csLink, TCssFontInfo{}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// States are written hover first, but the rules come out link, visited, active, hover, each ending
// in CRLF inside one style element.
TEST_F(CssTest, RulesComeInLinkVisitedActiveHoverOrder) {
    addStyle("m", {{csHover, decoOnly("U")},
                   {csActive, decoOnly("T")},
                   {csVisited, decoOnly("L")},
                   {csLink, decoOnly("N")}});
    EXPECT_EQ(site.CssText(), "<style type=\"text/css\">\r\n"
                              "a.m:link{text-decoration: none;}\r\n"
                              "a.m:visited{text-decoration: overline;}\r\n"
                              "a.m:active{text-decoration: line-through;}\r\n"
                              "a.m:hover{text-decoration: underline;}\r\n"
                              "</style>\r\n");
}

// When no style yields a rule, the whole text is empty rather than an empty style element.
TEST_F(CssTest, StylesThatSetNothingGiveNoStyleElement) {
    addStyle("a", {});
    addStyle("b", {{csLink, TCssFontInfo{}}});
    EXPECT_EQ(site.CssText(), "");
}

// "MENU" finds "menu", so lookup ignores case. Removing the second style returns its index, 1, and
// also drops its element, leaving one child under css; null input gives -1 for both remove and
// add.
TEST_F(CssTest, FindIgnoresCaseAndRemoveTakesTheElement) {
    addStyle("first", {});
    TXMLWebCssObject* menu = addStyle("menu", {});
    EXPECT_EQ(site.CssStyle().FindStyle("MENU"), menu);
    EXPECT_EQ(site.CssStyle().FindStyle("none"), nullptr);
    EXPECT_EQ(site.CssStyle().RemoveStyle(menu), 1);
    EXPECT_EQ(site.CssStyle().Count(), 1);
    EXPECT_EQ(site.SiteNode().firstChild().childCount(), 1);
    EXPECT_EQ(site.CssStyle().RemoveStyle(nullptr), -1);
    EXPECT_EQ(site.CssStyle().AddStyle(nullptr), -1);
}

// Reading a state with no element leaves the record as it was. Reading one that exists resets
// every field: the unparsable size "x" becomes 0, the absent font name becomes "", and "#FF0000"
// in capitals still reads as RGBColor(255, 0, 0). Writing a missing state creates no element.
TEST_F(CssTest, ReadingMissingStatesKeepsTheRecord) {
    XmlDocument doc;
    doc.loadText(R"(<a cssname="bare"><link fontsize="x" fontcolor="#FF0000"/></a>)");
    TXMLWebCssObject s(doc.documentElement());
    TCssFontInfo info = font("Keep", 3, clNone, "U");
    s.ReadState(csHover, info);
    EXPECT_EQ(info.fontName, "Keep");
    s.ReadState(csLink, info);
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(info.color, RGBColor(255, 0, 0));
    EXPECT_EQ(info.fontName, "");
    s.WriteState(csHover, info); // no element: nothing written
    EXPECT_EQ(doc.documentElement().childCount(), 1);
}

// Names are ignored, but font names compare with case ("arial" differs from "Arial"), and the same
// settings under a different state do not match.
TEST_F(CssTest, SameStyleComparesStatesNotNames) {
    TXMLWebCssObject* a = addStyle("a", {{csLink, font("Arial", 10, clNone, "U")}});
    TXMLWebCssObject* b = addStyle("b", {{csLink, font("Arial", 10, clNone, "U")}});
    TXMLWebCssObject* c = addStyle("c", {{csLink, font("arial", 10, clNone, "U")}});
    TXMLWebCssObject* d = addStyle("d", {{csVisited, font("Arial", 10, clNone, "U")}});
    EXPECT_TRUE(a->SameStyle(*b));
    EXPECT_FALSE(a->SameStyle(*c));
    EXPECT_FALSE(a->SameStyle(*d));
}

// The foreign "Menu" clashes with the site's "menu" in name but not in settings (Tahoma against
// Arial), so it is added as "Menu1", its own name plus 1; "plain" has no clash and keeps its name.
TEST_F(CssTest, MergingADifferentMenuTwiceAddsItOnce) {
    addStyle("menu", {{csLink, font("Arial", 10, clNone, "U")}});
    TXMLWebSite other(env.context());
    other.NewSite();
    addStyle("Menu", {{csLink, font("Tahoma", 10, clNone, "")}}, &other);
    addStyle("plain", {{csHover, decoOnly("N")}}, &other);
    const XmlElement foreign = other.CssStyle().Node();
    const QString foreignXml = foreign.xml();

    site.MergeStyles(foreign);
    ASSERT_EQ(site.CssStyle().Count(), 3);
    EXPECT_EQ(site.CssStyle().Item(1)->Name(), "Menu1");
    EXPECT_EQ(site.CssStyle().Item(1)->State(csLink).fontName, "Tahoma");
    EXPECT_EQ(site.CssStyle().Item(2)->Name(), "plain");

    // A second merge of the same source through ImportCss must add nothing and must leave the
    // source XML unchanged.
    site.ImportCss(foreign);
    EXPECT_EQ(site.CssStyle().Count(), 3);
    EXPECT_EQ(foreign.xml(), foreignXml);
    // The merged styles live in the site's own document.
    EXPECT_TRUE(site.CssStyle().Item(1)->Node().ownerDocument() == site.Document());
}

// The same name, as the site's: "menu" -> "menu1", then nothing.
TEST_F(CssTest, MergingTheSameNameTwiceAddsMenu1Once) {
    addStyle("menu", {{csLink, font("Arial", 12, RGBColor(0, 0, 255), "U")}});
    TXMLWebSite other(env.context());
    other.NewSite();
    addStyle("menu", {{csLink, font("Arial", 14, RGBColor(0, 0, 255), "U")}}, &other);
    // The first round adds the renamed copy; the second checks that repeating the merge changes
    // neither count, names nor sizes.
    for (int round = 0; round < 2; ++round) {
        site.MergeStyles(other.CssStyle().Node());
        ASSERT_EQ(site.CssStyle().Count(), 2) << round;
        EXPECT_EQ(site.CssStyle().Item(0)->Name(), "menu");
        EXPECT_EQ(site.CssStyle().Item(0)->State(csLink).size, 12);
        EXPECT_EQ(site.CssStyle().Item(1)->Name(), "menu1");
        EXPECT_EQ(site.CssStyle().Item(1)->State(csLink).size, 14);
    }
    // Both rules appear in sheet order, the site's own style first.
    EXPECT_EQ(site.CssText(),
              "<style type=\"text/css\">\r\n"
              "a.menu:link{font-family:Arial;font-size:12px;color:#0000ff;text-decoration: "
              "underline;}\r\n"
              "a.menu1:link{font-family:Arial;font-size:14px;color:#0000ff;text-decoration: "
              "underline;}\r\n"
              "</style>\r\n");
}

// After Assign the site's first child is still a css element and is the sheet's own node, while
// the source keeps its one style and its element.
TEST_F(CssTest, AssignReplacesTheElementAndLeavesTheSourceWhole) {
    addStyle("old", {});
    TXMLWebSite other(env.context());
    other.NewSite();
    addStyle("new", {{csLink, decoOnly("U")}}, &other);
    EXPECT_TRUE(site.CssStyle().Assign(other.CssStyle()));
    ASSERT_EQ(site.CssStyle().Count(), 1);
    EXPECT_EQ(site.CssStyle().Item(0)->Name(), "new");
    EXPECT_EQ(site.SiteNode().firstChild().tagName(), "css");
    EXPECT_TRUE(site.SiteNode().firstChild() == site.CssStyle().Node());
    EXPECT_EQ(other.CssStyle().Count(), 1);
    EXPECT_EQ(other.SiteNode().firstChild().childCount(), 1);
}

// Renaming and adding in the copy leave the site untouched until Assign writes the copy back: then
// two styles, the first "renamed".
TEST_F(CssTest, PrivateCopyIsEditedApartAndWrittenBackWithAssign) {
    addStyle("menu", {{csLink, decoOnly("U")}});
    auto copy = TXMLWebCssStyle::PrivateCopyOf(site.CssStyle());
    ASSERT_EQ(copy->Count(), 1);
    copy->Item(0)->SetName("renamed");
    copy->AddStyle(copy->NewStyle());
    EXPECT_EQ(site.CssStyle().Item(0)->Name(), "menu");
    EXPECT_EQ(site.CssStyle().Count(), 1);
    site.CssStyle().Assign(*copy);
    EXPECT_EQ(site.CssStyle().Count(), 2);
    EXPECT_EQ(site.CssStyle().Item(0)->Name(), "renamed");
}

// An unbound sheet makes Assign return false and keeps the existing style in place.
TEST_F(CssTest, AssignFailureLeavesTheSheetAsItWas) {
    addStyle("kept", {});
    TXMLWebCssStyle unbound;
    EXPECT_FALSE(site.CssStyle().Assign(unbound));
    EXPECT_EQ(site.CssStyle().Item(0)->Name(), "kept");
}

// Each call must throw AssertionError with exactly the given text; returning normally is a
// failure.
TEST_F(CssTest, Assertions) {
    TXMLWebCssStyle unbound;
    const auto expectAssert = [](auto f, const char* text) {
        try {
            f();
            ADD_FAILURE() << "no assertion for " << text;
        } catch (const AssertionError& e) {
            EXPECT_STREQ(e.what(), text);
        }
    };
    expectAssert([&] { unbound.NewStyle(); }, "QLV File Is NULL");
    expectAssert([&] { site.CssStyle().Item(0); }, "Invalid Css Index");
    TXMLWebCssObject empty;
    expectAssert([&] { empty.Node(); }, "Css Object is NULL.");
    expectAssert([&] { empty.SetNode(XmlElement()); }, "Null Css Node");
    TCssFontInfo info;
    expectAssert([&] { empty.ReadState(csLink, info); }, "CssObject is NULL.");
}

} // namespace
