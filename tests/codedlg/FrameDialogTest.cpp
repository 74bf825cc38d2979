/*
 * Drives the inline frame editor through its controls on a four-page site where the frame sits on
 * the second page, about. Each test stores attributes with store(), calls LoadComponent, changes
 * the radio buttons, page list or check boxes, then clicks OK or Cancel and reads the attributes
 * back. attrs() snapshots every attribute to show that Cancel writes nothing. ChoiceRecorder
 * supplies the file Browse returns and records the filter it was asked for.
 */
#include "app/FileFilter.h"
#include "dialogs/ui/wEditorFrame.h"

#include "CodeSiteFixture.h"
#include "DialogShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The frame sits on "about", the second of four pages.
class FrameDialogTest : public ::testing::Test {
protected:
    // CodeSite already placed a frame on the first page. A second frame is added to about and the
    // dialog is built for about, so comp() and the page list both refer to that page.
    FrameDialogTest() : s(ctIFrame, {"index", "about", "contact", "news"}) {
        auto c = s.page(1).NewComponent(ctIFrame);
        s.page(1).AddComponent(std::move(c));
        dialog = std::make_unique<TfrmEditorFrame>(s.page(1));
    }
    const TfrmEditorFrame::Controls& c() const { return dialog->controls(); }
    TXMLWebComponent& comp() { return *s.page(1).ComponentAt(0); }
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < c().pages->count(); ++i)
            out << c().pages->itemText(i);
        return out;
    }
    void store(const char* type, const QString& src, const char* border, const char* scroll) {
        comp().SetAttr("frametype", type);
        comp().SetAttr("src", src);
        comp().SetAttr("frameborder", border);
        comp().SetAttr("scroll", scroll);
    }
    QString attrs() {
        QStringList out;
        for (const QString& name : comp().Node().attributeNames())
            out << name + "=" + comp().GetAttr(name);
        return out.join('|');
    }

    CodeSite s;
    std::unique_ptr<TfrmEditorFrame> dialog;
    ChoiceRecorder choices;
};

TEST_F(FrameDialogTest, StartsWithAnExternalFileBorderAndScrollBar) {
    EXPECT_EQ(dialog->windowTitle(), "iFrame");
    // about is left out of the list, and nothing is selected before a component is loaded.
    EXPECT_EQ(listed(), QStringList({"index", "contact", "news"}));
    EXPECT_EQ(c().pages->currentIndex(), -1);
    EXPECT_TRUE(c().externalFile->isChecked());
    EXPECT_TRUE(c().border->isChecked());
    EXPECT_TRUE(c().scroll->isChecked());
    EXPECT_FALSE(c().pages->isEnabled());
    EXPECT_TRUE(c().path->isEnabled());
    EXPECT_TRUE(c().browse->isEnabled());
    EXPECT_EQ(c().scroll->text(), "Use Scroll Bar");
    EXPECT_EQ(c().border->text(), "Show Frame Border");
    EXPECT_EQ(c().browse->text(), "&Browse...");
}

TEST_F(FrameDialogTest, OpensAnInternalPageByItsIdIgnoringCase) {
    // The id is upper-cased so the test shows contact, page(2), is found ignoring case.
    store("0", s.page(2).Id().toUpper(), "0", "yes");
    dialog->LoadComponent(comp());
    EXPECT_TRUE(c().internalPage->isChecked());
    EXPECT_EQ(c().pages->currentText(), "contact");
    EXPECT_TRUE(c().pages->isEnabled());
    EXPECT_FALSE(c().path->isEnabled());
    EXPECT_FALSE(c().browse->isEnabled());
    EXPECT_FALSE(c().border->isChecked());
    EXPECT_TRUE(c().scroll->isChecked());
}

TEST_F(FrameDialogTest, ScrollIsOnOnlyForLowerCaseYes) {
    store("1", "x.html", "1", "Yes");
    dialog->LoadComponent(comp());
    EXPECT_FALSE(c().scroll->isChecked());
    EXPECT_EQ(c().path->text(), "x.html");
}

TEST_F(FrameDialogTest, ARemovedTargetPageOpensUnselectedAndStoresAnEmptySource) {
    const QString newsId = s.page(3).Id();
    store("0", newsId, "1", "no");
    s.site.RemovePage(&s.page(3));
    // The dialog is rebuilt after news is removed, so its list has no page with the stored id and
    // nothing is selected. OK then writes an empty src, which differs from the stored id and so
    // counts as a change.
    dialog = std::make_unique<TfrmEditorFrame>(s.page(1));
    dialog->LoadComponent(comp());
    EXPECT_EQ(c().pages->currentIndex(), -1);
    c().ok->click();
    EXPECT_EQ(comp().GetAttr("src"), "");
    EXPECT_EQ(comp().GetAttr("frametype"), "0");
    EXPECT_TRUE(dialog->ComponentChanged());
}

TEST_F(FrameDialogTest, OkWritesTheChosenPagesId) {
    store("1", "/site/old.html", "1", "yes");
    dialog->LoadComponent(comp());
    c().internalPage->setChecked(true);
    EXPECT_TRUE(c().pages->isEnabled());
    // Index 2 in the list is news because about is left out, so src must become page(3)'s id.
    c().pages->setCurrentIndex(2); // news
    c().scroll->setChecked(false);
    c().border->setChecked(false);
    c().ok->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(comp().GetAttr("frametype"), "0");
    EXPECT_EQ(comp().GetAttr("src"), s.page(3).Id());
    EXPECT_EQ(comp().GetAttr("frameborder"), "0");
    EXPECT_EQ(comp().GetAttr("scroll"), "no");
}

TEST_F(FrameDialogTest, OkWritesTheBrowsedFile) {
    store("0", s.page(0).Id(), "1", "yes");
    dialog->LoadComponent(comp());
    c().externalFile->setChecked(true);
    EXPECT_FALSE(c().pages->isEnabled());
    choices.prepareOpenFile("/site/pages/menu.html");
    c().browse->click();
    // Browse must ask with the frame filter. The chosen path fills the path box, and OK writes it
    // with frametype 1.
    EXPECT_EQ(choices.last().file.filter, QtFileFilter(kFrameBrowseFilter));
    EXPECT_EQ(c().path->text(), "/site/pages/menu.html");
    c().ok->click();
    EXPECT_EQ(comp().GetAttr("frametype"), "1");
    EXPECT_EQ(comp().GetAttr("src"), "/site/pages/menu.html");
    EXPECT_EQ(comp().GetAttr("frameborder"), "1");
    EXPECT_EQ(comp().GetAttr("scroll"), "yes");
}

TEST_F(FrameDialogTest, CancelWritesNothing) {
    store("1", "a.html", "1", "yes");
    const QString before = attrs();
    dialog->LoadComponent(comp());
    c().internalPage->setChecked(true);
    c().pages->setCurrentIndex(0);
    c().border->setChecked(false);
    c().cancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(attrs(), before);
}

TEST_F(FrameDialogTest, DrawsTheDialog) {
    store("0", s.page(0).Id(), "1", "yes");
    dialog->LoadComponent(comp());
    dialog->show();
    QApplication::processEvents();
    const QImage image = GrabDialog(*dialog, "iframe");
    EXPECT_GT(DistinctColors(image), 4);
}

} // namespace
