// The editor's commands as functions over a session: what each menu item,
// toolbar button, context menu item and key does. Each one that edits the
// page redraws what it changed and records one undo step. Messages go
// through the message interface, file choices through the choice interface
// and dialogs through the session's dialogs, so a test runs them headless.
#pragma once

#include <QString>

#include <vector>

class TEditorSession;
class TXMLWebPage;

// ---- the site
// Asks "Save changes to %s? " when the site changed; false when the user
// cancels (or the save that Yes asked for failed). Then closes the site.
bool CloseSiteCommand(TEditorSession& session);
void NewSiteCommand(TEditorSession& session);
// Close, then the open dialog; a cancelled dialog starts a new site.
void OpenCommand(TEditorSession& session);
// Into the site's file, or Save As when it has none; false when cancelled
// or failed.
bool SaveCommand(TEditorSession& session);
// The save dialog, then the save; false when cancelled or failed.
bool SaveAsCommand(TEditorSession& session);
void ExitCommand(TEditorSession& session);
// Close, then the template chooser; the chosen template opens as a new
// untitled site, anything else starts a new empty site.
void NewFromTemplateCommand(TEditorSession& session);
// The save dialog as it was last left, then a packed copy of the site (the
// site file and its resource folder); the open site, its file name and its
// changed flag stay as they were. False when cancelled or failed.
bool SaveAsBackupCommand(TEditorSession& session);
// The save dialog with a snapshot of the page and a free name in
// "MyTemplates"; on OK a packed copy with the snapshot as its picture.
// False when cancelled or failed.
bool SaveAsTemplateCommand(TEditorSession& session);
// A recent files entry: a file that is gone is told and dropped from the
// list; otherwise close, then open it.
void OpenRecentCommand(TEditorSession& session, const QString& path);
// The help pages in the desktop's browser.
void HelpCommand(TEditorSession& session);
void HomePageCommand(TEditorSession& session);
void AboutCommand(TEditorSession& session);
// At start: the copies runs that died left, newest first, each offered
// with a question; Yes opens it (and ends the questions), No deletes it.
// True when a copy was opened.
bool OfferRecoveryCommand(TEditorSession& session);

// The help pages: the first page and the program's home page.
QString HelpIndexPage(const TEditorSession& session);
QString HomePage(const TEditorSession& session);
// "Select Export Folder", then every page with its files into it, showing
// the page being written; false when cancelled or failed (told).
bool ExportCommand(TEditorSession& session);
// Every page into the preview folder, then the current one in the browser.
bool PreviewCommand(TEditorSession& session);
// The preview pages written, then the current one in a 390 x 844 view as a
// phone shows it.
bool PhonePreviewCommand(TEditorSession& session);
// The publish dialog; page names it changed show in the lists.
void PublishCommand(TEditorSession& session);
// Old-format page files into the site: one interactively, several with the
// progress window. Returns how many were imported.
int ImportV1Command(TEditorSession& session);
// The text-link style sheet editor; on OK the styles apply to the surface
// and the site is changed (nothing is recorded for undo).
bool LinkStyleSheetCommand(TEditorSession& session);

// ---- history
void UndoCommand(TEditorSession& session);
void RedoCommand(TEditorSession& session);

// ---- the selection
// Deletes the selection with the members of its groups; records caption
// ("Delete" or "Cut"). False when nothing was selected or an edit runs.
bool DeleteSelectionCommand(TEditorSession& session, const QString& caption = "Delete");
bool CopyCommand(TEditorSession& session);
bool CutCommand(TEditorSession& session);
// Pastes the clipboard's components, selected, or, when it holds none, the
// text another program put there as a new text block; false when nothing
// came.
bool PasteCommand(TEditorSession& session);
void SelectAllCommand(TEditorSession& session);

// ---- stacking of exactly one selected component; false when the order
// stayed the same.
bool BringForwardCommand(TEditorSession& session);
bool SendBackwardCommand(TEditorSession& session);
bool BringToFrontCommand(TEditorSession& session);
bool SendToBackCommand(TEditorSession& session);

// ---- components and the page
// The content editor of the first selected component's type; after OK its
// boxes are redrawn and "Edit Component" recorded. False when nothing
// changed.
bool EditComponentCommand(TEditorSession& session);
bool EditComponentCommand(TEditorSession& session, const QString& id);
// The property dialog on the first selected component ("Edit Component
// Property"), or the page properties without a selection.
bool ComponentPropertiesCommand(TEditorSession& session);
// The property dialog with its colours tab in front on the first selected
// component ("Edit Colors and Borders").
bool ColorsAndBordersCommand(TEditorSession& session);
// "Link to...": the hyperlink dialog on the first selected component; its
// address, target and title are written ("linkstyle" emptied) and "Edit
// Link" recorded when they changed.
bool LinkToCommand(TEditorSession& session);
// The page properties: the body is redrawn, "Edit Body Property" recorded
// when anything changed.
bool PagePropertiesCommand(TEditorSession& session);
// The grid settings; the surface follows them.
bool GridSettingsCommand(TEditorSession& session);
// Flips "thumbnail" of the one selected picture; no undo step.
bool ToggleThumbnailCommand(TEditorSession& session);
// The Text and Shape tools: the next mouse down on the page draws one; a
// second use while waiting cancels it.
void DrawToolCommand(TEditorSession& session, int type);

// ---- pages
// A new page named by NewPageName ("New Page" in its own history), added
// after the others, shown; the site is changed.
bool AddNewPageCommand(TEditorSession& session);
// A copy of the current page under a new name ("Clone Page" in its
// history), added and shown as a new page is.
bool ClonePageCommand(TEditorSession& session);
// Asks, then removes the current page for good and shows the one before it
// (the first when it was the first). False when cancelled or not possible
// (a site keeps at least one page).
bool RemovePageCommand(TEditorSession& session);
// The page takes text, trimmed, as its name; an empty text keeps the old
// name, and a name another page has (letter case aside) is refused with a
// message. Not recorded, the site not changed. Returns the name the page
// has afterwards.
QString RenamePageCommand(TEditorSession& session, TXMLWebPage& page, const QString& text);

// ---- grouping and locks (none of them records a step or changes the site)
// Every selected component and its group partners into one new group.
bool GroupCommand(TEditorSession& session);
// The group partners leave their group; the selected ones keep theirs.
bool UnGroupCommand(TEditorSession& session);
// Locks the selection, or unlocks it when every selected one is locked.
bool ToggleLockCommand(TEditorSession& session);
bool SetSelectionLocked(TEditorSession& session, bool locked);
// Every component of the page.
bool LockAllCommand(TEditorSession& session, bool locked);
// Every selected component is locked (and something is selected).
bool SelectionLocked(const TEditorSession& session);

// ---- alignment
enum class AlignSide { Left, Right, Top, Bottom };
// Against the first selected component, or, with one selected, against the
// edges of the surface's visible area. Records "Align Left" and so on.
bool AlignCommand(TEditorSession& session, AlignSide side);

// The choices of the Alignment dialog, per direction.
enum AlignChoice { acNone = 0, acSides = 1, acCenters = 2, acFarSides = 3, acSpaceEqually = 4 };
// A selected component's box for the alignment: position in floating point
// (spacing may fall between pixels), size in pixels.
struct AlignBox {
    double left = 0;
    double top = 0;
    int width = 0;
    int height = 0;
};
// Moves boxes (entry 0 is the reference) by the horizontal choice, then the
// vertical one, each computed from the boxes as they were.
void ArrangeBoxes(std::vector<AlignBox>& boxes, int horizontal, int vertical);
// The Alignment dialog on two or more selected components; on OK with a
// choice the positions are rounded (halves to even), stored and "Advanced
// Align" recorded. False when cancelled or nothing was chosen.
bool AdvancedAlignCommand(TEditorSession& session);

// ---- grid and guide (settings of the editor, no undo step)
void ToggleShowGridCommand(TEditorSession& session);
void ToggleSnapToGridCommand(TEditorSession& session);
void ToggleShowGuideCommand(TEditorSession& session);

// ---- colour tools
// The current colour becomes color ("#rrggbb", '' for none) and goes on the
// selection by type (the page's background without one); "Change Bg Color"
// is recorded when something changed (not while the screen picker runs).
bool ApplyColourCommand(TEditorSession& session, const QString& color);
// "Default Color": no colour.
bool DefaultColorCommand(TEditorSession& session);
// "More Colors...": the colour dialog on the current colour, then applied.
bool MoreColorsCommand(TEditorSession& session);
// Exactly one rectangle, round rectangle or ellipse is selected.
bool FillEffectsAvailable(const TEditorSession& session);
// The fill effects dialog on the one selected shape: its new picture, "Edit
// Component", and no current colour.
bool FillEffectsCommand(TEditorSession& session);
// The screen can be read and the selection is not one round rectangle or
// ellipse (they are not coloured while picking).
bool ScreenPickerAvailable(const TEditorSession& session);
// The screen colour picker: colours apply live without undo steps; a pick
// records one "Change Bg Color" when anything changed; Escape puts the page
// and the selection back as they were.
bool ScreenPickerCommand(TEditorSession& session);
// Its steps, for the view that runs it: start (false when not possible),
// each colour under the pointer, end (picked, or cancelled). EndScreenPick
// returns true when a step was recorded.
bool BeginScreenPick(TEditorSession& session);
void ScreenPickColour(TEditorSession& session, const QString& color);
bool EndScreenPick(TEditorSession& session, bool picked);
