/*
 * Carries out the editor window's commands on the components of its current page: content and
 * property editors, deleting, stacking moves, the thumbnail flag and a component clipboard.
 * Editing, properties, delete and paste do nothing while the manipulation's drag state is Editing,
 * and EditingScope switches editing on around each modal editor. After a change a command redraws
 * the affected boxes on the design surface, rebuilds the selection and records one undo step
 * through the window. AddEditCommands connects the window's signals with queued connections and
 * sends the surface's command captions to the matching command.
 */
#include "editor/ui/EditCommands.h"

#include "dialogs/ui/wComponentProperty.h"
#include "common/gwMessages.h"
#include "dialogs/ui/wEditorFrame.h"
#include "dialogs/ui/wEditorHtmlCode.h"
#include "dialogs/ui/wEditorNavBar.h"
#include "dialogs/ui/wEditorRollover.h"
#include "dialogs/ui/wEditorTable.h"
#include "dialogs/ui/wEditorText.h"
#include "editor/ui/DialogCommands.h"
#include "editor/ui/wEditMain.h"
#include "model/cwClipBoard.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QObject>
#include <QSet>

#include <exception>
#include <vector>

namespace {

// Editing for the whole command, Idle afterwards whatever happens.
class EditingScope {
public:
    // The destructor also runs when an editor throws or a switch branch returns early, so editing
    // is switched off on every exit path.
    explicit EditingScope(TManipulation& manip) : m_manip(manip) { m_manip.SetEditing(true); }
    ~EditingScope() { m_manip.SetEditing(false); }
    EditingScope(const EditingScope&) = delete;
    EditingScope& operator=(const EditingScope&) = delete;

private:
    // Held by reference; the manipulation must outlive the scope.
    TManipulation& m_manip;
};

// Redraws both boxes of the component and selects it alone again, so the
// selection takes its new position and size.
void Redraw(TfrmEditMain& window, TXMLWebComponent& component) {
    const QString id = component.Id();
    window.Design().UpdateComponentBoxes(nullptr, component);
    TManipulation& manip = window.Manipulation();
    manip.ClearSelection();
    manip.SelectPartner(manip.PartnerOf(id));
    manip.UpdateToolStates();
}

// The component of the one selected entry, or null.
TXMLWebComponent* SoleSelected(TfrmEditMain& window) {
    const QVector<TSelectObject>& selection = window.Manipulation().Selection();
    // Null for zero or several selected entries or when there is no current page, so callers need
    // only one null check.
    if (selection.size() != 1 || !window.CurrentPage())
        return nullptr;
    return window.CurrentPage()->FindComponent(selection.front().id);
}

// The component clipboard of one window, on the system clipboard.
class ClipboardCommands : public QObject {
public:
    // The window is the QObject parent and deletes this object. ComponentClipboardFilled captures
    // this, so the window must not call it once this object is gone. m_clip is built from
    // m_backend, which works because m_backend is declared first and so is constructed first.
    ClipboardCommands(TfrmEditMain& window)
        : QObject(&window), m_window(window), m_clip(m_backend) {
        window.ComponentClipboardFilled = [this] { return !m_clip.IsEmpty(); };
    }

    bool Copy() {
        TXMLWebPage* page = m_window.CurrentPage();
        const std::vector<TXMLWebComponent*> components = selected();
        if (!page || components.empty())
            return false;
        CopyComponents(m_clip, *page, components);
        return true;
    }

    // Cut is Copy followed by a delete recorded as "Cut"; if nothing could be copied, nothing is
    // deleted.
    bool Cut() {
        if (!Copy())
            return false;
        return DeleteSelectionCommand(m_window, "Cut");
    }

    bool Paste() {
        TXMLWebPage* page = m_window.CurrentPage();
        // Refused without a page, on an empty clipboard or while an edit is running.
        if (!page || m_clip.IsEmpty() || m_window.Manipulation().DragState() == TDragState::Editing)
            return false;
        // The ids present before the paste mark the new components afterwards: each component
        // whose id is not in this set counts as pasted.
        QSet<QString> before;
        for (int i = 0; i < page->ComponentCount(); ++i)
            before.insert(page->ComponentAt(i)->Id());
        // The history length taken before the paste shows afterwards whether anything was added,
        // even if PasteComponents threw partway through.
        const int steps = page->History().Count();
        QString failure;
        try {
            PasteComponents(m_clip, *page);
        } catch (const std::exception& e) {
            // What was pasted before the bad item stays and is shown.
            failure = QString::fromStdString(e.what());
        }
        TManipulation& manip = m_window.Manipulation();
        manip.ClearSelection();
        // Each new component is rendered on the surface and added to the emptied selection, so
        // only the pasted items end up selected.
        for (int i = 0; i < page->ComponentCount(); ++i) {
            TXMLWebComponent* c = page->ComponentAt(i);
            if (!before.contains(c->Id()))
                manip.SelectPartner(m_window.Design().RenderComponent(*c, true));
        }
        m_window.Design().GrowGridLayer();
        manip.UpdateToolStates();
        // E.g. 5 history steps before and 7 after means something was pasted; a throw before the
        // first item leaves 5, returns false and still shows the error.
        const bool pasted = page->History().Count() != steps;
        if (pasted)
            m_window.EditRecorded();
        if (!failure.isEmpty())
            ShowInfo(failure);
        return pasted;
    }

private:
    // The selection, then the members of its groups.
    std::vector<TXMLWebComponent*> selected() const {
        // Selection entries come first, then group partners. seen drops repeated ids, and entries
        // whose component is not found are skipped; e.g. selection {A} and partners {A, B} give
        // [A, B].
        std::vector<TXMLWebComponent*> list;
        TXMLWebPage* page = m_window.CurrentPage();
        if (!page)
            return list;
        QSet<QString> seen;
        const TManipulation& manip = m_window.Manipulation();
        for (const QVector<TSelectObject>* entries : {&manip.Selection(), &manip.GroupPartners()})
            for (const TSelectObject& e : *entries) {
                TXMLWebComponent* c = page->FindComponent(e.id);
                if (c && !seen.contains(c->Id())) {
                    seen.insert(c->Id());
                    list.push_back(c);
                }
            }
        return list;
    }

    TfrmEditMain& m_window;
    // Must stay declared before m_clip, which is constructed from it.
    SystemClipboardBackend m_backend;
    TQuillonClipBoard m_clip;
};

} // namespace

bool EditComponentCommand(TfrmEditMain& window, AppContext& context, const QString& id) {
    TXMLWebPage* page = window.CurrentPage();
    TXMLWebComponent* c = page ? page->FindComponent(id) : nullptr;
    if (!c || window.Manipulation().DragState() == TDragState::Editing)
        return false;
    bool changed = false;
    {
        // The scope closes before Redraw, so editing is off again when the boxes and the selection
        // are rebuilt.
        EditingScope editing(window.Manipulation());
        switch (c->Type()) {
        case ctText:
        case ctMarquee:
            changed = EditTextComponent(&window, *c, *page, context);
            break;
        case ctTable:
            changed = EditTableComponent(&window, *c, *page, context);
            break;
        case ctRollImg:
            changed = EditRolloverComponent(&window, *c, context);
            break;
        case ctHtml:
            changed = EditHtmlCodeComponent(&window, *c);
            break;
        case ctIFrame:
            changed = EditFrameComponent(&window, *c, *page);
            break;
        case ctNav:
            // Without a current site the navigation bar editor is not opened and changed stays
            // false.
            changed = window.CurrentSite() &&
                      EditNavigationBar(&window, *c, *window.CurrentSite(), context);
            break;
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
            changed = EditComponentProperties(&window, *c, *page, context);
            break;
        // A type without an editor shows a message and returns; the scope still switches editing
        // off.
        default:
            ShowInfo("Error");
            return false;
        }
    }
    if (!changed)
        return false;
    // Only a reported change redraws and records; a cancelled or unchanged editor leaves the
    // history untouched.
    Redraw(window, *c);
    window.RecordEdit("Edit Component");
    return true;
}

bool ComponentPropertiesCommand(TfrmEditMain& window, AppContext& context) {
    TXMLWebPage* page = window.CurrentPage();
    if (!page || window.Manipulation().DragState() == TDragState::Editing)
        return false;
    const QVector<TSelectObject>& selection = window.Manipulation().Selection();
    // With nothing selected the page dialog opens instead, and the command reports true whatever
    // that dialog did.
    if (selection.isEmpty()) {
        ShowPagePropertiesDialog(window, context);
        return true;
    }
    // Only the first selected entry is edited, even when several are selected.
    TXMLWebComponent* c = page->FindComponent(selection.front().id);
    if (!c)
        return false;
    bool changed = false;
    {
        EditingScope editing(window.Manipulation());
        changed = EditComponentProperties(&window, *c, *page, context);
    }
    if (!changed)
        return false;
    Redraw(window, *c);
    window.RecordEdit("Edit Component Property");
    return true;
}

bool DeleteSelectionCommand(TfrmEditMain& window, const QString& caption) {
    TXMLWebPage* page = window.CurrentPage();
    TManipulation& manip = window.Manipulation();
    if (!page || manip.Selection().isEmpty() || manip.DragState() == TDragState::Editing)
        return false;
    // Ids first: the selection entries point at components that go.
    QStringList ids;
    // Ids from the selection and the group partners, each taken once under case-insensitive
    // comparison; e.g. "Img1" and "img1" count as one.
    for (const QVector<TSelectObject>* entries : {&manip.Selection(), &manip.GroupPartners()})
        for (const TSelectObject& e : *entries)
            if (!ids.contains(e.id, Qt::CaseInsensitive))
                ids << e.id;
    // Runs after the ids are copied and before anything is removed.
    manip.Forget();
    for (const QString& id : ids) {
        TXMLWebComponent* c = page->FindComponent(id);
        if (!c)
            continue;
        // The others' z-orders stay 0 .. count - 1 without gaps.
        page->BringToFront(c);
        // boxId is taken before RemoveComponent, so the surface boxes are removed without reading
        // c after the page has dropped it.
        window.ComponentListRemove(c->Id());
        const QString boxId = c->Id();
        page->RemoveComponent(c);
        window.Design().RemoveComponentBoxes(boxId);
    }
    // One ApplyZOrder after all removals sends the page's compacted order to the surface.
    window.Design().ApplyZOrder(*page);
    manip.UpdateToolStates();
    // One undo step for the whole deletion, however many components went.
    window.RecordEdit(caption);
    return true;
}

bool LayerCommand(TfrmEditMain& window, const QString& command) {
    TXMLWebPage* page = window.CurrentPage();
    // page is not checked here because SoleSelected already returns null without a current page.
    TXMLWebComponent* c = SoleSelected(window);
    if (!c)
        return false;
    const int z = c->ZOrder();
    QString caption;
    // The four captions map to the page's one-step moves (BringForward, SendBackward) and moves to
    // the very top or bottom (BringToFront, SendToBack).
    if (command == "Bring to Front") {
        page->BringForward(c);
        caption = "Move Front";
    } else if (command == "Send to Back") {
        page->SendBackward(c);
        caption = "Move Back";
    } else if (command == "Bring to All Front") {
        page->BringToFront(c);
        caption = "Move to All Front";
    } else if (command == "Send to All Back") {
        page->SendToBack(c);
        caption = "Move to All Back";
    } else {
        return false;
    }
    // Compared with the z-order before the move, so a component that is already on top or at the
    // bottom reports false and records nothing.
    if (c->ZOrder() == z)
        return false;
    window.Design().ApplyZOrder(*page);
    window.ComponentListSort();
    window.RecordEdit(caption);
    return true;
}

bool ToggleThumbnailCommand(TfrmEditMain& window) {
    TXMLWebComponent* c = SoleSelected(window);
    if (!c || c->Type() != ctImage)
        return false;
    // 1 becomes 0 and any other value becomes 1; no redraw and no undo step follow.
    c->SetIntAttr("thumbnail", c->GetIntAttr("thumbnail") == 1 ? 0 : 1);
    return true;
}

void AddEditCommands(TfrmEditMain& window, AppContext& context) {
    // Parented to the window, which deletes it. The lambdas hold raw pointers to the window, the
    // context and this object, so the context must outlive the window's connections.
    auto* clip = new ClipboardCommands(window);
    TfrmEditMain* w = &window;
    AppContext* ctx = &context;
    // Queued: the dialogs open after the surface event has been dealt with.
    QObject::connect(
        w, &TfrmEditMain::editComponentRequested, w,
        [w, ctx](const QString& id) { EditComponentCommand(*w, *ctx, id); }, Qt::QueuedConnection);
    QObject::connect(
        w, &TfrmEditMain::deleteSelectionRequested, w, [w] { DeleteSelectionCommand(*w); },
        Qt::QueuedConnection);
    QObject::connect(
        w, &TfrmEditMain::surfaceCommand, w,
        [w, ctx, clip](const QString& command) {
            // Any caption not matched here goes to LayerCommand, which returns false for anything
            // but its four moves; every return value is ignored.
            if (command == "Copy")
                clip->Copy();
            else if (command == "Cut")
                clip->Cut();
            else if (command == "Paste")
                clip->Paste();
            else if (command == "Delete")
                DeleteSelectionCommand(*w);
            else if (command == "Properties")
                ComponentPropertiesCommand(*w, *ctx);
            else if (command == "Thumbnail")
                ToggleThumbnailCommand(*w);
            else
                LayerCommand(*w, command);
        },
        Qt::QueuedConnection);
}
