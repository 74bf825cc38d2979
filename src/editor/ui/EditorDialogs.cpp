/*
 * Implements TEditorDialogs for a real window: each method opens a modal dialog, or calls a dialog
 * helper, parented to m_parent and reports what the user did. The Outcome methods turn a helper's
 * changed flag into Changed or Unchanged through Of; PageProperties is the only one that can also
 * return Cancelled. The methods that fill out-parameters themselves write them only after OK, so a
 * cancel leaves the caller's values as they were. m_context supplies the settings, folders and
 * recent URLs the dialogs need.
 */
#include "editor/ui/EditorDialogs.h"

#include "app/ui/wHint.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "dialogs/ui/wBrowseLink.h"
#include "dialogs/ui/wComponentProperty.h"
#include "dialogs/ui/wEditorBody.h"
#include "dialogs/ui/wEditorFrame.h"
#include "dialogs/ui/wEditorHtmlCode.h"
#include "dialogs/ui/wEditorJavaScript.h"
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
#include "graphics/ui/wShapeFillEffect.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "model/ui/wTemplateSave.h"
#include "model/ui/wTemplateSelect.h"
#include "publish/ui/wPublish.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

// The helpers report only a changed flag, so a cancelled editor yields Unchanged rather than
// Cancelled.
TEditorDialogs::Outcome Of(bool changed) {
    return changed ? TEditorDialogs::Outcome::Changed : TEditorDialogs::Outcome::Unchanged;
}

} // namespace

TEditorDialogs::Outcome TWindowDialogs::EditText(TXMLWebComponent& c, TXMLWebPage& page) {
    return Of(EditTextComponent(m_parent, c, page, m_context));
}

bool TWindowDialogs::EditTable(TXMLWebComponent& c, TXMLWebPage& page, QSize& size) {
    return RunTableEditor(m_parent, c, page, m_context, size);
}

TEditorDialogs::Outcome TWindowDialogs::EditNavBar(TXMLWebComponent& c, TXMLWebSite& site) {
    return Of(EditNavigationBar(m_parent, c, site, m_context));
}

TEditorDialogs::Outcome TWindowDialogs::EditHtmlCode(TXMLWebComponent& c) {
    return Of(EditHtmlCodeComponent(m_parent, c));
}

TEditorDialogs::Outcome TWindowDialogs::EditRollover(TXMLWebComponent& c, TXMLWebPage& page) {
    // The rollover's link through the hyperlink dialog, without its style.
    auto linkEditor = [this, &page](QWidget* parent, RolloverLink& link) {
        // The rollover link goes into the hyperlink dialog's TextLink with an empty third field
        // and comes back without it; e.g. {"a.html", "_blank", "T"} becomes {"a.html", "_blank",
        // "", "T"}. On Cancel the link is untouched and false is returned.
        TextLink text{link.url, link.target, QString(), link.title};
        if (!TfrmBrowseLink::Ask(LinkChoicesOf(page, &m_context.recentUrls), false, parent, text))
            return false;
        link = RolloverLink{text.url, text.target, text.title};
        return true;
    };
    return Of(EditRolloverComponent(m_parent, c, m_context, linkEditor));
}

TEditorDialogs::Outcome TWindowDialogs::EditFrame(TXMLWebComponent& c, TXMLWebPage& page) {
    return Of(EditFrameComponent(m_parent, c, page));
}

TEditorDialogs::Outcome TWindowDialogs::EditScript(TXMLWebComponent& c, TXMLWebPage& page,
                                                   TXMLWebSite&) {
    // The site argument is not used; the script editor gets the component, the page and the
    // context.
    return Of(EditScriptComponent(m_parent, c, page, m_context));
}

TEditorDialogs::Outcome TWindowDialogs::ComponentProperties(TXMLWebComponent& c,
                                                            TXMLWebPage& page) {
    return Of(EditComponentProperties(m_parent, c, page, m_context));
}

TEditorDialogs::Outcome TWindowDialogs::ColorsAndBorders(TXMLWebComponent& c, TXMLWebPage& page) {
    // The same property helper as ComponentProperties, called with its extra flag set.
    return Of(EditComponentProperties(m_parent, c, page, m_context, true));
}

bool TWindowDialogs::Hyperlink(HyperlinkValues& link, TXMLWebPage& page) {
    TextLink text{link.address, link.target, QString(), link.title};
    if (!TfrmBrowseLink::Ask(LinkChoicesOf(page, &m_context.recentUrls), false, m_parent, text))
        return false;
    // The third field is written back empty, whatever it held before.
    link = HyperlinkValues{text.url, text.target, QString(), text.title};
    return true;
}

bool TWindowDialogs::FillEffects(const TXMLWebComponent& c, ShapeFill& fill) {
    // The dialog receives the component and then the current fill; fill is overwritten only on OK.
    TfrmShapeFillEffect dialog(m_parent);
    dialog.LoadComponent(c);
    dialog.SetValues(fill);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fill = dialog.Values();
    return true;
}

TEditorDialogs::Outcome TWindowDialogs::PageProperties(TXMLWebPage& page) {
    TfrmEditorBody dialog(m_context.settings, m_parent);
    dialog.LoadPage(page);
    if (dialog.exec() != QDialog::Accepted)
        return Outcome::Cancelled;
    // Unlike the Of-based editors, Cancel is reported separately from an unchanged OK.
    return Of(dialog.PageChanged());
}

bool TWindowDialogs::GridSettings(GridSettingsResult& result) {
    TfrmSettingGrid dialog(m_context.settings, m_context.folders.gridImagePath, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // result is written only on OK.
    result = dialog.Result();
    return true;
}

bool TWindowDialogs::Publish(TXMLWebSite& site, int currentPage, const QString& siteFile) {
    // showComponent is handed on as it stands at this call; if it was never set, it is an empty
    // std::function.
    return RunPublishCommand(m_parent, site, currentPage, m_context, siteFile, showComponent);
}

bool TWindowDialogs::LinkStyles(TXMLWebSite& site) {
    return EditLinkStyles(m_parent, site, m_context);
}

bool TWindowDialogs::Alignment(int& horizontal, int& vertical) {
    TfrmAlignment dialog(m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Both values are written only on OK.
    horizontal = dialog.Horizontal();
    vertical = dialog.Vertical();
    return true;
}

void TWindowDialogs::PhonePreview(const QString& path) {
    TfrmPhonePreview dialog(path, m_parent);
    // The dialog's result is ignored; the preview has nothing to return.
    dialog.exec();
}

bool TWindowDialogs::InsertNavigationBar(TXMLWebComponent& component, TXMLWebSite& site) {
    TfrmSelectNav chooser(NavLibraryFile(m_context.folders.componentFolder), m_parent);
    // A cancelled chooser, or one that returned a null variant, ends here with the component
    // unchanged.
    if (chooser.exec() != QDialog::Accepted || chooser.ChosenVariant().isNull())
        return false;
    TfrmEditorNavBar editor(site, m_context, m_parent);
    // Inserting mode is set before the variant is applied.
    editor.SetInserting(true);
    // A UserError from applying the variant is shown and ends the insertion before the editor
    // opens; other exceptions pass on to the caller.
    try {
        editor.ApplyVariant(chooser.ChosenVariant());
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return false;
    }
    if (editor.exec() != QDialog::Accepted)
        return false;
    // On OK the bar is saved into the component, and the result of rendering its buttons into the
    // work folder in Scratch mode is stored as the "preview" attribute.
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
    // secondPicture gets the size of the dialog's mouse-over picture, written only on OK.
    secondPicture = dialog.MouseOverPicture().size();
    return true;
}

bool TWindowDialogs::InsertScript(TXMLWebComponent& component, TXMLWebPage& page) {
    return ChooseLibraryScript(m_parent, component, page, m_context);
}

bool TWindowDialogs::InsertHtmlCode(TXMLWebComponent& component) {
    TfrmEditorHtmlCode dialog(m_parent);
    dialog.LoadComponent(component);
    // Only OK or Cancel is reported; the dialog is given the component before it opens.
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

QString TWindowDialogs::ChooseTemplate() {
    TfrmTemplateSelect dialog(m_parent);
    dialog.SetRootFolder(m_context.folders.templatesFolder, m_context.folders.myTemplatesFolder);
    // An empty string means Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.ChosenFile();
}

bool TWindowDialogs::SaveTemplate(const QImage& snapshot, QString& name) {
    TfrmTemplateSave dialog(m_context.folders.myTemplatesFolder, snapshot, name, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // name is handed to the dialog as its starting value and replaced by the entered template name
    // on OK.
    name = dialog.TemplateName();
    return true;
}

void TWindowDialogs::About() {
    // The version falls back to "2.0" when the application sets none.
    QMessageBox box(QMessageBox::Information, "About Quillon",
                    QString("<p><b>Quillon V2</b><br>Version %1</p>"
                            "<p>A desktop editor for small web sites: place text, pictures and "
                            "other elements on your pages, then preview, export or publish the "
                            "site.</p>"
                            "<p>Quillon is free software: you can redistribute it and/or modify "
                            "it under the terms of the GNU General Public License, version 3 or "
                            "(at your option) any later version. It comes with ABSOLUTELY NO "
                            "WARRANTY. The full licence is in the file LICENSE that comes with "
                            "the program.</p>")
                        .arg(QCoreApplication::applicationVersion().isEmpty()
                                 ? QStringLiteral("2.0")
                                 : QCoreApplication::applicationVersion()),
                    QMessageBox::Ok, m_parent);
    // Rich text makes the HTML in the message render instead of showing as markup.
    box.setTextFormat(Qt::RichText);
    box.exec();
}
