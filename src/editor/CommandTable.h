// The editor's commands as one table: each row gives a command's caption as
// the menus show it, its shortcut, toolbar icon and hint, when it is
// enabled (checked, visible) and what it does. The menu bar, the toolbars,
// the surface's context menu and the surface's Ctrl keys are all built from
// it; nothing finds a command by its caption.
#pragma once

#include <QString>

#include <vector>

class TEditorSession;

enum class CommandId {
    // File
    NewSite,
    NewFromTemplate,
    Open,
    Save,
    SaveAs,
    SaveAsBackup,
    SaveAsTemplate,
    ImportV1,
    Export,
    Preview,
    Publish,
    Exit,
    // Edit
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    Lock,
    LockAll,
    UnlockAll,
    ShowGrid,
    SnapToGrid,
    ShowGuide,
    GridSettings,
    // Page
    AddPage,
    ClonePage,
    RemovePage,
    RenamePage,
    SiteContents,
    PageProperties,
    PhonePreview,
    // Format
    LinkStyles,
    Properties,
    ColorsAndBorders,
    // Components
    LinkTo,
    ColorPicker,
    DefaultColor,
    MoreColors,
    FillEffects,
    ScreenColorPicker,
    // Arrange
    BringForward,
    SendBackward,
    BringToFront,
    SendToBack,
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    AlignDialog,
    Group,
    UnGroup,
    // The components list of the Site Contents panel
    ListMoveUp,
    ListMoveDown,
    ListRemove,
    ListProperties,
    // The surface
    EditComponent,
    Thumbnail,
    DrawText,
    DrawShape,
    // Insert
    InsertText,
    InsertPictures,
    InsertFromLibrary, // opens the picture library window
    ImageButton, // the toolbar's "Image": pictures from files
    InsertRectangle,
    InsertRoundRect,
    InsertEllipse,
    InsertNavBar,
    NavBarButton, // the toolbar's "Navigation Bar"
    InsertHorizontalLine,
    InsertTable,
    InsertForm,
    InsertFormTextBox,
    InsertFormTextArea,
    InsertFormCheckBox,
    InsertFormRadio,
    InsertFormDropDown,
    InsertFormButton,
    InsertFormImageButton,
    InsertFormHidden,
    InsertSampleForm,
    InsertAudio,
    InsertWindowsMedia,
    InsertRealMedia,
    InsertPublishingFile,
    InsertFlash,
    InsertMarquee,
    InsertRollover,
    InsertScript,
    InsertHtmlCode,
    InsertFrame,
    InsertBookmark,
    // Help
    Help,
    HomePage,
    About,
};

struct CommandRow {
    CommandId id;
    const char* caption;        // as the menus show it, "&" marks the access key
    const char* contextCaption; // in the surface's context menu, when it differs
    const char* shortcut;       // QKeySequence text, "" for none
    const char* icon;           // toolbar icon name (data/icons/NAME.png), "" for none
    const char* hint;           // the long hint for the status bar
    bool checkable;
    // Each takes the session as it is now; null means always.
    bool (*enabled)(const TEditorSession&);
    bool (*checked)(const TEditorSession&);
    bool (*visible)(const TEditorSession&);
    // The caption when it depends on the selection (null: caption).
    QString (*dynamicCaption)(const TEditorSession&);
    void (*run)(TEditorSession&);
};

// Every command, once.
const std::vector<CommandRow>& CommandTable();
const CommandRow& Command(CommandId id);

bool CommandEnabled(const CommandRow& row, const TEditorSession& session);
bool CommandChecked(const CommandRow& row, const TEditorSession& session);
bool CommandVisible(const CommandRow& row, const TEditorSession& session);
QString CommandCaption(const CommandRow& row, const TEditorSession& session, bool inContextMenu);
// Runs the command when it is enabled; false when it was not.
bool RunCommand(CommandId id, TEditorSession& session);

// The command whose shortcut is Ctrl + letter, or false when none has it.
bool CommandOfCtrlKey(QChar letter, CommandId& id);

// The layout of a menu: commands, separators and submenus in order.
struct MenuEntry {
    // DropDown: a toolbar button running id, with entries behind its arrow.
    enum class Kind { Command, Separator, Submenu, PageItems, RecentFiles, DropDown };
    Kind kind;
    CommandId id{};
    // A submenu's caption; on a toolbar, the text shown beside the icon
    // ('' for an icon alone).
    const char* title = "";
    std::vector<MenuEntry> entries;

    static MenuEntry Item(CommandId id) { return {Kind::Command, id, "", {}}; }
    static MenuEntry Separator() { return {Kind::Separator, {}, "", {}}; }
    static MenuEntry Sub(const char* title, std::vector<MenuEntry> entries) {
        return {Kind::Submenu, {}, title, std::move(entries)};
    }
    static MenuEntry DropDown(CommandId id, std::vector<MenuEntry> entries,
                              const char* text = "") {
        return {Kind::DropDown, id, text, std::move(entries)};
    }
    // The place of the one-item-per-page list of the Page menu.
    static MenuEntry Pages() { return {Kind::PageItems, {}, "", {}}; }
    // The "Recent Files" submenu, one item per recent site file.
    static MenuEntry Recent(const char* title) { return {Kind::RecentFiles, {}, title, {}}; }
    // A toolbar button with text beside its icon.
    static MenuEntry Tool(CommandId id, const char* text) { return {Kind::Command, id, text, {}}; }
};

struct MenuLayout {
    const char* title;
    std::vector<MenuEntry> entries;
};

// The menu bar, left to right.
const std::vector<MenuLayout>& MainMenus();
// The main toolbar, left to right.
const std::vector<MenuEntry>& MainToolbar();
// The surface's context menu.
const std::vector<MenuEntry>& SurfaceContextMenu();
// The drop-down of the toolbar's "Color &Picker" button, after its palette.
const std::vector<MenuEntry>& ColorPickerMenu();
// The Site Contents panel: the toolbars and context menus of the pages list
// and of the components list.
const std::vector<MenuEntry>& PagesToolbar();
const std::vector<MenuEntry>& PagesContextMenu();
const std::vector<MenuEntry>& ComponentsToolbar();
const std::vector<MenuEntry>& ComponentsContextMenu();
