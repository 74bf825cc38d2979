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

#include <QFileInfo>
#include <QSet>

#include <exception>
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

bool ExportCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site)
        return false;
    AppSettings& settings = session.Context().settings;
    const QString folder = ChooseFolder("Select Export Folder", settings.ExportPath);
    if (folder.isEmpty())
        return false;
    settings.ExportPath = IncludeTrailingSlash(folder);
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

void PublishCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || !session.Dialogs())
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
