// The editing state of one editor window, without the window: the open site
// and its file, the changed flag, the current page, the surface document, the
// design surface and its manipulation, the component clipboard and the single
// recording point of every edit. The commands (EditorCommands.h) are
// functions over a session; the window shows it and forwards events, and a
// test drives it headless with a surface document of its own.
#pragma once

#include "app/AppSettings.h"
#include "app/cwMruManager.h"
#include "common/gwChoices.h"
#include "dialogs/ImageLibrary.h"
#include "editor/cwDesignSurface.h"
#include "editor/cwManipulation.h"
#include "editor/cwSurfaceDocument.h"
#include "editor/GridSettings.h"
#include "graphics/ShapeFill.h"
#include "model/cwClipBoard.h"

#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TXMLWebComponent;
class TXMLWebPage;
class TXMLWebSite;
class TRecoveryStore;
struct RecoveryCopy;
enum class CommandId;

// What the session asks of whatever shows it (the window). Every call is
// optional: a headless session runs without one.
class TEditorView {
public:
    virtual ~TEditorView() = default;
    virtual void SetStatusText(int panel, const QString& text) {
        Q_UNUSED(panel);
        Q_UNUSED(text);
    }
    virtual void FocusSurface() {}
    // The pages list starts over from the site (the session then shows its
    // first page).
    virtual void PagesListChanged() {}
    // A page was added at the end of the site (import).
    virtual void PageLineAdded(TXMLWebPage* page) { Q_UNUSED(page); }
    // The root line shows the site's name.
    virtual void SiteNameChanged(const QString& name) { Q_UNUSED(name); }
    // The page's line is the current line (without showing it again).
    virtual void PageLineCurrent(TXMLWebPage* page) { Q_UNUSED(page); }
    // The line of the page with this id is gone (the page was removed).
    virtual void PageLineRemoved(const QString& pageId) { Q_UNUSED(pageId); }
    // The page's line (and the components list's root, when it is the
    // current page) shows the page's name again.
    virtual void PageLineRenamed(TXMLWebPage* page) { Q_UNUSED(page); }
    // The page's line opens for editing its name.
    virtual void EditPageLine(TXMLWebPage* page) { Q_UNUSED(page); }
    virtual void ComponentListReset(const QString& pageName) { Q_UNUSED(pageName); }
    virtual void ComponentListAdd(TXMLWebComponent* component) { Q_UNUSED(component); }
    virtual void ComponentListRemove(const QString& id) { Q_UNUSED(id); }
    // The list's lines, in this order (highest z-order first).
    virtual void ComponentListOrder(const QStringList& ids) { Q_UNUSED(ids); }
    virtual void SelectComponentLine(const QString& id) { Q_UNUSED(id); }
    virtual void CaptionChanged(const QString& caption) { Q_UNUSED(caption); }
    // Enabled, checked and visible states of the commands may have changed.
    virtual void CommandStatesChanged() {}
    virtual void ShowContextMenu(int screenX, int screenY) {
        Q_UNUSED(screenX);
        Q_UNUSED(screenY);
    }
    // The surface shows "about:blank" again; returns once it has loaded.
    virtual void LoadBlankSurface() {}
    // The surface has finished loading its host page (pages can be shown).
    virtual bool SurfaceReady() const { return true; }
    // Runs a command after the event being handled is done (a dialog must
    // not open inside a surface event). The default runs it at once.
    virtual void RunLater(std::function<void()> work) { work(); }
    virtual void CloseWindow() {}
    // The Site Contents panel is shown or hidden.
    virtual void ShowSiteContents(bool on) { Q_UNUSED(on); }
    // Long work shows how far it is (done of total, text naming the step);
    // false once the user asked to stop. ProgressDone closes the display.
    virtual bool Progress(const QString& title, const QString& text, int done, int total) {
        Q_UNUSED(title);
        Q_UNUSED(text);
        Q_UNUSED(done);
        Q_UNUSED(total);
        return true;
    }
    virtual void ProgressDone() {}
    // Opens a page the program wrote in the desktop's browser.
    virtual void OpenInBrowser(const QString& path) { Q_UNUSED(path); }
    // The pages list shows each page's name anew.
    virtual void PageNamesChanged() {}
    // The width of the screen the editor shows on, in pixels.
    virtual int ScreenWidth() const { return 1024; }
    // The "Recent Files" submenu is made anew from the recent files list.
    virtual void RecentFilesChanged() {}
    // The current page's whole content drawn into a picture (the hidden
    // second view); a null picture when it cannot be drawn.
    virtual QImage PageSnapshot() { return QImage(); }
    // Shows the picture library window, made on first use.
    virtual void ShowImageLibrary() {}
    // The picture last double-clicked or dragged in the library window;
    // false when there is no such window or nothing was picked yet.
    virtual bool LibraryPicture(TLibraryPicture& picture) const {
        Q_UNUSED(picture);
        return false;
    }
    // The screen colour picker can run here (the screen can be read).
    virtual bool ScreenPickerAvailable() const { return false; }
    // Runs the screen colour picker: pointed reports each colour ("#rrggbb")
    // under the pointer as it moves. True when the user picked (clicked),
    // false when cancelled (Escape) or the screen could not be read.
    virtual bool RunScreenPicker(const std::function<void(const QString& color)>& pointed) {
        Q_UNUSED(pointed);
        return false;
    }
};

// What the hyperlink dialog edits: a component's link or a text link.
struct HyperlinkValues {
    QString address; // stored form ("page://id#bookmark", "http://...")
    QString target;
    QString style; // link style class; '' for components
    QString title;
    bool operator==(const HyperlinkValues&) const = default;
};

// The dialogs the commands open. The window answers with the real dialogs,
// a test from a script. Each dialog edits a copy and writes on OK only.
class TEditorDialogs {
public:
    virtual ~TEditorDialogs() = default;
    enum class Outcome { Cancelled, Unchanged, Changed };
    // The content editors of the types that have one; EditComponentCommand
    // chooses by type. Each writes the component on OK only.
    // Text blocks and marquees.
    virtual Outcome EditText(TXMLWebComponent& component, TXMLWebPage& page) {
        Q_UNUSED(component);
        Q_UNUSED(page);
        return Outcome::Cancelled;
    }
    // Tables: on OK the stored forms are written and size is the table's
    // laid-out size (the command sizes the component from it).
    virtual bool EditTable(TXMLWebComponent& component, TXMLWebPage& page, QSize& size) {
        Q_UNUSED(component);
        Q_UNUSED(page);
        Q_UNUSED(size);
        return false;
    }
    virtual Outcome EditNavBar(TXMLWebComponent& component, TXMLWebSite& site) {
        Q_UNUSED(component);
        Q_UNUSED(site);
        return Outcome::Cancelled;
    }
    // Scripts: the property dialog until the script dialog takes them.
    virtual Outcome EditScript(TXMLWebComponent& component, TXMLWebPage& page, TXMLWebSite& site) {
        Q_UNUSED(site);
        return ComponentProperties(component, page);
    }
    virtual Outcome EditHtmlCode(TXMLWebComponent& component) {
        Q_UNUSED(component);
        return Outcome::Cancelled;
    }
    virtual Outcome EditRollover(TXMLWebComponent& component, TXMLWebPage& page) {
        Q_UNUSED(component);
        Q_UNUSED(page);
        return Outcome::Cancelled;
    }
    virtual Outcome EditFrame(TXMLWebComponent& component, TXMLWebPage& page) {
        Q_UNUSED(component);
        Q_UNUSED(page);
        return Outcome::Cancelled;
    }
    virtual Outcome ComponentProperties(TXMLWebComponent& component, TXMLWebPage& page) = 0;
    // The property dialog with its "Colors and Borders" tab in front.
    virtual Outcome ColorsAndBorders(TXMLWebComponent& component, TXMLWebPage& page) {
        Q_UNUSED(component);
        Q_UNUSED(page);
        return Outcome::Cancelled;
    }
    // The hyperlink dialog on page's site, without its text-link style group
    // (a component's link); false when cancelled.
    virtual bool Hyperlink(HyperlinkValues& link, TXMLWebPage& page) {
        Q_UNUSED(link);
        Q_UNUSED(page);
        return false;
    }
    // The fill effects dialog on a shape; false when cancelled.
    virtual bool FillEffects(const TXMLWebComponent& component, ShapeFill& fill) {
        Q_UNUSED(component);
        Q_UNUSED(fill);
        return false;
    }
    virtual Outcome PageProperties(TXMLWebPage& page) = 0;
    // The grid and guide settings; false when cancelled. On OK the settings
    // are already written and result says what the surface must follow.
    virtual bool GridSettings(GridSettingsResult& result) = 0;
    // The publish dialog on the site; true when the run changed a page's
    // name or extension (the site is then changed).
    virtual bool Publish(TXMLWebSite& site, int currentPage, const QString& siteFile) {
        Q_UNUSED(site);
        Q_UNUSED(currentPage);
        Q_UNUSED(siteFile);
        return false;
    }
    // The text-link style sheet editor; true when OK changed the styles.
    virtual bool LinkStyles(TXMLWebSite& site) {
        Q_UNUSED(site);
        return false;
    }
    // The page at path (a preview file) in a phone-sized view of the
    // browser engine, as a phone's browser asks for it.
    virtual void PhonePreview(const QString& path) { Q_UNUSED(path); }
    // The Alignment dialog: the horizontal and vertical choices (AlignChoice,
    // EditorCommands.h), both "no change" at start; false when cancelled.
    virtual bool Alignment(int& horizontal, int& vertical) {
        Q_UNUSED(horizontal);
        Q_UNUSED(vertical);
        return false;
    }

    // ---- inserting: each works on a new component that is not placed yet
    // and answers false when cancelled.
    // The style chooser, then the bar editor on the chosen style (its style
    // button reads "&Back"); on OK the bar is written into component.
    virtual bool InsertNavigationBar(TXMLWebComponent& component, TXMLWebSite& site) {
        Q_UNUSED(component);
        Q_UNUSED(site);
        return false;
    }
    // The new-table dialog, then the table editor; on OK component holds
    // the table and its size.
    virtual bool InsertTable(TXMLWebComponent& component, TXMLWebPage& page) {
        Q_UNUSED(component);
        Q_UNUSED(page);
        return false;
    }
    // The Flash movie dialog starting in folder: the chosen file, or empty.
    // The default asks through the file choice interface.
    virtual QString ChooseFlashMovie(const QString& folder);
    // The rollover editor; on OK the component holds its pictures, link,
    // text and sound, and secondPicture is the size of its mouse-over
    // picture.
    virtual bool InsertRollover(TXMLWebComponent& component, QSize& secondPicture) {
        Q_UNUSED(component);
        Q_UNUSED(secondPicture);
        return false;
    }
    // The script library; on OK component holds every attribute of the
    // chosen entry, adapted.
    virtual bool InsertScript(TXMLWebComponent& component, TXMLWebPage& page) {
        Q_UNUSED(component);
        Q_UNUSED(page);
        return false;
    }
    // The HTML code editor; on OK "script" holds the code.
    virtual bool InsertHtmlCode(TXMLWebComponent& component) {
        Q_UNUSED(component);
        return false;
    }
    // The inline frame editor of page.
    virtual bool InsertFrame(TXMLWebComponent& component, TXMLWebPage& page) {
        Q_UNUSED(component);
        Q_UNUSED(page);
        return false;
    }
    // The hint window with text; true when "Don't show this message again"
    // was ticked when it closed.
    virtual bool Hint(const QString& text) {
        Q_UNUSED(text);
        return false;
    }
    // The template chooser on the shipped categories and the user's own;
    // the chosen site file, '' when cancelled.
    virtual QString ChooseTemplate() { return QString(); }
    // The template save dialog showing the snapshot; name comes in as the
    // proposed name and leaves as the confirmed one. False when cancelled.
    virtual bool SaveTemplate(const QImage& snapshot, QString& name) {
        Q_UNUSED(snapshot);
        Q_UNUSED(name);
        return false;
    }
    // The about box (version and licence), modal.
    virtual void About() {}
};

class TEditorSession : private TSurfaceListener, private TManipulationHost {
public:
    // document is the surface document the view shows; context (settings,
    // folders) and document must outlive the session.
    TEditorSession(TSurfaceDocument& document, AppContext& context);
    ~TEditorSession() override;
    TEditorSession(const TEditorSession&) = delete;
    TEditorSession& operator=(const TEditorSession&) = delete;

    void SetView(TEditorView* view);
    void SetDialogs(TEditorDialogs* dialogs) { m_dialogs = dialogs; }
    TEditorDialogs* Dialogs() const { return m_dialogs; }
    TEditorView& View() const { return m_view ? *m_view : m_quietView; }
    // The component clipboard (the system clipboard in the editor).
    void SetClipboardBackend(ClipboardBackend* backend);

    // The recent site files (the program's list; the session keeps one of
    // its own until it is given one).
    void SetRecentFiles(TMRUManager* list) { m_recent = list ? list : &m_ownRecent; }
    TMRUManager& RecentFiles() const { return *m_recent; }
    // Where the recovery copies of this run go; none without a store.
    void SetRecovery(TRecoveryStore* store) { m_recovery = store; }
    TRecoveryStore* Recovery() const { return m_recovery; }

    // ---- state
    AppContext& Context() const { return *m_context; }
    TXMLWebSite* CurrentSite() const { return m_site.get(); }
    TXMLWebPage* CurrentPage() const { return m_currentPage; }
    QString SiteFileName() const { return m_siteFileName; }
    bool Changed() const { return m_changed; }
    TSurfaceDocument& Surface() const { return *m_doc; }
    TDesignSurface& Design() { return m_design; }
    const TDesignSurface& Design() const { return m_design; }
    TManipulation& Manipulation() { return m_manip; }
    const TManipulation& Manipulation() const { return m_manip; }
    TQuillonClipBoard& Clipboard() { return *m_clip; }
    bool ClipboardFilled() const { return m_clip && !m_clip->IsEmpty(); }
    // Plain text another program put on the clipboard ('' when none).
    QString ClipboardText() const;
    // Something can be pasted: the component clipboard, or text on the
    // clipboard's backend.
    bool PasteAvailable() const override;
    // Edits are refused while a page loads or a dialog edits a component.
    bool Busy() const;
    // "name - page": the site file name without folder and extension, or
    // "Untitled".
    QString CaptionText() const;

    // ---- the open site
    // Empties both lists, loads the blank surface and frees the site. The
    // question about saving is the command's (CloseSiteCommand).
    void CloseSite();
    // A new site with one page "index", shown.
    void StartNewSite();
    // 0 failed (the loader told the user), 1 opened, 2 an old-format file.
    int OpenSite(const QString& path, bool asTemplate);
    // Open after the file dialog: a site that cannot be opened leaves a new
    // empty site, an old-format file is offered for import.
    void OpenFile(const QString& path);
    // Imports one old-format page file into the open site; false when the
    // import failed (the importer told the user).
    bool ImportOldPage(const QString& path);
    // Saves into path; false when the save failed (the saver told the user).
    bool SaveSiteTo(const QString& path);
    // The site of a recent files entry, as Open does, but without the
    // question for an old-format file: anything but a site gives a new site.
    void OpenRecentFile(const QString& path);
    // The save dialog of Save as Backup as the user last left it.
    FileChoice& BackupChoice() { return m_backupChoice; }

    // ---- recovery
    // Writes the recovery copy when the site has unsaved changes (and
    // copies are on); false when nothing was written.
    bool WriteRecoveryCopy();
    // Opens a copy a run that died left: the site is changed, carries the
    // file name it had, and this run's own copy takes over from the old one.
    // False when the copy cannot be loaded (the loader told the user).
    bool RestoreRecoveryCopy(const RecoveryCopy& copy);
    // Imports several old-format page files without asking, showing the
    // progress; then the link styles apply and the last page is shown.
    // Returns how many were imported.
    int ImportOldPages(const QStringList& paths);
    // The site's text-link styles take effect on the surface.
    void ApplyLinkStyles();
    // After a command renamed pages outside the editor's own rename: the
    // site is changed and the lists and caption show the new names.
    void PagesRenamed();

    // ---- pages
    // Shows page on the surface; false when it is already current or pages
    // cannot change now (a page is loading, the surface is not ready).
    bool ShowPage(TXMLWebPage* page);
    // The pages list was rebuilt: the first page is shown.
    void ShowFirstPage();
    // Appends page to the site and its line to the list, marks the site
    // changed and shows the page.
    TXMLWebPage* AddPageAndShow(std::unique_ptr<TXMLWebPage> page);
    // Removes the current page (no undo) and shows the page before it, or
    // the first; false when there is no current page or it is the last one.
    bool RemoveCurrentPage();
    // The page's name changed: its line, the components list and the caption
    // follow.
    void PageRenamed(TXMLWebPage* page);

    // ---- the components list
    // The id of the component line selected in the list, or empty.
    QString ComponentLine() const { return m_componentLine; }
    // The user moved the list's selection to a component line: that
    // component alone is selected on the surface and scrolled into view.
    // False (the move is refused) for the root line or while busy.
    bool SelectFromComponentLine(const QString& id);

    // ---- recording
    // The single recording point of every edit of the current page.
    void RecordEdit(const QString& caption) override;
    // After an operation of the page that recorded its own step (paste): the
    // site is changed and undo follows.
    void EditRecorded();
    // Changes outside the page's history (pages added or removed).
    void MarkChanged();
    void Undo();
    void Redo();

    // ---- surface
    // The components list follows the z-orders (highest first).
    void SortComponentList() { ComponentListSort(); }
    // One surface event, as the view delivers it.
    void HandleSurfaceEvent(const TSurfaceEvent& event);
    // Grid, guide and snapping follow the settings after they changed.
    void ApplyGridResult(const GridSettingsResult& result);
    // The command of a Ctrl key the surface page saw (the window's own
    // shortcuts do not reach the page when they fire).
    void ShortcutCommand(QChar letter) override;

private:
    // surface listener
    void SurfaceClearSelection() override;
    void ComponentListReset(const QString& pageName) override;
    void ComponentListAdd(TXMLWebComponent* component) override;
    void ComponentListRemove(const QString& id) override;
    void ComponentListSort() override;
    void SurfacePageShown(TXMLWebPage* page) override;
    void SurfaceHistoryChanged(TXMLWebPage* page) override;
    void SurfaceToolStatesChanged() override;
    // manipulation host
    void SetStatusText(int panel, const QString& text) override;
    void FocusSurface() override;
    void SelectComponentLine(const QString& id) override;
    void ToolStates(bool linkEnabled, const QString& color) override;
    void DrawToolsChecked(int type) override;
    void EditComponent(const TSelectObject& entry) override;
    void DeleteSelection() override;
    void PageProperties() override;
    void ShowContextMenu(const TContextMenuState& state, int x, int y) override;

    void runLater(CommandId id);
    void statesChanged();

    AppContext* m_context;
    TSurfaceDocument* m_doc;
    TDesignSurface m_design;
    TManipulation m_manip;
    TEditorView* m_view = nullptr;
    mutable TEditorView m_quietView;
    TEditorDialogs* m_dialogs = nullptr;
    MemoryClipboardBackend m_memoryClipboard;
    ClipboardBackend* m_clipBackend = &m_memoryClipboard;
    std::unique_ptr<TQuillonClipBoard> m_clip;
    std::unique_ptr<TXMLWebSite> m_site;
    TXMLWebPage* m_currentPage = nullptr;
    QString m_siteFileName;
    bool m_changed = false;
    QString m_componentLine;
    TMRUManager m_ownRecent{20};
    TMRUManager* m_recent = &m_ownRecent;
    TRecoveryStore* m_recovery = nullptr;
    FileChoice m_backupChoice;

public:
    // As the selection last set them: "Link to..." possible, and the colour
    // the colour tools start from.
    bool LinkEnabled() const { return m_linkEnabled; }
    QString CurrentColor() const { return m_currentColor; }
    // The colour tools set it ('' for none).
    void SetCurrentColor(const QString& color);
    // While the screen colour picker runs: the page's colour and the
    // selected components' attributes as they were before it started.
    struct PickBefore {
        QString pageColor;
        std::vector<std::pair<QString, QMap<QString, QString>>> components;
    };
    PickBefore& ScreenPickBefore() { return m_pickBefore; }
    // The draw tool waiting for its mouse down (ctText, ctShape), or 0.
    int PendingDrawTool() const { return m_manip.PendingType(); }

private:
    bool m_linkEnabled = false;
    QString m_currentColor;
    PickBefore m_pickBefore;
};
