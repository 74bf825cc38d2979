// Import of V1 page files: the target page, new ids, embedded files written
// back (shared or counted up, never outside the import folder), the per-type
// conversions, rich text and link styles.
#include "common/gwBase64.h"
#include "import/cwV1Import.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextForm.h"

#include "SiteBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTextCursor>

#include <map>

namespace {

using Attrs = std::map<QString, QString>;

// Builds a V1 page file: "document" root, "body", "QuillonComponent" children
// and an optional "css".
class V1File {
public:
    V1File() {
        m_doc.loadText("<document/>");
        m_body = m_doc.documentElement().appendChild(m_doc.createElement("body"));
    }
    XmlElement body() const { return m_body; }
    XmlElement add(int type, const Attrs& attrs = {}, const QString& text = QString()) {
        XmlElement e = m_body.appendChild(m_doc.createElement("QuillonComponent"));
        SetIntAttr(e, "type", type);
        for (const auto& [name, value] : attrs)
            SetAttr(e, name, value);
        if (!text.isEmpty())
            e.setText(text);
        return e;
    }
    // A link style class "a" with one state set.
    void addLinkStyle(const QString& name, const QString& linkColor) {
        if (m_css.isNull())
            m_css = m_doc.documentElement().appendChild(m_doc.createElement("css"));
        XmlElement a = m_css.appendChild(m_doc.createElement("a"));
        SetAttr(a, "cssname", name);
        for (const char* state : {"link", "hover", "active", "visited"}) {
            XmlElement s = a.appendChild(m_doc.createElement(state));
            if (QLatin1String(state) == QLatin1String("link"))
                SetAttr(s, "fontcolor", linkColor);
        }
    }
    void save(const QString& path) const { m_doc.saveFile(path); }

private:
    XmlDocument m_doc;
    XmlElement m_body;
    XmlElement m_css;
};

QString Embedded(const QByteArray& bytes) {
    return EncodeBase64Lines(bytes);
}

// Every file below folder, relative to it.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Rich text with a link in the old marker form.
QString OldRichText() {
    TRichTextDocument doc;
    QTextCursor c(doc.document());
    c.insertText("see ");
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("http://x.org/a&20b.html[link]_blank[linkcss]nav");
    c.insertText("here", link);
    return EncodeRichTextForm(doc);
}

class V1ImportTest : public ::testing::Test {
protected:
    V1ImportTest() : build(env.context()) { addPage("index"); }

    TXMLWebPage* addPage(const QString& name) { return &build.addPage(name); }

    // Saves file as name in a folder of its own and imports it.
    V1ImportResult import(const V1File& file, const QString& name) {
        const QString path = env.tempPath("v1/" + name);
        QDir().mkpath(env.tempPath("v1"));
        file.save(path);
        return ImportV1File(site, path);
    }

    QString importFolder() const { return env.folders().importFolder; }

    TestEnvironment env;
    MessageRecorder messages;
    SiteBuilder build;
    TXMLWebSite& site = build.site;
};

// ---------------------------------------------------------- the target page

struct TargetCase {
    const char* label;
    QStringList pages;         // pages after index
    bool indexHasContent;      // a component on index
    const char* indexBodyAttr; // a body attribute set on index ('' for none)
    const char* file;
    const char* expectedName;
    bool reused;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.label;
}

class V1TargetPageTest : public V1ImportTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(V1TargetPageTest, ChoosesOrMakesThePage) {
    const TargetCase& c = GetParam();
    for (const QString& name : c.pages)
        addPage(name);
    TXMLWebPage* index = site.PageAt(0);
    if (c.indexHasContent)
        index->AddComponent(index->NewComponent(ctText));
    if (*c.indexBodyAttr)
        index->SetBodyAttr(c.indexBodyAttr, "/somewhere/file");
    const int before = site.PageCount();

    V1File file;
    file.add(ctImage, {{"id", "image7"}});
    const V1ImportResult r = import(file, c.file);
    ASSERT_NE(r.page, nullptr);
    EXPECT_EQ(r.page->Name(), c.expectedName);
    EXPECT_EQ(r.reused, c.reused);
    EXPECT_EQ(site.PageCount(), before + (c.reused ? 0 : 1));
    EXPECT_EQ(site.IndexOfPage(r.page), c.reused ? 0 : site.PageCount() - 1);
    EXPECT_TRUE(r.page->NeedsFirstShow);
    EXPECT_EQ(r.page->ComponentCount(), 1);
    EXPECT_EQ(messages.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, V1TargetPageTest,
    ::testing::Values(
        TargetCase{"new name", {}, false, "", "contact.qlv", "contact", false},
        TargetCase{"about taken", {"about"}, false, "", "about.qlv", "about2", false},
        TargetCase{
            "about and about2 taken", {"About", "about2"}, false, "", "about.qlv", "about3", false},
        TargetCase{"empty index filled", {}, false, "", "index.qlv", "index", true},
        TargetCase{"index with a component", {}, true, "", "index.qlv", "index2", false},
        TargetCase{"index with a picture", {}, false, "bgimage", "index.qlv", "index2", false},
        TargetCase{"index with music", {}, false, "bgsound", "index.qlv", "index2", false},
        // only the exact name "index" reuses the page
        TargetCase{"Index in other case", {}, false, "", "Index.qlv", "Index2", false},
        TargetCase{"two dots", {}, false, "", "old.home.qlv", "old.home", false}));

TEST_F(V1ImportTest, TheReusedIndexKeepsItsPageElementAndTakesTheBody) {
    TXMLWebPage* index = site.PageAt(0);
    const QString id = index->Id();
    V1File file;
    SetAttr(file.body(), "title", "Old home");
    file.add(ctImage, {{"id", "x"}});
    ASSERT_TRUE(import(file, "index.qlv").reused);
    EXPECT_EQ(index->Id(), id);
    EXPECT_EQ(index->Name(), "index");
    EXPECT_EQ(index->GetBodyAttr("title"), "Old home");
    EXPECT_EQ(index->BodyNode(), index->PageNode().firstChild());
    EXPECT_EQ(index->PageNode().childCount(), 1);
}

TEST_F(V1ImportTest, TheEditorsFollowUpDependsOnBatchAndTheShownPage) {
    TXMLWebPage* index = site.PageAt(0);
    TXMLWebPage* other = addPage("other");
    TXMLWebPage fresh(env.context());
    const V1ImportResult failed{};
    const V1ImportResult added{&fresh, false};
    const V1ImportResult reused{index, true};
    struct Case {
        const V1ImportResult* result;
        bool batch;
        const TXMLWebPage* shown;
        V1ImportFollowUp expected;
    };
    const Case cases[] = {
        {&failed, false, index, V1ImportFollowUp::Nothing},
        {&failed, true, index, V1ImportFollowUp::Nothing},
        {&added, false, index, V1ImportFollowUp::SelectPage},
        {&added, true, index, V1ImportFollowUp::Nothing},
        {&reused, false, index, V1ImportFollowUp::ShowAgain},
        {&reused, true, index, V1ImportFollowUp::ShowAgain},
        {&reused, false, other, V1ImportFollowUp::SelectPage},
        {&reused, true, other, V1ImportFollowUp::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowUpOfV1Import(*c.result, c.batch, c.shown), c.expected) << int(&c - cases);
}

// ---------------------------------------------------------------- failures

TEST_F(V1ImportTest, BadFilesFailWithoutAMessageAndAddNothing) {
    struct Case {
        const char* label;
        QByteArray content;
    };
    const Case cases[] = {
        {"not well-formed", "<document><body><QuillonComponent type=\"3\"></body>"},
        {"wrong root", "<site><body/></site>"},
        {"no body", "<document><head/></document>"},
        {"empty", ""},
        {"binary", QByteArray("\x00\x01\x02GIF89a", 9)},
    };
    for (const Case& c : cases) {
        for (const char* name : {"about.qlv", "index.qlv"}) {
            const QString path = env.tempPath(QString("bad/") + name);
            WriteAll(path, c.content);
            const V1ImportResult r = ImportV1File(site, path);
            EXPECT_EQ(r.page, nullptr) << c.label;
            EXPECT_EQ(site.PageCount(), 1) << c.label;
            EXPECT_EQ(site.PageAt(0)->ComponentCount(), 0) << c.label;
        }
    }
    EXPECT_EQ(ImportV1File(site, env.tempPath("missing.qlv")).page, nullptr);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(V1ImportTest, DamagedFilesNeverBreakTheSite) {
    V1File file;
    SetAttr(file.body(), "bgimage", "back.gif");
    SetAttr(file.body(), "bgimagedata", Embedded("GIF89a-back"));
    file.add(ctImage, {{"src", "a/logo.gif"}, {"previewdata", Embedded("GIF89a-logo")}});
    file.add(ctNav, {{"navcount", "2"}, {"navtarget0", "1"}}, Embedded("GIF89a-nav"));
    file.add(ctText, {}, OldRichText());
    file.addLinkStyle("nav", "#123456");
    const QString whole = env.tempPath("whole.qlv");
    file.save(whole);
    const QByteArray bytes = ReadAll(whole);
    // Every cut and a flipped byte at many places: the import either works
    // or fails cleanly, and the site still saves and loads.
    for (int at = 0; at < bytes.size(); at += 23) {
        for (const QByteArray& damaged :
             {bytes.left(at),
              QByteArray(bytes).replace(at, 1, QByteArray(1, char(bytes[at] ^ 0x20)))}) {
            const QString path = env.tempPath("damaged/page.qlv");
            WriteAll(path, damaged);
            const V1ImportResult r = ImportV1File(site, path);
            if (r.page) {
                for (int i = 0; i < r.page->ComponentCount(); ++i)
                    EXPECT_TRUE(r.page->ComponentAt(i)->HasNode());
            }
        }
    }
    // Flipped bytes in text and data still import; most cuts do not.
    EXPECT_GT(site.PageCount(), 10);
    EXPECT_LT(site.PageCount(), 1 + 2 * (bytes.size() / 23 + 1));
    const QString wss = env.tempPath("after.wss");
    site.SaveToFile(wss);
    TXMLWebSite loaded(env.context());
    ASSERT_EQ(loaded.LoadFromFile(wss), kLoadedSite);
    EXPECT_EQ(loaded.PageCount(), site.PageCount());
    for (const QString& f : FilesUnder(importFolder()))
        EXPECT_TRUE(f.startsWith("page/")) << f;
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(V1ImportTest, AFailureHalfWayLeavesTheIndexPageAsItWas) {
    TXMLWebPage* index = site.PageAt(0);
    index->SetBodyAttr("title", "Mine");
    // The import folder of index.qlv cannot be made: a file is in the way.
    WriteAll(importFolder() + "index", "in the way");
    V1File file;
    SetAttr(file.body(), "title", "Theirs");
    file.add(ctImage, {{"src", "logo.gif"}, {"previewdata", Embedded("GIF89a")}});
    EXPECT_EQ(import(file, "index.qlv").page, nullptr);
    EXPECT_EQ(site.PageCount(), 1);
    EXPECT_EQ(index->GetBodyAttr("title"), "Mine");
    EXPECT_EQ(index->ComponentCount(), 0);
    EXPECT_EQ(index->PageNode().childCount(), 1);
    EXPECT_EQ(index->BodyNode(), index->PageNode().firstChild());
    EXPECT_EQ(messages.count(), 0);
}

// --------------------------------------------------------------- new ids

TEST_F(V1ImportTest, EveryComponentGetsANewIdOfItsTypeName) {
    V1File file;
    file.add(ctImage, {{"id", "logo"}});
    file.add(ctText, {{"id", "image1"}});
    file.add(ctImage, {{"id", "image1"}});
    file.add(ctBookmark, {{"id", "Top"}});
    file.add(ctHtml);
    const V1ImportResult r = import(file, "about.qlv");
    ASSERT_NE(r.page, nullptr);
    QStringList ids;
    for (int i = 0; i < r.page->ComponentCount(); ++i)
        ids << r.page->ComponentAt(i)->Id();
    EXPECT_EQ(ids, (QStringList{"image1", "text1", "image2", "bookmark1", "html1"}));
    // The elements were renamed.
    for (const XmlElement& e : r.page->BodyNode().childNodes())
        EXPECT_EQ(e.tagName(), "Component");
    EXPECT_TRUE(site.Document().xml().indexOf("QuillonComponent") < 0);
}

// --------------------------------------------------------- embedded files

TEST_F(V1ImportTest, EqualPicturesShareAFileDifferentOnesAreCountedUp) {
    const QByteArray logoA = "GIF89a-first-logo";
    const QByteArray logoB = "GIF89a-other-logo-longer";
    const QByteArray logoC = "GIF89a-third-logo"; // same size as logoA
    ASSERT_EQ(logoA.size(), logoC.size());

    auto fileWith = [](const QByteArray& picture) {
        V1File f;
        f.add(ctImage, {{"src", "C:\\site\\logo.gif"}, {"previewdata", Embedded(picture)}});
        return f;
    };
    const V1ImportResult first = import(fileWith(logoA), "about.qlv");
    const V1ImportResult same = import(fileWith(logoA), "about.qlv");
    const V1ImportResult other = import(fileWith(logoB), "about.qlv");
    const V1ImportResult sameSize = import(fileWith(logoC), "about.qlv");
    ASSERT_TRUE(first.page && same.page && other.page && sameSize.page);
    const QString folder = importFolder() + "about/";
    auto src = [](const V1ImportResult& r) { return r.page->ComponentAt(0)->GetAttr("src"); };
    EXPECT_EQ(src(first), folder + "logo.gif");
    EXPECT_EQ(src(same), folder + "logo.gif");
    EXPECT_EQ(src(other), folder + "logo1.gif");
    // Equal size is not equal content: a picture is never swapped for another.
    EXPECT_EQ(src(sameSize), folder + "logo2.gif");
    EXPECT_EQ(ReadAll(folder + "logo.gif"), logoA);
    EXPECT_EQ(ReadAll(folder + "logo1.gif"), logoB);
    EXPECT_EQ(ReadAll(folder + "logo2.gif"), logoC);
    EXPECT_EQ(FilesUnder(folder), (QStringList{"logo.gif", "logo1.gif", "logo2.gif"}));
    for (const V1ImportResult* r : {&first, &same, &other, &sameSize}) {
        const TXMLWebComponent* c = r->page->ComponentAt(0);
        EXPECT_EQ(c->GetAttr("previewfile"), c->GetAttr("src"));
        EXPECT_FALSE(c->Node().hasAttribute("previewdata"));
    }
}

TEST_F(V1ImportTest, TwoPicturesOfOneNameOnOnePage) {
    V1File file;
    file.add(ctImage, {{"src", "pics/logo.gif"}, {"previewdata", Embedded("GIF89a-one")}});
    file.add(ctImage, {{"src", "other/logo.gif"}, {"previewdata", Embedded("GIF89a-two!")}});
    file.add(ctImage, {{"src", "again/logo.gif"}, {"previewdata", Embedded("GIF89a-one")}});
    const V1ImportResult r = import(file, "gallery.qlv");
    ASSERT_NE(r.page, nullptr);
    const QString folder = importFolder() + "gallery/";
    EXPECT_EQ(r.page->ComponentAt(0)->GetAttr("src"), folder + "logo.gif");
    EXPECT_EQ(r.page->ComponentAt(1)->GetAttr("src"), folder + "logo1.gif");
    EXPECT_EQ(r.page->ComponentAt(2)->GetAttr("src"), folder + "logo.gif");
}

TEST_F(V1ImportTest, APictureThatStillExistsIsKeptAndNothingIsWritten) {
    const QString existing = env.tempPath("mine/photo.jpg");
    WriteAll(existing, "my photo");
    V1File file;
    file.add(
        ctImage,
        {{"src", existing}, {"previewfile", existing}, {"previewdata", Embedded("embedded copy")}});
    // No data: the path stays whatever it is.
    file.add(ctImage, {{"src", "C:\\gone\\x.gif"}});
    const V1ImportResult r = import(file, "photos.qlv");
    ASSERT_NE(r.page, nullptr);
    EXPECT_EQ(r.page->ComponentAt(0)->GetAttr("src"), existing);
    EXPECT_FALSE(r.page->ComponentAt(0)->Node().hasAttribute("previewdata"));
    EXPECT_EQ(ReadAll(existing), "my photo");
    EXPECT_EQ(r.page->ComponentAt(1)->GetAttr("src"), "C:\\gone\\x.gif");
    EXPECT_TRUE(FilesUnder(importFolder() + "photos").isEmpty());
}

TEST_F(V1ImportTest, HostileFileNamesNeverLeaveTheImportFolder) {
    struct Case {
        const char* stored;
        const char* written; // name inside the page's import folder
    };
    const Case cases[] = {
        {"../../escape1.gif", "escape1.gif"},
        {"..\\..\\..\\escape2.gif", "escape2.gif"},
        {"/tmp/nowhere/../../escape3.gif", "escape3.gif"},
        {"C:..\\escape4.gif", "escape4.gif"},
        {"..", "image5.gif"},
        {"sub/..", "image6.gif"},
        {".", "image7.gif"},
        {"", "image8.gif"},
        {"dir/", "image9.gif"},
    };
    V1File file;
    for (const Case& c : cases)
        file.add(ctImage,
                 {{"src", c.stored}, {"previewdata", Embedded(QByteArray("GIF89a") + c.written)}});
    const V1ImportResult r = import(file, "evil.qlv");
    ASSERT_NE(r.page, nullptr);
    const QString folder = importFolder() + "evil/";
    QStringList expected;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(r.page->ComponentAt(i)->GetAttr("src"), folder + cases[i].written)
            << cases[i].stored;
        EXPECT_EQ(ReadAll(folder + cases[i].written), QByteArray("GIF89a") + cases[i].written);
        expected << cases[i].written;
    }
    expected.sort();
    EXPECT_EQ(FilesUnder(folder), expected);
    // Nothing anywhere else under the test's root but the V1 file itself.
    QStringList outside = FilesUnder(env.root());
    outside.removeIf([](const QString& f) { return f.startsWith("user/Import/evil/"); });
    outside.removeIf([](const QString& f) { return f.startsWith("ReviDurud/"); });
    EXPECT_EQ(outside, (QStringList{"v1/evil.qlv"}));
}

// A stored name longer than a file name may be here (many non-Latin
// characters) takes the component's name instead of failing the page.
TEST_F(V1ImportTest, AnOverlongFileNameFallsBackToTheComponentsName) {
    const QString longName = QString(100, QChar(0x5199)) + ".gif";
    ASSERT_GT(longName.toUtf8().size(), 255);
    V1File file;
    file.add(ctImage, {{"src", "C:\\pics\\" + longName},
                       {"previewdata", Embedded(QByteArray("GIF89a long"))}});
    file.add(ctImage, {{"src", "short.gif"}, {"previewdata", Embedded(QByteArray("GIF89a s"))}});
    const V1ImportResult r = import(file, "long.qlv");
    ASSERT_NE(r.page, nullptr);
    const QString folder = importFolder() + "long/";
    EXPECT_EQ(r.page->ComponentAt(0)->GetAttr("src"), folder + "image1.gif");
    EXPECT_EQ(ReadAll(folder + "image1.gif"), QByteArray("GIF89a long"));
    EXPECT_EQ(ReadAll(folder + "short.gif"), QByteArray("GIF89a s"));
}

// ------------------------------------------------------ per-type conversions

struct RestoreCase {
    const char* label;
    int type;
    Attrs attrs;        // besides the data attribute
    const char* data;   // data attribute
    const char* path;   // path attribute
    const char* mirror; // '' for none
};

void PrintTo(const RestoreCase& c, std::ostream* os) {
    *os << c.label;
}

class V1RestoreTest : public V1ImportTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(V1RestoreTest, DataBecomesAFileForPathAndMirror) {
    const RestoreCase& c = GetParam();
    V1File file;
    Attrs attrs = c.attrs;
    attrs[c.data] = Embedded("GIF89a-data");
    attrs[c.path] = "D:\\old\\pic.gif";
    file.add(c.type, attrs);
    const V1ImportResult r = import(file, "types.qlv");
    ASSERT_NE(r.page, nullptr);
    const TXMLWebComponent* comp = r.page->ComponentAt(0);
    const QString expected = importFolder() + "types/pic.gif";
    EXPECT_EQ(comp->GetAttr(c.path), expected);
    if (*c.mirror) {
        EXPECT_EQ(comp->GetAttr(c.mirror), expected);
    }
    EXPECT_FALSE(comp->Node().hasAttribute(c.data));
    EXPECT_EQ(ReadAll(expected), "GIF89a-data");
}

INSTANTIATE_TEST_SUITE_P(
    Types, V1RestoreTest,
    ::testing::Values(
        RestoreCase{"image", ctImage, {}, "previewdata", "src", "previewfile"},
        RestoreCase{"shape picture fill",
                    ctShape,
                    {{"fillstyle", "-1"}},
                    "fillimagedata",
                    "fillimage",
                    "previewfile"},
        RestoreCase{"line picture", ctHr, {{"usimage", "1"}}, "previewdata", "src", "previewfile"},
        RestoreCase{"round rectangle", ctRoundRect, {}, "fillimagedata", "fillimage", ""},
        RestoreCase{"ellipse", ctEllipse, {}, "fillimagedata", "fillimage", ""},
        RestoreCase{"rollover", ctRollImg, {}, "previewdata", "src", "previewfile"},
        RestoreCase{"rollover preload",
                    ctRollImg,
                    {},
                    "preloadimgdata",
                    "preloadimg",
                    "preloadpreviewfile"},
        RestoreCase{
            "image button", ctForm, {{"formtype", "7"}}, "previewdata", "src", "previewfile"}));

TEST_F(V1ImportTest, RowsWhoseConditionFailsLeaveTheDataAlone) {
    V1File file;
    file.add(ctShape, {{"fillstyle", "1"}, {"fillimagedata", Embedded("GIF89a")}});
    file.add(ctHr, {{"usimage", "0"}, {"previewdata", Embedded("GIF89a")}});
    file.add(ctForm, {{"formtype", "3"}, {"previewdata", Embedded("GIF89a")}});
    const V1ImportResult r = import(file, "plain.qlv");
    ASSERT_NE(r.page, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.page->ComponentAt(i)->GetAttr("src") +
                      r.page->ComponentAt(i)->GetAttr("fillimage"),
                  "");
    EXPECT_TRUE(FilesUnder(importFolder() + "plain").isEmpty());
}

TEST_F(V1ImportTest, TheBackgroundPictureIsRestored) {
    V1File file;
    SetAttr(file.body(), "bgimage", "C:\\web\\back.jpg");
    SetAttr(file.body(), "bgimagedata", Embedded("\xFF\xD8\xFF-jpeg"));
    const V1ImportResult r = import(file, "index.qlv");
    ASSERT_NE(r.page, nullptr);
    const QString expected = importFolder() + "index/back.jpg";
    EXPECT_EQ(r.page->GetBodyAttr("bgimage"), expected);
    EXPECT_EQ(r.page->GetBodyAttr("bgpreview"), expected);
    EXPECT_EQ(r.page->GetBodyAttr("bgimagedata"), "");
    EXPECT_TRUE(r.page->BodyNode().hasAttribute("bgimagedata"));
    EXPECT_EQ(ReadAll(expected), "\xFF\xD8\xFF-jpeg");
}

// ------------------------------------------------------ navigation bars

TEST_F(V1ImportTest, NavigationBarTargetsMarginsAndPicture) {
    struct Target {
        const char* v1;
        const char* now;
    };
    const Target targets[] = {{"0", ""},      {"1", "_blank"},  {"2", "_parent"},
                              {"3", "_self"}, {"4", "_top"},    {"9", ""},
                              {"-1", ""},     {"_top", "_top"}, {"", ""}};
    const int count = int(std::size(targets));
    Attrs attrs{{"navcount", QString::number(count)},
                {"textleft", "7"},
                {"texttop", "3"},
                {"navtarget" + QString::number(count), "1"}}; // beyond the count: untouched
    for (int i = 0; i < count; ++i)
        attrs["navtarget" + QString::number(i)] = targets[i].v1;
    V1File file;
    file.add(ctNav, attrs, Embedded("GIF89a-bar"));
    const V1ImportResult r = import(file, "menu.qlv");
    ASSERT_NE(r.page, nullptr);
    const TXMLWebComponent* nav = r.page->ComponentAt(0);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(nav->GetAttr("navtarget" + QString::number(i)), targets[i].now)
            << "target " << targets[i].v1;
    EXPECT_EQ(nav->GetAttr("navtarget" + QString::number(count)), "1");
    EXPECT_EQ(nav->GetAttr("hormargin"), "7");
    EXPECT_EQ(nav->GetAttr("vermargin"), "3");
    EXPECT_EQ(nav->Text(), "");
    const QString picture = nav->GetAttr("normalimage");
    EXPECT_TRUE(picture.startsWith(importFolder() + "menu/nav")) << picture;
    EXPECT_TRUE(picture.endsWith(".gif"));
    EXPECT_EQ(ReadAll(picture), "GIF89a-bar");
}

// ---------------------------------------------------- rich text and styles

TEST_F(V1ImportTest, RichTextIsRebuiltInThePagesTextColour) {
    V1File file;
    SetAttr(file.body(), "textcolor", "#800000");
    file.add(ctText, {{"text", "old"}}, OldRichText());
    file.add(ctMarquee, {}, OldRichText());
    const V1ImportResult r = import(file, "news.qlv");
    ASSERT_NE(r.page, nullptr);
    for (int i = 0; i < 2; ++i) {
        const TXMLWebComponent* c = r.page->ComponentAt(i);
        EXPECT_TRUE(c->GetAttr("html").startsWith("<FONT style=\"font-size:13px\" "
                                                  "color=\"#800000\" face=\"Arial\">"))
            << c->GetAttr("html");
        EXPECT_TRUE(c->GetAttr("html").contains(
            "<a href=\"http://x.org/a b.html\" target=\"_blank\" class=\"nav\">here</a>"))
            << c->GetAttr("html");
        EXPECT_TRUE(c->GetAttr("exporthtml").startsWith("<div class=\"qlvd\">"));
        EXPECT_FALSE(c->GetAttr("rvf").isEmpty());
        EXPECT_EQ(c->GetAttr("text"), "");
        EXPECT_EQ(c->Text(), "");
    }
}

TEST_F(V1ImportTest, LinkStylesAreMergedIntoTheSite) {
    V1File existing;
    existing.addLinkStyle("nav", "#ff0000");
    existing.addLinkStyle("same", "#00ff00");
    ASSERT_NE(import(existing, "first.qlv").page, nullptr);
    ASSERT_EQ(site.CssStyle().Count(), 2);

    V1File next;
    next.addLinkStyle("NAV", "#0000ff");  // differs: counted up
    next.addLinkStyle("same", "#00ff00"); // equal: not added again
    ASSERT_NE(import(next, "second.qlv").page, nullptr);
    QStringList names;
    for (int i = 0; i < site.CssStyle().Count(); ++i)
        names << site.CssStyle().Item(i)->Name();
    EXPECT_EQ(names, (QStringList{"nav", "same", "NAV1"}));
}

TEST_F(V1ImportTest, AStyleSheetInsideTheBodyIsReadSafely) {
    const QString path = env.tempPath("odd.qlv");
    WriteAll(path, "<document><body><css><a cssname=\"inner\"><link fontcolor=\"#112233\"/>"
                   "<hover/><active/><visited/></a></css>"
                   "stray text<QuillonComponent type=\"3\"/><other/></body></document>");
    const V1ImportResult r = ImportV1File(site, path);
    ASSERT_NE(r.page, nullptr);
    // The style sheet is no component of the page.
    ASSERT_EQ(r.page->ComponentCount(), 1);
    EXPECT_EQ(r.page->BodyNode().childCount(), 1);
    ASSERT_EQ(site.CssStyle().Count(), 1);
    EXPECT_EQ(site.CssStyle().Item(0)->Name(), "inner");
}

TEST_F(V1ImportTest, TheImportedSiteSavesAndLoadsBack) {
    V1File file;
    file.add(ctImage, {{"src", "logo.gif"}, {"previewdata", Embedded("GIF89a-x")}});
    ASSERT_NE(import(file, "index.qlv").page, nullptr);
    const QString wss = env.tempPath("out/site.wss");
    QDir().mkpath(env.tempPath("out"));
    site.SaveToFile(wss);
    TXMLWebSite loaded(env.context());
    ASSERT_EQ(loaded.LoadFromFile(wss), kLoadedSite);
    ASSERT_EQ(loaded.PageCount(), 1);
    EXPECT_EQ(loaded.PageAt(0)->ComponentAt(0)->GetAttr("src"), importFolder() + "index/logo.gif");
}

} // namespace
