// The page writer: whole pages built piece by piece from the writer's rules
// and compared character for character, the layout values of a run, forms
// with their items, and the page text in its character set.
#include "HtmlTestSupport.h"
#include "SiteBuilder.h"
#include "TestSupport.h"

#include "html/cwSiteExport.h"
#include "html/gwHtmlText.h"
#include "html/PageHtml.h"
#include "model/dwWebSite.h"

#include <gtest/gtest.h>

namespace {

// The page-level constants below are pieces of the pages the writer produces; each expected page
// is assembled from them in the writer's order, so a change in the writer's fixed text needs a
// matching change here.
const QString kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" >" + CRLF;
const QString kSavedFrom = "<!-- saved from url=(0014)about:internet -->" + CRLF;
const QString kHead = "<html lang=\"en\">" + CRLF + "<head>" + CRLF;
// Export mode writes this content-type line whenever the page sets no charset; preview pages leave
// it out, as the preview test below expects.
const QString kLatin1Meta =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">" + CRLF;
const QString kGenerator = "<meta name=\"generator\" content=\"Quillon V2\">" + CRLF;
const QString kHeadEnd = "</head>" + CRLF + CRLF;
const QString kEnd = "</body>" + CRLF + "</html>";

// A data file as the writer reads it: lines joined by CR LF.
QString DataText(const QString& relative) {
    // The file is read as UTF-8 from the shipped Component folder, so these expectations follow
    // whatever that file currently holds.
    QString text = QString::fromUtf8(ReadAll(ShippedDataDir() + "/Component/" + relative));
    // Folding CR LF to LF first keeps the next replace from turning an existing CR LF into CR CR
    // LF; together they give the CR LF framing that JoinLinesCrLf produces.
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    // A file whose last line has no line end still gets a final CR LF, as JoinLinesCrLf gives "a"
    // as "a\r\n".
    if (!text.endsWith("\r\n"))
        text += "\r\n";
    return text;
}

// center.js filled with one width by hand: "%d" is the number, "%%" a percent.
QString CenterScript(int width) {
    // The script is filled in by hand so that the test does not depend on the writer's own
    // template code; "%d" becomes the number and "%%" a single percent, as FormatOneInteger does.
    QString t = DataText("JavaScripts/center.js");
    t.replace("%d", QString::number(width));
    t.replace("%%", "%");
    return t;
}

// Each test gets a new site with one page, "index", whose components are added through Add and
// written with Context.
class PageHtmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder owns the site and the page; site and page point into it and are valid only
        // while build is alive.
        build = std::make_unique<SiteBuilder>(env.context());
        site = &build->site;
        page = &build->addPage("index", "p1");
        page->SetExt(".html");
        // The pages below are compared byte for byte as a site without the
        // small-screen setting writes them; the setting has tests of its own.
        site->SetSmallScreenLayout(SmallScreens::Off);
        // "en" is the language that kHead writes, so every whole-page comparison depends on this
        // setting.
        site->SetLanguage("en");
    }
    // Components are appended to the page in call order, so ComponentAt(n) in the tests is the
    // n-th component added.
    TXMLWebComponent* Add(int type, ComponentAttrs attrs) {
        return &build->addComponent(*page, type, attrs);
    }
    // The optional css is the site style sheet text that the writer places at the end of the head.
    THtmlContext Context(const QString& css = QString()) const {
        return SiteHtmlContext(*site, css);
    }
    TestEnvironment env;
    std::unique_ptr<SiteBuilder> build;
    TXMLWebSite* site = nullptr;
    TXMLWebPage* page = nullptr;
};

// An empty page in export mode still has the Latin-1 content-type, the generator line and three CR
// LF between body and end.
TEST_F(PageHtmlTest, EmptyPageInExportMode) {
    const QString expected = kDoctype + kHead + kLatin1Meta + kGenerator + kHeadEnd + CRLF +
                             "<body>" + CRLF + CRLF + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, true, Context()), expected);
}

// Preview mode adds the saved-from comment after the doctype and writes no content-type meta.
TEST_F(PageHtmlTest, EmptyPageInPreviewModeHasCommentAndNoContentType) {
    const QString expected = kDoctype + kSavedFrom + kHead + kGenerator + kHeadEnd + CRLF +
                             "<body>" + CRLF + CRLF + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, false, Context()), expected);
}

// Stored styles are written one lower: style 3 gives Transition 2, style 1 gives 0 and style 24
// gives 23. Slot 3 comes out as Site-Exit, slot 1 as Page-Exit and slot 0 as Page-Enter, in that
// order.
TEST_F(PageHtmlTest, TransitionsComeSiteExitFirstAndPageEnterLast) {
    page->SetBodyAttr("effectstyle0", "3");
    page->SetBodyAttr("effectduration0", "2");
    page->SetBodyAttr("effectstyle1", "1");
    page->SetBodyAttr("effectduration1", "4");
    // A style of 0 writes no meta for slot 2 at all, even though a duration of 9 is stored for it.
    page->SetBodyAttr("effectstyle2", "0"); // none
    page->SetBodyAttr("effectduration2", "9");
    page->SetBodyAttr("effectstyle3", "24");
    // The duration is copied as stored, so "1.5" stays a decimal in the output.
    page->SetBodyAttr("effectduration3", "1.5");
    auto meta = [](const QString& event, const QString& duration, int transition) {
        return "<meta http-equiv=\"" + event + "\" content=\"revealTrans(Duration=" + duration +
               ",Transition=" + QString::number(transition) + ")\">" + CRLF;
    };
    const QString expected = kDoctype + kHead + meta("Site-Exit", "1.5", 23) +
                             meta("Page-Exit", "4", 0) + meta("Page-Enter", "2", 2) + kLatin1Meta +
                             kGenerator + kHeadEnd + CRLF + "<body>" + CRLF + CRLF + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, true, Context()), expected);
}

TEST_F(PageHtmlTest, HeadMetaTitleHeadCodeAndSiteCss) {
    // A page charset replaces the Latin-1 content-type line with one that names that set.
    page->SetBodyAttr("charsetcode", "utf-8");
    // The author goes into an attribute, so quotes and the ampersand become references; the title
    // is element text, so only the ampersand and the '<' are changed.
    page->SetBodyAttr("author", "Ann \"A\" & Bo");
    page->SetBodyAttr("keywords", "cakes");
    page->SetBodyAttr("title", "Tom & Jerry <3");
    // Head code is written verbatim, with its '<', '&&' and quotes untouched, followed by CR LF
    // and then the site css.
    page->SetBodyAttr("headcode", "<script>var a = 1 < 2 && \"x\";</script>");
    const QString css = "<style>.a{}</style>" + CRLF;
    const QString expected =
        kDoctype + kHead +
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">" + CRLF +
        "<meta name=\"author\" content=\"Ann &quot;A&quot; &amp; Bo\">" + CRLF +
        "<meta name=\"keywords\" content=\"cakes\">" + CRLF + kGenerator +
        "<title>Tom &amp; Jerry &lt;3</title>" + CRLF + "<script>var a = 1 < 2 && \"x\";</script>" +
        CRLF + css + kHeadEnd + CRLF + "<body>" + CRLF + CRLF + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, true, Context(css)), expected);
}

TEST_F(PageHtmlTest, BodyTagAndBackgroundSoundByMode) {
    // Export pages take the "output" paths and preview pages the "preview" paths, for both the
    // background picture and the sound.
    page->SetBodyAttr("bgpreview", "/pics/bg.gif");
    page->SetBodyAttr("bgoutput", "images/bg.gif");
    page->SetBodyAttr("bgfixed", "fixed");
    page->SetBodyAttr("textcolor", "#000000");
    page->SetBodyAttr("backgroundcolor", "#ffffff");
    page->SetBodyAttr("hyperlinkcolor", "#0000ff");
    page->SetBodyAttr("visitlinkcolor", "#800080");
    page->SetBodyAttr("activelinkcolor", "#ff0000");
    page->SetBodyAttr("bgspreview", "/music/tune.mid");
    page->SetBodyAttr("bgsoutput", "images/tune.mid");
    // The loop count is written as a bare number without quotes.
    page->SetBodyAttr("bgsoundloop", "3");
    const QString colours = " Text=\"#000000\" bgColor=\"#ffffff\" Link=\"#0000ff\" "
                            "VLink=\"#800080\" ALink=\"#ff0000\">";
    const QString exported = PageHtml(*page, true, Context());
    EXPECT_TRUE(exported.contains(
        CRLF + "<body background=\"images/bg.gif\" bgProperties=\"fixed\"" + colours + CRLF +
        "<bgsound src=\"images/tune.mid\" loop=3>" + CRLF + CRLF + CRLF + kEnd))
        << exported;
    const QString previewed = PageHtml(*page, false, Context());
    EXPECT_TRUE(
        previewed.contains(CRLF + "<body background=\"/pics/bg.gif\" bgProperties=\"fixed\"" +
                           colours + CRLF + "<bgsound src=\"/music/tune.mid\" loop=3>" + CRLF))
        << previewed;
}

TEST_F(PageHtmlTest, BackgroundSoundLoopDefaultsToEndless) {
    page->SetBodyAttr("bgspreview", "/music/tune.mid");
    // Empty or non-numeric stored loops give -1, which is also written into the bgsound tag;
    // numbers, including 0 and -1, are kept as they are.
    const struct {
        const char* stored;
        int loop;
    } cases[] = {{"", -1}, {"abc", -1}, {"0", 0}, {"5", 5}, {"-1", -1}};
    for (const auto& c : cases) {
        page->SetBodyAttr("bgsoundloop", c.stored);
        EXPECT_EQ(BackgroundSoundLoop(*page), c.loop) << c.stored;
        EXPECT_TRUE(
            PageHtml(*page, false, Context())
                .contains(QString("<bgsound src=\"/music/tune.mid\" loop=%1>").arg(c.loop) + CRLF))
            << c.stored;
    }
}

TEST_F(PageHtmlTest, FormHoldsItsItemsAndOrphansAreLeftOut) {
    // Form type 1 is written as a form element and type 8 as a hidden input, as the expected text
    // below shows.
    Add(ctForm, {{"formtype", "1"}, {"formname", "order"}, {"method", "post"}});
    // The form's own id is the value that its items must give as parentform.
    const QString formId = page->ComponentAt(0)->Id();
    Add(ctForm, {{"formtype", "8"}, {"formname", "h"}, {"formvalue", "v"}, {"parentform", formId}});
    // An item whose parent form does not exist is written nowhere on the page.
    Add(ctForm, {{"formtype", "8"}, {"formname", "gone"}, {"parentform", "form99"}});
    // An item with no parent form is written on its own after the form.
    Add(ctForm, {{"formtype", "8"}, {"formname", "free"}});
    // Parent forms are matched by exact case.
    Add(ctForm, {{"formtype", "8"}, {"formname", "upper"}, {"parentform", formId.toUpper()}});
    const QString hidden = "<input type=\"hidden\" name=\"h\" value=\"v\">";
    // FormItemsHtml returns only the items of the named form, each followed by CR LF.
    EXPECT_EQ(FormItemsHtml(*page, formId, true, Context()), hidden + CRLF);
    const QString body = "<form name=\"order\" method=\"post\">" + CRLF + hidden + CRLF +
                         "</form>" + CRLF + CRLF + "<input type=\"hidden\" name=\"free\">" + CRLF;
    const QString html = PageHtml(*page, true, Context());
    // The form closes and a blank line follows before the free hidden field.
    EXPECT_TRUE(html.endsWith("<body>" + CRLF + CRLF + body + CRLF + kEnd)) << html;
    EXPECT_FALSE(html.contains("gone"));
    EXPECT_FALSE(html.contains("upper"));
}

TEST_F(PageHtmlTest, CentredPageKeepsUnboundedCodeOutsideAndBoundsIgnoreIt) {
    // Align 1 centres the page: the head gets center.js and the bounded components go inside the
    // container div.
    page->SetBodyAttr("align", "1");
    Add(ctText,
        {{"left", "10"}, {"top", "5"}, {"width", "100"}, {"height", "20"}, {"exporthtml", "T"}});
    // With notlimitsize 1 the HTML and script code are written before the container and add
    // nothing to the bounds, even at left 3000 or width 5000.
    Add(ctHtml, {{"left", "3000"}, {"width", "50"}, {"notlimitsize", "1"}, {"script", "<i>u</i>"}});
    // The bookmark sits at left 2000 and still leaves maxRight at 110, so it adds nothing to the
    // bounds, yet it goes inside the container.
    Add(ctBookmark, {{"left", "2000"}, {"top", "0"}, {"bookname", "b"}});
    Add(ctJs, {{"left", "0"}, {"width", "5000"}, {"notlimitsize", "1"}, {"script", "J"}});
    const TContentBounds b = ContentBounds(*page);
    // Only the text counts: minLeft 10 and maxRight 10 + 100 = 110.
    EXPECT_EQ(b.minLeft, 10);
    EXPECT_EQ(b.maxRight, 110);

    const THtmlContext ctx = Context();
    const QString text = PublishedHtml(*page->ComponentAt(0), true, ctx);
    const QString bookmark = PublishedHtml(*page->ComponentAt(2), true, ctx);
    // The centring width is maxRight plus minLeft, 110 + 10 = 120, so the content keeps equal
    // margins on both sides.
    const QString expected = kDoctype + kHead + kLatin1Meta + kGenerator + CenterScript(120) +
                             kHeadEnd + CRLF + "<body>" + CRLF + CRLF + "<i>u</i>" + CRLF + "J" +
                             CRLF + CRLF + "<div id=\"container\">" + CRLF + text + CRLF +
                             bookmark + CRLF + CRLF + "</div>" + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, true, ctx), expected);
}

TEST_F(PageHtmlTest, ContentBoundsSkipFormsAndHiddenFieldsButCountOtherItems) {
    // Forms and hidden fields are skipped even though the hidden field is 900 wide; the type 3
    // field, spanning 40 to 100, and the bounded HTML at 30 are counted.
    Add(ctForm, {{"formtype", "1"}, {"left", "1"}, {"width", "10"}});
    Add(ctForm, {{"formtype", "8"}, {"left", "2"}, {"width", "900"}});
    Add(ctForm, {{"formtype", "3"}, {"left", "40"}, {"width", "60"}});
    Add(ctHtml, {{"left", "30"}, {"width", "10"}, {"notlimitsize", "0"}});
    const TContentBounds b = ContentBounds(*page);
    // minLeft 30 comes from the HTML box and maxRight 100 from the field at 40 + 60.
    EXPECT_EQ(b.minLeft, 30);
    EXPECT_EQ(b.maxRight, 100);
    // Index 3 is removed first so that index 2 still names the field; only the form and the hidden
    // field are left.
    page->RemoveComponent(page->ComponentAt(3));
    page->RemoveComponent(page->ComponentAt(2));
    const TContentBounds none = ContentBounds(*page);
    // With nothing counted, both bounds are 0 and not some sentinel.
    EXPECT_EQ(none.minLeft, 0);
    EXPECT_EQ(none.maxRight, 0);
}

TEST_F(PageHtmlTest, RolloverScriptOnlyWithBarsOrRollovers) {
    const QString script = CRLF + DataText("JavaScripts/rollimg.js");
    // A plain image does not call for the rollover script.
    Add(ctImage, {{"exportfilename", "a.gif"}});
    EXPECT_FALSE(NeedsRolloverScript(*page));
    EXPECT_FALSE(PageHtml(*page, true, Context()).contains("MM_swapImgRestore"));
    // A rollover image and a navigation bar are tried one at a time: each is added at index 1 and
    // removed again, so the image stays at index 0.
    for (int type : {int(ctRollImg), int(ctNav)}) {
        Add(type, {});
        EXPECT_TRUE(NeedsRolloverScript(*page));
        const QString html = PageHtml(*page, true, Context());
        // The rollover script comes just before the end of the head, after a CR LF.
        EXPECT_TRUE(html.contains(script + kHeadEnd + CRLF + "<body>")) << type;
        page->RemoveComponent(page->ComponentAt(1));
    }
}

TEST_F(PageHtmlTest, ScriptsAndCodeInBoxesStayInTheMainBodyInOrder) {
    // With notlimitsize 0 the code is boxed and written as a component in its place in the main
    // body, not before it.
    Add(ctHtml, {{"notlimitsize", "0"}, {"script", "<b>one</b>"}});
    // An embed of type 4 is only published; nothing of it appears in the page text.
    Add(ctEmbed, {{"embedtype", "4"}, {"exportfilename", "images/doc.pdf"}});
    Add(ctJs, {{"notlimitsize", "0"}, {"script", "two"}});
    const THtmlContext ctx = Context();
    const QString html = PageHtml(*page, true, ctx);
    // A bounded script is written as its bare text, "two", with no box around it.
    const QString body = PublishedHtml(*page->ComponentAt(0), true, ctx) + CRLF + "two" + CRLF;
    EXPECT_TRUE(html.endsWith("<body>" + CRLF + CRLF + body + CRLF + kEnd)) << html;
    EXPECT_FALSE(html.contains("doc.pdf")); // published only, no place on the page
}

TEST_F(PageHtmlTest, MissingCenterScriptStopsTheWriter) {
    page->SetBodyAttr("align", "1");
    THtmlContext ctx = Context();
    // Pointing the component folder at a missing directory makes center.js unreadable, and the
    // writer throws instead of writing a page without it.
    ctx.componentFolder = env.tempPath("nowhere/");
    EXPECT_THROW(PageHtml(*page, true, ctx), HtmlWriteError);
}

// ---- character sets

// Text and attribute values are ASCII with references in every character set,
// so a host that names another set cannot garble them; the content of script
// and style elements, where references are not decoded, is in the page's set.
struct CharsetCase {
    // Names the instantiated case in the test output.
    const char* name;
    // An empty charset stands for the writer's default, which the first case shows to be Latin-1.
    QString charset;
    QString text;
    QByteArray inText;   // the text in a title and an attribute
    QByteArray inScript; // the text inside a script or style element
};

class PageCharsetTest : public ::testing::TestWithParam<CharsetCase> {};

// SavePageText is called in export mode, true, so script and style content is encoded in the named
// set.
TEST_P(PageCharsetTest, TextIsAsciiScriptsAreInThePageCharacterSet) {
    TestEnvironment env;
    const CharsetCase& c = GetParam();
    // The script tag is in upper case to check that element detection ignores case.
    const QString html = "<title>" + c.text + "</title>" + CRLF + "<p title=\"" + c.text +
                         "\">x</p>" + CRLF + "<SCRIPT type=\"text/javascript\">s=\"" + c.text +
                         "\";</SCRIPT>" + CRLF + "<style>/*" + c.text + "*/</style>" + CRLF +
                         "<p>" + c.text + "</p>" + CRLF;
    const QString path = env.tempPath("page.html");
    SavePageText(html, c.charset, path, true);
    // Every line ends with CR LF in the file; characters that the set cannot hold become numeric
    // references even inside scripts.
    EXPECT_EQ(ReadAll(path), "<title>" + c.inText + "</title>\r\n<p title=\"" + c.inText +
                                 "\">x</p>\r\n<SCRIPT type=\"text/javascript\">s=\"" + c.inScript +
                                 "\";</SCRIPT>\r\n<style>/*" + c.inScript + "*/</style>\r\n<p>" +
                                 c.inText + "</p>\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageCharsetTest,
    ::testing::Values(
        CharsetCase{"Latin1ByDefault", "", QString::fromUtf8("Caf\u00e9 \u20ac"),
                    QByteArray("Caf&#233; &#8364;"), QByteArray("Caf\xe9 &#8364;")},
        CharsetCase{"Latin1Named", "ISO-8859-1", QString::fromUtf8("\u0391\u03b8 \u00fc"),
                    QByteArray("&#913;&#952; &#252;"), QByteArray("&#913;&#952; \xfc")},
        CharsetCase{"AstralCharacter", "", QString::fromUtf8("a\U0001F600b"),
                    QByteArray("a&#128512;b"), QByteArray("a&#128512;b")},
        CharsetCase{"Utf8", "utf-8", QString::fromUtf8("Caf\u00e9 \u20ac"),
                    QByteArray("Caf&#233; &#8364;"), QByteArray("Caf\xc3\xa9 \xe2\x82\xac")},
        CharsetCase{"Windows1252", "windows-1252", QString::fromUtf8("\u20ac \u0416"),
                    QByteArray("&#8364; &#1046;"), QByteArray("\x80 &#1046;")}),
    [](const auto& info) { return std::string(info.param.name); });

// In preview mode, false, script content is Latin-1 even though the page names UTF-8, and text is
// ASCII with references.
TEST(PageText, PreviewPagesAreAsciiWithLatin1Scripts) {
    TestEnvironment env;
    const QString path = env.tempPath("preview.html");
    SavePageText(QString::fromUtf8("\u00e9\u20ac<script>\u00e9</script>"), "utf-8", path, false);
    // A CR LF is added after the last line because the text had no line end.
    EXPECT_EQ(ReadAll(path), QByteArray("&#233;&#8364;<script>\xe9</script>\r\n"));
}

// An element left open keeps its set to the end; text after a closed one is
// ASCII again.
TEST(PageText, UnclosedScriptRunsToTheEnd) {
    // With no closing tag, the rest of the page is encoded as script content.
    EXPECT_EQ(EncodePageText(QString::fromUtf8("<script>\u00e9"), "utf-8"),
              QByteArray("<script>\xc3\xa9"));
    EXPECT_EQ(EncodePageText(QString::fromUtf8("<style>\u00e9</style>\u00e9"), "utf-8"),
              QByteArray("<style>\xc3\xa9</style>&#233;"));
}

TEST(PageText, EveryLineEndsWithCrLf) {
    TestEnvironment env;
    const QString path = env.tempPath("lines.html");
    // LF, CR LF and a lone CR each become CR LF, and the unterminated last line gets one too.
    SavePageText("a\nb\r\nc\rd", "", path, true);
    EXPECT_EQ(ReadAll(path), QByteArray("a\r\nb\r\nc\r\nd\r\n"));
}

// ---- small screens and language

TEST(SmallScreenSetting, NewSitesScaleToFitAndStoredSitesWithoutItAreOff) {
    // A new site defaults to scale-to-fit, a non-empty language and the default stack width.
    TestEnvironment env;
    TXMLWebSite site(env.context());
    site.NewSite();
    EXPECT_EQ(site.SmallScreenLayout(), SmallScreens::ScaleToFit);
    EXPECT_FALSE(site.Language().isEmpty());
    EXPECT_EQ(site.StackWidth(), kDefaultStackWidth);
    const QString path = env.tempPath("old.wss");
    // A stored site with no small-screen attribute loads with the setting Off, so older pages are
    // written as before.
    WriteAll(path, "<?xml version=\"1.0\"?><site sitename=\"x\"><css/></site>");
    TXMLWebSite old(env.context());
    ASSERT_EQ(old.LoadFromFile(path), kLoadedSite);
    EXPECT_EQ(old.SmallScreenLayout(), SmallScreens::Off);
    // Names are read without regard to case, and an unknown name such as "columns" gives Off.
    const struct {
        const char* stored;
        SmallScreens mode;
    } names[] = {{"scale", SmallScreens::ScaleToFit},
                 {"STACK", SmallScreens::Stack},
                 {"off", SmallScreens::Off},
                 {"columns", SmallScreens::Off}};
    for (const auto& n : names)
        EXPECT_EQ(SmallScreensFromName(n.stored), n.mode) << n.stored;
    // A width of 50 is refused and the stored width stays at the default; 720 is accepted.
    old.SetStackWidth(50);
    EXPECT_EQ(old.StackWidth(), kDefaultStackWidth);
    old.SetStackWidth(720);
    EXPECT_EQ(old.StackWidth(), 720);
}

TEST_F(PageHtmlTest, LanguageComesFromTheSite) {
    site->SetLanguage("de-CH");
    EXPECT_TRUE(PageHtml(*page, true, Context()).contains("<html lang=\"de-CH\">"));
    // An empty site language falls back to DefaultPageLanguage.
    site->SetLanguage("");
    EXPECT_TRUE(
        PageHtml(*page, true, Context()).contains("<html lang=\"" + DefaultPageLanguage() + "\">"));
}

TEST_F(PageHtmlTest, ScaleToFitIsAViewportAsWideAsTheContent) {
    site->SetSmallScreenLayout(SmallScreens::ScaleToFit);
    // The text spans 40 to 640, so the viewport is 640 wide; the bookmark at 3000 does not widen
    // it.
    Add(ctText,
        {{"id", "text1"}, {"left", "40"}, {"top", "0"}, {"width", "600"}, {"height", "20"}});
    Add(ctBookmark, {{"id", "b1"}, {"left", "3000"}, {"top", "0"}, {"bookname", "b"}});
    const QString meta = "<meta name=\"viewport\" content=\"width=%1\">";
    EXPECT_TRUE(PageHtml(*page, true, Context()).contains(meta.arg(640)));
    // A centred page is as wide as its content with equal margins.
    page->SetBodyAttr("align", "1");
    // Centred, the width gains the left margin again: 640 + 40 = 680.
    EXPECT_TRUE(PageHtml(*page, true, Context()).contains(meta.arg(680)));
    // Scale-to-fit writes no stacking wrappers.
    EXPECT_FALSE(PageHtml(*page, true, Context()).contains("class=\"qs"));
}

TEST_F(PageHtmlTest, StackedPageWrapsComponentsInReadingOrder) {
    site->SetSmallScreenLayout(SmallScreens::Stack);
    // The media query below switches at 699px, one less than this stack width of 700.
    site->SetStackWidth(700);
    // A backdrop behind a text, a picture beside it, a form whose fields are
    // stored in the wrong order.
    Add(ctShape, {{"id", "back"},
                  {"left", "0"},
                  {"top", "0"},
                  {"width", "800"},
                  {"height", "100"},
                  {"zorder", "0"},
                  {"fillstyle", "0"},
                  {"bgcolor", "#123456"}});
    // The title lies inside the backdrop, which spans 0 to 800 across and 0 to 100 down, so it
    // takes the backdrop's colour.
    Add(ctText, {{"id", "title"},
                 {"left", "20"},
                 {"top", "20"},
                 {"width", "400"},
                 {"height", "40"},
                 {"zorder", "1"},
                 {"exporthtml", "T"}});
    // The picture shares top 120 with the body text but lies further right, so it comes after the
    // text in reading order: top first, then left.
    Add(ctImage, {{"id", "pic"},
                  {"left", "500"},
                  {"top", "120"},
                  {"width", "200"},
                  {"height", "100"},
                  {"zorder", "2"}});
    Add(ctText, {{"id", "body"},
                 {"left", "20"},
                 {"top", "120"},
                 {"width", "400"},
                 {"height", "100"},
                 {"zorder", "3"},
                 {"exporthtml", "B"}});
    // The form is wrapped as one row; its fields are placed inside it and not on the page.
    Add(ctForm, {{"id", "form1"}, {"left", "20"}, {"top", "300"}, {"formtype", "1"}});
    // The field stored first is lower on the page, at top 360, so it must come out second.
    Add(ctForm, {{"id", "second"},
                 {"left", "120"},
                 {"top", "360"},
                 {"width", "100"},
                 {"formtype", "3"},
                 {"formname", "b"},
                 {"parentform", "form1"}});
    Add(ctForm, {{"id", "first"},
                 {"left", "120"},
                 {"top", "320"},
                 {"width", "100"},
                 {"formtype", "3"},
                 {"formname", "a"},
                 {"parentform", "form1"}});
    // The label of the first field, two pixels lower than the field.
    Add(ctText, {{"id", "label"},
                 {"left", "20"},
                 {"top", "322"},
                 {"width", "90"},
                 {"height", "20"},
                 {"zorder", "4"},
                 {"exporthtml", "Name"}});
    const QString html = PageHtml(*page, true, Context());
    EXPECT_TRUE(
        html.contains("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    EXPECT_TRUE(html.contains("@media screen and (max-width: 699px)"));
    // Each wrapper gets an id built from the component id and an order rule; the kinds are the
    // writer's classes for these components.
    const struct {
        const char* id;
        const char* kind;
        int order;
    } expected[] = {{"back", "qh", 0},
                    {"title", "qb", 1},
                    {"body", "qb", 2},
                    {"pic", "qp", 3},
                    {"form1", "qf", 4}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_TRUE(html.contains(QString("<div id=\"qs-%1\" class=\"qs %2\">").arg(e.id, e.kind)));
        EXPECT_TRUE(html.contains(QString("[id=\"qs-%1\"] {order:%2;").arg(e.id).arg(e.order)));
    }
    // The text over the backdrop takes its colour; the others do not.
    EXPECT_TRUE(html.contains("[id=\"qs-title\"] {order:1; background-color:#123456;}"));
    // The body text starts at top 120, below the backdrop's height of 100, so it gets no colour.
    EXPECT_TRUE(html.contains("[id=\"qs-body\"] {order:2;}"));
    // Form fields one a row, top first, a label before its field and not a
    // row of the page of its own.
    const qsizetype label = html.indexOf("<div class=\"qi qt\"><div id=\"label\"");
    const qsizetype a = html.indexOf("<div class=\"qi\"><input name=\"a\"");
    const qsizetype b = html.indexOf("<div class=\"qi\"><input name=\"b\"");
    EXPECT_GE(label, 0);
    EXPECT_GT(a, label);
    EXPECT_GT(b, a);
    EXPECT_FALSE(html.contains("qs-label"));
    // Without stacking the label stays where it was written.
    site->SetSmallScreenLayout(SmallScreens::Off);
    // Without stacking the label is written after the form, in its stored order.
    const QString plain = PageHtml(*page, true, Context());
    EXPECT_GT(plain.indexOf("<div id=\"label\""), plain.indexOf("</form>"));
    // Wide windows see the page as laid out: the wrappers have no place or
    // size, every component keeps its own.
    EXPECT_TRUE(html.contains("<div id=\"pic\" style=\"position:absolute; overflow:hidden; "
                              "left:500px; top:120px; width:200px; height:100px;"));
}

TEST_F(PageHtmlTest, StackRulesCannotBeBrokenOutOf) {
    site->SetSmallScreenLayout(SmallScreens::Stack);
    // The id and the colour both hold text that would end the style element and start a script;
    // the checks below require that neither shows up literally in the page.
    Add(ctShape, {{"id", "b\"]</style><script>x()</script>"},
                  {"left", "0"},
                  {"top", "0"},
                  {"width", "100"},
                  {"height", "100"},
                  {"fillstyle", "0"},
                  {"bgcolor", "red;}</style><script>y()</script>"}});
    // A text over the shape makes the writer emit a colour rule carrying the shape's bgcolor.
    Add(ctText, {{"id", "t"},
                 {"left", "0"},
                 {"top", "0"},
                 {"width", "50"},
                 {"height", "50"},
                 {"zorder", "1"}});
    const QString html = PageHtml(*page, true, Context());
    EXPECT_FALSE(html.contains("<script>x()"));
    EXPECT_FALSE(html.contains("<script>y()"));
    EXPECT_FALSE(html.contains("background-color:red;}</style>"));
}

} // namespace
