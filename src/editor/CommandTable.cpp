/*
 * Describes the editor's commands as CommandRow entries: captions, shortcut, icon, hint, whether
 * the row can be checked, optional predicates for enabled, checked, visible and a changing
 * caption, and the function that runs it. The predicates only read the TEditorSession, and the
 * handlers pass it on to command functions declared elsewhere. Menus and toolbars refer to
 * commands only by CommandId, so their captions and states come from the one row. CommandEnabled,
 * CommandChecked, CommandVisible and CommandCaption evaluate a row, and RunCommand runs it only
 * when it is both enabled and visible.
 */
#include "editor/CommandTable.h"

#include "editor/EditorCommands.h"
#include "editor/EditorSession.h"
#include "editor/InsertCommands.h"
#include "editor/LibraryCommands.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QKeySequence>

#include <algorithm>

namespace {

// ---- conditions

bool HasSite(const TEditorSession& s) {
    // File, export and publish rows need an open site, while most editing rows test CurrentPage
    // instead.
    return s.CurrentSite() != nullptr;
}

bool HasPage(const TEditorSession& s) {
    return s.CurrentPage() != nullptr;
}

bool HasSelection(const TEditorSession& s) {
    // CurrentPage is tested first, so the selection is consulted only while a page is open; most
    // predicates here open with the same guard.
    return s.CurrentPage() && !s.Manipulation().Selection().isEmpty();
}

bool OneSelected(const TEditorSession& s) {
    // Exactly one selected component; the layer commands and Edit act on a single component.
    return s.CurrentPage() && s.Manipulation().Selection().size() == 1;
}

// Gives the one selected component, or null when the selection is not exactly one item or its id
// is no longer found on the page.
const TXMLWebComponent* SoleComponent(const TEditorSession& s) {
    if (!OneSelected(s))
        return nullptr;
    // front() reads the single entry that OneSelected has just counted.
    return s.CurrentPage()->FindComponent(s.Manipulation().Selection().front().id);
}

bool CanUndo(const TEditorSession& s) {
    // Undo and redo follow the current page's own history, so switching pages changes what they
    // act on.
    return s.CurrentPage() && s.CurrentPage()->History().CanUndo();
}

bool CanRedo(const TEditorSession& s) {
    return s.CurrentPage() && s.CurrentPage()->History().CanRedo();
}

// Components on the clipboard, or text from another program.
bool CanPaste(const TEditorSession& s) {
    // Without an open page pasting stays disabled, whatever the clipboard holds.
    return s.CurrentPage() && s.PasteAvailable();
}

bool HasComponents(const TEditorSession& s) {
    // Select All, Lock All and Unlock All are greyed on a page without components.
    return s.CurrentPage() && s.CurrentPage()->ComponentCount() > 0;
}

bool TwoSelected(const TEditorSession& s) {
    // Two or more components. The Align dialog needs several, while the single-side align rows
    // only need a selection.
    return s.CurrentPage() && s.Manipulation().Selection().size() >= 2;
}

bool SeveralPages(const TEditorSession& s) {
    // Remove Page stays disabled while the site has fewer than two pages, so that command never
    // removes the site's last page.
    return s.CurrentPage() && s.CurrentSite() && s.CurrentSite()->PageCount() >= 2;
}

// A component line is selected in the components list.
bool ListLine(const TEditorSession& s) {
    // The line's id must still name a component of the page; an empty id, or the id of a component
    // deleted since, counts as no line.
    return s.CurrentPage() && !s.ComponentLine().isEmpty() &&
           s.CurrentPage()->FindComponent(s.ComponentLine());
}

bool ListLineOneSelected(const TEditorSession& s) {
    return ListLine(s) && OneSelected(s);
}

bool ListLineSelection(const TEditorSession& s) {
    return ListLine(s) && HasSelection(s);
}

QString LockCaption(const TEditorSession& s) {
    // The Lock row's caption follows the selection: Unlock while SelectionLocked holds, Lock
    // otherwise. Since this never gives an empty string, it always replaces the row's own caption.
    return SelectionLocked(s) ? QStringLiteral("&Unlock") : QStringLiteral("&Lock");
}

bool GridShown(const TEditorSession& s) {
    // The grid, guide and panel predicates read the shared settings, not the page. Their rows have
    // no enabled predicate, so they can be toggled with no page open.
    return s.Context().settings.ShowGrid;
}

bool SnapOn(const TEditorSession& s) {
    return s.Context().settings.SnapToGrid;
}

bool GuideShown(const TEditorSession& s) {
    return s.Context().settings.ShowGuide;
}

bool PanelShown(const TEditorSession& s) {
    return s.Context().settings.ShowContent;
}

bool OneImage(const TEditorSession& s) {
    // The Thumbnail row is enabled and shown only for a single selected image.
    const TXMLWebComponent* c = SoleComponent(s);
    return c && c->Type() == ctImage;
}

bool ThumbnailOn(const TEditorSession& s) {
    const TXMLWebComponent* c = SoleComponent(s);
    // Any thumbnail attribute above 0 counts as on; a missing or non-image component reads as off.
    return c && c->GetIntAttr("thumbnail") > 0;
}

bool LinkPossible(const TEditorSession& s) {
    // Link to needs both a selection and the session's LinkEnabled flag.
    return HasSelection(s) && s.LinkEnabled();
}

bool NoCurrentColor(const TEditorSession& s) {
    // An empty current colour means no colour of its own, which is what checks the Default Color
    // item.
    return s.CurrentColor().isEmpty();
}

bool CanFillEffects(const TEditorSession& s) {
    // Used as both the enabled and the visible predicate of Fill Effects, so that item disappears,
    // rather than greys out, when fill effects are not available.
    return FillEffectsAvailable(s);
}

bool CanPickFromScreen(const TEditorSession& s) {
    return ScreenPickerAvailable(s);
}

bool DrawingText(const TEditorSession& s) {
    // The Text and Shape draw tools show as checked while they are the session's pending tool.
    return s.PendingDrawTool() == ctText;
}

bool DrawingShape(const TEditorSession& s) {
    return s.PendingDrawTool() == ctShape;
}

// The context menu's item for the one selected component's editor: its
// caption by type, hidden for the types without an editor of their own.
QString EditCaption(const TEditorSession& s) {
    // Empty when the selection is not a single component, and CommandCaption then falls back to
    // the row's "&Edit".
    if (!OneSelected(s))
        return QString();
    return s.Manipulation().ContextMenuState().editCaption;
}

bool EditVisible(const TEditorSession& s) {
    // Both the single selection and the type's editVisible flag must hold for the Edit row to
    // show.
    return OneSelected(s) && s.Manipulation().ContextMenuState().editVisible;
}

// ---- handlers

void RunNewSite(TEditorSession& s) {
    // The handlers below give each table row a function of the session alone. Most forward to one
    // command function, and a few add an argument or call the view directly.
    NewSiteCommand(s);
}
void RunNewFromTemplate(TEditorSession& s) {
    NewFromTemplateCommand(s);
}
void RunSaveAsBackup(TEditorSession& s) {
    SaveAsBackupCommand(s);
}
void RunSaveAsTemplate(TEditorSession& s) {
    SaveAsTemplateCommand(s);
}
void RunHelp(TEditorSession& s) {
    HelpCommand(s);
}
void RunHomePage(TEditorSession& s) {
    HomePageCommand(s);
}
void RunAbout(TEditorSession& s) {
    AboutCommand(s);
}
void RunOpen(TEditorSession& s) {
    OpenCommand(s);
}
void RunSave(TEditorSession& s) {
    SaveCommand(s);
}
void RunSaveAs(TEditorSession& s) {
    SaveAsCommand(s);
}
void RunImportV1(TEditorSession& s) {
    ImportV1Command(s);
}
void RunExport(TEditorSession& s) {
    ExportCommand(s);
}
void RunPreview(TEditorSession& s) {
    PreviewCommand(s);
}
void RunPublish(TEditorSession& s) {
    PublishCommand(s);
}
void RunLinkStyles(TEditorSession& s) {
    LinkStyleSheetCommand(s);
}
void RunExit(TEditorSession& s) {
    ExitCommand(s);
}
void RunUndo(TEditorSession& s) {
    UndoCommand(s);
}
void RunRedo(TEditorSession& s) {
    RedoCommand(s);
}
void RunCut(TEditorSession& s) {
    CutCommand(s);
}
void RunCopy(TEditorSession& s) {
    CopyCommand(s);
}
void RunPaste(TEditorSession& s) {
    PasteCommand(s);
}
void RunDelete(TEditorSession& s) {
    DeleteSelectionCommand(s);
}
void RunSelectAll(TEditorSession& s) {
    SelectAllCommand(s);
}
void RunLock(TEditorSession& s) {
    // One command toggles the lock both ways, and LockCaption shows which way it will go.
    ToggleLockCommand(s);
}
void RunLockAll(TEditorSession& s) {
    // Lock All and Unlock All share LockAllCommand; the flag selects locking (true) or unlocking
    // (false).
    LockAllCommand(s, true);
}
void RunUnlockAll(TEditorSession& s) {
    LockAllCommand(s, false);
}
void RunShowGrid(TEditorSession& s) {
    ToggleShowGridCommand(s);
}
void RunSnapToGrid(TEditorSession& s) {
    ToggleSnapToGridCommand(s);
}
void RunShowGuide(TEditorSession& s) {
    ToggleShowGuideCommand(s);
}
void RunGridSettings(TEditorSession& s) {
    GridSettingsCommand(s);
}
void RunAddPage(TEditorSession& s) {
    AddNewPageCommand(s);
}
void RunClonePage(TEditorSession& s) {
    ClonePageCommand(s);
}
void RunRemovePage(TEditorSession& s) {
    RemovePageCommand(s);
}
void RunRenamePage(TEditorSession& s) {
    // Renaming is handed to the view's page line for the current page, not to a command function.
    s.View().EditPageLine(s.CurrentPage());
}
void RunSiteContents(TEditorSession& s) {
    // The setting is flipped through a reference, so the new value is stored before the view shows
    // or hides the panel. CommandStatesChanged then lets the Site Contents check mark follow,
    // because PanelShown reads the same setting.
    bool& shown = s.Context().settings.ShowContent;
    shown = !shown;
    s.View().ShowSiteContents(shown);
    s.View().CommandStatesChanged();
}
void RunPhonePreview(TEditorSession& s) {
    PhonePreviewCommand(s);
}
void RunPageProperties(TEditorSession& s) {
    PagePropertiesCommand(s);
}
void RunProperties(TEditorSession& s) {
    ComponentPropertiesCommand(s);
}
void RunColorsAndBorders(TEditorSession& s) {
    ColorsAndBordersCommand(s);
}
void RunLinkTo(TEditorSession& s) {
    LinkToCommand(s);
}
void RunColorPicker(TEditorSession& s) {
    // Applies whatever colour the session holds as current; an empty current colour is the state
    // that checks Default Color.
    ApplyColourCommand(s, s.CurrentColor());
}
void RunDefaultColor(TEditorSession& s) {
    DefaultColorCommand(s);
}
void RunMoreColors(TEditorSession& s) {
    MoreColorsCommand(s);
}
void RunFillEffects(TEditorSession& s) {
    FillEffectsCommand(s);
}
void RunScreenColorPicker(TEditorSession& s) {
    ScreenPickerCommand(s);
}
void RunBringForward(TEditorSession& s) {
    BringForwardCommand(s);
}
void RunSendBackward(TEditorSession& s) {
    SendBackwardCommand(s);
}
void RunBringToFront(TEditorSession& s) {
    BringToFrontCommand(s);
}
void RunSendToBack(TEditorSession& s) {
    SendToBackCommand(s);
}
void RunAlignLeft(TEditorSession& s) {
    AlignCommand(s, AlignSide::Left);
}
void RunAlignRight(TEditorSession& s) {
    AlignCommand(s, AlignSide::Right);
}
void RunAlignTop(TEditorSession& s) {
    AlignCommand(s, AlignSide::Top);
}
void RunAlignBottom(TEditorSession& s) {
    AlignCommand(s, AlignSide::Bottom);
}
void RunAlignDialog(TEditorSession& s) {
    AdvancedAlignCommand(s);
}
void RunGroup(TEditorSession& s) {
    GroupCommand(s);
}
void RunUnGroup(TEditorSession& s) {
    UnGroupCommand(s);
}
void RunEditComponent(TEditorSession& s) {
    EditComponentCommand(s);
}
void RunThumbnail(TEditorSession& s) {
    ToggleThumbnailCommand(s);
}
void RunDrawText(TEditorSession& s) {
    DrawToolCommand(s, ctText);
}
void RunDrawShape(TEditorSession& s) {
    DrawToolCommand(s, ctShape);
}

void RunInsertText(TEditorSession& s) {
    InsertTextCommand(s);
}
void RunInsertPictures(TEditorSession& s) {
    InsertPicturesCommand(s);
}
void RunShowImageLibrary(TEditorSession& s) {
    ShowImageLibraryCommand(s);
}
void RunInsertRectangle(TEditorSession& s) {
    InsertRectangleCommand(s);
}
void RunInsertRoundRect(TEditorSession& s) {
    InsertRoundRectCommand(s);
}
void RunInsertEllipse(TEditorSession& s) {
    InsertEllipseCommand(s);
}
void RunInsertNavBar(TEditorSession& s) {
    InsertNavigationBarCommand(s);
}
void RunInsertHorizontalLine(TEditorSession& s) {
    // The line is sized from the view's screen width at the moment of insertion.
    InsertHorizontalLineCommand(s, s.View().ScreenWidth());
}
void RunInsertTable(TEditorSession& s) {
    InsertTableCommand(s);
}
// One instance per form type gives each form row a handler that takes only the session; the number
// is passed unchanged to InsertFormItemCommand.
template <int formType> void RunInsertFormItem(TEditorSession& s) {
    InsertFormItemCommand(s, formType);
}
void RunInsertSampleForm(TEditorSession& s) {
    InsertSampleFormCommand(s);
}
// The same scheme for media: each MediaKind row gets its own instance.
template <MediaKind kind> void RunInsertMedia(TEditorSession& s) {
    InsertMediaCommand(s, kind);
}
void RunInsertFlash(TEditorSession& s) {
    InsertFlashCommand(s);
}
void RunInsertMarquee(TEditorSession& s) {
    InsertMarqueeCommand(s);
}
void RunInsertRollover(TEditorSession& s) {
    InsertRolloverCommand(s);
}
void RunInsertScript(TEditorSession& s) {
    InsertScriptCommand(s);
}
void RunInsertHtmlCode(TEditorSession& s) {
    InsertHtmlCodeCommand(s);
}
void RunInsertFrame(TEditorSession& s) {
    InsertFrameCommand(s);
}
void RunInsertBookmark(TEditorSession& s) {
    InsertBookmarkCommand(s);
}

// Used as the visible predicate of Publishing File, which keeps that row hidden and makes
// RunCommand refuse it even while a page is open.
bool Never(const TEditorSession&) {
    return false;
}

using C = CommandId;

// clang-format off
const std::vector<CommandRow> kTable = {
    // id, caption, context caption, shortcut, icon, hint, checkable, enabled, checked, visible, dynamic caption, run
    {C::NewSite, "&New Site", "", "", "new", "Start a new site", false, nullptr, nullptr, nullptr, nullptr, RunNewSite},
    {C::NewFromTemplate, "New Site from &Template...", "", "", "", "Start a new site from a template", false, nullptr, nullptr, nullptr, nullptr, RunNewFromTemplate},
    {C::Open, "&Open...", "", "Ctrl+O", "open", "Open a site file", false, nullptr, nullptr, nullptr, nullptr, RunOpen},
    {C::Save, "&Save", "", "Ctrl+S", "save", "Save the site", false, HasSite, nullptr, nullptr, nullptr, RunSave},
    {C::SaveAs, "Save &As...", "", "", "", "Save the site under another name", false, HasSite, nullptr, nullptr, nullptr, RunSaveAs},
    {C::SaveAsBackup, "Save as &Backup...", "", "", "", "Save a copy of the site with its pictures beside it", false, HasSite, nullptr, nullptr, nullptr, RunSaveAsBackup},
    {C::SaveAsTemplate, "Save as Template...", "", "", "", "Keep the site as a template of your own", false, HasPage, nullptr, nullptr, nullptr, RunSaveAsTemplate},
    {C::ImportV1, "Quillon V1.x File...", "", "", "import", "Import pages of old-format files", false, HasSite, nullptr, nullptr, nullptr, RunImportV1},
    {C::Export, "Export to &Html...", "", "", "", "Write the site's pages and pictures into a folder", false, HasSite, nullptr, nullptr, nullptr, RunExport},
    {C::Preview, "Pre&view in Browser", "", "F5", "preview", "Show the site in the web browser", false, HasSite, nullptr, nullptr, nullptr, RunPreview},
    {C::Publish, "&Publish...", "", "F4", "publish", "Publish the site to a server or a folder", false, HasSite, nullptr, nullptr, nullptr, RunPublish},
    {C::Exit, "&Exit", "", "", "", "Close Quillon", false, nullptr, nullptr, nullptr, nullptr, RunExit},
    {C::Undo, "&Undo", "", "Ctrl+Z", "undo", "Undo the last change of the page", false, CanUndo, nullptr, nullptr, nullptr, RunUndo},
    {C::Redo, "&Redo", "", "Ctrl+Y", "redo", "Redo the change undone last", false, CanRedo, nullptr, nullptr, nullptr, RunRedo},
    {C::Cut, "Cu&t", "", "Ctrl+X", "", "Move the selection to the clipboard", false, HasSelection, nullptr, nullptr, nullptr, RunCut},
    {C::Copy, "&Copy", "", "Ctrl+C", "", "Copy the selection to the clipboard", false, HasSelection, nullptr, nullptr, nullptr, RunCopy},
    {C::Paste, "&Paste", "", "Ctrl+V", "", "Paste the components on the clipboard", false, CanPaste, nullptr, nullptr, nullptr, RunPaste},
    {C::Delete, "&Delete", "", "Del", "", "Delete the selection", false, HasSelection, nullptr, nullptr, nullptr, RunDelete},
    {C::SelectAll, "Select All", "", "Ctrl+A", "", "Select every component of the page", false, HasComponents, nullptr, nullptr, nullptr, RunSelectAll},
    {C::Lock, "&Lock", "", "", "", "Lock or unlock the selection against moving and resizing by mouse", false, HasSelection, nullptr, nullptr, LockCaption, RunLock},
    {C::LockAll, "Lock &All", "", "", "", "Lock every component of the page", false, HasComponents, nullptr, nullptr, nullptr, RunLockAll},
    {C::UnlockAll, "Unloc&k All", "", "", "", "Unlock every component of the page", false, HasComponents, nullptr, nullptr, nullptr, RunUnlockAll},
    {C::ShowGrid, "Show &Grid", "", "", "", "Show or hide the grid", true, nullptr, GridShown, nullptr, nullptr, RunShowGrid},
    {C::SnapToGrid, "S&nap to Grid", "", "", "", "Moves and new components follow the grid", true, nullptr, SnapOn, nullptr, nullptr, RunSnapToGrid},
    {C::ShowGuide, "Show Guide &Border", "", "", "", "Show or hide the guide border", true, nullptr, GuideShown, nullptr, nullptr, RunShowGuide},
    {C::GridSettings, "Settings...", "", "", "", "Grid, snapping and guide border", false, nullptr, nullptr, nullptr, nullptr, RunGridSettings},
    {C::AddPage, "&Add New Page", "", "", "pageadd", "Add a new empty page to the site", false, HasSite, nullptr, nullptr, nullptr, RunAddPage},
    {C::ClonePage, "&Clone Page", "", "", "pageclone", "Add a copy of the current page", false, HasPage, nullptr, nullptr, nullptr, RunClonePage},
    {C::RemovePage, "&Remove Page", "", "", "pageremove", "Remove the selected page", false, SeveralPages, nullptr, nullptr, nullptr, RunRemovePage},
    {C::RenamePage, "&Rename Page", "", "F2", "", "Rename the selected page", false, HasPage, nullptr, nullptr, nullptr, RunRenamePage},
    {C::SiteContents, "Site Contents", "", "F8", "", "Show or hide the pages and elements of the site", true, nullptr, PanelShown, nullptr, nullptr, RunSiteContents},
    {C::PhonePreview, "Preview on P&hone", "", "", "", "Show the current page as a phone shows it", false, HasPage, nullptr, nullptr, nullptr, RunPhonePreview},
    {C::PageProperties, "&Page Properties...", "", "", "", "Title, colours and background of the page", false, HasPage, nullptr, nullptr, nullptr, RunPageProperties},
    {C::LinkStyles, "Text Link &Style Sheet...", "", "", "", "Colours and decoration of the site's text links", false, HasSite, nullptr, nullptr, nullptr, RunLinkStyles},
    {C::Properties, "&Properties...", "P&roperties", "", "", "Properties of the selected component", false, HasPage, nullptr, nullptr, nullptr, RunProperties},
    {C::ColorsAndBorders, "&Colors and Borders...", "", "", "", "Colours and borders of the selected component", false, HasSelection, nullptr, nullptr, nullptr, RunColorsAndBorders},
    {C::LinkTo, "Link to...", "", "", "link", "Link the selected component to a page or an address", false, LinkPossible, nullptr, nullptr, nullptr, RunLinkTo},
    {C::ColorPicker, "Color &Picker", "", "", "color", "Change Color", false, HasPage, nullptr, nullptr, nullptr, RunColorPicker},
    {C::DefaultColor, "Default Color", "", "", "", "No colour of its own: the selection shows what lies behind it", true, HasPage, NoCurrentColor, nullptr, nullptr, RunDefaultColor},
    {C::MoreColors, "More Colors...", "", "", "", "Choose any colour", false, HasPage, nullptr, nullptr, nullptr, RunMoreColors},
    {C::FillEffects, "Fill Effects...  ", "", "", "", "Gradient or picture fill of the selected shape", false, CanFillEffects, nullptr, CanFillEffects, nullptr, RunFillEffects},
    {C::ScreenColorPicker, "Color Picker    ", "", "", "", "Take a colour from anywhere on the screen", false, HasPage, nullptr, CanPickFromScreen, nullptr, RunScreenColorPicker},
    {C::BringForward, "Bring to &Front", "", "", "", "Bring the component one step forward", false, OneSelected, nullptr, nullptr, nullptr, RunBringForward},
    {C::SendBackward, "Send to &Back", "", "", "", "Send the component one step back", false, OneSelected, nullptr, nullptr, nullptr, RunSendBackward},
    {C::BringToFront, "Bring to All Front", "Bring to &All Front", "", "", "Bring the component in front of all others", false, OneSelected, nullptr, nullptr, nullptr, RunBringToFront},
    {C::SendToBack, "Send to All Back", "Send to A&ll Back", "", "", "Send the component behind all others", false, OneSelected, nullptr, nullptr, nullptr, RunSendToBack},
    {C::AlignLeft, "&Left Align", "", "", "", "Line up the left sides", false, HasSelection, nullptr, nullptr, nullptr, RunAlignLeft},
    {C::AlignRight, "&Right Align", "", "", "", "Line up the right sides", false, HasSelection, nullptr, nullptr, nullptr, RunAlignRight},
    {C::AlignTop, "&Top Align", "", "", "", "Line up the tops", false, HasSelection, nullptr, nullptr, nullptr, RunAlignTop},
    {C::AlignBottom, "B&ottom Align", "", "", "", "Line up the bottoms", false, HasSelection, nullptr, nullptr, nullptr, RunAlignBottom},
    {C::AlignDialog, "Align...", "", "", "", "Line up or space out the selected components", false, TwoSelected, nullptr, nullptr, nullptr, RunAlignDialog},
    {C::Group, "&Group", "", "", "", "Make the selection one group that is selected and moved together", false, nullptr, nullptr, nullptr, nullptr, RunGroup},
    {C::UnGroup, "&UnGroup", "", "", "", "The other members of the selection's groups leave them", false, nullptr, nullptr, nullptr, nullptr, RunUnGroup},
    {C::ListMoveUp, "Move Up", "", "", "moveup", "Bring the component one step forward", false, ListLineOneSelected, nullptr, nullptr, nullptr, RunBringForward},
    {C::ListMoveDown, "Move Down", "", "", "movedown", "Send the component one step back", false, ListLineOneSelected, nullptr, nullptr, nullptr, RunSendBackward},
    {C::ListRemove, "&Remove", "", "", "remove", "Delete the selection", false, ListLineSelection, nullptr, nullptr, nullptr, RunDelete},
    {C::ListProperties, "&Properties", "", "", "properties", "Properties of the selected component", false, HasSelection, nullptr, nullptr, nullptr, RunProperties},
    {C::EditComponent, "&Edit", "", "", "", "Edit the content of the component", false, OneSelected, nullptr, EditVisible, EditCaption, RunEditComponent},
    {C::Thumbnail, "T&humbnail", "", "", "", "Publish the picture as a thumbnail linked to the full picture", true, OneImage, ThumbnailOn, OneImage, nullptr, RunThumbnail},
    {C::DrawText, "Text", "", "", "", "Draw a text block on the page", true, HasPage, DrawingText, nullptr, nullptr, RunDrawText},
    {C::DrawShape, "&Shape", "", "", "", "Draw a rectangle on the page", true, HasPage, DrawingShape, nullptr, nullptr, RunDrawShape},
    {C::InsertText, "&Text", "", "", "", "Insert a text block", false, HasPage, nullptr, nullptr, nullptr, RunInsertText},
    {C::InsertPictures, "From files...", "", "", "", "Insert pictures from files", false, HasPage, nullptr, nullptr, nullptr, RunInsertPictures},
    {C::InsertFromLibrary, "From library...", "", "", "", "Show the picture library: double-click a picture or drag it onto the page", false, nullptr, nullptr, nullptr, nullptr, RunShowImageLibrary},
    {C::ImageButton, "Image", "", "", "", "Insert pictures from files", false, HasPage, nullptr, nullptr, nullptr, RunInsertPictures},
    {C::InsertRectangle, "&Rectangle", "", "", "", "Insert a rectangle", false, HasPage, nullptr, nullptr, nullptr, RunInsertRectangle},
    {C::InsertRoundRect, "&Round Rectangle", "", "", "", "Insert a rectangle with round corners", false, HasPage, nullptr, nullptr, nullptr, RunInsertRoundRect},
    {C::InsertEllipse, "&Ellipse", "", "", "", "Insert an ellipse", false, HasPage, nullptr, nullptr, nullptr, RunInsertEllipse},
    {C::InsertNavBar, "&Navigation Bar...", "", "", "", "Insert a navigation bar linking the site's pages", false, HasPage, nullptr, nullptr, nullptr, RunInsertNavBar},
    {C::NavBarButton, "&Navigation Bar", "", "", "", "Insert a navigation bar linking the site's pages", false, HasPage, nullptr, nullptr, nullptr, RunInsertNavBar},
    {C::InsertHorizontalLine, "Hori&zontal Line", "", "", "", "Insert a horizontal line", false, HasPage, nullptr, nullptr, nullptr, RunInsertHorizontalLine},
    {C::InsertTable, "T&able...", "", "", "", "Insert a table", false, HasPage, nullptr, nullptr, nullptr, RunInsertTable},
    {C::InsertForm, "Form", "", "", "", "Insert a form that sends the fields after it", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<1>},
    {C::InsertFormTextBox, "One-Line Text Box", "", "", "", "Insert a one-line text field", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<3>},
    {C::InsertFormTextArea, "Multi-Line Text Box", "", "", "", "Insert a text field of several lines", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<4>},
    {C::InsertFormCheckBox, "Check Box", "", "", "", "Insert a check box", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<5>},
    {C::InsertFormRadio, "Radio Button", "", "", "", "Insert a radio button", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<6>},
    {C::InsertFormDropDown, "Drop-Down List", "", "", "", "Insert a drop-down list", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<9>},
    {C::InsertFormButton, "Push Button", "", "", "", "Insert a push button", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<2>},
    {C::InsertFormImageButton, "Image Button", "", "", "", "Insert a picture that sends the form", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<7>},
    {C::InsertFormHidden, "Hidden Form Field", "", "", "", "Insert a field the visitor does not see", false, HasPage, nullptr, nullptr, nullptr, RunInsertFormItem<8>},
    {C::InsertSampleForm, "Example - Email Form", "", "", "", "Insert a ready-made form that sends a message by e-mail", false, HasPage, nullptr, nullptr, nullptr, RunInsertSampleForm},
    {C::InsertAudio, "&Audio...", "", "", "", "Insert a sound player", false, HasPage, nullptr, nullptr, nullptr, RunInsertMedia<MediaKind::Audio>},
    {C::InsertWindowsMedia, "&Windows Media Video...", "", "", "", "Insert a Windows Media video", false, HasPage, nullptr, nullptr, nullptr, RunInsertMedia<MediaKind::WindowsMedia>},
    {C::InsertRealMedia, "&Real Media Video...", "", "", "", "Insert a Real Media video", false, HasPage, nullptr, nullptr, nullptr, RunInsertMedia<MediaKind::RealMedia>},
    {C::InsertPublishingFile, "&Publishing File...", "", "", "", "Insert a file published with the site", false, HasPage, nullptr, Never, nullptr, RunInsertMedia<MediaKind::PublishingFile>},
    {C::InsertFlash, "&Flash Movie...", "", "", "", "Insert a Flash movie", false, HasPage, nullptr, nullptr, nullptr, RunInsertFlash},
    {C::InsertMarquee, "&Marquee", "", "", "", "Insert a scrolling text", false, HasPage, nullptr, nullptr, nullptr, RunInsertMarquee},
    {C::InsertRollover, "R&ollover Image...", "", "", "", "Insert a picture that changes under the mouse", false, HasPage, nullptr, nullptr, nullptr, RunInsertRollover},
    {C::InsertScript, "Ready-to-use &Java Scripts...", "", "", "", "Insert a ready-made effect from the script library", false, HasPage, nullptr, nullptr, nullptr, RunInsertScript},
    {C::InsertHtmlCode, "&Html code or Script code...", "", "", "", "Insert HTML or script code of your own", false, HasPage, nullptr, nullptr, nullptr, RunInsertHtmlCode},
    {C::InsertFrame, "iFrame...", "", "", "", "Insert an inline frame showing another page", false, HasPage, nullptr, nullptr, nullptr, RunInsertFrame},
    {C::InsertBookmark, "&Bookmark", "", "", "", "Insert a bookmark that links can jump to", false, HasPage, nullptr, nullptr, nullptr, RunInsertBookmark},
    {C::Help, "&Quillon Help", "", "F1", "", "How to make a site with Quillon", false, nullptr, nullptr, nullptr, nullptr, RunHelp},
    {C::HomePage, "Quillon &Home Page", "", "", "", "The Quillon home page", false, nullptr, nullptr, nullptr, nullptr, RunHomePage},
    {C::About, "&About...", "", "", "", "Version and licence of Quillon", false, nullptr, nullptr, nullptr, nullptr, RunAbout},
};
// clang-format on

using E = MenuEntry;

} // namespace

// Rows keep their declared order. Several rows share a handler but differ in enabling. Move Up
// runs RunBringForward like BringForward, but it also needs a line in the components list. The
// Image and Navigation Bar toolbar rows repeat the handlers of their Insert rows.
const std::vector<CommandRow>& CommandTable() {
    return kTable;
}

// Finds the row by a linear search over the table, so the first row with that id is the one
// returned.
const CommandRow& Command(CommandId id) {
    const auto it = std::find_if(kTable.begin(), kTable.end(),
                                 [id](const CommandRow& row) { return row.id == id; });
    return *it; // every id has its row: the table test walks them all
}

bool CommandEnabled(const CommandRow& row, const TEditorSession& session) {
    // A row without an enabled predicate is always enabled, as New Site, Open, Group and UnGroup
    // are.
    return !row.enabled || row.enabled(session);
}

bool CommandChecked(const CommandRow& row, const TEditorSession& session) {
    // Without a checked predicate a row reads as unchecked; each checkable row in the table
    // supplies one.
    return row.checked && row.checked(session);
}

bool CommandVisible(const CommandRow& row, const TEditorSession& session) {
    // Without a visible predicate a row is always shown.
    return !row.visible || row.visible(session);
}

QString CommandCaption(const CommandRow& row, const TEditorSession& session, bool inContextMenu) {
    // Captions are tried in order: a non-empty dynamic caption, then the context caption when
    // asked for the context menu and the row has one, then the plain caption. Properties in the
    // context menu gives "P&roperties". Edit with two components selected gets an empty
    // EditCaption and so gives "&Edit".
    if (row.dynamicCaption) {
        const QString caption = row.dynamicCaption(session);
        if (!caption.isEmpty())
            return caption;
    }
    // Testing the first character treats an empty context caption as none; the table's captions
    // are read as Latin-1.
    if (inContextMenu && *row.contextCaption)
        return QString::fromLatin1(row.contextCaption);
    return QString::fromLatin1(row.caption);
}

bool RunCommand(CommandId id, TEditorSession& session) {
    const CommandRow& row = Command(id);
    // A hidden row is refused just like a disabled one, and false tells the caller that nothing
    // ran. InsertPublishingFile, for example, always gives false.
    if (!CommandEnabled(row, session) || !CommandVisible(row, session))
        return false;
    row.run(session);
    return true;
}

bool CommandOfCtrlKey(QChar letter, CommandId& id) {
    // The letter is upper-cased and made into a Ctrl sequence, so 'v' and 'V' both give Ctrl+V and
    // find Paste. Rows are tried in table order, and rows without a shortcut are skipped. F-key
    // and Del shortcuts never equal a Ctrl sequence. When nothing matches, id is left unchanged.
    const QKeySequence wanted(QStringLiteral("Ctrl+") + letter.toUpper());
    for (const CommandRow& row : kTable) {
        if (*row.shortcut && QKeySequence(QString::fromLatin1(row.shortcut)) == wanted) {
            id = row.id;
            return true;
        }
    }
    return false;
}

const std::vector<MenuLayout>& MainMenus() {
    // Built once on the first call and kept for the rest of the run, so callers may hold the
    // returned reference. Apart from the Recent and Pages entries, items name commands by id, so
    // their captions and states come from the table. Page Properties is listed both under Page and
    // under Format.
    static const std::vector<MenuLayout> menus = {
        {"&File",
         {E::Item(C::NewSite), E::Item(C::NewFromTemplate), E::Separator(), E::Item(C::Open),
          E::Recent("&Recent Files"), E::Separator(), E::Item(C::Save), E::Item(C::SaveAs),
          E::Item(C::SaveAsBackup), E::Item(C::SaveAsTemplate), E::Separator(),
          E::Sub("&Import", {E::Item(C::ImportV1)}), E::Item(C::Export), E::Separator(),
          E::Item(C::Preview), E::Item(C::Publish), E::Separator(), E::Item(C::Exit)}},
        {"&Edit",
         {E::Item(C::Undo), E::Item(C::Redo), E::Separator(), E::Item(C::Cut), E::Item(C::Copy),
          E::Item(C::Paste), E::Item(C::Delete), E::Item(C::SelectAll), E::Separator(),
          E::Item(C::Lock), E::Item(C::LockAll), E::Item(C::UnlockAll), E::Separator(),
          E::Item(C::ShowGrid), E::Item(C::SnapToGrid), E::Item(C::ShowGuide),
          E::Item(C::GridSettings)}},
        {"&Page",
         {E::Item(C::AddPage), E::Item(C::ClonePage), E::Item(C::RemovePage),
          E::Item(C::SiteContents), E::Separator(), E::Pages(), E::Separator(),
          E::Item(C::PhonePreview), E::Item(C::PageProperties)}},
        {"&Insert",
         {E::Item(C::InsertText), E::Sub("&Image", {E::Item(C::InsertPictures), E::Item(C::InsertFromLibrary)}),
          E::Sub("&Shape", {E::Item(C::InsertRectangle), E::Item(C::InsertRoundRect),
                            E::Item(C::InsertEllipse)}),
          E::Item(C::InsertNavBar), E::Item(C::InsertHorizontalLine), E::Separator(),
          E::Item(C::InsertTable),
          E::Sub("&Form",
                 {E::Item(C::InsertForm), E::Separator(), E::Item(C::InsertFormTextBox),
                  E::Item(C::InsertFormTextArea), E::Item(C::InsertFormCheckBox),
                  E::Item(C::InsertFormRadio), E::Item(C::InsertFormDropDown),
                  E::Item(C::InsertFormButton), E::Item(C::InsertFormImageButton),
                  E::Item(C::InsertFormHidden), E::Separator(), E::Item(C::InsertSampleForm)}),
          E::Sub("&Object",
                 {E::Item(C::InsertAudio), E::Separator(), E::Item(C::InsertWindowsMedia),
                  E::Item(C::InsertRealMedia), E::Item(C::InsertPublishingFile)}),
          E::Separator(), E::Item(C::InsertFlash), E::Item(C::InsertMarquee),
          E::Item(C::InsertRollover), E::Item(C::InsertScript), E::Item(C::InsertHtmlCode), E::Item(C::InsertFrame),
          E::Separator(), E::Item(C::InsertBookmark)}},
        {"For&mat",
         {E::Item(C::LinkStyles), E::Separator(), E::Item(C::Properties),
          E::Item(C::ColorsAndBorders), E::Item(C::PageProperties)}},
        {"&Arrange",
         {E::Item(C::BringForward), E::Item(C::SendBackward), E::Item(C::BringToFront),
          E::Item(C::SendToBack), E::Separator(), E::Item(C::AlignLeft), E::Item(C::AlignRight),
          E::Item(C::AlignTop), E::Item(C::AlignBottom), E::Item(C::AlignDialog), E::Separator(),
          E::Item(C::Group), E::Item(C::UnGroup)}},
        {"&Help", {E::Item(C::Help), E::Separator(), E::Item(C::HomePage), E::Item(C::About)}},
    };
    return menus;
}

const std::vector<MenuEntry>& MainToolbar() {
    // E::Tool entries give a button a text of their own, and each DropDown pairs a button command
    // with a menu of related rows. The Image button runs the same picture insertion as the first
    // row of its menu.
    static const std::vector<MenuEntry> toolbar = {
        E::Tool(C::NewSite, "&New "),
        E::Item(C::Open),
        E::Item(C::Save),
        E::Separator(),
        E::Item(C::Undo),
        E::Item(C::Redo),
        E::Separator(),
        E::Tool(C::DrawText, "Text"),
        E::DropDown(C::ImageButton, {E::Item(C::InsertPictures), E::Item(C::InsertFromLibrary)},
                    "Image"),
        E::Tool(C::NavBarButton, "&Navigation Bar"),
        E::DropDown(C::DrawShape,
                    {E::Item(C::InsertRectangle), E::Item(C::InsertRoundRect),
                     E::Item(C::InsertEllipse)},
                    "&Shape"),
        E::Separator(),
        E::Item(C::LinkTo),
        E::Item(C::ColorPicker),
        E::Separator(),
        E::Tool(C::Preview, "&Preview "),
        E::Item(C::Publish)};
    return toolbar;
}

const std::vector<MenuEntry>& ColorPickerMenu() {
    // Fill Effects and the screen colour picker hide themselves through their visible predicates.
    static const std::vector<MenuEntry> menu = {E::Item(C::DefaultColor), E::Separator(),
                                                E::Item(C::MoreColors), E::Item(C::FillEffects),
                                                E::Item(C::ScreenColorPicker)};
    return menu;
}

const std::vector<MenuEntry>& SurfaceContextMenu() {
    // Thumbnail and Edit show only when their visible predicates allow, so this menu changes with
    // what is selected.
    static const std::vector<MenuEntry> menu = {
        E::Item(C::Cut),
        E::Item(C::Copy),
        E::Item(C::Paste),
        E::Item(C::Delete),
        E::Separator(),
        E::Item(C::Lock),
        E::Sub("&Align", {E::Item(C::AlignLeft), E::Item(C::AlignRight), E::Item(C::AlignTop),
                          E::Item(C::AlignBottom), E::Item(C::AlignDialog)}),
        E::Sub("La&yer", {E::Item(C::BringForward), E::Item(C::SendBackward),
                          E::Item(C::BringToFront), E::Item(C::SendToBack)}),
        E::Separator(),
        E::Item(C::LinkTo),
        E::Item(C::Thumbnail),
        E::Item(C::EditComponent),
        E::Item(C::Properties),
    };
    return menu;
}

const std::vector<MenuEntry>& PagesToolbar() {
    // The pages toolbar also offers the old-format import.
    static const std::vector<MenuEntry> toolbar = {E::Item(C::AddPage), E::Item(C::ClonePage),
                                                   E::Item(C::RemovePage), E::Item(C::ImportV1)};
    return toolbar;
}

const std::vector<MenuEntry>& PagesContextMenu() {
    // Rename Page takes the place of the import here.
    static const std::vector<MenuEntry> menu = {E::Item(C::AddPage), E::Item(C::ClonePage),
                                                E::Item(C::RemovePage), E::Item(C::RenamePage)};
    return menu;
}

const std::vector<MenuEntry>& ComponentsToolbar() {
    // These list rows need a selected line in the components list, except List Properties, which
    // any selection enables.
    static const std::vector<MenuEntry> toolbar = {E::Item(C::ListMoveUp), E::Item(C::ListMoveDown),
                                                   E::Item(C::ListRemove),
                                                   E::Item(C::ListProperties)};
    return toolbar;
}

const std::vector<MenuEntry>& ComponentsContextMenu() {
    // The same rows as the toolbar, without Properties.
    static const std::vector<MenuEntry> menu = {E::Item(C::ListMoveUp), E::Item(C::ListMoveDown),
                                                E::Item(C::ListRemove)};
    return menu;
}
