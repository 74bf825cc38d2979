/*
 * Runs the page-properties and grid-settings dialogs modally on the editor window and, only after
 * OK, applies their results to the window's design surface. AddDialogCommands puts both on the
 * Edit and Page menus through lambdas that capture the window and context by reference, so the
 * context must outlive those menu actions.
 */
#include "editor/ui/DialogCommands.h"

#include "editor/ui/wSettingGrid.h"
#include "dialogs/ui/wEditorBody.h"
#include "editor/ui/wEditMain.h"
#include "model/dwWebPage.h"

#include <QMenu>

void ShowPagePropertiesDialog(TfrmEditMain& window, AppContext& context) {
    TXMLWebPage* page = window.CurrentPage();
    // Nothing opens without a current page or while the design surface is still loading.
    if (!page || window.Design().Loading())
        return;
    TfrmEditorBody dialog(context.settings, &window);
    dialog.LoadPage(*page);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The body is applied again on every OK, even an unchanged one; only the undo record depends
    // on PageChanged.
    window.Design().ApplyPageBody(*page);
    if (dialog.PageChanged())
        window.RecordEdit("Edit Body Property");
}

void ShowGridSettingsDialog(TfrmEditMain& window, AppContext& context) {
    AppSettings& s = context.settings;
    TfrmSettingGrid dialog(s, context.folders.gridImagePath, &window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const GridSettingsResult result = dialog.Result();
    TDesignSurface& design = window.Design();
    const TXMLWebPage* page = window.CurrentPage();
    // A new grid picture needs the layer rebuilt: it is hidden, then shown again only if the grid
    // was already on, since s.ShowGrid still holds the old value here.
    if (result.gridPictureChanged) {
        design.HideGridLayer(page);
        if (s.ShowGrid)
            design.ShowGridLayer(page);
    }
    // Runs after the picture step; e.g. grid on, picture changed and grid switched off gives hide,
    // show, then hide again.
    if (result.showGrid != s.ShowGrid) {
        s.ShowGrid = result.showGrid;
        if (s.ShowGrid)
            design.ShowGridLayer(page);
        else
            design.HideGridLayer(page);
    }
    design.ShowGuideBorder();
    // The tool states (Show Grid, Show Guide Border, Snap to Grid) follow the
    // settings.
    window.SurfaceToolStatesChanged();
}

void AddDialogCommands(TfrmEditMain& window, AppContext& context, QMenu* editMenu,
                       QMenu* pageMenu) {
    editMenu->addSeparator();
    editMenu->addAction("Settings...", &window,
                        [&window, &context] { ShowGridSettingsDialog(window, context); });
    pageMenu->addAction("&Page Properties...", &window,
                        [&window, &context] { ShowPagePropertiesDialog(window, context); });
}
