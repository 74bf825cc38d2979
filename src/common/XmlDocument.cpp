#include "common/XmlDocument.h"

#include "common/FileWriteError.h"

#include <QFile>
#include <QFuture>
#include <QSaveFile>
#include <QUtf8StringView>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentRun>

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Elements created but not yet placed in the tree live under this top-level
// element; it is never serialised and never reported as a parent.
const char* const kDetachedHolder = "quillon.detached";

std::string utf8(const QString& s) { return s.toStdString(); }
QString qstr(const char* s) { return QString::fromUtf8(s); }

// An attribute name as the NUL-terminated UTF-8 pugixml looks up, kept on the
// stack: names are short, and most come as literals already in UTF-8.
class NameBytes {
public:
    explicit NameBytes(QAnyStringView name) {
        name.visit([this](auto view) {
            using View = decltype(view);
            if constexpr (std::is_same_v<View, QUtf8StringView>) {
                m_bytes.append(view.data(), view.size());
            } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
                for (char c : view) {
                    if (static_cast<unsigned char>(c) < 0x80) {
                        m_bytes.append(c);
                    } else {
                        const QByteArray u = QString(view).toUtf8();
                        m_bytes.clear();
                        m_bytes.append(u.constData(), u.size());
                        return;
                    }
                }
            } else {
                const QByteArray u = view.toUtf8();
                m_bytes.append(u.constData(), u.size());
            }
        });
        m_bytes.append('\0');
    }
    const char* c_str() const { return m_bytes.constData(); }

private:
    QVarLengthArray<char, 64> m_bytes;
};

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

// Where the serialiser puts its bytes, through a plain pointer (a
// QByteArray::append per piece cost more than the escaping): one array grown
// by doubling, or a buffer of 64 KiB handed to a device whenever it fills, so
// a snapshot goes to its file without the whole page ever held in memory.
class ByteSink {
public:
    ByteSink() = default;
    explicit ByteSink(QIODevice& device) : m_device(&device) {
        m_bytes.resize(kBuffer);
        m_data = m_bytes.data();
        m_capacity = kBuffer;
    }
    void put(const char* bytes, size_t size) {
        if (m_size + size > m_capacity && !makeRoom(size)) {
            writeOut(bytes, size); // larger than the whole buffer
            return;
        }
        std::memcpy(m_data + m_size, bytes, size);
        m_size += size;
    }
    void put(char c) { put(&c, 1); }
    void put(const char* text) { put(text, std::strlen(text)); }
    // Room for at most size bytes (no more than the buffer holds) written
    // through the pointer returned, then kept with advance().
    char* claim(size_t size) {
        if (m_size + size > m_capacity)
            makeRoom(size);
        return m_data + m_size;
    }
    void advance(size_t size) { m_size += size; }
    QByteArray take() {
        m_bytes.resize(qsizetype(m_size));
        return std::move(m_bytes);
    }
    // Hands the rest to the device; false when any write failed.
    bool finish() {
        writeOut(m_data, m_size);
        m_size = 0;
        return m_ok;
    }

private:
    static constexpr size_t kBuffer = 64 * 1024;

    // Room for size more bytes: false when they must go to the device as
    // they are.
    bool makeRoom(size_t size) {
        if (m_device) {
            writeOut(m_data, m_size);
            m_size = 0;
            return size <= m_capacity;
        }
        m_capacity = std::max(m_capacity * 2, m_size + size + 4096);
        m_bytes.resize(qsizetype(m_capacity));
        m_data = m_bytes.data();
        return true;
    }
    void writeOut(const char* bytes, size_t size) {
        if (m_ok && size > 0 && m_device->write(bytes, qint64(size)) != qint64(size))
            m_ok = false;
    }

    QIODevice* m_device = nullptr;
    QByteArray m_bytes;
    char* m_data = nullptr;
    size_t m_size = 0, m_capacity = 0;
    bool m_ok = true;
};

struct SinkWriter : pugi::xml_writer {
    explicit SinkWriter(ByteSink& sink) : sink(sink) {}
    void write(const void* data, size_t size) override {
        sink.put(static_cast<const char*>(data), size);
    }
    ByteSink& sink;
};

// Writes text escaped exactly as the parser's own raw output does, so that a
// snapshot reads back as the tree it was made from: in a value, every control
// byte as "&#NN;", and '"', '&', '<' as entities; in element text, control
// bytes other than tab, line feed and carriage return, and '&', '<', '>'.
// Plain blocks of sixteen bytes, nearly all of a page, are tested and copied
// at once; a block holding a special byte is written a byte at a time.
void putEscaped(ByteSink& sink, const char* text, bool inValue) {
    const size_t size = std::strlen(text);
    auto special = [inValue](unsigned char c) {
        if (c < 32)
            return inValue || (c != '\t' && c != '\n' && c != '\r');
        return inValue ? (c == '"' || c == '&' || c == '<') : (c == '&' || c == '<' || c == '>');
    };
    // Writes text[from, to) through out, escaped; returns the end written.
    auto escape = [&](char* out, size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[k]);
            if (!special(c)) {
                *out++ = char(c);
                continue;
            }
            const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;"
                               : c == '"' ? "&quot;" : nullptr;
            if (entity) {
                const size_t length = std::strlen(entity);
                std::memcpy(out, entity, length);
                out += length;
            } else {
                const char ref[5] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
                std::memcpy(out, ref, 5);
                out += 5;
            }
        }
        return out;
    };
    constexpr size_t kBlock = 16, kWorst = 6; // "&quot;" for one byte
    size_t i = 0;
#ifdef __SSE2__
    const __m128i limit = _mm_set1_epi8(31), amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'),
                  other = _mm_set1_epi8(inValue ? '"' : '>');
    for (; i + kBlock <= size; i += kBlock) {
        char* out = sink.claim(kBlock * kWorst);
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i marks = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(block, limit), limit),
                         _mm_cmpeq_epi8(block, amp)),
            _mm_or_si128(_mm_cmpeq_epi8(block, lt), _mm_cmpeq_epi8(block, other)));
        if (_mm_movemask_epi8(marks) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
            sink.advance(kBlock);
        } else {
            sink.advance(size_t(escape(out, i, i + kBlock) - out));
        }
    }
#endif
    while (i < size) {
        const size_t end = std::min(size, i + kBlock);
        char* out = sink.claim(kBlock * kWorst);
        sink.advance(size_t(escape(out, i, end) - out));
        i = end;
    }
}

// The start tag of an element; whether it has children (and so an end tag
// to come).
bool putStartTag(const pugi::xml_node& n, ByteSink& sink) {
    sink.put('<');
    sink.put(n.name());
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        sink.put(' ');
        sink.put(a.name());
        sink.put("=\"", 2);
        putEscaped(sink, a.value(), true);
        sink.put('"');
    }
    const bool children = bool(n.first_child());
    sink.put(children ? ">" : "/>");
    return children;
}

void putEndTag(const pugi::xml_node& n, ByteSink& sink) {
    sink.put("</", 2);
    sink.put(n.name());
    sink.put('>');
}

// The subtree at root in the parser's raw format, without recursion (trees
// may nest deeply). Elements and text, all a page holds, are written here;
// any other kind of node by the parser itself.
void serialise(const pugi::xml_node& root, ByteSink& sink) {
    pugi::xml_node n = root;
    for (;;) {
        bool descend = false;
        if (n.type() == pugi::node_element) {
            descend = putStartTag(n, sink);
        } else if (n.type() == pugi::node_pcdata) {
            putEscaped(sink, n.value(), false);
        } else {
            SinkWriter writer(sink);
            n.print(writer, "", kFormatFlags, pugi::encoding_utf8);
        }
        if (descend) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            putEndTag(n, sink);
        }
        if (n == root)
            return;
        n = n.next_sibling();
    }
}

// serialise() with the work shared between two threads where it pays: a
// child of root with many children (a page's body and its components) has
// the second half of them written by another thread into memory meanwhile.
void serialiseShared(const pugi::xml_node& root, ByteSink& sink) {
    constexpr int kShareFrom = 256;
    if (root.type() != pugi::node_element || !putStartTag(root, sink))
        return;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        std::vector<pugi::xml_node> parts;
        if (child.type() == pugi::node_element)
            for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling())
                parts.push_back(part);
        if (int(parts.size()) < kShareFrom) {
            serialise(child, sink);
            continue;
        }
        putStartTag(child, sink);
        const size_t half = parts.size() / 2;
        QFuture<QByteArray> secondHalf = QtConcurrent::run([&parts, half] {
            ByteSink memory;
            for (size_t i = half; i < parts.size(); ++i)
                serialise(parts[i], memory);
            return memory.take();
        });
        for (size_t i = 0; i < half; ++i)
            serialise(parts[i], sink);
        const QByteArray rest = secondHalf.result();
        sink.put(rest.constData(), size_t(rest.size()));
        putEndTag(child, sink);
    }
    putEndTag(root, sink);
}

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

// True when some byte of text[0, size) has its high bit set. Eight bytes at a
// time: this reads every byte of the file once more after the parse.
bool hasHighByte(const char* text, size_t size) {
    std::uint64_t bits = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        bits |= word;
    }
    for (; i < size; ++i)
        bits |= static_cast<unsigned char>(text[i]);
    return (bits & 0x8080808080808080ull) != 0;
}

// A name or value with bytes that are not UTF-8 (a file that says it is UTF-8
// and is not) becomes its readable form, invalid sequences replaced by U+FFFD:
// everything after the load sees the text through QString, and it must read
// back and write back the same.
template <typename Setter> void repairUtf8(const char* text, Setter set) {
    // Most text is plain ASCII, valid as it is.
    const size_t size = std::strlen(text);
    if (hasHighByte(text, size) && !QUtf8StringView(text, qsizetype(size)).isValidUtf8())
        set(QString::fromUtf8(text).toUtf8().constData());
}

// names is a buffer reused from element to element: a set made per element
// cost as much as the whole parse. Each name's hash marks a bit in a bitmap of
// 4096; only an element where two marks meet has its names sorted and
// compared, and the bits it set are cleared again for the next element.
class DuplicateAttributes {
public:
    bool in(const pugi::xml_node& element) {
        m_names.clear();
        m_marks.clear();
        bool clash = false;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            std::uint32_t hash = 2166136261u; // FNV-1a
            const char* p = name;
            for (; *p; ++p)
                hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
            m_names.emplace_back(name, size_t(p - name));
            const std::uint32_t mark = (hash ^ (hash >> 12)) & 4095u;
            const std::uint64_t bit = std::uint64_t(1) << (mark & 63u);
            clash = clash || (m_bits[mark >> 6] & bit);
            m_bits[mark >> 6] |= bit;
            m_marks.push_back(mark);
        }
        for (std::uint32_t mark : m_marks)
            m_bits[mark >> 6] = 0;
        if (!clash)
            return false;
        std::sort(m_names.begin(), m_names.end());
        return std::adjacent_find(m_names.begin(), m_names.end()) != m_names.end();
    }

private:
    std::uint64_t m_bits[64] = {};
    std::vector<std::uint32_t> m_marks;
    std::vector<std::string_view> m_names;
};

// Tells, from the bytes before the parse, whether the parsed text can hold
// bytes that are not UTF-8. Plain ASCII cannot, except through a character
// reference the parser writes as an invalid sequence: a surrogate (U+D800 to
// U+DFFF) or a number past U+10FFFF, which take at least five decimal or four
// hexadecimal digits. Such references, or any byte above 127, ask for the
// check of every name and value after the parse; most files need none. The
// bytes are fed as they are read, while they are still in the cache. A zero
// byte asks for the check too: text in UTF-16 or UTF-32 holds them, and its
// references are not spelt in single bytes.
class Utf8Screen {
public:
    // Screens [from, to) of a buffer whose bytes up to known are read.
    void feed(const char* buffer, size_t from, size_t to, size_t known) {
        size_t i = from;
#ifdef __SSE2__
        // Sixteen bytes at a time: high and zero bytes gathered, each '#' in
        // the block looked at closer.
        const __m128i zeroes = _mm_setzero_si128(), hashes = _mm_set1_epi8('#');
        __m128i high = zeroes, zero = zeroes;
        bool needed = m_needed;
        for (; !needed && i + 16 <= to; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + i));
            high = _mm_or_si128(high, block);
            zero = _mm_or_si128(zero, _mm_cmpeq_epi8(block, zeroes));
            for (unsigned marks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, hashes)));
                 marks && !needed; marks &= marks - 1)
                needed = referenceTooLong(buffer, i + size_t(__builtin_ctz(marks)), known);
        }
        m_needed = needed || _mm_movemask_epi8(_mm_or_si128(high, zero)) != 0;
#endif
        for (; !m_needed && i < to; ++i) {
            const unsigned char c = static_cast<unsigned char>(buffer[i]);
            if (c == 0 || c >= 0x80 || (c == '#' && referenceTooLong(buffer, i, known)))
                m_needed = true;
        }
    }
    bool needed() const { return m_needed; }

private:
    // Whether the '#' at hash begins a character reference of five decimal
    // or four hexadecimal digits or more.
    static bool referenceTooLong(const char* buffer, size_t hash, size_t knownSize) {
        if (hash == 0 || buffer[hash - 1] != '&')
            return false;
        const char* p = buffer + hash + 1;
        const char* const known = buffer + knownSize;
        const bool hex = p < known && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;
        int digits = 0;
        for (; p < known && digits < 5; ++p, ++digits) {
            const char c = *p;
            const bool digit = (c >= '0' && c <= '9') ||
                               (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
            if (!digit)
                break;
        }
        return digits >= (hex ? 4 : 5);
    }

    bool m_needed = false;
};

// What the parser leaves to its caller. Text that is not UTF-8 is repaired
// (above). The parser drops text of plain blanks between elements, but not
// blanks written as character references ("&#13;&#10;"): those are dropped
// here, so that the children of an element are the same whichever way the
// file spelt them. It accepts an attribute given twice, which XML forbids (and
// which reads and writes could not tell apart): that is reported, as a
// malformed file. Returns false for such a document.
bool finishParse(pugi::xml_document& doc, bool checkUtf8, int& deepest) {
    DuplicateAttributes duplicates;
    pugi::xml_node n = doc.first_child();
    int depth = 0; // of n: the document element's children are at 1
    deepest = 0;
    while (n) {
        pugi::xml_node next;
        int nextDepth = depth;
        if (n.first_child()) {
            next = n.first_child();
            ++nextDepth;
        } else {
            pugi::xml_node up = n;
            while (up && !up.next_sibling()) {
                up = up.parent();
                --nextDepth;
            }
            next = up ? up.next_sibling() : pugi::xml_node();
        }
        if (n.type() == pugi::node_pcdata && isBlank(n.value())) {
            n.parent().remove_child(n);
            n = next;
            depth = nextDepth;
            continue;
        }
        deepest = std::max(deepest, depth);
        if (n.type() == pugi::node_element) {
            if (checkUtf8) {
                repairUtf8(n.name(), [&n](const char* t) { n.set_name(t); });
                for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                    repairUtf8(a.name(), [&a](const char* t) { a.set_name(t); });
                    repairUtf8(a.value(), [&a](const char* t) { a.set_value(t); });
                }
            }
            if (duplicates.in(n))
                return false;
        } else if (checkUtf8) {
            repairUtf8(n.value(), [&n](const char* t) { n.set_value(t); });
        }
        n = next;
        depth = nextDepth;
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

QString XmlElement::getAttribute(QAnyStringView name) const {
    const char* bytes = attributeBytes(name);
    return bytes ? QString::fromUtf8(bytes) : QString();
}

bool XmlElement::hasAttribute(QAnyStringView name) const {
    return attributeBytes(name);
}

const char* XmlElement::attributeBytes(QAnyStringView name) const {
    if (!m_node)
        return nullptr;
    const pugi::xml_attribute a = node().attribute(NameBytes(name).c_str());
    return a ? a.value() : nullptr;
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
    ByteSink sink;
    serialise(node(), sink);
    return sink.take();
}

bool XmlElement::writeTo(QIODevice& device) const {
    if (!m_node)
        return true;
    ByteSink sink(device);
    serialiseShared(node(), sink);
    return sink.finish();
}

XmlElement XmlElement::wrap(const std::shared_ptr<pugi::xml_document>& doc,
                            const pugi::xml_node& n) {
    if (n && isHolder(n))
        return XmlElement();
    return XmlElement(doc, n.internal_object());
}

// --------------------------------------------------------------- XmlDocument

XmlDocument::XmlDocument()
    : m_doc(std::make_shared<pugi::xml_document>()), m_load(std::make_shared<LoadReport>()) {}

XmlDocument::XmlDocument(std::shared_ptr<pugi::xml_document> doc)
    : m_doc(doc ? std::move(doc) : std::make_shared<pugi::xml_document>()),
      m_load(std::make_shared<LoadReport>()) {}

int XmlDocument::loadBytes(const QByteArray& bytes) {
    m_doc->reset();
    Utf8Screen screen;
    const size_t size = size_t(bytes.size());
    screen.feed(bytes.constData(), 0, size, size);
    return finishLoad(
        m_doc->load_buffer(bytes.constData(), size, kParseFlags, pugi::encoding_auto),
        screen.needed());
}

int XmlDocument::loadFromDevice(QIODevice& device, qint64 size) {
    m_doc->reset();
    const size_t capacity = size_t(std::max<qint64>(size, 1));
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(capacity));
    if (!buffer) {
        m_load->error = QStringLiteral("Out of memory");
        return int(pugi::status_out_of_memory);
    }
    // Read a piece at a time, each screened while it is in the cache. The
    // last few bytes wait for the next piece: a reference may run on into it.
    constexpr qint64 kPiece = 256 * 1024;
    constexpr size_t kLookAhead = 8;
    Utf8Screen screen;
    size_t screened = 0;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = device.read(buffer + done, std::min(kPiece, size - done));
        if (n < 0) {
            pugi::get_memory_deallocation_function()(buffer);
            m_load->error = device.errorString();
            return int(pugi::status_io_error);
        }
        if (n == 0)
            break;
        done += n;
        if (size_t(done) > screened + kLookAhead) {
            screen.feed(buffer, screened, size_t(done) - kLookAhead, size_t(done));
            screened = size_t(done) - kLookAhead;
        }
    }
    screen.feed(buffer, screened, size_t(done), size_t(done));
    // The document owns the buffer from here on, whatever the outcome.
    return finishLoad(m_doc->load_buffer_inplace_own(buffer, size_t(done), kParseFlags,
                                                     pugi::encoding_auto),
                      screen.needed());
}

int XmlDocument::finishLoad(const pugi::xml_parse_result& r, bool checkUtf8) {
    m_load->depth = -1;
    if (!r) {
        m_load->error = QStringLiteral("%1 at offset %2").arg(qstr(r.description())).arg(r.offset);
        m_doc->reset();
        return int(r.status) == 0 ? -1 : int(r.status);
    }
    int depth = 0;
    if (!finishParse(*m_doc, checkUtf8, depth)) {
        m_load->error = QStringLiteral("An attribute is given twice");
        m_doc->reset();
        return int(pugi::status_bad_attribute);
    }
    if (!documentElement()) {
        m_load->error = QStringLiteral("No document element");
        m_doc->reset();
        return int(pugi::status_no_document_element);
    }
    m_load->error.clear();
    m_load->depth = depth;
    return 0;
}

int XmlDocument::loadText(const QString& text) { return loadBytes(text.toUtf8()); }

int XmlDocument::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_doc->reset();
        m_load->error = QStringLiteral("Cannot open %1").arg(path);
        return int(pugi::status_file_not_found);
    }
    return loadBytes(f.readAll());
}

QString XmlDocument::errorText() const { return m_load->error; }

void XmlDocument::loadFrom(const XmlDocument& other) {
    if (other.m_doc == m_doc)
        return;
    m_doc->reset(*other.m_doc);
    m_load->error.clear();
    m_load->depth = -1;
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
