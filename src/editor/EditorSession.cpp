/*
 * Holds the state of one editor window (the open site, its file name, the changed flag and the
 * current page) and reports every change to the view through View(), which is a silent default
 * view when none is set. Opening, restoring and starting a site replace m_site and clear
 * m_currentPage before ShowFirstPage or ShowPage loads a page into the design surface. The surface
 * then calls back through the listener methods to rebuild the components list and the caption.
 * Edits reach RecordEdit from the manipulation host, and dialog commands are deferred through
 * RunLater. Most state changes end in statesChanged so the view refreshes the command states.
 */
#include "editor/EditorSession.h"

#include "common/gwChoices.h"
#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "editor/CommandTable.h"
#include "editor/cwRecovery.h"
#include "editor/EditorCommands.h"
#include "import/cwV1Import.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The file name without folder and extension.
QString BareName(const QString& path) {
    // completeBaseName drops only the last suffix, so "/sites/shop.v2.site" gives "shop.v2".
    return QFileInfo(ExtractFileName(path)).completeBaseName();
}

} // namespace

// Members are built in declaration order: m_design before m_manip, which takes it, and
// m_memoryClipboard before m_clip, so the component clipboard starts on the in-memory backend.
TEditorSession::TEditorSession(TSurfaceDocument& document, AppContext& context)
    : m_context(&context), m_doc(&document), m_design(document, context),
      m_manip(m_design, context), m_clip(std::make_unique<TQuillonClipBoard>(m_memoryClipboard)) {
    m_design.SetListener(this);
    m_manip.SetHost(this);
}

TEditorSession::~TEditorSession() {
    // The surface refers to the site's pages: let it go first.
    m_design.SetListener(nullptr);
    m_manip.SetHost(nullptr);
    m_manip.SetPage(nullptr);
    m_currentPage = nullptr;
}

void TEditorSession::SetView(TEditorView* view) {
    m_view = view;
}

void TEditorSession::SetClipboardBackend(ClipboardBackend* backend) {
    // A null backend goes back to the in-memory one; the clipboard object is rebuilt on the new
    // backend, replacing the one Clipboard() returned before.
    m_clipBackend = backend ? backend : &m_memoryClipboard;
    m_clip = std::make_unique<TQuillonClipBoard>(*m_clipBackend);
}

bool TEditorSession::PasteAvailable() const {
    return ClipboardFilled() || m_clipBackend->hasText();
}

QString TEditorSession::ClipboardText() const {
    return m_clipBackend->hasText() ? m_clipBackend->text() : QString();
}

QString TEditorDialogs::ChooseFlashMovie(const QString& folder) {
    return ChooseOpenFile(
        FileChoiceIn(QString(), folder, QStringLiteral("Flash Movies (*.swf);;All Files (*)")));
}

bool TEditorSession::Busy() const {
    // Editing is the drag state while a component's dialog is open.
    return m_design.Loading() || m_manip.DragState() == TDragState::Editing;
}

QString TEditorSession::CaptionText() const {
    // Without a file and on page "index" this gives "Untitled - index"; without a current page the
    // text ends in "- ".
    const QString site = m_siteFileName.isEmpty() ? QString("Untitled") : BareName(m_siteFileName);
    return QString("%1 - %2").arg(site, m_currentPage ? m_currentPage->Name() : QString());
}

// ---------------------------------------------------------------- the open site

void TEditorSession::CloseSite() {
    if (m_recovery)
        m_recovery->Clear();
    // The blank surface is loaded before the page pointers are cleared and the site is freed, so
    // the surface no longer shows its pages when they go.
    View().LoadBlankSurface();
    m_siteFileName.clear();
    m_manip.SetPage(nullptr);
    m_currentPage = nullptr;
    m_site.reset();
    View().PagesListChanged();
    View().ComponentListReset(QString());
    View().RecentFilesChanged();
    statesChanged();
}

void TEditorSession::StartNewSite() {
    m_site = std::make_unique<TXMLWebSite>(*m_context);
    m_site->NewSite();
    std::unique_ptr<TXMLWebPage> page = m_site->NewPage();
    page->SetName(m_site->NewPageName());
    // The new page's history starts with one "New Page" step.
    page->RecordChange("New Page");
    m_site->AddPage(std::move(page));
    // Clearing the old pointer makes ShowPage's id comparison see no current page, so the first
    // page of the new site always loads.
    m_currentPage = nullptr;
    m_siteFileName.clear();
    m_changed = false;
    View().PagesListChanged();
    ShowFirstPage();
}

int TEditorSession::OpenSite(const QString& path, bool asTemplate) {
    // The file loads into a separate site, and m_site is replaced only after a full load, so a
    // failed or old-format file leaves the open site as it was.
    auto site = std::make_unique<TXMLWebSite>(*m_context);
    int result = 0;
    try {
        result = site->LoadFromFile(path);
    } catch (const SiteFileError&) {
        return 0; // the loader has told the user
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return 0;
    }
    if (result == kOldVersionFile)
        return 2;
    if (result != kLoadedSite)
        return 0;
    m_site = std::move(site);
    m_currentPage = nullptr;
    m_design.ApplyLinkStyles(m_site->CssStyle());
    // A template gets no file name and no recent files entry, so the next Save asks for a file;
    // its preview is cleared and its name becomes "New Site".
    if (asTemplate) {
        m_siteFileName.clear();
        m_site->SetSiteName("New Site");
        m_site->SetTemplatePreview(QString());
    } else {
        m_siteFileName = path;
        m_site->SetSiteName(BareName(path));
        m_recent->Add(path);
    }
    m_changed = false;
    return 1;
}

void TEditorSession::OpenRecentFile(const QString& path) {
    if (OpenSite(path, false) == 1) {
        View().PagesListChanged();
        ShowFirstPage();
        return;
    }
    // A failed open and an old-format file both end in a new empty site here, with no import
    // offer.
    StartNewSite();
}

void TEditorSession::OpenFile(const QString& path) {
    // The chosen file's folder becomes the next open folder even when the open fails.
    m_context->settings.OpenPath = IncludeTrailingSlash(QFileInfo(path).absolutePath());
    const int result = OpenSite(path, false);
    if (result == 1) {
        View().PagesListChanged();
        ShowFirstPage();
        return;
    }
    // The new site is started before the question, so an accepted import goes into a fresh site.
    StartNewSite();
    if (result == 2 &&
        AskUser("This is an old version Quillon file, \r\nimport it to current site now? ",
                MsgButtons::OkCancel, MsgIcon::Question) == MsgAnswer::Ok)
        ImportOldPage(path);
}

bool TEditorSession::ImportOldPage(const QString& path) {
    if (!m_site)
        return false;
    const V1ImportResult result = ImportV1File(*m_site, path);
    if (!result.page)
        return false;
    m_changed = true;
    // A reused page already has its line in the list; only a new one gets a line.
    if (!result.reused)
        View().PageLineAdded(result.page);
    switch (FollowUpOfV1Import(result, false, m_currentPage)) {
    case V1ImportFollowUp::SelectPage:
        ShowPage(result.page);
        break;
    case V1ImportFollowUp::ShowAgain:
        m_design.LoadPageIntoSurface(*result.page);
        break;
    case V1ImportFollowUp::Nothing:
        break;
    }
    m_design.ApplyLinkStyles(m_site->CssStyle());
    statesChanged();
    return true;
}

int TEditorSession::ImportOldPages(const QStringList& paths) {
    if (!m_site || paths.isEmpty())
        return 0;
    int imported = 0;
    TXMLWebPage* last = nullptr;
    for (int i = 0; i < paths.size(); ++i) {
        // The bar runs from 0 to count minus one: with three files it shows 0, 1 and 2 of 2.
        View().Progress("Import Progress", "Importing...", i, int(paths.size()) - 1);
        const V1ImportResult result = ImportV1File(*m_site, paths[i]);
        if (!result.page)
            continue;
        ++imported;
        m_changed = true;
        last = result.page;
        if (!result.reused)
            View().PageLineAdded(result.page);
        if (FollowUpOfV1Import(result, true, m_currentPage) == V1ImportFollowUp::ShowAgain)
            m_design.LoadPageIntoSurface(*result.page);
    }
    View().ProgressDone();
    m_design.ApplyLinkStyles(m_site->CssStyle());
    // The page at the site's end is shown, not necessarily last; ShowPage does nothing when that
    // page is already current.
    if (last)
        ShowPage(m_site->PageAt(m_site->PageCount() - 1));
    statesChanged();
    return imported;
}

void TEditorSession::ApplyLinkStyles() {
    if (m_site)
        m_design.ApplyLinkStyles(m_site->CssStyle());
}

void TEditorSession::PagesRenamed() {
    m_changed = true;
    // The names in the pages list are refreshed only while a page is current.
    if (m_currentPage)
        View().PageNamesChanged();
    View().CaptionChanged(CaptionText());
    statesChanged();
}

bool TEditorSession::SaveSiteTo(const QString& path) {
    if (!m_site)
        return false;
    try {
        m_site->SaveToFile(path);
    } catch (const SiteFileError&) {
        return false; // told by the saver; the site stays changed
    }
    // These steps run only after a successful save; on failure the file name and the changed flag
    // stay, so the user is still asked to save.
    m_siteFileName = path;
    View().SiteNameChanged(BareName(path));
    View().CaptionChanged(CaptionText());
    m_changed = false;
    // The saved file now holds every change, so the recovery copy of this run is cleared.
    if (m_recovery)
        m_recovery->Clear();
    statesChanged();
    return true;
}

// ---------------------------------------------------------------- recovery

bool TEditorSession::WriteRecoveryCopy() {
    // A copy is written only with a store, a site and unsaved changes; an AutoSaveMinutes of zero
    // or less turns copies off.
    if (!m_recovery || !m_site || !m_changed || m_context->settings.AutoSaveMinutes <= 0)
        return false;
    return m_recovery->Write(*m_site, m_siteFileName);
}

bool TEditorSession::RestoreRecoveryCopy(const RecoveryCopy& copy) {
    auto site = std::make_unique<TXMLWebSite>(*m_context);
    try {
        if (site->LoadFromFile(copy.copyFile) != kLoadedSite)
            return false;
    } catch (const SiteFileError&) {
        return false; // the loader has told the user
    }
    // The open site is closed only once the copy has loaded, so a bad copy leaves it untouched.
    if (m_site)
        CloseSite();
    m_site = std::move(site);
    m_currentPage = nullptr;
    m_design.ApplyLinkStyles(m_site->CssStyle());
    m_siteFileName = copy.siteFile;
    if (!copy.siteFile.isEmpty()) {
        m_site->SetSiteName(BareName(copy.siteFile));
        // The run that died could not write its recent files.
        m_recent->Add(copy.siteFile);
    }
    // The restored site counts as unsaved, so closing it asks to save even though it came from a
    // file.
    m_changed = true;
    View().PagesListChanged();
    ShowFirstPage();
    // The old copy goes once this run's own copy holds the site (when copies
    // are off, the user has chosen not to keep them).
    if (WriteRecoveryCopy() || m_context->settings.AutoSaveMinutes <= 0)
        TRecoveryStore::Discard(copy);
    statesChanged();
    return true;
}

// ---------------------------------------------------------------- pages

bool TEditorSession::ShowPage(TXMLWebPage* page) {
    if (!page || !m_site || m_design.Loading() || !View().SurfaceReady())
        return false;
    // Pages are compared by id, so showing the current page again neither reloads it nor writes a
    // copy.
    if (m_currentPage && m_currentPage->Id() == page->Id())
        return false;
    m_currentPage = page;
    m_manip.SetPage(page);
    m_site->CurrentPageIndex = m_site->IndexOfPage(page);
    View().PageLineCurrent(page);
    m_design.LoadPageIntoSurface(*page);
    // Each page switch writes a recovery copy when there are unsaved changes.
    WriteRecoveryCopy();
    statesChanged();
    return true;
}

void TEditorSession::ShowFirstPage() {
    if (m_site && m_site->PageCount() > 0)
        ShowPage(m_site->PageAt(0));
}

TXMLWebPage* TEditorSession::AddPageAndShow(std::unique_ptr<TXMLWebPage> page) {
    if (!m_site || !page)
        return nullptr;
    TXMLWebPage* added = page.get();
    m_site->AddPage(std::move(page));
    // The line is added before ShowPage so PageLineCurrent finds it in the list.
    View().PageLineAdded(added);
    MarkChanged();
    ShowPage(added);
    return added;
}

bool TEditorSession::RemoveCurrentPage() {
    // A site keeps at least one page, and nothing is removed while a page loads or a component is
    // being edited.
    if (!m_site || !m_currentPage || m_site->PageCount() < 2 || Busy())
        return false;
    const QString id = m_currentPage->Id();
    // The surface and the selection let go of the page before it is freed.
    m_manip.SetPage(nullptr);
    TXMLWebPage* going = m_currentPage;
    m_currentPage = nullptr;
    const int position = m_site->RemovePage(going);
    // When the site does not find the page, the pointers taken away above are given back and
    // nothing changes.
    if (position < 0) {
        m_currentPage = going;
        m_manip.SetPage(going);
        return false;
    }
    View().PageLineRemoved(id);
    MarkChanged();
    // The page before the removed one is shown: removing position 3 shows position 2; removing
    // position 0 shows the new first page.
    ShowPage(m_site->PageAt(std::max(0, position - 1)));
    return true;
}

void TEditorSession::PageRenamed(TXMLWebPage* page) {
    if (!page)
        return;
    View().PageLineRenamed(page);
    View().CaptionChanged(CaptionText());
    statesChanged();
}

bool TEditorSession::SelectFromComponentLine(const QString& id) {
    // The list move is refused unless no drag or edit is in progress, and when the id has no
    // element on the surface.
    if (!m_currentPage || Busy() || m_manip.DragState() != TDragState::Idle)
        return false;
    const TSurfaceElement partner = m_manip.PartnerOf(id);
    if (!partner)
        return false;
    m_manip.ClearSelection();
    m_manip.SelectPartner(partner);
    m_componentLine = id;
    // scrollIntoView is called on a copy of the element because partner is const.
    TSurfaceElement(partner).scrollIntoView();
    statesChanged();
    return true;
}

// ---------------------------------------------------------------- recording

void TEditorSession::RecordEdit(const QString& caption) {
    // Without a current page nothing is recorded and the changed flag stays as it was.
    if (!m_currentPage)
        return;
    m_currentPage->RecordChange(caption);
    EditRecorded();
}

void TEditorSession::EditRecorded() {
    m_changed = true;
    statesChanged();
}

void TEditorSession::MarkChanged() {
    m_changed = true;
    statesChanged();
}

// The restored page may carry another name than the one shown (a rename is
// not recorded): the line, the menu and the caption take the restored one.
void TEditorSession::Undo() {
    if (m_currentPage && !m_design.Loading() && m_design.UndoPage(*m_currentPage))
        PageRenamed(m_currentPage);
}

void TEditorSession::Redo() {
    if (m_currentPage && !m_design.Loading() && m_design.RedoPage(*m_currentPage))
        PageRenamed(m_currentPage);
}

void TEditorSession::statesChanged() {
    View().CommandStatesChanged();
}

// ---------------------------------------------------------------- surface

void TEditorSession::HandleSurfaceEvent(const TSurfaceEvent& event) {
    // Events reach the manipulation only with a page shown and not loading; otherwise mouse moves
    // only show page coordinates in panel 1, for example "120 : 45".
    if (m_currentPage && !m_design.Loading())
        m_manip.HandleEvent(event);
    else if (event.type == SurfaceEventType::MouseMove)
        View().SetStatusText(1, QString("%1 : %2").arg(event.pageX).arg(event.pageY));
}

void TEditorSession::ApplyGridResult(const GridSettingsResult& result) {
    AppSettings& s = m_context->settings;
    // A new grid picture is drawn by hiding the layer and showing it again. If the grid is also
    // being turned off, it is then hidden by the branch below.
    if (result.gridPictureChanged) {
        m_design.HideGridLayer(m_currentPage);
        if (s.ShowGrid)
            m_design.ShowGridLayer(m_currentPage);
    }
    if (result.showGrid != s.ShowGrid) {
        s.ShowGrid = result.showGrid;
        if (s.ShowGrid)
            m_design.ShowGridLayer(m_currentPage);
        else
            m_design.HideGridLayer(m_currentPage);
    }
    // The guide border is drawn again after every settings change, whether or not the guide
    // settings changed.
    m_design.ShowGuideBorder();
    SurfaceToolStatesChanged();
}

void TEditorSession::runLater(CommandId id) {
    // The deferred work holds this, so the session must still exist when the view runs it.
    View().RunLater([this, id] { RunCommand(id, *this); });
}

void TEditorSession::ShortcutCommand(QChar letter) {
    CommandId id;
    // A letter without a command is ignored.
    if (CommandOfCtrlKey(letter, id))
        runLater(id);
}

// ---------------------------------------------------------------- surface listener

void TEditorSession::SurfaceClearSelection() {
    // The surface is about to be drawn anew: its boxes go with the records.
    m_manip.Forget();
}

void TEditorSession::ComponentListReset(const QString& pageName) {
    // The list is being rebuilt, so no line stays selected.
    m_componentLine.clear();
    View().ComponentListReset(pageName);
}

void TEditorSession::ComponentListAdd(TXMLWebComponent* component) {
    View().ComponentListAdd(component);
}

void TEditorSession::ComponentListRemove(const QString& id) {
    // Ids are compared ignoring letter case, so the selected line is cleared whatever case the
    // surface reports.
    if (m_componentLine.compare(id, Qt::CaseInsensitive) == 0)
        m_componentLine.clear();
    View().ComponentListRemove(id);
}

void TEditorSession::ComponentListSort() {
    if (!m_currentPage)
        return;
    // Highest z-order first; equal ones keep the page's order, later first
    // as the list adds them.
    std::vector<const TXMLWebComponent*> order;
    order.reserve(size_t(m_currentPage->ComponentCount()));
    // Components are taken last to first, and the stable sort keeps that order among equal
    // z-orders. With page order A(z1), B(z2), C(z1), the list is B, C, A.
    for (int i = m_currentPage->ComponentCount() - 1; i >= 0; --i)
        order.push_back(m_currentPage->ComponentAt(i));
    std::stable_sort(order.begin(), order.end(),
                     [](const TXMLWebComponent* a, const TXMLWebComponent* b) {
                         return a->ZOrder() > b->ZOrder();
                     });
    QStringList ids;
    ids.reserve(qsizetype(order.size()));
    for (const TXMLWebComponent* c : order)
        ids << c->Id();
    View().ComponentListOrder(ids);
}

void TEditorSession::SurfacePageShown(TXMLWebPage* page) {
    Q_UNUSED(page);
    View().CaptionChanged(CaptionText());
}

void TEditorSession::SurfaceHistoryChanged(TXMLWebPage* page) {
    Q_UNUSED(page);
    statesChanged();
}

void TEditorSession::SurfaceToolStatesChanged() {
    // With nothing selected the selection texts of the status bar are empty.
    View().SetStatusText(2, QString());
    // The manipulation then reports its states back through ToolStates.
    m_manip.UpdateToolStates();
}

// ---------------------------------------------------------------- manipulation host

void TEditorSession::SetStatusText(int panel, const QString& text) {
    View().SetStatusText(panel, text);
}

void TEditorSession::FocusSurface() {
    View().FocusSurface();
}

void TEditorSession::SelectComponentLine(const QString& id) {
    m_componentLine = id;
    View().SelectComponentLine(id);
}

void TEditorSession::ToolStates(bool linkEnabled, const QString& color) {
    // Link enablement and the colour the colour tools start from come from the selection here.
    m_linkEnabled = linkEnabled;
    m_currentColor = color;
    statesChanged();
}

void TEditorSession::SetCurrentColor(const QString& color) {
    m_currentColor = color;
    statesChanged();
}

void TEditorSession::DrawToolsChecked(int type) {
    Q_UNUSED(type);
    statesChanged();
}

void TEditorSession::EditComponent(const TSelectObject& entry) {
    // Only the id is captured because the entry may not outlive the event that delivered it.
    const QString id = entry.id;
    View().RunLater([this, id] { EditComponentCommand(*this, id); });
}

void TEditorSession::DeleteSelection() {
    runLater(CommandId::Delete);
}

void TEditorSession::PageProperties() {
    runLater(CommandId::PageProperties);
}

void TEditorSession::ShowContextMenu(const TContextMenuState& state, int x, int y) {
    Q_UNUSED(state); // the menu asks the command table
    View().ShowContextMenu(x, y);
}
