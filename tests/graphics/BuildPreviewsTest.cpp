// The page's design pictures rebuilt into the work folder: shapes, navigation
// bars and the four cases of script pictures.
#include "GraphicsTestUtil.h"
#include "TestSupport.h"

#include "common/gwBase64.h"
#include "graphics/GifWriter.h"
#include "graphics/PagePreviews.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

// Encodes a solid w by h picture with no transparent key into GIF bytes in memory; the tests use
// it both as a picture file's contents and as the base64 payload of script attributes.
QByteArray SmallGif(QRgb colour, int w = 6, int h = 4) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return GifWriter::encode(img, std::nullopt);
}

class BuildPreviewsTest : public ::testing::Test {
protected:
    // Each test gets a new page created in its own document and made that document's root, so
    // components appended under its body belong to the document; work is read from the environment
    // once here, and the later test that redirects the work folder does not update it.
    void SetUp() override {
        page = std::make_unique<TXMLWebPage>(env.context());
        page->CreateIn(doc);
        doc.setDocumentElement(page->PageNode());
        work = env.folders().workFolder;
    }

    // A component element appended straight to the body: BuildPreviews must
    // wrap it itself.
    TXMLWebComponent Add(std::initializer_list<std::pair<const char*, QString>> attrs) {
        // The element is created by the fixture's document and appended under the page body before
        // its attributes are set. The tests read results back through the returned handle after
        // BuildPreviews, so they rely on it still reaching the same element once BuildPreviews has
        // wrapped it.
        XmlElement e = page->BodyNode().appendChild(doc.createElement("Component"));
        for (const auto& [name, value] : attrs)
            e.setAttribute(QString::fromLatin1(name), value);
        return TXMLWebComponent(e);
    }

    // Only plain files, sorted by name, so the counts below see the pictures written directly in
    // the work folder and nothing in subfolders.
    QStringList WorkFiles() const { return QDir(work).entryList(QDir::Files, QDir::Name); }

    // Relies on work ending in a separator, as the concatenations with work below do: work + "x"
    // then names an entry directly inside the work folder, whose absolutePath is the folder
    // itself. For work "/t/w/", "/t/w/Drawn1.gif" matches while "/t/w/sub/a.gif" and "/t/a.gif" do
    // not.
    bool InWork(const QString& path) const {
        return QFileInfo(path).absolutePath() == QFileInfo(work + "x").absolutePath();
    }

    // Supplies the context BuildPreviews reads, the temp paths and the work folder; doc owns every
    // element that the page and the components point into.
    TestEnvironment env;
    XmlDocument doc;
    std::unique_ptr<TXMLWebPage> page;
    QString work;
};

TEST_F(BuildPreviewsTest, ShapesGetAPictureExceptPlainRectangles) {
    const QString fill = env.tempPath("fill.gif");
    WriteAll(fill, SmallGif(qRgb(10, 200, 30)));
    // fillstyle 0 with only a fromcolor is the one rectangle expected to get no picture at all.
    TXMLWebComponent plain = Add({{"type", "4"},
                                  {"width", "40"},
                                  {"height", "20"},
                                  {"fillstyle", "0"},
                                  {"fromcolor", "#ff0000"}});
    TXMLWebComponent gradient = Add({{"type", "4"},
                                     {"width", "40"},
                                     {"height", "20"},
                                     {"fillstyle", "5"},
                                     {"fromcolor", "#ffffff"},
                                     {"tocolor", "#000000"}});
    // The stale previewfile must be replaced by the fill picture's own path, neither kept nor
    // redrawn into the work folder.
    TXMLWebComponent pictureRect = Add({{"type", "4"},
                                        {"width", "40"},
                                        {"height", "20"},
                                        {"fillstyle", "-1"},
                                        {"fillimage", fill},
                                        {"shapetype", "0"},
                                        {"previewfile", "/old/shape.gif"}});
    // No fillstyle attribute at all; its centre pixel is later expected in fromcolor.
    TXMLWebComponent ellipse = Add({{"type", "11"},
                                    {"width", "30"},
                                    {"height", "30"},
                                    {"shapetype", "2"},
                                    {"fromcolor", "#0000c0"}});
    TXMLWebComponent round = Add({{"type", "10"},
                                  {"width", "50"},
                                  {"height", "24"},
                                  {"shapetype", "1"},
                                  {"radius", "20"},
                                  {"fillstyle", "1"},
                                  {"fromcolor", "#ffffff"},
                                  {"tocolor", "#808080"}});
    // A component that is not a shape, expected to be left without a previewfile.
    TXMLWebComponent text = Add({{"type", "0"}, {"width", "50"}, {"height", "24"}});

    BuildPreviews(*page);

    // BuildPreviews wraps the bare elements but must neither add nor drop components: six were
    // added.
    EXPECT_EQ(page->ComponentCount(), 6);
    EXPECT_EQ(plain.GetAttr("previewfile"), "");
    EXPECT_EQ(text.GetAttr("previewfile"), "");
    // The picture itself stands for a rectangle with a picture fill.
    EXPECT_EQ(pictureRect.GetAttr("previewfile"), fill);

    // Each drawn shape gets a file directly in the work folder, named Drawn….gif and sized exactly
    // as the component's width and height, for example 40 by 20 for the gradient.
    for (TXMLWebComponent* c : {&gradient, &ellipse, &round}) {
        const QString path = c->GetAttr("previewfile");
        EXPECT_TRUE(InWork(path)) << path;
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Drawn")) << path;
        EXPECT_TRUE(path.endsWith(".gif")) << path;
        const QImage back = ReadPicture(path);
        ASSERT_FALSE(back.isNull()) << path;
        EXPECT_EQ(back.size(), QSize(c->Width(), c->Height()));
    }
    // The top row of the gradient is exactly its fromcolor, #ffffff.
    EXPECT_EQ(ReadPicture(gradient.GetAttr("previewfile")).pixel(5, 0), qRgba(255, 255, 255, 255));
    const QImage e = ReadPicture(ellipse.GetAttr("previewfile"));
    // The 30 by 30 ellipse leaves its corner transparent and fills its centre, pixel 15,15, with
    // fromcolor #0000c0.
    EXPECT_EQ(qAlpha(e.pixel(0, 0)), 0);
    EXPECT_EQ(e.pixel(15, 15), qRgba(0, 0, 0xc0, 255));
    // Three shape pictures, nothing for the others.
    EXPECT_EQ(WorkFiles().size(), 3) << WorkFiles().join(",").toStdString();

    // Drawn again unchanged, the shapes keep their pictures and leave no
    // more files behind; a changed shape gets a picture of its own.
    const QString before = gradient.GetAttr("previewfile");
    // Rebuilding the unchanged page reuses the same path and writes no new file, so the count
    // stays at three.
    BuildPreviews(*page);
    EXPECT_EQ(gradient.GetAttr("previewfile"), before);
    EXPECT_EQ(WorkFiles().size(), 3) << WorkFiles().join(",").toStdString();
    // After tocolor changes, the gradient gets a new path, still 40 by 20, while the old file
    // stays on disk; the count goes from three to four because earlier pictures are not removed.
    gradient.SetAttr("tocolor", "#ff0000");
    BuildPreviews(*page);
    EXPECT_NE(gradient.GetAttr("previewfile"), before);
    EXPECT_EQ(ReadPicture(gradient.GetAttr("previewfile")).size(), QSize(40, 20));
    EXPECT_TRUE(QFileInfo::exists(before));
    EXPECT_EQ(WorkFiles().size(), 4) << WorkFiles().join(",").toStdString();
}

// The bar's preview attribute holds a path prefix rather than a file. Each button writes two
// files, the prefix plus its index plus i or a plus .gif, so two buttons make four 80 by 22 files.
TEST_F(BuildPreviewsTest, NavigationBarWritesItsButtonsAndStoresTheBase) {
    TXMLWebComponent nav = Add({{"type", "5"},
                                {"navwidth", "80"},
                                {"navheight", "22"},
                                {"navstyle", "1"},
                                {"fontname", "DejaVu Sans"},
                                {"fontsize", "9"},
                                {"fontcolor", "0"},
                                {"activecolor", "255"},
                                {"navcount", "2"},
                                {"navtext0", "Home"},
                                {"navtext1", "About"}});
    TXMLWebComponent empty = Add({{"type", "5"}, {"navcount", "0"}});
    BuildPreviews(*page);

    const QString base = nav.GetAttr("preview");
    // base has no extension, so ".x" turns it into a file name that InWork can test.
    EXPECT_TRUE(InWork(base + ".x")) << base;
    EXPECT_TRUE(QFileInfo(base).fileName().startsWith("Nav"));
    for (const char* suffix : {"0i.gif", "0a.gif", "1i.gif", "1a.gif"}) {
        const QImage back = ReadPicture(base + suffix);
        ASSERT_FALSE(back.isNull()) << suffix;
        EXPECT_EQ(back.size(), QSize(80, 22));
    }
    // A bar without buttons still gets a base, and no file.
    EXPECT_FALSE(empty.GetAttr("preview").isEmpty());
    // Four files in all: the empty bar, with navcount 0, added none.
    EXPECT_EQ(WorkFiles().size(), 4) << WorkFiles().join(",").toStdString();
}

// Where a script component's pictures come from and where they go.
struct ScriptCase {
    const char* name;
    // Written as jspaser; the case names below pair 4 with the link image cases, 2 with the image
    // cases, and 0, 1 and 3 with the rest.
    int kind;
    // Sets jsimagesrc: None leaves it empty, Existing points at a real file, and Missing points
    // into a folder that is never created.
    enum Source { None, Existing, Missing } source;
    const char* missingExt; // extension of the missing "jsimagesrc"
    // Whether paramdata carries a 7 by 5 GIF and previewdata a 104 by 31 GIF, both base64 encoded.
    bool withParam;
    bool withStill;
    // Expected "jspreview": unchanged (''), the source itself, the named
    // work file filename + ext, or a generated work file "js…" + ext.
    enum Preview { Untouched, Source, Named, Generated } preview;
    const char* previewExt;
    bool previewFile; // "previewfile" set to a generated "js….gif"
};

// Lets gtest name a failing case by its name field instead of dumping the struct's bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

// Each parameterised case runs with the fixture's fresh environment, page and work folder.
class ScriptPreviewTest : public BuildPreviewsTest,
                          public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptPreviewTest, PicturesAreDecodedWhereTheyAreMissing) {
    const ScriptCase c = GetParam();
    const QByteArray param = SmallGif(qRgb(200, 0, 0), 7, 5);
    const QByteArray still = SmallGif(qRgb(0, 0, 200), 104, 31);
    const QString existing = env.tempPath("chosen.png");
    // The existing source is not a real picture, and its contents are checked again at the end, so
    // BuildPreviews may only point at this file and never write to it.
    WriteAll(existing, "not touched");
    QString source;
    if (c.source == ScriptCase::Existing)
        source = existing;
    else if (c.source == ScriptCase::Missing)
        source = env.tempPath(QString("gone/picture") + c.missingExt);

    // filename gives the work file name that the Named cases expect; optional attributes a case
    // leaves out are still set, as empty strings.
    TXMLWebComponent js =
        Add({{"type", "8"},
             {"jspaser", QString::number(c.kind)},
             {"filename", "javascript42"},
             {"jsimagesrc", source},
             {"paramdata", c.withParam ? EncodeBase64Lines(param) : QString()},
             {"previewdata", c.withStill ? EncodeBase64Lines(still) : QString()}});
    BuildPreviews(*page);

    const QString preview = js.GetAttr("jspreview");
    switch (c.preview) {
    case ScriptCase::Untouched:
        EXPECT_EQ(preview, "");
        break;
    case ScriptCase::Source:
        EXPECT_EQ(preview, source);
        break;
    case ScriptCase::Named:
        // Named: the work folder plus filename plus the expected extension, for example work +
        // "javascript42.jpg" when a missing .jpg source was chosen.
        EXPECT_EQ(preview, work + "javascript42" + c.previewExt);
        break;
    // Generated: a js… file directly in work with the extension of the missing source, distinct
    // from the Named path.
    case ScriptCase::Generated:
        EXPECT_TRUE(InWork(preview)) << preview;
        EXPECT_TRUE(QFileInfo(preview).fileName().startsWith("js")) << preview;
        EXPECT_TRUE(preview.endsWith(c.previewExt)) << preview;
        EXPECT_NE(preview, work + "javascript42" + c.previewExt);
        break;
    }
    // Where BuildPreviews wrote jspreview from paramdata, the file holds the decoded bytes
    // unchanged, not a re-encoded picture.
    if ((c.preview == ScriptCase::Named || c.preview == ScriptCase::Generated) && c.withParam) {
        EXPECT_EQ(ReadAll(preview), param);
    }
    EXPECT_EQ(ReadAll(existing), "not touched");

    const QString previewFile = js.GetAttr("previewfile");
    // previewfile, when expected, is its own js….gif in work holding previewdata's bytes, never
    // the jspreview file.
    if (c.previewFile) {
        EXPECT_TRUE(InWork(previewFile)) << previewFile;
        EXPECT_TRUE(QFileInfo(previewFile).fileName().startsWith("js")) << previewFile;
        EXPECT_TRUE(previewFile.endsWith(".gif"));
        EXPECT_NE(previewFile, preview);
        if (c.withStill) {
            EXPECT_EQ(ReadAll(previewFile), still);
        }
    } else {
        EXPECT_EQ(previewFile, "");
    }
}

// For example LinkImageChosenMissing (kind 4, missing .png, with paramdata) expects a generated
// js….png holding the param picture and no previewfile; without paramdata the same case keeps the
// missing source as jspreview. ImageChosenMissing (kind 2, missing .jpg) instead expects work +
// "javascript42.jpg" and a previewfile.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptPreviewTest,
    ::testing::Values(ScriptCase{"LinkImageDefault", 4, ScriptCase::None, "", true, false,
                                 ScriptCase::Named, ".gif", false},
                      ScriptCase{"LinkImageChosenExists", 4, ScriptCase::Existing, "", true, false,
                                 ScriptCase::Source, "", false},
                      ScriptCase{"LinkImageChosenMissing", 4, ScriptCase::Missing, ".png", true,
                                 false, ScriptCase::Generated, ".png", false},
                      ScriptCase{"LinkImageChosenMissingNoData", 4, ScriptCase::Missing, ".png",
                                 false, false, ScriptCase::Source, "", false},
                      ScriptCase{"ImageChosenExists", 2, ScriptCase::Existing, "", true, true,
                                 ScriptCase::Source, "", true},
                      ScriptCase{"ImageChosenMissing", 2, ScriptCase::Missing, ".jpg", true, true,
                                 ScriptCase::Named, ".jpg", true},
                      ScriptCase{"ImageDefault", 2, ScriptCase::None, "", true, true,
                                 ScriptCase::Named, ".gif", true},
                      ScriptCase{"NoConfiguration", 0, ScriptCase::None, "", false, true,
                                 ScriptCase::Untouched, "", true},
                      ScriptCase{"Text", 1, ScriptCase::None, "", true, true, ScriptCase::Untouched,
                                 "", true},
                      ScriptCase{"ScrollBar", 3, ScriptCase::None, "", false, true,
                                 ScriptCase::Untouched, "", true}));

TEST_F(BuildPreviewsTest, ScriptFileNameFromTheDocumentNeverLeavesTheWorkFolder) {
    const QByteArray param = SmallGif(qRgb(1, 2, 3));
    // Names that climb out, name a subfolder, or are empty must all still yield a picture directly
    // in work holding the param bytes; InWork rejects subfolders too.
    const char* names[] = {"../escaped", "sub/dir", "..", ""};
    std::vector<TXMLWebComponent> scripts;
    for (const char* name : names)
        scripts.push_back(Add({{"type", "8"},
                               {"jspaser", "4"},
                               {"filename", name},
                               {"paramdata", EncodeBase64Lines(param)}}));
    BuildPreviews(*page);
    for (size_t i = 0; i < scripts.size(); ++i) {
        const QString preview = scripts[i].GetAttr("jspreview");
        EXPECT_TRUE(InWork(preview)) << names[i] << " -> " << preview;
        EXPECT_EQ(ReadAll(preview), param) << names[i];
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(work).dir().filePath("escaped.gif")));
}

TEST_F(BuildPreviewsTest, UnwritableWorkFolderIsReported) {
    TXMLWebComponent js = Add({{"type", "8"},
                               {"jspaser", "0"},
                               {"filename", "javascript1"},
                               {"previewdata", EncodeBase64Lines(SmallGif(qRgb(9, 9, 9)))}});
    // A plain file where the work folder should be.
    env.context().folders.workFolder = env.tempPath("blocked/");
    // The plain file named blocked means blocked/ cannot be made a folder, and BuildPreviews must
    // throw std::runtime_error rather than skip the picture. jspaser 0 with previewdata gives it a
    // previewfile to write, as in the NoConfiguration case.
    WriteAll(env.tempPath("blocked"), "file");
    EXPECT_THROW(BuildPreviews(*page), std::runtime_error);
}

// The shipped demo site's scripts carry their design pictures as scripts from
// the library do, so that the surface shows the effect rather than nothing;
// the pictures land whole in the work folder, with no temporary file left.
TEST_F(BuildPreviewsTest, ShippedDemoScriptsGetTheirPictures) {
    TXMLWebSite site(env.context());
    // LoadFromFile returns 1 when the demo site loads.
    ASSERT_EQ(site.LoadFromFile(ShippedDataDir() + "/demo/demo.wss"), 1);
    int scripts = 0;
    for (int i = 0; i < site.PageCount(); ++i) {
        TXMLWebPage* demoPage = site.PageAt(i);
        BuildPreviews(*demoPage);
        for (int k = 0; k < demoPage->ComponentCount(); ++k) {
            const TXMLWebComponent& c = *demoPage->ComponentAt(k);
            if (c.Type() != ctJs)
                continue;
            ++scripts;
            // Kind 4 scripts put their picture in jspreview and other kinds put theirs in
            // previewfile, as the parameterised cases above expect.
            const QString picture =
                c.GetAttr(c.GetIntAttr("jspaser") == 4 ? "jspreview" : "previewfile");
            EXPECT_TRUE(InWork(picture)) << c.Id().toStdString();
            const QImage image = QImageReader(picture).read();
            EXPECT_FALSE(image.isNull()) << c.Id().toStdString();
            // A picture is never larger than its component.
            EXPECT_LE(image.width(), c.Width()) << c.Id().toStdString();
            EXPECT_LE(image.height(), c.Height()) << c.Id().toStdString();
        }
    }
    // Guards against a demo with no scripts, which would let the loop pass without checking
    // anything.
    EXPECT_GT(scripts, 0);
    // Hidden files are listed too, so no *.part file escapes the check whatever its name.
    EXPECT_TRUE(QDir(work).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
