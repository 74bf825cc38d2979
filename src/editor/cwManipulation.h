// Direct manipulation of the design surface: turns the surface's mouse and
// key events into selection, moves, resizes and new components of the current
// page, changing the surface document and the page's XML together.
#pragma once

#include "editor/cwDesignSurface.h"
#include "editor/cwSurfaceDocument.h"

#include <QRect>
#include <QString>
#include <QVector>

#include <memory>

class TXMLWebPage;
class TXMLWebComponent;

enum class TDragState {
    Idle = 0,
    BandSelect = 1,
    Move = 2,
    Resize = 3,
    DrawNew = 4,
    MoveMany = 5,
    Editing = 6
};

// What the context menu shows for the current selection.
struct TContextMenuState {
    bool pasteEnabled = false;
    bool lockEnabled = false;
    QString lockCaption = "Lock";
    bool linkVisible = false;
    bool editVisible = false;
    QString editCaption;
    bool thumbnailVisible = false;
};

// What the window does for the manipulation: the status bar, undo recording,
// the components list, the tool states and the commands that belong to the
// window's menus. Every call is optional.
class TManipulationHost {
public:
    virtual ~TManipulationHost() = default;
    virtual void SetStatusText(int panel, const QString& text) {
        Q_UNUSED(panel);
        Q_UNUSED(text);
    }
    // The single recording point of every edit of the page.
    virtual void RecordEdit(const QString& caption) { Q_UNUSED(caption); }
    virtual void FocusSurface() {}
    // The component's line in the components list, selected without reacting.
    virtual void SelectComponentLine(const QString& id) { Q_UNUSED(id); }
    // "Link to..." enabled or not, and the current colour of the colour tools.
    virtual void ToolStates(bool linkEnabled, const QString& currentColor) {
        Q_UNUSED(linkEnabled);
        Q_UNUSED(currentColor);
    }
    // The Text and Shape tool buttons show checked while drawing one.
    virtual void DrawToolsChecked(int pendingType) { Q_UNUSED(pendingType); }
    // A Ctrl shortcut of the window's menus: C, O, S, V, X, Y or Z.
    virtual void ShortcutCommand(QChar letter) { Q_UNUSED(letter); }
    virtual void EditComponent(const TSelectObject& entry) { Q_UNUSED(entry); }
    virtual void DeleteSelection() {}
    virtual void PageProperties() {}
    // The component clipboard or the system clipboard holds something to paste.
    virtual bool PasteAvailable() const { return false; }
    virtual void ShowContextMenu(const TContextMenuState& state, int screenX, int screenY) {
        Q_UNUSED(state);
        Q_UNUSED(screenX);
        Q_UNUSED(screenY);
    }
};

// The zone of an element's offset box under (x, y): "N"/"S" then "W"/"E",
// five pixels inside each edge; "" in the middle.
QString HitZone(int x, int y, const TSurfaceElement& element);
// Truncates a value to the grid (37 with grid 20 gives 20, -5 gives 0).
int SnapValue(int v, int gridSize);
// The box of a corner or edge resize of (l0, t0, w0, h0) by (dx, dy).
QRect ResizeBox(const QString& zone, int l0, int t0, int w0, int h0, int dx, int dy);

class TManipulation {
public:
    // Snapping, grid size and folders are read from context at each use;
    // design and context must outlive the manipulation.
    TManipulation(TDesignSurface& design, const AppContext& context);

    void SetHost(TManipulationHost* host) { m_host = host; }
    // The page whose surface is shown (null: events are ignored). The
    // selection is forgotten.
    void SetPage(TXMLWebPage* page);
    TXMLWebPage* Page() const { return m_page; }

    // Takes one surface event.
    void HandleEvent(const TSurfaceEvent& event);

    // ---- selection
    const QVector<TSelectObject>& Selection() const { return m_selection; }
    const QVector<TSelectObject>& GroupPartners() const { return m_groupPartners; }
    void SelectPartner(const TSurfaceElement& partner);
    void DeselectPartner(const TSurfaceElement& partner);
    void ClearSelection();
    // Forgets the selection without touching the boxes (the surface is being
    // rebuilt) and returns to Idle.
    void Forget();
    void SelectAll();
    // The partner box of a component on the surface.
    TSurfaceElement PartnerOf(const QString& id) const;
    void CommitSelection(bool resized);
    // The selection records take the lock state of their components again
    // (after Lock, Unlock, Lock All, Unlock All).
    void RefreshLocks();
    void UpdateToolStates();
    TContextMenuState ContextMenuState() const;

    // ---- state
    TDragState DragState() const { return m_drag; }
    void SetEditing(bool editing) { m_drag = editing ? TDragState::Editing : TDragState::Idle; }
    // The Text (2) or Shape (4) tool: the next mouse down draws a new one.
    void StartDrawing(int type);
    // Back to Idle from drawing, the tool buttons unchecked.
    void CancelDrawing();
    int PendingType() const { return m_pendingType; }
    void SetPicking(bool picking) { m_picking = picking; }
    bool Picking() const { return m_picking; }
    bool ButtonDown() const { return m_buttonDown; }
    QString ResizeZone() const { return m_zone; }
    int DownX() const { return m_downX; }
    int DownY() const { return m_downY; }

    // Adds a new component to the page and the surface (its previews made)
    // and selects it; a drawing in progress is given up. Unless batch, the
    // selection is cleared first and "Insert Component" recorded; a batch
    // adds to the selection and leaves the recording to its caller.
    TXMLWebComponent* PlaceComponent(std::unique_ptr<TXMLWebComponent> component,
                                     bool batch = false);

private:
    void mouseDown(const TSurfaceEvent& e);
    void mouseMove(const TSurfaceEvent& e);
    void mouseUp(const TSurfaceEvent& e);
    void mouseOver(const TSurfaceEvent& e);
    void keyDown(const TSurfaceEvent& e);
    void keyUp(const TSurfaceEvent& e);
    void finishBand(int x, int y);
    void finishDrawing(int x, int y);
    void startBand();
    void startFrame();
    void cursorFeedback(const TSurfaceEvent& e);
    bool isSelected(const TSurfaceElement& partner) const;
    bool inGroupPartners(const QString& id) const;
    bool inSelection(const QString& id) const;
    bool anyUnlocked() const;
    void setAnchor();
    QString lockCursor() const;
    void status(int panel, const QString& text);
    void record(const QString& caption);

    TDesignSurface* m_design;
    TSurfaceDocument* m_doc;
    const AppContext* m_context;
    TManipulationHost* m_host = nullptr;
    TManipulationHost m_quiet;
    TXMLWebPage* m_page = nullptr;

    QVector<TSelectObject> m_selection;
    QVector<TSelectObject> m_groupPartners;
    TDragState m_drag = TDragState::Idle;
    int m_downX = 250;
    int m_downY = 200;
    bool m_buttonDown = false;
    QString m_zone;
    int m_anchorX = 0;
    int m_anchorY = 0;
    int m_pendingType = 0;
    TSurfaceElement m_frame;
    bool m_frameExists = false;
    bool m_dragged = false;
    TSurfaceElement m_band;
    bool m_movedByKeys = false;
    bool m_resizedByKeys = false;
    bool m_picking = false;
};

// The surface refuses edits for as long as a command's dialogs are open; the
// drag state is back at Idle afterwards, whatever happens.
class TEditingScope {
public:
    explicit TEditingScope(TManipulation& manip) : m_manip(manip) { m_manip.SetEditing(true); }
    ~TEditingScope() { m_manip.SetEditing(false); }
    TEditingScope(const TEditingScope&) = delete;
    TEditingScope& operator=(const TEditingScope&) = delete;

private:
    TManipulation& m_manip;
};
