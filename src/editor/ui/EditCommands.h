// The editor's commands on the components of the current page: editing a
// component's content, its properties, deleting, the component clipboard
// (cut, copy, paste) and the stacking order. Each one redraws what it changed
// on the design surface and records one undo step.
#pragma once

#include "app/AppSettings.h"

#include <QString>

class TfrmEditMain;

// The content editor of the component's type (the property dialog for the
// types without one); after OK its boxes are redrawn and "Edit Component"
// recorded. False when nothing changed.
bool EditComponentCommand(TfrmEditMain& window, AppContext& context, const QString& id);
// "Properties": the property dialog on the first selected component, or the
// page properties without a selection; records "Edit Component Property".
bool ComponentPropertiesCommand(TfrmEditMain& window, AppContext& context);
// Deletes the selection with the members of its groups from the page and the
// surface; records caption ("Delete" or "Cut"). False when nothing was
// selected or an edit is running.
bool DeleteSelectionCommand(TfrmEditMain& window, const QString& caption = "Delete");
// The stacking moves of exactly one selected component: "Bring to Front",
// "Send to Back", "Bring to All Front", "Send to All Back". False when the
// command does not apply or the order stayed the same.
bool LayerCommand(TfrmEditMain& window, const QString& command);
// Flips "thumbnail" of the one selected picture; no undo step.
bool ToggleThumbnailCommand(TfrmEditMain& window);

// Connects the window's component signals to the commands above and the
// clipboard commands (on the system clipboard).
void AddEditCommands(TfrmEditMain& window, AppContext& context);
