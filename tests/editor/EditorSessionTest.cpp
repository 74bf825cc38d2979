// An editor session driven headless — no window, no browser engine — through
// the same surface events and command table the window uses: selecting,
// moving, deleting, stacking, the clipboard, undo and redo, the dialogs and
// the site commands with scripted answers.
#include "editor/EditorSession.h"
#include "editor/CommandTable.h"
#include "editor/cwRecovery.h"
#include "editor/EditorCommands.h"
#include "model/cwTemplates.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QImage>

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
    // The screen colour picker: the colours the pointer passes over, then a
    // click (or Escape).
    bool screenReadable = true;
    QStringList pointedColours;
    bool pickClicked = true;
    bool ScreenPickerAvailable() const override { return screenReadable; }
    bool RunScreenPicker(const std::function<void(const QString&)>& pointed) override {
        for (const QString& color : pointedColours)
            pointed(color);
        return pickClicked;
    }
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
    void RecentFilesChanged() override { ++recentRebuilds; }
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
    int recentRebuilds = 0;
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

    Outcome EditText(TXMLWebComponent& c, TXMLWebPage&) override {
        opened << "edit " + c.Id();
        return take(edits, c);
    }
    Outcome ComponentProperties(TXMLWebComponent& c, TXMLWebPage&) override {
        opened << "properties " + c.Id();
        return take(properties, c);
    }
    // The table editor's answers: the laid-out size on OK, none for Cancel.
    std::deque<std::optional<QSize>> tables;
    bool EditTable(TXMLWebComponent& c, TXMLWebPage&, QSize& size) override {
        opened << "table " + c.Id();
        if (tables.empty()) {
            ADD_FAILURE() << "unexpected table editor";
            return false;
        }
        const std::optional<QSize> answer = tables.front();
        tables.pop_front();
        if (!answer)
            return false;
        c.SetAttr("editcode", "edited");
        size = *answer;
        return true;
    }
    // The hyperlink dialog's answers; none left means Cancel.
    std::deque<HyperlinkValues> links;
    HyperlinkValues linkShown;
    bool Hyperlink(HyperlinkValues& link, TXMLWebPage&) override {
        opened << "hyperlink";
        linkShown = link;
        if (links.empty())
            return false;
        link = links.front();
        links.pop_front();
        return true;
    }
    std::deque<ShapeFill> fills;
    bool FillEffects(const TXMLWebComponent& c, ShapeFill& fill) override {
        opened << "fill " + c.Id();
        if (fills.empty())
            return false;
        fill = fills.front();
        fills.pop_front();
        return true;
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

    // The template chooser's answers (a site file, '' for Cancel) and the
    // save dialog's (a name, '' for Cancel); none left fails the test.
    std::deque<QString> templates;
    std::deque<QString> templateNames;
    QStringList proposedNames;
    QImage lastSnapshot;
    QString ChooseTemplate() override { return next(templates, "template chooser"); }
    bool SaveTemplate(const QImage& snapshot, QString& name) override {
        proposedNames << name;
        lastSnapshot = snapshot;
        name = next(templateNames, "template save dialog");
        return !name.isEmpty();
    }

private:
    static QString next(std::deque<QString>& answers, const char* what) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return QString();
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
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

// ---------------------------------------------------------------- site files

namespace {

// A picture component on the current page, its file a copy of a shipped
// picture in the test's folder.
QString AddPicture(TestEnvironment& env, TXMLWebPage& page, const QString& name) {
    const QString picture = env.tempPath(name);
    if (!QFileInfo::exists(picture))
        QFile::copy(ShippedDataDir() + "/Component/arrow.jpg", picture);
    auto c = page.NewComponent(ctImage);
    c->SetLeft(10);
    c->SetTop(10);
    c->SetWidth(40);
    c->SetHeight(40);
    c->SetAttr("src", picture);
    const QString id = c->Id();
    page.AddComponent(std::move(c));
    return id;
}

} // namespace

TEST_F(EditorSessionTest, NewAndOpenFollowTheQuestionsAndOldFilesBecomePages) {
    Add(ctText, 40, 50, 100, 30);
    session.RecordEdit("Insert Component");
    // No: the changes go, the new site has one empty page "index".
    messages.prepareAnswer(MsgAnswer::No);
    ASSERT_TRUE(RunCommand(CommandId::NewSite, session));
    EXPECT_EQ(PageNames(), QStringList{"index"});
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), 0);
    EXPECT_FALSE(session.Changed());
    EXPECT_EQ(view.caption, "Untitled - index");

    // An old-format file through Open: a new site, the question, then the
    // file as the page named after it.
    const QString home = env.tempPath("home.qlv");
    WriteAll(home, "<document><body><QuillonComponent type=\"4\" left=\"10\" top=\"10\" "
                   "width=\"50\" height=\"40\"/></body></document>");
    choices.prepareOpenFile(home);
    messages.prepareAnswer(MsgAnswer::Ok);
    ASSERT_TRUE(RunCommand(CommandId::Open, session));
    EXPECT_EQ(messages.texts().last(),
              "This is an old version Quillon file, \r\nimport it to current site now? ");
    EXPECT_EQ(PageNames(), (QStringList{"index", "home"}));
    EXPECT_EQ(session.CurrentSite()->FindPageByName("home")->ComponentCount(), 1);
    // An old-format file is not a recent site file.
    EXPECT_EQ(session.RecentFiles().Count(), 0);

    // index.qlv fills the untouched index page of a new site; again, it
    // becomes index2.
    messages.prepareAnswer(MsgAnswer::No);
    NewSiteCommand(session);
    const QString index = env.tempPath("index.qlv");
    QFile::copy(home, index);
    for (int i = 0; i < 2; ++i) {
        choices.prepareOpenFiles({index});
        EXPECT_EQ(ImportV1Command(session), 1);
    }
    EXPECT_EQ(PageNames(), (QStringList{"index", "index2"}));
    EXPECT_EQ(session.CurrentSite()->PageAt(0)->ComponentCount(), 1);
}

TEST_F(EditorSessionTest, ABackupIsAPackedCopyAndLeavesTheOpenSiteAsItWas) {
    AddPicture(env, *page, "arrow.jpg");
    const QString own = env.tempPath("shop.wss");
    ASSERT_TRUE(session.SaveSiteTo(own));
    const QByteArray ownBytes = ReadAll(own);
    session.RecordEdit("Edit");
    const QString caption = view.caption;

    QDir().mkpath(env.tempPath("backups"));
    const QString backup = env.tempPath("backups/shop-copy.wss");
    choices.prepareSaveFile(backup);
    ASSERT_TRUE(RunCommand(CommandId::SaveAsBackup, session));
    EXPECT_TRUE(QFileInfo::exists(env.tempPath("backups/images/arrow.jpg")));
    EXPECT_TRUE(ReadAll(backup).contains("DOV://images\\arrow.jpg"));
    // The open site: same file, still changed, its picture where it was.
    EXPECT_TRUE(session.Changed());
    EXPECT_EQ(session.SiteFileName(), own);
    EXPECT_EQ(view.caption, caption);
    EXPECT_EQ(page->ComponentAt(0)->GetAttr("src"), env.tempPath("arrow.jpg"));
    EXPECT_EQ(ReadAll(own), ownBytes);

    // The dialog opens as it was left; a backup never replaces the site's
    // own file.
    choices.prepareSaveFile(own);
    EXPECT_FALSE(SaveAsBackupCommand(session));
    EXPECT_EQ(choices.last().file.fileName, "shop-copy.wss");
    EXPECT_EQ(QDir(choices.last().file.folder), QDir(env.tempPath("backups")));
    EXPECT_TRUE(messages.texts().last().startsWith("A backup cannot replace"));
    EXPECT_EQ(ReadAll(own), ownBytes);

    // The backup opens with its picture from its own resource folder.
    messages.prepareAnswer(MsgAnswer::No);
    NewSiteCommand(session);
    session.OpenFile(backup);
    ASSERT_EQ(session.CurrentPage()->ComponentCount(), 1);
    EXPECT_EQ(QFileInfo(session.CurrentPage()->ComponentAt(0)->GetAttr("src")).canonicalFilePath(),
              QFileInfo(env.tempPath("backups/images/arrow.jpg")).canonicalFilePath());
}

TEST_F(EditorSessionTest, TemplatesTakeAFreeNameAndOpenAsANewUntitledSite) {
    AddPicture(env, *page, "logo.jpg");
    page->SetBodyAttr("backgroundcolor", "#ff0000");
    const QString own = env.tempPath("club.wss");
    ASSERT_TRUE(session.SaveSiteTo(own));
    const QString mine = env.folders().myTemplatesFolder;

    // Cancel writes nothing; then MyTemplate, then MyTemplate1.
    dialogs.templateNames = {"", "MyTemplate", "MyTemplate1"};
    ASSERT_TRUE(RunCommand(CommandId::SaveAsTemplate, session));
    EXPECT_FALSE(QFileInfo::exists(mine + "MyTemplate"));
    ASSERT_TRUE(SaveAsTemplateCommand(session));
    ASSERT_TRUE(SaveAsTemplateCommand(session));
    EXPECT_EQ(dialogs.proposedNames, (QStringList{"MyTemplate", "MyTemplate", "MyTemplate1"}));
    const QString saved = mine + "MyTemplate/MyTemplate.wss";
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_TRUE(QFileInfo::exists(mine + "MyTemplate1/MyTemplate1.wss"));
    EXPECT_TRUE(QFileInfo::exists(mine + "MyTemplate/images/logo.jpg"));
    // The open site is the same site in the same file, not changed.
    EXPECT_EQ(session.SiteFileName(), own);
    EXPECT_FALSE(session.Changed());

    // The chooser lists it with its picture: 134 x 131, the page's red
    // (no view draws here, so the picture is the page's colour).
    const std::vector<TemplateItem> items = ListTemplates({kMyTemplatesCategory, mine});
    ASSERT_EQ(items.size(), 2u);
    XmlDocument doc;
    ASSERT_EQ(doc.loadFile(saved), 0);
    const QImage thumb = DecodeThumbnail(GetAttr(doc.documentElement(), "templatepreview"));
    EXPECT_EQ(thumb.size(), QSize(134, 131));
    EXPECT_GT(thumb.pixelColor(67, 65).red(), 200);
    EXPECT_LT(thumb.pixelColor(67, 65).green(), 60);

    // New from Template: an untitled "New Site" without the picture, its
    // picture inside the template's folder; it is not a recent file.
    const int recent = session.RecentFiles().Count();
    dialogs.templates = {saved};
    ASSERT_TRUE(RunCommand(CommandId::NewFromTemplate, session));
    EXPECT_TRUE(session.SiteFileName().isEmpty());
    EXPECT_FALSE(session.Changed());
    EXPECT_EQ(session.CurrentSite()->SiteName(), "New Site");
    EXPECT_TRUE(session.CurrentSite()->TemplatePreview().isEmpty());
    EXPECT_EQ(view.caption, "Untitled - index");
    ASSERT_EQ(session.CurrentPage()->ComponentCount(), 1);
    EXPECT_EQ(QFileInfo(session.CurrentPage()->ComponentAt(0)->GetAttr("src")).canonicalFilePath(),
              QFileInfo(mine + "MyTemplate/images/logo.jpg").canonicalFilePath());
    EXPECT_EQ(session.RecentFiles().Count(), recent);

    // Save on it asks for a name.
    choices.prepareSaveFile(QString());
    EXPECT_FALSE(SaveCommand(session));
    EXPECT_EQ(choices.last().kind, ChoiceKind::SaveFile);
    EXPECT_TRUE(session.SiteFileName().isEmpty());

    // A cancelled chooser, like a template that does not load, leaves a new
    // empty site.
    dialogs.templates = {QString()};
    NewFromTemplateCommand(session);
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), 0);
    EXPECT_EQ(session.CurrentSite()->SiteName(), "New Site");
}

TEST_F(EditorSessionTest, RecentFilesFollowOpenAndSaveAsAndDropFilesThatAreGone) {
    const QString a = env.tempPath("a.wss");
    const QString b = env.tempPath("b.wss");
    choices.prepareSaveFile(b);
    ASSERT_TRUE(SaveAsCommand(session));
    choices.prepareSaveFile(a);
    ASSERT_TRUE(SaveAsCommand(session));
    EXPECT_EQ(session.RecentFiles().Items(), (QStringList{a, b}));
    // A plain save adds nothing.
    session.RecordEdit("Edit");
    ASSERT_TRUE(SaveCommand(session));
    EXPECT_EQ(session.RecentFiles().Count(), 2);

    // Opening b moves it up; the menu is rebuilt when the site closes.
    const int rebuilds = view.recentRebuilds;
    OpenRecentCommand(session, b);
    EXPECT_EQ(session.SiteFileName(), b);
    EXPECT_EQ(session.CurrentSite()->SiteName(), "b");
    EXPECT_EQ(session.RecentFiles().Items(), (QStringList{b, a}));
    EXPECT_EQ(view.recentRebuilds, rebuilds + 1);

    // A file that is gone: the message, the entry goes, the site stays.
    QFile::remove(a);
    OpenRecentCommand(session, a);
    EXPECT_EQ(messages.texts().last(), "File not exists!   ");
    EXPECT_EQ(session.RecentFiles().Items(), QStringList{b});
    EXPECT_EQ(session.SiteFileName(), b);
    EXPECT_EQ(view.recentRebuilds, rebuilds + 2);

    // An old-format file from the list starts a new site without asking.
    const QString old = env.tempPath("old.qlv");
    WriteAll(old, "<document><body/></document>");
    OpenRecentCommand(session, old);
    EXPECT_TRUE(session.SiteFileName().isEmpty());
    EXPECT_EQ(PageNames(), QStringList{"index"});
}

// ---------------------------------------------------------------- recovery

TEST_F(EditorSessionTest, RecoveryCopiesFollowTheChangesAndStayApartPerEditor) {
    TRecoveryStore store(env.folders().userFolder + "Recovery/");
    session.SetRecovery(&store);
    ASSERT_TRUE(AddNewPageCommand(session)); // changed: a copy
    ASSERT_TRUE(store.HasCopy());
    const QString own = env.tempPath("kept.wss");
    ASSERT_TRUE(session.SaveSiteTo(own));
    EXPECT_FALSE(store.HasCopy());
    // Unchanged, a page switch writes nothing.
    ASSERT_TRUE(session.ShowPage(session.CurrentSite()->PageAt(0)));
    EXPECT_FALSE(store.HasCopy());
    EXPECT_FALSE(session.WriteRecoveryCopy());

    const QString text = Add(ctText, 5, 5, 50, 20);
    session.RecordEdit("Insert Component");
    ASSERT_TRUE(session.WriteRecoveryCopy());
    // The copy is the site as Save would write it; the user's file is
    // untouched.
    TXMLWebSite copy(env.context());
    ASSERT_EQ(copy.LoadFromFile(store.CopyFile()), kLoadedSite);
    EXPECT_NE(copy.PageAt(0)->FindComponent(text), nullptr);
    TXMLWebSite saved(env.context());
    ASSERT_EQ(saved.LoadFromFile(own), kLoadedSite);
    EXPECT_EQ(saved.PageAt(0)->FindComponent(text), nullptr);

    // Another editor running on the same folder neither sees this copy as
    // left over nor writes into it.
    TRecoveryStore other(store.Folder());
    EXPECT_TRUE(other.LeftOver().empty());
    TXMLWebSite second(env.context());
    second.NewSite();
    ASSERT_TRUE(other.Write(second, QString()));
    EXPECT_NE(other.CopyFile(), store.CopyFile());
    EXPECT_TRUE(store.LeftOver().empty());

    // Copies off: nothing is written.
    env.context().settings.AutoSaveMinutes = 0;
    session.RecordEdit("Edit");
    EXPECT_FALSE(session.WriteRecoveryCopy());
    env.context().settings.AutoSaveMinutes = 2;

    // Closing the site takes this run's copy away.
    messages.prepareAnswer(MsgAnswer::No);
    NewSiteCommand(session);
    EXPECT_FALSE(store.HasCopy());
    session.SetRecovery(nullptr);
}

TEST_F(EditorSessionTest, AKilledEditorsChangesComeBackUnderTheSitesOwnName) {
    const QString own = env.tempPath("club.wss");
    ASSERT_TRUE(session.SaveSiteTo(own));
    const QByteArray ownBytes = ReadAll(own);
    const QString user = env.folders().userFolder;

    // An editor opens the site, edits it and is killed.
    auto crash = [&] {
        QProcess child;
        child.start(RECOVERY_CHILD, {user, ShippedDataDir(), own});
        EXPECT_TRUE(child.waitForStarted(10000));
        EXPECT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        EXPECT_TRUE(child.readAllStandardOutput().startsWith("ready"));
        child.kill(); // SIGKILL: nothing of the editor runs after this
        child.waitForFinished(10000);
    };
    crash();
    EXPECT_EQ(ReadAll(own), ownBytes); // the user's file is not touched

    TRecoveryStore store(user + "Recovery/");
    session.SetRecovery(&store);
    ASSERT_EQ(store.LeftOver().size(), 1u);
    messages.prepareAnswer(MsgAnswer::Yes);
    ASSERT_TRUE(OfferRecoveryCommand(session));
    EXPECT_EQ(messages.texts().last(),
              "Quillon V2 closed unexpectedly. Restore the unsaved changes of club.wss?");
    EXPECT_TRUE(session.Changed());
    EXPECT_EQ(session.SiteFileName(), own);
    EXPECT_EQ(session.RecentFiles().Item(0), own);
    EXPECT_EQ(view.caption, "club - index");
    EXPECT_EQ(PageNames(), (QStringList{"index", "page2"}));
    ASSERT_EQ(session.CurrentSite()->PageAt(0)->ComponentCount(), 1);
    EXPECT_EQ(session.CurrentSite()->PageAt(0)->ComponentAt(0)->GetAttr("html"),
              "Written just before the crash");
    // The old copy has gone over into this run's own.
    EXPECT_TRUE(store.LeftOver().empty());
    EXPECT_TRUE(store.HasCopy());
    // Save writes it into the site's own file and the copy goes.
    ASSERT_TRUE(SaveCommand(session));
    EXPECT_FALSE(store.HasCopy());
    TXMLWebSite reread(env.context());
    ASSERT_EQ(reread.LoadFromFile(own), kLoadedSite);
    EXPECT_EQ(reread.PageCount(), 2);

    // Answered No, the copy is deleted and nothing is opened.
    crash();
    ASSERT_EQ(store.LeftOver().size(), 1u);
    messages.prepareAnswer(MsgAnswer::No);
    EXPECT_FALSE(OfferRecoveryCommand(session));
    EXPECT_TRUE(store.LeftOver().empty());
    EXPECT_EQ(QDir(store.Folder()).entryList({"*.wss", "*.info"}, QDir::Files).size(), 0);
    session.SetRecovery(nullptr);
}

TEST_F(EditorSessionTest, BackupsAndTemplatesAskBeforeTakingFilesFromOutsideTheSite) {
    // A picture on a hidden path: it goes along only when the user says so.
    const QString hidden = env.tempPath(".private/key.jpg");
    QDir().mkpath(env.tempPath(".private"));
    QFile::copy(ShippedDataDir() + "/Component/arrow.jpg", hidden);
    auto c = page->NewComponent(ctImage);
    c->SetAttr("src", hidden);
    c->SetAttr("previewfile", hidden);
    page->AddComponent(std::move(c));
    QDir().mkpath(env.tempPath("site"));
    ASSERT_TRUE(session.SaveSiteTo(env.tempPath("site/own.wss")));

    struct Case {
        CommandId command;
        MsgAnswer answer;
        QString written; // the file the command writes
        bool writes;
    };
    const QString mine = env.folders().myTemplatesFolder;
    const Case cases[] = {
        {CommandId::SaveAsBackup, MsgAnswer::No, env.tempPath("backup/no.wss"), false},
        {CommandId::SaveAsTemplate, MsgAnswer::No, mine + "MyTemplate/MyTemplate.wss", false},
        {CommandId::SaveAsBackup, MsgAnswer::Yes, env.tempPath("backup/yes.wss"), true},
    };
    QDir().mkpath(env.tempPath("backup"));
    for (const Case& k : cases) {
        messages.clear();
        if (k.command == CommandId::SaveAsBackup)
            choices.prepareSaveFile(k.written);
        else
            dialogs.templateNames = {"MyTemplate"};
        messages.prepareAnswer(k.answer);
        ASSERT_TRUE(RunCommand(k.command, session));
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(
            messages.texts()[0].startsWith("This site uses files from outside its folder: "));
        EXPECT_EQ(QFileInfo::exists(k.written), k.writes) << k.written.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(env.tempPath("backup/images/key.jpg")));
    // Once agreed, the same files are not asked about again.
    messages.clear();
    dialogs.templateNames = {"MyTemplate"};
    ASSERT_TRUE(SaveAsTemplateCommand(session));
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(QFileInfo::exists(mine + "MyTemplate/images/key.jpg"));
}

// ---- component editing and the colour tools

TEST_F(EditorSessionTest, ColourOnAnEmptySelectionRecordsOnceThenNothing) {
    Redraw();
    const int steps = page->History().Count();
    EXPECT_TRUE(ApplyColourCommand(session, "#FF0000"));
    EXPECT_EQ(page->GetBodyAttr("backgroundcolor"), "#ff0000");
    EXPECT_EQ(doc.body().getAttribute("bgColor"), "#ff0000");
    EXPECT_EQ(session.CurrentColor(), "#ff0000");
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(LastStep(), "Change Bg Color");
    EXPECT_FALSE(ApplyColourCommand(session, "#ff0000"));
    EXPECT_EQ(page->History().Count(), steps + 1);
    // The button itself applies the current colour: nothing new either.
    ASSERT_TRUE(RunCommand(CommandId::ColorPicker, session));
    EXPECT_EQ(page->History().Count(), steps + 1);
}

TEST_F(EditorSessionTest, ColourGoesOnTheSelectionByType) {
    const QString rect = Add(ctShape, 10, 10, 80, 60);
    const QString text = Add(ctText, 100, 10, 80, 60);
    const QString nav = Add(ctNav, 200, 10, 80, 60);
    const QString round = Add(ctRoundRect, 300, 10, 80, 60);
    C(rect)->SetIntAttr("fillstyle", 5);
    C(rect)->SetAttr("fromcolor", "#000000");
    C(text)->SetAttr("bgcolor", "#00ff00");
    C(nav)->SetAttr("bgcolor", "#123456");
    Redraw();

    // A gradient rectangle becomes a plain fill of the colour.
    Click(rect, 20, 20);
    const int steps = page->History().Count();
    EXPECT_TRUE(ApplyColourCommand(session, "#0000ff"));
    EXPECT_EQ(C(rect)->GetIntAttr("fillstyle"), 0);
    EXPECT_EQ(C(rect)->GetAttr("bgcolor"), "#0000ff");
    EXPECT_EQ(doc.item(rect).backgroundColor(), "#0000ff");
    EXPECT_EQ(page->History().Count(), steps + 1);

    // A navigation bar and a text: only the text changes.
    Click(nav, 210, 20);
    Click(text, 110, 20, true);
    EXPECT_TRUE(ApplyColourCommand(session, "#ff0000"));
    EXPECT_EQ(C(text)->GetAttr("bgcolor"), "#ff0000");
    EXPECT_EQ(C(nav)->GetAttr("bgcolor"), "#123456");

    // "Default Color" on the text: no colour, the box transparent.
    Click(text, 110, 20);
    ASSERT_TRUE(RunCommand(CommandId::DefaultColor, session));
    EXPECT_EQ(C(text)->GetAttr("bgcolor"), "");
    EXPECT_EQ(doc.item(text).backgroundColor(), "");
    EXPECT_TRUE(CommandChecked(Command(CommandId::DefaultColor), session));
    EXPECT_EQ(LastStep(), "Change Bg Color");

    // A round rectangle keeps its colour in "fromcolor" with a new picture.
    Click(round, 310, 20);
    const QString before = C(round)->GetAttr("previewfile");
    EXPECT_TRUE(ApplyColourCommand(session, "#808000"));
    EXPECT_EQ(C(round)->GetAttr("fromcolor"), "#808000");
    EXPECT_EQ(C(round)->GetIntAttr("fillstyle"), 0);
    EXPECT_NE(C(round)->GetAttr("previewfile"), before);
    EXPECT_TRUE(QFileInfo::exists(C(round)->GetAttr("previewfile")));
}

TEST_F(EditorSessionTest, MoreColorsAndFillEffects) {
    const QString rect = Add(ctShape, 10, 10, 80, 60);
    const QString text = Add(ctText, 100, 10, 80, 60);
    Redraw();
    Click(text, 110, 20);
    choices.prepareColor(RGBColor(0x11, 0x22, 0x33));
    ASSERT_TRUE(RunCommand(CommandId::MoreColors, session));
    EXPECT_EQ(C(text)->GetAttr("bgcolor"), "#112233");
    choices.prepareColorCancel();
    ASSERT_TRUE(RunCommand(CommandId::MoreColors, session));
    EXPECT_EQ(C(text)->GetAttr("bgcolor"), "#112233");

    // Fill effects only for one shape.
    EXPECT_FALSE(CommandVisible(Command(CommandId::FillEffects), session));
    Click(rect, 20, 20);
    EXPECT_TRUE(CommandVisible(Command(CommandId::FillEffects), session));
    ShapeFill fill;
    fill.fromColor = RGBColor(255, 0, 0);
    fill.toColor = RGBColor(0, 0, 255);
    dialogs.fills.push_back(fill);
    const int steps = page->History().Count();
    ASSERT_TRUE(RunCommand(CommandId::FillEffects, session));
    EXPECT_EQ(C(rect)->GetIntAttr("fillstyle"), fill.FillStyle());
    EXPECT_EQ(C(rect)->GetAttr("fromcolor"), "#ff0000");
    EXPECT_TRUE(QFileInfo::exists(C(rect)->GetAttr("previewfile")));
    EXPECT_EQ(LastStep(), "Edit Component");
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(session.CurrentColor(), "");
    // Cancelled: nothing.
    ASSERT_TRUE(RunCommand(CommandId::FillEffects, session));
    EXPECT_EQ(page->History().Count(), steps + 1);
}

TEST_F(EditorSessionTest, ScreenPickerAppliesLiveAndRecordsOneStepAtTheEnd) {
    const QString text = Add(ctText, 100, 10, 80, 60);
    const QString round = Add(ctRoundRect, 300, 10, 80, 60);
    C(round)->SetAttr("fromcolor", "#ffffff");
    Redraw();
    Click(text, 110, 20);
    Click(round, 310, 20, true);
    const int steps = page->History().Count();
    view.pointedColours = {"#100000", "#200000", "#300000"};
    // Each colour shows while the pointer moves; none is a step.
    EXPECT_TRUE(BeginScreenPick(session));
    for (const QString& color : view.pointedColours) {
        ScreenPickColour(session, color);
        EXPECT_EQ(doc.item(text).backgroundColor(), color);
        EXPECT_EQ(page->History().Count(), steps);
    }
    EXPECT_TRUE(EndScreenPick(session, true));
    EXPECT_EQ(C(text)->GetAttr("bgcolor"), "#300000");
    // Round rectangles are not coloured while picking.
    EXPECT_EQ(C(round)->GetAttr("fromcolor"), "#ffffff");
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(LastStep(), "Change Bg Color");

    // Escape puts everything back and records nothing.
    view.pointedColours = {"#00ff00"};
    view.pickClicked = false;
    EXPECT_FALSE(ScreenPickerCommand(session));
    EXPECT_EQ(C(text)->GetAttr("bgcolor"), "#300000");
    EXPECT_EQ(doc.item(text).backgroundColor(), "#300000");
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_FALSE(session.Manipulation().Picking());

    // Hidden for one round rectangle, and where the screen cannot be read.
    session.Manipulation().ClearSelection();
    Click(round, 310, 20);
    EXPECT_FALSE(CommandVisible(Command(CommandId::ScreenColorPicker), session));
    Click(text, 110, 20);
    EXPECT_TRUE(CommandVisible(Command(CommandId::ScreenColorPicker), session));
    view.screenReadable = false;
    EXPECT_FALSE(CommandVisible(Command(CommandId::ScreenColorPicker), session));
}

TEST_F(EditorSessionTest, ThumbnailTwiceLeavesTheHistoryAlone) {
    const QString image = Add(ctImage, 10, 10, 80, 60);
    Redraw();
    Click(image, 20, 20);
    const int steps = page->History().Count();
    const bool changed = session.Changed();
    ASSERT_TRUE(RunCommand(CommandId::Thumbnail, session));
    EXPECT_EQ(C(image)->GetIntAttr("thumbnail"), 1);
    EXPECT_TRUE(CommandChecked(Command(CommandId::Thumbnail), session));
    ASSERT_TRUE(RunCommand(CommandId::Thumbnail, session));
    EXPECT_EQ(C(image)->GetIntAttr("thumbnail"), 0);
    EXPECT_EQ(page->History().Count(), steps);
    EXPECT_EQ(session.Changed(), changed);
}

TEST_F(EditorSessionTest, EditingAPictureTakesTheChosenFileOrNothing) {
    const QString image = Add(ctImage, 10, 10, 80, 60);
    C(image)->SetAttr("src", "/gone/old.png");
    Redraw();
    Click(image, 20, 20);
    const int steps = page->History().Count();

    const QString bad = env.tempPath("bad.png");
    WriteAll(bad, "not a picture");
    choices.prepareOpenFile(bad);
    EXPECT_FALSE(EditComponentCommand(session));
    EXPECT_EQ(messages.texts().last(), "Invalid image file type or with wrong extension.");
    EXPECT_EQ(C(image)->GetAttr("src"), "/gone/old.png");
    EXPECT_EQ(page->History().Count(), steps);

    const QString good = env.tempPath("good.png");
    QImage picture(33, 21, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(good));
    choices.prepareOpenFile(good);
    EXPECT_TRUE(EditComponentCommand(session));
    EXPECT_EQ(C(image)->GetAttr("src"), good);
    EXPECT_EQ(C(image)->GetAttr("previewfile"), good);
    EXPECT_EQ(C(image)->Width(), 33);
    EXPECT_EQ(C(image)->Height(), 21);
    EXPECT_EQ(C(image)->GetIntAttr("originwidth"), 33);
    EXPECT_EQ(doc.item(image).posWidth(), 33);
    EXPECT_EQ(LastStep(), "Edit Component");
    EXPECT_EQ(page->History().Count(), steps + 1);
    // The dialog starts at the stored picture.
    choices.prepareOpenFile(QString());
    EXPECT_FALSE(EditComponentCommand(session));
    EXPECT_EQ(choices.last().file.fileName, good);
}

TEST_F(EditorSessionTest, EditingByTypeTableMediaFlashAndErrors) {
    const QString table = Add(ctTable, 10, 10, 80, 60);
    const QString media = Add(ctEmbed, 100, 10, 80, 60);
    const QString flash = Add(ctFlash, 200, 10, 80, 60);
    const QString odd = Add(ctText, 300, 10, 80, 60);
    C(media)->SetIntAttr("embedtype", 2);
    C(odd)->SetIntAttr("type", 1);
    Redraw();

    // A table is 10 wider and 12 taller than its laid-out table.
    Click(table, 20, 20);
    dialogs.tables.push_back(QSize(200, 80));
    dialogs.tables.push_back(std::nullopt);
    EXPECT_TRUE(EditComponentCommand(session));
    EXPECT_EQ(C(table)->Width(), 210);
    EXPECT_EQ(C(table)->Height(), 92);
    EXPECT_EQ(LastStep(), "Edit Component");
    const int steps = page->History().Count();
    EXPECT_FALSE(EditComponentCommand(session));
    EXPECT_EQ(page->History().Count(), steps);

    // Media: the file dialog with the filter of its kind.
    const QString movie = env.tempPath("clip.wmv");
    WriteAll(movie, "x");
    choices.prepareOpenFile(movie);
    EXPECT_TRUE(EditComponentCommand(session, media));
    EXPECT_TRUE(choices.last().file.filter.startsWith("Windows Media Files"))
        << choices.last().file.filter;
    EXPECT_EQ(C(media)->GetAttr("src"), movie);

    // A file that is no Flash movie: the message, nothing changed.
    choices.prepareOpenFile(movie);
    EXPECT_FALSE(EditComponentCommand(session, flash));
    EXPECT_EQ(messages.texts().last(), "Invalid Flash File!");
    EXPECT_EQ(C(flash)->GetAttr("src"), "");

    // A type without an editor.
    EXPECT_FALSE(EditComponentCommand(session, odd));
    EXPECT_EQ(messages.texts().last(), "Error");
    EXPECT_EQ(page->History().Count(), steps + 1);
}

TEST_F(EditorSessionTest, LinkToWritesTheComponentLinkWithoutAStyle) {
    const QString image = Add(ctImage, 10, 10, 80, 60);
    const QString nav = Add(ctNav, 200, 10, 80, 60);
    C(image)->SetAttr("linkurl", "http://old.example/");
    C(image)->SetAttr("linkstyle", "menu");
    Redraw();
    Click(nav, 210, 20);
    EXPECT_FALSE(CommandEnabled(Command(CommandId::LinkTo), session));
    Click(image, 20, 20);
    ASSERT_TRUE(CommandEnabled(Command(CommandId::LinkTo), session));

    dialogs.links.push_back({"page://p9#top", "_blank", "ignored", "Go"});
    const int steps = page->History().Count();
    ASSERT_TRUE(RunCommand(CommandId::LinkTo, session));
    EXPECT_EQ(dialogs.linkShown.address, "http://old.example/");
    EXPECT_EQ(C(image)->GetAttr("linkurl"), "page://p9#top");
    EXPECT_EQ(C(image)->GetAttr("linktype"), "_blank");
    EXPECT_EQ(C(image)->GetAttr("linkstyle"), "");
    EXPECT_EQ(C(image)->GetAttr("linktitle"), "Go");
    EXPECT_EQ(LastStep(), "Edit Link");
    EXPECT_EQ(page->History().Count(), steps + 1);
    // OK without a change, and Cancel, record nothing.
    dialogs.links.push_back({"page://p9#top", "_blank", "", "Go"});
    ASSERT_TRUE(RunCommand(CommandId::LinkTo, session));
    ASSERT_TRUE(RunCommand(CommandId::LinkTo, session));
    EXPECT_EQ(page->History().Count(), steps + 1);
}
