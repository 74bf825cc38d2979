/*
 * Tests the Page Properties dialog against a page's body attributes. Each test loads a fresh page
 * into TfrmEditorBody, works the controls through controls(), then reads the attributes back with
 * GetBodyAttr. LoadPage must come first, because it fills the controls from the page. OK then
 * writes the controls back to the page, while Cancel leaves every attribute as it was.
 */
#include "dialogs/ui/wEditorBody.h"

#include "app/ui/ColorButton.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include "DialogShots.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class EditorBodyDialogTest : public ::testing::Test {
protected:
    // The page and dialog both take the environment's context, which works because env is
    // declared, and so built, before them.
    EditorBodyDialogTest() : page(env.context()), dialog(env.context().settings) {
        // The page needs its own node in doc before anything can read or set its body attributes.
        page.CreateIn(doc);
    }
    const TfrmEditorBody::Controls& c() const { return dialog.controls(); }
    QString attr(const QString& name) const { return page.GetBodyAttr(name); }
    // Builds a snapshot of every body attribute as name=value joined by '|', so the Cancel test
    // can compare the whole body before and after.
    QString bodyXml() const {
        QStringList out;
        for (const QString& name : page.BodyNode().attributeNames())
            out << name + "=" + attr(name);
        return out.join('|');
    }

    TestEnvironment env;
    XmlDocument doc;
    TXMLWebPage page;
    TfrmEditorBody dialog;
};

TEST_F(EditorBodyDialogTest, OpensAnEmptyPageWithDefaults) {
    dialog.LoadPage(page);
    EXPECT_EQ(dialog.windowTitle(), "Page Properties");
    // An empty page has no stored colours, so each colour button shows clNone.
    for (TColorButton* b : c().colors)
        EXPECT_EQ(b->color(), clNone);
    EXPECT_EQ(c().charset->currentText(), "Ansi");
    EXPECT_EQ(c().charsetCode->text(), "ISO-8859-1");
    // Only the user-defined charset lets the code field be edited; the default Ansi fills it with
    // the fixed code.
    EXPECT_FALSE(c().charsetCode->isEnabled());
    EXPECT_EQ(c().align->currentText(), "Left");
    EXPECT_TRUE(c().forever->isChecked());
    EXPECT_EQ(c().event->currentText(), "Page-Enter");
    EXPECT_EQ(c().effect->currentText(), "None");
    // The background-image and sound controls start disabled because their check boxes are off,
    // and duration stays disabled while the effect is "None".
    EXPECT_FALSE(c().duration->isEnabled());
    EXPECT_FALSE(c().bgImageFile->isEnabled());
    EXPECT_FALSE(c().bgFixed->isEnabled());
    EXPECT_FALSE(c().forever->isEnabled());
    EXPECT_FALSE(c().loop->isEnabled());
    EXPECT_EQ(c().loop->minimum(), 1);
    EXPECT_EQ(c().loop->maximum(), 9999);
    EXPECT_EQ(c().duration->maximum(), 100);
}

TEST_F(EditorBodyDialogTest, ShowsTheStoredValues) {
    page.SetBodyAttr("title", "Shop");
    // Stored multi-line text uses CRLF with a trailing line break, and the edit box shows it with
    // plain line feeds and no final break.
    page.SetBodyAttr("keywords", "a\r\nb\r\n");
    page.SetBodyAttr("textcolor", "#ff0000");
    page.SetBodyAttr("bgsound", "/s/a.mid");
    // A stored loop count unchecks "forever" and enables the loop spin box with that value.
    page.SetBodyAttr("bgsoundloop", "4");
    // Charset "-1" selects "User Define", which shows the stored code and enables editing it.
    page.SetBodyAttr("charset", "-1");
    page.SetBodyAttr("charsetcode", "koi8-r");
    page.SetBodyAttr("align", "1");
    // The effect attributes carry the event index as a suffix; 0 is Page-Enter, the event shown
    // first.
    page.SetBodyAttr("effectstyle0", "3");
    page.SetBodyAttr("effectduration0", "2");
    dialog.LoadPage(page);
    EXPECT_EQ(c().title->text(), "Shop");
    EXPECT_EQ(c().keywords->toPlainText(), "a\nb");
    EXPECT_EQ(c().colors[0]->color(), RGBColor(255, 0, 0));
    EXPECT_TRUE(c().bgSound->isChecked());
    EXPECT_EQ(c().bgSoundFile->text(), "/s/a.mid");
    EXPECT_FALSE(c().forever->isChecked());
    EXPECT_TRUE(c().loop->isEnabled());
    EXPECT_EQ(c().loop->value(), 4);
    EXPECT_EQ(c().charset->currentText(), "User Define");
    EXPECT_EQ(c().charsetCode->text(), "koi8-r");
    EXPECT_TRUE(c().charsetCode->isEnabled());
    EXPECT_EQ(c().align->currentText(), "Center");
    EXPECT_EQ(c().effect->currentText(), "Circle in");
    EXPECT_EQ(c().duration->value(), 2);
    EXPECT_TRUE(c().duration->isEnabled());
}

TEST_F(EditorBodyDialogTest, CheckBoxesDriveTheirControls) {
    dialog.LoadPage(page);
    c().bgImage->setChecked(true);
    EXPECT_TRUE(c().bgImageFile->isEnabled());
    EXPECT_TRUE(c().bgImageBrowse->isEnabled());
    EXPECT_TRUE(c().bgFixed->isEnabled());
    c().bgSound->setChecked(true);
    EXPECT_TRUE(c().forever->isEnabled());
    EXPECT_FALSE(c().loop->isEnabled());
    c().forever->setChecked(false);
    EXPECT_TRUE(c().loop->isEnabled());
    c().charset->setCurrentIndex(csUserDefine);
    EXPECT_TRUE(c().charsetCode->isEnabled());
    // Switching to the user-defined charset clears the code field; switching to UTF-8 fills in
    // "UTF8" and locks it again.
    EXPECT_EQ(c().charsetCode->text(), "");
    c().charset->setCurrentIndex(csUtf8);
    EXPECT_FALSE(c().charsetCode->isEnabled());
    EXPECT_EQ(c().charsetCode->text(), "UTF8");
}

TEST_F(EditorBodyDialogTest, EffectOfAnEventSurvivesSwitchingAway) {
    dialog.LoadPage(page);
    // The effect and duration are kept per event, so switching to Site-Enter shows that event's
    // own "None", and switching back restores effect 7 with duration 9.
    c().event->setCurrentIndex(1); // Page-Exit
    c().effect->setCurrentIndex(7);
    c().duration->setValue(9);
    c().event->setCurrentIndex(2); // Site-Enter
    EXPECT_EQ(c().effect->currentText(), "None");
    EXPECT_FALSE(c().duration->isEnabled());
    c().event->setCurrentIndex(1);
    EXPECT_EQ(c().effect->currentText(), "Wipe right");
    EXPECT_EQ(c().duration->value(), 9);
}

TEST_F(EditorBodyDialogTest, OkWritesWhatTheControlsShow) {
    page.SetBodyAttr("bgimage", "/p/Old.gif");
    page.SetBodyAttr("bgpreview", "/p/Old.gif");
    page.SetBodyAttr("bgimagedata", "R0lG");
    dialog.LoadPage(page);
    c().title->setText("Welcome");
    c().description->setPlainText("first\nsecond");
    // colors[1] writes backgroundcolor as lowercase hex, and setting colors[2] to clNone empties
    // hyperlinkcolor.
    c().colors[1]->setColor(RGBColor(0, 0x80, 0xff));
    c().colors[2]->setColor(clNone);
    // The file name matches the stored one when case is ignored, so the stored path and the image
    // data stay as they were.
    c().bgImageFile->setText("/p/old.GIF"); // only the case differs
    c().bgFixed->setChecked(true);
    c().bgSound->setChecked(true);
    c().bgSoundFile->setText("/s/tune.mid");
    c().forever->setChecked(false);
    c().loop->setValue(3);
    c().charset->setCurrentIndex(csUserDefine);
    c().charsetCode->setText("windows-1250");
    c().align->setCurrentIndex(1);
    c().headCode->setPlainText("<meta name=\"x\">");
    c().event->setCurrentIndex(3);
    c().effect->setCurrentIndex(24);
    c().duration->setValue(4); // stored on OK without switching events
    c().ok->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.PageChanged());
    EXPECT_EQ(attr("title"), "Welcome");
    // Line feeds become CRLF on write, and a trailing CRLF is added.
    EXPECT_EQ(attr("description"), "first\r\nsecond\r\n");
    EXPECT_EQ(attr("backgroundcolor"), "#0080ff");
    EXPECT_EQ(attr("hyperlinkcolor"), "");
    EXPECT_EQ(attr("bgimage"), "/p/Old.gif");
    EXPECT_EQ(attr("bgimagedata"), "R0lG");
    EXPECT_EQ(attr("bgfixed"), "fixed");
    EXPECT_EQ(attr("bgsound"), "/s/tune.mid");
    // The sound file goes to both bgsound and bgspreview.
    EXPECT_EQ(attr("bgspreview"), "/s/tune.mid");
    EXPECT_EQ(attr("bgsoundloop"), "3");
    EXPECT_EQ(attr("charset"), "-1");
    EXPECT_EQ(attr("charsetcode"), "windows-1250");
    EXPECT_EQ(attr("align"), "1");
    EXPECT_EQ(attr("headcode"), "<meta name=\"x\">\r\n");
    // The effect on the current event (3) is stored even though the event was never switched, and
    // the untouched event 0 is written as "0".
    EXPECT_EQ(attr("effectstyle3"), "24");
    EXPECT_EQ(attr("effectduration3"), "4");
    EXPECT_EQ(attr("effectstyle0"), "0");
}

TEST_F(EditorBodyDialogTest, CancelWritesNothing) {
    page.SetBodyAttr("title", "Kept");
    const QString before = bodyXml();
    dialog.LoadPage(page);
    c().title->setText("Lost");
    c().colors[0]->setColor(RGBColor(1, 2, 3));
    c().bgImage->setChecked(true);
    c().bgImageFile->setText("/x.gif");
    c().effect->setCurrentIndex(5);
    c().cancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.PageChanged());
    // Neither the controls changed after loading nor the Cancel click reach the page: the body
    // snapshot is identical.
    EXPECT_EQ(bodyXml(), before);
}

TEST_F(EditorBodyDialogTest, MoreColorsStartsAtTheDefaultSwatch) {
    TColorButton* link = c().colors[2];
    ChoiceRecorder choices;
    // ChoiceRecorder answers the next colour request with 9,9,9 and records the colour the picker
    // was opened with.
    choices.prepareColor(RGBColor(9, 9, 9));
    link->pickMoreColors();
    // A button showing clNone opens the picker at its default swatch, which for colors[2] is blue.
    EXPECT_EQ(choices.last().color, RGBColor(0, 0, 255));
    EXPECT_EQ(link->color(), RGBColor(9, 9, 9));
    // Once the button shows a colour, the picker starts there; cancelling leaves the button's
    // colour as it was.
    choices.prepareColorCancel();
    link->pickMoreColors();
    EXPECT_EQ(choices.last().color, RGBColor(9, 9, 9)); // starts at the colour shown
    EXPECT_EQ(link->color(), RGBColor(9, 9, 9));
}

TEST_F(EditorBodyDialogTest, EveryTabIsDrawn) {
    dialog.LoadPage(page);
    dialog.show();
    const QStringList tabs = {"General", "Backgournd", "Appearance", "Header", "Advanced", "Site"};
    ASSERT_EQ(c().tabs->count(), tabs.size());
    for (int i = 0; i < c().tabs->count(); ++i) {
        EXPECT_EQ(c().tabs->tabText(i), tabs[i]);
        c().tabs->setCurrentIndex(i);
        const QImage shot = GrabDialog(dialog, "page-properties-" + tabs[i].toLower());
        EXPECT_FALSE(shot.isNull());
        // DistinctColors samples every second pixel; more than 4 colours means the tab drew real
        // content, not a blank page.
        EXPECT_GT(DistinctColors(shot), 4) << tabs[i].toStdString();
    }
    // The drop-down of a colour button: default, palette, the colour dialog.
    QMenu* menu = c().colors[0]->menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    // The colour button's menu has three entries: "Default Color" first, the palette, and "More
    // Colors .." last.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.front()->text(), "Default Color");
    EXPECT_EQ(items.back()->text(), "More Colors ..");
    menu->popup(QPoint(0, 0));
    // The palette entry draws many swatches, so the grabbed menu must show more than 20 colours.
    EXPECT_GT(DistinctColors(GrabDialog(*menu, "color-menu")), 20);
    menu->close();
    dialog.hide();
}

// The site tab: disabled for a page outside a site; for a site's page it
// shows and, on OK, writes the site's small-screen layout and language.
TEST_F(EditorBodyDialogTest, SiteTabEditsTheSitesSettings) {
    dialog.LoadPage(page);
    // The site tab is the last one.
    const int siteTab = c().tabs->count() - 1;
    // A page loaded on its own belongs to no site, so the site tab is disabled.
    EXPECT_FALSE(c().tabs->isTabEnabled(siteTab));

    TXMLWebSite site(env.context());
    site.NewSite();
    site.SetLanguage("en-GB");
    site.AddPage(site.NewPage());
    dialog.LoadPage(*site.PageAt(0));
    EXPECT_TRUE(c().tabs->isTabEnabled(siteTab));
    // A new site starts with "Scale to fit", and the stack width is enabled only for the "Stack"
    // layout.
    EXPECT_EQ(c().smallScreens->currentText(), "Scale to fit");
    EXPECT_FALSE(c().stackWidth->isEnabled());
    EXPECT_EQ(c().language->text(), "en-GB");
    c().smallScreens->setCurrentText("Stack");
    EXPECT_TRUE(c().stackWidth->isEnabled());
    c().stackWidth->setValue(720);
    c().language->setText("nl");
    // OK writes the layout, width and language to the site itself, not to the page's body.
    c().ok->click();
    EXPECT_EQ(site.SmallScreenLayout(), SmallScreens::Stack);
    EXPECT_EQ(site.StackWidth(), 720);
    EXPECT_EQ(site.Language(), "nl");
}

} // namespace
