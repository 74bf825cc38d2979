// Design surface rendering: builds the surface document of a page from its
// XML (two boxes per component, the body's colours, the page extender, grid
// layer and guide border, the link style sheets) and patches it after edits.
#pragma once

#include "app/AppSettings.h"
#include "editor/cwSurfaceDocument.h"
#include "model/dwWebComponent.h"

#include <QString>

class TXMLWebPage;
class TXMLWebCssStyle;

// One selected component (or one group partner) of the design surface.
struct TSelectObject {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool locked = false;
    TXMLWebComponent* component = nullptr;
    TSurfaceElement componentBox;
    TSurfaceElement partnerBox;
    QString id;
    QString tagName;
};

// What the rest of the editor window does while a page is drawn: the
// selection, the components list of the Site Contents panel, the caption,
// Undo/Redo and the tool states. Every call is optional.
class TSurfaceListener {
public:
    virtual ~TSurfaceListener() = default;
    virtual void SurfaceClearSelection() {}
    // The components list starts over with the page's name as its root.
    virtual void ComponentListReset(const QString& pageName) { Q_UNUSED(pageName); }
    // A line for the component, added at the top of the list.
    virtual void ComponentListAdd(TXMLWebComponent* component) { Q_UNUSED(component); }
    virtual void ComponentListRemove(const QString& id) { Q_UNUSED(id); }
    // Order the list by z-order, highest first.
    virtual void ComponentListSort() {}
    virtual void SurfacePageShown(TXMLWebPage* page) { Q_UNUSED(page); }
    virtual void SurfaceHistoryChanged(TXMLWebPage* page) { Q_UNUSED(page); }
    virtual void SurfaceToolStatesChanged() {}
};

// The CSS name of a component border style: 0 "none", 1 "solid", 2 "double",
// 3 "groove", 4 "ridge", 5 "inset", 6 "window-inset", 7 "outset".
QString SurfaceBorderStyleName(int borderStyle);

// Regenerates the preview files the design HTML of one component shows
// (shapes, navigation bars, Flash stills and movies, script pictures), each
// under a new name in workFolder, and gives a link-image script without a
// width the size of its picture. Other types are left alone. Throws
// std::runtime_error with a readable text when a picture cannot be drawn.
void RefreshComponentPreviews(TXMLWebComponent& component, const QString& workFolder);

class TDesignSurface {
public:
    // The surface reads the grid and guide settings and the folders of
    // context each time it needs them; both must outlive it.
    TDesignSurface(TSurfaceDocument& document, const AppContext& context);

    TSurfaceDocument& Document() const { return *m_doc; }
    void SetListener(TSurfaceListener* listener) { m_listener = listener; }
    // The SPAN that keeps the body at least 3001 pixels tall.
    TSurfaceElement PageExtender() const { return m_extender; }
    // Set while a page is being loaded: page changes are refused then.
    bool Loading() const { return m_loading; }

    // Shows a page from scratch: selection cleared, surface cleared, the
    // components rendered with fresh previews, "Load Page" recorded the
    // first time the page is shown, grid layer, caption and history states.
    void LoadPageIntoSurface(TXMLWebPage& page);
    // Repaints the page after undo or redo (its XML already restored):
    // nothing recorded, previews reused.
    void RepaintPage(TXMLWebPage& page);
    // Undo / Redo of the page's history with the repaint; false when the
    // history has no step in that direction.
    bool UndoPage(TXMLWebPage& page);
    bool RedoPage(TXMLWebPage& page);

    // Empties the body and its background and colour, then adds the page
    // extender and, when it is on, the guide border.
    void ClearSurface();
    void ApplyPageBody(const TXMLWebPage& page);
    // Makes the component box and the partner box of one component and
    // returns the partner box. With refreshPreviews the preview files are
    // made first and the component is added to the components list.
    TSurfaceElement RenderComponent(TXMLWebComponent& component, bool refreshPreviews);
    // After a property change: both boxes take the component's position,
    // size and z-order, the component box its design HTML, border and
    // background; entry (when given) takes the position and size.
    void UpdateComponentBoxes(TSelectObject* entry, TXMLWebComponent& component);
    // A new component background colour: the component box's colour only.
    void ApplyComponentBackground(const TXMLWebComponent& component);
    // A new page background colour: the body's bgColor only.
    void ApplyBodyBackgroundColor(const TXMLWebPage& page);
    // After a resize is committed: a round rectangle, an ellipse or a filled
    // rectangle gets a new shape picture and its box the design HTML showing
    // it. False (nothing done) for other components. Throws
    // std::runtime_error when the picture cannot be written.
    bool RedrawShapePreview(TXMLWebComponent& component);
    // Both boxes of a deleted or cut component go.
    void RemoveComponentBoxes(const QString& id);
    // Every partner box and its component box take their component's z-order.
    void ApplyZOrder(const TXMLWebPage& page);

    void ShowGridLayer(const TXMLWebPage* page);
    void HideGridLayer(const TXMLWebPage* page);
    // Enlarges the grid layer to the body's client or scroll size.
    void GrowGridLayer();
    // Makes, resizes or removes the guide border as ShowGuide says.
    void ShowGuideBorder();
    // Copies the site's text-link styles into the document's style sheets
    // 1 .. 31 and empties the sheets left over from before.
    void ApplyLinkStyles(const TXMLWebCssStyle& styles);

    // The grid cell picture; written when missing.
    QString GridImagePath() const;

private:
    void renderAll(TXMLWebPage& page, bool refreshPreviews);
    void makeGuide();

    TSurfaceDocument* m_doc;
    const AppContext* m_context;
    TSurfaceListener* m_listener = nullptr;
    TSurfaceListener m_quiet;
    TSurfaceElement m_extender;
    bool m_loading = false;
    bool m_renderingPage = false;
    QString m_previewError;
};
