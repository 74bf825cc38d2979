/*
 * Builds the editor's main window and serves as the session's view. The constructor links an
 * editor session to the surface document, the surface view, recent files, recovery and dialogs,
 * then builds the docked Pages and Elements lists, the menus and the toolbar from command tables.
 * commandAction makes each command's action once, keyed by CommandId, and UpdateCommandStates
 * refreshes all of them from the session. The session calls back into the list, status, progress
 * and surface methods here. m_fillingLists marks list changes made by code so the current-item
 * handlers ignore them and only user choices reach the session. Start must run after construction
 * to load the surface and open a site.
 */
#include "editor/ui/wEditMain.h"

#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "dialogs/ui/wImageBrowser.h"
#include "editor/EditorCommands.h"
#include "editor/InsertCommands.h"
#include "editor/LibraryCommands.h"
#include "editor/ui/SurfaceView.h"
#include "editor/ui/wColorTools.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// This item data role holds a page's id on page lines and a component's id on component lines.
constexpr int kIdRole = Qt::UserRole;
// The docked width and the floating size of the site contents panel, in pixels.
constexpr int kPanelWidth = 200;
constexpr int kPanelFloatWidth = 240;
constexpr int kPanelFloatHeight = 350;
// The action property that names a command (its CommandId as a number).
const char* const kCommandProperty = "quillonCommand";

// The list is flat with one column: hidden header, no expand decorations, and one selected line at
// a time.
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

// A toolbar picture: data/icons/NAME.png when the program ships one, else the
// style's picture for the common file and history commands.
QIcon ToolbarIcon(const QString& dataFolder, const QString& name, const QStyle* style) {
    // IncludeTrailingSlash makes a data folder given with or without a final slash give the same
    // path.
    const QString file = IncludeTrailingSlash(dataFolder) + "icons/" + name + ".png";
    if (QFileInfo::exists(file))
        return QIcon(file);
    // The table is static, so it is built once. A name with no shipped file and no entry here
    // gives a null icon.
    static const QHash<QString, QStyle::StandardPixmap> standard = {
        {"new", QStyle::SP_FileIcon},
        {"open", QStyle::SP_DialogOpenButton},
        {"save", QStyle::SP_DialogSaveButton},
        {"undo", QStyle::SP_ArrowBack},
        {"redo", QStyle::SP_ArrowForward},
        {"pageadd", QStyle::SP_FileIcon},
        {"pageclone", QStyle::SP_FileDialogContentsView},
        {"pageremove", QStyle::SP_TrashIcon},
        {"moveup", QStyle::SP_ArrowUp},
        {"movedown", QStyle::SP_ArrowDown},
        {"remove", QStyle::SP_DialogDiscardButton},
        {"properties", QStyle::SP_FileDialogInfoView},
        {"import", QStyle::SP_DirOpenIcon},
        {"preview", QStyle::SP_DesktopIcon},
        {"publish", QStyle::SP_DriveNetIcon},
        {"link", QStyle::SP_FileLinkIcon},
    };
    const auto it = standard.constFind(name);
    return it == standard.constEnd() ? QIcon() : style->standardIcon(*it);
}

} // namespace

TfrmEditMain::TfrmEditMain(AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(&context),
      m_recovery(context.folders.userFolder + "Recovery/"),
      m_session(std::make_unique<TEditorSession>(m_surfaceDoc, context)), m_dialogs(this, context) {
    // The session gets every collaborator before any part of the window is built, because the
    // building steps below ask it for command states.
    m_recent.LoadFromFile(context.folders.recentFilesFile());
    m_session->SetRecentFiles(&m_recent);
    m_session->SetRecovery(&m_recovery);
    m_session->SetView(this);
    m_session->SetDialogs(&m_dialogs);
    m_session->SetClipboardBackend(&m_clipboard);
    // Jumps to the page line first. It then moves to the component's line only when the session
    // has selected that component; an empty id stops at the page.
    m_dialogs.showComponent = [this](int pageIndex, const QString& id) {
        SelectPageLine(pageIndex);
        if (!id.isEmpty() && m_session->SelectFromComponentLine(id))
            SelectComponentLine(id);
    };
    // The view is the central widget and shares m_surfaceDoc with the session.
    m_view = new TSurfaceView(&m_surfaceDoc, TSurfaceView::HostPagePath(context.folders.dataFolder),
                              this);
    setCentralWidget(m_view);
    // Each surface event goes to the session first and is then emitted again for outside
    // listeners.
    connect(&m_surfaceDoc, &TSurfaceDocument::surfaceEvent, this,
            [this](const TSurfaceEvent& event) {
                m_session->HandleSurfaceEvent(event);
                Q_EMIT surfaceEvent(event);
            });

    // Three sunken status panels with fixed widths 400, 100 and 50. StatusText, StatusPanelWidth
    // and SetStatusText accept only panel indexes 0 to 2.
    const int widths[3] = {400, 100, 50};
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setFixedWidth(widths[i]);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_status[i]);
    }

    // A drop becomes a command at the drop's client point, and the command states are refreshed
    // because the page has changed.
    connect(m_view, &TSurfaceView::filesDropped, this,
            [this](const QStringList& paths, const QPoint& at) {
                DropFilesCommand(*m_session, paths, at.x(), at.y());
                UpdateCommandStates();
            });
    connect(m_view, &TSurfaceView::libraryPictureDropped, this,
            [this](const QByteArray& data, const QPoint& at) {
                DropLibraryPictureCommand(*m_session, data, at.x(), at.y());
                UpdateCommandStates();
            });

    buildDock();
    buildMenus();
    buildToolbar();
    // This runs once every action from the dock, menus and toolbar exists, so all of them get
    // their starting state.
    UpdateCommandStates();

    // The timer is created stopped; Start gives it its interval from the settings.
    m_autoSave = new QTimer(this);
    connect(m_autoSave, &QTimer::timeout, this, &TfrmEditMain::AutoSaveNow);
}

TfrmEditMain::~TfrmEditMain() {
    // The session's site goes before the lists that show its pages.
    m_session->SetView(nullptr);
    m_session->SetRecovery(nullptr);
    m_session.reset();
    // The recent files list is written back to the file it was loaded from in the constructor.
    m_recent.SaveToFile(m_context->folders.recentFilesFile());
}

bool TfrmEditMain::AutoSaveNow() {
    // This is also the auto-save timer's slot, so each timeout writes a recovery copy.
    return m_session->WriteRecoveryCopy();
}

// ---------------------------------------------------------------- building

void TfrmEditMain::buildDock() {
    m_dock = new QDockWidget("Site Contents", this);
    m_dock->setObjectName("SiteContents");
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // The filter lets eventFilter see the panel's Close event.
    m_dock->installEventFilter(this);

    m_tabs = new QTabWidget(m_dock);
    // Page lines are edited by the Rename Page command (F2) only.
    m_pagesList = MakeTree(m_tabs);
    m_pagesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_componentsList = MakeTree(m_tabs);
    m_componentsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // panelTab puts each list under its own small toolbar, stores that toolbar through the
    // reference, and gives the list its context menu.
    m_tabs->addTab(panelTab(m_pagesList, m_pagesToolbar, ::PagesToolbar(), PagesContextMenu()),
                   " Pages");
    m_tabs->addTab(panelTab(m_componentsList, m_componentsToolbar, ::ComponentsToolbar(),
                            ComponentsContextMenu()),
                   " Elements");
    m_dock->setWidget(m_tabs);
    // F2 renames while the pages list has the focus.
    QAction* rename = commandAction(CommandId::RenamePage);
    // WidgetWithChildrenShortcut limits F2 to the pages list and its children.
    rename->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_pagesList->addAction(rename);

    connect(m_pagesList, &QTreeWidget::currentItemChanged, this, &TfrmEditMain::onPageLineChanged);
    connect(m_pagesList, &QTreeWidget::itemChanged, this, &TfrmEditMain::onPageLineEdited);
    // A double click on a page line opens its properties. RunLater queues the command so it runs
    // after the click event has finished.
    connect(m_pagesList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item != pagesRoot())
            RunLater([this] { RunCommand(CommandId::PageProperties, *m_session); });
    });
    connect(m_componentsList, &QTreeWidget::currentItemChanged, this,
            &TfrmEditMain::onComponentLineChanged);
    // A click on the line already current selects its component again.
    connect(m_componentsList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Only child lines carry a component id; the root page line has no parent and is ignored.
        if (item && item->parent())
            m_session->SelectFromComponentLine(item->data(0, kIdRole).toString());
    });
    connect(m_componentsList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Properties open only while the session has a selection, and they are queued like the
        // page properties.
        if (item && item->parent() && !m_session->Manipulation().Selection().isEmpty())
            RunLater([this] { RunCommand(CommandId::ListProperties, *m_session); });
    });
    // While floating the panel can be closed; docked it cannot.
    connect(m_dock, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        QDockWidget::DockWidgetFeatures f =
            QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
        if (floating) {
            f |= QDockWidget::DockWidgetClosable;
            // Each time the panel floats it is resized to 240 x 350.
            m_dock->resize(kPanelFloatWidth, kPanelFloatHeight);
        }
        m_dock->setFeatures(f);
    });

    addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // resizeDocks sets the panel's starting docked width to 200 pixels.
    resizeDocks({m_dock}, {kPanelWidth}, Qt::Horizontal);

    const AppSettings& s = m_context->settings;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Screens narrower than 801 pixels start with the panel floating, as does a stored floating
    // setting.
    const bool narrow = screen && screen->size().width() < 801;
    if (narrow || s.PanelFloat) {
        m_dock->setFloating(true);
        QPoint pos(s.PanelLeft, s.PanelTop);
        // Both coordinates at -1 mean no place was stored. The panel then goes 290 pixels in from
        // the window's right edge and 100 down; a window 1000 wide puts it at x 710.
        if (s.PanelLeft == -1 && s.PanelTop == -1)
            pos = QPoint(width() - kPanelFloatWidth - 50, 100);
        m_dock->resize(kPanelFloatWidth, kPanelFloatHeight);
        m_dock->move(pos);
    }
    // The Pages tab is shown first, and the ShowContent setting decides whether the panel is
    // visible.
    m_tabs->setCurrentIndex(0);
    m_dock->setVisible(s.ShowContent);
}

QWidget* TfrmEditMain::panelTab(QTreeWidget* tree, QToolBar*& toolbar,
                                const std::vector<MenuEntry>& tools,
                                const std::vector<MenuEntry>& menu) {
    auto* tab = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar = new QToolBar(tab);
    toolbar->setIconSize(QSize(16, 16));
    // Only command entries become panel toolbar buttons; every other kind is skipped.
    for (const MenuEntry& entry : tools)
        if (entry.kind == MenuEntry::Kind::Command)
            toolbar->addAction(commandAction(entry.id));
    layout->addWidget(toolbar);
    tree->setParent(tab);
    layout->addWidget(tree);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each request refreshes the command states, then builds a new menu that deletes itself when
    // closed. It is shown at the click point, mapped from the viewport to the screen.
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree, &menu](QPoint at) {
        UpdateCommandStates();
        auto* popup = new QMenu(this);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        addEntries(popup, menu, false);
        popup->popup(tree->viewport()->mapToGlobal(at));
    });
    return tab;
}

QAction* TfrmEditMain::commandAction(CommandId id) {
    // Actions are cached per CommandId, so menus, toolbars and lists that name the same command
    // share one action and its state.
    const auto found = m_actions.find(id);
    if (found != m_actions.end())
        return found->second;
    const CommandRow& row = Command(id);
    auto* action = new QAction(QString::fromLatin1(row.caption), this);
    action->setProperty(kCommandProperty, int(id));
    // Empty shortcut and icon strings in the command row mean none.
    if (*row.shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    action->setStatusTip(QString::fromLatin1(row.hint));
    action->setCheckable(row.checkable);
    if (*row.icon)
        action->setIcon(
            ToolbarIcon(m_context->folders.dataFolder, QString::fromLatin1(row.icon), style()));
    connect(action, &QAction::triggered, this, [this, id] {
        RunCommand(id, *m_session);
        // A checkable action has flipped itself: the session says what holds.
        UpdateCommandStates();
    });
    m_actions[id] = action;
    return action;
}

void TfrmEditMain::addEntries(QMenu* menu, const std::vector<MenuEntry>& entries,
                              bool contextMenu) {
    // With contextMenu false this fills persistent menus with shared actions. With true it fills a
    // throwaway menu with fresh actions set from the session's current state.
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Submenu: {
            QMenu* sub = menu->addMenu(QString::fromLatin1(entry.title));
            addEntries(sub, entry.entries, contextMenu);
            const QList<QAction*> items = sub->actions();
            // A submenu is enabled only when at least one real item in it is enabled and visible.
            sub->setEnabled(std::any_of(items.begin(), items.end(), [](const QAction* a) {
                return !a->isSeparator() && a->isEnabled() && a->isVisible();
            }));
            // Only persistent submenus are kept, so that UpdateCommandStates can re-check them
            // later.
            if (!contextMenu)
                m_submenus.push_back(sub);
            break;
        }
        case MenuEntry::Kind::DropDown:
            // A drop-down entry appears in a persistent menu as its command's action and is left
            // out of context menus.
            if (!contextMenu)
                menu->addAction(commandAction(entry.id));
            break;
        case MenuEntry::Kind::PageItems:
            // The two separators mark where fillPageItems puts one item per page each time the
            // menu opens.
            m_pageMenu = menu;
            m_pageItemsStart = menu->addSeparator();
            m_pageItemsEnd = menu->addSeparator();
            break;
        case MenuEntry::Kind::RecentFiles:
            m_recentMenu = menu->addMenu(QString::fromLatin1(entry.title));
            fillRecentFiles();
            break;
        case MenuEntry::Kind::Command:
            if (!contextMenu) {
                menu->addAction(commandAction(entry.id));
                break;
            }
            // The context menu is made anew each time, from the state of now.
            const CommandRow& row = Command(entry.id);
            // Commands the session reports as hidden are left out of the context menu altogether.
            if (!CommandVisible(row, *m_session))
                break;
            // The caption is asked for in its context-menu form.
            QAction* action = menu->addAction(CommandCaption(row, *m_session, true));
            action->setProperty(kCommandProperty, int(entry.id));
            action->setEnabled(CommandEnabled(row, *m_session));
            action->setCheckable(row.checkable);
            action->setChecked(CommandChecked(row, *m_session));
            const CommandId id = entry.id;
            // These actions are not in m_actions, so they run their command directly and
            // UpdateCommandStates never touches them.
            connect(action, &QAction::triggered, this, [this, id] {
                RunCommand(id, *m_session);
                UpdateCommandStates();
            });
            break;
        }
    }
}

void TfrmEditMain::buildMenus() {
    for (const MenuLayout& layout : MainMenus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(layout.title));
        addEntries(menu, layout.entries, false);
    }
    // The page items are rebuilt just before the menu shows.
    if (m_pageMenu)
        connect(m_pageMenu, &QMenu::aboutToShow, this, &TfrmEditMain::fillPageItems);
}

void TfrmEditMain::buildToolbar() {
    m_toolbar = addToolBar("Main");
    m_toolbar->setObjectName("MainToolbar");
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Only separators, commands and drop-downs go on the toolbar. The ColorPicker command gets its
    // own split button instead of a plain action.
    for (const MenuEntry& entry : ::MainToolbar()) {
        if (entry.kind == MenuEntry::Kind::Separator) {
            m_toolbar->addSeparator();
            continue;
        }
        if (entry.kind != MenuEntry::Kind::Command && entry.kind != MenuEntry::Kind::DropDown)
            continue;
        if (entry.kind == MenuEntry::Kind::Command && entry.id == CommandId::ColorPicker) {
            buildColorButton();
            continue;
        }
        QAction* action = commandAction(entry.id);
        m_toolbar->addAction(action);
        // widgetForAction gives the button made for the action. Without one, the entry gets no
        // drop-down and no text.
        auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action));
        if (!button)
            continue;
        if (entry.kind == MenuEntry::Kind::DropDown) {
            // The button runs its command; its arrow offers the others.
            auto* menu = new QMenu(m_toolbar);
            addEntries(menu, entry.entries, false);
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // The buttons named in the layout show their own short text beside
        // the icon; the others show the icon (or the caption when there is
        // none) with the caption as tip.
        if (*entry.title) {
            // The entry's title becomes the text shown beside the icon.
            action->setIconText(QString::fromLatin1(entry.title));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
    }
}

// The colour button applies the current colour; its drop-down holds the
// palette, then the other colour tools.
void TfrmEditMain::buildColorButton() {
    m_colorButton = new QToolButton(m_toolbar);
    // The button's default action is the shared ColorPicker action, so UpdateCommandStates redraws
    // its icon with the current colour.
    m_colorButton->setDefaultAction(commandAction(CommandId::ColorPicker));
    m_colorButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_colorButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* menu = new QMenu(m_colorButton);
    m_palette = new TColorPalette(menu);
    // A QWidgetAction puts the palette grid in as the drop-down's first item.
    auto* paletteItem = new QWidgetAction(menu);
    paletteItem->setDefaultWidget(m_palette);
    menu->addAction(paletteItem);
    menu->addSeparator();
    addEntries(menu, ColorPickerMenu(), false);
    // Before the menu shows, the states are refreshed and the swatch of the session's current
    // colour is checked.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        UpdateCommandStates();
        m_palette->SetCurrent(m_session->CurrentColor());
    });
    // Picking a swatch closes the menu first, then applies that colour through the session.
    connect(m_palette, &TColorPalette::colorPicked, this, [this, menu](const QString& color) {
        menu->close();
        ApplyColourCommand(*m_session, color);
        UpdateCommandStates();
    });
    m_colorButton->setMenu(menu);
    m_toolbar->addWidget(m_colorButton);
}

bool TfrmEditMain::ScreenPickerAvailable() const {
    return ScreenCanBeRead();
}

bool TfrmEditMain::RunScreenPicker(const std::function<void(const QString& color)>& pointed) {
    return TfrmScreenPicker::Run(this, pointed);
}

// Gives null for a command whose action was never made.
QAction* TfrmEditMain::Action(CommandId id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// A null action, or one without the command property, gives false and leaves id untouched.
bool TfrmEditMain::CommandOf(const QAction* action, CommandId& id) {
    const QVariant v = action ? action->property(kCommandProperty) : QVariant();
    if (!v.isValid())
        return false;
    id = CommandId(v.toInt());
    return true;
}

void TfrmEditMain::UpdateCommandStates() {
    // The colour action's icon is redrawn from the session's colour on every refresh.
    if (QAction* color = Action(CommandId::ColorPicker))
        color->setIcon(CurrentColorIcon(m_session->CurrentColor()));
    for (const auto& [id, action] : m_actions) {
        const CommandRow& row = Command(id);
        action->setEnabled(CommandEnabled(row, *m_session));
        action->setVisible(CommandVisible(row, *m_session));
        if (row.dynamicCaption)
            action->setText(CommandCaption(row, *m_session, false));
        if (row.checkable) {
            // The blocker stops setChecked from emitting toggled while the state is copied from
            // the session.
            const QSignalBlocker block(action);
            action->setChecked(CommandChecked(row, *m_session));
        }
    }
    for (QMenu* sub : m_submenus) {
        const QList<QAction*> items = sub->actions();
        // Here a nested submenu counts as a usable item even when disabled, which differs from the
        // first check in addEntries.
        sub->setEnabled(std::any_of(items.begin(), items.end(), [](const QAction* a) {
            return !a->isSeparator() && (a->menu() || (a->isEnabled() && a->isVisible()));
        }));
    }
}

int TfrmEditMain::ScreenWidth() const {
    // Falls back to the primary screen, and to 1024 when there is no screen at all.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->geometry().width() : 1024;
}

void TfrmEditMain::ShowImageLibrary() {
    if (!m_library) {
        // It floats beside the window and lives as long as the window does.
        m_library = new TfrmBrowseImage(m_context->folders.resourceFolder,
                                        m_context->folders.userFolder + "Thumbnails/", this);
        // Activating a picture in the library inserts it through the session. The connection is
        // made once, when the library is created.
        connect(m_library, &TfrmBrowseImage::pictureActivated, this,
                [this](const QString& path, const QSize& size, bool background) {
                    LibraryPictureCommand(*m_session, TLibraryPicture{path, size, background});
                    UpdateCommandStates();
                });
    }
    m_library->ShowLibrary();
}

bool TfrmEditMain::LibraryPicture(TLibraryPicture& picture) const {
    // Gives false while the library was never opened or has nothing picked, and then leaves
    // picture unchanged.
    if (!m_library || m_library->PickedPicture().path.isEmpty())
        return false;
    picture = m_library->PickedPicture();
    return true;
}

void TfrmEditMain::fillPageItems() {
    if (!m_pageMenu)
        return;
    // The items between the two separators are the previous fill. They are removed from the menu
    // and deleted later.
    const QList<QAction*> actions = m_pageMenu->actions();
    const int start = int(actions.indexOf(m_pageItemsStart));
    const int end = int(actions.indexOf(m_pageItemsEnd));
    for (int i = start + 1; i < end; ++i) {
        m_pageMenu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    TXMLWebSite* site = m_session->CurrentSite();
    if (!site)
        return;
    for (int i = 0; i < site->PageCount(); ++i) {
        TXMLWebPage* page = site->PageAt(i);
        QString caption = page->Name();
        // Doubling '&' stops a page name such as "A&B" from turning B into a mnemonic.
        caption.replace('&', "&&");
        auto* item = new QAction(caption, m_pageMenu);
        item->setCheckable(true);
        item->setChecked(page == m_session->CurrentPage());
        // Choosing an item selects the page line by index, which takes the same path as a click in
        // the pages list.
        connect(item, &QAction::triggered, this, [this, i] { SelectPageLine(i); });
        m_pageMenu->insertAction(m_pageItemsEnd, item);
    }
}

void TfrmEditMain::fillRecentFiles() {
    if (!m_recentMenu)
        return;
    // The item being chosen may be the one that asked for this: the old
    // items go once the event is over.
    for (QAction* old : m_recentMenu->actions()) {
        m_recentMenu->removeAction(old);
        old->deleteLater();
    }
    for (const QString& path : m_recent.MenuEntries()) {
        QString caption = path;
        caption.replace('&', "&&");
        // The caption shows native separators, while the item's data keeps the path as stored.
        QAction* item = m_recentMenu->addAction(QDir::toNativeSeparators(caption));
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] {
            // Opening is queued so that it runs after the triggering event is over.
            RunLater([this, path] {
                OpenRecentCommand(*m_session, path);
                UpdateCommandStates();
            });
        });
    }
    // The submenu is disabled when there are no recent files.
    m_recentMenu->setEnabled(!m_recentMenu->isEmpty());
}

void TfrmEditMain::RecentFilesChanged() {
    fillRecentFiles();
}

QImage TfrmEditMain::PageSnapshot() {
    // There is no picture without a current page, or before the surface page is complete.
    if (!m_session->CurrentPage() || !m_view->isComplete())
        return QImage();
    // The snapshot view is made on first use and kept with the window.
    if (!m_snapshots)
        m_snapshots = new TSurfaceSnapshotView(
            TSurfaceView::HostPagePath(m_context->folders.dataFolder), this);
    // The extender keeps the surface 3000 pixels tall for editing; the
    // picture takes the page as far as its content goes.
    TSurfaceElement extender = m_session->Design().PageExtender();
    if (extender)
        extender.setPosTop(1);
    m_view->waitUntilApplied();
    const TSurfaceDocument& doc = m_surfaceDoc;
    // A page far larger than a screen is drawn at its top left only.
    const int w = std::min(std::max(doc.offsetWidth(), doc.scrollWidth()), 4000);
    // Each side uses the larger of the offset and scroll sizes, capped at 4000. For example,
    // offset 600 with scroll 5200 gives 4000.
    const int h = std::min(std::max(doc.offsetHeight(), doc.scrollHeight()), 4000);
    const QImage picture = m_snapshots->draw(doc, w, h);
    // The extender goes back to 3000 and is applied before returning, so editing carries on with
    // the tall surface.
    if (extender)
        extender.setPosTop(3000);
    m_view->waitUntilApplied();
    return picture;
}

// ---------------------------------------------------------------- start

void TfrmEditMain::Start(const QString& siteFile) {
    // The blank host page is loaded and waited for before anything uses the surface. A time-out
    // only shows a message, and start-up goes on.
    m_view->loadBlank();
    if (!m_view->waitUntilComplete())
        ShowInfo("The design surface could not be started.");
    const int minutes = m_context->settings.AutoSaveMinutes;
    // A setting of 0 or less leaves auto-save off; 5 minutes gives an interval of 300000 ms.
    if (minutes > 0)
        m_autoSave->start(minutes * 60 * 1000);
    // When OfferRecoveryCommand returns true, no new site is started and siteFile is not opened.
    if (OfferRecoveryCommand(*m_session))
        return;
    // An empty siteFile starts a new site instead of opening one.
    if (siteFile.isEmpty())
        m_session->StartNewSite();
    else
        m_session->OpenFile(siteFile);
}

QString TfrmEditMain::StatusText(int panel) const {
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

int TfrmEditMain::StatusPanelWidth(int panel) const {
    return panel >= 0 && panel < 3 ? m_status[panel]->width() : 0;
}

// ---------------------------------------------------------------- pages list

QTreeWidgetItem* TfrmEditMain::pagesRoot() const {
    // The site line is the only top-level item; this gives null while no site is listed.
    return m_pagesList->topLevelItem(0);
}

void TfrmEditMain::addPageLine(QTreeWidgetItem* root, TXMLWebPage* page) {
    auto* line = new QTreeWidgetItem(root, QStringList{page->Name()});
    line->setData(0, kIdRole, page->Id());
    // Page lines are editable so F2 can rename them; the root line is not.
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
}

void TfrmEditMain::PagesListChanged() {
    // The flag keeps clear and the refill from reaching onPageLineChanged as user choices.
    m_fillingLists = true;
    m_pagesList->clear();
    if (const TXMLWebSite* site = m_session->CurrentSite()) {
        auto* root = new QTreeWidgetItem(m_pagesList, QStringList{site->SiteName()});
        root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (int i = 0; i < site->PageCount(); ++i)
            addPageLine(root, site->PageAt(i));
        m_pagesList->expandAll();
    }
    // No line is left current after a refill.
    m_pagesList->setCurrentItem(nullptr);
    m_fillingLists = false;
}

void TfrmEditMain::PageLineAdded(TXMLWebPage* page) {
    m_fillingLists = true;
    if (QTreeWidgetItem* root = pagesRoot())
        addPageLine(root, page);
    m_fillingLists = false;
}

void TfrmEditMain::SiteNameChanged(const QString& name) {
    if (QTreeWidgetItem* root = pagesRoot()) {
        m_fillingLists = true;
        root->setText(0, name);
        m_fillingLists = false;
    }
}

void TfrmEditMain::PageLineCurrent(TXMLWebPage* page) {
    QTreeWidgetItem* root = pagesRoot();
    if (!root || !page)
        return;
    for (int i = 0; i < root->childCount(); ++i) {
        // Lines are matched by page id, not by name, so pages with equal names are told apart.
        if (root->child(i)->data(0, kIdRole).toString() == page->Id()) {
            m_fillingLists = true;
            m_pagesList->setCurrentItem(root->child(i));
            m_fillingLists = false;
            return;
        }
    }
}

bool TfrmEditMain::SelectPageLine(int index) {
    QTreeWidgetItem* root = pagesRoot();
    if (!root || index < 0 || index >= root->childCount())
        return false;
    QTreeWidgetItem* line = root->child(index);
    // Unlike PageLineCurrent, this leaves the flag off, so onPageLineChanged asks the session to
    // show the page. If the session refuses, the handler restores the previous line and this
    // returns false.
    m_pagesList->setCurrentItem(line);
    return m_pagesList->currentItem() == line;
}

void TfrmEditMain::onPageLineChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (m_fillingLists)
        return;
    TXMLWebSite* site = m_session->CurrentSite();
    // The root line, a missing site or an unknown id all give no page.
    TXMLWebPage* page = current && current != pagesRoot() && site
                            ? site->FindPageById(current->data(0, kIdRole).toString())
                            : nullptr;
    // Choosing the page that is already shown does nothing.
    if (page && page == m_session->CurrentPage())
        return;
    // When there is no page or ShowPage fails, the previous line is made current again, quietly.
    if (!page || !m_session->ShowPage(page)) {
        m_fillingLists = true;
        m_pagesList->setCurrentItem(previous);
        m_fillingLists = false;
    }
}

void TfrmEditMain::onPageLineEdited(QTreeWidgetItem* item) {
    TXMLWebSite* site = m_session->CurrentSite();
    // Edits made by code, edits of the site line and edits with no site are ignored. Only a user's
    // edit of a page line becomes a rename command.
    if (m_fillingLists || !site || item == pagesRoot())
        return;
    if (TXMLWebPage* page = site->FindPageById(item->data(0, kIdRole).toString()))
        RenamePageCommand(*m_session, *page, item->text(0));
}

QTreeWidgetItem* TfrmEditMain::pageLine(const QString& pageId) const {
    QTreeWidgetItem* root = pagesRoot();
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->data(0, kIdRole).toString() == pageId)
            return root->child(i);
    return nullptr;
}

void TfrmEditMain::PageLineRemoved(const QString& pageId) {
    if (QTreeWidgetItem* line = pageLine(pageId)) {
        m_fillingLists = true;
        // Deleting the item can change the current line; the flag keeps that change from reaching
        // the session.
        delete line;
        m_fillingLists = false;
    }
}

void TfrmEditMain::PageLineRenamed(TXMLWebPage* page) {
    m_fillingLists = true;
    if (QTreeWidgetItem* line = pageLine(page->Id()))
        line->setText(0, page->Name());
    // The components list's root shows the current page's name, so it follows the rename.
    if (page == m_session->CurrentPage() && m_componentsList->topLevelItem(0))
        m_componentsList->topLevelItem(0)->setText(0, page->Name());
    m_fillingLists = false;
}

void TfrmEditMain::EditPageLine(TXMLWebPage* page) {
    if (!page)
        return;
    if (QTreeWidgetItem* line = pageLine(page->Id())) {
        // Switches to the Pages tab and starts inline editing; the finished edit arrives in
        // onPageLineEdited.
        m_tabs->setCurrentIndex(0);
        m_pagesList->setFocus();
        m_pagesList->editItem(line);
    }
}

// ---------------------------------------------------------------- components list

// The list's own changes are not the user's choice of a line.
void TfrmEditMain::ComponentListReset(const QString& pageName) {
    // QScopedValueRollback restores the flag's previous value on every return path.
    const QScopedValueRollback<bool> quiet(m_fillingLists, true);
    m_componentsList->clear();
    m_componentLines.clear();
    if (!m_session->CurrentPage())
        return;
    auto* root = new QTreeWidgetItem(m_componentsList, QStringList{pageName});
    // The page line at the root is enabled but cannot be selected.
    root->setFlags(Qt::ItemIsEnabled);
    root->setExpanded(true);
}

void TfrmEditMain::ComponentListAdd(TXMLWebComponent* component) {
    const QScopedValueRollback<bool> quiet(m_fillingLists, true);
    QTreeWidgetItem* root = m_componentsList->topLevelItem(0);
    if (!root || !component)
        return;
    auto* line = new QTreeWidgetItem(QStringList{component->Id()});
    line->setData(0, kIdRole, component->Id());
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // New lines go to the top of the list.
    root->insertChild(0, line);
    root->setExpanded(true);
    // Lines are indexed by lower-cased id, so every lookup here ignores case.
    m_componentLines.insert(component->Id().toLower(), line);
}

void TfrmEditMain::ComponentListRemove(const QString& id) {
    const QScopedValueRollback<bool> quiet(m_fillingLists, true);
    // take also removes the index entry. The line is taken out of its parent and deleted; an
    // unknown id does nothing.
    QTreeWidgetItem* line = m_componentLines.take(id.toLower());
    if (line && line->parent())
        delete line->parent()->takeChild(line->parent()->indexOfChild(line));
}

void TfrmEditMain::ComponentListOrder(const QStringList& ids) {
    const QScopedValueRollback<bool> quiet(m_fillingLists, true);
    QTreeWidgetItem* root = m_componentsList->topLevelItem(0);
    if (!root)
        return;
    QTreeWidgetItem* current = m_componentsList->currentItem();
    // All lines are detached and put back in the order of ids, and ids with no line are skipped.
    QList<QTreeWidgetItem*> lines = root->takeChildren();
    QList<QTreeWidgetItem*> ordered;
    ordered.reserve(lines.size());
    // For example, lines a, b, c with ids c, a give the order c, a, b.
    for (const QString& id : ids)
        if (QTreeWidgetItem* line = m_componentLines.value(id.toLower()))
            ordered << line;
    // Lines the page no longer knows keep their place at the end.
    if (ordered.size() != lines.size())
        for (QTreeWidgetItem* line : lines)
            if (!ordered.contains(line))
                ordered << line;
    root->addChildren(ordered);
    root->setExpanded(true);
    // The chosen line stays chosen wherever it moved.
    if (current && ordered.contains(current))
        m_componentsList->setCurrentItem(current);
}

void TfrmEditMain::onComponentLineChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // Changes made by code and a cleared current item are ignored.
    if (m_fillingLists || !current)
        return;
    // The root line cannot be chosen, nor a component while the page is busy.
    if (!current->parent() ||
        !m_session->SelectFromComponentLine(current->data(0, kIdRole).toString())) {
        m_fillingLists = true;
        m_componentsList->setCurrentItem(previous);
        m_fillingLists = false;
    }
}

void TfrmEditMain::SelectComponentLine(const QString& id) {
    if (QTreeWidgetItem* line = m_componentLines.value(id.toLower())) {
        // The line is set quietly, so the choice is not sent back to the session.
        m_fillingLists = true;
        m_componentsList->setCurrentItem(line);
        m_fillingLists = false;
    }
}

// ---------------------------------------------------------------- the session's view

void TfrmEditMain::SetStatusText(int panel, const QString& text) {
    // Panel indexes outside 0 to 2 are ignored.
    if (panel >= 0 && panel < 3)
        m_status[panel]->setText(text);
}

void TfrmEditMain::FocusSurface() {
    // Activating the window first lets the focus reach the view when another window was active.
    activateWindow();
    m_view->setFocus();
}

void TfrmEditMain::CaptionChanged(const QString& caption) {
    setWindowTitle(caption);
}

void TfrmEditMain::CommandStatesChanged() {
    UpdateCommandStates();
}

void TfrmEditMain::ShowContextMenu(int screenX, int screenY) {
    // The previous surface menu is deleted before a new one is built from the current state.
    delete m_surfaceMenu;
    m_surfaceMenu = new QMenu(this);
    addEntries(m_surfaceMenu, SurfaceContextMenu(), true);
    m_surfaceMenu->popup(QPoint(screenX, screenY));
}

void TfrmEditMain::LoadBlankSurface() {
    m_view->loadBlank();
    // Blocks, pumping events, until the blank page is complete or the default time-out passes; the
    // result is not checked.
    m_view->waitUntilComplete();
}

bool TfrmEditMain::SurfaceReady() const {
    return m_view->isComplete();
}

void TfrmEditMain::RunLater(std::function<void()> work) {
    // A queued call: work runs from the event loop after the current handler returns.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void TfrmEditMain::CloseWindow() {
    close();
}

void TfrmEditMain::ShowSiteContents(bool on) {
    m_dock->setVisible(on);
}

bool TfrmEditMain::Progress(const QString& title, const QString& text, int done, int total) {
    // The dialog is made on the first call and kept until ProgressDone. It is window modal,
    // appears only after 300 ms, and never closes or resets itself on reaching the maximum.
    if (!m_progress) {
        m_progress = new QProgressDialog(this);
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(300);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
    }
    m_progress->setWindowTitle(title);
    m_progress->setLabelText(text);
    // A total of 0 becomes 1 so the bar always has a range.
    m_progress->setMaximum(std::max(total, 1));
    m_progress->setValue(done);
    // Processing events lets the dialog draw itself and see a Cancel click; the result is false
    // once the user has cancelled.
    QCoreApplication::processEvents();
    return !m_progress->wasCanceled();
}

void TfrmEditMain::ProgressDone() {
    delete m_progress;
    m_progress = nullptr;
}

void TfrmEditMain::OpenInBrowser(const QString& path) {
    // The global OpenInBrowser is called, and a false result shows the path in a message.
    if (!::OpenInBrowser(path))
        ShowInfo(QString("The page could not be opened in the browser:\r\n%1").arg(path));
}

void TfrmEditMain::PageNamesChanged() {
    QTreeWidgetItem* root = pagesRoot();
    TXMLWebSite* site = m_session->CurrentSite();
    if (!root || !site)
        return;
    m_fillingLists = true;
    // Each page line's text is set from its page, found by id, with the flag set.
    for (int i = 0; i < root->childCount(); ++i)
        if (const TXMLWebPage* page =
                site->FindPageById(root->child(i)->data(0, kIdRole).toString()))
            root->child(i)->setText(0, page->Name());
    if (m_componentsList->topLevelItem(0) && m_session->CurrentPage())
        m_componentsList->topLevelItem(0)->setText(0, m_session->CurrentPage()->Name());
    m_fillingLists = false;
}

// ---------------------------------------------------------------- window events

void TfrmEditMain::storePanelState() {
    AppSettings& s = m_context->settings;
    s.PanelFloat = m_dock->isFloating();
    // The position is stored only while floating; a docked panel keeps the last stored place.
    if (m_dock->isFloating()) {
        s.PanelLeft = m_dock->x();
        s.PanelTop = m_dock->y();
    }
}

void TfrmEditMain::closeEvent(QCloseEvent* event) {
    // The session may refuse to close the site, which keeps the window open. The panel state is
    // stored only when closing goes ahead.
    if (!CloseSiteCommand(*m_session)) {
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
        // Returning true keeps QMainWindow from also showing the tip as a status bar message.
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmEditMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dock && event->type() == QEvent::Close) {
        // Closing the floating panel unchecks its command.
        m_context->settings.ShowContent = false;
        UpdateCommandStates();
    }
    // The event is passed on, so the panel still closes.
    return QMainWindow::eventFilter(watched, event);
}
