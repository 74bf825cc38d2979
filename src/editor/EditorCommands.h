// The editor's commands as functions over a session: what each menu item,
// toolbar button, context menu item and key does. Each one that edits the
// page redraws what it changed and records one undo step. Messages go
// through the message interface, file choices through the choice interface
// and dialogs through the session's dialogs, so a test runs them headless.
#pragma once

#include <QString>

class TEditorSession;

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
// "Select Export Folder", then every page with its files into it, showing
// the page being written; false when cancelled or failed (told).
bool ExportCommand(TEditorSession& session);
// Every page into the preview folder, then the current one in the browser.
bool PreviewCommand(TEditorSession& session);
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
// Pastes the clipboard's components, selected; false when nothing came.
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
