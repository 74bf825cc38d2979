// XML document services: thin value handles over pugixml offering the DOM
// operations the site model needs (load, save, navigation, adoption of nodes
// from other documents, attribute access in insertion order).
#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
struct xml_parse_result;
} // namespace pugi

class QIODevice;
class XmlDocument;
class XmlPartCache;

// Raised by a failing DOM call (save, parse of text the caller insists on).
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A node handle. It keeps its document alive, so a handle never dangles while
// the document exists; a removed node, though, is gone and its handles read as
// null afterwards only if the caller drops them (do not keep handles of nodes
// you removed).
class XmlElement {
public:
    XmlElement() = default;

    bool isNull() const;
    explicit operator bool() const { return !isNull(); }
    bool operator==(const XmlElement& other) const;
    bool isElement() const;
    bool isText() const;

    QString tagName() const;

    // Attributes. A missing attribute reads as a null QString. Names are read
    // without a copy when they are given as literals.
    QString getAttribute(QAnyStringView name) const;
    bool hasAttribute(QAnyStringView name) const;
    // The stored UTF-8 bytes of an attribute, or nullptr when it is missing:
    // for reads that need no QString (a number, a prefix). Valid until the
    // attribute or its element changes.
    const char* attributeBytes(QAnyStringView name) const;
    // Whether the stored value of any attribute begins with the bytes of
    // prefix: one pass over the attributes, for a caller that would
    // otherwise look several up by name to find none.
    bool anyAttributeStartsWith(const char* prefix) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    QStringList attributeNames() const;

    // Concatenated text content; setText replaces all content by one text node.
    QString text() const;
    void setText(const QString& value);

    // Navigation; children in document order (elements and text nodes).
    XmlElement firstChild() const;
    XmlElement nextSibling() const;
    XmlElement parentNode() const;
    XmlDocument ownerDocument() const;
    int childCount() const;
    XmlElement childAt(int index) const;
    std::vector<XmlElement> childNodes() const;
    // The children that are elements (no text), in order.
    std::vector<XmlElement> childElements() const;

    // All descendant elements with this name, in document order.
    std::vector<XmlElement> getElementsByTagName(const QString& name) const;
    // First / all children with this plain name.
    XmlElement selectSingleNode(const QString& name) const;
    std::vector<XmlElement> selectNodes(const QString& name) const;

    // Appends child, which may be detached, part of this document (it is moved)
    // or of another document (a deep copy is adopted; the other document is
    // left as it was). Returns the handle of the node now in this tree: after
    // adopting from another document, use the returned handle.
    XmlElement appendChild(const XmlElement& child);
    // Inserts newChild before refChild (a child of this node).
    XmlElement insertBefore(const XmlElement& newChild, const XmlElement& refChild);
    // Replaces oldChild (a child of this node) by newChild, with the same
    // adoption rules as appendChild; oldChild is destroyed.
    XmlElement replaceChild(const XmlElement& newChild, const XmlElement& oldChild);
    // Removes and destroys child.
    void removeChild(const XmlElement& child);

    // A detached deep (or shallow) copy in the same document.
    XmlElement cloneNode(bool deep) const;

    // The serialised markup of this node.
    QString xml() const;
    // The same markup as UTF-8 bytes, as a document holding only this node
    // would save it, without copying the node into one first.
    QByteArray toBytes() const;
    // The same bytes written to device a piece at a time; false when a write
    // failed (the device tells why).
    bool writeTo(QIODevice& device) const;
    // The same bytes again, with the parts of this element (the children of
    // its children: a page's components) that have not changed since cache
    // last saw them written from cache instead of serialised anew; cache then
    // holds the parts of this write only. A file is written straight from the
    // cached bytes, without gathering them first. False when a write failed
    // (errno, or the device, tells why).
    bool writeTo(QIODevice& device, XmlPartCache& cache) const;

private:
    friend class XmlDocument;
    struct Impl;
    XmlElement(std::shared_ptr<pugi::xml_document> doc, void* node);
    static XmlElement wrap(const std::shared_ptr<pugi::xml_document>& doc,
                           const pugi::xml_node& n);
    pugi::xml_node node() const;

    std::shared_ptr<pugi::xml_document> m_doc;
    void* m_node = nullptr; // pugi::xml_node_struct*
};

// A document handle; copies share the same document.
class XmlDocument {
public:
    // An empty document.
    XmlDocument();

    // Load results: 0 on success, otherwise a non-zero parse-error code; the
    // document is then empty. errorText() describes the last failure.
    int loadFile(const QString& path);
    int loadText(const QString& text);
    int loadBytes(const QByteArray& utf8);
    // Reads size bytes of device straight into the parser's own buffer and
    // parses them where they lie: the file is held in memory once, not twice.
    // Fewer bytes than size (a file cut short while read) parse as what was
    // read; a failed read is a failure like a parse error.
    int loadFromDevice(QIODevice& device, qint64 size);
    QString errorText() const;
    // Becomes a deep copy of another document.
    void loadFrom(const XmlDocument& other);

    // Writes the whole document as UTF-8 without declaration, atomically;
    // throws FileWriteError (a UserError) on failure (the previous file is
    // then left whole). Attribute values keep CR and LF byte for byte
    // (written as character references); line ends inside element text read
    // back as LF, as XML has it.
    void saveFile(const QString& path) const;
    QString xml() const;
    QByteArray toBytes() const;

    XmlElement documentElement() const;
    // How many levels of nodes lay below the document element when the
    // document was last loaded (blank text dropped), so that a caller
    // limiting the depth needs no walk of its own; -1 before a load.
    int depthAtLoad() const { return m_load->depth; }
    // Asks the next loads to note whether some attribute value begins with
    // prefix (empty or null: none), told by mayHoldPrefixedValues(): a caller
    // looking for such values passes over a document without any at no cost.
    void notePrefixedValues(const char* prefix);
    // False only when the last load noted a prefix and no attribute value
    // began with it.
    bool mayHoldPrefixedValues() const { return m_load->prefixSeen; }
    // Replaces (or sets) the root element.
    XmlElement setDocumentElement(const XmlElement& element);
    XmlElement createElement(const QString& tagName);

    bool operator==(const XmlDocument& other) const { return m_doc == other.m_doc; }

private:
    friend class XmlElement;
    // Empties the document; every node made from here on is new to a cache.
    void reset();
    // share: large enough for the checks after the parse to be shared between
    // two threads.
    int finishLoad(const pugi::xml_parse_result& result, bool checkUtf8, bool share);
    explicit XmlDocument(std::shared_ptr<pugi::xml_document> doc);
    std::shared_ptr<pugi::xml_document> m_doc;
    struct LoadReport {
        QString error;
        int depth = -1;
        std::string notedPrefix;
        bool prefixSeen = true;
    };
    std::shared_ptr<LoadReport> m_load;
};

// The serialised bytes of the parts of an element, kept from one write of the
// element to the next (XmlElement::writeTo) so that a large element of which
// little changed is written at the cost of what changed. A part's bytes are
// used only while the part is the very node they were made from, unchanged:
// every change through these classes, in any document, is told apart by a
// process-wide counter, and a node made later never passes for one removed.
// Not shared between threads.
class XmlPartCache {
public:
    XmlPartCache();
    ~XmlPartCache();
    XmlPartCache(const XmlPartCache&) = delete;
    XmlPartCache& operator=(const XmlPartCache&) = delete;

    void clear();
    // What the cache holds: parts, and their bytes.
    int parts() const;
    qint64 bytes() const;
    // Of the parts of the last write: how many were written from the cache,
    // and how many serialised.
    int reused() const;
    int serialised() const;

private:
    friend class XmlElement;
    struct Store;
    std::unique_ptr<Store> m_store;
};
