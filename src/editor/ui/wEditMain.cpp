#include "editor/ui/wEditMain.h"

#include "editor/ui/DialogCommands.h"
#include "common/gwMessages.h"
#include "editor/ui/EditCommands.h"
#include "editor/ui/SurfaceView.h"
#include "import/cwV1Import.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kPanelWidth = 200;
constexpr int kPanelFloatWidth = 240;
constexpr int kPanelFloatHeight = 350;
const char* const kSiteFilter = "Quillon V2 Files (*.wss);;All Files (*)";

// The file name without folder and extension.
QString BareName(const QString& path) {
    return QFileInfo(ExtractFileName(path)).completeBaseName();
}

QTreeWidget* MakeTree(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lines stay highlighted while the list does not have the focus.
    QPalette p = tree->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    tree->setPalette(p);
    return tree;
}

} // namespace

// What the manipulation of the surface asks of the window.
class TfrmEditMain::ManipulationHost : public TManipulationHost {
public:
    explicit ManipulationHost(TfrmEditMain* w) : m_w(w) {}
    void SetStatusText(int panel, const QString& text) override { m_w->SetStatusText(panel, text); }
    void RecordEdit(const QString& caption) override { m_w->RecordEdit(caption); }
    void FocusSurface() override {
        m_w->activateWindow();
        m_w->m_view->setFocus();
    }
    void SelectComponentLine(const QString& id) override {
        QTreeWidgetItem* root = m_w->m_componentsList->topLevelItem(0);
        if (!root)
            return;
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->data(0, kIdRole).toString() == id) {
                m_w->m_fillingLists = true;
                m_w->m_componentsList->setCurrentItem(root->child(i));
                m_w->m_fillingLists = false;
                return;
            }
        }
    }
    void ToolStates(bool linkEnabled, const QString& color) override {
        m_w->m_linkEnabled = linkEnabled;
        m_w->m_currentColor = color;
        Q_EMIT m_w->toolStatesChanged();
    }
    void DrawToolsChecked(int type) override {
        const QSignalBlocker a(m_w->m_drawText), b(m_w->m_drawShape);
        m_w->m_drawText->setChecked(type == ctText);
        m_w->m_drawShape->setChecked(type == ctShape);
    }
    void ShortcutCommand(QChar letter) override {
        switch (letter.unicode()) {
        // Their dialogs open after the key event has been dealt with.
        case 'O':
            QMetaObject::invokeMethod(m_w->m_open, &QAction::trigger, Qt::QueuedConnection);
            break;
        case 'S':
            QMetaObject::invokeMethod(
                m_w, [w = m_w] { w->SaveSite(); }, Qt::QueuedConnection);
            break;
        case 'Y':
            m_w->Redo();
            break;
        case 'Z':
            m_w->Undo();
            break;
        case 'C':
            Q_EMIT m_w->surfaceCommand("Copy");
            break;
        case 'V':
            Q_EMIT m_w->surfaceCommand("Paste");
            break;
        case 'X':
            Q_EMIT m_w->surfaceCommand("Cut");
            break;
        default:
            break;
        }
    }
    void EditComponent(const TSelectObject& entry) override {
        Q_EMIT m_w->editComponentRequested(entry.id);
    }
    void DeleteSelection() override { Q_EMIT m_w->deleteSelectionRequested(); }
    void PageProperties() override { Q_EMIT m_w->pagePropertiesRequested(); }
    bool PasteAvailable() const override {
        if (m_w->ComponentClipboardFilled && m_w->ComponentClipboardFilled())
            return true;
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard && !clipboard->text().isEmpty();
    }
    void ShowContextMenu(const TContextMenuState& state, int x, int y) override {
        m_w->showSurfaceMenu(state, x, y);
    }

private:
    TfrmEditMain* m_w;
};

TfrmEditMain::TfrmEditMain(AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(&context) {
    m_design = std::make_unique<TDesignSurface>(m_surfaceDoc, context);
    m_design->SetListener(this);
    m_manipHost = std::make_unique<ManipulationHost>(this);
    m_manip = std::make_unique<TManipulation>(*m_design, context);
    m_manip->SetHost(m_manipHost.get());
    m_view = new TSurfaceView(&m_surfaceDoc, TSurfaceView::HostPagePath(context.folders.dataFolder),
                              this);
    setCentralWidget(m_view);
    connect(&m_surfaceDoc, &TSurfaceDocument::surfaceEvent, this, &TfrmEditMain::onSurfaceEvent);

    const int widths[3] = {400, 100, 50};
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setFixedWidth(widths[i]);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_status[i]);
    }

    buildDock();
    buildMenus();
    buildDrawTools();
    updateHistoryActions();
}

TfrmEditMain::~TfrmEditMain() {
    // The lists and the surface refer to the site's pages: let them go first.
    m_design->SetListener(nullptr);
    m_manip->SetHost(nullptr);
    m_manip->SetPage(nullptr);
    m_currentPage = nullptr;
}

void TfrmEditMain::buildDock() {
    m_dock = new QDockWidget("Site Contents", this);
    m_dock->setObjectName("SiteContents");
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_dock->installEventFilter(this);

    m_tabs = new QTabWidget(m_dock);
    m_pagesList = MakeTree(m_tabs);
    m_pagesList->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_componentsList = MakeTree(m_tabs);
    m_componentsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabs->addTab(m_pagesList, " Pages");
    m_tabs->addTab(m_componentsList, " Elements");
    m_dock->setWidget(m_tabs);

    connect(m_pagesList, &QTreeWidget::currentItemChanged, this, &TfrmEditMain::onPageLineChanged);
    connect(m_pagesList, &QTreeWidget::itemChanged, this, &TfrmEditMain::onPageLineEdited);
    // While floating the panel can be closed; docked it cannot.
    connect(m_dock, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        QDockWidget::DockWidgetFeatures f =
            QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
        if (floating) {
            f |= QDockWidget::DockWidgetClosable;
            m_dock->resize(kPanelFloatWidth, kPanelFloatHeight);
        }
        m_dock->setFeatures(f);
    });

    addDockWidget(Qt::RightDockWidgetArea, m_dock);
    resizeDocks({m_dock}, {kPanelWidth}, Qt::Horizontal);

    const AppSettings& s = m_context->settings;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool narrow = screen && screen->size().width() < 801;
    if (narrow || s.PanelFloat) {
        m_dock->setFloating(true);
        QPoint pos(s.PanelLeft, s.PanelTop);
        if (s.PanelLeft == -1 && s.PanelTop == -1)
            pos = QPoint(width() - kPanelFloatWidth - 50, 100);
        m_dock->resize(kPanelFloatWidth, kPanelFloatHeight);
        m_dock->move(pos);
    }
    m_tabs->setCurrentIndex(0);
    m_dock->setVisible(s.ShowContent);
}

void TfrmEditMain::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&New Site", this, [this] {
        if (CloseSite())
            StartNewSite();
    });
    file->addSeparator();
    QAction* open = m_open = file->addAction("&Open...", this, [this] {
        if (!CloseSite())
            return;
        QFileDialog dialog(this, QString(), m_context->settings.OpenPath, kSiteFilter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            StartNewSite();
            return;
        }
        OpenFile(dialog.selectedFiles().front());
    });
    open->setShortcut(QKeySequence("Ctrl+O"));
    file->addSeparator();
    QAction* save = file->addAction("&Save", this, [this] { SaveSite(); });
    save->setShortcut(QKeySequence("Ctrl+S"));
    file->addAction("Save &As...", this, [this] { SaveSiteAs(); });
    file->addSeparator();
    file->addAction("&Exit", this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu("&Edit");
    m_undo = edit->addAction("&Undo", this, [this] { Undo(); });
    m_undo->setShortcut(QKeySequence("Ctrl+Z"));
    m_redo = edit->addAction("&Redo", this, [this] { Redo(); });
    m_redo->setShortcut(QKeySequence("Ctrl+Y"));

    m_pageMenu = menuBar()->addMenu("&Page");
    m_siteContents = m_pageMenu->addAction("Site Contents");
    m_siteContents->setShortcut(QKeySequence(Qt::Key_F8));
    m_siteContents->setCheckable(true);
    m_siteContents->setChecked(m_context->settings.ShowContent);
    connect(m_siteContents, &QAction::toggled, this, [this](bool on) {
        m_context->settings.ShowContent = on;
        m_dock->setVisible(on);
    });
    AddDialogCommands(*this, *m_context, edit, m_pageMenu);
    AddEditCommands(*this, *m_context);
    // A double click on the empty page opens its properties.
    connect(
        this, &TfrmEditMain::pagePropertiesRequested, this,
        [this] { ShowPagePropertiesDialog(*this, *m_context); }, Qt::QueuedConnection);
    m_pageItemsStart = m_pageMenu->addSeparator();
    m_pageItemsEnd = m_pageMenu->addSeparator();
    connect(m_pageMenu, &QMenu::aboutToShow, this, &TfrmEditMain::fillPageMenu);
}

void TfrmEditMain::buildDrawTools() {
    m_drawTools = addToolBar("Draw");
    m_drawTools->setObjectName("DrawTools");
    m_drawText = m_drawTools->addAction("Text");
    m_drawShape = m_drawTools->addAction("Shape");
    const std::pair<QAction*, int> tools[] = {{m_drawText, ctText}, {m_drawShape, ctShape}};
    for (const auto& [action, type] : tools) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, type = type](bool on) {
            if (!m_currentPage) {
                m_manip->CancelDrawing();
                return;
            }
            if (on)
                m_manip->StartDrawing(type);
            else
                m_manip->CancelDrawing();
        });
    }
}

void TfrmEditMain::showSurfaceMenu(const TContextMenuState& state, int screenX, int screenY) {
    delete m_surfaceMenu;
    m_surfaceMenu = new QMenu(this);
    QMenu* menu = m_surfaceMenu;
    auto item = [this](QMenu* m, const QString& caption) {
        QString command = caption;
        command.remove('&');
        return m->addAction(caption, this, [this, command] { Q_EMIT surfaceCommand(command); });
    };
    item(menu, "Cu&t");
    item(menu, "&Copy");
    item(menu, "&Paste")->setEnabled(state.pasteEnabled);
    item(menu, "&Delete");
    menu->addSeparator();
    // Locking, aligning and linking have no command in this window yet:
    // their items stay disabled rather than do nothing.
    QAction* lock = item(menu, state.lockCaption);
    lock->setEnabled(false);
    QMenu* align = menu->addMenu("&Align");
    for (const char* c : {"&Left", "&Right", "&Top", "&Bottom", "&Align..."})
        item(align, c)->setEnabled(false);
    align->setEnabled(false);
    QMenu* layer = menu->addMenu("La&yer");
    for (const char* c :
         {"Bring to &Front", "Send to &Back", "Bring to &All Front", "Send to A&ll Back"})
        item(layer, c)->setEnabled(m_manip->Selection().size() == 1);
    menu->addSeparator();
    QAction* link = item(menu, "Link to...");
    link->setVisible(state.linkVisible);
    link->setEnabled(false);
    QAction* thumbnail = item(menu, "T&humbnail");
    thumbnail->setVisible(state.thumbnailVisible);
    thumbnail->setCheckable(true);
    if (m_currentPage && m_manip->Selection().size() == 1)
        if (const TXMLWebComponent* c =
                m_currentPage->FindComponent(m_manip->Selection().front().id))
            thumbnail->setChecked(c->GetIntAttr("thumbnail") > 0);
    QAction* edit = menu->addAction(state.editCaption, this, [this] {
        if (!m_manip->Selection().isEmpty())
            Q_EMIT editComponentRequested(m_manip->Selection().front().id);
    });
    edit->setVisible(state.editVisible);
    item(menu, "P&roperties");
    menu->popup(QPoint(screenX, screenY));
}

void TfrmEditMain::fillPageMenu() {
    if (!m_site || m_site->PageCount() == 0)
        return;
    const QList<QAction*> actions = m_pageMenu->actions();
    const int start = int(actions.indexOf(m_pageItemsStart));
    const int end = int(actions.indexOf(m_pageItemsEnd));
    for (int i = start + 1; i < end; ++i) {
        m_pageMenu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    for (int i = 0; i < m_site->PageCount(); ++i) {
        TXMLWebPage* page = m_site->PageAt(i);
        QString caption = page->Name();
        caption.replace('&', "&&");
        auto* item = new QAction(caption, m_pageMenu);
        item->setCheckable(true);
        item->setChecked(page == m_currentPage);
        connect(item, &QAction::triggered, this, [this, i] { SelectPageLine(i); });
        m_pageMenu->insertAction(m_pageItemsEnd, item);
    }
}

void TfrmEditMain::Start(const QString& siteFile) {
    m_view->loadBlank();
    if (!m_view->waitUntilComplete())
        ShowInfo("The design surface could not be started.");
    if (siteFile.isEmpty())
        StartNewSite();
    else
        OpenFile(siteFile);
}

bool TfrmEditMain::CloseSite() {
    if (m_site && m_changed) {
        const QString name =
            m_siteFileName.isEmpty() ? QString("untitled") : ExtractFileName(m_siteFileName);
        const MsgAnswer answer = AskUser(QString("Save changes to %1? ").arg(name),
                                         MsgButtons::YesNoCancel, MsgIcon::Warning);
        if (answer == MsgAnswer::Cancel)
            return false;
        if (answer == MsgAnswer::Yes && !SaveSite())
            return false;
    }
    m_fillingLists = true;
    m_pagesList->clear();
    m_componentsList->clear();
    m_fillingLists = false;
    m_view->loadBlank();
    m_view->waitUntilComplete();
    m_siteFileName.clear();
    m_manip->SetPage(nullptr);
    m_currentPage = nullptr;
    m_site.reset();
    updateHistoryActions();
    return true;
}

void TfrmEditMain::StartNewSite() {
    m_site = std::make_unique<TXMLWebSite>(*m_context);
    m_site->NewSite();
    std::unique_ptr<TXMLWebPage> page = m_site->NewPage();
    page->SetName(m_site->NewPageName());
    page->RecordChange("New Page");
    m_site->AddPage(std::move(page));
    m_currentPage = nullptr;
    m_siteFileName.clear();
    m_changed = false;
    BuildPagesList();
}

int TfrmEditMain::OpenSite(const QString& path, bool asTemplate) {
    auto site = std::make_unique<TXMLWebSite>(*m_context);
    int result = 0;
    try {
        result = site->LoadFromFile(path);
    } catch (const SiteFileError&) {
        return 0; // the loader has told the user
    } catch (const std::exception& e) {
        ShowInfo(QString::fromStdString(e.what()));
        return 0;
    }
    if (result == kOldVersionFile)
        return 2;
    if (result != kLoadedSite)
        return 0;
    m_site = std::move(site);
    m_currentPage = nullptr;
    m_design->ApplyLinkStyles(m_site->CssStyle());
    if (asTemplate) {
        m_siteFileName.clear();
        m_site->SetSiteName("New Site");
        m_site->SetTemplatePreview(QString());
    } else {
        m_siteFileName = path;
        m_site->SetSiteName(BareName(path));
    }
    m_changed = false;
    return 1;
}

void TfrmEditMain::OpenFile(const QString& path) {
    m_context->settings.OpenPath = IncludeTrailingSlash(QFileInfo(path).absolutePath());
    const int result = OpenSite(path, false);
    if (result == 1) {
        m_site->SetSiteName(BareName(path));
        BuildPagesList();
        return;
    }
    StartNewSite();
    if (result == 2 &&
        AskUser("This is an old version Quillon file, \r\nimport it to current site now? ",
                MsgButtons::OkCancel, MsgIcon::Question) == MsgAnswer::Ok)
        ImportOldPage(path);
}

bool TfrmEditMain::ImportOldPage(const QString& path) {
    if (!m_site)
        return false;
    const V1ImportResult result = ImportV1File(*m_site, path);
    if (!result.page)
        return false;
    m_changed = true;
    if (!result.reused) {
        m_fillingLists = true;
        if (QTreeWidgetItem* root = pagesRoot())
            addPageLine(root, result.page);
        m_fillingLists = false;
    }
    switch (FollowUpOfV1Import(result, false, m_currentPage)) {
    case V1ImportFollowUp::SelectPage:
        SelectPageLine(m_site->IndexOfPage(result.page));
        break;
    case V1ImportFollowUp::ShowAgain:
        m_design->LoadPageIntoSurface(*result.page);
        break;
    case V1ImportFollowUp::Nothing:
        break;
    }
    m_design->ApplyLinkStyles(m_site->CssStyle());
    return true;
}

bool TfrmEditMain::SaveSite() {
    if (!m_siteFileName.isEmpty())
        return SaveSiteTo(m_siteFileName);
    return SaveSiteAs();
}

bool TfrmEditMain::SaveSiteTo(const QString& path) {
    if (!m_site)
        return false;
    try {
        m_site->SaveToFile(path);
    } catch (const SiteFileError&) {
        return false; // told by the saver; the site stays changed
    }
    m_siteFileName = path;
    if (QTreeWidgetItem* root = pagesRoot()) {
        m_fillingLists = true;
        root->setText(0, BareName(path));
        m_fillingLists = false;
    }
    m_changed = false;
    return true;
}

bool TfrmEditMain::SaveSiteAs() {
    QFileDialog dialog(this, QString(), m_context->settings.SavePath, kSiteFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("wss");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().front();
    m_context->settings.SavePath = IncludeTrailingSlash(QFileInfo(path).absolutePath());
    return SaveSiteTo(path);
}

void TfrmEditMain::Undo() {
    if (m_currentPage && !m_design->Loading())
        m_design->UndoPage(*m_currentPage);
}

void TfrmEditMain::Redo() {
    if (m_currentPage && !m_design->Loading())
        m_design->RedoPage(*m_currentPage);
}

void TfrmEditMain::RecordEdit(const QString& caption) {
    if (!m_currentPage)
        return;
    m_currentPage->RecordChange(caption);
    EditRecorded();
}

void TfrmEditMain::EditRecorded() {
    m_changed = true;
    updateHistoryActions();
}

QString TfrmEditMain::CaptionText() const {
    const QString site = m_siteFileName.isEmpty() ? QString("Untitled") : BareName(m_siteFileName);
    return QString("%1 - %2").arg(site, m_currentPage ? m_currentPage->Name() : QString());
}

QString TfrmEditMain::StatusText(int panel) const {
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

int TfrmEditMain::StatusPanelWidth(int panel) const {
    return panel >= 0 && panel < 3 ? m_status[panel]->width() : 0;
}

void TfrmEditMain::SetStatusText(int panel, const QString& text) {
    if (panel >= 0 && panel < 3)
        m_status[panel]->setText(text);
}

QTreeWidgetItem* TfrmEditMain::pagesRoot() const {
    return m_pagesList->topLevelItem(0);
}

void TfrmEditMain::BuildPagesList() {
    m_fillingLists = true;
    m_pagesList->clear();
    auto* root = new QTreeWidgetItem(m_pagesList, QStringList{m_site ? m_site->SiteName() : ""});
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (m_site) {
        for (int i = 0; i < m_site->PageCount(); ++i)
            addPageLine(root, m_site->PageAt(i));
    }
    m_pagesList->expandAll();
    m_pagesList->setCurrentItem(nullptr);
    m_fillingLists = false;
    if (m_site && m_site->PageCount() > 0)
        SelectPageLine(0);
}

void TfrmEditMain::addPageLine(QTreeWidgetItem* root, TXMLWebPage* page) {
    auto* line = new QTreeWidgetItem(root, QStringList{page->Name()});
    line->setData(0, kIdRole, page->Id());
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
}

bool TfrmEditMain::SelectPageLine(int index) {
    QTreeWidgetItem* root = pagesRoot();
    if (!root || index < 0 || index >= root->childCount())
        return false;
    QTreeWidgetItem* line = root->child(index);
    m_pagesList->setCurrentItem(line);
    return m_pagesList->currentItem() == line;
}

void TfrmEditMain::onPageLineChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (m_fillingLists)
        return;
    TXMLWebPage* page = nullptr;
    const bool refused = m_design->Loading() || !current || current == pagesRoot() ||
                         !m_view->isComplete() || !m_site ||
                         !(page = m_site->FindPageById(current->data(0, kIdRole).toString()));
    if (refused) {
        m_fillingLists = true;
        m_pagesList->setCurrentItem(previous);
        m_fillingLists = false;
        return;
    }
    showPage(page);
}

bool TfrmEditMain::showPage(TXMLWebPage* page) {
    if (m_currentPage && m_currentPage->Id() == page->Id())
        return false;
    m_currentPage = page;
    m_manip->SetPage(page);
    m_site->CurrentPageIndex = m_site->IndexOfPage(page);
    m_design->LoadPageIntoSurface(*page);
    return true;
}

void TfrmEditMain::onPageLineEdited(QTreeWidgetItem* item) {
    if (m_fillingLists || !m_site || item == pagesRoot())
        return;
    TXMLWebPage* page = m_site->FindPageById(item->data(0, kIdRole).toString());
    if (!page)
        return;
    const QString text = item->text(0).trimmed();
    QString name = page->Name();
    if (!text.isEmpty()) {
        TXMLWebPage* other = m_site->FindPageByName(text);
        if (other && other != page)
            AskUser("The new page name you selected is already in use.\r\nPlease try a "
                    "different name.",
                    MsgButtons::Ok, MsgIcon::Warning);
        else
            name = text;
    }
    page->SetName(name);
    m_fillingLists = true;
    item->setText(0, name);
    if (page == m_currentPage && m_componentsList->topLevelItem(0))
        m_componentsList->topLevelItem(0)->setText(0, name);
    m_fillingLists = false;
    updateCaption();
}

// ---------------------------------------------------------------- surface listener

void TfrmEditMain::SurfaceClearSelection() {
    // The surface is about to be drawn anew: its boxes go with the records.
    m_manip->Forget();
}

void TfrmEditMain::ComponentListReset(const QString& pageName) {
    m_componentsList->clear();
    auto* root = new QTreeWidgetItem(m_componentsList, QStringList{pageName});
    root->setFlags(Qt::ItemIsEnabled);
    root->setExpanded(true);
}

void TfrmEditMain::ComponentListAdd(TXMLWebComponent* component) {
    QTreeWidgetItem* root = m_componentsList->topLevelItem(0);
    if (!root || !component)
        return;
    auto* line = new QTreeWidgetItem(QStringList{component->Id()});
    line->setData(0, kIdRole, component->Id());
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    root->insertChild(0, line);
    root->setExpanded(true);
}

void TfrmEditMain::ComponentListRemove(const QString& id) {
    QTreeWidgetItem* root = m_componentsList->topLevelItem(0);
    if (!root)
        return;
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == id) {
            delete root->takeChild(i);
            return;
        }
    }
}

void TfrmEditMain::ComponentListSort() {
    QTreeWidgetItem* root = m_componentsList->topLevelItem(0);
    if (!root || !m_currentPage)
        return;
    QList<QTreeWidgetItem*> lines = root->takeChildren();
    auto zorder = [this](const QTreeWidgetItem* line) {
        const TXMLWebComponent* c = m_currentPage->FindComponent(line->data(0, kIdRole).toString());
        return c ? c->ZOrder() : -1;
    };
    std::stable_sort(
        lines.begin(), lines.end(),
        [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return zorder(a) > zorder(b); });
    root->addChildren(lines);
    root->setExpanded(true);
}

void TfrmEditMain::SurfacePageShown(TXMLWebPage* page) {
    Q_UNUSED(page);
    updateCaption();
}

void TfrmEditMain::SurfaceHistoryChanged(TXMLWebPage* page) {
    Q_UNUSED(page);
    updateHistoryActions();
}

void TfrmEditMain::SurfaceToolStatesChanged() {
    // With nothing selected the selection texts of the status bar are empty.
    SetStatusText(2, QString());
    m_manip->UpdateToolStates();
}

void TfrmEditMain::updateCaption() {
    setWindowTitle(CaptionText());
}

void TfrmEditMain::updateHistoryActions() {
    if (!m_undo)
        return;
    m_undo->setEnabled(m_currentPage && m_currentPage->History().CanUndo());
    m_redo->setEnabled(m_currentPage && m_currentPage->History().CanRedo());
}

void TfrmEditMain::onSurfaceEvent(const TSurfaceEvent& event) {
    if (m_currentPage && !m_design->Loading())
        m_manip->HandleEvent(event);
    else if (event.type == SurfaceEventType::MouseMove)
        SetStatusText(1, QString("%1 : %2").arg(event.pageX).arg(event.pageY));
    Q_EMIT surfaceEvent(event);
}

// ---------------------------------------------------------------- window events

void TfrmEditMain::storePanelState() {
    AppSettings& s = m_context->settings;
    s.PanelFloat = m_dock->isFloating();
    if (m_dock->isFloating()) {
        s.PanelLeft = m_dock->x();
        s.PanelTop = m_dock->y();
    }
}

void TfrmEditMain::closeEvent(QCloseEvent* event) {
    if (!CloseSite()) {
        event->ignore();
        return;
    }
    storePanelState();
    event->accept();
}

bool TfrmEditMain::event(QEvent* event) {
    // The long hint of the control under the mouse goes to the first panel.
    if (event->type() == QEvent::StatusTip) {
        SetStatusText(0, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmEditMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dock && event->type() == QEvent::Close) {
        // Closing the floating panel unchecks its command.
        m_context->settings.ShowContent = false;
        const QSignalBlocker block(m_siteContents);
        m_siteContents->setChecked(false);
    }
    return QMainWindow::eventFilter(watched, event);
}
