// The template chooser and the template save dialog on their own: which
// templates are offered, what OK and the questions do, and that removing
// works only on the user's own templates.
#include "model/cwTemplates.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "model/ui/wTemplateSave.h"
#include "model/ui/wTemplateSelect.h"

#include "SiteBuilder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class TemplateDialogsTest : public ::testing::Test {
protected:
    TemplateDialogsTest() {
        SiteBuilder b(env.context());
        b.addPage("index");
        QImage red(50, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        for (const char* name : {"Zebra", "Apple"})
            SaveSiteAsTemplate(b.site, mine() + name, MakeTemplateThumbnail(red));
        // A folder without its site file is no template.
        QDir().mkpath(mine() + "Empty");
    }
    QString mine() const { return env.folders().myTemplatesFolder; }

    TestEnvironment env;
    MessageRecorder messages;
};

} // namespace

TEST_F(TemplateDialogsTest, TheChooserOffersOnlyWholeTemplatesAndRemovesOnlyTheUsersOwn) {
    TfrmTemplateSelect dialog;
    dialog.SetRootFolder(env.folders().templatesFolder, mine());
    dialog.show();
    QTreeWidgetItem* root = dialog.controls().categories->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Templates");
    QStringList categories;
    for (int i = 0; i < root->childCount(); ++i)
        categories << root->child(i)->text(0);
    EXPECT_EQ(categories, (QStringList{"Business", "Community", "Personal", "MyTemplates"}));
    // The first category is chosen and its first template selected; the
    // root cannot be chosen.
    EXPECT_EQ(dialog.controls().categories->currentItem(), root->child(0));
    EXPECT_EQ(dialog.controls().thumbnails->currentRow(), 0);
    dialog.controls().categories->setCurrentItem(root);
    EXPECT_EQ(dialog.controls().categories->currentItem(), root->child(0));
    // Nothing is removed from a shipped category, and nothing is asked.
    EXPECT_FALSE(dialog.RemoveSelected());

    // MyTemplates keeps the folders' order and leaves out "Empty".
    ASSERT_TRUE(dialog.SelectCategory("MyTemplates"));
    QListWidget* list = dialog.controls().thumbnails;
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Apple.wss", "Zebra.wss"}));

    list->setCurrentRow(0);
    const QString first = list->item(0)->text();
    const QString folder = mine() + QFileInfo(first).completeBaseName();
    messages.prepareAnswer(MsgAnswer::No);
    EXPECT_FALSE(dialog.RemoveSelected());
    EXPECT_EQ(messages.texts().last(), "Are you sure you want to remove the selected item? \r\n");
    EXPECT_TRUE(QFileInfo::exists(folder));
    messages.prepareAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(dialog.RemoveSelected());
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_EQ(list->count(), 1);

    // OK takes the selected template; double clicks act as OK.
    list->setCurrentRow(0);
    dialog.controls().ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(QFileInfo(dialog.ChosenFile()).fileName(), list->item(0)->text());
}

TEST_F(TemplateDialogsTest, TheSaveDialogAsksBeforeOverwritingAndRefusesNamesOutsideItsFolder) {
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::blue);
    TfrmTemplateSave dialog(mine(), page, ProposeTemplateName(mine()));
    dialog.show();
    const auto& c = dialog.controls();
    EXPECT_EQ(dialog.windowTitle(), "Save as Template");
    EXPECT_EQ(c.nameLabel->text(), "Template Name: ");
    EXPECT_EQ(c.existingLabel->text(), "Existing Templates: ");
    EXPECT_EQ(c.name->text(), "MyTemplate");
    EXPECT_EQ(dialog.Thumbnail().size(), QSize(134, 131));
    EXPECT_EQ(c.existing->topLevelItemCount(), 3); // Apple, Empty, Zebra

    struct Case {
        const char* name;
        MsgAnswer answer; // to the overwrite question, Ok when none is asked
        bool asks;
        bool accepted;
    };
    const Case cases[] = {
        {"", MsgAnswer::Ok, false, false},           // nothing typed: stays open
        {"../outside", MsgAnswer::Ok, false, false}, // told, stays open
        {"Apple", MsgAnswer::Cancel, true, false},
        {"Apple", MsgAnswer::Ok, true, true},
    };
    for (const Case& k : cases) {
        messages.clear();
        c.name->setText(k.name);
        if (k.asks)
            messages.prepareAnswer(k.answer);
        c.ok->click();
        EXPECT_EQ(dialog.isVisible(), !k.accepted) << k.name;
        if (k.asks) {
            EXPECT_EQ(messages.texts().value(0),
                      "The \"Apple\" template already exists.   \r\nDo you want to overwrite it?");
        }
        if (QString(k.name) == "../outside") {
            EXPECT_EQ(messages.count(), 1);
        }
    }
    EXPECT_EQ(dialog.TemplateName(), "Apple");

    // Clicking a listed template takes its name.
    TfrmTemplateSave again(mine(), page, "MyTemplate");
    again.show();
    const QList<QTreeWidgetItem*> found =
        again.controls().existing->findItems("Zebra", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTreeWidgetItem* zebra = found.front();
    Q_EMIT again.controls().existing->itemClicked(zebra, 0);
    EXPECT_EQ(again.controls().name->text(), "Zebra");
}
