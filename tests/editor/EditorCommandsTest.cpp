// The editor's commands on the real window: its menus, toolbar and context
// menu come from the command table and follow its rules; the Page Properties
// and Settings dialogs open modally, OK changes the page or the settings, and
// the surface and the history follow.
#include "editor/EditorCommands.h"
#include "app/ui/ColorButton.h"
#include "dialogs/ui/wBrowseLink.h"
#include "dialogs/ui/wComponentProperty.h"
#include "dialogs/ui/wEditorBody.h"
#include "dialogs/ui/wEditorFrame.h"
#include "dialogs/ui/wEditorHtmlCode.h"
#include "dialogs/ui/wEditorJavaScript.h"
#include "dialogs/ui/wEditorRollover.h"
#include "dialogs/ui/wEditorText.h"
#include "dialogs/ui/wImageBrowser.h"
#include "dialogs/ui/wTableNew.h"
#include "editor/ui/SurfaceView.h"
#include "editor/ui/wAlignment.h"
#include "editor/ui/wColorTools.h"
#include "editor/ui/wEditMain.h"
#include "editor/ui/wFlashOpen.h"
#include "editor/ui/wPhonePreview.h"
#include "editor/ui/wSettingGrid.h"
#include "graphics/ui/wCssEditor.h"
#include "graphics/ui/wNavbarTemplate.h"
#include "model/cwTemplates.h"
#include "graphics/ui/wShapeFillEffect.h"
#include "html/cwSiteExport.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "model/ui/wTemplateSave.h"
#include "model/ui/wTemplateSelect.h"
#include "publish/ui/wPublish.h"

#include "ModalSupport.h"
#include "SiteBuilder.h"
#include "SurfaceViewTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the command and, once its dialog is up, lets answer work on it.
template <typename Dialog>
bool RunWithDialog(QAction* action, const std::function<void(Dialog&)>& answer) {
    // The wait is registered before the trigger: if the command opens its dialog with exec,
    // trigger returns only after the dialog has closed, so answer must already be in place to act
    // on it from inside that loop. The result is whether a dialog of type Dialog was seen, so a
    // command that opens none makes the caller's ASSERT fail.
    const ModalWait wait = OnNextModal<Dialog>(answer);
    action->trigger();
    return wait.seen();
}

// Fixture for the dialog tests: one window, shown at 1000 by 700 and started with an empty path.
class EditorCommandsTest : public ::testing::Test {
protected:
    // The constructor waits until the surface has applied the first page, so every test begins
    // with a drawn surface to compare against.
    EditorCommandsTest() : window(env.context()) {
        window.resize(1000, 700);
        window.show();
        window.Start(QString());
        EXPECT_TRUE(window.SurfaceView()->waitUntilApplied());
    }

    // Members are built in declaration order, so env must stay above window: window's constructor
    // is handed env.context(). The recorder above window is also destroyed after it.
    TestEnvironment env;
    MessageRecorder messages;
    TfrmEditMain window;
};

TEST_F(EditorCommandsTest, PagePropertiesRedrawsTheBodyAndRecordsOneStep) {
    QAction* command = window.Action(CommandId::PageProperties);
    ASSERT_NE(command, nullptr);
    TXMLWebPage* page = window.CurrentPage();
    ASSERT_NE(page, nullptr);
    // The count is taken first, so the test checks the difference and not an absolute number of
    // steps.
    const int steps = page->History().Count();

    ASSERT_TRUE(RunWithDialog<TfrmEditorBody>(command, [](TfrmEditorBody& d) {
        // The yellow picked here, RGBColor(255, 255, 0), must come back as the string "#ffff00"
        // both in the page's body attribute and in the surface's body property, so colors[1] is
        // the control that feeds the background.
        d.controls().colors[1]->setColor(RGBColor(255, 255, 0));
        d.controls().title->setText("Home");
        d.controls().ok->click();
    }));
    EXPECT_EQ(page->GetBodyAttr("backgroundcolor"), "#ffff00");
    EXPECT_EQ(page->GetBodyAttr("title"), "Home");
    EXPECT_EQ(window.Surface().bodyProperty(BodyProperty::BgColor), "#ffff00");
    // Two fields changed in one OK still give exactly one undo step, with the caption checked
    // next.
    ASSERT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(page->History().UndoCaption(), "Edit Body Property");
    EXPECT_TRUE(window.Changed());

    // OK with nothing changed and Cancel record nothing.
    ASSERT_TRUE(RunWithDialog<TfrmEditorBody>(command,
                                              [](TfrmEditorBody& d) { d.controls().ok->click(); }));
    ASSERT_TRUE(RunWithDialog<TfrmEditorBody>(command, [](TfrmEditorBody& d) {
        d.controls().title->setText("Other");
        d.controls().cancel->click();
    }));
    // Checked only after both runs, so a step from either would show here; the "Other" typed
    // before Cancel never reaches the page.
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(page->GetBodyAttr("title"), "Home");
}

TEST_F(EditorCommandsTest, SettingsShowTheGridAndResizeTheGuide) {
    QAction* command = window.Action(CommandId::GridSettings);
    ASSERT_NE(command, nullptr);
    AppSettings& s = env.context().settings;
    // Preconditions: fresh settings have the grid off and no GRIDDIV element on the surface, so
    // the checks after OK show the dialog turned them on.
    ASSERT_FALSE(s.ShowGrid);
    ASSERT_FALSE(window.Surface().item("GRIDDIV"));

    ASSERT_TRUE(RunWithDialog<TfrmSettingGrid>(command, [](TfrmSettingGrid& d) {
        d.controls().displayGrid->setChecked(true);
        d.controls().gridSize->setValue(10);
        d.controls().displayGuide->setChecked(true);
        // The guide's size is typed as text and must come back as the integers 1024 and 768 on the
        // surface's Guide element.
        d.controls().guideWidth->setText("1024");
        d.controls().guideHeight->setText("768");
        d.controls().ok->click();
    }));
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_EQ(s.GridSize, 10);
    EXPECT_TRUE(window.Surface().item("GRIDDIV"));
    const TSurfaceElement guide = window.Surface().item("Guide");
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide.posWidth(), 1024);
    EXPECT_EQ(guide.posHeight(), 768);

    // Turning both boxes off again must leave item() unable to find either element, and ShowGrid
    // false.
    ASSERT_TRUE(RunWithDialog<TfrmSettingGrid>(command, [](TfrmSettingGrid& d) {
        d.controls().displayGrid->setChecked(false);
        d.controls().displayGuide->setChecked(false);
        d.controls().ok->click();
    }));
    EXPECT_FALSE(s.ShowGrid);
    EXPECT_FALSE(window.Surface().item("GRIDDIV"));
    EXPECT_FALSE(window.Surface().item("Guide"));
}

// Every action of the menu bar, the toolbar and the context menu, with its
// command.
std::vector<std::pair<QAction*, CommandId>> CommandActions(const QList<QAction*>& actions) {
    // Depth-first: a submenu's commands are spliced in where its entry stands, so the result
    // follows the order on screen. The submenu entry itself, separators and actions without a
    // command never appear.
    std::vector<std::pair<QAction*, CommandId>> found;
    for (QAction* a : actions) {
        // Reset on each turn; CommandOf fills it only for an action bound to a command.
        CommandId id{};
        if (a->menu()) {
            const auto inner = CommandActions(a->menu()->actions());
            found.insert(found.end(), inner.begin(), inner.end());
        } else if (TfrmEditMain::CommandOf(a, id)) {
            found.emplace_back(a, id);
        }
    }
    return found;
}

// Pages the program opens in the desktop's browser, caught instead.
class BrowserCatcher : public QObject {
    Q_OBJECT
public:
    // QDesktopServices sends each file: URL the program asks to open to this object's slot named
    // "open", so previews and help pages land in opened instead of a browser. The name resolves
    // only because open is declared as a slot.
    BrowserCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
    // Removed on destruction, so no later test routes URLs to an object that no longer exists.
    ~BrowserCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList opened;
public Q_SLOTS:
    // The local path is stored, so cases can compare file names with endsWith.
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

class CommandTableWindowTest : public ::testing::Test {
public:
    // Builds a one-page site "index" with a text block, a shape and a picture at lefts 40, 300 and
    // 500, all at top 40, and saves it as walk.wss.
    CommandTableWindowTest() : window(env.context()) {
        window.resize(1100, 760);
        window.show();
        // No wait here, unlike EditorCommandsTest: Fresh waits after it opens the site.
        window.Start(QString());
        sitePath = env.tempPath("walk.wss");
        SiteBuilder b(env.context());
        TXMLWebPage& page = b.addPage("index");
        // ids keeps the order text, shape, picture, so cases refer to them as 0, 1 and 2; the
        // z-order checks below rely on the same order, text at 0 and picture at 2.
        ids << b.addComponent(page, ctText, {40, 40, 120, 80}, {{"html", "Some words"}}).Id()
            << b.addComponent(page, ctShape, {300, 40, 120, 80}).Id()
            << b.addComponent(page, ctImage, {500, 40, 120, 80},
                              {{"src", ShippedDataDir() + "/Component/arrow.jpg"}})
                   .Id();
        // Saved once; each Fresh reloads this file, so what one case changed never carries into
        // the next, except the settings in env.context(), which the file does not hold.
        b.site.SaveToFile(sitePath);
    }

    // The site as saved, with the component of index `selected` (or none)
    // selected.
    void Fresh(int selected) {
        // Reopening replaces whatever site the previous case left, and the wait makes sure the
        // surface shows it before anything is selected on it.
        window.Session().OpenFile(sitePath);
        ASSERT_TRUE(window.SurfaceView()->waitUntilApplied());
        TManipulation& m = window.Session().Manipulation();
        m.ClearSelection();
        // A negative index leaves nothing selected; otherwise it indexes ids.
        if (selected >= 0)
            m.SelectPartner(m.PartnerOf(ids[selected]));
        // Cleared so a case's browser check sees only what its own command opened.
        browser.opened.clear();
    }
    TXMLWebPage* Page() { return window.CurrentPage(); }
    // Clears first, so the result is always exactly one selected component.
    void manipSelect(const QString& id) {
        TManipulation& m = window.Session().Manipulation();
        m.ClearSelection();
        m.SelectPartner(m.PartnerOf(id));
    }

    TestEnvironment env;
    MessageRecorder messages;
    // choicesBefore holds the recorder's count just before a command runs, so a case can tell that
    // exactly one new choice was asked.
    ChoiceRecorder choices;
    int choicesBefore = 0;
    // Declared above window, so its URL handler is in place for the whole life of the window and
    // removed only after the window is gone.
    BrowserCatcher browser;
    TfrmEditMain window;
    QString sitePath;
    QStringList ids; // text, shape, image
};

} // namespace

TEST_F(CommandTableWindowTest, EveryShownItemFollowsItsRuleAndRunsItsCommand) {
    // The rules, with nothing and then with the picture selected.
    for (int selected : {-1, 2}) {
        // Two passes: nothing selected, then the picture (index 2), so every rule that depends on
        // the selection is checked both ways.
        Fresh(selected);
        // States are recomputed first; the loop then compares each action with the table's rules
        // for the current session.
        window.UpdateCommandStates();
        QList<QAction*> shown = window.menuBar()->actions();
        shown += window.MainToolbar()->actions();
        shown += window.PagesToolbar()->actions();
        shown += window.ComponentsToolbar()->actions();
        // Menus are flattened to their command actions; the toolbars are read as they are.
        const auto actions = CommandActions(shown);
        ASSERT_FALSE(actions.empty());
        for (const auto& [action, id] : actions) {
            const CommandRow& row = Command(id);
            // Qt reports a hidden action as disabled.
            EXPECT_EQ(action->isEnabled(), CommandEnabled(row, window.Session()) &&
                                               CommandVisible(row, window.Session()))
                << row.caption;
            EXPECT_EQ(action->isVisible(), CommandVisible(row, window.Session())) << row.caption;
            EXPECT_EQ(action->isChecked(), CommandChecked(row, window.Session())) << row.caption;
            // Menu bar and toolbars take the caption computed with false; the context menu below
            // uses the one computed with true.
            EXPECT_EQ(action->text(), CommandCaption(row, window.Session(), false));
        }
        // The context menu, made for this selection.
        TSurfaceEvent e;
        // A context-menu event on the page body at screen point (200, 200) makes the window build
        // SurfaceMenu for the current selection.
        e.type = SurfaceEventType::ContextMenu;
        e.target = window.Surface().body();
        e.screenX = 200;
        e.screenY = 200;
        window.Session().HandleSurfaceEvent(e);
        ASSERT_NE(window.SurfaceMenu(), nullptr);
        const auto items = CommandActions(window.SurfaceMenu()->actions());
        ASSERT_FALSE(items.empty());
        for (const auto& [action, id] : items) {
            const CommandRow& row = Command(id);
            // Only visible commands are put into the context menu, so its enabled state must match
            // the enabled rule alone.
            EXPECT_TRUE(CommandVisible(row, window.Session())) << row.caption;
            EXPECT_EQ(action->isEnabled(), CommandEnabled(row, window.Session())) << row.caption;
            EXPECT_EQ(action->text(), CommandCaption(row, window.Session(), true));
        }
        // Closed so the next pass, and the cases below, start with no menu open.
        window.SurfaceMenu()->close();
    }

    // Each command through its own action, from a fresh site, with what it
    // does to show that it ran.
    struct Case {
        // The command that the case triggers through its own action.
        CommandId id;
        int selected; // index of the selected component, -1 for none
        // Polled after the trigger; true means the command's effect is there.
        std::function<bool(CommandTableWindowTest&)> ran;
        // What the command will ask: a dialog it opens (closed unanswered)
        // or a choice it makes (cancelled).
        std::function<void(CommandTableWindowTest&)> prepare = {};
    };
    // The dialog of type D opens (and is closed unanswered).
    ModalWait wait(nullptr);
    // Turns a factory into a prepare step: the dialog wait is registered before the trigger and
    // kept in the shared wait, which opened reads. Each dialog case closes its dialog with reject,
    // so nothing is changed.
    auto expectDialog = [&wait](auto closeIt) {
        return [&wait, closeIt](CommandTableWindowTest&) { wait = closeIt(); };
    };
    // The shared wait is overwritten by each dialog case's prepare, so opened always reports the
    // current case's dialog.
    auto opened = [&wait](CommandTableWindowTest&) { return wait.seen(); };
    auto reject = [](auto& d) { d.reject(); };
    // Passes only when the command asked exactly one new choice of the given kind; the answers
    // prepared are empty or cancelled, so no file is read or written.
    auto chose = [](ChoiceKind kind) {
        return [kind](CommandTableWindowTest& t) {
            return t.choices.count() == t.choicesBefore + 1 && t.choices.last().kind == kind;
        };
    };
    // The page holds n components afterwards (one more was inserted).
    auto count = [](int n) {
        // Three saved components plus the ones inserted: count(4) means one inserted, count(9) for
        // the sample form means six.
        return [n](CommandTableWindowTest& t) { return t.Page()->ComponentCount() == n; };
    };
    // Each case starts from Fresh with its selection; the loop below adds the extra setup some
    // commands need.
    const std::vector<Case> cases = {
        {CommandId::NewSite, -1,
         [](CommandTableWindowTest& t) { return t.window.Session().SiteFileName().isEmpty(); }},
        {CommandId::Open, -1, chose(ChoiceKind::OpenFile),
         [](CommandTableWindowTest& t) { t.choices.prepareOpenFile(QString()); }},
        {CommandId::Save, -1, [](CommandTableWindowTest& t) { return !t.window.Changed(); }},
        {CommandId::SaveAs, -1, chose(ChoiceKind::SaveFile),
         [](CommandTableWindowTest& t) { t.choices.prepareSaveFile(QString()); }},
        {CommandId::ImportV1, -1, chose(ChoiceKind::OpenFiles),
         [](CommandTableWindowTest& t) { t.choices.prepareOpenFiles({}); }},
        {CommandId::Export, -1, chose(ChoiceKind::Folder),
         [](CommandTableWindowTest& t) { t.choices.prepareFolder(QString()); }},
        {CommandId::Preview, -1,
         [](CommandTableWindowTest& t) {
             // Preview must hand exactly one file to the desktop, the page's index.html.
             return t.browser.opened.size() == 1 && t.browser.opened[0].endsWith("/index.html");
         }},
        {CommandId::Publish, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmPublish>(reject); })},
        {CommandId::PhonePreview, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmPhonePreview>(reject); })},
        {CommandId::InsertFromLibrary, -1,
         [](CommandTableWindowTest& t) {
             // The library panel must exist and be shown.
             return t.window.ImageLibrary() && t.window.ImageLibrary()->isVisible();
         }},
        {CommandId::LinkStyles, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmCssEditor>(reject); })},
        {CommandId::Copy, 0,
         [](CommandTableWindowTest& t) { return t.window.Session().ClipboardFilled(); }},
        {CommandId::Paste, 0,
         [](CommandTableWindowTest& t) { return t.Page()->ComponentCount() == 4; }},
        {CommandId::Cut, 0,
         [](CommandTableWindowTest& t) { return t.Page()->ComponentCount() == 2; }},
        {CommandId::Delete, 1,
         [](CommandTableWindowTest& t) { return t.Page()->ComponentCount() == 2; }},
        {CommandId::SelectAll, -1,
         [](CommandTableWindowTest& t) {
             // SelectAll with nothing selected must end with all three components selected.
             return t.window.Session().Manipulation().Selection().size() == 3;
         }},
        {CommandId::BringToFront, 0,
         [](CommandTableWindowTest& t) {
             // The text starts at z-order 0 of 0 to 2: to the front gives 2, one step forward
             // gives 1.
             return t.Page()->FindComponent(t.ids[0])->ZOrder() == 2;
         }},
        {CommandId::BringForward, 0,
         [](CommandTableWindowTest& t) {
             return t.Page()->FindComponent(t.ids[0])->ZOrder() == 1;
         }},
        {CommandId::SendToBack, 2,
         [](CommandTableWindowTest& t) {
             // The picture starts at z-order 2: to the back gives 0, one step backward gives 1.
             return t.Page()->FindComponent(t.ids[2])->ZOrder() == 0;
         }},
        {CommandId::SendBackward, 2,
         [](CommandTableWindowTest& t) {
             return t.Page()->FindComponent(t.ids[2])->ZOrder() == 1;
         }},
        {CommandId::Thumbnail, 2,
         [](CommandTableWindowTest& t) {
             // Thumbnail on the picture sets its integer attribute "thumbnail" to 1.
             return t.Page()->FindComponent(t.ids[2])->GetIntAttr("thumbnail") == 1;
         }},
        {CommandId::DrawText, -1,
         [](CommandTableWindowTest& t) { return t.window.Session().PendingDrawTool() == ctText; }},
        {CommandId::DrawShape, -1,
         [](CommandTableWindowTest& t) { return t.window.Session().PendingDrawTool() == ctShape; }},
        {CommandId::SiteContents, -1,
         [](CommandTableWindowTest& t) { return !t.window.SiteContents()->isVisible(); }},
        {CommandId::PageProperties, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmEditorBody>(reject); })},
        {CommandId::Properties, 1, opened,
         expectDialog([reject] { return OnNextModal<TfrmComponentProperty>(reject); })},
        {CommandId::GridSettings, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmSettingGrid>(reject); })},
        {CommandId::EditComponent, 0, opened,
         expectDialog([reject] { return OnNextModal<TfrmEditorText>(reject); })},
        {CommandId::Undo, 0,
         [](CommandTableWindowTest& t) { return t.Page()->ComponentCount() == 3; }},
        {CommandId::Redo, 0,
         [](CommandTableWindowTest& t) { return t.Page()->ComponentCount() == 2; }},
        {CommandId::Lock, 0,
         [](CommandTableWindowTest& t) { return t.Page()->FindComponent(t.ids[0])->Locked(); }},
        {CommandId::LockAll, -1,
         [](CommandTableWindowTest& t) { return t.Page()->FindComponent(t.ids[2])->Locked(); }},
        {CommandId::UnlockAll, -1,
         [](CommandTableWindowTest& t) { return !t.Page()->FindComponent(t.ids[2])->Locked(); }},
        {CommandId::ShowGrid, -1,
         [](CommandTableWindowTest& t) { return t.env.context().settings.ShowGrid; }},
        {CommandId::SnapToGrid, -1,
         [](CommandTableWindowTest& t) { return t.env.context().settings.SnapToGrid; }},
        {CommandId::ShowGuide, -1,
         [](CommandTableWindowTest& t) { return bool(t.window.Surface().item("Guide")); }},
        {CommandId::AddPage, -1,
         [](CommandTableWindowTest& t) { return t.window.CurrentPage()->Name() == "page2"; }},
        {CommandId::ClonePage, -1,
         [](CommandTableWindowTest& t) {
             // The clone of index becomes page2 and keeps all three components.
             return t.window.CurrentPage()->Name() == "page2" &&
                    t.window.CurrentPage()->ComponentCount() == 3;
         }},
        {CommandId::RemovePage, -1,
         [](CommandTableWindowTest& t) { return t.window.CurrentSite()->PageCount() == 1; }},
        {CommandId::RenamePage, -1,
         [](CommandTableWindowTest& t) {
             // Rename puts an editing line into the pages list; the check finds a visible
             // QLineEdit among its children.
             const auto* editor = t.window.PagesList()->findChild<QLineEdit*>();
             return editor && editor->isVisible();
         }},
        {CommandId::AlignLeft, 1,
         [](CommandTableWindowTest& t) { return t.Page()->FindComponent(t.ids[1])->Left() == 0; }},
        {CommandId::AlignRight, 0,
         [](CommandTableWindowTest& t) { return t.Page()->FindComponent(t.ids[0])->Left() > 500; }},
        {CommandId::AlignTop, 1,
         [](CommandTableWindowTest& t) { return t.Page()->FindComponent(t.ids[1])->Top() == 0; }},
        {CommandId::AlignBottom, 1,
         [](CommandTableWindowTest& t) { return t.Page()->FindComponent(t.ids[1])->Top() > 300; }},
        {CommandId::AlignDialog, 0, opened,
         expectDialog([reject] { return OnNextModal<TfrmAlignment>(reject); })},
        {CommandId::Group, 0,
         [](CommandTableWindowTest& t) {
             // The group's name must start with "gp".
             return t.Page()->FindComponent(t.ids[0])->GroupName().startsWith("gp");
         }},
        {CommandId::UnGroup, 0,
         [](CommandTableWindowTest& t) {
             // Set up below: text and shape grouped, then the text alone selected; the case passes
             // when the shape has no group name left while the text still has one.
             return t.Page()->FindComponent(t.ids[1])->GroupName().isEmpty() &&
                    !t.Page()->FindComponent(t.ids[0])->GroupName().isEmpty();
         }},
        {CommandId::ListMoveUp, 0,
         [](CommandTableWindowTest& t) {
             // The list's Move Up raises the text's z-order from 0 to 1; Move Down lowers the
             // picture's from 2 to 1.
             return t.Page()->FindComponent(t.ids[0])->ZOrder() == 1;
         }},
        {CommandId::ListMoveDown, 2,
         [](CommandTableWindowTest& t) {
             return t.Page()->FindComponent(t.ids[2])->ZOrder() == 1;
         }},
        {CommandId::ListRemove, 1,
         [](CommandTableWindowTest& t) { return t.Page()->ComponentCount() == 2; }},
        {CommandId::ListProperties, 1, opened,
         expectDialog([reject] { return OnNextModal<TfrmComponentProperty>(reject); })},
        {CommandId::InsertText, -1, count(4)},
        {CommandId::InsertPictures, -1, chose(ChoiceKind::OpenFiles),
         [](CommandTableWindowTest& t) { t.choices.prepareOpenFiles({}); }},
        {CommandId::ImageButton, -1, chose(ChoiceKind::OpenFiles),
         [](CommandTableWindowTest& t) { t.choices.prepareOpenFiles({}); }},
        {CommandId::InsertRectangle, -1, count(4)},
        {CommandId::InsertRoundRect, -1, count(4)},
        {CommandId::InsertEllipse, -1, count(4)},
        {CommandId::InsertNavBar, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmSelectNav>(reject); })},
        {CommandId::NavBarButton, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmSelectNav>(reject); })},
        {CommandId::InsertHorizontalLine, -1, count(4)},
        {CommandId::InsertTable, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmTableNew>(reject); })},
        {CommandId::InsertForm, -1, count(4)},
        {CommandId::InsertFormTextBox, -1, count(4)},
        {CommandId::InsertFormTextArea, -1, count(4)},
        {CommandId::InsertFormCheckBox, -1, count(4)},
        {CommandId::InsertFormRadio, -1, count(4)},
        {CommandId::InsertFormDropDown, -1, count(4)},
        {CommandId::InsertFormButton, -1, count(4)},
        {CommandId::InsertFormImageButton, -1, chose(ChoiceKind::OpenFile),
         [](CommandTableWindowTest& t) { t.choices.prepareOpenFile(QString()); }},
        {CommandId::InsertFormHidden, -1, count(4)},
        {CommandId::InsertSampleForm, -1, count(9)},
        {CommandId::InsertAudio, -1, chose(ChoiceKind::OpenFile),
         [](CommandTableWindowTest& t) { t.choices.prepareOpenFile(QString()); }},
        {CommandId::InsertWindowsMedia, -1, chose(ChoiceKind::OpenFile),
         [](CommandTableWindowTest& t) { t.choices.prepareOpenFile(QString()); }},
        {CommandId::InsertRealMedia, -1, chose(ChoiceKind::OpenFile),
         [](CommandTableWindowTest& t) { t.choices.prepareOpenFile(QString()); }},
        // Hidden in the menu: its action does nothing.
        {CommandId::InsertPublishingFile, -1,
         [](CommandTableWindowTest& t) {
             // Passes only when the action is hidden, no choice was asked and the page still holds
             // three components.
             return !t.window.Action(CommandId::InsertPublishingFile)->isVisible() &&
                    t.choices.count() == t.choicesBefore && t.Page()->ComponentCount() == 3;
         }},
        {CommandId::InsertFlash, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmFlashOpen>(reject); })},
        {CommandId::InsertMarquee, -1, count(4)},
        {CommandId::InsertRollover, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmEditorRollover>(reject); })},
        {CommandId::InsertScript, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmEditorJavaScript>(reject); })},
        {CommandId::InsertHtmlCode, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmEditorHtmlCode>(reject); })},
        {CommandId::InsertFrame, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmEditorFrame>(reject); })},
        {CommandId::InsertBookmark, -1, count(4)},
        {CommandId::NewFromTemplate, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmTemplateSelect>(reject); })},
        {CommandId::SaveAsBackup, -1, chose(ChoiceKind::SaveFile),
         [](CommandTableWindowTest& t) { t.choices.prepareSaveFile(QString()); }},
        {CommandId::SaveAsTemplate, -1, opened,
         expectDialog([reject] { return OnNextModal<TfrmTemplateSave>(reject); })},
        {CommandId::Help, -1,
         [](CommandTableWindowTest& t) {
             return t.browser.opened.size() == 1 &&
                    t.browser.opened[0].endsWith("/help/index.html");
         }},
        {CommandId::HomePage, -1,
         [](CommandTableWindowTest& t) {
             return t.browser.opened.size() == 1 && t.browser.opened[0].endsWith("/help/home.html");
         }},
        {CommandId::About, -1, opened, expectDialog([] {
             // The box must mention the GNU General Public License; it is accepted, not rejected.
             return OnNextModal<QMessageBox>([](QMessageBox& box) {
                 EXPECT_TRUE(box.text().contains("GNU General Public License"));
                 box.accept();
             });
         })},
        {CommandId::ColorsAndBorders, 1, opened,
         expectDialog([reject] { return OnNextModal<TfrmComponentProperty>(reject); })},
        {CommandId::LinkTo, 2, opened,
         expectDialog([reject] { return OnNextModal<TfrmBrowseLink>(reject); })},
        {CommandId::ColorPicker, -1,
         [](CommandTableWindowTest& t) {
             // With nothing selected, the current colour set in prepare (#ff0000) must end up as
             // the page's background colour.
             return t.Page()->GetBodyAttr("backgroundcolor") == "#ff0000";
         },
         [](CommandTableWindowTest& t) { t.window.Session().SetCurrentColor("#ff0000"); }},
        {CommandId::DefaultColor, 0,
         [](CommandTableWindowTest& t) {
             // prepare gives the text a green "bgcolor"; the command must empty it and leave
             // "Change Bg Color" as the latest undo step.
             return t.Page()->FindComponent(t.ids[0])->GetAttr("bgcolor").isEmpty() &&
                    t.Page()->History().UndoCaption() == "Change Bg Color";
         },
         [](CommandTableWindowTest& t) {
             t.Page()->FindComponent(t.ids[0])->SetAttr("bgcolor", "#00ff00");
         }},
        {CommandId::MoreColors, 0, chose(ChoiceKind::Color),
         [](CommandTableWindowTest& t) { t.choices.prepareColorCancel(); }},
        {CommandId::FillEffects, 1, opened,
         expectDialog([reject] { return OnNextModal<TfrmShapeFillEffect>(reject); })},
        {CommandId::ScreenColorPicker, 0, opened,
         expectDialog([reject] { return OnNextModal<TfrmScreenPicker>(reject); })},
        {CommandId::Exit, -1, [](CommandTableWindowTest& t) { return !t.window.isVisible(); }},
    };
    // Collects the id of each case that ran; the check at the end fails for any command in the
    // table without a case.
    QSet<int> covered;
    for (const Case& c : cases) {
        // Each case reloads the saved site and selects its component before the extra setup below.
        Fresh(c.selected);
        // Save needs a changed site, so that !Changed() afterwards shows Save ran.
        if (c.id == CommandId::Save)
            window.Session().RecordEdit("Edit");
        // Paste needs a filled clipboard: the selected text is copied first, so pasting gives 4
        // components.
        if (c.id == CommandId::Paste) {
            ASSERT_TRUE(CopyCommand(window.Session()));
        }
        TManipulation& manip = window.Session().Manipulation();
        // UnlockAll needs locked components, so the picture being unlocked afterwards shows it
        // ran.
        if (c.id == CommandId::UnlockAll)
            LockAllCommand(window.Session(), true);
        // RemovePage needs a second page; Ok is prepared for a message box the removal shows.
        if (c.id == CommandId::RemovePage) {
            ASSERT_TRUE(AddNewPageCommand(window.Session()));
            messages.prepareAnswer(MsgAnswer::Ok);
        }
        // AlignDialog gets the shape added to the selected text, so two components are selected.
        if (c.id == CommandId::AlignDialog)
            manip.SelectPartner(manip.PartnerOf(ids[1]));
        // The text and the shape are grouped, then the text alone is selected for UnGroup.
        if (c.id == CommandId::UnGroup) {
            manip.SelectPartner(manip.PartnerOf(ids[1]));
            ASSERT_TRUE(GroupCommand(window.Session()));
            manip.ClearSelection();
            manip.SelectPartner(manip.PartnerOf(ids[0]));
        }
        // Undo: the text is deleted first, so undoing brings back 3 components. Redo also undoes
        // that delete, so redoing removes the text again, leaving 2.
        if (c.id == CommandId::Undo || c.id == CommandId::Redo) {
            ASSERT_TRUE(DeleteSelectionCommand(window.Session()));
            if (c.id == CommandId::Redo)
                window.Session().Undo();
        }
        // prepare runs after the fixture steps, and choicesBefore is taken after it, so choices
        // made while preparing never count as the command's.
        if (c.prepare)
            c.prepare(*this);
        choicesBefore = choices.count();
        // States are recomputed after the setup changed the selection or the history.
        window.UpdateCommandStates();
        const CommandRow& row = Command(c.id);
        QAction* action = window.Action(c.id);
        // A command without a window action is looked up in the context menu built for the page
        // body.
        if (!action) { // a command of the context menu only
            TSurfaceEvent e;
            e.type = SurfaceEventType::ContextMenu;
            e.target = window.Surface().body();
            window.Session().HandleSurfaceEvent(e);
            for (const auto& [a, id] : CommandActions(window.SurfaceMenu()->actions()))
                if (id == c.id)
                    action = a;
        }
        ASSERT_NE(action, nullptr) << row.caption;
        // A hidden action counts as disabled; the case says what it does.
        ASSERT_TRUE(action->isEnabled() || !CommandVisible(row, window.Session())) << row.caption;
        // PumpUntil polls ran for up to 5000 ms, so effects that arrive through the event loop
        // count; the EXPECT then reports the caption of a case that did not run.
        action->trigger();
        PumpUntil([&] { return c.ran(*this); }, 5000);
        EXPECT_TRUE(c.ran(*this)) << row.caption;
        // A context menu opened for the lookup, or by the command, is closed before the next case.
        if (window.SurfaceMenu())
            window.SurfaceMenu()->close();
        covered.insert(int(c.id));
        // The toggles go back to where they were.
        if (c.id == CommandId::SiteContents || c.id == CommandId::ShowGrid ||
            c.id == CommandId::SnapToGrid || c.id == CommandId::ShowGuide)
            window.Action(c.id)->trigger();
    }
    // Every row of the command table must have a case.
    for (const CommandRow& row : CommandTable())
        EXPECT_TRUE(covered.contains(int(row.id))) << row.caption << " has no case";
}

namespace {

// The action of a command among actions (a menu's, a toolbar's).
QAction* Find(const QList<QAction*>& actions, CommandId wanted) {
    // First match in the flattened order; nullptr when the command is not among these actions.
    for (const auto& [action, id] : CommandActions(actions))
        if (id == wanted)
            return action;
    return nullptr;
}

// Compares the text with its & mnemonic, so callers pass names such as "&Arrange"; only top-level
// menus are searched.
QMenu* MenuTitled(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

} // namespace

TEST_F(CommandTableWindowTest, PagesAndAlignmentThroughThePanelAndTheMenusReachTheFile) {
    Fresh(-1);
    QMenu* pageMenu = window.PageMenu();
    QMenu* arrange = MenuTitled(window.menuBar(), "&Arrange");
    ASSERT_NE(pageMenu, nullptr);
    ASSERT_NE(arrange, nullptr);
    // The pages list has one top-level line with a child line per page.
    QTreeWidgetItem* root = window.PagesList()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    // True once the current page has this name and the surface has applied it.
    auto shown = [&](const QString& name) {
        return PumpUntil([&] { return window.CurrentPage()->Name() == name; }, 5000) &&
               window.SurfaceView()->waitUntilApplied();
    };

    // Add from the panel's toolbar, back to index through the Page menu's
    // page items, clone index through the Page menu.
    window.UpdateCommandStates();
    // Add Page from the panel's toolbar makes page2 current and selects its line, the second one.
    Find(window.PagesToolbar()->actions(), CommandId::AddPage)->trigger();
    ASSERT_TRUE(shown("page2"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(window.PagesList()->currentItem(), root->child(1));
    // The page entries of the Page menu are refreshed before they are read.
    window.FillPageItems();
    QStringList items;
    QAction* indexItem = nullptr;
    CommandId none{};
    // Page entries are the checkable actions without a command, which sets them apart from the
    // menu's checkable command toggles.
    for (QAction* a : pageMenu->actions())
        if (a->isCheckable() && !TfrmEditMain::CommandOf(a, none)) {
            items << a->text();
            if (a->text() == "index")
                indexItem = a;
        }
    EXPECT_EQ(items, (QStringList{"index", "page2"}));
    ASSERT_NE(indexItem, nullptr);
    indexItem->trigger();
    ASSERT_TRUE(shown("index"));
    // index is cloned as page3, page2 being taken, with its three components.
    Find(pageMenu->actions(), CommandId::ClonePage)->trigger();
    ASSERT_TRUE(shown("page3"));
    EXPECT_EQ(window.CurrentPage()->ComponentCount(), 3);

    // Rename the clone in its line; remove page2 from the toolbar.
    root->child(2)->setText(0, " About ");
    EXPECT_EQ(window.CurrentPage()->Name(), "About");
    EXPECT_EQ(window.windowTitle(), "walk - About");
    ASSERT_TRUE(window.SelectPageLine(1));
    ASSERT_TRUE(shown("page2"));
    window.UpdateCommandStates();
    messages.prepareAnswer(MsgAnswer::Ok);
    // Removing page2 leaves index shown and About on the second line.
    Find(window.PagesToolbar()->actions(), CommandId::RemovePage)->trigger();
    ASSERT_TRUE(shown("index"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->text(0), "About");

    // On About: the picture, the text and the shape spaced equally across
    // through Align..., then the picture alone to the top edge.
    ASSERT_TRUE(window.SelectPageLine(1));
    ASSERT_TRUE(shown("About"));
    TXMLWebPage* about = window.CurrentPage();
    // The clone keeps index's order: text at 0, shape at 1, picture at 2.
    const QString picture = about->ComponentAt(2)->Id();
    const QString shape = about->ComponentAt(1)->Id();
    TManipulation& manip = window.Session().Manipulation();
    // Picture, text, then shape are added to the selection.
    for (int i : {2, 0, 1})
        manip.SelectPartner(manip.PartnerOf(about->ComponentAt(i)->Id()));
    window.UpdateCommandStates();
    ASSERT_TRUE(RunWithDialog<TfrmAlignment>(Find(arrange->actions(), CommandId::AlignDialog),
                                             [](TfrmAlignment& d) {
                                                 d.controls().horizontal[4]->setChecked(true);
                                                 d.controls().ok->click();
                                             }));
    // The text stays at left 40 and the picture at 500, and the shape lands midway: (40 + 500) / 2
    // = 270.
    EXPECT_EQ(about->FindComponent(shape)->Left(), 270); // between 40 and 500
    // The surface shows the same left as the model.
    EXPECT_EQ(window.Surface().item(shape).posLeft(), 270);
    manip.ClearSelection();
    manip.SelectPartner(manip.PartnerOf(picture));
    window.UpdateCommandStates();
    Find(arrange->actions(), CommandId::AlignTop)->trigger();
    // Align Top with the picture alone moves it to top 0.
    EXPECT_EQ(about->FindComponent(picture)->Top(), 0);

    // Saved and read again, the file holds it all.
    ASSERT_TRUE(SaveCommand(window.Session()));
    // The saved file is read into a separate site object, so the checks see the file and not the
    // window's model.
    TXMLWebSite saved(env.context());
    ASSERT_EQ(saved.LoadFromFile(sitePath), kLoadedSite);
    ASSERT_EQ(saved.PageCount(), 2);
    EXPECT_EQ(saved.PageAt(0)->Name(), "index");
    EXPECT_EQ(saved.PageAt(1)->Name(), "About");
    EXPECT_EQ(saved.PageAt(1)->FindComponent(shape)->Left(), 270);
    EXPECT_EQ(saved.PageAt(1)->FindComponent(picture)->Top(), 0);
    // index's picture, found with the About picture's id, still sits at top 40: the clone's
    // components carry the original ids, and aligning on About left index untouched.
    EXPECT_EQ(saved.PageAt(0)->FindComponent(picture)->Top(), 40);
}

TEST_F(CommandTableWindowTest, TheListsLinesSelectAndDoubleClicksOpenProperties) {
    Fresh(-1);
    // The components list has one root line with a line per component.
    QTreeWidget* list = window.ComponentsList();
    QTreeWidgetItem* root = list->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 3);
    // The top line is the top of the stack: the picture.
    EXPECT_EQ(root->child(0)->text(0), ids[2]);
    list->setCurrentItem(root->child(1));
    const auto& selection = window.Session().Manipulation().Selection();
    ASSERT_EQ(selection.size(), 1);
    // Choosing a line selects that component alone.
    EXPECT_EQ(selection.front().id, ids[1]);
    // The root line is refused.
    list->setCurrentItem(root);
    // Making the root current is undone, and the shape's line stays current.
    EXPECT_EQ(list->currentItem(), root->child(1));
    // Move Up takes the line to the top and it stays the chosen one; Remove
    // leaves nothing selected (the next line is not chosen in its place).
    window.UpdateCommandStates();
    // The shape, at z-order 1, goes to the top line, above the picture.
    window.Action(CommandId::ListMoveUp)->trigger();
    EXPECT_EQ(root->child(0)->text(0), ids[1]);
    EXPECT_EQ(list->currentItem(), root->child(0));
    window.Action(CommandId::ListRemove)->trigger();
    EXPECT_EQ(Page()->ComponentCount(), 2);
    // selection refers to the live selection, so it shows the result of Remove.
    EXPECT_TRUE(selection.isEmpty());
    ASSERT_EQ(root->childCount(), 2);

    // A click on the surface selects the line of the clicked one.
    manipSelect(ids[0]);
    // Selecting through the manipulation moves the list's current line to the text.
    EXPECT_EQ(list->currentItem()->text(0), ids[0]);

    // Registered before the signal, since the dialog opens while the signal is handled.
    const ModalWait properties =
        OnNextModal<TfrmComponentProperty>([](TfrmComponentProperty& d) { d.reject(); });
    // The signal is emitted directly, as a double click on the text's line would.
    Q_EMIT list->itemDoubleClicked(root->child(0), 0);
    PumpUntil([&] { return properties.seen(); }, 5000);
    EXPECT_TRUE(properties.seen());
    const ModalWait body = OnNextModal<TfrmEditorBody>([](TfrmEditorBody& d) { d.reject(); });
    QTreeWidgetItem* pageLine = window.PagesList()->topLevelItem(0)->child(0);
    // A double click on the first page's line opens Page Properties.
    Q_EMIT window.PagesList()->itemDoubleClicked(pageLine, 0);
    PumpUntil([&] { return body.seen(); }, 5000);
    EXPECT_TRUE(body.seen());
}

TEST_F(CommandTableWindowTest, PhonePreviewShowsThePageAtAPhonesWidthAsAPhoneAsksForIt) {
    Fresh(-1);
    int width = 0;
    QString agent;
    QString file;
    // Inside the dialog: wait up to 10 seconds for the page to finish loading, then read its
    // width, user agent and file name before rejecting.
    const ModalWait wait = OnNextModal<TfrmPhonePreview>([&](TfrmPhonePreview& d) {
        PumpUntil(
            [&] { return RunScript(d.View(), "document.readyState").toString() == "complete"; },
            10000);
        width = RunScript(d.View(), "window.innerWidth").toInt();
        agent = RunScript(d.View(), "navigator.userAgent").toString();
        file = d.View()->url().fileName();
        d.reject();
    });
    // Run through RunCommand and the session, not through a window action.
    ASSERT_TRUE(RunCommand(CommandId::PhonePreview, window.Session()));
    ASSERT_TRUE(wait.seen());
    // The page is laid out at the dialog's phone width.
    EXPECT_EQ(width, TfrmPhonePreview::kPhoneWidth);
    EXPECT_TRUE(agent.contains("Mobile")) << agent.toStdString();
    EXPECT_EQ(file, "index.html");
}

#include "EditorCommandsTest.moc"

namespace {

// A menu as its items read: captions with their shortcuts after a tab, "-"
// for a separator, "NAME >" for a submenu.
QStringList MenuText(const QMenu* menu) {
    QStringList lines;
    for (const QAction* a : menu->actions()) {
        // Separators, submenu entries and plain captions are told apart in that order, so a
        // submenu never shows a shortcut.
        if (a->isSeparator())
            lines << "-";
        else if (a->menu())
            lines << a->text() + " >";
        else if (!a->shortcut().isEmpty())
            lines << a->text() + "\t" + a->shortcut().toString();
        else
            lines << a->text();
    }
    return lines;
}

} // namespace

TEST_F(CommandTableWindowTest, TheFileAndHelpMenusAndTheToolbarReadAsDesigned) {
    Fresh(-1);
    const QMenu* file = MenuTitled(window.menuBar(), "&File");
    ASSERT_NE(file, nullptr);
    // The whole File menu, order and separators included, must read exactly so.
    EXPECT_EQ(
        MenuText(file),
        (QStringList{"&New Site", "New Site from &Template...", "-", "&Open...\tCtrl+O",
                     "&Recent Files >", "-", "&Save\tCtrl+S", "Save &As...", "Save as &Backup...",
                     "Save as Template...", "-", "&Import >", "Export to &Html...", "-",
                     "Pre&view in Browser\tF5", "&Publish...\tF4", "-", "&Exit"}));
    const QMenu* help = MenuTitled(window.menuBar(), "&Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(MenuText(help),
              (QStringList{"&Quillon Help\tF1", "-", "Quillon &Home Page", "&About..."}));
    // Help must be the last top-level menu.
    EXPECT_EQ(window.menuBar()->actions().last()->text(), "&Help");

    // The toolbar: "New", the insert buttons and "Preview" with their own
    // text beside the icon, the others as icons.
    QStringList withText;
    for (QAction* a : window.MainToolbar()->actions()) {
        // Only tool buttons drawn with text beside the icon are counted; iconText keeps its & and
        // trailing spaces as listed.
        auto* button = qobject_cast<QToolButton*>(window.MainToolbar()->widgetForAction(a));
        if (button && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            withText << a->iconText();
    }
    EXPECT_EQ(withText, (QStringList{"&New ", "Text", "Image", "&Navigation Bar", "&Shape",
                                     "&Preview "}));
}

TEST_F(CommandTableWindowTest, ExportPreviewBackupAndTemplatesThroughTheMenusWriteTheirFiles) {
    Fresh(-1);
    QMenu* file = MenuTitled(window.menuBar(), "&File");
    ASSERT_NE(file, nullptr);
    // Each item must exist and be enabled; a missing one fails by EXPECT and is returned as null.
    auto item = [&](CommandId id) {
        QAction* a = Find(file->actions(), id);
        EXPECT_NE(a, nullptr);
        EXPECT_TRUE(a && a->isEnabled());
        return a;
    };
    window.UpdateCommandStates();

    // Export to Html into a folder chosen with "Select Export Folder".
    const QString out = env.tempPath("export");
    // The prepared folder is what the command gets; the choice's caption is checked next.
    choices.prepareFolder(out);
    item(CommandId::Export)->trigger();
    EXPECT_EQ(choices.last().caption, "Select Export Folder");
    EXPECT_TRUE(QFileInfo::exists(out + "/index.html"));
    const QByteArray exported = ReadAll(out + "/index.html");
    // Each component is exported as a div carrying its id.
    for (const QString& id : ids)
        EXPECT_TRUE(exported.contains(QString("<div id=\"%1\"").arg(id).toUtf8()))
            << id.toStdString();

    // Preview in Browser: the page into the preview folder, then opened.
    item(CommandId::Preview)->trigger();
    ASSERT_EQ(browser.opened.size(), 1);
    // Preview writes index.html into the preview folder and hands that file to the desktop.
    EXPECT_EQ(browser.opened[0], env.context().folders.previewFolder + "index.html");
    EXPECT_TRUE(QFileInfo::exists(browser.opened[0]));

    // Save as Backup: a packed copy; the window's caption and flag stay.
    window.Session().RecordEdit("Edit");
    const QString caption = window.windowTitle();
    const QString backup = env.tempPath("backup.wss");
    choices.prepareSaveFile(backup);
    item(CommandId::SaveAsBackup)->trigger();
    // The backup refers to the picture in its images folder, and the picture is copied into images
    // next to the backup.
    EXPECT_TRUE(ReadAll(backup).contains("DOV://images\\arrow.jpg"));
    EXPECT_TRUE(QFileInfo::exists(env.tempPath("images/arrow.jpg")));
    EXPECT_TRUE(window.Changed());
    EXPECT_EQ(window.windowTitle(), caption);

    // Save as Template: the dialog proposes MyTemplate and shows the page's
    // picture; its thumbnail is a picture of the page (the text block's
    // words and the shape, not a blank).
    Page()->SetBodyAttr("backgroundcolor", "#ffff00");
    // A yellow background is set on the page and applied to the surface, so the thumbnail has a
    // known colour.
    window.Session().Design().ApplyPageBody(*Page());
    QImage shown;
    QString proposed;
    // Inside the dialog: read the proposed name and the thumbnail, save a screenshot into the
    // build folder, then OK.
    const ModalWait save = OnNextModal<TfrmTemplateSave>([&](TfrmTemplateSave& d) {
        proposed = d.controls().name->text();
        shown = d.Thumbnail();
        const QImage shot = d.grab().toImage();
        shot.save(QString(QUILLON_BINARY_DIR) + "/template-save.png");
        d.controls().ok->click();
    });
    item(CommandId::SaveAsTemplate)->trigger();
    // Up to 60 seconds, since making the thumbnail renders the page.
    ASSERT_TRUE(PumpUntil([&] { return save.seen(); }, 60000));
    EXPECT_EQ(proposed, "MyTemplate");
    EXPECT_EQ(shown.size(), QSize(134, 131));
    const QString saved = env.folders().myTemplatesFolder + "MyTemplate/MyTemplate.wss";
    ASSERT_TRUE(QFileInfo::exists(saved));
    XmlDocument doc;
    ASSERT_EQ(doc.loadFile(saved), 0);
    // The thumbnail is read back from the "templatepreview" attribute of the saved file's root
    // element.
    const QImage thumb = DecodeThumbnail(GetAttr(doc.documentElement(), "templatepreview"));
    ASSERT_EQ(thumb.size(), QSize(134, 131));
    // The page's yellow, and the text block's words dark near its top left.
    const QColor middle = thumb.pixelColor(67, 100);
    // The pixel at (67, 100), mid-width and low, must be yellow: red and green above 200, blue
    // below 80.
    EXPECT_GT(middle.red(), 200);
    EXPECT_GT(middle.green(), 200);
    EXPECT_LT(middle.blue(), 80);
    int dark = 0;
    // The 30 by 30 top-left corner must hold more than 3 pixels darker than lightness 160, the
    // text's words.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (thumb.pixelColor(x, y).lightness() < 160)
                ++dark;
    EXPECT_GT(dark, 3) << "the thumbnail shows nothing of the page's text";
    EXPECT_TRUE(window.Changed()); // the open site is the same, still changed

    // New Site from Template: the chooser lists the categories with
    // MyTemplates last; the new template is there with its picture.
    messages.prepareAnswer(MsgAnswer::No); // do not save the changes
    const ModalWait choose = OnNextModal<TfrmTemplateSelect>([&](TfrmTemplateSelect& d) {
        const auto& categories = d.Categories();
        // MyTemplates must be the last category.
        EXPECT_EQ(categories.back().name, "MyTemplates");
        const QImage chooser = d.grab().toImage();
        chooser.save(QString(QUILLON_BINARY_DIR) + "/template-select.png");
        EXPECT_TRUE(d.SelectCategory("MyTemplates"));
        // The template just saved is the only one in MyTemplates.
        ASSERT_EQ(d.controls().thumbnails->count(), 1);
        // OK with nothing selected keeps the dialog open.
        d.controls().thumbnails->clearSelection();
        d.controls().ok->click();
        EXPECT_TRUE(d.isVisible());
        d.controls().thumbnails->setCurrentRow(0);
        d.grab().toImage().save(QString(QUILLON_BINARY_DIR) + "/template-select-mine.png");
        d.controls().ok->click();
    });
    item(CommandId::NewFromTemplate)->trigger();
    ASSERT_TRUE(PumpUntil([&] { return choose.seen(); }, 10000));
    ASSERT_TRUE(window.SurfaceView()->waitUntilApplied());
    // A site made from a template has no file yet, is named "New Site", holds the template's 3
    // components and counts as unchanged.
    EXPECT_TRUE(window.Session().SiteFileName().isEmpty());
    EXPECT_EQ(window.windowTitle(), "Untitled - index");
    EXPECT_EQ(window.CurrentSite()->SiteName(), "New Site");
    EXPECT_EQ(window.CurrentPage()->ComponentCount(), 3);
    EXPECT_FALSE(window.Changed());
}

TEST_F(CommandTableWindowTest, TheRecentFilesMenuListsSiteFilesAndOpensThem) {
    Fresh(-1);
    // Opened files are listed after the next close of a site, site files
    // only.
    window.RecentFiles().Add(env.tempPath("old.qlv"));
    const QString gone = env.tempPath("gone.wss");
    window.RecentFiles().Add(gone);
    messages.prepareAnswer(MsgAnswer::No);
    // Closing the site through New Site lists it; No is the answer to the prompt about unsaved
    // changes.
    NewSiteCommand(window.Session());
    QMenu* recent = window.RecentFilesMenu();
    ASSERT_NE(recent, nullptr);
    QStringList shown;
    for (QAction* a : recent->actions())
        shown << a->data().toString();
    // gone.wss, added last, comes first, then the walk file that Fresh opened; old.qlv is left
    // out.
    EXPECT_EQ(shown, (QStringList{gone, sitePath}));

    // A file that is gone is told and leaves the menu.
    recent->actions()[0]->trigger();
    // The text must match exactly, trailing spaces included.
    ASSERT_TRUE(PumpUntil([&] { return messages.texts().contains("File not exists!   "); }, 5000));
    // The missing file's entry is removed, leaving one.
    ASSERT_TRUE(PumpUntil([&] { return recent->actions().size() == 1; }, 5000));
    // The other opens the site.
    recent->actions()[0]->trigger();
    ASSERT_TRUE(PumpUntil([&] { return window.Session().SiteFileName() == sitePath; }, 5000));
    ASSERT_TRUE(window.SurfaceView()->waitUntilApplied());
    EXPECT_EQ(window.windowTitle(), "walk - index");
    EXPECT_EQ(window.CurrentPage()->ComponentCount(), 3);
}

TEST_F(CommandTableWindowTest, TheWindowKeepsARecoveryCopyOfAChangedSiteUntilItIsSaved) {
    Fresh(-1);
    ASSERT_TRUE(window.AutoSaveTimer()->isActive());
    // 2 * 60 * 1000 = 120000 ms, two minutes between recovery saves.
    EXPECT_EQ(window.AutoSaveTimer()->interval(), 2 * 60 * 1000);
    // With no change there is nothing to keep, and no copy is written.
    EXPECT_FALSE(window.AutoSaveNow()); // nothing changed
    window.Session().RecordEdit("Edit");
    ASSERT_TRUE(window.AutoSaveNow());
    ASSERT_TRUE(window.Recovery().HasCopy());
    TXMLWebSite copy(env.context());
    // The recovery copy loads as a site and holds the page's 3 components.
    ASSERT_EQ(copy.LoadFromFile(window.Recovery().CopyFile()), kLoadedSite);
    EXPECT_EQ(copy.PageAt(0)->ComponentCount(), 3);
    // Saving through the action removes the recovery copy.
    window.Action(CommandId::Save)->trigger();
    EXPECT_FALSE(window.Recovery().HasCopy());
}

// A picture linked to another page through "Link to...": the exported page
// links to that page's file.
TEST_F(CommandTableWindowTest, LinkToLinksAPictureToAnotherPage) {
    // Adding a page makes it current, so index is shown again and the picture reselected.
    Fresh(2);
    ASSERT_TRUE(AddNewPageCommand(window.Session()));
    const QString other = window.CurrentPage()->Name();
    window.Session().ShowPage(window.CurrentSite()->PageAt(0));
    ASSERT_TRUE(window.SurfaceView()->waitUntilApplied());
    manipSelect(ids[2]);
    window.UpdateCommandStates();
    QAction* link = window.Action(CommandId::LinkTo);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->isEnabled());
    ASSERT_TRUE(RunWithDialog<TfrmBrowseLink>(link, [&other](TfrmBrowseLink& d) {
        // a component's link has no text link style
        EXPECT_FALSE(d.controls().styleGroup->isVisible());
        EXPECT_EQ(d.controls().kind->currentIndex(), int(LinkKind::Page));
        // The new page is chosen by its name in the address box.
        d.controls().address->setCurrentIndex(d.controls().address->findText(other));
        d.controls().title->setText("More");
        d.controls().ok->click();
    }));
    TXMLWebComponent* picture = Page()->FindComponent(ids[2]);
    EXPECT_TRUE(picture->GetAttr("linkurl").startsWith("page://"));
    EXPECT_EQ(Page()->History().UndoCaption(), "Edit Link");

    const QString out = env.tempPath("out");
    QDir().mkpath(out);
    QStringList pairs;
    // The site is exported into out with "images" as the pictures folder.
    ASSERT_TRUE(ExportSite(*window.CurrentSite(), out, "images", pairs, false, {}));
    const QString html = QString::fromLatin1(ReadAll(out + "/" + Page()->PageFileName()));
    const QString target = window.CurrentSite()->PageAt(1)->PageFileName();
    // The exported link points at the other page's file name, with the title typed in the dialog.
    EXPECT_TRUE(html.contains("href=\"" + target + "\"")) << html.toStdString();
    EXPECT_TRUE(html.contains("title=\"More\"")) << html.toStdString();
}

// The colour bar under the pot moves one pixel up and left while the button
// is hovered or pressed (the Active picture), as a pressed key would.
TEST(ColorButtonIconTest, TheBarMovesUpAndLeftWhenTheButtonIsActive) {
    // The icon for red, drawn at 28 by 24 pixels at scale 1 in both modes.
    const QIcon icon = CurrentColorIcon("#ff0000");
    const QImage normal = icon.pixmap(QSize(28, 24), 1.0, QIcon::Normal).toImage();
    const QImage active = icon.pixmap(QSize(28, 24), 1.0, QIcon::Active).toImage();
    const QColor red(255, 0, 0);
    // Normal: the bar's pixel at (6, 23) is red and (5, 18) is not; Active: (5, 18) is red and
    // (25, 23) is not.
    EXPECT_EQ(normal.pixelColor(6, 23), red);
    EXPECT_NE(normal.pixelColor(5, 18), red);
    EXPECT_EQ(active.pixelColor(5, 18), red);
    EXPECT_NE(active.pixelColor(25, 23), red);
}
