/*
 * Checks the script library's model without a browser: reading the library file, reading a
 * component's settings, building the design preview, storing the dialog's choices on OK, finishing
 * a link-image edit, and the attributes and size a new component takes from an entry.
 * ScriptModelTest gives each test a fresh site whose only page holds one ctJs component, plus a
 * work folder and a 40 x 30 GIF photo. Tests set attributes with set(), then follow the dialog's
 * order: read settings, change fields, then preview or write. attrs() snapshots every attribute,
 * so a test can prove that a call changed nothing.
 */
#include "dialogs/ScriptLibrary.h"
#include "common/gwBase64.h"
#include "graphics/GifWriter.h"

#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "SiteBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

namespace {

// Builds an in-memory single-colour GIF of w x h, so tests can compare file bytes and decoded
// sizes.
QByteArray GifBytes(int w, int h, QRgb colour = 0xFF336699) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return GifWriter::encode(image, std::nullopt);
}

// The UTF-8 byte order mark as a one-character string, expected at the start of the preview page.
QString Bom() {
    return QString::fromUtf8("\xEF\xBB\xBF");
}

// A page with one script component, a work folder and a few pictures.
class ScriptModelTest : public ::testing::Test {
protected:
    // env is declared before build, so its context exists when build is constructed.
    ScriptModelTest() : build(env.context()) {
        build.addPage("index");
        build.addComponent(page(), ctJs, {10, 20, 104, 31});
        work = env.folders().workFolder;
        // The preview and finish calls copy pictures into this folder, so it must exist first.
        QDir().mkpath(work);
        photo = env.tempPath("photo.gif");
        WriteAll(photo, GifBytes(40, 30));
    }
    TXMLWebPage& page() { return *build.site.PageAt(0); }
    TXMLWebComponent& c() { return *page().ComponentAt(0); }
    // Sets attributes in order on the one component; earlier settings stay unless overwritten, so
    // later steps of a test build on them.
    void set(std::initializer_list<std::pair<const char*, QString>> attrs) {
        for (const auto& [name, value] : attrs)
            c().SetAttr(name, value);
    }
    // Every attribute as name=value joined by '|', in the order the node lists them; two equal
    // snapshots mean nothing was added, removed or changed.
    QString attrs() {
        QStringList out;
        for (const QString& name : c().Node().attributeNames())
            out << name + "=" + c().GetAttr(name);
        return out.join('|');
    }
    QStringList workFiles() const { return QDir(work).entryList(QDir::Files, QDir::Name); }

    TestEnvironment env;
    SiteBuilder build;
    QString work;
    QString photo;
};

// ---------------------------------------------------------------- library file

TEST(ScriptLibraryFile, EntriesAreTheRootsChildElementsInDocumentOrder) {
    // The comment and the stray text are skipped, and an element's name does not matter: <x>
    // counts as the third entry.
    TScriptLibrary library;
    ASSERT_TRUE(library.LoadText(
        "<js><!-- effects --><e jsname=\"Clock\" jspaser=\"1\"/>text"
        "<e jsname=\"Fade\" jspaser=\"2\"/><x jsname=\"Bars\" jspaser=\"3\"/></js>"));
    ASSERT_EQ(library.Count(), 3);
    EXPECT_EQ(library.Title(0), "Clock");
    EXPECT_EQ(library.Title(1), "Fade");
    EXPECT_EQ(library.Title(2), "Bars");
    // Find matches on both title and jspaser kind.
    EXPECT_EQ(library.Find("Fade", 2), library.Entry(1));
    EXPECT_TRUE(library.Find("Fade", 1).isNull()); // same title, other kind
}

TEST(ScriptLibraryFile, MissingOrBrokenFileGivesAnEmptyLibrary) {
    TestEnvironment env;
    TScriptLibrary library;
    // A missing file and an unterminated element both make Load return false and leave Count at 0.
    EXPECT_FALSE(library.Load(env.tempPath("none/js.dat")));
    EXPECT_EQ(library.Count(), 0);
    WriteAll(env.tempPath("js.dat"), "<js><e jsname=\"a\"");
    EXPECT_FALSE(library.Load(env.tempPath("js.dat")));
    EXPECT_EQ(library.Count(), 0);
    // The library file path is the component folder plus "JavaScripts/js.dat".
    EXPECT_EQ(ScriptLibraryPath("/data/Component/"), "/data/Component/JavaScripts/js.dat");
}

// Every shipped entry can be adapted as its kind says: its parameter
// placeholder is in its template, its pictures decode, a colour template
// takes seven colours, a link-image template has the link place.
TEST(ScriptLibraryFile, ShippedLibraryEntriesAreComplete) {
    TScriptLibrary library;
    ASSERT_TRUE(library.Load(ScriptLibraryPath(ShippedDataDir() + "/Component/")));
    // At least twelve shipped entries are expected.
    ASSERT_GE(library.Count(), 12);
    QSet<int> kinds;
    QSet<QString> titles;
    for (int i = 0; i < library.Count(); ++i) {
        const XmlElement e = library.Entry(i);
        const QString title = library.Title(i);
        SCOPED_TRACE(title.toStdString());
        EXPECT_FALSE(title.isEmpty());
        // Titles must be unique, since entries are found by title.
        EXPECT_FALSE(titles.contains(title));
        titles << title;
        const int kind = GetIntAttr(e, "jspaser");
        kinds << kind;
        ASSERT_GE(kind, 0);
        // Kinds run from 0 to 4; the last check requires each of the five to occur at least once.
        ASSERT_LE(kind, 4);
        const QString script = e.getAttribute("script");
        EXPECT_FALSE(script.isEmpty());
        // Every shipped entry has usediv set to 1.
        EXPECT_EQ(GetIntAttr(e, "usediv"), 1);
        // Pages are written in an 8-bit character set: script text stays ASCII.
        for (QChar ch : script + e.getAttribute("script2"))
            ASSERT_LT(ch.unicode(), 128) << "non-ASCII character in the script";
        // Text and picture kinds need a placeholder name, and the template must contain it so the
        // adapted value has a place to go.
        if (kind == skText || kind == skImage || kind == skLinkImage) {
            EXPECT_FALSE(e.getAttribute("paramname").isEmpty());
            EXPECT_TRUE(script.contains(e.getAttribute("paramname")));
        }
        // Picture kinds carry their default picture as base64 in paramdata, and it must decode to
        // an image.
        if (kind == skImage || kind == skLinkImage) {
            QImage picture;
            EXPECT_TRUE(picture.loadFromData(DecodeBase64Loose(e.getAttribute("paramdata"))));
        }
        if (kind == skScrollBar) {
            // A colour template takes exactly seven %s slots, and each of color1 to color7 must
            // parse to a colour.
            EXPECT_EQ(script.count("%s"), 7);
            for (int slot = 1; slot <= 7; ++slot)
                EXPECT_NE(HtmlToColor(e.getAttribute(QString("color%1").arg(slot))), clNone);
        }
        if (kind == skLinkImage) {
            EXPECT_TRUE(script.contains("\"#\""));
            // The second template must hold the "#" link place and the picture placeholder too.
            EXPECT_TRUE(e.getAttribute("script2").contains("\"#\""));
            EXPECT_TRUE(e.getAttribute("script2").contains(e.getAttribute("paramname")));
        } else {
            // Every kind but link-image must ship a still design picture in previewdata.
            QImage still;
            EXPECT_TRUE(still.loadFromData(DecodeBase64Loose(e.getAttribute("previewdata"))));
        }
        // The entry must not bring attributes the component sets for itself.
        for (const char* own : {"type", "id", "zorder", "filename", "jspreview", "jsimagesrc"})
            EXPECT_FALSE(e.hasAttribute(own)) << own;
    }
    EXPECT_EQ(kinds, (QSet<int>{0, 1, 2, 3, 4}));
}

// ---------------------------------------------------------------- opening

TEST_F(ScriptModelTest, OpeningReadsWhatEachKindShows) {
    set({{"jspaser", "1"},
         {"paramdata", "Hello"},
         {"jsfontname", "Tahoma"},
         {"jsfontsize", "4"},
         {"jsfontcolor", "#ff0000"}});
    // Set to true when the component has its own choices for the dialog's controls, false when the
    // dialog starts from the library's defaults.
    bool fromControls = false;
    ScriptSettings s = ReadScriptSettings(c(), &fromControls);
    EXPECT_TRUE(fromControls);
    EXPECT_EQ(s.text, "Hello");
    EXPECT_EQ(s.fontName, "Tahoma");
    EXPECT_EQ(s.fontSize, "4");
    EXPECT_EQ(s.fontColor, RGBColor(255, 0, 0));
    // The library's defaults leave the font choices on "Default".
    const ScriptSettings d = DefaultScriptSettings(c());
    EXPECT_EQ(d.text, "Hello");
    EXPECT_TRUE(d.fontName.isEmpty());
    EXPECT_EQ(d.fontColor, clNone);

    set({{"jspaser", "4"},
         {"jsimagesrc", ""},
         {"linkurl", "page2.html"},
         {"linktype", "_blank"},
         {"highlightmode", "1"}});
    // jspaser 4 with an empty jsimagesrc reads as the library picture: imagePath is "Default
    // Image" and fromControls is false.
    s = ReadScriptSettings(c(), &fromControls);
    EXPECT_FALSE(fromControls);
    EXPECT_EQ(s.imagePath, "Default Image");
    EXPECT_EQ(s.linkUrl, "page2.html");
    EXPECT_EQ(s.linkType, "_blank");
    EXPECT_TRUE(s.lightToBlur);
    // paramdata still holds "Hello" from the first step, yet a link-image kind reads no text from
    // it.
    EXPECT_TRUE(s.text.isEmpty()); // the picture's text is no text to edit

    set({{"jsimagesrc", photo}});
    // A chosen picture file counts as the user's own choice.
    s = ReadScriptSettings(c(), &fromControls);
    EXPECT_TRUE(fromControls);
    EXPECT_EQ(s.imagePath, photo);

    set({{"jspaser", "3"}, {"color1", "#111111"}, {"color7", "#777777"}});
    // Kind 3 gives seven colour slots, read from color1 to color7.
    s = ReadScriptSettings(c(), &fromControls);
    EXPECT_TRUE(fromControls);
    ASSERT_EQ(s.colors.size(), 7);
    EXPECT_EQ(s.colors.first(), "#111111");
    EXPECT_EQ(s.colors.last(), "#777777");
}

// ---------------------------------------------------------------- preview

TEST_F(ScriptModelTest, TextPreviewPutsInTheChosenFontSizeColourAndText) {
    set({{"jspaser", "1"},
         {"paramname", "$MSG$"},
         {"paramdata", "Hi"},
         {"script", "<font %fontname% %FONTSIZE% %FontColor%>$MSG$ $msg$</font>"}});
    // Each case starts from the library defaults, changes the four text-kind fields, and states
    // whether the controls or the library supply them.
    struct Case {
        const char* name;
        QString font, size;
        TColor color;
        QString text;
        bool fromControls;
        QString expected;
    } cases[] = {
        {"ArialSize3Red", "Arial", "3", RGBColor(255, 0, 0), "Welcome", true,
         "<font name=Arial size=3 color=#ff0000>Welcome $msg$</font>"},
        {"DefaultsKeepPlaceholders", "", "", clNone, "Welcome", true,
         "<font %fontname% %FONTSIZE% %FontColor%>Welcome $msg$</font>"},
        {"LibraryDefaultsIgnoreControls", "Arial", "3", RGBColor(255, 0, 0), "Welcome", false,
         "<font %fontname% %FONTSIZE% %FontColor%>Hi $msg$</font>"},
    };
    // Settings are rebuilt for each case, so one case's fields never leak into the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptSettings s = DefaultScriptSettings(c());
        s.fontName = k.font;
        s.fontSize = k.size;
        s.fontColor = k.color;
        s.text = k.text;
        // The font marks match regardless of case (%fontname%, %FONTSIZE%, %FontColor%) and become
        // name=, size= and color=; $MSG$ is replaced but $msg$ is kept, so the placeholder matches
        // case-sensitively. With fromControls false the library's "Hi" is used and the font
        // controls are ignored.
        EXPECT_EQ(AdaptScriptPreview(c(), s, k.fromControls, work), k.expected);
    }
}

TEST_F(ScriptModelTest, PicturePreviewUsesTheLibraryPictureOrACopyOfTheChosenOne) {
    // The library's 7 x 5 picture, stored as base64 in paramdata.
    const QByteArray library = GifBytes(7, 5);
    set({{"jspaser", "2"},
         {"paramname", "$IMG$"},
         {"paramdata", EncodeBase64Lines(library)},
         {"script", "<img src=\"$IMG$\">"}});
    ScriptSettings s = DefaultScriptSettings(c());
    // With library defaults the picture is written to the work folder under a name of jsp, letters
    // or digits and .gif, and src points at it.
    const QString withDefaults = AdaptScriptPreview(c(), s, false, work);
    QRegularExpressionMatch m =
        QRegularExpression("^<img src=\"(jsp[0-9A-Za-z]+\\.gif)\">$").match(withDefaults);
    ASSERT_TRUE(m.hasMatch()) << withDefaults;
    EXPECT_EQ(ReadAll(work + "/" + m.captured(1)), library);

    // A chosen picture is copied into the work folder under its own name,
    // replacing an older copy; a name that is no plain address is encoded.
    const QString odd = env.tempPath("my #1.gif");
    WriteAll(odd, GifBytes(9, 9));
    // An older file under the chosen name, to show the copy overwrites it.
    WriteAll(work + "/my #1.gif", "old");
    s.imagePath = odd;
    // The space becomes %20 and the # becomes %23 in the src.
    EXPECT_EQ(AdaptScriptPreview(c(), s, true, work), "<img src=\"my%20%231.gif\">");
    EXPECT_EQ(ReadAll(work + "/my #1.gif"), ReadAll(odd));

    // "Default Image" in the path box previews the library picture again.
    s.imagePath = "Default Image";
    // Even with fromControls true, "Default Image" previews a jsp copy of the library picture.
    EXPECT_TRUE(AdaptScriptPreview(c(), s, true, work).contains("jsp"));
}

TEST_F(ScriptModelTest, LinkImagePreviewTakesTheSecondTemplateForLightToBlur) {
    set({{"jspaser", "4"},
         {"paramname", "$IMG$"},
         {"paramdata", EncodeBase64Lines(GifBytes(4, 4))},
         {"script", "<a href=\"#\"><img class=dim src=\"$IMG$\"></a>"},
         {"script2", "<a href=\"#\"><img class=lit src=\"$IMG$\"></a>"}});
    // The one-argument ReadScriptSettings, without the fromControls flag.
    ScriptSettings s = ReadScriptSettings(c());
    s.imagePath = photo;
    s.lightToBlur = false;
    // The copied picture is referenced by bare file name, photo.gif.
    EXPECT_EQ(AdaptScriptPreview(c(), s, true, work),
              "<a href=\"#\"><img class=dim src=\"photo.gif\"></a>");
    s.lightToBlur = true;
    EXPECT_EQ(AdaptScriptPreview(c(), s, true, work),
              "<a href=\"#\"><img class=lit src=\"photo.gif\"></a>");
}

TEST_F(ScriptModelTest, ColourPreviewFillsTheSevenSlotsAndAppendsTheParameter) {
    set({{"jspaser", "3"},
         {"paramdata", "<p>Sample</p>"},
         {"script", "a:%s b:%s c:%s d:%s e:%s f:%s g:%s 100%%"}});
    ScriptSettings s = ReadScriptSettings(c());
    s.colors = {"#000001", "#000002", "#000003", "#000004", "#000005", "#000006", "#000007"};
    // The slots are filled in order, "%%" becomes "%", and the parameter text is appended after
    // the template.
    EXPECT_EQ(AdaptScriptPreview(c(), s, true, work),
              "a:#000001 b:#000002 c:#000003 d:#000004 e:#000005 f:#000006 g:#000007 100%"
              "<p>Sample</p>");
}

TEST_F(ScriptModelTest, PreviewPageIsOneLineOfUtf8InTheWorkFolder) {
    // The preview page goes to jspreview.htm in the work folder.
    const QString path = WriteScriptPreviewPage("<b>caf\u00e9</b>", work);
    EXPECT_EQ(QFileInfo(path).fileName(), "jspreview.htm");
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()), QDir(work));
    // BOM, then the html wrapper with the text in a div, all on one line; the é survives as UTF-8.
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)),
              Bom() + "<html><body><div><b>caf\u00e9</b></div></body></html>");
}

// ---------------------------------------------------------------- OK

TEST_F(ScriptModelTest, TextOkStoresTheChoicesAndEmptyForDefault) {
    set({{"jspaser", "1"}, {"paramdata", "Hi"}, {"jsfontname", "Times"}});
    ScriptSettings s = ReadScriptSettings(c());
    s.text = "Welcome";
    s.fontName = "Arial";
    s.fontSize = "3";
    s.fontColor = RGBColor(255, 0, 0);
    // True means an attribute changed.
    EXPECT_TRUE(WriteScriptSettings(c(), s));
    EXPECT_EQ(c().GetAttr("paramdata"), "Welcome");
    EXPECT_EQ(c().GetAttr("jsfontname"), "Arial");
    EXPECT_EQ(c().GetAttr("jsfontsize"), "3");
    EXPECT_EQ(c().GetAttr("jsfontcolor"), "#ff0000");

    // "Default" font name, empty size and clNone colour are stored as empty attributes.
    s.fontName = "Default";
    s.fontSize = "";
    s.fontColor = clNone;
    EXPECT_TRUE(WriteScriptSettings(c(), s));
    EXPECT_EQ(c().GetAttr("jsfontname"), "");
    EXPECT_EQ(c().GetAttr("jsfontsize"), "");
    EXPECT_EQ(c().GetAttr("jsfontcolor"), "");

    // The same settings again change nothing.
    const QString before = attrs();
    // A second write of the same settings returns false and leaves every attribute alone.
    EXPECT_FALSE(WriteScriptSettings(c(), s));
    EXPECT_EQ(attrs(), before);
}

TEST_F(ScriptModelTest, PictureOkTakesOnlyAnExistingFile) {
    set({{"jspaser", "2"}, {"paramdata", "QUJD\r\n"}, {"jsimagesrc", ""}});
    ScriptSettings s = ReadScriptSettings(c());
    const QString before = attrs();
    // "Default Image", a missing file, an empty path and a directory (env.root()) are all refused,
    // each with no attribute changed.
    for (const QString& path :
         {QString("Default Image"), env.tempPath("missing.gif"), QString(), env.root()}) {
        s.imagePath = path;
        EXPECT_FALSE(WriteScriptSettings(c(), s)) << path;
        EXPECT_EQ(attrs(), before);
    }
    s.imagePath = photo;
    // An existing file sets jsimagesrc and jspreview to its path and replaces paramdata with its
    // base64.
    EXPECT_TRUE(WriteScriptSettings(c(), s));
    EXPECT_EQ(c().GetAttr("jsimagesrc"), photo);
    EXPECT_EQ(c().GetAttr("jspreview"), photo);
    EXPECT_EQ(DecodeBase64Loose(c().GetAttr("paramdata")), ReadAll(photo));
    EXPECT_EQ(c().GetAttr("paramdata"), EncodeFileBase64(photo));
}

TEST_F(ScriptModelTest, LinkImageOkWritesLinkModeAndReturnsToTheLibraryPicture) {
    const QString libraryPicture = EncodeBase64Lines(GifBytes(6, 6));
    set({{"jspaser", "4"}, {"jsname", "Glow"}, {"paramdata", libraryPicture}});
    // The matching library entry is passed to WriteScriptSettings, so choosing "Default Image" can
    // restore its picture.
    XmlDocument libraryDoc;
    // loadText returns 0 on success here.
    ASSERT_EQ(libraryDoc.loadText("<js><e jsname=\"Glow\" jspaser=\"4\" paramdata=\"" +
                                  libraryPicture + "\"/></js>"),
              0);
    const XmlElement entry = libraryDoc.documentElement().firstChild();

    ScriptSettings s = ReadScriptSettings(c());
    s.imagePath = photo;
    s.linkUrl = "about.html";
    s.linkType = "_top";
    s.lightToBlur = true;
    EXPECT_TRUE(WriteScriptSettings(c(), s, entry));
    EXPECT_EQ(c().GetAttr("jsimagesrc"), photo);
    EXPECT_EQ(c().GetAttr("paramdata"), EncodeFileBase64(photo));
    EXPECT_EQ(c().GetAttr("linkurl"), "about.html");
    EXPECT_EQ(c().GetAttr("linktype"), "_top");
    // lightToBlur true is stored as highlightmode 1.
    EXPECT_EQ(c().GetAttr("highlightmode"), "1");
    EXPECT_EQ(c().GetAttr("jspreview"), ""); // follows after OK (FinishScriptEdit)

    s = ReadScriptSettings(c());
    s.imagePath = "Default Image";
    s.lightToBlur = false;
    EXPECT_TRUE(WriteScriptSettings(c(), s, entry));
    // Going back to the library picture clears jsimagesrc, restores the entry's paramdata and
    // stores highlightmode 0.
    EXPECT_EQ(c().GetAttr("jsimagesrc"), "");
    EXPECT_EQ(c().GetAttr("paramdata"), libraryPicture);
    EXPECT_EQ(c().GetAttr("highlightmode"), "0");
}

TEST_F(ScriptModelTest, FinishingALinkImageEditTakesThePictureSize) {
    // Records messages for the rest of the test, checked for none and then for one.
    MessageRecorder messages;
    set({{"jspaser", "4"}, {"jsimagesrc", photo}, {"width", "1"}, {"height", "1"}});
    // width and height start at 1, so taking the picture's size shows.
    FinishScriptEdit(c(), work);
    EXPECT_EQ(c().GetAttr("jspreview"), photo);
    // 40 x 30 is the photo's size.
    EXPECT_EQ(c().Width(), 40);
    EXPECT_EQ(c().Height(), 30);

    // Back on the library picture: a fresh design copy of it gives the size.
    set({{"jsimagesrc", ""}, {"paramdata", EncodeBase64Lines(GifBytes(12, 8))}});
    // With no chosen file, the 12 x 8 library picture is written into the work folder and gives
    // the size.
    FinishScriptEdit(c(), work);
    EXPECT_TRUE(c().GetAttr("jspreview").startsWith(work));
    EXPECT_EQ(QImageReader(c().GetAttr("jspreview")).size(), QSize(12, 8));
    EXPECT_EQ(c().Width(), 12);
    EXPECT_EQ(c().Height(), 8);
    EXPECT_EQ(messages.count(), 0);
    // A second OK without a change keeps that copy: nothing to record.
    const QString copy = c().GetAttr("jspreview");
    // Finishing again without a change keeps the same copy path.
    FinishScriptEdit(c(), work);
    EXPECT_EQ(c().GetAttr("jspreview"), copy);

    const QString broken = env.tempPath("broken.gif");
    WriteAll(broken, "not a picture");
    set({{"jsimagesrc", broken}});
    // A file that does not decode raises one message and keeps the last good size of 12 x 8.
    FinishScriptEdit(c(), work);
    EXPECT_EQ(messages.texts(), QStringList{"Invalid image file type or with wrong extension."});
    EXPECT_EQ(c().Width(), 12);
    EXPECT_EQ(c().Height(), 8);

    // Other kinds keep everything.
    set({{"jspaser", "2"}, {"jsimagesrc", photo}});
    // A picture kind (2) with a chosen file stays as it is.
    const QString before = attrs();
    FinishScriptEdit(c(), work);
    EXPECT_EQ(attrs(), before);
}

TEST(ScriptLibraryInsert, NewComponentTakesTheEntrysAttributesButNotItsIdentity) {
    XmlDocument doc;
    // type, id, Filename and width are dropped, the last even with a capital F; the rest keep
    // their order.
    ASSERT_EQ(doc.loadText("<js><e jsname=\"Clock\" type=\"3\" jspaser=\"1\" id=\"x\" "
                           "script=\"s\" Filename=\"f\" width=\"9\" usediv=\"1\"/></js>"),
              0);
    const auto attributes = ScriptEntryAttributes(doc.documentElement().firstChild());
    QStringList names;
    for (const auto& [name, value] : attributes)
        names << name + "=" + value;
    EXPECT_EQ(names, (QStringList{"jsname=Clock", "jspaser=1", "script=s", "usediv=1"}));
    // A link-image starts at 0 x 0; every other kind starts at 104 x 31.
    EXPECT_EQ(NewScriptSize(skLinkImage), QSize(0, 0));
    for (int kind : {skNone, skText, skImage, skScrollBar})
        EXPECT_EQ(NewScriptSize(kind), QSize(104, 31)) << kind;
}

} // namespace
