// The editor window: the design surface with its status bar, the "Site
// Contents" panel (pages and components), and the commands that act on the
// open site as a whole (new, open, save, undo and redo, page switching).
#pragma once

#include "app/AppSettings.h"
#include "editor/cwDesignSurface.h"
#include "editor/cwManipulation.h"
#include "editor/cwSurfaceDocument.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class TSurfaceView;
class TXMLWebPage;
class TXMLWebSite;

class TfrmEditMain : public QMainWindow, public TSurfaceListener {
    Q_OBJECT
public:
    // The window reads and changes the settings of context, which must
    // outlive it.
    explicit TfrmEditMain(AppContext& context, QWidget* parent = nullptr);
    ~TfrmEditMain() override;

    // First showing: waits for the surface's page, then opens siteFile (as
    // Open does after its dialog) or starts a new site.
    void Start(const QString& siteFile);

    // ---- site commands
    // Asks to save a changed site; false when the user cancels. Then empties
    // both lists, reloads the empty surface and frees the site.
    bool CloseSite();
    // A new site with one page "index", shown.
    void StartNewSite();
    // 0 failed (the loader told the user), 1 opened, 2 an old-format file.
    int OpenSite(const QString& path, bool asTemplate);
    // Open after the file dialog: a site that cannot be opened leaves a new
    // empty site.
    void OpenFile(const QString& path);
    // Imports one old-format page file into the open site as the import
    // command does with a single file: the page is shown (or shown again
    // when it is the current one) and the link styles are applied. False
    // when the import failed (the importer told the user).
    bool ImportOldPage(const QString& path);
    // Saves into path; false when the save failed (the saver told the user).
    bool SaveSiteTo(const QString& path);
    // The save dialog, then SaveSiteTo; false when cancelled or failed.
    bool SaveSiteAs();
    // Save: into the site's file, or Save As when it has none.
    bool SaveSite();
    void Undo();
    void Redo();
    // The single recording point of every edit of the current page.
    void RecordEdit(const QString& caption);
    // After an operation of the page that recorded its own step (paste): the
    // site is changed and undo follows.
    void EditRecorded();

    // ---- state
    TXMLWebSite* CurrentSite() const { return m_site.get(); }
    TXMLWebPage* CurrentPage() const { return m_currentPage; }
    QString SiteFileName() const { return m_siteFileName; }
    bool Changed() const { return m_changed; }
    // "name - page": the site file name without folder and extension, or
    // "Untitled".
    QString CaptionText() const;
    TSurfaceDocument& Surface() { return m_surfaceDoc; }
    TDesignSurface& Design() { return *m_design; }
    TManipulation& Manipulation() { return *m_manip; }
    // The context menu of the surface as last shown (null before).
    QMenu* SurfaceMenu() const { return m_surfaceMenu; }
    QAction* DrawTextAction() const { return m_drawText; }
    QAction* DrawShapeAction() const { return m_drawShape; }
    // "Link to..." enabled and the colour tools' current colour, as the
    // selection last set them.
    bool LinkEnabled() const { return m_linkEnabled; }
    QString CurrentColor() const { return m_currentColor; }
    // Whether the component clipboard holds something to paste; the
    // clipboard commands set it.
    std::function<bool()> ComponentClipboardFilled;
    TSurfaceView* SurfaceView() const { return m_view; }
    QTreeWidget* PagesList() const { return m_pagesList; }
    QTreeWidget* ComponentsList() const { return m_componentsList; }
    QDockWidget* SiteContents() const { return m_dock; }
    QTabWidget* ContentTabs() const { return m_tabs; }
    QString StatusText(int panel) const;
    int StatusPanelWidth(int panel) const;
    void SetStatusText(int panel, const QString& text);

    // ---- pages list
    void BuildPagesList();
    // Moves the pages list's selection to the page line at index (which
    // shows the page unless the move is refused); false when refused.
    bool SelectPageLine(int index);

    // ---- surface listener
    void SurfaceClearSelection() override;
    void ComponentListReset(const QString& pageName) override;
    void ComponentListAdd(TXMLWebComponent* component) override;
    void ComponentListRemove(const QString& id) override;
    void ComponentListSort() override;
    void SurfacePageShown(TXMLWebPage* page) override;
    void SurfaceHistoryChanged(TXMLWebPage* page) override;
    void SurfaceToolStatesChanged() override;

Q_SIGNALS:
    // A mouse or key event of the surface, after the window's own handling.
    void surfaceEvent(const TSurfaceEvent& event);
    // Commands of the surface that other parts of the window carry out: a
    // context menu item (by its caption without "&") or a Ctrl shortcut
    // ("Copy", "Paste", "Cut").
    void surfaceCommand(const QString& command);
    void editComponentRequested(const QString& id);
    void deleteSelectionRequested();
    void pagePropertiesRequested();
    void toolStatesChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildDock();
    void buildDrawTools();
    void showSurfaceMenu(const TContextMenuState& state, int screenX, int screenY);
    void onPageLineChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onPageLineEdited(QTreeWidgetItem* item);
    void onSurfaceEvent(const TSurfaceEvent& event);
    bool showPage(TXMLWebPage* page);
    void updateCaption();
    void updateHistoryActions();
    void fillPageMenu();
    void storePanelState();
    QTreeWidgetItem* pagesRoot() const;
    void addPageLine(QTreeWidgetItem* root, TXMLWebPage* page);

    AppContext* m_context;
    TSurfaceDocument m_surfaceDoc;
    std::unique_ptr<TDesignSurface> m_design;
    TSurfaceView* m_view = nullptr;
    std::unique_ptr<TXMLWebSite> m_site;
    TXMLWebPage* m_currentPage = nullptr;
    QString m_siteFileName;
    bool m_changed = false;
    bool m_fillingLists = false;

    QDockWidget* m_dock = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_pagesList = nullptr;
    QTreeWidget* m_componentsList = nullptr;
    QLabel* m_status[3] = {nullptr, nullptr, nullptr};
    QMenu* m_pageMenu = nullptr;
    QAction* m_pageItemsStart = nullptr;
    QAction* m_pageItemsEnd = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_siteContents = nullptr;

    class ManipulationHost;
    friend class ManipulationHost;
    std::unique_ptr<ManipulationHost> m_manipHost;
    std::unique_ptr<TManipulation> m_manip;
    QMenu* m_surfaceMenu = nullptr;
    QToolBar* m_drawTools = nullptr;
    QAction* m_drawText = nullptr;
    QAction* m_drawShape = nullptr;
    QAction* m_open = nullptr;
    bool m_linkEnabled = false;
    QString m_currentColor;
};
