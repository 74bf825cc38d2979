// An editor session driven headless — no window, no browser engine — through
// the same surface events and command table the window uses: selecting,
// moving, deleting, stacking, the clipboard, undo and redo, the dialogs and
// the site commands with scripted answers.
#include "editor/EditorSession.h"
#include "editor/CommandTable.h"
#include "editor/EditorCommands.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <deque>
#include <functional>
#include <tuple>

namespace {

// What the window would show, recorded.
class ViewLog : public TEditorView {
public:
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    void PagesListChanged() override { ++pageListBuilds; }
    void ComponentListReset(const QString& pageName) override {
        lines.clear();
        listRoot = pageName;
    }
    void ComponentListAdd(TXMLWebComponent* c) override { lines.prepend(c->Id()); }
    void ComponentListRemove(const QString& id) override { lines.removeAll(id); }
    void ComponentListOrder(const QStringList& ids) override { lines = ids; }
    void CaptionChanged(const QString& text) override { caption = text; }
    void PageLineAdded(TXMLWebPage* page) override { pageLines << page->Name(); }
    void PageLineRemoved(const QString& id) override { removedLines << id; }
    void PageLineRenamed(TXMLWebPage* page) override { renamedLines << page->Name(); }
    void ShowContextMenu(int x, int y) override { menuAt = QPoint(x, y); }
    // Work the session defers runs when the test says so, as the event loop
    // would after the event.
    void RunLater(std::function<void()> work) override { later.push_back(std::move(work)); }
    void CloseWindow() override { ++closes; }
    bool Progress(const QString& title, const QString& text, int done, int total) override {
        progress << QString("%1|%2|%3/%4").arg(title, text).arg(done).arg(total);
        return stopAt < 0 || done < stopAt;
    }
    void OpenInBrowser(const QString& path) override { opened << path; }
    void RunDeferred() {
        while (!later.empty()) {
            auto work = std::move(later.front());
            later.pop_front();
            work();
        }
    }

    QString status[3];
    QStringList lines;
    QString listRoot;
    QString caption;
    QPoint menuAt{-1, -1};
    QStringList progress;
    QStringList opened;
    int stopAt = -1; // the step at which the user presses Cancel
    QStringList pageLines;
    QStringList removedLines;
    QStringList renamedLines;
    int pageListBuilds = 0;
    int closes = 0;
    std::deque<std::function<void()>> later;
};

// Dialogs answered by the test: each call takes the next prepared answer,
// and a dialog the test did not expect fails it.
class ScriptedDialogs : public TEditorDialogs {
public:
    using Edit = std::function<Outcome(TXMLWebComponent&)>;
    std::deque<Edit> edits;
    std::deque<Edit> properties;
    std::deque<std::function<Outcome(TXMLWebPage&)>> pages;
    QStringList opened;

    Outcome EditComponent(TXMLWebComponent& c, TXMLWebPage&, TXMLWebSite&) override {
        opened << "edit " + c.Id();
        return take(edits, c);
    }
    Outcome ComponentProperties(TXMLWebComponent& c, TXMLWebPage&) override {
        opened << "properties " + c.Id();
        return take(properties, c);
    }
    Outcome PageProperties(TXMLWebPage& page) override {
        opened << "page " + page.Name();
        if (pages.empty()) {
            ADD_FAILURE() << "unexpected page properties dialog";
            return Outcome::Cancelled;
        }
        auto answer = std::move(pages.front());
        pages.pop_front();
        return answer(page);
    }
    bool GridSettings(GridSettingsResult&) override {
        opened << "grid";
        return false;
    }
    // The answers of the Alignment dialog: horizontal, vertical; none left
    // means Cancel.
    std::deque<std::pair<int, int>> alignments;
    bool Alignment(int& horizontal, int& vertical) override {
        opened << "alignment";
        if (alignments.empty())
            return false;
        std::tie(horizontal, vertical) = alignments.front();
        alignments.pop_front();
        return true;
    }
    bool Publish(TXMLWebSite&, int, const QString&) override {
        opened << "publish";
        return false;
    }

private:
    static Outcome take(std::deque<Edit>& answers, TXMLWebComponent& c) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog for " << c.Id().toStdString();
            return Outcome::Cancelled;
        }
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer(c);
    }
};

class EditorSessionTest : public ::testing::Test {
protected:
    EditorSessionTest() : session(doc, env.context()) {
        doc.setMetrics({800, 600, 0, 0, 817, 617});
        doc.setComplete(true);
        session.SetView(&view);
        session.SetDialogs(&dialogs);
        session.StartNewSite();
        page = session.CurrentPage();
    }

    // A component on the current page, drawn on the surface as a load
    // would draw it.
    QString Add(int type, int l, int t, int w, int h) {
        auto c = page->NewComponent(type);
        c->SetLeft(l);
        c->SetTop(t);
        c->SetWidth(w);
        c->SetHeight(h);
        if (type == ctText)
            c->SetAttr("html", "words");
        const QString id = c->Id();
        page->AddComponent(std::move(c));
        return id;
    }
    void Redraw() { session.Design().LoadPageIntoSurface(*page); }
    TXMLWebComponent* C(const QString& id) { return page->FindComponent(id); }

    void Mouse(SurfaceEventType type, const QString& id, int x, int y, bool shift = false,
               int button = 1) {
        TSurfaceEvent e;
        e.type = type;
        e.target = id.isEmpty() ? doc.body() : session.Manipulation().PartnerOf(id);
        e.source = e.target;
        e.clientX = e.pageX = x;
        e.clientY = e.pageY = y;
        e.screenX = x + 1000;
        e.screenY = y + 2000;
        e.button = button;
        e.shiftKey = shift;
        session.HandleSurfaceEvent(e);
    }
    void Click(const QString& id, int x, int y, bool shift = false) {
        Mouse(SurfaceEventType::MouseDown, id, x, y, shift);
        Mouse(SurfaceEventType::MouseUp, QString(), x, y, shift);
    }
    void Key(int code, bool ctrl = false) {
        TSurfaceEvent e;
        e.target = doc.body();
        e.keyCode = code;
        e.ctrlKey = ctrl;
        e.type = SurfaceEventType::KeyDown;
        session.HandleSurfaceEvent(e);
        e.type = SurfaceEventType::KeyUp;
        session.HandleSurfaceEvent(e);
        view.RunDeferred();
    }
    QStringList Selected() const {
        QStringList ids;
        for (const TSelectObject& e : session.Manipulation().Selection())
            ids << e.id;
        return ids;
    }
    QString LastStep() { return page->History().UndoCaption(); }
    QStringList PageNames() const {
        QStringList names;
        for (int i = 0; i < session.CurrentSite()->PageCount(); ++i)
            names << session.CurrentSite()->PageAt(i)->Name();
        return names;
    }
    bool Enabled(CommandId id) { return CommandEnabled(Command(id), session); }

    TestEnvironment env;
    MessageRecorder messages;
    ChoiceRecorder choices;
    TSurfaceDocument doc;
    ViewLog view;
    ScriptedDialogs dialogs;
    TEditorSession session;
    TXMLWebPage* page = nullptr;
};

} // namespace

TEST_F(EditorSessionTest, SelectMoveDeleteAndUndoWithoutAWindow) {
    const QString a = Add(ctShape, 100, 100, 80, 60);
    const QString b = Add(ctText, 300, 100, 120, 40);
    Redraw();
    EXPECT_EQ(view.lines, (QStringList{b, a}));
    EXPECT_EQ(view.caption, "Untitled - index");
    EXPECT_FALSE(session.Changed());

    // A drag of a moves it; one step.
    Mouse(SurfaceEventType::MouseDown, a, 120, 120);
    Mouse(SurfaceEventType::MouseMove, QString(), 150, 140);
    Mouse(SurfaceEventType::MouseUp, QString(), 150, 140);
    EXPECT_EQ(Selected(), QStringList{a});
    EXPECT_EQ(C(a)->Left(), 130);
    EXPECT_EQ(C(a)->Top(), 120);
    EXPECT_TRUE(session.Changed());

    // Shift adds b; Delete (the surface's key) removes both, one step.
    Click(b, 310, 110, true);
    EXPECT_EQ(Selected(), (QStringList{a, b}));
    const int steps = page->History().Count();
    Key(46);
    EXPECT_EQ(page->ComponentCount(), 0);
    EXPECT_FALSE(doc.item(a));
    EXPECT_TRUE(view.lines.isEmpty());
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(LastStep(), "Delete");

    // Undo brings both back where they were after the move; redo takes
    // them away again.
    ASSERT_TRUE(RunCommand(CommandId::Undo, session));
    page = session.CurrentPage();
    ASSERT_EQ(page->ComponentCount(), 2);
    EXPECT_EQ(C(a)->Left(), 130);
    EXPECT_TRUE(doc.item(a));
    ASSERT_TRUE(RunCommand(CommandId::Redo, session));
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), 0);
    EXPECT_FALSE(CommandEnabled(Command(CommandId::Redo), session));
}

TEST_F(EditorSessionTest, LayerCommandsReorderThePageTheSurfaceAndTheList) {
    const QString a = Add(ctShape, 10, 10, 50, 50);
    const QString b = Add(ctShape, 20, 20, 50, 50);
    const QString c = Add(ctShape, 30, 30, 50, 50);
    Redraw();
    EXPECT_FALSE(CommandEnabled(Command(CommandId::BringToFront), session));
    Click(a, 12, 12);
    ASSERT_EQ(Selected(), QStringList{a});

    struct Step {
        CommandId id;
        const char* caption;
        int zOfA;
        QStringList list;
    } steps[] = {
        {CommandId::BringForward, "Move Front", 1, {c, a, b}},
        {CommandId::BringToFront, "Move to All Front", 2, {a, c, b}},
        {CommandId::SendBackward, "Move Back", 1, {c, a, b}},
        {CommandId::SendToBack, "Move to All Back", 0, {c, b, a}},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(RunCommand(s.id, session)) << s.caption;
        EXPECT_EQ(C(a)->ZOrder(), s.zOfA) << s.caption;
        EXPECT_EQ(doc.item(a).zIndex(), s.zOfA) << s.caption;
        EXPECT_EQ(view.lines, s.list) << s.caption;
        EXPECT_EQ(LastStep(), s.caption);
    }
    // Already at the back: nothing changes, nothing is recorded.
    const int count = page->History().Count();
    EXPECT_FALSE(SendToBackCommand(session));
    EXPECT_EQ(page->History().Count(), count);
}

TEST_F(EditorSessionTest, CopyPasteAndCutThroughTheClipboard) {
    const QString a = Add(ctText, 40, 50, 100, 30);
    Redraw();
    EXPECT_FALSE(CommandEnabled(Command(CommandId::Paste), session));
    Click(a, 45, 55);
    // Ctrl+C and Ctrl+V as the surface page sees them.
    Key('C', true);
    EXPECT_TRUE(session.ClipboardFilled());
    EXPECT_TRUE(CommandEnabled(Command(CommandId::Paste), session));
    Key('V', true);
    ASSERT_EQ(page->ComponentCount(), 2);
    const TXMLWebComponent* pasted = page->ComponentAt(1);
    EXPECT_EQ(pasted->Left(), 50);
    EXPECT_EQ(pasted->Top(), 60);
    EXPECT_EQ(Selected(), QStringList{pasted->Id()});
    EXPECT_EQ(LastStep(), "Paste");
    EXPECT_TRUE(view.lines.contains(pasted->Id()));

    // Cut takes the pasted one away and keeps it on the clipboard.
    ASSERT_TRUE(RunCommand(CommandId::Cut, session));
    EXPECT_EQ(page->ComponentCount(), 1);
    EXPECT_EQ(LastStep(), "Cut");
    EXPECT_TRUE(session.ClipboardFilled());
    session.Undo();
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), 2);
}

TEST_F(EditorSessionTest, DialogsWriteOnlyOnOkAndRecordOneStep) {
    const QString a = Add(ctText, 40, 50, 100, 30);
    Redraw();
    Click(a, 45, 55);
    const int steps = page->History().Count();

    // Cancel and OK-with-nothing-changed record nothing.
    dialogs.edits.push_back([](TXMLWebComponent&) { return TEditorDialogs::Outcome::Cancelled; });
    dialogs.edits.push_back([](TXMLWebComponent&) { return TEditorDialogs::Outcome::Unchanged; });
    EXPECT_FALSE(EditComponentCommand(session));
    EXPECT_FALSE(EditComponentCommand(session));
    EXPECT_EQ(page->History().Count(), steps);

    // Enter on the surface opens the editor after the key; its change is
    // redrawn and recorded once.
    dialogs.edits.push_back([](TXMLWebComponent& c) {
        c.SetWidth(220);
        return TEditorDialogs::Outcome::Changed;
    });
    Key(13);
    EXPECT_EQ(dialogs.opened.last(), "edit " + a);
    EXPECT_EQ(doc.item(a).posWidth(), 220);
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(LastStep(), "Edit Component");
    // While a dialog edits, nothing else may change the page.
    dialogs.properties.push_back([this](TXMLWebComponent&) {
        EXPECT_TRUE(session.Busy());
        EXPECT_FALSE(DeleteSelectionCommand(session));
        EXPECT_EQ(session.CurrentPage()->ComponentCount(), 1);
        return TEditorDialogs::Outcome::Changed;
    });
    ASSERT_TRUE(RunCommand(CommandId::Properties, session));
    EXPECT_EQ(LastStep(), "Edit Component Property");
    EXPECT_EQ(page->ComponentCount(), 1);

    // Without a selection Properties is the page's.
    session.Manipulation().ClearSelection();
    dialogs.pages.push_back([](TXMLWebPage& p) {
        p.SetBodyAttr("backgroundcolor", "#ffff00");
        return TEditorDialogs::Outcome::Changed;
    });
    ASSERT_TRUE(RunCommand(CommandId::Properties, session));
    EXPECT_EQ(doc.bodyProperty(BodyProperty::BgColor), "#ffff00");
    EXPECT_EQ(LastStep(), "Edit Body Property");
    // A double click on the empty page asks for the page's properties too.
    dialogs.pages.push_back([](TXMLWebPage&) { return TEditorDialogs::Outcome::Cancelled; });
    Mouse(SurfaceEventType::DoubleClick, QString(), 700, 500);
    view.RunDeferred();
    EXPECT_EQ(dialogs.opened.last(), "page index");
}

TEST_F(EditorSessionTest, SiteCommandsAskBeforeLosingChangesAndFollowTheCaption) {
    const QString a = Add(ctText, 40, 50, 100, 30);
    Redraw();
    session.RecordEdit("Insert Component");
    ASSERT_TRUE(session.Changed());

    // New Site, Cancel: nothing changes.
    messages.prepareAnswer(MsgAnswer::Cancel);
    ASSERT_TRUE(RunCommand(CommandId::NewSite, session));
    EXPECT_EQ(messages.texts().last(), "Save changes to untitled? ");
    EXPECT_EQ(session.CurrentPage()->FindComponent(a)->Id(), a);

    // Saving names the site in the caption; a save into a missing folder
    // fails and keeps the site changed.
    const QString missing = env.tempPath("no/such/folder/site.wss");
    EXPECT_FALSE(session.SaveSiteTo(missing));
    EXPECT_TRUE(session.Changed());
    const QString path = env.tempPath("shop.wss");
    ASSERT_TRUE(session.SaveSiteTo(path));
    EXPECT_FALSE(session.Changed());
    EXPECT_EQ(view.caption, "shop - index");

    // Ctrl+S on the surface saves into the same file.
    session.RecordEdit("Edit");
    Key('S', true);
    EXPECT_FALSE(session.Changed());

    // Open with the dialog cancelled leaves a new empty site.
    choices.prepareOpenFile(QString());
    ASSERT_TRUE(RunCommand(CommandId::Open, session));
    ASSERT_NE(session.CurrentSite(), nullptr);
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), 0);
    EXPECT_EQ(view.caption, "Untitled - index");

    // The saved file opens with its component.
    session.OpenFile(path);
    ASSERT_NE(session.CurrentPage(), nullptr);
    EXPECT_NE(session.CurrentPage()->FindComponent(a), nullptr);
    EXPECT_EQ(view.caption, "shop - index");
    ASSERT_TRUE(RunCommand(CommandId::Exit, session));
    EXPECT_EQ(view.closes, 1);
}

TEST_F(EditorSessionTest, TheTableIsWholeAndItsLayoutsNameOnlyItsRows) {
    QSet<int> ids;
    for (const CommandRow& row : CommandTable()) {
        EXPECT_FALSE(ids.contains(int(row.id))) << row.caption << " twice";
        ids.insert(int(row.id));
        EXPECT_NE(row.run, nullptr) << row.caption;
        EXPECT_NE(*row.caption, '\0');
        EXPECT_EQ(&Command(row.id), &row);
    }
    std::function<void(const std::vector<MenuEntry>&)> walk =
        [&](const std::vector<MenuEntry>& entries) {
            for (const MenuEntry& e : entries) {
                if (e.kind == MenuEntry::Kind::Command) {
                    EXPECT_TRUE(ids.contains(int(e.id)));
                }
                walk(e.entries);
            }
        };
    for (const MenuLayout& menu : MainMenus())
        walk(menu.entries);
    walk(MainToolbar());
    walk(SurfaceContextMenu());

    // Each Ctrl key of the surface names the command whose shortcut it is.
    const struct {
        char letter;
        CommandId id;
    } keys[] = {{'C', CommandId::Copy}, {'V', CommandId::Paste}, {'X', CommandId::Cut},
                {'Z', CommandId::Undo}, {'Y', CommandId::Redo},  {'S', CommandId::Save},
                {'O', CommandId::Open}};
    for (const auto& k : keys) {
        CommandId id{};
        ASSERT_TRUE(CommandOfCtrlKey(QChar(k.letter), id)) << k.letter;
        EXPECT_EQ(id, k.id) << k.letter;
    }
    CommandId none{};
    EXPECT_FALSE(CommandOfCtrlKey(QChar('Q'), none));
}

TEST_F(EditorSessionTest, ExportWritesEveryPageAndStopsBetweenPagesWhenCancelled) {
    Add(ctText, 40, 50, 100, 30);
    for (const char* name : {"about", "contact"}) {
        auto p = session.CurrentSite()->NewPage();
        p->SetName(name);
        session.CurrentSite()->AddPage(std::move(p));
    }
    const QString out = env.tempPath("out");
    choices.prepareFolder(out);
    ASSERT_TRUE(RunCommand(CommandId::Export, session));
    EXPECT_EQ(choices.last().caption, "Select Export Folder");
    for (const char* file : {"index.html", "about.html", "contact.html"})
        EXPECT_TRUE(QFileInfo::exists(out + "/" + file)) << file;
    EXPECT_EQ(view.progress.first(), "Export to Html|Writing index ...|0/3");
    EXPECT_EQ(env.context().settings.ExportPath, IncludeTrailingSlash(out));

    // Cancel while the second page is due: the first is whole, no other.
    const QString cancelled = env.tempPath("cancelled");
    view.stopAt = 1;
    choices.prepareFolder(cancelled);
    EXPECT_FALSE(ExportCommand(session));
    EXPECT_TRUE(QFileInfo::exists(cancelled + "/index.html"));
    EXPECT_FALSE(QFileInfo::exists(cancelled + "/about.html"));
    EXPECT_EQ(QDir(cancelled).entryList(QDir::Files).size(), 1);

    // A cancelled folder choice writes nothing.
    choices.prepareFolder(QString());
    EXPECT_FALSE(ExportCommand(session));
}

TEST_F(EditorSessionTest, ExportOfASiteWithAHiddenFileAsksFirstAndNoWritesNothing) {
    WriteAll(env.tempPath("dl/.ssh/id_rsa"), "KEY");
    auto c = page->NewComponent(ctImage);
    c->SetAttr("src", env.tempPath("dl/.ssh/id_rsa"));
    page->AddComponent(std::move(c));
    const QString out = env.tempPath("out");
    choices.prepareFolder(out);
    messages.prepareAnswer(MsgAnswer::No);
    EXPECT_FALSE(ExportCommand(session));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("This site uses files from outside its folder: "));
    EXPECT_FALSE(QFileInfo::exists(out + "/index.html"));
    EXPECT_TRUE(view.progress.isEmpty());

    // Yes exports; the answer holds for the rest of the session.
    choices.prepareFolder(out);
    messages.prepareAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(ExportCommand(session));
    EXPECT_TRUE(QFileInfo::exists(out + "/index.html"));
    choices.prepareFolder(out);
    EXPECT_TRUE(ExportCommand(session));
    EXPECT_EQ(messages.count(), 2);
}

TEST_F(EditorSessionTest, PublishOfASiteWithAHiddenFileOpensOnlyAfterYes) {
    WriteAll(env.tempPath("dl/.ssh/id_rsa"), "KEY");
    auto c = page->NewComponent(ctImage);
    c->SetAttr("src", env.tempPath("dl/.ssh/id_rsa"));
    page->AddComponent(std::move(c));
    messages.prepareAnswer(MsgAnswer::No);
    PublishCommand(session);
    EXPECT_FALSE(dialogs.opened.contains("publish"));
    messages.prepareAnswer(MsgAnswer::Yes);
    PublishCommand(session);
    EXPECT_TRUE(dialogs.opened.contains("publish"));
}

TEST_F(EditorSessionTest, PreviewWritesEveryPageAndOpensTheCurrentOne) {
    auto p = session.CurrentSite()->NewPage();
    p->SetName("page2");
    TXMLWebPage* second = p.get();
    session.CurrentSite()->AddPage(std::move(p));
    ASSERT_TRUE(session.ShowPage(second));
    ASSERT_TRUE(RunCommand(CommandId::Preview, session));
    const QString folder = env.context().folders.previewFolder;
    EXPECT_TRUE(QFileInfo::exists(folder + "index.html"));
    EXPECT_TRUE(QFileInfo::exists(folder + "page2.html"));
    ASSERT_EQ(view.opened.size(), 1);
    EXPECT_EQ(QFileInfo(view.opened.front()).fileName(), "page2.html");
}

TEST_F(EditorSessionTest, ImportingSeveralOldFilesShowsProgressAndTheLastPage) {
    QStringList files;
    for (const char* name : {"home", "news", "broken"}) {
        const QString path = env.tempPath(QString(name) + ".qlv");
        WriteAll(path,
                 QByteArray(name) == "broken"
                     ? QByteArray("<document><nobody/></document>")
                     : QByteArray("<document><body><QuillonComponent type=\"4\" left=\"10\" "
                                  "top=\"10\" width=\"50\" height=\"40\"/></body></document>"));
        files << path;
    }
    choices.prepareOpenFiles(files);
    EXPECT_EQ(ImportV1Command(session), 2);
    ASSERT_EQ(session.CurrentSite()->PageCount(), 3);
    EXPECT_EQ(session.CurrentSite()->PageAt(1)->Name(), "home");
    EXPECT_EQ(session.CurrentPage()->Name(), "news");
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), 1);
    EXPECT_EQ(view.progress,
              (QStringList{"Import Progress|Importing...|0/2", "Import Progress|Importing...|1/2",
                           "Import Progress|Importing...|2/2"}));
    EXPECT_TRUE(session.Changed());

    // One file is imported as the user would: index.qlv fills the untouched
    // index page of a new site.
    session.StartNewSite();
    const QString index = env.tempPath("index.qlv");
    QFile::copy(files[0], index);
    choices.prepareOpenFiles({index});
    EXPECT_EQ(ImportV1Command(session), 1);
    EXPECT_EQ(session.CurrentSite()->PageCount(), 1);
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), 1);
}

TEST_F(EditorSessionTest, PagesTakeTheFirstFreeNameAndRemovingShowsThePageBefore) {
    TXMLWebSite* site = session.CurrentSite();
    EXPECT_FALSE(Enabled(CommandId::RemovePage)); // one page stays
    EXPECT_FALSE(RemovePageCommand(session));

    ASSERT_TRUE(RunCommand(CommandId::AddPage, session));
    ASSERT_TRUE(RunCommand(CommandId::AddPage, session));
    EXPECT_EQ(PageNames(), (QStringList{"index", "page2", "page3"}));
    EXPECT_EQ(view.pageLines, (QStringList{"page2", "page3"}));
    EXPECT_EQ(session.CurrentPage()->Name(), "page3");
    EXPECT_EQ(site->CurrentPageIndex, 2);
    EXPECT_EQ(session.CurrentPage()->History().Entry(0).Caption, "New Page");
    EXPECT_EQ(session.CurrentPage()->History().Count(), 1);
    EXPECT_TRUE(session.Changed());
    EXPECT_EQ(view.caption, "Untitled - page3");

    // Cancel keeps the page; OK removes page2 for good and shows index.
    ASSERT_TRUE(session.ShowPage(site->PageAt(1)));
    const QString page2 = session.CurrentPage()->Id();
    messages.prepareAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(RemovePageCommand(session));
    EXPECT_EQ(site->PageCount(), 3);
    messages.prepareAnswer(MsgAnswer::Ok);
    ASSERT_TRUE(RunCommand(CommandId::RemovePage, session));
    EXPECT_EQ(messages.texts().last(), "Are you sure you want to remove the selected page?  "
                                       "\r\n\r\nWarning: this cannot be undone.");
    EXPECT_EQ(PageNames(), (QStringList{"index", "page3"}));
    EXPECT_EQ(view.removedLines, QStringList{page2});
    EXPECT_EQ(session.CurrentPage()->Name(), "index");
    EXPECT_EQ(site->CurrentPageIndex, 0);

    // The freed name comes back, compared without letter case.
    site->PageAt(1)->SetName("PAGE3");
    ASSERT_TRUE(AddNewPageCommand(session));
    EXPECT_EQ(PageNames(), (QStringList{"index", "PAGE3", "page2"}));
    ASSERT_TRUE(AddNewPageCommand(session));
    EXPECT_EQ(PageNames().last(), "page4");

    // Removing the third shows the second; removing the first shows the new
    // first.
    ASSERT_TRUE(session.ShowPage(site->PageAt(2)));
    messages.prepareAnswer(MsgAnswer::Ok);
    ASSERT_TRUE(RemovePageCommand(session));
    EXPECT_EQ(session.CurrentPage(), site->PageAt(1));
    ASSERT_TRUE(session.ShowPage(site->PageAt(0)));
    messages.prepareAnswer(MsgAnswer::Ok);
    ASSERT_TRUE(RemovePageCommand(session));
    EXPECT_EQ(PageNames(), (QStringList{"PAGE3", "page4"}));
    EXPECT_EQ(session.CurrentPage()->Name(), "PAGE3");
    EXPECT_EQ(site->CurrentPageIndex, 0);
}

TEST_F(EditorSessionTest, ACloneCopiesThePageUnderANewNameWithItsOwnHistory) {
    const QString a = Add(ctShape, 10, 20, 30, 40);
    Redraw();
    session.RecordEdit("Insert Component");
    ASSERT_TRUE(RunCommand(CommandId::ClonePage, session));
    TXMLWebPage* clone = session.CurrentPage();
    ASSERT_NE(clone, page);
    EXPECT_EQ(clone->Name(), "page2");
    EXPECT_NE(clone->Id(), page->Id());
    ASSERT_EQ(clone->ComponentCount(), 1);
    EXPECT_EQ(clone->ComponentAt(0)->Left(), 10);
    EXPECT_EQ(clone->History().Count(), 1);
    EXPECT_EQ(clone->History().Entry(0).Caption, "Clone Page");
    EXPECT_EQ(view.listRoot, "page2");
    // The clone's parts are its own.
    clone->ComponentAt(0)->SetLeft(99);
    EXPECT_EQ(C(a)->Left(), 10);
}

TEST_F(EditorSessionTest, RenamingTrimsRefusesAnotherPagesNameAndUndoShowsTheRestoredName) {
    ASSERT_TRUE(AddNewPageCommand(session));
    TXMLWebPage* page2 = session.CurrentPage();
    const int steps = page2->History().Count();
    struct Case {
        const char* text;
        const char* name;
        bool refused;
    } cases[] = {
        {" About ", "About", false},
        {"INDEX", "About", true},
        {"   ", "About", false},
        {"ABOUT", "ABOUT", false}, // its own name in another case
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_EQ(RenamePageCommand(session, *page2, c.text), c.name) << c.text;
        EXPECT_EQ(page2->Name(), c.name) << c.text;
        EXPECT_EQ(view.renamedLines.last(), c.name) << c.text;
        EXPECT_EQ(view.caption, QString("Untitled - ") + c.name) << c.text;
        EXPECT_EQ(messages.count(), c.refused ? 1 : 0) << c.text;
        if (c.refused) {
            EXPECT_EQ(messages.texts().last(), "The new page name you selected is already in "
                                               "use.\r\nPlease try a different name.");
        }
    }
    EXPECT_EQ(page2->History().Count(), steps); // not recorded

    // Each snapshot holds the name the page had when its step was recorded:
    // undo and redo bring those names back and everything shows them.
    page = page2;
    Add(ctShape, 10, 10, 20, 20);
    Redraw();
    session.RecordEdit("Insert Component");
    RenamePageCommand(session, *page2, "Contact");
    session.Undo(); // to "New Page", recorded as page2
    EXPECT_EQ(page2->Name(), "page2");
    EXPECT_EQ(view.renamedLines.last(), "page2");
    EXPECT_EQ(view.caption, "Untitled - page2");
    EXPECT_EQ(view.listRoot, "page2");
    session.Redo(); // to "Insert Component", recorded as ABOUT
    EXPECT_EQ(page2->Name(), "ABOUT");
    EXPECT_EQ(view.renamedLines.last(), "ABOUT");
    EXPECT_EQ(view.caption, "Untitled - ABOUT");
}

TEST_F(EditorSessionTest, DeleteTakesTheGroupAndClosesUpTheStack) {
    QStringList ids;
    for (int i = 0; i < 4; ++i)
        ids << Add(ctShape, 10 + 100 * i, 10, 50, 50);
    Redraw();
    // z 1 of four goes: the others keep their order at 0, 1, 2.
    Click(ids[1], 115, 15);
    ASSERT_TRUE(DeleteSelectionCommand(session));
    EXPECT_EQ(C(ids[0])->ZOrder(), 0);
    EXPECT_EQ(C(ids[2])->ZOrder(), 1);
    EXPECT_EQ(C(ids[3])->ZOrder(), 2);

    // One member of a group of three takes the others with it; undo brings
    // all three back.
    Click(ids[0], 15, 15);
    Click(ids[2], 215, 15, true);
    Click(ids[3], 315, 15, true);
    ASSERT_TRUE(RunCommand(CommandId::Group, session));
    session.Manipulation().ClearSelection();
    Click(ids[2], 215, 15);
    EXPECT_EQ(session.Manipulation().GroupPartners().size(), 2);
    ASSERT_TRUE(RunCommand(CommandId::Delete, session));
    EXPECT_EQ(page->ComponentCount(), 0);
    session.Undo();
    page = session.CurrentPage();
    EXPECT_EQ(page->ComponentCount(), 3);
    for (int i : {0, 2, 3})
        EXPECT_NE(C(ids[i]), nullptr) << i;
}

TEST_F(EditorSessionTest, GroupAndUnGroupRecordNothingAndUnGroupLeavesTheSelectedAlone) {
    const QString a = Add(ctShape, 10, 10, 50, 50);
    const QString b = Add(ctShape, 200, 10, 50, 50);
    Redraw();
    Click(a, 15, 15);
    Click(b, 205, 15, true);
    const int steps = page->History().Count();
    ASSERT_TRUE(GroupCommand(session));
    EXPECT_TRUE(C(a)->GroupName().startsWith("gp"));
    EXPECT_EQ(C(a)->GroupName(), C(b)->GroupName());
    EXPECT_EQ(C(b)->GetIntAttr("group"), 1);
    EXPECT_EQ(page->History().Count(), steps);
    EXPECT_FALSE(session.Changed());

    // Selecting one: the other is a partner, shown dotted, and moves along.
    session.Manipulation().ClearSelection();
    Click(a, 15, 15);
    ASSERT_EQ(session.Manipulation().GroupPartners().size(), 1);
    EXPECT_EQ(doc.item("CMP-" + b).borderStyle(), "dotted");
    Mouse(SurfaceEventType::MouseDown, a, 15, 15);
    Mouse(SurfaceEventType::MouseMove, QString(), 25, 35);
    Mouse(SurfaceEventType::MouseUp, QString(), 25, 35);
    EXPECT_EQ(C(b)->Left(), 210);
    EXPECT_EQ(C(b)->Top(), 30);

    // UnGroup with a selected: b leaves the group, a keeps its attributes.
    const QString group = C(a)->GroupName();
    ASSERT_TRUE(RunCommand(CommandId::UnGroup, session));
    EXPECT_EQ(C(b)->GetIntAttr("group"), 0);
    EXPECT_TRUE(C(b)->GroupName().isEmpty());
    EXPECT_EQ(C(a)->GetIntAttr("group"), 1);
    EXPECT_EQ(C(a)->GroupName(), group);
    session.Manipulation().ClearSelection();
    Click(a, 25, 35);
    EXPECT_TRUE(session.Manipulation().GroupPartners().isEmpty());
}

TEST_F(EditorSessionTest, LocksKeepComponentsFromDragsButNotFromAlignment) {
    const QString a = Add(ctShape, 100, 100, 50, 50);
    const QString b = Add(ctShape, 300, 120, 60, 40);
    Redraw();
    EXPECT_FALSE(Enabled(CommandId::Lock));
    Click(a, 105, 105);
    EXPECT_EQ(CommandCaption(Command(CommandId::Lock), session, false), "&Lock");
    ASSERT_TRUE(RunCommand(CommandId::Lock, session));
    EXPECT_TRUE(C(a)->Locked());
    EXPECT_EQ(doc.item("CMP-" + a).getAttribute("locked"), "true");
    EXPECT_TRUE(session.Manipulation().Selection().front().locked);
    EXPECT_EQ(CommandCaption(Command(CommandId::Lock), session, false), "&Unlock");
    ASSERT_TRUE(RunCommand(CommandId::Lock, session));
    EXPECT_FALSE(C(a)->Locked());
    EXPECT_EQ(doc.item("CMP-" + a).getAttribute("locked"), "false");

    // Lock All, then a drag: nothing moves, nothing is recorded.
    ASSERT_TRUE(RunCommand(CommandId::LockAll, session));
    EXPECT_TRUE(C(b)->Locked());
    EXPECT_FALSE(session.Changed());
    const int steps = page->History().Count();
    Click(b, 305, 125, true);
    Mouse(SurfaceEventType::MouseDown, a, 105, 105);
    Mouse(SurfaceEventType::MouseMove, QString(), 160, 170);
    Mouse(SurfaceEventType::MouseUp, QString(), 160, 170);
    EXPECT_EQ(C(a)->Left(), 100);
    EXPECT_EQ(C(b)->Left(), 300);
    EXPECT_EQ(page->History().Count(), steps);
    EXPECT_FALSE(session.Changed());

    // Alignment still applies to locked components.
    ASSERT_TRUE(RunCommand(CommandId::AlignTop, session));
    EXPECT_EQ(C(b)->Top(), 100);
    ASSERT_TRUE(RunCommand(CommandId::UnlockAll, session));
    EXPECT_FALSE(C(a)->Locked());
    EXPECT_FALSE(C(b)->Locked());
    EXPECT_FALSE(session.Manipulation().Selection().back().locked);
}

TEST_F(EditorSessionTest, AlignFollowsTheFirstSelectedOrThePageEdges) {
    const QString a = Add(ctShape, 100, 50, 40, 30);
    const QString b = Add(ctShape, 300, 200, 60, 20);
    const QString c = Add(ctShape, 500, 120, 10, 70);
    Redraw();
    // One selected: against the edges of the visible surface (800 x 600).
    Click(b, 305, 205);
    struct Alone {
        CommandId id;
        const char* caption;
        int left, top;
    } alone[] = {
        {CommandId::AlignLeft, "Align Left", 0, 200},
        {CommandId::AlignTop, "Align Top", 0, 0},
        {CommandId::AlignRight, "Align Right", 740, 0},
        {CommandId::AlignBottom, "Align Bottom", 740, 580},
    };
    for (const Alone& s : alone) {
        ASSERT_TRUE(RunCommand(s.id, session)) << s.caption;
        EXPECT_EQ(C(b)->Left(), s.left) << s.caption;
        EXPECT_EQ(C(b)->Top(), s.top) << s.caption;
        EXPECT_EQ(doc.item(b).posLeft(), s.left) << s.caption;
        EXPECT_EQ(doc.item("CMP-" + b).posTop(), s.top) << s.caption;
        EXPECT_EQ(LastStep(), s.caption);
    }
    // Three: all against a, the first clicked.
    session.Manipulation().ClearSelection();
    Click(a, 105, 55);
    Click(b, 745, 585, true);
    Click(c, 502, 125, true);
    ASSERT_TRUE(AlignCommand(session, AlignSide::Left));
    EXPECT_EQ(C(b)->Left(), 100);
    EXPECT_EQ(C(c)->Left(), 100);
    ASSERT_TRUE(AlignCommand(session, AlignSide::Right));
    EXPECT_EQ(C(b)->Left(), 80);  // 100 + 40 - 60
    EXPECT_EQ(C(c)->Left(), 130); // 100 + 40 - 10
    ASSERT_TRUE(AlignCommand(session, AlignSide::Bottom));
    EXPECT_EQ(C(b)->Top(), 60); // 50 + 30 - 20
    EXPECT_EQ(C(a)->Top(), 50);
    EXPECT_EQ(C(c)->Top(), 10);
}

TEST_F(EditorSessionTest, TheAlignmentDialogCentersAndSpacesEqually) {
    // The arithmetic on its own: centers of a 51 wide reference at 100.
    std::vector<AlignBox> boxes = {{100, 0, 51, 10}, {7, 0, 20, 10}, {3, 0, 21, 10}};
    ArrangeBoxes(boxes, acCenters, acNone);
    EXPECT_EQ(boxes[1].left, 115); // c = 125
    EXPECT_EQ(boxes[2].left, 115); // 125 - 21 div 2
    const struct {
        std::vector<double> lefts, expected;
    } spacing[] = {
        {{0, 10, 100}, {0, 50, 100}},
        {{100, 0, 10}, {100, 0, 50}},       // the reference need not be first
        {{0, 1, 5}, {0, 2.5, 5}},           // rounded when stored
        {{0, 30, 40, 90}, {0, 30, 60, 90}}, // the k-th one by left
        {{0, 70}, {0, 70}},                 // two: nothing changes
    };
    for (const auto& s : spacing) {
        std::vector<AlignBox> row;
        for (double l : s.lefts)
            row.push_back({l, 5, 10, 10});
        ArrangeBoxes(row, acSpaceEqually, acNone);
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_DOUBLE_EQ(row[i].left, s.expected[i]) << i;
            EXPECT_EQ(row[i].top, 5);
        }
    }

    // Through the dialog: halves go to the even pixel, both directions in
    // one step; Cancel and "no changes" record nothing.
    const QString a = Add(ctShape, 0, 0, 20, 20);
    const QString b = Add(ctShape, 1, 100, 20, 20);
    const QString c = Add(ctShape, 5, 300, 20, 20);
    Redraw();
    Click(a, 2, 2);
    EXPECT_FALSE(Enabled(CommandId::AlignDialog));
    Click(b, 3, 102, true);
    Click(c, 7, 302, true);
    const int steps = page->History().Count();
    EXPECT_FALSE(AdvancedAlignCommand(session));
    dialogs.alignments.push_back({acNone, acNone});
    EXPECT_FALSE(AdvancedAlignCommand(session));
    EXPECT_EQ(page->History().Count(), steps);
    dialogs.alignments.push_back({acSpaceEqually, acSpaceEqually});
    ASSERT_TRUE(RunCommand(CommandId::AlignDialog, session));
    EXPECT_EQ(C(b)->Left(), 2); // 2.5
    EXPECT_EQ(C(b)->Top(), 150);
    EXPECT_EQ(doc.item(b).posLeft(), 2);
    EXPECT_EQ(LastStep(), "Advanced Align");
    EXPECT_EQ(page->History().Count(), steps + 1);
}

TEST_F(EditorSessionTest, AComponentLineSelectsItsComponentAndEnablesTheListCommands) {
    const QString a = Add(ctShape, 10, 10, 50, 50);
    const QString b = Add(ctShape, 100, 700, 50, 50);
    Redraw();
    EXPECT_FALSE(Enabled(CommandId::ListMoveUp));
    Click(a, 12, 12);
    Click(b, 105, 705, true);
    ASSERT_TRUE(session.SelectFromComponentLine(a));
    EXPECT_EQ(Selected(), QStringList{a});
    EXPECT_EQ(session.ComponentLine(), a);
    EXPECT_TRUE(Enabled(CommandId::ListMoveUp));
    EXPECT_TRUE(Enabled(CommandId::ListRemove));
    ASSERT_TRUE(RunCommand(CommandId::ListMoveUp, session));
    EXPECT_EQ(C(a)->ZOrder(), 1);
    EXPECT_EQ(view.lines, (QStringList{a, b}));
    // The line of b, lower on the page, scrolls it into view.
    ASSERT_TRUE(session.SelectFromComponentLine(b));
    EXPECT_GT(doc.scrollTop(), 0);
    EXPECT_FALSE(session.SelectFromComponentLine("no such id"));
    ASSERT_TRUE(RunCommand(CommandId::ListRemove, session));
    EXPECT_EQ(page->ComponentCount(), 1);
    EXPECT_FALSE(Enabled(CommandId::ListRemove));
}

TEST_F(EditorSessionTest, GridAndGuideTogglesFollowTheSettings) {
    AppSettings& s = env.context().settings;
    const struct {
        CommandId id;
        bool AppSettings::*setting;
        const char* element; // shown on the surface while on
    } toggles[] = {
        {CommandId::ShowGrid, &AppSettings::ShowGrid, "GRIDDIV"},
        {CommandId::ShowGuide, &AppSettings::ShowGuide, "Guide"},
        {CommandId::SnapToGrid, &AppSettings::SnapToGrid, ""},
    };
    for (const auto& t : toggles) {
        const bool before = s.*t.setting;
        ASSERT_TRUE(RunCommand(t.id, session));
        EXPECT_EQ(s.*t.setting, !before);
        EXPECT_EQ(CommandChecked(Command(t.id), session), !before);
        if (*t.element) {
            EXPECT_EQ(bool(doc.item(t.element)), !before) << t.element;
        }
        ASSERT_TRUE(RunCommand(t.id, session));
        EXPECT_EQ(s.*t.setting, before);
        if (*t.element) {
            EXPECT_EQ(bool(doc.item(t.element)), before) << t.element;
        }
    }
    EXPECT_FALSE(session.Changed());
}
