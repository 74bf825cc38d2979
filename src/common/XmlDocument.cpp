#include "common/XmlDocument.h"

#include "common/FileWriteError.h"

#include <QFile>
#include <QSaveFile>
#include <QUtf8StringView>

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// Elements created but not yet placed in the tree live under this top-level
// element; it is never serialised and never reported as a parent.
const char* const kDetachedHolder = "quillon.detached";

std::string utf8(const QString& s) { return s.toStdString(); }
QString qstr(const char* s) { return QString::fromUtf8(s); }

bool isHolder(const pugi::xml_node& n) {
    return n.type() == pugi::node_element && n.parent().type() == pugi::node_document &&
           std::strcmp(n.name(), kDetachedHolder) == 0;
}

pugi::xml_node holderOf(pugi::xml_document& doc) {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (isHolder(n))
            return n;
    pugi::xml_node h = doc.append_child(pugi::node_element);
    h.set_name(kDetachedHolder);
    return h;
}

constexpr unsigned kParseFlags = pugi::parse_default;
constexpr unsigned kFormatFlags = pugi::format_raw | pugi::format_no_declaration;

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

struct ByteArrayWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), qsizetype(size));
    }
};

// Serialises straight into a file: a whole document built in memory first
// (and copied once more) cost more than writing it.
struct DeviceWriter : pugi::xml_writer {
    explicit DeviceWriter(QIODevice& device) : device(device) {}
    void write(const void* data, size_t size) override {
        if (ok && device.write(static_cast<const char*>(data), qint64(size)) != qint64(size)) {
            ok = false;
            error = errno;
        }
    }
    QIODevice& device;
    bool ok = true;
    int error = 0; // errno of the failed write
};

void appendText(const pugi::xml_node& root, std::string& out) {
    // Iterative walk: documents may nest deeply.
    pugi::xml_node n = root.first_child();
    if (root.type() == pugi::node_pcdata || root.type() == pugi::node_cdata) {
        out += root.value();
        return;
    }
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != root && !n.next_sibling())
            n = n.parent();
        if (!n || n == root)
            break;
        n = n.next_sibling();
    }
}

bool isBlank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    return true;
}

// A name or value with bytes that are not UTF-8 (a file that says it is UTF-8
// and is not) becomes its readable form, invalid sequences replaced by U+FFFD:
// everything after the load sees the text through QString, and it must read
// back and write back the same.
template <typename Setter> void repairUtf8(const char* text, Setter set) {
    // Most text is plain ASCII, valid as it is. This test reads every byte of
    // the file, so it is one pass the compiler can vectorise.
    const size_t size = std::strlen(text);
    unsigned char bits = 0;
    for (size_t i = 0; i < size; ++i)
        bits |= static_cast<unsigned char>(text[i]);
    if ((bits & 0x80) && !QUtf8StringView(text, qsizetype(size)).isValidUtf8())
        set(QString::fromUtf8(text).toUtf8().constData());
}

// names is a buffer reused from element to element: a set made per element
// cost as much as the whole parse.
bool hasDuplicateAttribute(const pugi::xml_node& element, std::vector<std::string_view>& names) {
    names.clear();
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        names.emplace_back(a.name());
    if (names.size() < 2)
        return false;
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// What the parser leaves to its caller. Text that is not UTF-8 is repaired
// (above). The parser drops text of plain blanks between elements, but not
// blanks written as character references ("&#13;&#10;"): those are dropped
// here, so that the children of an element are the same whichever way the
// file spelt them. It accepts an attribute given twice, which XML forbids (and
// which reads and writes could not tell apart): that is reported, as a
// malformed file. Returns false for such a document.
bool finishParse(pugi::xml_document& doc) {
    std::vector<std::string_view> names;
    pugi::xml_node n = doc.first_child();
    while (n) {
        pugi::xml_node next;
        if (n.first_child()) {
            next = n.first_child();
        } else {
            pugi::xml_node up = n;
            while (up && !up.next_sibling())
                up = up.parent();
            next = up ? up.next_sibling() : pugi::xml_node();
        }
        if (n.type() == pugi::node_pcdata && isBlank(n.value())) {
            n.parent().remove_child(n);
        } else if (n.type() == pugi::node_element) {
            repairUtf8(n.name(), [&n](const char* t) { n.set_name(t); });
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                repairUtf8(a.name(), [&a](const char* t) { a.set_name(t); });
                repairUtf8(a.value(), [&a](const char* t) { a.set_value(t); });
            }
            if (hasDuplicateAttribute(n, names))
                return false;
        } else {
            repairUtf8(n.value(), [&n](const char* t) { n.set_value(t); });
        }
        n = next;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- XmlElement

XmlElement::XmlElement(std::shared_ptr<pugi::xml_document> doc, void* node)
    : m_doc(std::move(doc)), m_node(node) {
    if (!m_node)
        m_doc.reset();
}

pugi::xml_node XmlElement::node() const {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(m_node));
}

bool XmlElement::isNull() const { return m_node == nullptr; }
bool XmlElement::operator==(const XmlElement& other) const { return m_node == other.m_node; }
bool XmlElement::isElement() const { return m_node && node().type() == pugi::node_element; }
bool XmlElement::isText() const {
    return m_node && (node().type() == pugi::node_pcdata || node().type() == pugi::node_cdata);
}

QString XmlElement::tagName() const { return m_node ? qstr(node().name()) : QString(); }

QString XmlElement::getAttribute(const QString& name) const {
    if (!m_node)
        return QString();
    pugi::xml_attribute a = node().attribute(utf8(name).c_str());
    if (!a)
        return QString();
    return QString::fromUtf8(a.value());
}

bool XmlElement::hasAttribute(const QString& name) const {
    return m_node && node().attribute(utf8(name).c_str());
}

void XmlElement::setAttribute(const QString& name, const QString& value) {
    if (!isElement())
        return;
    const std::string key = utf8(name);
    pugi::xml_attribute a = node().attribute(key.c_str());
    if (!a)
        a = node().append_attribute(key.c_str());
    a.set_value(utf8(value).c_str());
}

void XmlElement::removeAttribute(const QString& name) {
    if (m_node)
        node().remove_attribute(utf8(name).c_str());
}

QStringList XmlElement::attributeNames() const {
    QStringList names;
    if (m_node)
        for (pugi::xml_attribute a = node().first_attribute(); a; a = a.next_attribute())
            names << qstr(a.name());
    return names;
}

QString XmlElement::text() const {
    if (!m_node)
        return QString();
    std::string out;
    appendText(node(), out);
    return QString::fromStdString(out);
}

void XmlElement::setText(const QString& value) {
    if (!m_node)
        return;
    pugi::xml_node n = node();
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
        n.set_value(utf8(value).c_str());
        return;
    }
    while (n.first_child())
        n.remove_child(n.first_child());
    if (!value.isEmpty())
        n.append_child(pugi::node_pcdata).set_value(utf8(value).c_str());
}

XmlElement XmlElement::firstChild() const {
    return m_node ? wrap(m_doc, node().first_child()) : XmlElement();
}

XmlElement XmlElement::nextSibling() const {
    if (!m_node)
        return XmlElement();
    pugi::xml_node s = node().next_sibling();
    if (s && isHolder(s))
        s = s.next_sibling();
    return wrap(m_doc, s);
}

XmlElement XmlElement::parentNode() const {
    if (!m_node)
        return XmlElement();
    pugi::xml_node p = node().parent();
    if (!p || p.type() == pugi::node_document || isHolder(p))
        return XmlElement();
    return wrap(m_doc, p);
}

XmlDocument XmlElement::ownerDocument() const { return XmlDocument(m_doc); }

int XmlElement::childCount() const {
    int count = 0;
    if (m_node)
        for (pugi::xml_node c = node().first_child(); c; c = c.next_sibling())
            ++count;
    return count;
}

XmlElement XmlElement::childAt(int index) const {
    if (!m_node || index < 0)
        return XmlElement();
    pugi::xml_node c = node().first_child();
    for (int i = 0; c && i < index; ++i)
        c = c.next_sibling();
    return wrap(m_doc, c);
}

std::vector<XmlElement> XmlElement::childNodes() const {
    std::vector<XmlElement> list;
    if (m_node)
        for (pugi::xml_node c = node().first_child(); c; c = c.next_sibling())
            list.push_back(wrap(m_doc, c));
    return list;
}

std::vector<XmlElement> XmlElement::getElementsByTagName(const QString& name) const {
    std::vector<XmlElement> list;
    if (!m_node)
        return list;
    const std::string key = utf8(name);
    const pugi::xml_node root = node();
    pugi::xml_node n = root.first_child();
    while (n) {
        if (n.type() == pugi::node_element && key == n.name() && !isHolder(n))
            list.push_back(wrap(m_doc, n));
        if (n.first_child() && !isHolder(n)) {
            n = n.first_child();
            continue;
        }
        while (n && n != root && !n.next_sibling())
            n = n.parent();
        if (!n || n == root)
            break;
        n = n.next_sibling();
    }
    return list;
}

XmlElement XmlElement::selectSingleNode(const QString& name) const {
    return m_node ? wrap(m_doc, node().child(utf8(name).c_str())) : XmlElement();
}

std::vector<XmlElement> XmlElement::selectNodes(const QString& name) const {
    std::vector<XmlElement> list;
    if (!m_node)
        return list;
    const std::string key = utf8(name);
    for (pugi::xml_node c = node().child(key.c_str()); c; c = c.next_sibling(key.c_str()))
        list.push_back(wrap(m_doc, c));
    return list;
}

namespace {
// Places child under parent before ref (or at the end when ref is null):
// moved when it belongs to the same document, copied when it does not.
pugi::xml_node place(pugi::xml_document* ownDoc, pugi::xml_node parent, pugi::xml_node child,
                     pugi::xml_document* childDoc, pugi::xml_node ref) {
    if (!child)
        throw XmlError("appendChild: null node");
    if (childDoc == ownDoc) {
        // Refuse to move a node into its own subtree.
        for (pugi::xml_node p = parent; p; p = p.parent())
            if (p == child)
                throw XmlError("appendChild: a node cannot contain itself");
        return ref ? parent.insert_move_before(child, ref) : parent.append_move(child);
    }
    return ref ? parent.insert_copy_before(child, ref) : parent.append_copy(child);
}
} // namespace

XmlElement XmlElement::appendChild(const XmlElement& child) {
    if (!isElement())
        throw XmlError("appendChild: not an element");
    pugi::xml_node n = place(m_doc.get(), node(), child.node(), child.m_doc.get(), {});
    return wrap(m_doc, n);
}

XmlElement XmlElement::insertBefore(const XmlElement& newChild, const XmlElement& refChild) {
    if (!isElement())
        throw XmlError("insertBefore: not an element");
    if (refChild.isNull())
        return appendChild(newChild);
    if (refChild.node().parent() != node())
        throw XmlError("insertBefore: reference is not a child");
    pugi::xml_node n =
        place(m_doc.get(), node(), newChild.node(), newChild.m_doc.get(), refChild.node());
    return wrap(m_doc, n);
}

XmlElement XmlElement::replaceChild(const XmlElement& newChild, const XmlElement& oldChild) {
    if (!isElement() || oldChild.isNull() || oldChild.node().parent() != node())
        throw XmlError("replaceChild: old node is not a child");
    if (newChild == oldChild)
        return oldChild;
    pugi::xml_node n =
        place(m_doc.get(), node(), newChild.node(), newChild.m_doc.get(), oldChild.node());
    node().remove_child(oldChild.node());
    return wrap(m_doc, n);
}

void XmlElement::removeChild(const XmlElement& child) {
    if (!m_node || child.isNull() || child.node().parent() != node())
        throw XmlError("removeChild: not a child");
    node().remove_child(child.node());
}

XmlElement XmlElement::cloneNode(bool deep) const {
    if (!m_node)
        return XmlElement();
    pugi::xml_node holder = holderOf(*m_doc);
    pugi::xml_node copy;
    if (deep) {
        copy = holder.append_copy(node());
    } else {
        copy = holder.append_child(node().type());
        copy.set_name(node().name());
        copy.set_value(node().value());
        for (pugi::xml_attribute a = node().first_attribute(); a; a = a.next_attribute())
            copy.append_copy(a);
    }
    return wrap(m_doc, copy);
}

QString XmlElement::xml() const {
    if (!m_node)
        return QString();
    StringWriter w;
    node().print(w, "", kFormatFlags, pugi::encoding_utf8);
    return QString::fromStdString(w.out);
}

QByteArray XmlElement::toBytes() const {
    if (!m_node)
        return QByteArray();
    ByteArrayWriter w;
    node().print(w, "", kFormatFlags, pugi::encoding_utf8);
    return w.out;
}

XmlElement XmlElement::wrap(const std::shared_ptr<pugi::xml_document>& doc,
                            const pugi::xml_node& n) {
    if (n && isHolder(n))
        return XmlElement();
    return XmlElement(doc, n.internal_object());
}

// --------------------------------------------------------------- XmlDocument

XmlDocument::XmlDocument()
    : m_doc(std::make_shared<pugi::xml_document>()), m_error(std::make_shared<QString>()) {}

XmlDocument::XmlDocument(std::shared_ptr<pugi::xml_document> doc)
    : m_doc(doc ? std::move(doc) : std::make_shared<pugi::xml_document>()),
      m_error(std::make_shared<QString>()) {}

int XmlDocument::loadBytes(const QByteArray& bytes) {
    m_doc->reset();
    return finishLoad(
        m_doc->load_buffer(bytes.constData(), size_t(bytes.size()), kParseFlags, pugi::encoding_auto));
}

int XmlDocument::loadFromDevice(QIODevice& device, qint64 size) {
    m_doc->reset();
    const size_t capacity = size_t(std::max<qint64>(size, 1));
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(capacity));
    if (!buffer) {
        *m_error = QStringLiteral("Out of memory");
        return int(pugi::status_out_of_memory);
    }
    qint64 done = 0;
    while (done < size) {
        const qint64 n = device.read(buffer + done, size - done);
        if (n < 0) {
            pugi::get_memory_deallocation_function()(buffer);
            *m_error = device.errorString();
            return int(pugi::status_io_error);
        }
        if (n == 0)
            break;
        done += n;
    }
    // The document owns the buffer from here on, whatever the outcome.
    return finishLoad(m_doc->load_buffer_inplace_own(buffer, size_t(done), kParseFlags,
                                                     pugi::encoding_auto));
}

int XmlDocument::finishLoad(const pugi::xml_parse_result& r) {
    if (!r) {
        *m_error = QStringLiteral("%1 at offset %2").arg(qstr(r.description())).arg(r.offset);
        m_doc->reset();
        return int(r.status) == 0 ? -1 : int(r.status);
    }
    if (!finishParse(*m_doc)) {
        *m_error = QStringLiteral("An attribute is given twice");
        m_doc->reset();
        return int(pugi::status_bad_attribute);
    }
    if (!documentElement()) {
        *m_error = QStringLiteral("No document element");
        m_doc->reset();
        return int(pugi::status_no_document_element);
    }
    m_error->clear();
    return 0;
}

int XmlDocument::loadText(const QString& text) { return loadBytes(text.toUtf8()); }

int XmlDocument::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_doc->reset();
        *m_error = QStringLiteral("Cannot open %1").arg(path);
        return int(pugi::status_file_not_found);
    }
    return loadBytes(f.readAll());
}

QString XmlDocument::errorText() const { return *m_error; }

void XmlDocument::loadFrom(const XmlDocument& other) {
    if (other.m_doc == m_doc)
        return;
    m_doc->reset(*other.m_doc);
    m_error->clear();
}

QByteArray XmlDocument::toBytes() const {
    StringWriter w;
    for (pugi::xml_node n = m_doc->first_child(); n; n = n.next_sibling())
        if (!isHolder(n))
            n.print(w, "", kFormatFlags, pugi::encoding_utf8);
    return QByteArray::fromStdString(w.out);
}

QString XmlDocument::xml() const { return QString::fromUtf8(toBytes()); }

void XmlDocument::saveFile(const QString& path) const {
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        throw FileWriteError::From(path, f, errno);
    DeviceWriter writer(f);
    for (pugi::xml_node n = m_doc->first_child(); n; n = n.next_sibling())
        if (!isHolder(n))
            n.print(writer, "", kFormatFlags, pugi::encoding_utf8);
    // QSaveFile::commit() does not notice a failed flush of its buffer (it
    // would rename a truncated file into place), so flush and check first.
    if (!writer.ok || !f.flush()) {
        const int error = writer.ok ? errno : writer.error;
        const FileWriteError failure = FileWriteError::From(path, f, error);
        f.cancelWriting();
        throw failure;
    }
    errno = 0;
    if (!f.commit())
        throw FileWriteError::From(path, f, errno);
}

XmlElement XmlDocument::documentElement() const {
    for (pugi::xml_node n = m_doc->first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && !isHolder(n))
            return XmlElement(m_doc, n.internal_object());
    return XmlElement();
}

XmlElement XmlDocument::setDocumentElement(const XmlElement& element) {
    XmlElement old = documentElement();
    pugi::xml_node placed;
    if (element.m_doc == m_doc)
        placed = old ? m_doc->insert_move_before(element.node(), old.node())
                     : m_doc->append_move(element.node());
    else
        placed = old ? m_doc->insert_copy_before(element.node(), old.node())
                     : m_doc->append_copy(element.node());
    if (old && !(old == element))
        m_doc->remove_child(old.node());
    return XmlElement(m_doc, placed.internal_object());
}

XmlElement XmlDocument::createElement(const QString& tagName) {
    pugi::xml_node holder = holderOf(*m_doc);
    pugi::xml_node e = holder.append_child(pugi::node_element);
    e.set_name(utf8(tagName).c_str());
    return XmlElement(m_doc, e.internal_object());
}
