#include "app/ui/ColorButton.h"
#include "dialogs/ui/wEditorNavBar.h"
#include "graphics/cwNavLibrary.h"
#include "graphics/ui/fwCssEditor.h"
#include "graphics/ui/wNavbarTemplate.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include "DialogShots.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList Captions(const TNavBar& bar) {
    QStringList out;
    for (int i = 0; i < bar.Count(); ++i)
        out << bar.Item(i).Caption;
    return out;
}

class NavBarDialogTest : public ::testing::Test {
protected:
    NavBarDialogTest() : site(env.context()) {
        site.NewSite();
        addPage("index");
        addPage("about");
        doc.loadText("<component type=\"5\"/>");
        component = TXMLWebComponent(doc.documentElement());
    }
    void addPage(const QString& name) {
        auto page = site.NewPage();
        page->SetName(name);
        site.AddPage(std::move(page));
    }
    QString pageId(int i) const { return site.PageAt(i)->Id(); }
    QString library() const { return NavLibraryFile(env.folders().componentFolder); }

    TestEnvironment env;
    MessageRecorder messages;
    TXMLWebSite site;
    XmlDocument doc;
    TXMLWebComponent component;
};

TEST_F(NavBarDialogTest, ANewBarHasOneButtonPerPage) {
    TfrmEditorNavBar dialog(site, env.context());
    EXPECT_EQ(dialog.windowTitle(), "Navigation Bar");
    EXPECT_EQ(Captions(dialog.Bar()), QStringList({"index", "about"}));
    EXPECT_EQ(dialog.Bar().Item(1).Link, "page://" + pageId(1));
    EXPECT_EQ(dialog.SelectedButton(), 0);
    EXPECT_EQ(dialog.controls().caption->text(), "index");
    EXPECT_EQ(dialog.controls().linkKind->currentText(), "A Page in My Site");
    EXPECT_EQ(dialog.controls().pageList->currentText(), "index");
    EXPECT_EQ(dialog.controls().style->text(), "&Style");
    dialog.SetInserting(true);
    EXPECT_EQ(dialog.controls().style->text(), "&Back");
}

TEST_F(NavBarDialogTest, ButtonListCommandsAndCaptionTyping) {
    TfrmEditorNavBar dialog(site, env.context());
    const auto& c = dialog.controls();
    c.caption->setText("Contact");
    c.add->click();
    EXPECT_EQ(Captions(dialog.Bar()), QStringList({"index", "Contact", "about"}));
    EXPECT_EQ(dialog.SelectedButton(), 1);
    EXPECT_EQ(dialog.Bar().Item(1).Link, "");
    c.down->click();
    EXPECT_EQ(Captions(dialog.Bar()), QStringList({"index", "about", "Contact"}));
    EXPECT_EQ(dialog.SelectedButton(), 2);
    c.up->click();
    c.up->click();
    EXPECT_EQ(Captions(dialog.Bar()), QStringList({"Contact", "index", "about"}));
    // Typing renames the selected button at once.
    dialog.SelectButton(2);
    c.caption->setFocus();
    c.caption->selectAll();
    c.caption->insert("About us");
    EXPECT_EQ(dialog.Bar().Item(2).Caption, "About us");
    EXPECT_EQ(c.buttons->item(2)->text(), "About us");
    c.remove->click();
    EXPECT_EQ(Captions(dialog.Bar()), QStringList({"Contact", "index"}));
    EXPECT_EQ(dialog.SelectedButton(), 1);
}

TEST_F(NavBarDialogTest, LinkKindsAdaptTheAddress) {
    TfrmEditorNavBar dialog(site, env.context());
    const auto& c = dialog.controls();
    dialog.SelectButton(1);
    c.pageList->setCurrentIndex(0);
    EXPECT_EQ(dialog.Bar().Item(1).Link, "page://" + pageId(0));
    c.bookmark->setFocus();
    c.bookmark->insert("top");
    EXPECT_EQ(dialog.Bar().Item(1).Link, "page://" + pageId(0) + "#top");

    c.linkKind->setCurrentIndex(2); // web: the page name is cleared
    EXPECT_FALSE(c.pageList->isVisibleTo(&dialog));
    EXPECT_TRUE(c.address->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.Bar().Item(1).Link, "http://#top");
    c.address->setEditText("http://example.com/a#top");
    c.target->setEditText("_blank");
    EXPECT_EQ(dialog.Bar().Item(1).Target, "_blank");
    c.linkKind->setCurrentIndex(4);
    EXPECT_EQ(c.address->currentText(), "ftp://example.com/a#top");
    EXPECT_FALSE(c.bookmark->isEnabled());
    EXPECT_FALSE(c.target->isEnabled());
    EXPECT_EQ(dialog.Bar().Item(1).Link, "ftp://example.com/a#top");

    dialog.SelectButton(0);
    c.linkKind->setCurrentIndex(2);
    c.address->setEditText("");
    c.linkKind->setCurrentIndex(3);
    EXPECT_EQ(dialog.Bar().Item(0).Link, "mailto:");

    // Reselecting a button shows its stored link again.
    dialog.SelectButton(1);
    EXPECT_EQ(c.linkKind->currentIndex(), 4);
    EXPECT_EQ(c.address->currentText(), "ftp://example.com/a#top");
}

TEST_F(NavBarDialogTest, FontColoursAndLayoutChangeTheBar) {
    TfrmEditorNavBar dialog(site, env.context());
    const auto& c = dialog.controls();
    c.fontSize->setValue(14);
    c.bold->setChecked(false);
    c.italic->setChecked(true);
    c.fontColor->setColor(RGBColor(255, 0, 255));
    c.activeColor->setColor(RGBColor(255, 0, 0));
    c.horizontal->setChecked(true);
    c.spacing->setValue(8);
    const TNavBar& bar = dialog.Bar();
    EXPECT_EQ(bar.FontSize(), 14);
    EXPECT_EQ(bar.FontStyle(), int(nfsItalic));
    EXPECT_EQ(bar.FontColor(), RGBColor(255, 0, 255));
    EXPECT_EQ(bar.ActiveColor(), RGBColor(255, 0, 0));
    EXPECT_FALSE(bar.Vertical());
    EXPECT_EQ(bar.Spacing(), 8);
    EXPECT_EQ(c.preview->size(), QSize(bar.BarWidth(), bar.BarHeight()));
    EXPECT_EQ(c.preview->pos().x(), 10);
}

TEST_F(NavBarDialogTest, AnUnsetMouseOverColourShowsTheCaptionColour) {
    TfrmEditorNavBar dialog(site, env.context());
    const auto& c = dialog.controls();
    const auto swatchCentre = [&] {
        const QImage icon = c.activeColor->icon().pixmap(c.activeColor->iconSize()).toImage();
        return icon.pixelColor(icon.width() / 2, icon.height() / 2);
    };
    EXPECT_EQ(swatchCentre(), QColor(128, 128, 128));
    c.fontColor->setColor(RGBColor(200, 0, 0));
    EXPECT_EQ(swatchCentre(), QColor(200, 0, 0));
    EXPECT_EQ(dialog.Bar().ActiveColor(), clNone);
    c.activeColor->setColor(RGBColor(0, 0, 200));
    c.fontColor->setColor(RGBColor(0, 200, 0));
    EXPECT_EQ(swatchCentre(), QColor(0, 0, 200));
}

TEST_F(NavBarDialogTest, PreviewShowsTheMouseOverLookUnderTheMouse) {
    component.SetAttr("navwidth", "100");
    component.SetAttr("navheight", "30");
    component.SetAttr("navcount", "3");
    component.SetAttr("navstyle", "1");
    component.SetAttr("navspace", "5");
    for (int i = 0; i < 3; ++i)
        component.SetAttr(QString("navtext%1").arg(i), QString("B%1").arg(i));
    TfrmEditorNavBar dialog(site, env.context());
    dialog.Load(component);
    dialog.show();
    QApplication::processEvents();
    QWidget* box = dialog.controls().preview;
    EXPECT_EQ(box->pos().y(), 10);
    EXPECT_EQ(box->size(), QSize(100, 105));
    const QPointF at(50, 45); // the second button
    QMouseEvent move(QEvent::MouseMove, at, box->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(dialog.Bar().Item(1).ShownState, 1);
    EXPECT_EQ(dialog.Bar().Item(0).ShownState, 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box, &leave);
    EXPECT_EQ(dialog.Bar().Item(1).ShownState, 0);
}

TEST_F(NavBarDialogTest, OkAppliesTheFileFieldsAndRecordsTheAddress) {
    TfrmEditorNavBar dialog(site, env.context());
    QStringList recent = {"http://old/"};
    dialog.SetRecentUrls(&recent);
    const auto& c = dialog.controls();
    EXPECT_EQ(c.address->count(), 1);
    c.linkKind->setCurrentIndex(2);
    c.address->setEditText("http://example.com/");
    c.sound->setText("/music/click.wav");
    c.normalPicture->setText(env.tempPath("none.gif"));
    c.ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Bar().SoundPath(), "/music/click.wav");
    EXPECT_EQ(dialog.Bar().NormalPicturePath(), env.tempPath("none.gif"));
    EXPECT_EQ(recent, QStringList({"http://example.com/", "http://old/"}));

    // A page link records nothing.
    TfrmEditorNavBar second(site, env.context());
    second.SetRecentUrls(&recent);
    second.controls().ok->click();
    EXPECT_EQ(recent.size(), 2);
}

TEST_F(NavBarDialogTest, ChosenStyleSetsLayoutAndCachedPictures) {
    TNavLibrary lib;
    ASSERT_TRUE(lib.Load(library()));
    const TNavDesign* design = lib.FindDesign("Brushed Metal");
    ASSERT_NE(design, nullptr);
    ASSERT_FALSE(design->Variants().empty());
    const QString id = design->Variants().front().Id;

    TfrmEditorNavBar dialog(site, env.context());
    QStringList asked;
    dialog.setStyleChooser([&](const QString& name, const QString& variant) {
        asked << name + "/" + variant;
        return design->FindVariant(id);
    });
    dialog.ChooseStyle();
    EXPECT_FALSE(dialog.Bar().Vertical()); // "style" = "false"
    EXPECT_TRUE(dialog.controls().horizontal->isChecked());
    const QString cached = env.context().folders.navCacheFolder + id + "in.gif";
    EXPECT_TRUE(QFile::exists(cached));
    EXPECT_EQ(dialog.controls().normalPicture->text(), cached);
    EXPECT_FALSE(dialog.Bar().NormalPicture().isNull());
    // The second time the last design and variant are preselected.
    dialog.ChooseStyle();
    EXPECT_EQ(asked, QStringList({"/", "Brushed Metal/" + id}));
}

TEST_F(NavBarDialogTest, ChooserListsTheLibraryAndPicksVariants) {
    TfrmSelectNav chooser(library());
    chooser.resize(620, 440);
    chooser.show();
    QApplication::processEvents();
    EXPECT_EQ(chooser.windowTitle(), "Select Navigation Bar Style");
    QTreeWidget* tree = chooser.controls().tree;
    ASSERT_GT(tree->topLevelItemCount(), 0);
    EXPECT_FALSE(tree->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    ASSERT_NE(chooser.SelectedDesign(), nullptr);
    EXPECT_EQ(chooser.SelectedDesign()->Name, tree->topLevelItem(0)->child(0)->text(0));
    EXPECT_EQ(chooser.SelectedVariant(), 0);

    chooser.Preselect("BRUSHED METAL", "");
    ASSERT_NE(chooser.SelectedDesign(), nullptr);
    EXPECT_EQ(chooser.SelectedDesign()->Name, "Brushed Metal");
    const auto& variants = chooser.PanelVariants();
    ASSERT_GE(variants.size(), 2u);
    const QImage sheet = chooser.SelectedDesign()->PreviewSheet();
    const int panelWidth = chooser.controls().panel->width();
    EXPECT_EQ(variants[0].Left,
              chooser.SelectedDesign()->Variants()[0].Left + (panelWidth - sheet.width()) / 2);
    EXPECT_EQ(variants[0].Top, chooser.SelectedDesign()->Variants()[0].Top + 15);

    chooser.Preselect("Brushed Metal", variants[1].Id);
    EXPECT_EQ(chooser.SelectedVariantId(), variants[1].Id);
    const QPoint inFirst = variants[0].Rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, inFirst,
                      chooser.controls().panel->mapToGlobal(inFirst), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chooser.controls().panel, &press);
    EXPECT_EQ(chooser.SelectedVariant(), 0);
    EXPECT_EQ(chooser.ChosenVariant().getAttribute("id"), variants[0].Id);
    EXPECT_GT(DistinctColors(GrabDialog(chooser, "nav_chooser")), 8);

    QMouseEvent dbl(QEvent::MouseButtonDblClick, inFirst,
                    chooser.controls().panel->mapToGlobal(inFirst), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(chooser.controls().panel, &dbl);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
}

TEST_F(NavBarDialogTest, AMissingOrForeignLibraryLeavesTheChooserEmpty) {
    const QString foreign = env.tempPath("foreign.nav");
    WriteAll(foreign, "<Other><Category name=\"x\"><D name=\"d\"/></Category></Other>");
    for (const QString& path : {env.tempPath("missing.nav"), foreign}) {
        TfrmSelectNav chooser(path);
        EXPECT_EQ(chooser.controls().tree->topLevelItemCount(), 0);
        EXPECT_TRUE(chooser.ChosenVariant().isNull());
    }
}

TEST_F(NavBarDialogTest, EditNavigationBarWritesOnOkOnly) {
    TNavBar original;
    original.Add(TNavBarRecord{"Home", "", "", 0, 0});
    original.SetButtonWidth(90);
    original.SetButtonHeight(20);
    original.SaveToComponent(component);
    const QString before = component.Node().xml();

    OnNextModal<TfrmEditorNavBar>([](TfrmEditorNavBar& d) {
        d.controls().caption->setText("x");
        d.AddButton();
        d.controls().cancel->click();
    });
    EXPECT_FALSE(EditNavigationBar(nullptr, component, site, env.context()));
    EXPECT_EQ(component.Node().xml(), before);

    OnNextModal<TfrmEditorNavBar>([](TfrmEditorNavBar& d) {
        d.controls().caption->setText("News");
        d.AddButton();
        d.controls().ok->click();
    });
    EXPECT_TRUE(EditNavigationBar(nullptr, component, site, env.context()));
    EXPECT_EQ(component.GetAttr("navcount"), "2");
    EXPECT_EQ(component.GetAttr("navtext1"), "News");
    EXPECT_EQ(component.GetAttr("height"), "50");
    const QString base = component.GetAttr("preview");
    ASSERT_FALSE(base.isEmpty());
    EXPECT_TRUE(QFile::exists(base + "1i.gif"));
    EXPECT_TRUE(QFile::exists(base + "1a.gif"));
}

TEST_F(NavBarDialogTest, EditorDrawsItsControls) {
    TfrmEditorNavBar dialog(site, env.context());
    dialog.Bar().SetButtonWidth(120);
    dialog.Bar().SetButtonHeight(28);
    dialog.controls().spacing->setValue(6);
    TNavLibrary lib;
    ASSERT_TRUE(lib.Load(library()));
    const TNavDesign* design = lib.FindDesign("Sky Gradient");
    ASSERT_NE(design, nullptr);
    dialog.ApplyVariant(design->FindVariant(design->Variants().front().Id));
    dialog.show();
    QApplication::processEvents();
    EXPECT_GT(DistinctColors(GrabDialog(dialog, "nav_editor_style")), 8);
    dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_GT(DistinctColors(GrabDialog(dialog, "nav_editor")), 8);
}

} // namespace
