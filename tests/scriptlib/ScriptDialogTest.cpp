// The script dialog in both modes, with its preview in the browser engine:
// every shipped effect previews without a console message, the controls of
// each kind adapt the preview and are written on OK only, and the edit
// command's run sizes a picture link from its picture.
#include "app/ui/ColorButton.h"
#include "common/gwBase64.h"
#include "dialogs/ScriptLibrary.h"
#include "dialogs/ui/wEditorJavaScript.h"
#include "graphics/GifWriter.h"
#include "html/gwHtmlText.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include "ModalSupport.h"
#include "SiteBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineView>

namespace {

// A picture of the given size in one colour, encoded as GIF, so tests can check that sizes are
// taken from the picture.
QByteArray GifBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFF2080C0);
    return GifWriter::encode(image, std::nullopt);
}

QString ShippedLibrary() {
    return ScriptLibraryPath(ShippedDataDir() + "/Component/");
}

class ScriptDialogTest : public ::testing::Test {
protected:
    // Two pages give the link editor something to pick; the work folder must exist before the
    // dialog copies chosen pictures into it, and the 40 x 30 photo is the picture the tests
    // choose.
    ScriptDialogTest() : build(env.context()) {
        build.addPage("index");
        build.addPage("about");
        work = env.folders().workFolder;
        QDir().mkpath(work);
        photo = env.tempPath("photo.gif");
        WriteAll(photo, GifBytes(40, 30));
    }
    TXMLWebPage& page() { return *build.site.PageAt(0); }

    // Waits until the preview has loaded the page last written.
    bool PreviewLoaded(TfrmEditorJavaScript& d, QSignalSpy& spy) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            if (!spy.isEmpty() && spy.last().value(0).toBool())
                return true;
            spy.wait(200);
        }
        Q_UNUSED(d);
        return false;
    }

    TestEnvironment env;
    SiteBuilder build;
    QString work;
    QString photo;
};

TEST_F(ScriptDialogTest, LibraryModeListsTheEntriesAndPreviewsEachWithoutConsoleMessages) {
    TScriptLibrary library;
    ASSERT_TRUE(library.Load(ShippedLibrary()));
    const QByteArray libraryBytes = ReadAll(ShippedLibrary());
    TfrmEditorJavaScript d(work, env.context().settings);
    d.show();
    QSignalSpy loads(d.controls().preview, &QWebEngineView::loadFinished);
    d.LoadLibrary(ShippedLibrary());
    EXPECT_EQ(d.windowTitle(), "Predefined JavaScript ");
    QTreeWidgetItem* root = d.controls().tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Java Script");
    ASSERT_EQ(root->childCount(), library.Count());
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(d.controls().tree->currentItem(), root->child(0));
    EXPECT_FALSE(d.controls().nameLabel->isVisible());

    const char* pages[] = {"None", "Text", "Image", "Scroll Bar", "LinkImage"};
    for (int i = 0; i < library.Count(); ++i) {
        SCOPED_TRACE(library.Title(i).toStdString());
        EXPECT_EQ(root->child(i)->text(0), library.Title(i));
        loads.clear();
        d.SelectEntry(i);
        // The entry's jspaser value indexes pages, which names the control page the dialog should
        // show for it.
        const int kind = GetIntAttr(library.Entry(i), "jspaser");
        EXPECT_EQ(d.controls().pageBox->title(), pages[kind]);
        // The entry's defaults: the stored text, "Default" fonts, the
        // library's picture.
        EXPECT_EQ(d.Values(), DefaultScriptSettings(TXMLWebComponent(library.Entry(i))));
        // The preview code must have its text and picture placeholders filled in.
        EXPECT_FALSE(d.PreviewCode().contains("$TEXT$"));
        EXPECT_FALSE(d.PreviewCode().contains("$IMG$"));
        ASSERT_TRUE(PreviewLoaded(d, loads));
        // The preview file is written as UTF-8 with a byte order mark and the code wrapped in a
        // div inside a bare page.
        EXPECT_EQ(ReadAll(d.PreviewPath()), "\xEF\xBB\xBF<html><body><div>" +
                                                d.PreviewCode().toUtf8() + "</div></body></html>");
        // Waiting lets the effect run its first steps so that script errors show as console
        // messages before the next entry replaces the preview.
        QTest::qWait(300); // the effect's first steps
    }
    EXPECT_TRUE(d.PreviewPage()->consoleMessages().isEmpty())
        << d.PreviewPage()->consoleMessages().join('\n').toStdString();
    // The library on disk is never written.
    d.controls().ok->click();
    // Clicking OK in library mode must leave the shipped library's bytes unchanged.
    EXPECT_EQ(ReadAll(ShippedLibrary()), libraryBytes);
}

TEST_F(ScriptDialogTest, TextControlsAdaptThePreviewAndOkGivesTheAdaptedEntry) {
    TfrmEditorJavaScript d(work, env.context().settings);
    d.LoadLibrary(ShippedLibrary());
    TScriptLibrary library;
    library.Load(ShippedLibrary());
    int clock = -1;
    for (int i = 0; i < library.Count(); ++i)
        if (library.Title(i) == "Live clock")
            clock = i;
    ASSERT_GE(clock, 0);
    d.SelectEntry(clock);
    // The entry's script carries the %fontname%, %fontsize% and %fontcolor% placeholders the
    // controls fill in.
    EXPECT_TRUE(d.PreviewCode().contains("<font %fontname% %fontsize% %fontcolor%>"
                                         "The time is now "));
    d.controls().font->setCurrentText("Arial");
    d.controls().fontSize->setCurrentText("3");
    d.controls().fontColor->setCurrentText("Red");
    d.controls().text->setText("Zeit:");
    // Each control changes the preview at once: the font name, size and the colour Red become
    // name=, size= and #ff0000, and the text replaces the default.
    EXPECT_TRUE(d.PreviewCode().contains("<font name=Arial size=3 color=#ff0000>Zeit: "))
        << d.PreviewCode().toStdString();

    d.controls().ok->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    QMap<QString, QString> attrs;
    for (const auto& [name, value] : d.ChosenAttributes())
        attrs[name] = value;
    EXPECT_EQ(attrs["jsname"], "Live clock");
    EXPECT_EQ(attrs["paramdata"], "Zeit:");
    EXPECT_EQ(attrs["jsfontname"], "Arial");
    EXPECT_EQ(attrs["jsfontsize"], "3");
    EXPECT_EQ(attrs["jsfontcolor"], "#ff0000");
    // The script itself is taken from the library unchanged; only the settings are adapted.
    EXPECT_EQ(attrs["script"], library.Entry(clock).getAttribute("script"));
}

TEST_F(ScriptDialogTest, WithoutALibraryOnlyCancelCloses) {
    TfrmEditorJavaScript d(work, env.context().settings);
    // No library file exists at this path, so the tree has a root but no entries.
    d.LoadLibrary(env.tempPath("none/js.dat"));
    QTreeWidgetItem* root = d.controls().tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount(), 0);
    d.show();
    // With no entry selected, OK keeps the dialog open and chooses nothing.
    d.controls().ok->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.ChosenAttributes().isEmpty());
    d.controls().cancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(ScriptDialogTest, EditModeOnAPictureLinkBrowsesLinksAndReturnsToTheDefaultPicture) {
    TScriptLibrary library;
    library.Load(ShippedLibrary());
    XmlElement entry;
    // The last entry of the picture-link kind is the one used.
    for (int i = 0; i < library.Count(); ++i)
        if (GetIntAttr(library.Entry(i), "jspaser") == skLinkImage)
            entry = library.Entry(i);
    ASSERT_FALSE(entry.isNull());
    TXMLWebComponent& c = build.addComponent(page(), ctJs, {10, 10, 0, 0});
    for (const auto& [name, value] : ScriptEntryAttributes(entry))
        c.SetAttr(name, value);
    // The library's own picture, kept to show that typing "Default Image" brings it back.
    const QString libraryPicture = c.GetAttr("paramdata");

    ChoiceRecorder choices;
    TfrmEditorJavaScript d(work, env.context().settings);
    // The link editor stub expects an empty link at first and hands back a page and target.
    d.SetLinkEditor([](QWidget*, QString& url, QString& target) {
        EXPECT_EQ(url, "");
        url = "about.html";
        target = "_blank";
        return true;
    });
    d.LoadComponent(c, ShippedLibrary());
    EXPECT_TRUE(d.controls().tree->isHidden());
    EXPECT_EQ(d.controls().nameLabel->text(),
              "Predefined Java Script: " + entry.getAttribute("jsname"));
    EXPECT_EQ(d.controls().pageBox->title(), "LinkImage");
    EXPECT_EQ(d.controls().linkImagePath->text(), "Default Image");
    EXPECT_TRUE(d.controls().blurToLight->isChecked());
    // The library picture is previewed under a generated jsp name ending in .gif.
    EXPECT_TRUE(d.PreviewCode().contains(QRegularExpression("src=\"jsp[0-9A-Za-z]+\\.gif\"")));

    choices.prepareOpenFile(photo);
    d.controls().linkImageBrowse->click();
    EXPECT_EQ(d.controls().linkImagePath->text(), photo);
    EXPECT_TRUE(d.PreviewCode().contains("src=\"photo.gif\""));
    // Browsing copies the chosen picture into the work folder, and the preview refers to it by
    // file name only.
    EXPECT_EQ(ReadAll(work + "/photo.gif"), ReadAll(photo));
    d.controls().lightToBlur->click();
    // The light-to-blur choice switches the preview to the script2 variant, with the picture's
    // name in place of $IMG$.
    EXPECT_EQ(d.PreviewCode(), FastReplace(c.GetAttr("script2"), "$IMG$", "photo.gif"));
    d.controls().hyperlink->click();
    // Nothing is written before OK.
    EXPECT_EQ(c.GetAttr("jsimagesrc"), "");
    EXPECT_EQ(c.GetAttr("linkurl"), "");

    d.controls().ok->click();
    EXPECT_TRUE(d.ComponentChanged());
    // On OK the picture's path is stored as well as its contents in base64, and highlightmode 1
    // records the light-to-blur choice.
    EXPECT_EQ(c.GetAttr("jsimagesrc"), photo);
    EXPECT_EQ(c.GetAttr("paramdata"), EncodeFileBase64(photo));
    EXPECT_EQ(c.GetAttr("linkurl"), "about.html");
    EXPECT_EQ(c.GetAttr("linktype"), "_blank");
    EXPECT_EQ(c.GetAttr("highlightmode"), "1");

    // Again, typing "Default Image": the library's picture comes back.
    TfrmEditorJavaScript again(work, env.context().settings);
    again.LoadComponent(c, ShippedLibrary());
    // Loading the component again shows the stored picture path and highlight mode.
    EXPECT_EQ(again.controls().linkImagePath->text(), photo);
    EXPECT_TRUE(again.controls().lightToBlur->isChecked());
    again.controls().linkImagePath->setText("Default Image");
    again.controls().ok->click();
    // Typing "Default Image" clears the stored path and puts the library picture back into
    // paramdata.
    EXPECT_EQ(c.GetAttr("jsimagesrc"), "");
    EXPECT_EQ(c.GetAttr("paramdata"), libraryPicture);
}

TEST_F(ScriptDialogTest, ScrollBarColoursComeFromTheSlotsButtons) {
    // A scroll bar component whose script has seven %s slots, filled in order from color1 to
    // color7, with paramdata added after the script.
    TXMLWebComponent& c = build.addComponent(page(), ctJs, {10, 10, 104, 31},
                                             {{"jspaser", "3"},
                                              {"jsname", "Bars"},
                                              {"script", "f:%s h:%s s:%s l:%s a:%s t:%s d:%s"},
                                              {"paramdata", "<p>x</p>"},
                                              {"color1", "#000001"},
                                              {"color2", "#000002"},
                                              {"color3", "#000003"},
                                              {"color4", "#000004"},
                                              {"color5", "#000005"},
                                              {"color6", "#000006"},
                                              {"color7", "#000007"}});
    TfrmEditorJavaScript d(work, env.context().settings);
    d.LoadComponent(c, ShippedLibrary());
    EXPECT_EQ(d.controls().pageBox->title(), "Scroll Bar");
    // Colour slot 6 shows color7: the slots are numbered from 0.
    EXPECT_EQ(d.controls().colorSlots[6]->color(), HtmlToColor("#000007"));
    ChoiceRecorder choices;
    choices.prepareColor(RGBColor(0x12, 0x34, 0x56));
    // Slot 4 is color5; picking a new colour there changes the preview at once but the component
    // only on OK.
    d.controls().colorSlots[4]->pickMoreColors();
    EXPECT_EQ(d.PreviewCode(),
              "f:#000001 h:#000002 s:#000003 l:#000004 a:#123456 t:#000006 d:#000007<p>x</p>");
    EXPECT_EQ(c.GetAttr("color5"), "#000005");
    d.controls().ok->click();
    EXPECT_TRUE(d.ComponentChanged());
    EXPECT_EQ(c.GetAttr("color5"), "#123456");
}

TEST_F(ScriptDialogTest, EditingAPictureLinkSizesItFromItsPicture) {
    // A 7 x 7 picture link holding a 5 x 5 picture, so resizing to the chosen 40 x 30 photo can be
    // seen.
    TXMLWebComponent& c = build.addComponent(page(), ctJs, {10, 10, 7, 7},
                                             {{"jspaser", "4"},
                                              {"jsname", "Glow"},
                                              {"paramname", "$IMG$"},
                                              {"script", "<a href=\"#\"><img src=\"$IMG$\"></a>"},
                                              {"paramdata", EncodeBase64Lines(GifBytes(5, 5))}});
    ChoiceRecorder choices;
    // The callback runs on the next modal dialog: it chooses the photo and clicks OK.
    OnNextModal<TfrmEditorJavaScript>([&](TfrmEditorJavaScript& d) {
        choices.prepareOpenFile(photo);
        d.controls().linkImageBrowse->click();
        d.controls().ok->click();
    });
    // A changed picture makes EditScriptComponent return true, store the picture path in jspreview
    // and size the component to the picture, 40 x 30.
    EXPECT_TRUE(EditScriptComponent(nullptr, c, page(), env.context()));
    EXPECT_EQ(c.GetAttr("jspreview"), photo);
    EXPECT_EQ(c.Width(), 40);
    EXPECT_EQ(c.Height(), 30);

    // OK without a change changes nothing.
    const QString before = c.GetAttr("jspreview");
    OnNextModal<TfrmEditorJavaScript>([](TfrmEditorJavaScript& d) { d.controls().ok->click(); });
    // OK without a change returns false and leaves jspreview as it was.
    EXPECT_FALSE(EditScriptComponent(nullptr, c, page(), env.context()));
    // Cancel neither.
    OnNextModal<TfrmEditorJavaScript>([](TfrmEditorJavaScript& d) { d.reject(); });
    EXPECT_FALSE(EditScriptComponent(nullptr, c, page(), env.context()));
}

} // namespace
