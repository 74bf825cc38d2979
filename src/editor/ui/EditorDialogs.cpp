#include "editor/ui/EditorDialogs.h"

#include "app/ui/wHint.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "dialogs/ui/wComponentProperty.h"
#include "dialogs/ui/wEditorBody.h"
#include "dialogs/ui/wEditorFrame.h"
#include "dialogs/ui/wEditorHtmlCode.h"
#include "dialogs/ui/wEditorNavBar.h"
#include "dialogs/ui/wEditorRollover.h"
#include "dialogs/ui/wEditorTable.h"
#include "dialogs/ui/wEditorText.h"
#include "editor/ui/wAlignment.h"
#include "editor/ui/wFlashOpen.h"
#include "editor/ui/wPhonePreview.h"
#include "editor/ui/wSettingGrid.h"
#include "graphics/cwNavLibrary.h"
#include "graphics/ui/wCssEditor.h"
#include "graphics/ui/wNavbarTemplate.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "publish/ui/wPublish.h"

namespace {

TEditorDialogs::Outcome Of(bool changed) {
    return changed ? TEditorDialogs::Outcome::Changed : TEditorDialogs::Outcome::Unchanged;
}

} // namespace

TEditorDialogs::Outcome TWindowDialogs::EditComponent(TXMLWebComponent& c, TXMLWebPage& page,
                                                      TXMLWebSite& site) {
    switch (c.Type()) {
    case ctText:
    case ctMarquee:
        return Of(EditTextComponent(m_parent, c, page, m_context));
    case ctTable:
        return Of(EditTableComponent(m_parent, c, page, m_context));
    case ctRollImg:
        return Of(EditRolloverComponent(m_parent, c, m_context));
    case ctHtml:
        return Of(EditHtmlCodeComponent(m_parent, c));
    case ctIFrame:
        return Of(EditFrameComponent(m_parent, c, page));
    case ctNav:
        return Of(EditNavigationBar(m_parent, c, site, m_context));
    case ctImage:
    case ctShape:
    case ctFlash:
    case ctJs:
    case ctHr:
    case ctRoundRect:
    case ctEllipse:
    case ctForm:
    case ctBookmark:
    case ctEmbed:
        return Of(EditComponentProperties(m_parent, c, page, m_context));
    default:
        ShowInfo("Error");
        return Outcome::Cancelled;
    }
}

TEditorDialogs::Outcome TWindowDialogs::ComponentProperties(TXMLWebComponent& c,
                                                            TXMLWebPage& page) {
    return Of(EditComponentProperties(m_parent, c, page, m_context));
}

TEditorDialogs::Outcome TWindowDialogs::PageProperties(TXMLWebPage& page) {
    TfrmEditorBody dialog(m_context.settings, m_parent);
    dialog.LoadPage(page);
    if (dialog.exec() != QDialog::Accepted)
        return Outcome::Cancelled;
    return Of(dialog.PageChanged());
}

bool TWindowDialogs::GridSettings(GridSettingsResult& result) {
    TfrmSettingGrid dialog(m_context.settings, m_context.folders.gridImagePath, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.Result();
    return true;
}

bool TWindowDialogs::Publish(TXMLWebSite& site, int currentPage, const QString& siteFile) {
    return RunPublishCommand(m_parent, site, currentPage, m_context, siteFile, showComponent);
}

bool TWindowDialogs::LinkStyles(TXMLWebSite& site) {
    return EditLinkStyles(m_parent, site, m_context);
}

bool TWindowDialogs::Alignment(int& horizontal, int& vertical) {
    TfrmAlignment dialog(m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    horizontal = dialog.Horizontal();
    vertical = dialog.Vertical();
    return true;
}

void TWindowDialogs::PhonePreview(const QString& path) {
    TfrmPhonePreview dialog(path, m_parent);
    dialog.exec();
}

bool TWindowDialogs::InsertNavigationBar(TXMLWebComponent& component, TXMLWebSite& site) {
    TfrmSelectNav chooser(NavLibraryFile(m_context.folders.componentFolder), m_parent);
    if (chooser.exec() != QDialog::Accepted || chooser.ChosenVariant().isNull())
        return false;
    TfrmEditorNavBar editor(site, m_context, m_parent);
    editor.SetInserting(true);
    try {
        editor.ApplyVariant(chooser.ChosenVariant());
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return false;
    }
    if (editor.exec() != QDialog::Accepted)
        return false;
    editor.Bar().SaveToComponent(component);
    component.SetAttr(
        QStringLiteral("preview"),
        editor.Bar().RenderButtons(m_context.folders.workFolder, GifWriter::Mode::Scratch));
    return true;
}

bool TWindowDialogs::InsertTable(TXMLWebComponent& component, TXMLWebPage& page) {
    return NewTableComponent(m_parent, component, page, m_context);
}

QString TWindowDialogs::ChooseFlashMovie(const QString& folder) {
    return ChooseFlashMovieFile(m_parent, folder);
}

bool TWindowDialogs::InsertRollover(TXMLWebComponent& component, QSize& secondPicture) {
    TfrmEditorRollover dialog(m_context.settings, m_parent);
    dialog.LoadComponent(component);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    secondPicture = dialog.MouseOverPicture().size();
    return true;
}

bool TWindowDialogs::InsertHtmlCode(TXMLWebComponent& component) {
    TfrmEditorHtmlCode dialog(m_parent);
    dialog.LoadComponent(component);
    return dialog.exec() == QDialog::Accepted;
}

bool TWindowDialogs::InsertFrame(TXMLWebComponent& component, TXMLWebPage& page) {
    TfrmEditorFrame dialog(page, m_parent);
    dialog.LoadComponent(component);
    return dialog.exec() == QDialog::Accepted;
}

bool TWindowDialogs::Hint(const QString& text) {
    return ShowHintWindow(m_parent, text);
}
