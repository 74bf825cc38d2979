#include "editor/EditorCommands.h"

#include "common/gwChoices.h"
#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "editor/EditorSession.h"
#include "html/cwSiteExport.h"
#include "model/cwClipBoard.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "model/SiteFiles.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace {

const char* const kSiteFilter = "Quillon V2 Files (*.wss);;All Files (*)";

// Editing for the whole command, Idle afterwards whatever happens.
class EditingScope {
public:
    explicit EditingScope(TManipulation& manip) : m_manip(manip) { m_manip.SetEditing(true); }
    ~EditingScope() { m_manip.SetEditing(false); }
    EditingScope(const EditingScope&) = delete;
    EditingScope& operator=(const EditingScope&) = delete;

private:
    TManipulation& m_manip;
};

// Redraws both boxes of the component and selects it alone again, so the
// selection takes its new position and size.
void Redraw(TEditorSession& session, TXMLWebComponent& component) {
    const QString id = component.Id();
    session.Design().UpdateComponentBoxes(nullptr, component);
    TManipulation& manip = session.Manipulation();
    manip.ClearSelection();
    manip.SelectPartner(manip.PartnerOf(id));
    manip.UpdateToolStates();
}

// The component of the one selected entry, or null.
TXMLWebComponent* SoleSelected(TEditorSession& session) {
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (selection.size() != 1 || !session.CurrentPage())
        return nullptr;
    return session.CurrentPage()->FindComponent(selection.front().id);
}

// The selection, then the members of its groups, each once.
std::vector<TXMLWebComponent*> SelectedWithGroups(TEditorSession& session) {
    std::vector<TXMLWebComponent*> list;
    TXMLWebPage* page = session.CurrentPage();
    if (!page)
        return list;
    QSet<QString> seen;
    const TManipulation& manip = session.Manipulation();
    for (const QVector<TSelectObject>* entries : {&manip.Selection(), &manip.GroupPartners()})
        for (const TSelectObject& e : *entries) {
            TXMLWebComponent* c = page->FindComponent(e.id);
            if (c && !seen.contains(c->Id().toLower())) {
                seen.insert(c->Id().toLower());
                list.push_back(c);
            }
        }
    return list;
}

using LayerMove = void (TXMLWebPage::*)(TXMLWebComponent*);

bool MoveLayer(TEditorSession& session, LayerMove move, const QString& caption) {
    TXMLWebPage* page = session.CurrentPage();
    TXMLWebComponent* c = SoleSelected(session);
    if (!c || session.Busy())
        return false;
    const int z = c->ZOrder();
    (page->*move)(c);
    if (c->ZOrder() == z)
        return false;
    session.Design().ApplyZOrder(*page);
    session.SortComponentList();
    session.RecordEdit(caption);
    return true;
}

FileChoice SiteFileChoice(const QString& folder) {
    FileChoice choice;
    choice.folder = folder;
    choice.filter = kSiteFilter;
    choice.defaultSuffix = "wss";
    return choice;
}

} // namespace

// ---------------------------------------------------------------- the site

bool CloseSiteCommand(TEditorSession& session) {
    if (session.CurrentSite() && session.Changed()) {
        const QString name = session.SiteFileName().isEmpty()
                                 ? QString("untitled")
                                 : ExtractFileName(session.SiteFileName());
        const MsgAnswer answer = AskUser(QString("Save changes to %1? ").arg(name),
                                         MsgButtons::YesNoCancel, MsgIcon::Warning);
        if (answer == MsgAnswer::Cancel)
            return false;
        if (answer == MsgAnswer::Yes && !SaveCommand(session))
            return false;
    }
    session.CloseSite();
    return true;
}

void NewSiteCommand(TEditorSession& session) {
    if (CloseSiteCommand(session))
        session.StartNewSite();
}

void OpenCommand(TEditorSession& session) {
    if (!CloseSiteCommand(session))
        return;
    const QString path = ChooseOpenFile(SiteFileChoice(session.Context().settings.OpenPath));
    if (path.isEmpty()) {
        session.StartNewSite();
        return;
    }
    session.OpenFile(path);
}

bool SaveCommand(TEditorSession& session) {
    if (!session.SiteFileName().isEmpty())
        return session.SaveSiteTo(session.SiteFileName());
    return SaveAsCommand(session);
}

bool SaveAsCommand(TEditorSession& session) {
    if (!session.CurrentSite())
        return false;
    const QString path = ChooseSaveFile(SiteFileChoice(session.Context().settings.SavePath));
    if (path.isEmpty())
        return false;
    session.Context().settings.SavePath = IncludeTrailingSlash(QFileInfo(path).absolutePath());
    return session.SaveSiteTo(path);
}

void ExitCommand(TEditorSession& session) {
    session.View().CloseWindow();
}

namespace {
// The folder of the open site's file, '' for a site never saved.
QString SiteFolderOf(const TEditorSession& session) {
    return session.SiteFileName().isEmpty() ? QString()
                                            : QFileInfo(session.SiteFileName()).absolutePath();
}
} // namespace

bool ExportCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site)
        return false;
    AppSettings& settings = session.Context().settings;
    const QString folder = ChooseFolder("Select Export Folder", settings.ExportPath);
    if (folder.isEmpty())
        return false;
    settings.ExportPath = IncludeTrailingSlash(folder);
    if (!ConfirmOutsideFiles(*site, SiteFolderOf(session)))
        return false;
    TEditorView& view = session.View();
    bool finished = false;
    try {
        QStringList pairs;
        finished =
            ExportSite(*site, folder, settings.ImagesSubDir, pairs, true,
                       [&view](int index, int count, const QString& name) {
                           return view.Progress("Export to Html",
                                                QString("Writing %1 ...").arg(name), index, count);
                       });
    } catch (const UserError& e) {
        view.ProgressDone();
        ShowInfo(e.Message());
        return false;
    }
    view.ProgressDone();
    return finished;
}

bool PreviewCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site)
        return false;
    QString page;
    try {
        page = WritePreview(*site, session.Context().folders.previewFolder);
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return false;
    }
    session.View().OpenInBrowser(page);
    return true;
}

bool PhonePreviewCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || !session.CurrentPage() || !session.Dialogs())
        return false;
    QString page;
    try {
        page = WritePreview(*site, session.Context().folders.previewFolder);
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return false;
    }
    session.Dialogs()->PhonePreview(page);
    return true;
}

void PublishCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || !session.Dialogs())
        return;
    if (!ConfirmOutsideFiles(*site, SiteFolderOf(session)))
        return;
    const int current = session.CurrentPage() ? site->IndexOfPage(session.CurrentPage()) : 0;
    if (session.Dialogs()->Publish(*site, current, session.SiteFileName()))
        session.PagesRenamed();
}

int ImportV1Command(TEditorSession& session) {
    if (!session.CurrentSite())
        return 0;
    FileChoice choice;
    choice.filter = "Quillon V1.x Files (*.qlv);;All Files (*)";
    choice.folder = session.Context().settings.OpenPath;
    const QStringList files = ChooseOpenFiles(choice);
    if (files.isEmpty())
        return 0;
    if (files.size() == 1)
        return session.ImportOldPage(files.front()) ? 1 : 0;
    return session.ImportOldPages(files);
}

bool LinkStyleSheetCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || !session.Dialogs() || !session.Dialogs()->LinkStyles(*site))
        return false;
    session.ApplyLinkStyles();
    // The styles are saved with the site: without the flag, closing would
    // not offer to save them. Nothing is recorded for undo.
    session.EditRecorded();
    return true;
}

// ---------------------------------------------------------------- history

void UndoCommand(TEditorSession& session) {
    session.Undo();
}

void RedoCommand(TEditorSession& session) {
    session.Redo();
}

// ---------------------------------------------------------------- the selection

bool DeleteSelectionCommand(TEditorSession& session, const QString& caption) {
    TXMLWebPage* page = session.CurrentPage();
    TManipulation& manip = session.Manipulation();
    if (!page || manip.Selection().isEmpty() || session.Busy())
        return false;
    // Ids first: the selection entries point at components that go.
    QStringList ids;
    for (const QVector<TSelectObject>* entries : {&manip.Selection(), &manip.GroupPartners()})
        for (const TSelectObject& e : *entries)
            if (!ids.contains(e.id, Qt::CaseInsensitive))
                ids << e.id;
    manip.Forget();
    for (const QString& id : ids) {
        TXMLWebComponent* c = page->FindComponent(id);
        if (!c)
            continue;
        // The others' z-orders stay 0 .. count - 1 without gaps.
        page->BringToFront(c);
        session.View().ComponentListRemove(c->Id());
        const QString boxId = c->Id();
        page->RemoveComponent(c);
        session.Design().RemoveComponentBoxes(boxId);
    }
    session.Design().ApplyZOrder(*page);
    manip.UpdateToolStates();
    session.RecordEdit(caption);
    return true;
}

bool CopyCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    const std::vector<TXMLWebComponent*> components = SelectedWithGroups(session);
    if (!page || components.empty() || session.Busy())
        return false;
    CopyComponents(session.Clipboard(), *page, components);
    session.View().CommandStatesChanged();
    return true;
}

bool CutCommand(TEditorSession& session) {
    if (!CopyCommand(session))
        return false;
    return DeleteSelectionCommand(session, "Cut");
}

bool PasteCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || session.Clipboard().IsEmpty() || session.Busy())
        return false;
    QSet<QString> before;
    for (int i = 0; i < page->ComponentCount(); ++i)
        before.insert(page->ComponentAt(i)->Id());
    const int steps = page->History().Count();
    QString failure;
    try {
        PasteComponents(session.Clipboard(), *page);
    } catch (const UserError& e) {
        // What was pasted before the bad item stays and is shown.
        failure = e.Message();
    }
    TManipulation& manip = session.Manipulation();
    manip.ClearSelection();
    for (int i = 0; i < page->ComponentCount(); ++i) {
        TXMLWebComponent* c = page->ComponentAt(i);
        if (!before.contains(c->Id()))
            manip.SelectPartner(session.Design().RenderComponent(*c, true));
    }
    session.Design().GrowGridLayer();
    manip.UpdateToolStates();
    const bool pasted = page->History().Count() != steps;
    if (pasted)
        session.EditRecorded();
    if (!failure.isEmpty())
        ShowInfo(failure);
    return pasted;
}

void SelectAllCommand(TEditorSession& session) {
    if (session.CurrentPage() && !session.Busy())
        session.Manipulation().SelectAll();
}

// ---------------------------------------------------------------- stacking

bool BringForwardCommand(TEditorSession& session) {
    return MoveLayer(session, &TXMLWebPage::BringForward, "Move Front");
}

bool SendBackwardCommand(TEditorSession& session) {
    return MoveLayer(session, &TXMLWebPage::SendBackward, "Move Back");
}

bool BringToFrontCommand(TEditorSession& session) {
    return MoveLayer(session, &TXMLWebPage::BringToFront, "Move to All Front");
}

bool SendToBackCommand(TEditorSession& session) {
    return MoveLayer(session, &TXMLWebPage::SendToBack, "Move to All Back");
}

// ---------------------------------------------------------------- components and the page

bool EditComponentCommand(TEditorSession& session) {
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (selection.isEmpty())
        return false;
    return EditComponentCommand(session, selection.front().id);
}

bool EditComponentCommand(TEditorSession& session, const QString& id) {
    TXMLWebPage* page = session.CurrentPage();
    TXMLWebComponent* c = page ? page->FindComponent(id) : nullptr;
    if (!c || !session.CurrentSite() || !session.Dialogs() || session.Busy())
        return false;
    TEditorDialogs::Outcome outcome;
    {
        EditingScope editing(session.Manipulation());
        outcome = session.Dialogs()->EditComponent(*c, *page, *session.CurrentSite());
    }
    if (outcome != TEditorDialogs::Outcome::Changed)
        return false;
    Redraw(session, *c);
    session.RecordEdit("Edit Component");
    return true;
}

bool ComponentPropertiesCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || !session.Dialogs() || session.Busy())
        return false;
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (selection.isEmpty())
        return PagePropertiesCommand(session);
    TXMLWebComponent* c = page->FindComponent(selection.front().id);
    if (!c)
        return false;
    TEditorDialogs::Outcome outcome;
    {
        EditingScope editing(session.Manipulation());
        outcome = session.Dialogs()->ComponentProperties(*c, *page);
    }
    if (outcome != TEditorDialogs::Outcome::Changed)
        return false;
    Redraw(session, *c);
    session.RecordEdit("Edit Component Property");
    return true;
}

bool PagePropertiesCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || !session.Dialogs() || session.Busy())
        return false;
    const TEditorDialogs::Outcome outcome = session.Dialogs()->PageProperties(*page);
    if (outcome == TEditorDialogs::Outcome::Cancelled)
        return false;
    session.Design().ApplyPageBody(*page);
    if (outcome == TEditorDialogs::Outcome::Changed)
        session.RecordEdit("Edit Body Property");
    return true;
}

bool GridSettingsCommand(TEditorSession& session) {
    GridSettingsResult result;
    if (!session.Dialogs() || !session.Dialogs()->GridSettings(result))
        return false;
    session.ApplyGridResult(result);
    return true;
}

bool ToggleThumbnailCommand(TEditorSession& session) {
    TXMLWebComponent* c = SoleSelected(session);
    if (!c || c->Type() != ctImage)
        return false;
    c->SetIntAttr("thumbnail", c->GetIntAttr("thumbnail") == 1 ? 0 : 1);
    session.View().CommandStatesChanged();
    return true;
}

void DrawToolCommand(TEditorSession& session, int type) {
    TManipulation& manip = session.Manipulation();
    if (!session.CurrentPage() || manip.PendingType() == type)
        manip.CancelDrawing();
    else
        manip.StartDrawing(type);
    session.View().CommandStatesChanged();
}

// ---------------------------------------------------------------- pages

bool AddNewPageCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || session.Busy())
        return false;
    std::unique_ptr<TXMLWebPage> page = site->NewPage();
    page->SetName(site->NewPageName());
    page->RecordChange("New Page");
    return session.AddPageAndShow(std::move(page)) != nullptr;
}

bool ClonePageCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    TXMLWebPage* current = session.CurrentPage();
    if (!site || !current || session.Busy())
        return false;
    std::unique_ptr<TXMLWebPage> clone = site->ClonePage(*current);
    clone->SetName(site->NewPageName());
    clone->RecordChange("Clone Page");
    return session.AddPageAndShow(std::move(clone)) != nullptr;
}

bool RemovePageCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || !session.CurrentPage() || site->PageCount() < 2 || session.Busy())
        return false;
    if (AskUser("Are you sure you want to remove the selected page?  \r\n\r\nWarning: this "
                "cannot be undone.",
                MsgButtons::OkCancel, MsgIcon::Warning) != MsgAnswer::Ok)
        return false;
    return session.RemoveCurrentPage();
}

QString RenamePageCommand(TEditorSession& session, TXMLWebPage& page, const QString& text) {
    TXMLWebSite* site = session.CurrentSite();
    const QString name = text.trimmed();
    if (site && !name.isEmpty()) {
        const TXMLWebPage* other = nullptr;
        for (int i = 0; i < site->PageCount() && !other; ++i)
            if (site->PageAt(i) != &page &&
                site->PageAt(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
                other = site->PageAt(i);
        if (other)
            AskUser("The new page name you selected is already in use.\r\nPlease try a "
                    "different name.",
                    MsgButtons::Ok, MsgIcon::Warning);
        else
            page.SetName(name);
    }
    session.PageRenamed(&page);
    return page.Name();
}

// ---------------------------------------------------------------- grouping and locks

bool GroupCommand(TEditorSession& session) {
    const std::vector<TXMLWebComponent*> members = SelectedWithGroups(session);
    if (members.empty())
        return false;
    const QString name = TickName("gp", QString());
    for (TXMLWebComponent* c : members) {
        c->SetGrouped(true);
        c->SetGroupName(name);
    }
    session.View().CommandStatesChanged();
    return true;
}

bool UnGroupCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page)
        return false;
    bool any = false;
    for (const TSelectObject& g : session.Manipulation().GroupPartners()) {
        if (TXMLWebComponent* c = page->FindComponent(g.id)) {
            c->SetGrouped(false);
            c->SetGroupName(QString());
            any = true;
        }
    }
    session.View().CommandStatesChanged();
    return any;
}

bool SelectionLocked(const TEditorSession& session) {
    const TXMLWebPage* page = session.CurrentPage();
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (!page || selection.isEmpty())
        return false;
    return std::all_of(selection.begin(), selection.end(), [page](const TSelectObject& e) {
        const TXMLWebComponent* c = page->FindComponent(e.id);
        return c && c->Locked();
    });
}

namespace {

void LockComponent(TEditorSession& session, TXMLWebComponent& c, bool locked) {
    c.SetLocked(locked);
    if (TSurfaceElement partner = session.Manipulation().PartnerOf(c.Id()))
        partner.setAttribute("locked", locked ? "true" : "false");
}

} // namespace

bool SetSelectionLocked(TEditorSession& session, bool locked) {
    TXMLWebPage* page = session.CurrentPage();
    TManipulation& manip = session.Manipulation();
    if (!page || manip.Selection().isEmpty())
        return false;
    for (const TSelectObject& e : manip.Selection())
        if (TXMLWebComponent* c = page->FindComponent(e.id))
            LockComponent(session, *c, locked);
    manip.RefreshLocks();
    session.View().CommandStatesChanged();
    return true;
}

bool ToggleLockCommand(TEditorSession& session) {
    return SetSelectionLocked(session, !SelectionLocked(session));
}

bool LockAllCommand(TEditorSession& session, bool locked) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || page->ComponentCount() == 0)
        return false;
    for (int i = 0; i < page->ComponentCount(); ++i)
        LockComponent(session, *page->ComponentAt(i), locked);
    session.Manipulation().RefreshLocks();
    session.View().CommandStatesChanged();
    return true;
}

// ---------------------------------------------------------------- alignment

namespace {

// The visible area of the surface stands for the screen: with several
// monitors the size of "the" display means nothing.
int VisibleWidth(const TEditorSession& session) {
    return session.Surface().clientWidth();
}

int VisibleHeight(const TEditorSession& session) {
    return session.Surface().clientHeight();
}

// Both boxes of every selected component take the boxes' positions
// (rounded, halves to even), then the selection is stored.
void MoveSelection(TEditorSession& session, const std::vector<AlignBox>& boxes) {
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    for (int i = 0; i < int(selection.size()) && i < int(boxes.size()); ++i) {
        const int left = int(std::nearbyint(boxes[size_t(i)].left));
        const int top = int(std::nearbyint(boxes[size_t(i)].top));
        for (TSurfaceElement box : {selection[i].componentBox, selection[i].partnerBox}) {
            if (!box)
                continue;
            box.setPosLeft(left);
            box.setPosTop(top);
        }
    }
    session.Manipulation().CommitSelection(false);
}

std::vector<AlignBox> SelectionBoxes(const TEditorSession& session) {
    std::vector<AlignBox> boxes;
    for (const TSelectObject& e : session.Manipulation().Selection())
        boxes.push_back({double(e.left), double(e.top), e.width, e.height});
    return boxes;
}

// One direction of the dialog: pos/size select left and width, or top and
// height.
void ArrangeAxis(std::vector<AlignBox>& boxes, const std::vector<AlignBox>& before, int choice,
                 double AlignBox::*pos, int AlignBox::*size) {
    if (before.empty())
        return;
    const AlignBox& ref = before.front();
    const int n = int(before.size());
    switch (choice) {
    case acSides:
        for (AlignBox& b : boxes)
            b.*pos = ref.*pos;
        break;
    case acCenters: {
        const long long c = (long long)(ref.*pos) + ref.*size / 2;
        for (AlignBox& b : boxes)
            b.*pos = double(c - b.*size / 2);
        break;
    }
    case acFarSides:
        for (AlignBox& b : boxes)
            b.*pos = ref.*pos + ref.*size - b.*size;
        break;
    case acSpaceEqually: {
        if (n < 3)
            break;
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return before[size_t(a)].*pos < before[size_t(b)].*pos;
        });
        const double first = before[size_t(order.front())].*pos;
        const double last = before[size_t(order.back())].*pos;
        for (int k = 1; k < n - 1; ++k)
            boxes[size_t(order[size_t(k)])].*pos = first + k * (last - first) / (n - 1);
        break;
    }
    default:
        break;
    }
}

} // namespace

void ArrangeBoxes(std::vector<AlignBox>& boxes, int horizontal, int vertical) {
    const std::vector<AlignBox> before = boxes;
    ArrangeAxis(boxes, before, horizontal, &AlignBox::left, &AlignBox::width);
    ArrangeAxis(boxes, before, vertical, &AlignBox::top, &AlignBox::height);
}

bool AlignCommand(TEditorSession& session, AlignSide side) {
    if (!session.CurrentPage() || session.Busy())
        return false;
    std::vector<AlignBox> boxes = SelectionBoxes(session);
    if (boxes.empty())
        return false;
    const AlignBox ref = boxes.front();
    const bool alone = boxes.size() == 1;
    for (AlignBox& b : boxes) {
        switch (side) {
        case AlignSide::Left:
            b.left = alone ? 0 : ref.left;
            break;
        case AlignSide::Right:
            b.left = (alone ? VisibleWidth(session) : ref.left + ref.width) - b.width;
            break;
        case AlignSide::Top:
            b.top = alone ? 0 : ref.top;
            break;
        case AlignSide::Bottom:
            b.top = (alone ? VisibleHeight(session) : ref.top + ref.height) - b.height;
            break;
        }
    }
    MoveSelection(session, boxes);
    static const char* const captions[] = {"Align Left", "Align Right", "Align Top",
                                           "Align Bottom"};
    session.RecordEdit(captions[int(side)]);
    return true;
}

bool AdvancedAlignCommand(TEditorSession& session) {
    if (!session.CurrentPage() || !session.Dialogs() || session.Busy() ||
        session.Manipulation().Selection().size() < 2)
        return false;
    int horizontal = acNone;
    int vertical = acNone;
    bool ok;
    {
        EditingScope editing(session.Manipulation());
        ok = session.Dialogs()->Alignment(horizontal, vertical);
    }
    if (!ok || (horizontal == acNone && vertical == acNone))
        return false;
    std::vector<AlignBox> boxes = SelectionBoxes(session);
    ArrangeBoxes(boxes, horizontal, vertical);
    MoveSelection(session, boxes);
    session.RecordEdit("Advanced Align");
    return true;
}

// ---------------------------------------------------------------- grid and guide

void ToggleShowGridCommand(TEditorSession& session) {
    AppSettings& s = session.Context().settings;
    s.ShowGrid = !s.ShowGrid;
    if (s.ShowGrid)
        session.Design().ShowGridLayer(session.CurrentPage());
    else
        session.Design().HideGridLayer(session.CurrentPage());
    session.View().CommandStatesChanged();
}

void ToggleSnapToGridCommand(TEditorSession& session) {
    AppSettings& s = session.Context().settings;
    s.SnapToGrid = !s.SnapToGrid;
    session.View().CommandStatesChanged();
}

void ToggleShowGuideCommand(TEditorSession& session) {
    AppSettings& s = session.Context().settings;
    s.ShowGuide = !s.ShowGuide;
    session.Design().ShowGuideBorder();
    session.View().CommandStatesChanged();
}
