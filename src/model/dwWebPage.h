// A page of the site: a wrapper over one "page" element and its "body", the
// page's component list, z-order moves, look-ups, resource addresses of
// packed copies, and the page's undo history.
#pragma once

#include "app/AppSettings.h"
#include "common/XmlDocument.h"
#include "model/cwHistoryManager.h"
#include "model/dwWebComponent.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TXMLWebSite;

// One file reference of a page: attribute attr of element (a component or
// the body) and the mirror attribute that always receives the same value
// ('' when there is none).
struct TResourceRef {
    XmlElement element;
    QLatin1StringView attr;   // the attribute naming the file
    QLatin1StringView mirror; // a second attribute kept equal to it, or empty
};

// The prefix of addresses inside a packed copy: "DOV://" + folder + "\" + name.
extern const char* const kPackedPrefix;

class TXMLWebPage {
public:
    // A page reads the default extension from context and keeps its snapshots
    // in context's work folder; site is the owning site (null for a page made
    // on its own). Both must outlive the page.
    explicit TXMLWebPage(const AppContext& context, TXMLWebSite* site = nullptr);
    ~TXMLWebPage();
    TXMLWebPage(const TXMLWebPage&) = delete;
    TXMLWebPage& operator=(const TXMLWebPage&) = delete;

    const AppContext& Context() const { return *m_context; }
    TXMLWebSite* Site() const { return m_site; }
    void SetSite(TXMLWebSite* site) { m_site = site; }

    // ---- binding
    // Creates a detached "page" element with its "body" in document and binds
    // to them (the site's AddPage puts it into the site).
    void CreateIn(XmlDocument document);
    // Binds to an existing "page" element and rebuilds the component list.
    // The body is its first "body" child; one is created as first child when
    // there is none. Assertion "Empty Page Node" for a null element.
    void AttachNode(const XmlElement& pageElement);
    bool IsBound() const { return !m_pageNode.isNull(); }
    // Assertion "Component is NULL." while unbound.
    XmlElement PageNode() const;
    XmlElement BodyNode() const;
    // Drops all wrappers and wraps every element child of the body, in order.
    void RefreshComponents();
    // Puts body (an element of any document; it is copied when foreign) in
    // the place of the page's body and wraps its element children.
    void ReplaceBody(const XmlElement& body);

    // ---- attributes
    QString GetPageAttr(const QString& name) const { return GetAttr(m_pageNode, name); }
    void SetPageAttr(const QString& name, const QString& value) {
        SetAttr(m_pageNode, name, value);
    }
    QString GetBodyAttr(const QString& name) const { return GetAttr(m_bodyNode, name); }
    void SetBodyAttr(const QString& name, const QString& value) {
        SetAttr(m_bodyNode, name, value);
    }
    int GetBodyIntAttr(const QString& name) const { return GetIntAttr(m_bodyNode, name); }
    void SetBodyIntAttr(const QString& name, int value) { SetIntAttr(m_bodyNode, name, value); }

    QString Id() const { return GetPageAttr("id"); }
    void SetId(const QString& id) { SetPageAttr("id", id); }
    QString Name() const { return GetPageAttr("name"); }
    void SetName(const QString& name) { SetPageAttr("name", name); }
    QString Ext() const { return GetPageAttr("ext"); }
    void SetExt(const QString& ext) { SetPageAttr("ext", ext); }
    // Name + extension; an empty "ext" gives the configured default extension.
    QString PageFileName() const;

    // ---- components (wrappers are owned by the page)
    int ComponentCount() const { return int(m_components.size()); }
    // Assertion "Invalid Component Node" for an index out of range.
    TXMLWebComponent* ComponentAt(int index) const;
    int IndexOfComponent(const TXMLWebComponent* component) const;
    // A new detached "Component" element with "type", "id" (unique), "zorder"
    // (top of the stack) and "filename" (type name + tick), in this order.
    // Set its geometry and type attributes, then AddComponent.
    std::unique_ptr<TXMLWebComponent> NewComponent(int type);
    // Appends the element to the body and the wrapper to the list; an element
    // of another document is copied and the wrapper rebound to the copy.
    // Returns the list index, -1 for a null component.
    int AddComponent(std::unique_ptr<TXMLWebComponent> component);
    // Removes the element from the body and frees the list's wrapper of it
    // (found by pointer or by element); returns its former index, -1 when it
    // is not on this page.
    int RemoveComponent(const TXMLWebComponent* component);
    // First component whose id equals id, ignoring case; null when none.
    TXMLWebComponent* FindComponent(const QString& id) const;
    // Type name + 1, 2, 3 ...: the first that FindComponent does not find.
    QString UniqueComponentId(int type) const;
    // The same with the form item name table (form1, formradio1, ...).
    QString UniqueFormItemName(int formType) const;

    // ---- z-order moves of one component
    void BringForward(TXMLWebComponent* component);
    void SendBackward(TXMLWebComponent* component);
    void BringToFront(TXMLWebComponent* component);
    void SendToBack(TXMLWebComponent* component);

    // ---- look-ups
    // For every form (type 14, formtype 1): its id, then its "formname".
    void ListForms(QStringList& list) const;
    // The "bookname" of every bookmark (type 16), in list order.
    void ListBookmarks(QStringList& list) const;

    // ---- history
    THistoryManage& History() { return m_history; }
    const THistoryManage& History() const { return m_history; }
    // Pushes a snapshot of the page under caption (kind 2).
    void RecordChange(const QString& caption);
    // Set when the page was read from a file or imported and has not been
    // shown in the editor since.
    bool NeedsFirstShow = false;
    // Set with NeedsFirstShow: the pictures the page's components draw
    // (shapes, button bars, script pictures) have not been made in this
    // session yet. Cleared once they are, by the editor's first show or by
    // an export or preview, so they are drawn once, not at every run.
    bool NeedsPictures = false;

    // ---- resources of packed copies
    // Every file reference of the page whose condition holds: components in
    // list order, then the body's "bgimage" and "bgsound".
    std::vector<TResourceRef> ResourceRefs() const;
    // Turns every "DOV://" address into a path under siteFolder; "\" and "/"
    // both separate, and only plain names are kept, so the result stays
    // inside siteFolder.
    void ResolveResources(const QString& siteFolder);
    // Points every existing referenced file into the resource folder
    // siteFolder/folderName: files already there keep their name, others get a
    // name free in known and in the folder (same name and same content:
    // reused; otherwise IncrementName), recorded as (source, name) in
    // newPairs and known.
    void CollectResources(const QString& siteFolder, const QString& folderName,
                          QStringList& newPairs, QStringList& known);

private:
    const AppContext* m_context;
    TXMLWebSite* m_site;
    XmlElement m_pageNode;
    XmlElement m_bodyNode;
    std::vector<std::unique_ptr<TXMLWebComponent>> m_components;
    THistoryManage m_history;
};

// Whether two files have the same size and the same bytes.
bool SameFileContent(const QString& a, const QString& b);
