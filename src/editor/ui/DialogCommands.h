// The editor's commands that open the Page Properties and the grid Settings
// dialogs and apply what they wrote to the design surface.
#pragma once

#include "app/AppSettings.h"

class QMenu;
class TfrmEditMain;

// "&Page Properties..." on the current page: after OK the body is redrawn and,
// when anything changed, "Edit Body Property" recorded.
void ShowPagePropertiesDialog(TfrmEditMain& window, AppContext& context);
// "Settings...": after OK the grid layer, guide border and snapping follow
// the new settings.
void ShowGridSettingsDialog(TfrmEditMain& window, AppContext& context);
// Adds both commands to the window's menus.
void AddDialogCommands(TfrmEditMain& window, AppContext& context, QMenu* editMenu, QMenu* pageMenu);
