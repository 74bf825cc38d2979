// The editor window: shows an editor session — the design surface with its
// status bar, the "Site Contents" panel (pages and components), the menus,
// toolbar and context menu built from the command table — and forwards the
// user's events to it. The editing state lives in the session.
#pragma once

#include "app/cwMruManager.h"
#include "editor/CommandTable.h"
#include "editor/cwRecovery.h"
#include "editor/cwSurfaceDocument.h"
#include "editor/EditorSession.h"
#include "editor/ui/EditorDialogs.h"
#include "model/cwClipBoard.h"

#include <QHash>
#include <QMainWindow>

#include <map>
#include <memory>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressDialog;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
class QToolBar;
class TSurfaceSnapshotView;
class TSurfaceView;
class TfrmBrowseImage;

class QToolButton;
class TColorPalette;

class TfrmEditMain : public QMainWindow, private TEditorView {
    Q_OBJECT
public:
    // The window reads and changes the settings of context, which must
    // outlive it.
    explicit TfrmEditMain(AppContext& context, QWidget* parent = nullptr);
    ~TfrmEditMain() override;

    // First showing: waits for the surface's page, then offers the copies a
    // run that died left; when none is restored, opens siteFile (as Open
    // does after its dialog) or starts a new site.
    void Start(const QString& siteFile);

    // The recent site files, loaded from RecentFile.Dat when the window is
    // made and written back when it goes.
    TMRUManager& RecentFiles() { return m_recent; }
    QMenu* RecentFilesMenu() const { return m_recentMenu; }
    TRecoveryStore& Recovery() { return m_recovery; }
    // Writes a recovery copy now, as the timer does.
    bool AutoSaveNow();
    // The timer of the recovery copies (running from Start while they are on).
    const QTimer* AutoSaveTimer() const { return m_autoSave; }

    TEditorSession& Session() { return *m_session; }
    TXMLWebSite* CurrentSite() const { return m_session->CurrentSite(); }
    TXMLWebPage* CurrentPage() const { return m_session->CurrentPage(); }
    bool Changed() const { return m_session->Changed(); }
    QString CaptionText() const { return m_session->CaptionText(); }
    TSurfaceDocument& Surface() { return m_surfaceDoc; }

    // The menu bar's and toolbar's action of a command.
    QAction* Action(CommandId id) const;
    // The context menu of the surface as last shown (null before), and the
    // command of one of its actions.
    QMenu* SurfaceMenu() const { return m_surfaceMenu; }
    static bool CommandOf(const QAction* action, CommandId& id);
    QToolBar* MainToolbar() const { return m_toolbar; }
    // The "Color &Picker" button with its drop-down and the palette in it.
    QToolButton* ColorButton() const { return m_colorButton; }
    TColorPalette* Palette() const { return m_palette; }
    TSurfaceView* SurfaceView() const { return m_view; }
    QTreeWidget* PagesList() const { return m_pagesList; }
    // The picture library window; null until it is first shown.
    TfrmBrowseImage* ImageLibrary() const { return m_library; }
    QTreeWidget* ComponentsList() const { return m_componentsList; }
    QDockWidget* SiteContents() const { return m_dock; }
    QToolBar* PagesToolbar() const { return m_pagesToolbar; }
    QToolBar* ComponentsToolbar() const { return m_componentsToolbar; }
    // The Page menu (its page items are made each time it opens).
    QMenu* PageMenu() const { return m_pageMenu; }
    // Makes the Page menu's page items as opening the menu does.
    void FillPageItems() { fillPageItems(); }
    QTabWidget* ContentTabs() const { return m_tabs; }
    QString StatusText(int panel) const;
    int StatusPanelWidth(int panel) const;

    // Moves the pages list's selection to the page line at index (which
    // shows the page unless the move is refused); false when refused.
    bool SelectPageLine(int index);

    // Every command's action takes its state from the session now.
    void UpdateCommandStates();

Q_SIGNALS:
    // A mouse or key event of the surface, after the session has had it.
    void surfaceEvent(const TSurfaceEvent& event);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- the session's view
    void SetStatusText(int panel, const QString& text) override;
    void FocusSurface() override;
    void PagesListChanged() override;
    void PageLineAdded(TXMLWebPage* page) override;
    void SiteNameChanged(const QString& name) override;
    void PageLineCurrent(TXMLWebPage* page) override;
    void PageLineRemoved(const QString& pageId) override;
    void PageLineRenamed(TXMLWebPage* page) override;
    void EditPageLine(TXMLWebPage* page) override;
    void ComponentListReset(const QString& pageName) override;
    void ComponentListAdd(TXMLWebComponent* component) override;
    void ComponentListRemove(const QString& id) override;
    void ComponentListOrder(const QStringList& ids) override;
    void SelectComponentLine(const QString& id) override;
    void CaptionChanged(const QString& caption) override;
    void CommandStatesChanged() override;
    void ShowContextMenu(int screenX, int screenY) override;
    void LoadBlankSurface() override;
    bool SurfaceReady() const override;
    void RunLater(std::function<void()> work) override;
    void CloseWindow() override;
    void ShowSiteContents(bool on) override;
    bool Progress(const QString& title, const QString& text, int done, int total) override;
    void ProgressDone() override;
    void OpenInBrowser(const QString& path) override;
    void PageNamesChanged() override;
    int ScreenWidth() const override;
    void RecentFilesChanged() override;
    QImage PageSnapshot() override;
    void ShowImageLibrary() override;
    bool LibraryPicture(TLibraryPicture& picture) const override;
    bool ScreenPickerAvailable() const override;
    bool RunScreenPicker(const std::function<void(const QString& color)>& pointed) override;

    void buildDock();
    void buildMenus();
    void buildToolbar();
    void buildColorButton();
    QWidget* panelTab(QTreeWidget* tree, QToolBar*& toolbar, const std::vector<MenuEntry>& tools,
                      const std::vector<MenuEntry>& menu);
    QTreeWidgetItem* pageLine(const QString& pageId) const;
    void onComponentLineChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QAction* commandAction(CommandId id);
    void addEntries(QMenu* menu, const std::vector<MenuEntry>& entries, bool contextMenu);
    void fillPageItems();
    void fillRecentFiles();
    void onPageLineChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onPageLineEdited(QTreeWidgetItem* item);
    void storePanelState();
    QTreeWidgetItem* pagesRoot() const;
    void addPageLine(QTreeWidgetItem* root, TXMLWebPage* page);

    AppContext* m_context;
    TMRUManager m_recent{20};
    TRecoveryStore m_recovery;
    TSurfaceDocument m_surfaceDoc;
    SystemClipboardBackend m_clipboard;
    std::unique_ptr<TEditorSession> m_session;
    TWindowDialogs m_dialogs;
    TSurfaceView* m_view = nullptr;
    bool m_fillingLists = false;

    QDockWidget* m_dock = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_pagesList = nullptr;
    QTreeWidget* m_componentsList = nullptr;
    // The components list's lines by lower-case id.
    QHash<QString, QTreeWidgetItem*> m_componentLines;
    QLabel* m_status[3] = {nullptr, nullptr, nullptr};
    std::map<CommandId, QAction*> m_actions;
    QMenu* m_pageMenu = nullptr;
    // Submenus of the menu bar with their commands: a submenu is enabled
    // while one of them is.
    std::vector<QMenu*> m_submenus;
    QAction* m_pageItemsStart = nullptr;
    QAction* m_pageItemsEnd = nullptr;
    QMenu* m_surfaceMenu = nullptr;
    QToolBar* m_toolbar = nullptr;
    QToolButton* m_colorButton = nullptr;
    TColorPalette* m_palette = nullptr;
    QProgressDialog* m_progress = nullptr;
    QToolBar* m_pagesToolbar = nullptr;
    QToolBar* m_componentsToolbar = nullptr;
    QMenu* m_recentMenu = nullptr;
    QTimer* m_autoSave = nullptr;
    TSurfaceSnapshotView* m_snapshots = nullptr;
    TfrmBrowseImage* m_library = nullptr;
};
