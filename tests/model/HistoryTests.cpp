// Undo and redo by whole-page snapshots.
#include "model/cwHistoryManager.h"
#include "model/dwWebSite.h"

#include "common/FileWriteError.h"

#include "SiteBuilder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Builds a two-page site and records a first "New Page" snapshot for index. The history therefore
// starts with one entry that Undo can return to.
class HistoryTest : public ::testing::Test {
protected:
    HistoryTest() : build(env.context()) {
        page = &build.addPage("index");
        build.addPage("page2");
        page->RecordChange("New Page");
    }

    QString pageXml() const { return page->PageNode().xml(); }

    // Three recorded edits; returns the page's XML after each.
    QStringList threeChanges() {
        QStringList states;
        // Each edit ends with RecordChange, whose snapshot is the state a later Undo or Redo
        // restores.
        build.addComponent(*page, ctText, {{"left", "10"}});
        page->RecordChange("Insert Component");
        states << pageXml();
        build.addComponent(*page, ctImage);
        // Sending the new image behind the text changes the z-orders that are checked after the
        // redos.
        page->SendToBack(page->ComponentAt(1));
        page->RecordChange("Send to Back");
        states << pageXml();
        page->SetBodyAttr("title", "Home");
        page->SetBodyAttr("bgcolor", "#ff0000");
        page->FindComponent("text1")->SetId("intro");
        page->RecordChange("Edit Body Property");
        states << pageXml();
        return states;
    }

    TestEnvironment env;
    SiteBuilder build;
    TXMLWebSite& site = build.site;
    TXMLWebPage* page = nullptr;
};

// There are four entries: the initial one plus three edits. Undo and Redo return whether another
// step remains, so the call reaching either end returns false yet still restores that state.
TEST_F(HistoryTest, ThreeChangesUndoneAndRedoneExactly) {
    const QString initial = pageXml();
    const QStringList states = threeChanges();
    THistoryManage& h = page->History();
    EXPECT_TRUE(h.CanUndo());
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(h.UndoCaption(), "Edit Body Property");

    EXPECT_TRUE(h.Undo(*page));
    EXPECT_EQ(pageXml(), states[1]);
    EXPECT_TRUE(h.Undo(*page));
    EXPECT_EQ(pageXml(), states[0]);
    EXPECT_FALSE(h.Undo(*page));
    EXPECT_EQ(pageXml(), initial);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_TRUE(h.CanRedo());
    EXPECT_EQ(page->ComponentCount(), 0);

    EXPECT_TRUE(h.Redo(*page));
    EXPECT_TRUE(h.Redo(*page));
    EXPECT_FALSE(h.Redo(*page));
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(pageXml(), states[2]);
    // Ids, z-orders and page properties come back with the element.
    ASSERT_EQ(page->ComponentCount(), 2);
    EXPECT_EQ(page->ComponentAt(0)->Id(), "intro");
    EXPECT_EQ(page->ComponentAt(0)->ZOrder(), 1);
    EXPECT_EQ(page->ComponentAt(1)->ZOrder(), 0);
    EXPECT_EQ(page->GetBodyAttr("title"), "Home");
}

// A snapshot of a large page writes the components that did not change since
// the last one from what that one wrote: whatever happened in between, the
// file holds the page as it is.
TEST_F(HistoryTest, EverySnapshotHoldsThePageAsItWasWhenRecorded) {
    // Each component carries 2400 characters of html, 6 times 400, so 300 of them make a large
    // page.
    const QString longText = QString("words ").repeated(400); // a page large enough
    XmlDocument other;
    ASSERT_EQ(other.loadText("<page><body title=\"other\"><Component type=\"1\" id=\"o1\"/>"
                             "</body></page>"),
              0);
    THistoryManage& h = page->History();
    const struct {
        const char* caption;
        std::function<void()> edit;
    } steps[] = {
        {"Insert Component",
         [&] {
             for (int i = 0; i < 300; ++i)
                 build.addComponent(*page, ctText, {i, i, 50, 20}, {{"html", longText}});
         }},
        {"Move", [&] { page->ComponentAt(5)->SetIntAttr("left", 77); }},
        {"Send to Back", [&] { page->SendToBack(page->ComponentAt(7)); }},
        {"Delete", [&] { page->RemoveComponent(page->ComponentAt(9)); }},
        {"Edit Body Property", [&] { page->SetBodyAttr("title", "Home"); }},
        {"Move",
         [&] {
             // Undoing inside an edit means the next snapshot must reflect the restored page, not
             // the parts written before the undo.
             h.Undo(*page);
             h.Undo(*page);
             page->ComponentAt(9)->SetIntAttr("top", 5);
         }},
        {"Move",
         [&] {
             h.Undo(*page);
             h.Redo(*page);
             page->ComponentAt(1)->SetIntAttr("top", 6);
         }},
        {"Replace Body", [&] { page->ReplaceBody(other.documentElement().firstChild()); }},
        {"Insert Component",
         [&] {
             build.addComponent(*page, ctImage, {1, 2, 3, 4});
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.caption);
        step.edit();
        page->RecordChange(step.caption);
        // After each record, the current entry's file must match the page XML byte for byte.
        EXPECT_TRUE(ReadAll(h.Entry(h.Current()).SnapshotFile) == pageXml().toUtf8());
    }
    // The whole history reads back, to the page as it was last recorded.
    const QByteArray last = pageXml().toUtf8();
    // Walking to both ends reads back every snapshot in turn.
    while (h.CanUndo())
        h.Undo(*page);
    while (h.CanRedo())
        h.Redo(*page);
    EXPECT_TRUE(pageXml().toUtf8() == last);
}

// Two undos bring the history to entry 1. A new record then drops entries 2 and 3 and becomes
// entry 2, so the count is 3.
TEST_F(HistoryTest, NewChangeAfterUndoCutsOffRedo) {
    threeChanges();
    THistoryManage& h = page->History();
    h.Undo(*page);
    h.Undo(*page);
    page->SetBodyAttr("title", "Other");
    page->RecordChange("Edit Body Property");
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(h.Count(), 3);
    EXPECT_EQ(h.Current(), 2);
    h.Undo(*page);
    EXPECT_EQ(page->ComponentCount(), 1);
    EXPECT_EQ(page->GetBodyAttr("title"), "");
    h.Redo(*page);
    EXPECT_EQ(page->GetBodyAttr("title"), "Other");
    EXPECT_EQ(page->ComponentCount(), 1);
}

TEST_F(HistoryTest, PushOverACutOffEntryReplacesItsFileWhole) {
    threeChanges();
    THistoryManage& h = page->History();
    h.Undo(*page);
    // After one undo, entry 3 still exists. Recording over it keeps its file name and rewrites the
    // whole content, leaving no "*.part" file in the work folder.
    const QString reused = h.Entry(3).SnapshotFile;
    page->SetBodyAttr("title", "Replaced");
    page->RecordChange("Edit Body Property");
    ASSERT_EQ(h.Entry(3).SnapshotFile, reused);
    EXPECT_TRUE(ReadAll(reused).contains("title=\"Replaced\""));
    EXPECT_TRUE(QDir(env.folders().workFolder).entryList({"*.part"}, QDir::Files).isEmpty());
}

// Undo restores the page element in place: the site keeps the same page object and the same child
// order.
TEST_F(HistoryTest, UndoKeepsThePagePlaceAndObjectInTheSite) {
    threeChanges();
    page->History().Undo(*page);
    EXPECT_EQ(site.PageAt(0), page);
    const XmlElement root = site.SiteNode();
    ASSERT_EQ(root.childCount(), 3); // css, index, page2
    EXPECT_TRUE(root.childAt(1) == page->PageNode());
    EXPECT_EQ(root.childAt(2).getAttribute("name"), "page2");
    // The wrappers are those of the restored elements.
    EXPECT_TRUE(page->ComponentAt(0)->Node() == page->BodyNode().firstChild());
}

// The older snapshot keeps its "mhindex" name and its file; only the new snapshot takes the new
// name.
TEST_F(HistoryTest, RenamedPageUsesNewNameForNewSnapshotsOnly) {
    page->SetName("home");
    page->RecordChange("Rename");
    const THistoryManage& h = page->History();
    EXPECT_TRUE(QFileInfo(h.Entry(0).SnapshotFile).fileName().startsWith("mhindex"));
    EXPECT_TRUE(QFileInfo(h.Entry(1).SnapshotFile).fileName().startsWith("mhhome"));
    EXPECT_TRUE(QFile::exists(h.Entry(0).SnapshotFile));
}

TEST_F(HistoryTest, LiveSnapshotFilesAreDistinctAndInTheWorkFolder) {
    // "page1" at index 12 and "page11" at index 2 would share "mhpage112".
    TXMLWebPage* a = page;
    TXMLWebPage* b = site.PageAt(1);
    a->SetName("page1");
    b->SetName("page11");
    for (int i = 0; i < 13; ++i)
        a->RecordChange("Move");
    for (int i = 0; i < 3; ++i)
        b->RecordChange("Move");
    // A name with path parts must still leave its snapshot inside the work folder.
    a->SetName("a/../../escape");
    a->RecordChange("Move");
    std::set<QString> files;
    int entries = 0;
    for (TXMLWebPage* p : {a, b})
        for (int i = 0; i < p->History().Count(); ++i, ++entries) {
            const QString f = p->History().Entry(i).SnapshotFile;
            files.insert(f);
            EXPECT_EQ(QFileInfo(f).absolutePath() + "/", env.folders().workFolder) << f;
            EXPECT_TRUE(QFile::exists(f)) << f;
        }
    // Every live entry has its own file, so the number of distinct paths equals the number of
    // entries.
    EXPECT_EQ(int(files.size()), entries);
}

// A truncated or missing snapshot makes Redo or Undo throw UserError. The current index and the
// page stay as they were.
TEST_F(HistoryTest, UnreadableSnapshotRaisesAndChangesNothing) {
    const QStringList states = threeChanges();
    THistoryManage& h = page->History();
    h.Undo(*page);
    h.Undo(*page);
    ASSERT_EQ(h.Current(), 1);
    WriteAll(h.Entry(2).SnapshotFile, "<page><body>"); // truncated
    EXPECT_THROW(h.Redo(*page), UserError);
    EXPECT_EQ(h.Current(), 1);
    EXPECT_EQ(pageXml(), states[0]);
    QFile::remove(h.Entry(0).SnapshotFile);
    EXPECT_THROW(h.Undo(*page), UserError);
    EXPECT_EQ(h.Current(), 1);
    EXPECT_EQ(pageXml(), states[0]);
    ASSERT_EQ(page->ComponentCount(), 1);
    EXPECT_EQ(page->ComponentAt(0)->Left(), 10);
}

// With the work folder deleted, RecordChange throws FileWriteError with FolderMissing. The
// entries, the current position and the redo path all survive.
TEST_F(HistoryTest, FailedPushLeavesTheHistoryAsItWas) {
    threeChanges();
    THistoryManage& h = page->History();
    h.Undo(*page);
    DeleteTree(ExcludeTrailingSlash(env.folders().workFolder));
    try {
        page->RecordChange("Move");
        ADD_FAILURE() << "the push did not fail";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.Failure(), WriteFailure::FolderMissing) << e.Reason();
    }
    EXPECT_EQ(h.Count(), 4);
    EXPECT_EQ(h.Current(), 2);
    EXPECT_TRUE(h.CanRedo());
}

} // namespace
