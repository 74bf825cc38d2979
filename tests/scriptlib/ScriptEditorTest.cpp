// The script library's insert and edit paths through a headless editor
// session: the new component takes the adapted entry, its size by its kind,
// one undo step; a cancelled dialog leaves the page alone.
#include "dialogs/ScriptLibrary.h"
#include "editor/CommandTable.h"
#include "editor/EditorCommands.h"
#include "editor/EditorSession.h"
#include "editor/InsertCommands.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// The script dialog's answers: each run takes the next one (false: Cancel).
class ScriptDialogs : public TEditorDialogs {
public:
    // Queued answers, one per expected dialog run: each run pops the front one and returns its
    // result, so a test pushes exactly as many answers as dialogs it expects the session to open.
    std::deque<std::function<bool(TXMLWebComponent&)>> answers;
    // Counts every EditScript and InsertScript call, including one that finds the queue empty, so
    // a test can prove the dialog opened even when it answered Cancel.
    int runs = 0;

    Outcome EditScript(TXMLWebComponent& c, TXMLWebPage&, TXMLWebSite&) override {
        return take(c) ? Outcome::Changed : Outcome::Cancelled;
    }
    // The property and page dialogs fail the test if the session opens them during a script insert
    // or edit.
    Outcome ComponentProperties(TXMLWebComponent&, TXMLWebPage&) override {
        ADD_FAILURE() << "unexpected property dialog";
        return Outcome::Cancelled;
    }
    Outcome PageProperties(TXMLWebPage&) override {
        ADD_FAILURE() << "unexpected page dialog";
        return Outcome::Cancelled;
    }
    // Grid settings are declined without failing the test.
    bool GridSettings(GridSettingsResult&) override { return false; }
    bool InsertScript(TXMLWebComponent& c, TXMLWebPage&) override { return take(c); }

private:
    bool take(TXMLWebComponent& c) {
        ++runs;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected script dialog";
            return false;
        }
        // The answer is moved out before pop_front so the callable stays alive after its slot in
        // the queue is removed.
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer(c);
    }
};

class ScriptEditorTest : public ::testing::Test {
protected:
    // The session is built from doc and env and then given the view and dialogs; all four are
    // declared above it, so they exist while it is constructed and are destroyed only after it.
    ScriptEditorTest() : session(doc, env.context()) {
        doc.setMetrics({800, 600, 0, 120, 817, 617});
        doc.setComplete(true);
        session.SetView(&view);
        session.SetDialogs(&dialogs);
        // page is read after StartNewSite, so it points at the new site's current page, which the
        // tests insert into.
        session.StartNewSite();
        page = session.CurrentPage();
        // Choose searches this copy of the library, loaded from the environment's component
        // folder.
        library.Load(ScriptLibraryPath(env.folders().componentFolder));
    }
    // The dialog's OK on library entry i: the entry's attributes.
    std::function<bool(TXMLWebComponent&)> Choose(int kind) {
        // Copies the attributes of the first entry whose jspaser equals kind onto the dialog's
        // component and answers OK; with no such entry it answers false, which EditScript and
        // InsertScript treat as Cancel.
        return [this, kind](TXMLWebComponent& c) {
            for (int i = 0; i < library.Count(); ++i)
                if (GetIntAttr(library.Entry(i), "jspaser") == kind) {
                    for (const auto& [name, value] : ScriptEntryAttributes(library.Entry(i)))
                        c.SetAttr(name, value);
                    return true;
                }
            return false;
        };
    }

    TestEnvironment env;
    MessageRecorder messages;
    TSurfaceDocument doc;
    TEditorView view;
    ScriptDialogs dialogs;
    TEditorSession session;
    TXMLWebPage* page = nullptr;
    TScriptLibrary library;
};

TEST_F(ScriptEditorTest, InsertingPlacesTheAdaptedEntrySizedByItsKindAsOneStep) {
    ASSERT_GT(library.Count(), 0);
    dialogs.answers.push_back(Choose(skText));
    TXMLWebComponent* text = InsertScriptCommand(session);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Type(), ctJs);
    EXPECT_EQ(text->GetIntAttr("jspaser"), skText);
    EXPECT_FALSE(text->GetAttr("script").isEmpty());
    EXPECT_EQ(text->Id(), "js1");
    // 104 x 31 is what NewScriptSize gives a text kind.
    EXPECT_EQ(text->Width(), 104);
    EXPECT_EQ(text->Height(), 31);
    EXPECT_GE(text->Left(), 0);
    EXPECT_LT(text->Left(), 400);
    EXPECT_GE(text->Top(), 120); // below the scrolled-off part of the page
    EXPECT_LT(text->Top(), 420);
    EXPECT_EQ(page->History().UndoCaption(), "Insert Component");
    ASSERT_EQ(session.Manipulation().Selection().size(), 1);
    EXPECT_EQ(session.Manipulation().Selection().front().id, "js1");
    // Its design picture is drawn from the entry's.
    EXPECT_TRUE(QFileInfo::exists(text->GetAttr("previewfile")));

    // A picture link starts at 0 x 0 and takes its picture's size when drawn.
    dialogs.answers.push_back(Choose(skLinkImage));
    TXMLWebComponent* link = InsertScriptCommand(session);
    ASSERT_NE(link, nullptr);
    // This size comes from the shipped entry's picture, since NewScriptSize gives 0 x 0 for
    // skLinkImage.
    EXPECT_EQ(link->Width(), 150);
    EXPECT_EQ(link->Height(), 44);
    EXPECT_TRUE(QFileInfo::exists(link->GetAttr("jspreview")));

    // Cancel: nothing placed, nothing recorded.
    const int count = page->ComponentCount();
    const QString step = page->History().UndoCaption();
    dialogs.answers.push_back([](TXMLWebComponent&) { return false; });
    EXPECT_EQ(InsertScriptCommand(session), nullptr);
    EXPECT_EQ(page->ComponentCount(), count);
    EXPECT_EQ(page->History().UndoCaption(), step);
    // Two inserts plus the cancelled one.
    EXPECT_EQ(dialogs.runs, 3);
}

TEST_F(ScriptEditorTest, TheMenuRowRunsTheLibraryAndEditingAScriptRecordsOneStep) {
    const CommandRow& row = Command(CommandId::InsertScript);
    EXPECT_STREQ(row.caption, "Ready-to-use &Java Scripts...");
    EXPECT_TRUE(CommandEnabled(row, session));
    dialogs.answers.push_back(Choose(skScrollBar));
    // The menu row opens the same script dialog; the new site's page starts empty, so the inserted
    // component is the one at index 0.
    row.run(session);
    ASSERT_EQ(page->ComponentCount(), 1);
    TXMLWebComponent* c = page->ComponentAt(0);
    EXPECT_EQ(c->GetIntAttr("jspaser"), skScrollBar);

    // The edit answer changes one colour and returns true, which EditScript reports as Changed.
    dialogs.answers.push_back([](TXMLWebComponent& edited) {
        edited.SetAttr("color1", "#010203");
        return true;
    });
    EXPECT_TRUE(EditComponentCommand(session, c->Id()));
    EXPECT_EQ(c->GetAttr("color1"), "#010203");
    EXPECT_EQ(page->History().UndoCaption(), "Edit Component");
}

} // namespace
