/*
 * Tests how a page's body attributes become the PageProperties value the page properties dialog
 * edits, and how that value is written back. ReadPageProperties parses stored attributes into
 * fields and brings damaged values into range. WritePageProperties writes every field back to the
 * body and returns whether anything changed, so reading and then writing the same value must
 * return false. The fixture gives each test a fresh page in its own XML document. Parameterised
 * suites cover charset and sound-loop parsing, and free tests cover the multi-line text
 * conversion, the dialog's name lists, file-filter conversion and the site tab, which writes to
 * the page's site instead of its body.
 */
#include "dialogs/PageProperties.h"
#include "app/FileFilter.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order, so env and doc already exist when page is built from
// env.context() and when CreateIn(doc) gives the page a body node to read and write.
class PagePropertiesTest : public ::testing::Test {
protected:
    PagePropertiesTest() : page(env.context()) { page.CreateIn(doc); }
    QString attr(const QString& name) const { return page.GetBodyAttr(name); }

    TestEnvironment env;
    XmlDocument doc;
    TXMLWebPage page;
};

// The first write returns true because it creates every attribute, even the empty ones. A second
// write of the values read back returns false because nothing differs.
TEST_F(PagePropertiesTest, EmptyPageOpensWithDefaultsAndOkWritesEveryAttribute) {
    const PageProperties p = ReadPageProperties(page);
    EXPECT_EQ(p, PageProperties());
    EXPECT_EQ(p.textColor, clNone);
    EXPECT_EQ(p.charset, csAnsi);
    EXPECT_EQ(p.align, 0);
    EXPECT_TRUE(p.soundForever);
    for (int i = 0; i < kPageEventCount; ++i)
        EXPECT_EQ(p.effectStyle[i], 0);

    EXPECT_TRUE(WritePageProperties(page, p));
    // hasAttribute tells a written empty value apart from an absent attribute. Both read as ""
    // through attr, so checking the value alone would not prove the write happened.
    const char* const empty[] = {
        "textcolor",       "backgroundcolor", "hyperlinkcolor", "visitlinkcolor",
        "activelinkcolor", "title",           "author",         "keywords",
        "description",     "bgimage",         "bgpreview",      "bgimagedata",
        "bgfixed",         "bgsound",         "bgspreview",     "headcode"};
    for (const char* name : empty) {
        EXPECT_TRUE(page.BodyNode().hasAttribute(name)) << name;
        EXPECT_EQ(attr(name), "") << name;
    }
    // Defaults have stored forms: soundForever true is written as loop count -1, and Ansi is
    // written as charset 0 with the code ISO-8859-1.
    EXPECT_EQ(attr("bgsoundloop"), "-1");
    EXPECT_EQ(attr("charset"), "0");
    EXPECT_EQ(attr("charsetcode"), "ISO-8859-1");
    EXPECT_EQ(attr("align"), "0");
    // Each event index from 0 to kPageEventCount-1 has its own style and duration attribute, with
    // the index as suffix, for example effectstyle2 and effectduration2.
    for (int i = 0; i < kPageEventCount; ++i) {
        EXPECT_EQ(attr(QString("effectstyle%1").arg(i)), "0");
        EXPECT_EQ(attr(QString("effectduration%1").arg(i)), "0");
    }
    // A second OK with the same values changes nothing.
    EXPECT_FALSE(WritePageProperties(page, ReadPageProperties(page)));
}

TEST_F(PagePropertiesTest, ValuesRoundTripThroughTheBody) {
    PageProperties p;
    // Colours are written as #rrggbb hex, so 0x12, 0x34, 0x56 is stored as "#123456". A field left
    // at clNone is stored as "", as backgroundcolor shows below.
    p.textColor = RGBColor(0x12, 0x34, 0x56);
    p.activeLinkColor = clBlack; // black is a colour, not the default
    p.title = "Home";
    p.author = "Ann";
    p.keywords = "one\ntwo";
    p.description = "text";
    p.headCode = "<meta a>\n<meta b>";
    p.bgImageOn = true;
    p.bgImage = "/pics/back.gif";
    p.bgFixed = true;
    p.bgSoundOn = true;
    p.bgSound = "/snd/a.mid";
    p.soundForever = false;
    p.soundLoop = 3;
    p.charset = csUtf8;
    p.align = 1;
    // There is one entry per event. Index 2 holds style 24 and duration 100; 100 is the value a
    // duration of 500 is clamped to in the range test further down.
    p.effectStyle = {3, 0, 24, 1};
    p.effectDuration = {2, 0, 100, 5};
    EXPECT_TRUE(WritePageProperties(page, p));

    EXPECT_EQ(attr("textcolor"), "#123456");
    EXPECT_EQ(attr("activelinkcolor"), "#000000");
    EXPECT_EQ(attr("backgroundcolor"), "");
    // Multi-line text is stored with CRLF after every line, the last one included: "one\ntwo"
    // becomes "one\r\ntwo\r\n".
    EXPECT_EQ(attr("keywords"), "one\r\ntwo\r\n");
    EXPECT_EQ(attr("description"), "text\r\n");
    EXPECT_EQ(attr("headcode"), "<meta a>\r\n<meta b>\r\n");
    EXPECT_EQ(attr("bgimage"), "/pics/back.gif");
    // Writing a path also sets its preview attribute to the same path, for both the image and the
    // sound.
    EXPECT_EQ(attr("bgpreview"), "/pics/back.gif");
    EXPECT_EQ(attr("bgfixed"), "fixed");
    EXPECT_EQ(attr("bgsound"), "/snd/a.mid");
    EXPECT_EQ(attr("bgspreview"), "/snd/a.mid");
    EXPECT_EQ(attr("bgsoundloop"), "3");
    // Charset UTF8 is stored as "1" with the fixed code "UTF8" beside it.
    EXPECT_EQ(attr("charset"), "1");
    EXPECT_EQ(attr("charsetcode"), "UTF8");
    EXPECT_EQ(attr("align"), "1");
    EXPECT_EQ(attr("effectstyle2"), "24");
    EXPECT_EQ(attr("effectduration2"), "100");

    p.charsetCode.clear(); // not kept for a fixed entry
    // Comparing the whole struct shows that every field survives a write and a read, including the
    // CRLF text, which reads back as "one\ntwo".
    EXPECT_EQ(ReadPageProperties(page), p);
}

// A new path that equals the stored one except for letter case counts as unchanged. The stored
// spelling and the existing preview, even a preview naming a different file, are left as they are;
// a path that really differs rewrites both.
TEST_F(PagePropertiesTest, PathChangedOnlyInCaseKeepsItsStoredSpelling) {
    page.SetBodyAttr("bgimage", "/Pics/Back.GIF");
    page.SetBodyAttr("bgpreview", "/Pics/Back.GIF");
    page.SetBodyAttr("bgsound", "/Snd/A.mid");
    page.SetBodyAttr("bgspreview", "/work/copy.mid");
    // A non-empty bgimage or bgsound attribute is what turns the matching On flag on when reading.
    PageProperties p = ReadPageProperties(page);
    EXPECT_TRUE(p.bgImageOn);
    EXPECT_TRUE(p.bgSoundOn);
    p.bgImage = "/pics/back.gif";
    p.bgSound = "/snd/a.MID";
    // The return value is not checked; only the stored attributes matter here.
    WritePageProperties(page, p);
    EXPECT_EQ(attr("bgimage"), "/Pics/Back.GIF");
    EXPECT_EQ(attr("bgsound"), "/Snd/A.mid");
    EXPECT_EQ(attr("bgspreview"), "/work/copy.mid");

    p.bgImage = "/pics/other.gif";
    WritePageProperties(page, p);
    EXPECT_EQ(attr("bgimage"), "/pics/other.gif");
    EXPECT_EQ(attr("bgpreview"), "/pics/other.gif");
}

// Turning a background off clears its path and preview. For the image it also clears bgimagedata,
// which is non-empty here so that clearing it can be seen.
TEST_F(PagePropertiesTest, SwitchingBackgroundsOffClearsThemAndTheEmbeddedPicture) {
    page.SetBodyAttr("bgimage", "/a.gif");
    page.SetBodyAttr("bgpreview", "/a.gif");
    page.SetBodyAttr("bgimagedata", "R0lGOD");
    page.SetBodyAttr("bgsound", "/a.wav");
    page.SetBodyAttr("bgspreview", "/a.wav");
    PageProperties p = ReadPageProperties(page);
    p.bgImageOn = false;
    p.bgSoundOn = false;
    EXPECT_TRUE(WritePageProperties(page, p));
    for (const char* name : {"bgimage", "bgpreview", "bgimagedata", "bgsound", "bgspreview"})
        EXPECT_EQ(attr(name), "") << name;
}

// Each case stores charset and charsetcode, checks the list entry and code that are read,
// optionally types a new code, and checks both attributes after the write.
struct CharsetCase {
    const char* charset;   // stored
    const char* code;      // stored
    int shown;             // list index shown
    const char* shownCode; // the typed code read for User Define
    const char* typed;     // typed on OK ('' keeps shownCode)
    const char* outCharset;
    const char* outCode;
};

// The combined fixture gives every parameter case its own fresh page.
class CharsetTest : public PagePropertiesTest, public ::testing::WithParamInterface<CharsetCase> {};

TEST_P(CharsetTest, ReadsAndWrites) {
    const CharsetCase& c = GetParam();
    page.SetBodyAttr("charset", c.charset);
    page.SetBodyAttr("charsetcode", c.code);
    PageProperties p = ReadPageProperties(page);
    EXPECT_EQ(p.charset, c.shown);
    EXPECT_EQ(p.charsetCode, c.shownCode);
    // An empty typed string keeps the code that was read. The case with "   " types a code that is
    // only whitespace.
    if (*c.typed)
        p.charsetCode = c.typed;
    WritePageProperties(page, p);
    EXPECT_EQ(attr("charset"), c.outCharset);
    EXPECT_EQ(attr("charsetcode"), c.outCode);
}

// A non-numeric or out-of-range stored value such as "abc" or "7" reads as Ansi. User Define with
// a code is kept as "-1" plus that code. User Define whose code is empty or whitespace only is
// written back as Ansi, "0" with "ISO-8859-1".
INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetTest,
    ::testing::Values(CharsetCase{"", "", csAnsi, "", "", "0", "ISO-8859-1"},
                      CharsetCase{"abc", "", csAnsi, "", "", "0", "ISO-8859-1"},
                      CharsetCase{"1", "UTF8", csUtf8, "", "", "1", "UTF8"},
                      CharsetCase{"-1", "windows-1251", csUserDefine, "windows-1251", "", "-1",
                                  "windows-1251"},
                      // An empty user-defined code is Ansi.
                      CharsetCase{"-1", "", csUserDefine, "", "", "0", "ISO-8859-1"},
                      CharsetCase{"-1", "x", csUserDefine, "x", "   ", "0", "ISO-8859-1"},
                      // A damaged value shows Ansi instead of no entry.
                      CharsetCase{"7", "koi8-r", csAnsi, "", "", "0", "ISO-8859-1"}));

// A stored loop string, the forever flag and count it reads as, and the string written back.
struct LoopCase {
    const char* stored;
    bool forever;
    int count;
    const char* written;
};

class SoundLoopTest : public PagePropertiesTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(SoundLoopTest, ReadsAndWrites) {
    const LoopCase& c = GetParam();
    page.SetBodyAttr("bgsoundloop", c.stored);
    const PageProperties p = ReadPageProperties(page);
    EXPECT_EQ(p.soundForever, c.forever);
    EXPECT_EQ(p.soundLoop, c.count);
    WritePageProperties(page, p);
    EXPECT_EQ(attr("bgsoundloop"), c.written);
}

// Empty, "-1" and non-numeric values read as forever with count 1 and are written as "-1". "0" is
// raised to a count of 1, and "123456" is clamped to 9999.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundLoopTest,
    ::testing::Values(LoopCase{"", true, 1, "-1"}, LoopCase{"-1", true, 1, "-1"},
                      LoopCase{"5", false, 5, "5"}, LoopCase{"loop", true, 1, "-1"},
                      LoopCase{"0", false, 1, "1"}, LoopCase{"123456", false, 9999, "9999"}));

// A style above the range is reset to 0, not clamped, while a duration above it is clamped to 100.
// Negative values become 0, and an align of 5 becomes 0.
TEST_F(PagePropertiesTest, DamagedEffectValuesAreBroughtIntoRange) {
    page.SetBodyAttr("effectstyle1", "40");
    page.SetBodyAttr("effectduration1", "500");
    page.SetBodyAttr("effectstyle3", "-2");
    page.SetBodyAttr("effectduration3", "-2");
    page.SetBodyAttr("align", "5");
    const PageProperties p = ReadPageProperties(page);
    EXPECT_EQ(p.effectStyle[1], 0);
    EXPECT_EQ(p.effectDuration[1], 100);
    EXPECT_EQ(p.effectStyle[3], 0);
    EXPECT_EQ(p.effectDuration[3], 0);
    EXPECT_EQ(p.align, 0);
}

// StoredToLines turns CRLF into "\n" and drops the line end after the last line; LinesToStored
// puts CRLF after every line. An empty value stays "" rather than becoming "\r\n", a blank last
// line survives as a trailing "\n", and bare LF input is rewritten with CRLF.
TEST(PageMultiLineText, StoredLinesAndShownTextRoundTrip) {
    struct Case {
        const char* stored;
        const char* shown;
        const char* storedAgain;
    } cases[] = {
        {"", "", ""},
        {"a", "a", "a\r\n"},
        {"a\r\n", "a", "a\r\n"},
        {"a\r\nb\r\n", "a\nb", "a\r\nb\r\n"},
        {"a\r\n\r\n", "a\n", "a\r\n\r\n"}, // a blank last line stays
        {"a\nb", "a\nb", "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredToLines(c.stored), c.shown) << c.stored;
        EXPECT_EQ(LinesToStored(StoredToLines(c.stored)), c.storedAgain) << c.stored;
    }
}

// Position i in each list matches the stored index, for example the event names against the
// effectstyle suffixes. PageDefaultColor gives the colour a colour attribute stands for when it is
// empty.
TEST(PageLists, NamesInTheirAttributeOrder) {
    EXPECT_EQ(PageEventNames(),
              QStringList({"Page-Enter", "Page-Exit", "Site-Enter", "Site-Exit"}));
    const QStringList effects = PageEffectNames();
    ASSERT_EQ(effects.size(), kPageEffectCount);
    EXPECT_EQ(effects[0], "None");
    EXPECT_EQ(effects[13], "Random dissolve");
    EXPECT_EQ(effects[24], "Random");
    EXPECT_EQ(PageCharsetNames(), QStringList({"User Define", "Ansi", "UTF8"}));
    EXPECT_EQ(PageDefaultColor("hyperlinkcolor"), RGBColor(0, 0, 255));
    EXPECT_EQ(PageDefaultColor("visitlinkcolor"), RGBColor(128, 0, 128));
    EXPECT_EQ(PageDefaultColor("backgroundcolor"), clWhite);
}

// The stored form is pairs of description and patterns separated by "|". It becomes "description
// (patterns)" entries joined by ";;", with ";" turned into spaces and "*.*" into "*". An existing
// parenthesised list in the description is replaced, so "Html Files (*.htm, *.html)" becomes "Html
// Files (*.htm *.html)", and the missing space in "All Files(*.*)" is added.
TEST(FileFilters, StoredFormBecomesTheDialogForm) {
    EXPECT_EQ(QtFileFilter("Text|*.a;*.b|All|*.*"), "Text (*.a *.b);;All (*)");
    EXPECT_EQ(QtFileFilter("Text Files (*.txt)|*.txt|Html Files (*.htm, *.html)|*.htm;*.html|"
                           "All Files (*.*)|*.*"),
              "Text Files (*.txt);;Html Files (*.htm *.html);;All Files (*)");
    EXPECT_EQ(QtFileFilter("Mp3 Sounds (*.mp3)|*.mp3|All Files(*.*)|*.*"),
              "Mp3 Sounds (*.mp3);;All Files (*)");
}

// The site tab edits settings of the page's site; a page outside a site
// shows the defaults and writes none of them.
TEST(PagePropertiesSiteTab, SmallScreensAndLanguageAreTheSites) {
    TestEnvironment env;
    TXMLWebSite site(env.context());
    // The page is added to the site, so the dialog can reach the site's settings through the page.
    site.NewSite();
    site.SetLanguage("fr");
    site.AddPage(site.NewPage());
    TXMLWebPage& page = *site.PageAt(0);
    PageProperties p = ReadPageProperties(page);
    // A new site reads as scale to fit with the default stack width.
    EXPECT_EQ(p.smallScreens, pssScaleToFit);
    EXPECT_EQ(p.stackWidth, kDefaultStackWidth);
    EXPECT_EQ(p.language, "fr");
    EXPECT_EQ(PageSmallScreensNames(), (QStringList{"Scale to fit", "Stack", "Off"}));

    // Each row pairs a dialog list entry with the site enum value it must produce, and each row is
    // written and then checked on the site.
    const struct {
        int entry;
        SmallScreens mode;
    } entries[] = {{pssStack, SmallScreens::Stack},
                   {pssOff, SmallScreens::Off},
                   {pssScaleToFit, SmallScreens::ScaleToFit}};
    for (const auto& e : entries) {
        p.smallScreens = e.entry;
        p.stackWidth = 50000; // kept inside the allowed range
        // The language is trimmed before it is stored, so " de " becomes "de".
        p.language = " de ";
        EXPECT_TRUE(WritePageProperties(page, p));
        EXPECT_EQ(site.SmallScreenLayout(), e.mode);
        // A width of 50000 is clamped to kMaxStackWidth.
        EXPECT_EQ(site.StackWidth(), kMaxStackWidth);
        EXPECT_EQ(site.Language(), "de");
        EXPECT_EQ(ReadPageProperties(page).smallScreens, e.entry);
        // Writing back what was just read returns false, so the trimmed language and the clamped
        // width compare equal to what is stored.
        EXPECT_FALSE(WritePageProperties(page, ReadPageProperties(page)));
    }

    // A stored site without the setting reads as Off and is written as such.
    site.SiteNode().removeAttribute("smallscreens");
    EXPECT_EQ(ReadPageProperties(page).smallScreens, pssOff);
    // The write returns true because it creates the missing attribute, with the value "off".
    EXPECT_TRUE(WritePageProperties(page, ReadPageProperties(page)));
    EXPECT_EQ(site.SiteNode().getAttribute("smallscreens"), "off");
}

} // namespace
