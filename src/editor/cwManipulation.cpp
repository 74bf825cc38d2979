/*
 * Turns mouse and keyboard events on the design surface into selection, moving, resizing and
 * drawing of page components, and writes the results back to the component model. HandleEvent
 * passes each event to a handler, and the m_drag state decides what that handler does. mouseDown
 * stores the down point and chooses the mode, mouseMove moves the boxes live from the entries'
 * cached start rectangles, and mouseUp or keyUp calls CommitSelection and then records an undo
 * step through the host. m_selection and m_groupPartners hold the cached entries that all of these
 * handlers share.
 */
#include "editor/cwManipulation.h"

#include "model/dwWebComponent.h"
#include "common/gwMessages.h"
#include "model/dwWebPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A component's partner box has the id made of this prefix and the component id. The partner's
// "leader" attribute holds the id of the component box.
const char* const kPartnerPrefix = "CMP-";
// Border colour of the frame drawn while a new component is being dragged out.
const char* const kMarkColor = "#DDA0DD";

constexpr int kButtonLeft = 1;
constexpr int kKeyEnter = 13;
constexpr int kKeyDelete = 46;
constexpr int kKeyLeft = 37;
// The arrow key codes run in a row, left 37, up 38, right 39, down 40; IsArrow and the dx/dy
// choice in keyDown depend on this order.
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

bool IsArrow(int key) {
    return key >= kKeyLeft && key <= kKeyDown;
}

// Types that can carry a link. The result turns on the link tool state and the context menu's link
// item, and only for a single selection.
bool Linkable(int type) {
    switch (type) {
    case ctText:
    case ctImage:
    case ctShape:
    case ctMarquee:
    case ctHr:
    case ctRoundRect:
    case ctEllipse:
    case ctRollImg:
        return true;
    default:
        return false;
    }
}

// Caption of the context menu's edit item. The empty string returned for other types hides that
// item in ContextMenuState.
QString EditCaption(int type) {
    switch (type) {
    case ctText:
    case ctMarquee:
        return "&Edit Text";
    case ctImage:
        return "Change &Image";
    case ctNav:
        return "&Edit Navigation Bar";
    case ctFlash:
        return "Change &Flash";
    case ctJs:
        return "Change &Javascript Properties";
    case ctHtml:
        return "&Edit Html Code";
    case ctRollImg:
        return "&Edit Rollover Image";
    case ctTable:
        return "&Edit Table";
    default:
        return QString();
    }
}

// a * b / c rounded to the nearest integer, in 64 bits.
int MulDivRound(int a, int b, int c) {
    // A zero divisor gives 0 instead of a division fault. ResizeBox only calls this with positive
    // divisors.
    if (c == 0)
        return 0;
    // The product is taken in 64 bits and rounded half away from zero, so MulDivRound(7, 3, 2)
    // gives 21 / 2 = 10.5, which becomes 11.
    return int(std::llround(double(qint64(a) * qint64(b)) / double(c)));
}

// Both boxes go to the same spot so the partner box stays over its component box. A null box is
// skipped.
void PlaceBoxes(const TSelectObject& e, int l, int t) {
    for (TSurfaceElement box : {e.componentBox, e.partnerBox}) {
        if (!box)
            continue;
        box.setPosLeft(l);
        box.setPosTop(t);
    }
}

// A DIV frame of the editor's own at (x, y) with no size, on top of all.
TSurfaceElement MakeFrame(TSurfaceDocument& doc, int x, int y, const QString& borderStyle,
                          int borderWidth, const QString& color) {
    TSurfaceElement f = doc.createElement("DIV");
    f.setPosition("absolute");
    f.setPosLeft(x);
    f.setPosTop(y);
    f.setPosWidth(0);
    f.setPosHeight(0);
    f.setZIndex(9999);
    f.setBorderStyle(borderStyle);
    f.setBorderWidth(borderWidth);
    f.setBorderColor(color);
    f.setOverflow("hidden");
    // The frame is added at the end of the body. It is not one of the page's components, so the
    // component list never sees it.
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, f);
    return f;
}

} // namespace

// Gives the compass edge of the element that the point lies within 5 pixels of: "N" or "S" first,
// then "W" or "E". Corners give "NW", "SE" and so on, and the inside gives an empty string. For an
// element with left 100 and width 50, x 103 adds "W" and x 147 (more than 145) adds "E".
QString HitZone(int x, int y, const TSurfaceElement& element) {
    const int left = element.offsetLeft();
    const int top = element.offsetTop();
    const int width = element.offsetWidth();
    const int height = element.offsetHeight();
    QString zone;
    if (y < top + 5)
        zone = "N";
    else if (y > top + height - 5)
        zone = "S";
    if (x < left + 5)
        zone += "W";
    else if (x > left + width - 5)
        zone += "E";
    return zone;
}

// Snaps toward zero and not to the nearest line: with grid 20, the value 47 leaves a remainder of
// 7 and gives 40, and 59 gives 40 too. A grid of zero or less leaves the value as it is.
int SnapValue(int v, int gridSize) {
    if (gridSize <= 0)
        return v;
    const int r = v % gridSize; // truncating: -5 % 20 is -5, giving 0
    return r != 0 ? v - r : v;
}

// Computes the dragged rectangle from the start rectangle and the total pointer offset, never from
// the last step, so repeated calls during one drag do not add up. An empty or unknown zone returns
// the start rectangle.
QRect ResizeBox(const QString& zone, int l0, int t0, int w0, int h0, int dx, int dy) {
    int l = l0, t = t0, w = w0, h = h0;
    if (zone.size() == 2) {
        const bool north = zone[0] == 'N';
        const bool west = zone[1] == 'W';
        // On a west corner a drag to the right (positive dx) narrows the box. On an east corner it
        // widens it, and the size never goes below 0.
        w = std::max(0, west ? w0 - dx : w0 + dx);
        h = std::max(0, north ? h0 - dy : h0 + dy);
        // Keep the proportions of the box the drag started from; a box
        // without width or height has none and keeps its sizes as dragged.
        if (w0 > 0 && h0 > 0) {
            // The smaller growth ratio wins. Start 100 x 50, SE drag by (20, 30): w 120 and h 80.
            // Since 80*100 >= 120*50, h becomes 120*50/100 = 60, so the result is 120 x 60.
            if (qint64(h) * w0 >= qint64(w) * h0)
                h = MulDivRound(w, h0, w0);
            else
                w = MulDivRound(h, w0, h0);
        }
        // The opposite edge stays fixed: with l0 10, w0 100 and a new w of 60, the left edge
        // becomes 50 and the right edge stays at 110.
        if (west)
            l = l0 + w0 - w;
        if (north)
            t = t0 + h0 - h;
        return QRect(l, t, w, h);
    }
    // East and south drags change only the size, never the position.
    if (zone == "E") {
        w = std::max(0, w0 + dx);
    } else if (zone == "S") {
        h = std::max(0, h0 + dy);
    } else if (zone == "W") {
        // The left edge follows the pointer but cannot cross the right edge or go below 0. With l0
        // 10, w0 100 and dx -30, l becomes 0 and w becomes 110.
        l = std::min(l0 + dx, l0 + w0);
        if (l < 0)
            l = 0;
        w = l0 + w0 - l;
    } else if (zone == "N") {
        // Same rule as west, on the vertical axis.
        t = std::min(t0 + dy, t0 + h0);
        if (t < 0)
            t = 0;
        h = t0 + h0 - t;
    }
    return QRect(l, t, w, h);
}

TManipulation::TManipulation(TDesignSurface& design, const AppContext& context)
    : m_design(&design), m_doc(&design.Document()), m_context(&context) {}

// Without a host, the call goes to the m_quiet member, so callers need no null check.
void TManipulation::status(int panel, const QString& text) {
    (m_host ? m_host : &m_quiet)->SetStatusText(panel, text);
}

void TManipulation::record(const QString& caption) {
    (m_host ? m_host : &m_quiet)->RecordEdit(caption);
}

// The entries point into the old page's components and boxes, so all selection and drag state is
// dropped when the page changes.
void TManipulation::SetPage(TXMLWebPage* page) {
    m_page = page;
    Forget();
}

// Only editor state is reset here: the boxes keep their selection borders and cursors. A chosen
// draw tool or an Editing state survives, and m_pendingType is kept.
void TManipulation::Forget() {
    m_selection.clear();
    m_groupPartners.clear();
    if (m_drag != TDragState::DrawNew && m_drag != TDragState::Editing)
        m_drag = TDragState::Idle;
    m_buttonDown = false;
    m_frameExists = false;
    m_dragged = false;
    m_frame = TSurfaceElement();
    m_band = TSurfaceElement();
    m_movedByKeys = false;
    m_resizedByKeys = false;
}

// Returns a null element when the document has no partner for the id.
TSurfaceElement TManipulation::PartnerOf(const QString& id) const {
    return m_doc->item(kPartnerPrefix + id);
}

QString TManipulation::lockCursor() const {
    // A cursor picture needs a fallback keyword to be a valid cursor value.
    return "url(\"" + m_context->folders.dataFolder + "Editor/lock.cur\"), not-allowed";
}

// The selection state lives on the partner box's "selstate" attribute. SelectPartner,
// DeselectPartner and ClearSelection keep it in step with m_selection.
bool TManipulation::isSelected(const TSurfaceElement& partner) const {
    return partner.getAttribute("selstate") == "true";
}

bool TManipulation::inSelection(const QString& id) const {
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [&](const TSelectObject& e) { return e.id == id; });
}

bool TManipulation::inGroupPartners(const QString& id) const {
    return std::any_of(m_groupPartners.begin(), m_groupPartners.end(),
                       [&](const TSelectObject& e) { return e.id == id; });
}

// The entry caches the partner box's position and size at selection time. Moves and resizes are
// computed from this cache until CommitSelection refreshes it.
void TManipulation::SelectPartner(const TSurfaceElement& partner) {
    if (!partner || !m_page)
        return;
    TSurfaceElement p = partner;
    p.setAttribute("selstate", "true");
    p.setBorderWidth(2);
    p.setBorderStyle("solid");

    TSelectObject entry;
    entry.partnerBox = p;
    // The component box is found through the partner's "leader" attribute, and the id and tag name
    // come from that box.
    entry.componentBox = m_doc->item(p.getAttribute("leader"));
    entry.id = entry.componentBox.id();
    entry.tagName = entry.componentBox.tagName();
    entry.left = p.posLeft();
    entry.top = p.posTop();
    entry.width = p.posWidth();
    entry.height = p.posHeight();
    // The component can be null when the page has no component with this id. Later code checks
    // entry.component before using it.
    entry.component = m_page->FindComponent(entry.id);
    entry.locked = p.getAttribute("locked") == "true";

    // A locked entry never gets the move cursor. The lock picture is used only when IEVersion is 6
    // or more; otherwise the cursor stays as it was.
    if (!entry.locked) {
        p.setCursor("move");
        if (entry.componentBox)
            entry.componentBox.setCursor("move");
    } else if (m_context->settings.IEVersion >= 6) {
        p.setCursor(lockCursor());
        if (entry.componentBox)
            entry.componentBox.setCursor(lockCursor());
    }
    status(0, entry.locked
                  ? QString("Component Locked")
                  : QString("Use Ctrl + Arrow key to move or Shift + Arrow key to resize"));
    m_selection.append(entry);

    const TXMLWebComponent* c = entry.component;
    // For a grouped component, the component itself leaves the partner list because it is now
    // selected. Then each other member with the same group name that is not selected, not already
    // a partner, and has both boxes joins with a dotted border. Its cached rectangle comes from
    // its component box.
    if (c && c->GetIntAttr("group") != 0) {
        m_groupPartners.erase(
            std::remove_if(m_groupPartners.begin(), m_groupPartners.end(),
                           [&](const TSelectObject& g) { return g.id == entry.id; }),
            m_groupPartners.end());
        const QString groupName = c->GroupName();
        for (int i = 0; i < m_page->ComponentCount(); ++i) {
            TXMLWebComponent* other = m_page->ComponentAt(i);
            if (other == c || other->GetIntAttr("group") == 0 || other->GroupName() != groupName)
                continue;
            const QString id = other->Id();
            if (inSelection(id) || inGroupPartners(id))
                continue;
            TSurfaceElement op = PartnerOf(id);
            TSurfaceElement ob = m_doc->item(id);
            if (!op || !ob || isSelected(op))
                continue;
            TSelectObject g;
            g.partnerBox = op;
            g.componentBox = ob;
            g.id = id;
            g.tagName = ob.tagName();
            g.left = ob.posLeft();
            g.top = ob.posTop();
            g.width = ob.posWidth();
            g.height = ob.posHeight();
            g.component = other;
            g.locked = op.getAttribute("locked") == "true";
            m_groupPartners.append(g);
            op.setBorderStyle("dotted");
            op.setBorderWidth(2);
        }
    }
    if (m_host)
        m_host->SelectComponentLine(entry.id);
    UpdateToolStates();
}

// Matches the entry by the partner's leader id, removes only the last matching entry, and resets
// that partner's border, cursor and selstate.
void TManipulation::DeselectPartner(const TSurfaceElement& partner) {
    const QString id = partner.getAttribute("leader");
    for (int i = int(m_selection.size()) - 1; i >= 0; --i) {
        if (m_selection[i].id != id)
            continue;
        TSelectObject e = m_selection[i];
        m_selection.removeAt(i);
        if (e.partnerBox) {
            e.partnerBox.setBorderWidth(0);
            e.partnerBox.setCursor("default");
            e.partnerBox.setAttribute("selstate", "false");
        }
        if (e.componentBox)
            e.componentBox.setCursor("default");
        break;
    }
    UpdateToolStates();
}

// Unlike DeselectPartner, this does not refresh the tool states; callers that need that call
// UpdateToolStates themselves. Group partners only lose their border width.
void TManipulation::ClearSelection() {
    for (TSelectObject& e : m_selection) {
        if (e.partnerBox) {
            e.partnerBox.setBorderWidth(0);
            e.partnerBox.setCursor("default");
            e.partnerBox.setAttribute("selstate", "false");
        }
        if (e.componentBox)
            e.componentBox.setCursor("default");
    }
    m_selection.clear();
    for (TSelectObject& g : m_groupPartners) {
        if (g.partnerBox)
            g.partnerBox.setBorderWidth(0);
    }
    m_groupPartners.clear();
}

// Components without a partner box are passed over.
void TManipulation::SelectAll() {
    if (!m_page || m_page->ComponentCount() == 0)
        return;
    ClearSelection();
    for (int i = 0; i < m_page->ComponentCount(); ++i) {
        if (TSurfaceElement p = PartnerOf(m_page->ComponentAt(i)->Id()))
            SelectPartner(p);
    }
}

// The link tool is enabled only for exactly one linkable selected component. The colour shown is
// the page background when nothing is selected, otherwise that of the last selected component;
// round rectangles and ellipses report "fromcolor".
void TManipulation::UpdateToolStates() {
    TManipulationHost& host = m_host ? *m_host : m_quiet;
    const bool link = m_selection.size() == 1 && m_selection[0].component &&
                      Linkable(m_selection[0].component->Type());
    QString color;
    if (m_selection.isEmpty()) {
        if (m_page)
            color = m_page->GetBodyAttr("backgroundcolor");
        host.SetStatusText(0, QString());
    } else if (const TXMLWebComponent* c = m_selection.back().component) {
        const int type = c->Type();
        color = c->GetAttr(type == ctRoundRect || type == ctEllipse ? "fromcolor" : "bgcolor");
    }
    host.ToolStates(link, color);
}

// Reads the live box rectangles set during the drag back into both the entry cache and the model.
// Group partners are committed only for moves, because both mouse and key resizes change only
// selected entries.
void TManipulation::CommitSelection(bool resized) {
    for (TSelectObject& e : m_selection) {
        if (!e.componentBox)
            continue;
        e.left = e.componentBox.posLeft();
        e.top = e.componentBox.posTop();
        e.width = e.componentBox.posWidth();
        e.height = e.componentBox.posHeight();
        if (!e.component)
            continue;
        e.component->SetLeft(e.left);
        e.component->SetTop(e.top);
        e.component->SetWidth(e.width);
        e.component->SetHeight(e.height);
        if (resized) {
            try {
                // A false result, for components that are not shapes, is ignored.
                m_design->RedrawShapePreview(*e.component);
            } catch (const std::exception& ex) {
                // The new size stays; the box keeps its old picture.
                ShowInfo(QString::fromStdString(ex.what()));
            }
        }
    }
    if (!resized) {
        for (TSelectObject& g : m_groupPartners) {
            if (!g.componentBox)
                continue;
            g.left = g.componentBox.posLeft();
            g.top = g.componentBox.posTop();
            if (g.component) {
                g.component->SetLeft(g.left);
                g.component->SetTop(g.top);
            }
        }
    }
    // Moved or enlarged boxes can reach past the grid layer, so it is grown after each commit.
    m_design->GrowGridLayer();
}

// Refreshes the cached locked flags from the model, for example after a lock or unlock made
// outside this code.
void TManipulation::RefreshLocks() {
    for (QVector<TSelectObject>* entries : {&m_selection, &m_groupPartners})
        for (TSelectObject& e : *entries)
            if (e.component)
                e.locked = e.component->Locked();
}

// "Unlock" is shown only when every selected entry has a component and all of them are locked; a
// mixed selection shows "Lock". The link, edit and thumbnail items depend on a single selection.
TContextMenuState TManipulation::ContextMenuState() const {
    TContextMenuState s;
    s.pasteEnabled = (m_host ? m_host : &m_quiet)->PasteAvailable();
    s.lockEnabled = !m_selection.isEmpty();
    const bool allLocked =
        !m_selection.isEmpty() &&
        std::all_of(m_selection.begin(), m_selection.end(),
                    [](const TSelectObject& e) { return e.component && e.component->Locked(); });
    s.lockCaption = allLocked ? "Unlock" : "Lock";
    if (m_selection.size() == 1 && m_selection[0].component) {
        const int type = m_selection[0].component->Type();
        s.linkVisible = Linkable(type);
        s.editCaption = EditCaption(type);
        s.editVisible = !s.editCaption.isEmpty();
        s.thumbnailVisible = type == ctImage;
    }
    return s;
}

// Only arms the tool. The frame is made at the next mouse down, in mouseDown's DrawNew branch.
void TManipulation::StartDrawing(int type) {
    m_drag = TDragState::DrawNew;
    m_pendingType = type;
    m_frameExists = false;
    m_dragged = false;
    if (m_host)
        m_host->DrawToolsChecked(type);
}

// The drag state is reset only when it is DrawNew, so an Editing state is left alone.
void TManipulation::CancelDrawing() {
    if (m_frameExists && m_frame)
        m_frame.removeNode();
    m_frame = TSurfaceElement();
    m_frameExists = false;
    m_dragged = false;
    m_pendingType = 0;
    if (m_drag == TDragState::DrawNew)
        m_drag = TDragState::Idle;
    if (m_host)
        m_host->DrawToolsChecked(0);
}

// The page takes ownership of the component. raw is used afterwards to render and select it and is
// the value returned.
TXMLWebComponent* TManipulation::PlaceComponent(std::unique_ptr<TXMLWebComponent> component,
                                                bool batch) {
    if (!m_page || !component)
        return nullptr;
    if (m_pendingType != 0 || m_frameExists)
        CancelDrawing();
    m_drag = TDragState::Idle;
    TXMLWebComponent* raw = component.get();
    m_page->AddComponent(std::move(component));
    TSurfaceElement partner = m_design->RenderComponent(*raw, true);
    // In batch mode the current selection is kept, so several placed components end up selected,
    // and no undo step is recorded here.
    if (!batch)
        ClearSelection();
    SelectPartner(partner);
    m_design->GrowGridLayer();
    if (!batch)
        record("Insert Component");
    return raw;
}

void TManipulation::HandleEvent(const TSurfaceEvent& e) {
    // Events are ignored until a page is set and the surface document has finished loading.
    if (!m_page || !m_doc->isComplete())
        return;
    switch (e.type) {
    case SurfaceEventType::MouseDown:
        mouseDown(e);
        break;
    case SurfaceEventType::MouseMove:
        mouseMove(e);
        break;
    case SurfaceEventType::MouseUp:
        mouseUp(e);
        break;
    case SurfaceEventType::MouseOver:
        mouseOver(e);
        break;
    case SurfaceEventType::KeyDown:
        keyDown(e);
        break;
    case SurfaceEventType::KeyUp:
        keyUp(e);
        break;
    case SurfaceEventType::DoubleClick:
        // A double click edits the first selected entry, or opens the page properties when nothing
        // is selected.
        if (m_host) {
            if (!m_selection.isEmpty())
                m_host->EditComponent(m_selection.front());
            else
                m_host->PageProperties();
        }
        break;
    case SurfaceEventType::ContextMenu:
        if (m_host)
            m_host->ShowContextMenu(ContextMenuState(), e.screenX, e.screenY);
        break;
    case SurfaceEventType::MouseOut:
        break;
    }
}

// The anchor is the smallest left and the smallest top over all cached entries, group partners
// included, taken separately.
void TManipulation::setAnchor() {
    bool first = true;
    for (const QVector<TSelectObject>* list : {&m_selection, &m_groupPartners}) {
        for (const TSelectObject& e : *list) {
            if (first || e.left < m_anchorX)
                m_anchorX = e.left;
            if (first || e.top < m_anchorY)
                m_anchorY = e.top;
            first = false;
        }
    }
}

void TManipulation::startBand() {
    m_band = MakeFrame(*m_doc, m_downX, m_downY, "dotted", 1, "#000000");
    m_drag = TDragState::BandSelect;
}

void TManipulation::startFrame() {
    m_frame = MakeFrame(*m_doc, m_downX, m_downY, "solid", 2, kMarkColor);
    m_frame.setCursor("default");
    m_frameExists = true;
    m_dragged = false;
}

void TManipulation::mouseDown(const TSurfaceEvent& e) {
    // A click on a scroll bar.
    if (e.clientX > m_doc->clientWidth() || e.clientY > m_doc->clientHeight())
        return;
    if (m_host)
        m_host->FocusSurface();
    m_doc->focusWindow();
    m_buttonDown = true;
    // Capture keeps move and up events coming while the pointer is outside the surface.
    m_doc->setCapture();
    m_downX = e.pageX;
    m_downY = e.pageY;

    // Only Idle goes on to hit testing. A pending band or drawing is finished or started here, and
    // the Move, Resize and Editing states ignore the click.
    switch (m_drag) {
    case TDragState::Idle:
        break;
    case TDragState::BandSelect:
        // The mouse up of the last band was lost.
        finishBand(e.pageX, e.pageY);
        m_drag = TDragState::Idle;
        return;
    case TDragState::DrawNew:
        if (m_frameExists) {
            finishDrawing(e.pageX, e.pageY);
            m_drag = TDragState::Idle;
        } else {
            startFrame();
        }
        return;
    default:
        return;
    }

    const TSurfaceElement target = e.target;
    // A left click on empty body without Shift clears the selection and starts a band. Shift or
    // another button does nothing there.
    if (!target || target.isBody()) {
        if (e.shiftKey || e.button != kButtonLeft)
            return;
        ClearSelection();
        UpdateToolStates();
        startBand();
        return;
    }
    const bool selected = isSelected(target);
    // A right click on an unselected component selects it alone, so the context menu refers to it;
    // on a selected one the selection is kept.
    if (e.button != kButtonLeft) {
        if (!selected) {
            ClearSelection();
            SelectPartner(target);
        }
        return;
    }
    if (e.shiftKey) {
        if (selected)
            DeselectPartner(target);
        else
            SelectPartner(target);
        return;
    }
    if (!selected) {
        ClearSelection();
        SelectPartner(target);
        m_drag = TDragState::Move;
    } else if (m_selection.size() < 2) {
        m_zone = HitZone(m_downX, m_downY, target);
        m_drag = m_zone.isEmpty() ? TDragState::Move : TDragState::Resize;
    } else {
        m_drag = TDragState::MoveMany;
    }
    if (m_drag == TDragState::Move || m_drag == TDragState::MoveMany)
        setAnchor();
}

// Sets hover cursors while no button is down. Over the body every cursor returns to default. Over
// the single selected unlocked component, an edge zone gives "<zone>-resize" on the box, the
// partner and the body.
void TManipulation::cursorFeedback(const TSurfaceEvent& e) {
    TSurfaceElement src = e.target;
    if (!src)
        return;
    TSurfaceElement body = m_doc->body();
    if (src.isBody()) {
        TSurfaceElement s = e.source ? e.source : body;
        if (s != body && s.cursor() != "default")
            s.setCursor("default");
        if (body.cursor() != "default")
            body.setCursor("default");
        return;
    }
    if (m_selection.isEmpty() || !isSelected(src))
        return;
    TSurfaceElement box = m_doc->item(src.getAttribute("leader"));
    if (!box)
        return;
    if (m_selection.size() == 1) {
        const TSelectObject& entry = m_selection[0];
        if (!entry.locked) {
            const QString zone = HitZone(e.pageX, e.pageY, box);
            if (!zone.isEmpty()) {
                const QString cursor = zone + "-resize";
                box.setCursor(cursor);
                src.setCursor(cursor);
                body.setCursor(cursor);
            } else {
                box.setCursor("move");
                src.setCursor("move");
            }
        } else if (m_context->settings.IEVersion >= 6 && src.cursor() != lockCursor()) {
            box.setCursor(lockCursor());
            src.setCursor(lockCursor());
        }
    } else {
        box.setCursor("move");
        src.setCursor("move");
    }
}

void TManipulation::mouseMove(const TSurfaceEvent& e) {
    if (m_drag == TDragState::Editing || m_picking)
        return;
    const int x = e.pageX;
    const int y = e.pageY;
    // Status panel 1 shows the pointer's page position. Panel 2 shows the size only when exactly
    // one component is selected.
    status(1, QString("%1 : %2").arg(x).arg(y));
    if (m_selection.size() == 1 && m_selection[0].componentBox) {
        const TSurfaceElement& box = m_selection[0].componentBox;
        status(2, QString("%1 x %2").arg(box.posWidth()).arg(box.posHeight()));
    } else {
        status(2, QString());
    }
    if (!m_buttonDown && m_drag != TDragState::BandSelect && m_drag != TDragState::DrawNew)
        cursorFeedback(e);

    const bool snap = m_context->settings.SnapToGrid;
    const int grid = m_context->settings.GridSize;
    switch (m_drag) {
    case TDragState::BandSelect:
        // The band grows from the down point in any direction; left and top move only when the
        // pointer passes that point. Down (100, 100) and pointer (60, 130) give left 60, width 40
        // and height 30.
        if (m_buttonDown && m_band) {
            if (x < m_downX)
                m_band.setPosLeft(x);
            if (y < m_downY)
                m_band.setPosTop(y);
            m_band.setPosWidth(std::abs(x - m_downX));
            m_band.setPosHeight(std::abs(y - m_downY));
        }
        break;
    case TDragState::Move:
    case TDragState::MoveMany: {
        if (!m_buttonDown)
            break;
        if (m_drag == TDragState::Move)
            m_doc->body().setCursor("move");
        // The clamp at 0 holds the whole group at the page edge. With anchor 30 and a drag of -50,
        // nl is clamped to 0, so dx is -30 and entries at 30 and 80 go to 0 and 50.
        int nl = m_anchorX + x - m_downX;
        int nt = m_anchorY + y - m_downY;
        if (snap) {
            nl = SnapValue(nl, grid);
            nt = SnapValue(nt, grid);
        }
        nl = std::max(0, nl);
        nt = std::max(0, nt);
        const int dx = nl - m_anchorX;
        const int dy = nt - m_anchorY;
        for (const QVector<TSelectObject>* list : {&m_selection, &m_groupPartners}) {
            for (const TSelectObject& entry : *list) {
                // Locked entries stay where they are. Each unlocked entry is snapped again on its
                // own, so entries off the grid line up with it.
                if (entry.locked)
                    continue;
                int l = entry.left + dx;
                int t = entry.top + dy;
                if (snap) {
                    l = SnapValue(l, grid);
                    t = SnapValue(t, grid);
                }
                PlaceBoxes(entry, l, t);
            }
        }
        break;
    }
    case TDragState::Resize: {
        if (!m_buttonDown || m_selection.size() != 1 || m_selection[0].locked)
            break;
        const TSelectObject& entry = m_selection[0];
        // Each move recomputes the rectangle from the cached start rectangle, and both boxes take
        // it.
        const QRect r = ResizeBox(m_zone, entry.left, entry.top, entry.width, entry.height,
                                  x - m_downX, y - m_downY);
        for (TSurfaceElement box : {entry.componentBox, entry.partnerBox}) {
            if (!box)
                continue;
            box.setPosLeft(r.x());
            box.setPosTop(r.y());
            box.setPosWidth(r.width());
            box.setPosHeight(r.height());
        }
        break;
    }
    case TDragState::DrawNew:
        if (e.source)
            TSurfaceElement(e.source).setCursor("crosshair");
        else if (e.target)
            TSurfaceElement(e.target).setCursor("crosshair");
        if (m_frameExists && m_frame) {
            m_dragged = true;
            // The frame grows only to the right and down. Dragging up or left leaves it at zero
            // size.
            m_frame.setPosWidth(std::max(0, x - m_downX));
            m_frame.setPosHeight(std::max(0, y - m_downY));
        }
        break;
    default:
        break;
    }
}

void TManipulation::mouseOver(const TSurfaceEvent& e) {
    // Resets the body cursor when the pointer enters the body while idle, so a resize cursor set
    // by cursorFeedback does not stay.
    if (m_drag == TDragState::BandSelect || m_buttonDown)
        return;
    const TSurfaceElement src = e.source ? e.source : e.target;
    if (src && src.isBody())
        m_doc->body().setCursor("default");
}

bool TManipulation::anyUnlocked() const {
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [](const TSelectObject& e) { return !e.locked; });
}

void TManipulation::mouseUp(const TSurfaceEvent& e) {
    m_buttonDown = false;
    m_doc->releaseCapture();
    const int x = e.pageX;
    const int y = e.pageY;
    // A click without any movement commits and records nothing.
    const bool moved = x != m_downX || y != m_downY;
    switch (m_drag) {
    case TDragState::BandSelect:
        finishBand(x, y);
        break;
    case TDragState::Move:
    case TDragState::MoveMany:
        if (moved && anyUnlocked()) {
            CommitSelection(false);
            record("Move");
        }
        break;
    case TDragState::Resize:
        if (moved && anyUnlocked()) {
            CommitSelection(true);
            record("Resize");
        }
        break;
    case TDragState::DrawNew:
        // A mouse up without a frame (the button went down before the tool
        // was chosen) leaves the tool waiting for its mouse down.
        if (!m_frameExists)
            return;
        finishDrawing(x, y);
        break;
    case TDragState::Editing:
        return;
    case TDragState::Idle:
        break;
    }
    // Every state that did not return comes back to Idle here, and the resize zone is cleared.
    m_drag = TDragState::Idle;
    m_zone.clear();
}

void TManipulation::finishBand(int x, int y) {
    if (m_band)
        m_band.removeNode();
    m_band = TSurfaceElement();
    const int l = std::min(x, m_downX), r = std::max(x, m_downX);
    const int t = std::min(y, m_downY), b = std::max(y, m_downY);
    // A band with no width or height, as from a plain click, selects nothing.
    if (l == r || t == b || !m_page)
        return;
    for (int i = 0; i < m_page->ComponentCount(); ++i) {
        const TXMLWebComponent* c = m_page->ComponentAt(i);
        const int cl = c->Left(), ct = c->Top();
        const int cr = cl + c->Width(), cb = ct + c->Height();
        // Uses the model's positions and a strict overlap: a component whose left edge equals the
        // band's right edge is not selected.
        if (std::max(l, cl) < std::min(r, cr) && std::max(t, ct) < std::min(b, cb)) {
            if (TSurfaceElement p = PartnerOf(c->Id()))
                SelectPartner(p);
        }
    }
}

void TManipulation::finishDrawing(int x, int y) {
    if (m_frame)
        m_frame.removeNode();
    m_frame = TSurfaceElement();
    m_frameExists = false;
    const int type = m_pendingType;
    const bool dragged = m_dragged;
    m_dragged = false;
    m_pendingType = 0;
    // The tool is reset before anything is created, so other types only cancel and the host
    // unchecks its draw tool.
    m_drag = TDragState::Idle;
    if (m_host)
        m_host->DrawToolsChecked(0);
    if (!m_page || (type != ctText && type != ctShape))
        return;
    std::unique_ptr<TXMLWebComponent> c = m_page->NewComponent(type);
    c->SetLeft(m_downX);
    c->SetTop(m_downY);
    int w = type == ctText ? 150 : 130;
    int h = 90;
    // A drag of under 2 pixels on both axes keeps the default size. Down (10, 10) and up (5, 5)
    // give 150 x 90 for text, while up (11, 40) gives 1 x 30.
    if (dragged && !(x - m_downX < 2 && y - m_downY < 2)) {
        w = std::max(0, x - m_downX);
        h = std::max(0, y - m_downY);
    }
    c->SetWidth(w);
    c->SetHeight(h);
    if (type == ctText)
        c->SetAttr("html", "Double click to edit text");
    else
        c->SetAttr("bgcolor", "#c0c0c0");
    // PlaceComponent, not in batch mode, clears the selection, selects the new component and
    // records "Insert Component".
    PlaceComponent(std::move(c));
}

void TManipulation::keyDown(const TSurfaceEvent& e) {
    const int key = e.keyCode;
    if (key == 116) // F5 would reload the host page: swallowed
        return;
    if (e.ctrlKey) {
        // With Ctrl, the key code is read as a letter: Ctrl+A selects all, Ctrl+F is swallowed,
        // and the letters C, O, S, V, X, Y and Z are passed to the host.
        const QChar letter = QChar(key).toUpper();
        if (letter == 'A') {
            SelectAll();
            return;
        }
        if (letter == 'F') // no search box on the surface
            return;
        if (QString("COSVXYZ").contains(letter) && m_host) {
            m_host->ShortcutCommand(letter);
            return;
        }
    }
    if (m_selection.isEmpty())
        return;
    if (key == kKeyEnter) {
        if (m_host)
            m_host->EditComponent(m_selection.front());
        return;
    }
    if (key == kKeyDelete) {
        if (m_host)
            m_host->DeleteSelection();
        return;
    }
    if (!IsArrow(key))
        return;
    // Ctrl wins over Shift. Ctrl+arrow moves every entry by one pixel, group partners included,
    // with no clamp at 0.
    if (e.ctrlKey) {
        const int dx = key == kKeyLeft ? -1 : key == kKeyRight ? 1 : 0;
        const int dy = key == kKeyUp ? -1 : key == kKeyDown ? 1 : 0;
        for (QVector<TSelectObject>* list : {&m_selection, &m_groupPartners}) {
            for (TSelectObject& entry : *list) {
                entry.left += dx;
                entry.top += dy;
                PlaceBoxes(entry, entry.left, entry.top);
            }
        }
        m_movedByKeys = true;
    } else if (e.shiftKey) {
        // Shift+arrow resizes only selected entries and never below 1: a width of 1 with the left
        // arrow stays 1. Left and right change the width, up and down the height.
        for (TSelectObject& entry : m_selection) {
            int w = entry.width;
            int h = entry.height;
            if (key == kKeyLeft && w - 1 > 0)
                --w;
            else if (key == kKeyRight)
                ++w;
            else if (key == kKeyUp && h - 1 > 0)
                --h;
            else if (key == kKeyDown)
                ++h;
            entry.width = w;
            entry.height = h;
            for (TSurfaceElement box : {entry.componentBox, entry.partnerBox}) {
                if (!box)
                    continue;
                box.setPosWidth(w);
                box.setPosHeight(h);
            }
        }
        m_resizedByKeys = true;
    }
}

// Auto-repeated key downs add up until any key is released. The first release then commits once
// and records one "Key Resize or Move" step; after a resize, group partners are not committed.
void TManipulation::keyUp(const TSurfaceEvent& e) {
    Q_UNUSED(e);
    if (!m_movedByKeys && !m_resizedByKeys)
        return;
    const bool resized = m_resizedByKeys;
    m_movedByKeys = false;
    m_resizedByKeys = false;
    CommitSelection(resized);
    record("Key Resize or Move");
}
