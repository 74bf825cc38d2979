#include "graphics/ui/fwCssEditor.h"
#include "graphics/ui/fwCssPreview.h"
#include "graphics/ui/wCssEditor.h"
#include "graphics/ui/wCssEditorItem.h"
#include "model/dwWebSite.h"

#include "DialogShots.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

void PressReturn(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Mouse(QWidget* w, QEvent::Type type) {
    const QPointF at(2, 2);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TCssFontInfo Info(TColor color, const QString& decorations, int size = 0,
                  const QString& font = QString()) {
    TCssFontInfo info;
    info.color = color;
    info.decorations = decorations;
    info.size = size;
    info.fontName = font;
    return info;
}

class CssEditorDialogTest : public ::testing::Test {
protected:
    CssEditorDialogTest() : site(env.context()) {
        site.NewSite();
        addSiteStyle("menu", Info(RGBColor(255, 0, 0), "U", 12, "Arial"));
        addSiteStyle("footer", Info(RGBColor(0, 128, 0), "N"));
    }
    void addSiteStyle(const QString& name, const TCssFontInfo& link) {
        auto style = site.CssStyle().NewStyle();
        style->SetName(name);
        style->WriteState(csLink, link);
        site.CssStyle().AddStyle(std::move(style));
    }
    QString siteCss() const { return site.CssStyle().Node().xml(); }
    QStringList listed(const TfrmCssEditor& d) const {
        QStringList out;
        for (int i = 0; i < d.controls().list->count(); ++i)
            out << d.controls().list->item(i)->text();
        return out;
    }

    TestEnvironment env;
    MessageRecorder messages;
    TXMLWebSite site;
};

TEST_F(CssEditorDialogTest, OpensOnTheFirstStyleWithItsPreview) {
    TfrmCssEditor dialog;
    dialog.Open(site.CssStyle());
    EXPECT_EQ(dialog.windowTitle(), "Text Link Style Sheet");
    EXPECT_EQ(listed(dialog), QStringList({"menu", "footer"}));
    EXPECT_EQ(dialog.SelectedRow(), 0);
    const CssPreviewLook& look = dialog.controls().preview->Look();
    EXPECT_EQ(look.fontName, "Arial");
    EXPECT_EQ(look.color, RGBColor(255, 0, 0));
    EXPECT_EQ(dialog.controls().import->toolTip(), "Import styles from other Quillon document");

    dialog.controls().list->setCurrentRow(1);
    EXPECT_EQ(dialog.controls().preview->Look().color, RGBColor(0, 128, 0));
    EXPECT_FALSE(dialog.controls().preview->Look().underline);

    dialog.show();
    EXPECT_TRUE(dialog.controls().preview->isVisible());
    dialog.SelectRow(-1);
    EXPECT_FALSE(dialog.controls().preview->isVisible());
    EXPECT_FALSE(dialog.controls().edit->isEnabled());
}

TEST_F(CssEditorDialogTest, AddProposesANumberedNameAndCancelDropsTheStyle) {
    TfrmCssEditor dialog;
    dialog.Open(site.CssStyle());
    QStringList captions, proposed;
    bool accept = false;
    dialog.setStyleEditor([&](TXMLWebCssObject& style, const QString& caption) {
        captions << caption;
        proposed << style.Name();
        style.WriteState(csHover, Info(RGBColor(0, 0, 255), "L"));
        return accept;
    });
    dialog.AddStyle();
    EXPECT_EQ(listed(dialog), QStringList({"menu", "footer"}));
    EXPECT_EQ(dialog.Working().Count(), 2);

    accept = true;
    dialog.AddStyle();
    EXPECT_EQ(listed(dialog), QStringList({"menu", "footer", "style3"}));
    EXPECT_EQ(dialog.SelectedRow(), 2);
    EXPECT_EQ(dialog.Working().Item(2)->State(csHover).decorations, "L");

    // Removing the first style and adding again proposes "style3" once more.
    dialog.SelectRow(0);
    dialog.RemoveStyle();
    EXPECT_EQ(listed(dialog), QStringList({"footer", "style3"}));
    EXPECT_EQ(dialog.SelectedRow(), 0);
    dialog.AddStyle();
    EXPECT_EQ(listed(dialog), QStringList({"footer", "style3", "style3"}));
    EXPECT_EQ(captions, QStringList({"Add Style", "Add Style", "Add Style"}));
    EXPECT_EQ(proposed, QStringList({"style3", "style3", "style3"}));
}

TEST_F(CssEditorDialogTest, RenameChecksTheNameAndKeepsTheOldOneWhenRefused) {
    TfrmCssEditor dialog;
    dialog.Open(site.CssStyle());
    struct Case {
        QString text;
        bool accepted;
        QString message;
    };
    const QString inUse =
        "The name you specified is already in use. \r\nPlease try a different style name!\r\n";
    const Case cases[] = {
        {"", false, "The style name should not be empty.\r\n\r\n"},
        {"menu", false, inUse},
        {"Footer", false, inUse},
        {"top", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.clear();
        const QString before = dialog.Working().Item(0)->Name();
        EXPECT_EQ(dialog.CommitRename(0, c.text), c.accepted);
        const QString expected = c.accepted ? c.text : before;
        EXPECT_EQ(dialog.Working().Item(0)->Name(), expected);
        EXPECT_EQ(listed(dialog).value(0), expected);
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages.count(), 0);
        } else {
            ASSERT_EQ(messages.count(), 1);
            EXPECT_EQ(messages.messages().front().caption, "Quillon V2");
            EXPECT_EQ(messages.messages().front().text, c.message);
        }
    }
}

TEST_F(CssEditorDialogTest, RenameInPlaceGoesThroughTheChecks) {
    TfrmCssEditor dialog;
    dialog.Open(site.CssStyle());
    dialog.show();
    QApplication::processEvents();
    dialog.SelectRow(1);
    dialog.RenameStyle();
    auto* editor = dialog.controls().list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("MENU");
    PressReturn(editor);
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(listed(dialog), QStringList({"menu", "footer"}));

    dialog.RenameStyle();
    editor = dialog.controls().list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("bottom");
    PressReturn(editor);
    EXPECT_EQ(listed(dialog), QStringList({"menu", "bottom"}));
    EXPECT_EQ(dialog.Working().Item(1)->Name(), "bottom");
}

TEST_F(CssEditorDialogTest, ImportAddsEveryStyleAndSelectsTheLast) {
    const QString path = env.tempPath("other.qlv");
    WriteAll(path, "<document><css>"
                   "<a cssname=\"menu\"><link fontname=\"Arial\" fontstyle=\"U\" "
                   "fontsize=\"12\" fontcolor=\"#ff0000\" bgcolor=\"\"/>"
                   "<hover/><active/><visited/></a>"
                   "<a cssname=\"side\"><link fontcolor=\"#000080\"/><hover/><active/>"
                   "<visited/></a></css></document>");
    TfrmCssEditor dialog;
    dialog.Open(site.CssStyle());
    dialog.setImportFolder(env.root());
    ChoiceRecorder choices;
    choices.prepareOpenFile(path);
    dialog.ImportStyles();
    EXPECT_EQ(choices.last().file.caption, "Import Link Style Sheet from other Quillon Files");
    EXPECT_EQ(choices.last().file.folder, env.root());
    EXPECT_EQ(listed(dialog), QStringList({"menu", "footer", "menu1", "side"}));
    EXPECT_EQ(dialog.SelectedRow(), 3);
    EXPECT_EQ(dialog.controls().preview->Look().color, RGBColor(0, 0, 128));
    EXPECT_EQ(messages.count(), 0);

    // A broken file or a cancelled picker changes nothing and says nothing.
    WriteAll(env.tempPath("bad.qlv"), "<document><css>");
    for (const QString& p : {env.tempPath("bad.qlv"), QString()}) {
        choices.prepareOpenFile(p);
        dialog.ImportStyles();
        EXPECT_EQ(dialog.Working().Count(), 4);
    }
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(CssEditorDialogTest, OkWritesTheCopyAndCancelLeavesTheSiteAlone) {
    const QString before = siteCss();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        TfrmCssEditor dialog;
        dialog.Open(site.CssStyle());
        dialog.setStyleEditor([](TXMLWebCssObject& style, const QString&) {
            style.WriteState(csActive, Info(RGBColor(0, 0, 0), "T"));
            return true;
        });
        dialog.SelectRow(0);
        dialog.RemoveStyle();
        dialog.AddStyle();
        dialog.CommitRename(0, "bottom");
        EXPECT_EQ(siteCss(), before); // nothing written while the dialog is open
        if (!ok) {
            dialog.controls().cancel->click();
            EXPECT_EQ(siteCss(), before);
            continue;
        }
        dialog.controls().ok->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(site.CssStyle().Assign(dialog.Working()));
        ASSERT_EQ(site.CssStyle().Count(), 2);
        EXPECT_EQ(site.CssStyle().Item(0)->Name(), "bottom");
        EXPECT_EQ(site.CssStyle().Item(1)->Name(), "style2");
        EXPECT_EQ(site.CssStyle().Item(1)->State(csActive).decorations, "T");
        EXPECT_TRUE(site.CssText().contains("a.style2:active{color:#000000;text-decoration: "
                                            "line-through;}"));
        EXPECT_EQ(site.SiteNode().selectNodes("css").size(), 1u);
    }
}

TEST_F(CssEditorDialogTest, EditLinkStylesCancelWritesNothing) {
    const QString before = siteCss();
    const ModalWait cancelled = OnNextModal<TfrmCssEditor>([](TfrmCssEditor& d) {
        d.controls().list->setCurrentRow(0);
        d.RemoveStyle();
        d.controls().cancel->click();
    });
    EXPECT_FALSE(EditLinkStyles(nullptr, site, env.context()));
    EXPECT_TRUE(cancelled.seen());
    EXPECT_EQ(siteCss(), before);

    OnNextModal<TfrmCssEditor>([](TfrmCssEditor& d) {
        d.SelectRow(0);
        d.RemoveStyle();
        d.controls().ok->click();
    });
    EXPECT_TRUE(EditLinkStyles(nullptr, site, env.context()));
    ASSERT_EQ(site.CssStyle().Count(), 1);
    EXPECT_EQ(site.CssStyle().Item(0)->Name(), "footer");
}

class CssStyleDialogTest : public CssEditorDialogTest {
protected:
    CssStyleDialogTest() {
        style = site.CssStyle().Item(0);
        style->WriteState(csHover, Info(RGBColor(0, 0, 255), "NL", 0, "Courier"));
        style->WriteState(csVisited, Info(RGBColor(128, 0, 128), "B", 20, "Verdana"));
        dialog.setWindowTitle("Edit Style");
        dialog.LoadStyle(*style);
    }
    TFrameCssEditor* page(int state) const { return dialog.controls().pages[state]; }
    TXMLWebCssObject* style = nullptr;
    TfrmCssEditorItem dialog;
};

TEST_F(CssStyleDialogTest, PagesShowTheStatesAndTheLinkPageHidesFontAndSize) {
    const QStringList tabs = {"Link", "Hover", "Active", "Visited"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.controls().tabs->tabText(i), tabs[i]);
    dialog.show();
    EXPECT_FALSE(page(csLink)->controls().font->isVisible());
    EXPECT_FALSE(page(csLink)->controls().size->isVisible());
    dialog.controls().tabs->setCurrentIndex(1);
    EXPECT_TRUE(page(csHover)->controls().font->isVisible());
    EXPECT_EQ(page(csHover)->controls().font->currentText(), "Courier");
    EXPECT_EQ(page(csHover)->controls().font->itemText(0), "");
    EXPECT_TRUE(page(csHover)->controls().decorations[0]->isChecked());
    EXPECT_TRUE(page(csHover)->controls().decorations[3]->isChecked());
    EXPECT_FALSE(page(csHover)->controls().decorations[1]->isChecked());
    EXPECT_EQ(page(csVisited)->controls().size->text(), "20");
    EXPECT_EQ(page(csLink)->controls().color->color(), RGBColor(255, 0, 0));
    EXPECT_EQ(page(csActive)->controls().color->color(), clNone);
    EXPECT_EQ(page(csActive)->controls().color->menu()->actions().front()->text(), "No Change");
    EXPECT_EQ(page(csActive)->controls().background->menu()->actions().front()->text(),
              "No change");
}

TEST_F(CssStyleDialogTest, OkWritesEveryPageAndKeepsTheLinkFontAndSize) {
    const auto& hover = page(csHover)->controls();
    hover.size->setText("abc"); // not a number: 0
    hover.font->setCurrentIndex(0);
    hover.decorations[0]->setChecked(false);
    hover.decorations[4]->setChecked(true);
    hover.decorations[1]->setChecked(true);
    hover.background->setColor(RGBColor(255, 255, 0));
    const auto& link = page(csLink)->controls();
    link.color->setColor(clNone);
    link.decorations[2]->setChecked(true);
    page(csActive)->controls().size->setText(" 18 ");
    dialog.controls().ok->click();

    const TCssFontInfo l = style->State(csLink);
    EXPECT_EQ(l.fontName, "Arial");
    EXPECT_EQ(l.size, 12);
    EXPECT_EQ(l.color, clNone);
    EXPECT_EQ(l.decorations, "UT");
    const TCssFontInfo h = style->State(csHover);
    EXPECT_EQ(h.size, 0);
    EXPECT_EQ(h.fontName, "");
    EXPECT_EQ(h.decorations, "ULB");
    EXPECT_EQ(h.bgColor, RGBColor(255, 255, 0));
    EXPECT_EQ(style->State(csActive).size, 18);
    const TCssFontInfo v = style->State(csVisited);
    EXPECT_EQ(v.fontName, "Verdana"); // kept even when the system lacks the font
    EXPECT_EQ(v.size, 20);
    EXPECT_EQ(v.decorations, "B");
}

TEST_F(CssStyleDialogTest, CancelWritesNothing) {
    const QString before = style->Node().xml();
    page(csHover)->controls().decorations[2]->setChecked(true);
    page(csLink)->controls().color->setColor(RGBColor(1, 2, 3));
    dialog.controls().cancel->click();
    EXPECT_EQ(style->Node().xml(), before);
}

TEST_F(CssStyleDialogTest, PreviewFollowsThePagesAndTheMouse) {
    TFrameCssPreview* preview = dialog.controls().preview;
    EXPECT_EQ(preview->Look().color, RGBColor(255, 0, 0));
    page(csLink)->controls().color->setColor(RGBColor(0, 128, 128));
    EXPECT_EQ(preview->Look().color, RGBColor(0, 128, 128));
    page(csActive)->controls().color->setColor(RGBColor(0, 0, 0));

    dialog.show();
    QApplication::processEvents();
    QWidget* sample = preview->SampleWidget();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), sample->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(sample, &enter);
    EXPECT_EQ(preview->Look().fontName, "Courier");
    EXPECT_FALSE(preview->Look().underline);
    EXPECT_TRUE(preview->Look().overline);
    EXPECT_EQ(preview->Look().color, RGBColor(0, 0, 255));
    Mouse(sample, QEvent::MouseButtonPress);
    EXPECT_EQ(preview->Look().color, RGBColor(0, 0, 0));
    EXPECT_EQ(preview->Look().fontName, "Courier"); // on top of the hover look
    Mouse(sample, QEvent::MouseButtonRelease);
    EXPECT_EQ(preview->Look().color, RGBColor(0, 128, 128));
    EXPECT_EQ(preview->Look().fontName, "Arial");
}

TEST_F(CssStyleDialogTest, DialogsDrawTheirControls) {
    dialog.resize(dialog.sizeHint().expandedTo(QSize(380, 460)));
    dialog.controls().tabs->setCurrentIndex(1);
    dialog.show();
    EXPECT_GT(DistinctColors(GrabDialog(dialog, "css_style_dialog")), 8);

    TfrmCssEditor sheet;
    sheet.Open(site.CssStyle());
    sheet.show();
    EXPECT_GT(DistinctColors(GrabDialog(sheet, "css_sheet_dialog")), 8);
}

} // namespace
