#include "common/XmlDocument.h"

#include "common/FileWriteError.h"

#include <QFile>
#include <QFileDevice>
#include <QFuture>
#include <QHash>
#include <QSaveFile>
#include <QUtf8StringView>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentRun>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <type_traits>

#include <sys/uio.h>
#include <unistd.h>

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

// ------------------------------------------------------------ change stamps
//
// Every change to a tree takes a new value of one counter shared by all
// documents, and the node changed and all its ancestors keep it, in a table
// held with the document (pugixml nodes have no room for it). A node not
// changed since its document was last loaded reads the stamp of that load. A
// node entering a tree (made, copied, adopted, moved) is stamped with all it
// holds, and the stamps of removed nodes are dropped: pugixml hands the memory
// of a removed node to the next one made, which must never read as the old.

std::atomic<std::uint64_t> g_lastStamp{0};

std::uint64_t newStamp() {
    return g_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

struct StampedDocument : pugi::xml_document {
    QHash<const pugi::xml_node_struct*, std::uint64_t> stamps;
    std::uint64_t loaded = newStamp();
    // Whether a part cache has read stamps of this document. Until one has,
    // nothing needs to tell a change from the bytes made before it, and
    // changes are not stamped: a site built or resolved at load changes
    // thousands of nodes, each with all its ancestors. Once on, it stays on
    // (a load, too, leaves it on), so that no change after a cache took its
    // bytes goes unstamped.
    bool stamping = false;
};

// Every document behind these classes is made as a StampedDocument.
StampedDocument& stamped(pugi::xml_document& doc) {
    return static_cast<StampedDocument&>(doc);
}

std::uint64_t stampOf(const StampedDocument& doc, const pugi::xml_node& n) {
    return doc.stamps.value(n.internal_object(), doc.loaded);
}

// Calls visit for root and every node below it, without recursion.
template <class Visit> void forEachInSubtree(const pugi::xml_node& root, Visit visit) {
    pugi::xml_node n = root;
    for (;;) {
        visit(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling())
            n = n.parent();
        if (n == root)
            return;
        n = n.next_sibling();
    }
}

// n changed, and so did everything above it.
void touch(pugi::xml_document& doc, pugi::xml_node n, std::uint64_t stamp = newStamp()) {
    if (!stamped(doc).stamping)
        return;
    auto& stamps = stamped(doc).stamps;
    for (; n && n.type() != pugi::node_document; n = n.parent())
        stamps.insert(n.internal_object(), stamp);
}

// n and all it holds are new in the tree (made or copied there).
void touchSubtree(pugi::xml_document& doc, const pugi::xml_node& n) {
    if (!stamped(doc).stamping)
        return;
    const std::uint64_t stamp = newStamp();
    auto& stamps = stamped(doc).stamps;
    forEachInSubtree(n,
                     [&](const pugi::xml_node& m) { stamps.insert(m.internal_object(), stamp); });
    touch(doc, n.parent(), stamp);
}

// n and all it holds are about to be destroyed.
void forget(pugi::xml_document& doc, const pugi::xml_node& n) {
    auto& stamps = stamped(doc).stamps;
    if (!stamps.isEmpty())
        forEachInSubtree(n, [&](const pugi::xml_node& m) { stamps.remove(m.internal_object()); });
}

// Removes and destroys child of parent; parent changed.
void destroyChild(pugi::xml_document& doc, pugi::xml_node parent, const pugi::xml_node& child) {
    forget(doc, child);
    parent.remove_child(child);
    touch(doc, parent);
}

constexpr unsigned kParseFlags = pugi::parse_default;
// From this size on, the checks after the parse are shared between two threads.
constexpr size_t kShareChecksFrom = 1024 * 1024;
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
    size_t size() const { return m_size; }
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

// names is a buffer reused from element to element: a set made per element
// cost as much as the whole parse. Each name's hash marks a bit in a bitmap of
// 4096; only an element where two marks meet has its names sorted and
// compared, and the bits it set are cleared again for the next element.
// The same pass looks out for values beginning with a given prefix.
class DuplicateAttributes {
public:
    // prefix (or null): a value beginning with it sets prefixSeen.
    bool in(const pugi::xml_node& element, std::string_view prefix, bool& prefixSeen) {
        m_names.clear();
        m_marks.clear();
        bool clash = false;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            if (!prefix.empty()) {
                const char* value = a.value();
                if (value[0] == prefix[0] &&
                    std::strncmp(value, prefix.data(), prefix.size()) == 0) {
                    prefixSeen = true;
                    prefix = {};
                }
            }
            const char* name = a.name();
            // Times 33 (a shift and an add) and an exclusive or a byte: the
            // multiply of FNV made this loop a third of the walk, and the
            // bitmap needs no better spread.
            std::uint32_t hash = 0;
            const char* p = name;
            for (; *p; ++p)
                hash = (hash * 33u) ^ static_cast<unsigned char>(*p);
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
        // Sixteen bytes at a time: high and zero bytes gathered, and each
        // '#' right after an '&' looked at closer (a '#' alone, as in every
        // colour, is no reference).
        const __m128i zeroes = _mm_setzero_si128(), hashes = _mm_set1_epi8('#'),
                      amps = _mm_set1_epi8('&'), semicolons = _mm_set1_epi8(';');
        __m128i high = zeroes, zero = zeroes;
        bool needed = m_needed;
        unsigned ampBefore = i > 0 && buffer[i - 1] == '&' ? 1u : 0u;
        for (; !needed && i + 16 <= to && i + 19 <= known; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + i));
            high = _mm_or_si128(high, block);
            zero = _mm_or_si128(zero, _mm_cmpeq_epi8(block, zeroes));
            const unsigned ampMarks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, amps)));
            unsigned marks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, hashes))) &
                             ((ampMarks << 1) | ampBefore);
            ampBefore = ampMarks >> 15;
            // A reference with ';' third after its '#' has two digits at
            // most: every "&#13;&#10;" of a value's line breaks is passed
            // over here, without a branch (they are in a quarter of blocks).
            marks &= ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + i + 3)), semicolons)));
            for (; marks && !needed; marks &= marks - 1)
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
// What a walk over part of the tree found. The changes it asks for are made
// afterwards by one thread: the parser's allocator is not to be shared.
struct TreeFindings {
    std::vector<pugi::xml_node> blanks;                       // text to drop
    std::vector<pugi::xml_node> badNames, badValues;          // not UTF-8
    std::vector<pugi::xml_attribute> badAttrNames, badAttrValues;
    bool duplicate = false;
    bool prefixSeen = false; // an attribute value begins with the noted prefix
    int deepest = 0;
};

// A name or value with bytes that are not UTF-8 (a file that says it is UTF-8
// and is not) becomes its readable form, invalid sequences replaced by U+FFFD:
// everything after the load sees the text through QString, and it must read
// back and write back the same. Most text is plain ASCII, valid as it is.
bool notUtf8(const char* text) {
    const size_t size = std::strlen(text);
    return hasHighByte(text, size) && !QUtf8StringView(text, qsizetype(size)).isValidUtf8();
}

class TreeWalk {
public:
    // prefix: the beginning of attribute values to look out for, or null.
    TreeWalk(bool checkUtf8, const char* prefix, TreeFindings& found)
        : m_checkUtf8(checkUtf8), m_prefix(prefix ? prefix : ""), m_found(found) {}

    // The siblings from first up to end (not included) and everything below
    // them, first at depth.
    void subtrees(pugi::xml_node first, const pugi::xml_node& end, int depth) {
        for (pugi::xml_node top = first; top != end && !m_found.duplicate;
             top = top.next_sibling()) {
            pugi::xml_node n = top;
            int at = depth;
            for (;;) {
                visit(n, at);
                if (n.first_child()) {
                    n = n.first_child();
                    ++at;
                    continue;
                }
                while (n != top && !n.next_sibling()) {
                    n = n.parent();
                    --at;
                }
                if (n == top)
                    break;
                n = n.next_sibling();
            }
        }
    }

    void visit(const pugi::xml_node& n, int depth) {
        if (n.type() == pugi::node_pcdata && isBlank(n.value())) {
            m_found.blanks.push_back(n);
            return;
        }
        m_found.deepest = std::max(m_found.deepest, depth);
        if (n.type() == pugi::node_element) {
            if (m_checkUtf8) {
                if (notUtf8(n.name()))
                    m_found.badNames.push_back(n);
                for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                    if (notUtf8(a.name()))
                        m_found.badAttrNames.push_back(a);
                    if (notUtf8(a.value()))
                        m_found.badAttrValues.push_back(a);
                }
            }
            if (m_duplicates.in(n, m_found.prefixSeen ? std::string_view() : m_prefix,
                                m_found.prefixSeen))
                m_found.duplicate = true;
        } else if (m_checkUtf8 && notUtf8(n.value())) {
            m_found.badValues.push_back(n);
        }
    }

private:
    bool m_checkUtf8;
    std::string_view m_prefix;
    TreeFindings& m_found;
    DuplicateAttributes m_duplicates;
};

// Readable form of text that is not UTF-8: invalid sequences replaced.
std::string repaired(const char* text) { return QString::fromUtf8(text).toStdString(); }

bool apply(TreeFindings& found, int& deepest, bool& prefixSeen) {
    if (found.duplicate)
        return false;
    prefixSeen = prefixSeen || found.prefixSeen;
    for (pugi::xml_node& n : found.badNames)
        n.set_name(repaired(n.name()).c_str());
    for (pugi::xml_node& n : found.badValues)
        n.set_value(repaired(n.value()).c_str());
    for (pugi::xml_attribute& a : found.badAttrNames)
        a.set_name(repaired(a.name()).c_str());
    for (pugi::xml_attribute& a : found.badAttrValues)
        a.set_value(repaired(a.value()).c_str());
    for (pugi::xml_node& n : found.blanks)
        n.parent().remove_child(n);
    deepest = std::max(deepest, found.deepest);
    return true;
}

// prefix (or null): the beginning of attribute values to report in prefixSeen.
bool finishParse(pugi::xml_document& doc, bool checkUtf8, bool share, const char* prefix,
                 int& deepest, bool& prefixSeen) {
    deepest = 0;
    prefixSeen = false;
    TreeFindings first, second;
    TreeWalk walk(checkUtf8, prefix, first);
    for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
        // The document element's children (a site's pages) are walked by
        // two threads when the document is large.
        std::vector<pugi::xml_node> children;
        if (share && top.type() == pugi::node_element)
            for (pugi::xml_node c = top.first_child(); c; c = c.next_sibling())
                children.push_back(c);
        if (children.size() < 2) {
            walk.subtrees(top, top.next_sibling(), 0);
            continue;
        }
        walk.visit(top, 0);
        const pugi::xml_node middle = children[children.size() / 2];
        QFuture<void> rest = QtConcurrent::run([&second, &middle, checkUtf8, prefix] {
            TreeWalk(checkUtf8, prefix, second).subtrees(middle, pugi::xml_node(), 1);
        });
        walk.subtrees(children.front(), middle, 1);
        rest.waitForFinished();
    }
    return apply(first, deepest, prefixSeen) && apply(second, deepest, prefixSeen);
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

bool XmlElement::anyAttributeStartsWith(const char* prefix) const {
    if (!m_node)
        return false;
    const size_t length = std::strlen(prefix);
    if (length == 0)
        return node().first_attribute();
    for (pugi::xml_attribute a = node().first_attribute(); a; a = a.next_attribute()) {
        // The first byte tells almost every value apart without a call.
        const char* value = a.value();
        if (value[0] == prefix[0] && std::strncmp(value, prefix, length) == 0)
            return true;
    }
    return false;
}

void XmlElement::setAttribute(const QString& name, const QString& value) {
    if (!isElement())
        return;
    const std::string key = utf8(name);
    pugi::xml_attribute a = node().attribute(key.c_str());
    if (!a)
        a = node().append_attribute(key.c_str());
    a.set_value(utf8(value).c_str());
    touch(*m_doc, node());
}

void XmlElement::removeAttribute(const QString& name) {
    if (m_node && node().remove_attribute(utf8(name).c_str()))
        touch(*m_doc, node());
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
        touch(*m_doc, n);
        return;
    }
    while (n.first_child()) {
        forget(*m_doc, n.first_child());
        n.remove_child(n.first_child());
    }
    if (!value.isEmpty()) {
        pugi::xml_node text = n.append_child(pugi::node_pcdata);
        text.set_value(utf8(value).c_str());
        touch(*m_doc, text);
    } else {
        touch(*m_doc, n);
    }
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

std::vector<XmlElement> XmlElement::childElements() const {
    std::vector<XmlElement> list;
    if (!m_node)
        return list;
    // Only the document's own children can be the holder of detached elements.
    const bool top = node().type() == pugi::node_document;
    for (pugi::xml_node c = node().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && !(top && isHolder(c)))
            list.push_back(XmlElement(m_doc, c.internal_object()));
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
        // The place it leaves changed as well as the one it comes to.
        const pugi::xml_node from = child.parent();
        const pugi::xml_node moved =
            ref ? parent.insert_move_before(child, ref) : parent.append_move(child);
        if (moved) {
            const std::uint64_t stamp = newStamp();
            touch(*ownDoc, from, stamp);
            touch(*ownDoc, moved, stamp);
        }
        return moved;
    }
    const pugi::xml_node copy =
        ref ? parent.insert_copy_before(child, ref) : parent.append_copy(child);
    if (copy)
        touchSubtree(*ownDoc, copy);
    return copy;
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
    destroyChild(*m_doc, node(), oldChild.node());
    return wrap(m_doc, n);
}

void XmlElement::removeChild(const XmlElement& child) {
    if (!m_node || child.isNull() || child.node().parent() != node())
        throw XmlError("removeChild: not a child");
    destroyChild(*m_doc, node(), child.node());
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
    touchSubtree(*m_doc, copy);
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

// --------------------------------------------------------------- part cache

namespace {
// Bytes lying in an array that may hold others: the bytes of the parts
// serialised together share one array, rather than one allocation each.
struct Span {
    QByteArray array;
    qsizetype offset = 0, size = 0;
    const char* data() const { return array.constData() + offset; }
};
} // namespace

struct XmlPartCache::Store {
    struct Part {
        std::uint64_t stamp = 0; // of the node when its bytes were made
        Span bytes;
        std::uint64_t write = 0; // the last write that had the part
    };
    QHash<const pugi::xml_node_struct*, Part> parts;
    std::uint64_t writes = 0;
    qint64 bytes = 0;
    int reused = 0, serialised = 0;
};

XmlPartCache::XmlPartCache() : m_store(std::make_unique<Store>()) {}
XmlPartCache::~XmlPartCache() = default;

void XmlPartCache::clear() {
    const std::uint64_t writes = m_store->writes;
    *m_store = Store();
    m_store->writes = writes;
}

int XmlPartCache::parts() const {
    return int(m_store->parts.size());
}
qint64 XmlPartCache::bytes() const {
    return m_store->bytes;
}
int XmlPartCache::reused() const {
    return m_store->reused;
}
int XmlPartCache::serialised() const {
    return m_store->serialised;
}

namespace {

// Writes pieces to device in order. A file gets them by gather writes on its
// descriptor, straight from where they lie, pieces that follow one another in
// one array (parts serialised together and unchanged since) as one; any other
// device one at a time.
bool writePieces(QIODevice& device, const std::vector<Span>& pieces) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file || file->handle() < 0) {
        for (const Span& piece : pieces)
            if (piece.size > 0 && device.write(piece.data(), piece.size) != piece.size)
                return false;
        return true;
    }
    if (!file->flush())
        return false;
    std::vector<iovec> parts;
    parts.reserve(pieces.size());
    qint64 total = 0;
    const Span* last = nullptr;
    for (const Span& piece : pieces) {
        if (piece.size == 0)
            continue;
        total += piece.size;
        if (last && last->array.constData() == piece.array.constData() &&
            last->offset + last->size == piece.offset) {
            parts.back().iov_len += size_t(piece.size);
        } else {
            parts.push_back({const_cast<char*>(piece.data()), size_t(piece.size)});
        }
        last = &piece;
    }
    constexpr size_t kMostAtOnce = IOV_MAX;
    size_t next = 0;
    while (next < parts.size()) {
        const int count = int(std::min(kMostAtOnce, parts.size() - next));
        const ssize_t written = ::writev(file->handle(), parts.data() + next, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        // Past the pieces written whole; a piece written in part goes on
        // from where it stopped.
        size_t left = size_t(written);
        while (next < parts.size() && left >= parts[next].iov_len)
            left -= parts[next++].iov_len;
        if (left > 0) {
            parts[next].iov_base = static_cast<char*>(parts[next].iov_base) + left;
            parts[next].iov_len -= left;
        }
    }
    // The device learns where the descriptor now stands.
    return file->isSequential() || file->seek(file->pos() + total);
}

// The bytes of each node, made by two threads when there are many, each
// into one array of its own.
std::vector<Span> serialiseEach(const std::vector<pugi::xml_node>& nodes) {
    constexpr size_t kShareFrom = 256;
    std::vector<Span> out(nodes.size());
    auto run = [&nodes, &out](size_t from, size_t to) {
        ByteSink sink;
        for (size_t i = from; i < to; ++i) {
            const size_t start = sink.size();
            serialise(nodes[i], sink);
            out[i].offset = qsizetype(start);
            out[i].size = qsizetype(sink.size() - start);
        }
        QByteArray array = sink.take();
        array.squeeze();
        for (size_t i = from; i < to; ++i)
            out[i].array = array;
    };
    if (nodes.size() < kShareFrom) {
        run(0, nodes.size());
        return out;
    }
    const size_t half = nodes.size() / 2;
    QFuture<void> secondHalf = QtConcurrent::run([&run, half, &nodes] { run(half, nodes.size()); });
    run(0, half);
    secondHalf.waitForFinished();
    return out;
}

// The bytes of what a function puts in a sink.
template <class Put> Span bytesOf(Put put) {
    ByteSink sink;
    put(sink);
    Span span;
    span.array = sink.take();
    span.size = span.array.size();
    return span;
}

} // namespace

bool XmlElement::writeTo(QIODevice& device, XmlPartCache& cache) const {
    if (!m_node)
        return true;
    const pugi::xml_node root = node();
    if (root.type() != pugi::node_element)
        return writeTo(device);
    XmlPartCache::Store& store = *cache.m_store;
    StampedDocument& doc = stamped(*m_doc);
    doc.stamping = true;
    const std::uint64_t write = ++store.writes;

    // The output as pieces in order: tags of root and its children made
    // here, and the bytes of each part, taken from the cache or left empty
    // for the parts to be serialised.
    std::vector<Span> pieces;
    struct Missing {
        size_t piece;
        std::uint64_t stamp;
    };
    std::vector<Missing> missing;
    std::vector<pugi::xml_node> toSerialise;
    int parts = 0;
    bool hasChildren = false;
    pieces.push_back(bytesOf([&](ByteSink& sink) { hasChildren = putStartTag(root, sink); }));
    for (pugi::xml_node child = hasChildren ? root.first_child() : pugi::xml_node(); child;
         child = child.next_sibling()) {
        if (child.type() != pugi::node_element || !child.first_child()) {
            pieces.push_back(bytesOf([&](ByteSink& sink) { serialise(child, sink); }));
            continue;
        }
        pieces.push_back(bytesOf([&](ByteSink& sink) { putStartTag(child, sink); }));
        for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling()) {
            ++parts;
            const std::uint64_t stamp = stampOf(doc, part);
            const auto cached = store.parts.find(part.internal_object());
            if (cached != store.parts.end() && cached->stamp == stamp) {
                cached->write = write;
                pieces.push_back(cached->bytes);
                continue;
            }
            missing.push_back({pieces.size(), stamp});
            toSerialise.push_back(part);
            pieces.emplace_back();
        }
        pieces.push_back(bytesOf([&](ByteSink& sink) { putEndTag(child, sink); }));
    }
    if (hasChildren)
        pieces.push_back(bytesOf([&](ByteSink& sink) { putEndTag(root, sink); }));

    std::vector<Span> made = serialiseEach(toSerialise);
    if (!made.empty())
        store.parts.reserve(store.parts.size() + qsizetype(made.size()));
    for (size_t i = 0; i < made.size(); ++i) {
        XmlPartCache::Store::Part& entry = store.parts[toSerialise[i].internal_object()];
        store.bytes += made[i].size - entry.bytes.size;
        entry.stamp = missing[i].stamp;
        entry.write = write;
        pieces[missing[i].piece] = made[i];
        entry.bytes = std::move(made[i]);
    }
    // Parts that left the element since the last write are dropped.
    if (store.parts.size() > parts) {
        store.parts.removeIf([&store, write](auto entry) {
            if (entry.value().write == write)
                return false;
            store.bytes -= entry.value().bytes.size;
            return true;
        });
    }
    store.reused = parts - int(toSerialise.size());
    store.serialised = int(toSerialise.size());
    return writePieces(device, pieces);
}

XmlElement XmlElement::wrap(const std::shared_ptr<pugi::xml_document>& doc,
                            const pugi::xml_node& n) {
    if (n && isHolder(n))
        return XmlElement();
    return XmlElement(doc, n.internal_object());
}

// --------------------------------------------------------------- XmlDocument

XmlDocument::XmlDocument()
    : m_doc(std::make_shared<StampedDocument>()), m_load(std::make_shared<LoadReport>()) {}

XmlDocument::XmlDocument(std::shared_ptr<pugi::xml_document> doc)
    : m_doc(doc ? std::move(doc) : std::make_shared<StampedDocument>()),
      m_load(std::make_shared<LoadReport>()) {}

void XmlDocument::reset() {
    m_doc->reset();
    StampedDocument& doc = stamped(*m_doc);
    doc.stamps.clear();
    doc.loaded = newStamp();
}

int XmlDocument::loadBytes(const QByteArray& bytes) {
    reset();
    Utf8Screen screen;
    const size_t size = size_t(bytes.size());
    screen.feed(bytes.constData(), 0, size, size);
    return finishLoad(
        m_doc->load_buffer(bytes.constData(), size, kParseFlags, pugi::encoding_auto),
        screen.needed(), size >= kShareChecksFrom);
}

int XmlDocument::loadFromDevice(QIODevice& device, qint64 size) {
    reset();
    const size_t capacity = size_t(std::max<qint64>(size, 1));
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(capacity));
    if (!buffer) {
        m_load->error = QStringLiteral("Out of memory");
        return int(pugi::status_out_of_memory);
    }
    // Read a piece at a time, each screened while it is in the cache. The
    // last few bytes wait for the next piece: a reference may run on into it.
    // A large file is screened by another thread while the next piece is
    // read: the screening then costs next to nothing of the load.
    constexpr qint64 kPiece = 256 * 1024;
    constexpr size_t kLookAhead = 8;
    Utf8Screen screen;
    size_t screened = 0;
    struct Handoff {
        std::mutex lock;
        std::condition_variable more;
        size_t read = 0;     // bytes of the buffer read so far
        bool ended = false;  // no more will come
    } handoff;
    const auto screenAsRead = [&] {
        for (;;) {
            size_t upTo;
            bool ended;
            {
                std::unique_lock<std::mutex> hold(handoff.lock);
                handoff.more.wait(hold, [&] {
                    return handoff.ended || handoff.read > screened + kLookAhead;
                });
                upTo = handoff.read;
                ended = handoff.ended;
            }
            if (ended) {
                screen.feed(buffer, screened, upTo, upTo);
                screened = upTo;
                return;
            }
            screen.feed(buffer, screened, upTo - kLookAhead, upTo);
            screened = upTo - kLookAhead;
        }
    };
    const bool alongside = size >= qint64(kShareChecksFrom);
    QFuture<void> screening = alongside ? QtConcurrent::run(screenAsRead) : QFuture<void>();
    const auto endScreening = [&] {
        {
            std::lock_guard<std::mutex> hold(handoff.lock);
            handoff.ended = true;
        }
        handoff.more.notify_one();
        screening.waitForFinished();
    };
    qint64 done = 0;
    while (done < size) {
        const qint64 n = device.read(buffer + done, std::min(kPiece, size - done));
        if (n < 0) {
            if (alongside)
                endScreening();
            pugi::get_memory_deallocation_function()(buffer);
            m_load->error = device.errorString();
            return int(pugi::status_io_error);
        }
        if (n == 0)
            break;
        done += n;
        if (alongside) {
            {
                std::lock_guard<std::mutex> hold(handoff.lock);
                handoff.read = size_t(done);
            }
            handoff.more.notify_one();
        } else if (size_t(done) > screened + kLookAhead) {
            screen.feed(buffer, screened, size_t(done) - kLookAhead, size_t(done));
            screened = size_t(done) - kLookAhead;
        }
    }
    if (alongside)
        endScreening();
    else
        screen.feed(buffer, screened, size_t(done), size_t(done));
    // The document owns the buffer from here on, whatever the outcome.
    return finishLoad(m_doc->load_buffer_inplace_own(buffer, size_t(done), kParseFlags,
                                                     pugi::encoding_auto),
                      screen.needed(), size_t(done) >= kShareChecksFrom);
}

int XmlDocument::finishLoad(const pugi::xml_parse_result& r, bool checkUtf8, bool share) {
    m_load->depth = -1;
    m_load->prefixSeen = true;
    if (!r) {
        m_load->error = QStringLiteral("%1 at offset %2").arg(qstr(r.description())).arg(r.offset);
        reset();
        return int(r.status) == 0 ? -1 : int(r.status);
    }
    int depth = 0;
    bool prefixSeen = false;
    const char* prefix = m_load->notedPrefix.empty() ? nullptr : m_load->notedPrefix.c_str();
    if (!finishParse(*m_doc, checkUtf8, share, prefix, depth, prefixSeen)) {
        m_load->error = QStringLiteral("An attribute is given twice");
        reset();
        return int(pugi::status_bad_attribute);
    }
    if (!documentElement()) {
        m_load->error = QStringLiteral("No document element");
        reset();
        return int(pugi::status_no_document_element);
    }
    m_load->error.clear();
    m_load->depth = depth;
    m_load->prefixSeen = prefixSeen || !prefix;
    return 0;
}

int XmlDocument::loadText(const QString& text) { return loadBytes(text.toUtf8()); }

int XmlDocument::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        reset();
        m_load->error = QStringLiteral("Cannot open %1").arg(path);
        return int(pugi::status_file_not_found);
    }
    return loadBytes(f.readAll());
}

QString XmlDocument::errorText() const { return m_load->error; }

void XmlDocument::notePrefixedValues(const char* prefix) {
    m_load->notedPrefix = prefix ? prefix : "";
}

void XmlDocument::loadFrom(const XmlDocument& other) {
    if (other.m_doc == m_doc)
        return;
    reset();
    m_doc->reset(*other.m_doc);
    m_load->error.clear();
    m_load->depth = -1;
    m_load->prefixSeen = true;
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
    if (element.m_doc == m_doc) {
        const pugi::xml_node from = element.node().parent();
        placed = old ? m_doc->insert_move_before(element.node(), old.node())
                     : m_doc->append_move(element.node());
        if (placed) {
            const std::uint64_t stamp = newStamp();
            touch(*m_doc, from, stamp);
            touch(*m_doc, placed, stamp);
        }
    } else {
        placed = old ? m_doc->insert_copy_before(element.node(), old.node())
                     : m_doc->append_copy(element.node());
        if (placed)
            touchSubtree(*m_doc, placed);
    }
    if (old && !(old == element))
        destroyChild(*m_doc, *m_doc, old.node());
    return XmlElement(m_doc, placed.internal_object());
}

XmlElement XmlDocument::createElement(const QString& tagName) {
    pugi::xml_node holder = holderOf(*m_doc);
    pugi::xml_node e = holder.append_child(pugi::node_element);
    e.set_name(utf8(tagName).c_str());
    touch(*m_doc, e);
    return XmlElement(m_doc, e.internal_object());
}
