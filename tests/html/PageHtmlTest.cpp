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

const QString kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" >" + CRLF;
const QString kSavedFrom = "<!-- saved from url=(0014)about:internet -->" + CRLF;
const QString kHead = "<html>" + CRLF + "<head>" + CRLF;
const QString kLatin1Meta =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">" + CRLF;
const QString kGenerator = "<meta name=\"generator\" content=\"Quillon V2\">" + CRLF;
const QString kHeadEnd = "</head>" + CRLF + CRLF;
const QString kEnd = "</body>" + CRLF + "</html>";

// A data file as the writer reads it: lines joined by CR LF.
QString DataText(const QString& relative) {
    QString text = QString::fromUtf8(ReadAll(ShippedDataDir() + "/Component/" + relative));
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    if (!text.endsWith("\r\n"))
        text += "\r\n";
    return text;
}

// center.js filled with one width by hand: "%d" is the number, "%%" a percent.
QString CenterScript(int width) {
    QString t = DataText("Javascripts/center.js");
    t.replace("%d", QString::number(width));
    t.replace("%%", "%");
    return t;
}

class PageHtmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        build = std::make_unique<SiteBuilder>(env.context());
        site = &build->site;
        page = &build->addPage("index", "p1");
        page->SetExt(".html");
    }
    TXMLWebComponent* Add(int type, ComponentAttrs attrs) {
        return &build->addComponent(*page, type, attrs);
    }
    THtmlContext Context(const QString& css = QString()) const {
        return SiteHtmlContext(*site, css);
    }
    TestEnvironment env;
    std::unique_ptr<SiteBuilder> build;
    TXMLWebSite* site = nullptr;
    TXMLWebPage* page = nullptr;
};

TEST_F(PageHtmlTest, EmptyPageInExportMode) {
    const QString expected = kDoctype + kHead + kLatin1Meta + kGenerator + kHeadEnd + CRLF +
                             "<body>" + CRLF + CRLF + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, true, Context()), expected);
}

TEST_F(PageHtmlTest, EmptyPageInPreviewModeHasCommentAndNoContentType) {
    const QString expected = kDoctype + kSavedFrom + kHead + kGenerator + kHeadEnd + CRLF +
                             "<body>" + CRLF + CRLF + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, false, Context()), expected);
}

TEST_F(PageHtmlTest, TransitionsComeSiteExitFirstAndPageEnterLast) {
    page->SetBodyAttr("effectstyle0", "3");
    page->SetBodyAttr("effectduration0", "2");
    page->SetBodyAttr("effectstyle1", "1");
    page->SetBodyAttr("effectduration1", "4");
    page->SetBodyAttr("effectstyle2", "0"); // none
    page->SetBodyAttr("effectduration2", "9");
    page->SetBodyAttr("effectstyle3", "24");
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
    page->SetBodyAttr("charsetcode", "utf-8");
    page->SetBodyAttr("author", "Ann \"A\" & Bo");
    page->SetBodyAttr("keywords", "cakes");
    page->SetBodyAttr("title", "Tom & Jerry <3");
    page->SetBodyAttr("headcode", "<script>var a = 1 < 2 && \"x\";</script>");
    const QString css = "<style>.a{}</style>" + CRLF;
    const QString expected =
        kDoctype + kHead +
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">" + CRLF +
        "<meta name=\"author\" content=\"Ann &quot;A&quot; &amp; Bo\">" + CRLF +
        "<meta name=\"keywords\" content=\"cakes\">" + CRLF + kGenerator +
        "<title>Tom &amp; Jerry &lt;3</title>" + CRLF + "<script>var a = 1 < 2 && \"x\";</script>" +
        CRLF + kHeadEnd + css + CRLF + "<body>" + CRLF + CRLF + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, true, Context(css)), expected);
}

TEST_F(PageHtmlTest, BodyTagAndBackgroundSoundByMode) {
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
    Add(ctForm, {{"formtype", "1"}, {"formname", "order"}, {"method", "post"}});
    const QString formId = page->ComponentAt(0)->Id();
    Add(ctForm, {{"formtype", "8"}, {"formname", "h"}, {"formvalue", "v"}, {"parentform", formId}});
    Add(ctForm, {{"formtype", "8"}, {"formname", "gone"}, {"parentform", "form99"}});
    Add(ctForm, {{"formtype", "8"}, {"formname", "free"}});
    // Parent forms are matched by exact case.
    Add(ctForm, {{"formtype", "8"}, {"formname", "upper"}, {"parentform", formId.toUpper()}});
    const QString hidden = "<input type=\"hidden\" name=\"h\" value=\"v\">";
    EXPECT_EQ(FormItemsHtml(*page, formId, true, Context()), hidden + CRLF);
    const QString body = "<form name=\"order\" method=\"post\">" + CRLF + hidden + CRLF +
                         "</form>" + CRLF + CRLF + "<input type=\"hidden\" name=\"free\">" + CRLF;
    const QString html = PageHtml(*page, true, Context());
    EXPECT_TRUE(html.endsWith("<body>" + CRLF + CRLF + body + CRLF + kEnd)) << html;
    EXPECT_FALSE(html.contains("gone"));
    EXPECT_FALSE(html.contains("upper"));
}

TEST_F(PageHtmlTest, CentredPageKeepsUnboundedCodeOutsideAndBoundsIgnoreIt) {
    page->SetBodyAttr("align", "1");
    Add(ctText,
        {{"left", "10"}, {"top", "5"}, {"width", "100"}, {"height", "20"}, {"exporthtml", "T"}});
    Add(ctHtml, {{"left", "3000"}, {"width", "50"}, {"notlimitsize", "1"}, {"script", "<i>u</i>"}});
    Add(ctBookmark, {{"left", "2000"}, {"top", "0"}, {"bookname", "b"}});
    Add(ctJs, {{"left", "0"}, {"width", "5000"}, {"notlimitsize", "1"}, {"script", "J"}});
    const TContentBounds b = ContentBounds(*page);
    EXPECT_EQ(b.minLeft, 10);
    EXPECT_EQ(b.maxRight, 110);

    const THtmlContext ctx = Context();
    const QString text = PublishedHtml(*page->ComponentAt(0), true, ctx);
    const QString bookmark = PublishedHtml(*page->ComponentAt(2), true, ctx);
    const QString expected = kDoctype + kHead + kLatin1Meta + kGenerator + kHeadEnd +
                             CenterScript(120) + CRLF + "<body>" + CRLF + CRLF + "<i>u</i>" + CRLF +
                             "J" + CRLF + CRLF + "<div id=\"container\">" + CRLF + text + CRLF +
                             bookmark + CRLF + CRLF + "</div>" + CRLF + kEnd;
    EXPECT_EQ(PageHtml(*page, true, ctx), expected);
}

TEST_F(PageHtmlTest, ContentBoundsSkipFormsAndHiddenFieldsButCountOtherItems) {
    Add(ctForm, {{"formtype", "1"}, {"left", "1"}, {"width", "10"}});
    Add(ctForm, {{"formtype", "8"}, {"left", "2"}, {"width", "900"}});
    Add(ctForm, {{"formtype", "3"}, {"left", "40"}, {"width", "60"}});
    Add(ctHtml, {{"left", "30"}, {"width", "10"}, {"notlimitsize", "0"}});
    const TContentBounds b = ContentBounds(*page);
    EXPECT_EQ(b.minLeft, 30);
    EXPECT_EQ(b.maxRight, 100);
    page->RemoveComponent(page->ComponentAt(3));
    page->RemoveComponent(page->ComponentAt(2));
    const TContentBounds none = ContentBounds(*page);
    EXPECT_EQ(none.minLeft, 0);
    EXPECT_EQ(none.maxRight, 0);
}

TEST_F(PageHtmlTest, RolloverScriptOnlyWithBarsOrRollovers) {
    const QString script = CRLF + DataText("Javascripts/rollimg.js");
    Add(ctImage, {{"exportfilename", "a.gif"}});
    EXPECT_FALSE(NeedsRolloverScript(*page));
    EXPECT_FALSE(PageHtml(*page, true, Context()).contains("MM_swapImgRestore"));
    for (int type : {int(ctRollImg), int(ctNav)}) {
        Add(type, {});
        EXPECT_TRUE(NeedsRolloverScript(*page));
        const QString html = PageHtml(*page, true, Context());
        EXPECT_TRUE(html.contains(kHeadEnd + script + CRLF + "<body>")) << type;
        page->RemoveComponent(page->ComponentAt(1));
    }
}

TEST_F(PageHtmlTest, ScriptsAndCodeInBoxesStayInTheMainBodyInOrder) {
    Add(ctHtml, {{"notlimitsize", "0"}, {"script", "<b>one</b>"}});
    Add(ctEmbed, {{"embedtype", "4"}, {"exportfilename", "images/doc.pdf"}});
    Add(ctJs, {{"notlimitsize", "0"}, {"script", "two"}});
    const THtmlContext ctx = Context();
    const QString html = PageHtml(*page, true, ctx);
    const QString body = PublishedHtml(*page->ComponentAt(0), true, ctx) + CRLF + "two" + CRLF;
    EXPECT_TRUE(html.endsWith("<body>" + CRLF + CRLF + body + CRLF + kEnd)) << html;
    EXPECT_FALSE(html.contains("doc.pdf")); // published only, no place on the page
}

TEST_F(PageHtmlTest, MissingCenterScriptStopsTheWriter) {
    page->SetBodyAttr("align", "1");
    THtmlContext ctx = Context();
    ctx.componentFolder = env.tempPath("nowhere/");
    EXPECT_THROW(PageHtml(*page, true, ctx), HtmlWriteError);
}

// ---- character sets

struct CharsetCase {
    const char* name;
    QString charset;
    QString title;
    QByteArray expected; // the title element's bytes
};

class PageCharsetTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(PageCharsetTest, TitleIsWrittenInThePageCharacterSet) {
    TestEnvironment env;
    const CharsetCase& c = GetParam();
    const QString html = "<title>" + c.title + "</title>" + CRLF;
    const QString path = env.tempPath("page.html");
    SavePageText(html, c.charset, path, true);
    EXPECT_EQ(ReadAll(path), "<title>" + c.expected + "</title>\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageCharsetTest,
    ::testing::Values(CharsetCase{"Latin1ByDefault", "", QString::fromUtf8("Caf\u00e9 \u20ac"),
                                  QByteArray("Caf\xe9 &#8364;")},
                      CharsetCase{"Latin1Named", "ISO-8859-1",
                                  QString::fromUtf8("\u0391\u03b8\u03ae\u03bd\u03b1 \u00fc"),
                                  QByteArray("&#913;&#952;&#942;&#957;&#945; \xfc")},
                      CharsetCase{"Latin1AstralCharacter", "", QString::fromUtf8("a\U0001F600b"),
                                  QByteArray("a&#128512;b")},
                      CharsetCase{"Utf8KeepsEverything", "utf-8",
                                  QString::fromUtf8("Caf\u00e9 \u20ac"),
                                  QByteArray("Caf\xc3\xa9 \xe2\x82\xac")},
                      CharsetCase{"Windows1252HasTheEuro", "windows-1252",
                                  QString::fromUtf8("\u20ac \u0416"), QByteArray("\x80 &#1046;")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageText, PreviewPagesAreAlwaysLatin1WithReferences) {
    TestEnvironment env;
    const QString path = env.tempPath("preview.html");
    SavePageText(QString::fromUtf8("\u00e9\u20ac"), "utf-8", path, false);
    EXPECT_EQ(ReadAll(path), QByteArray("\xe9&#8364;\r\n"));
}

TEST(PageText, EveryLineEndsWithCrLf) {
    TestEnvironment env;
    const QString path = env.tempPath("lines.html");
    SavePageText("a\nb\r\nc\rd", "", path, true);
    EXPECT_EQ(ReadAll(path), QByteArray("a\r\nb\r\nc\r\nd\r\n"));
}

} // namespace
