/*
 * Models the design page's element tree in memory and mirrors every change to the part attached to
 * the page to a view as JSON operations. SurfaceNode holds tag, id, class, inline style and
 * attribute pairs, and content that mixes raw HTML pieces with child nodes; TSurfaceElement is a
 * shared handle over one node. TSurfaceDocument owns the body (key 1), indexes attached nodes by
 * key and id, keeps the style sheet texts with the host sheet at index 0, and queues operations
 * that go out as one numbered batch on the next event-loop turn, but only after the view reports
 * ready. Messages from the view update the metrics, report applied batches and become
 * TSurfaceEvents. Sizes and positions are read from inline styles; no layout is computed.
 */
#include "editor/cwSurfaceDocument.h"

#include <QTimer>

#include <algorithm>
#include <stdexcept>

// One element. Its content is a sequence of raw HTML pieces (set through
// innerHTML) and elements inserted by the editor, in document order.
struct SurfaceNode : std::enable_shared_from_this<SurfaceNode> {
    // Either raw holds a piece of HTML text or node holds a child element; serialization and
    // describe test node first.
    struct Item {
        QString raw;
        std::shared_ptr<SurfaceNode> node;
    };

    // Set to null when the document is destroyed, after which the node changes only itself.
    TSurfaceDocument* doc = nullptr;
    // 1 is the body's key; 0 is what a null handle reports.
    quint64 key = 0;
    QString tag;
    QString id;
    QString className;
    QVector<QPair<QString, QString>> style;
    QVector<QPair<QString, QString>> attrs;
    std::vector<Item> content;
    // The parent's content owns this node through a shared pointer; this back pointer owns nothing
    // and is cleared by the parent's destructor.
    SurfaceNode* parent = nullptr;
    // True while the node is in the body's tree and listed in the key and id indexes.
    bool attached = false;

    ~SurfaceNode() {
        // Children can outlive this node through other handles, so their back pointers must not be
        // left pointing here.
        for (auto& item : content)
            if (item.node && item.node->parent == this)
                item.node->parent = nullptr;
        // The document's destructor walks m_allNodes, so a freed node must leave it.
        if (doc)
            doc->m_allNodes.remove(this);
    }

    // Operations reach the view only for elements that are in its page.
    bool live() const { return doc && attached; }
};

namespace {

// First match only; a missing name and an empty value both give an empty string.
QString FindPair(const QVector<QPair<QString, QString>>& list, const QString& name) {
    for (const auto& p : list)
        if (p.first == name)
            return p.second;
    return QString();
}

// An empty value removes the pair; a new name is appended, so pairs keep their first-set order in
// serialization and describe.
void SetPair(QVector<QPair<QString, QString>>& list, const QString& name, const QString& value) {
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].first == name) {
            if (value.isEmpty())
                list.remove(i);
            else
                list[i].second = value;
            return;
        }
    }
    if (!value.isEmpty())
        list.append({name, value});
}

// The leading whole number of a CSS length ("12px" -> 12, "auto" -> 0).
int LeadingInt(const QString& text) {
    // Examples: " -12.5px" gives -12, "+3" gives 3, "-" gives 0, and "99999999999px" is held at
    // 2147483647 while digits accumulate, so it cannot overflow.
    int i = 0;
    const int n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    bool any = false;
    while (i < n && text[i].isDigit()) {
        v = v * 10 + text[i].digitValue();
        if (v > 0x7fffffff)
            v = 0x7fffffff;
        any = true;
        ++i;
    }
    if (!any)
        return 0;
    return int(negative ? -v : v);
}

QString Px(int v) {
    return QString::number(v) + "px";
}

// Values are always written between double quotes, so only &, " and < are replaced.
QString EscapeAttr(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

// Maps each body property to the body attribute of that name; a value outside the enum gives an
// empty name.
QString BodyAttrName(BodyProperty p) {
    switch (p) {
    case BodyProperty::Background:
        return "background";
    case BodyProperty::BgColor:
        return "bgcolor";
    case BodyProperty::Text:
        return "text";
    case BodyProperty::Link:
        return "link";
    case BodyProperty::VLink:
        return "vlink";
    case BodyProperty::ALink:
        return "alink";
    case BodyProperty::Scroll:
        return "scroll";
    }
    return QString();
}

// border-style decides when set: "dashed" shows, "none" or "hidden" does not. Otherwise the
// shorthand decides: "1px solid red" shows, "none 2px", "0" or no shorthand do not.
bool HasVisibleBorder(const SurfaceNode& n) {
    QString s = FindPair(n.style, "border-style").trimmed().toLower();
    if (s.isEmpty()) {
        const QString shorthand = FindPair(n.style, "border").trimmed().toLower();
        if (shorthand.isEmpty() || shorthand == "none" || shorthand.startsWith("none ") ||
            shorthand == "0")
            return false;
        return true;
    }
    return s != "none" && s != "hidden";
}

QString SerializeNode(const SurfaceNode& n);

// Raw pieces are copied as they are; element children are serialized recursively in document
// order.
QString SerializeContent(const SurfaceNode& n) {
    QString out;
    for (const auto& item : n.content)
        out += item.node ? SerializeNode(*item.node) : item.raw;
    return out;
}

// Builds "left: 5px; top: 3px;" from the pairs in stored order.
QString CssTextOf(const SurfaceNode& n) {
    QString out;
    for (const auto& p : n.style) {
        if (!out.isEmpty())
            out += ' ';
        out += p.first + ": " + p.second + ";";
    }
    return out;
}

// The tag is lowercased; id, class and style come first, then the other attributes in order.
QString SerializeNode(const SurfaceNode& n) {
    const QString tag = n.tag.toLower();
    QString out = "<" + tag;
    if (!n.id.isEmpty())
        out += " id=\"" + EscapeAttr(n.id) + "\"";
    if (!n.className.isEmpty())
        out += " class=\"" + EscapeAttr(n.className) + "\"";
    if (!n.style.isEmpty())
        out += " style=\"" + EscapeAttr(CssTextOf(n)) + "\"";
    for (const auto& a : n.attrs)
        out += " " + a.first + "=\"" + EscapeAttr(a.second) + "\"";
    out += ">";
    out += SerializeContent(n);
    out += "</" + tag + ">";
    return out;
}

// Reads a style sheet text as a CSS parser does: comments and quoted strings
// (with their backslash escapes) are stepped over.
class CssReader {
public:
    // Holds a reference, so the text must live as long as the reader; each caller keeps both
    // local.
    explicit CssReader(const QString& css) : m_css(css) {}

    // The index of the next character outside comments and strings; -1 at
    // the end of the text.
    int Next() {
        // Each pass consumes one character and updates the comment and string state; only
        // characters outside comments and strings are returned.
        while (m_pos < m_css.size()) {
            const int i = m_pos++;
            const QChar c = m_css[i];
            if (m_inComment) {
                if (c == '*' && m_pos < m_css.size() && m_css[m_pos] == '/') {
                    m_inComment = false;
                    ++m_pos;
                }
            } else if (!m_quote.isNull()) {
                // A backslash skips the next character, so \" stays inside the string and an
                // escaped newline does not count as a crossed line.
                if (c == '\\')
                    ++m_pos;
                else if (c == m_quote)
                    m_quote = QChar();
                else if (c == '\n')
                    m_stringCrossedLine = true;
            } else if (c == '/' && m_pos < m_css.size() && m_css[m_pos] == '*') {
                m_inComment = true;
                ++m_pos;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else {
                return i;
            }
        }
        return -1;
    }

    bool InComment() const { return m_inComment; }
    bool InString() const { return !m_quote.isNull(); }
    // A string ran past the end of its line somewhere before the last
    // character Next gave.
    bool StringCrossedLine() const { return m_stringCrossedLine; }

private:
    const QString& m_css;
    int m_pos = 0;
    bool m_inComment = false;
    bool m_stringCrossedLine = false;
    QChar m_quote;
};

// Rules of a style sheet text: top-level blocks, so "a{x} b{y}" has two.
int CountRules(const QString& css) {
    CssReader reader(css);
    int depth = 0;
    int rules = 0;
    for (int i = reader.Next(); i >= 0; i = reader.Next()) {
        if (css[i] == '{')
            ++depth;
        else if (css[i] == '}' && depth > 0 && --depth == 0)
            ++rules;
    }
    return rules;
}

// The text after the first top-level rule.
QString WithoutFirstRule(const QString& css) {
    CssReader reader(css);
    int depth = 0;
    for (int i = reader.Next(); i >= 0; i = reader.Next()) {
        if (css[i] == '{')
            ++depth;
        else if (css[i] == '}' && depth > 0 && --depth == 0)
            return css.mid(i + 1).trimmed();
    }
    return QString();
}

// Why a style sheet text cannot be taken as it is, or an empty text: a
// comment or string left open, a brace without its partner, or a block
// without a selector. Such a text would swallow or break the rules after it.
QString CssTextProblem(const QString& css) {
    CssReader reader(css);
    int depth = 0;
    bool selector = false;
    // The loop has no end test, so the crossed-line check runs once more after the final Next has
    // returned -1.
    for (int i = reader.Next();; i = reader.Next()) {
        // The first fault in the text is told: a broken string comes before
        // the character the reader stopped at.
        if (reader.StringCrossedLine())
            return "a string runs past the end of its line";
        if (i < 0)
            break;
        const QChar c = css[i];
        if (c == '{') {
            if (depth == 0 && !selector)
                return "a block has no selector";
            ++depth;
            selector = false;
        } else if (c == '}') {
            if (depth == 0)
                return "a closing brace has no opening one";
            --depth;
        } else if (depth == 0 && !c.isSpace() && c != ';') {
            selector = true;
        }
    }
    if (reader.InComment())
        return "a comment is not closed";
    if (reader.InString())
        return "a string is not closed";
    if (depth != 0)
        return "a block is not closed";
    return QString();
}

} // namespace

// The names are the same strings receiveMessage maps back to event types.
QString SurfaceEventTypeName(SurfaceEventType type) {
    switch (type) {
    case SurfaceEventType::MouseDown:
        return "mousedown";
    case SurfaceEventType::MouseMove:
        return "mousemove";
    case SurfaceEventType::MouseUp:
        return "mouseup";
    case SurfaceEventType::MouseOver:
        return "mouseover";
    case SurfaceEventType::MouseOut:
        return "mouseout";
    case SurfaceEventType::DoubleClick:
        return "dblclick";
    case SurfaceEventType::ContextMenu:
        return "contextmenu";
    case SurfaceEventType::KeyDown:
        return "keydown";
    case SurfaceEventType::KeyUp:
        return "keyup";
    }
    return QString();
}

// ---------------------------------------------------------------- element

quint64 TSurfaceElement::key() const {
    return m_node ? m_node->key : 0;
}
bool TSurfaceElement::isAttached() const {
    return m_node && m_node->attached;
}
bool TSurfaceElement::isBody() const {
    return m_node && m_node->key == 1;
}
QString TSurfaceElement::tagName() const {
    return m_node ? m_node->tag : QString();
}
QString TSurfaceElement::id() const {
    return m_node ? m_node->id : QString();
}
QString TSurfaceElement::className() const {
    return m_node ? m_node->className : QString();
}
TSurfaceDocument* TSurfaceElement::document() const {
    return m_node ? m_node->doc : nullptr;
}

// The id index changes only for live nodes; a detached node's id is indexed when attachTree takes
// it into the page.
void TSurfaceElement::setId(const QString& id) {
    if (!m_node || m_node->id == id)
        return;
    const QString old = m_node->id;
    m_node->id = id;
    if (m_node->live()) {
        m_node->doc->indexId(m_node.get(), old, id);
        m_node->doc->queue({"i", double(m_node->key), id});
    }
}

void TSurfaceElement::setClassName(const QString& name) {
    if (!m_node || m_node->className == name)
        return;
    m_node->className = name;
    if (m_node->live())
        m_node->doc->queue({"c", double(m_node->key), name});
}

// shared_from_this works because every node is made by make_shared, the body included.
TSurfaceElement TSurfaceElement::parentElement() const {
    if (!m_node || !m_node->parent)
        return TSurfaceElement();
    return TSurfaceElement(m_node->parent->shared_from_this());
}

std::vector<TSurfaceElement> TSurfaceElement::children() const {
    std::vector<TSurfaceElement> out;
    if (m_node)
        for (const auto& item : m_node->content)
            if (item.node)
                out.push_back(TSurfaceElement(item.node));
    return out;
}

// The HTML is rebuilt from the content on each call, not stored.
QString TSurfaceElement::innerHTML() const {
    return m_node ? SerializeContent(*m_node) : QString();
}
QString TSurfaceElement::outerHTML() const {
    return m_node ? SerializeNode(*m_node) : QString();
}

// Element children leave the indexes and lose their parent before the content is replaced by one
// raw piece; handles to them stay valid as detached elements.
void TSurfaceElement::setInnerHTML(const QString& html) {
    if (!m_node)
        return;
    for (auto& item : m_node->content) {
        if (item.node) {
            if (m_node->doc && item.node->attached)
                m_node->doc->detachTree(item.node.get());
            item.node->parent = nullptr;
        }
    }
    m_node->content.clear();
    if (!html.isEmpty())
        m_node->content.push_back({html, nullptr});
    if (m_node->live())
        m_node->doc->queue({"h", double(m_node->key), html});
}

QString TSurfaceElement::getAttribute(const QString& name) const {
    if (!m_node)
        return QString();
    for (const auto& a : m_node->attrs)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    return QString();
}

// Names are stored lowercased; setting the value already there queues nothing.
void TSurfaceElement::setAttribute(const QString& name, const QString& value) {
    if (!m_node)
        return;
    const QString lname = name.toLower();
    bool found = false;
    for (auto& a : m_node->attrs) {
        if (a.first == lname) {
            if (a.second == value)
                return;
            a.second = value;
            found = true;
            break;
        }
    }
    if (!found)
        m_node->attrs.append({lname, value});
    if (m_node->live())
        m_node->doc->queue({"a", double(m_node->key), lname, value});
}

// Nothing is queued when no attribute has the name.
void TSurfaceElement::removeAttribute(const QString& name) {
    if (!m_node)
        return;
    const QString lname = name.toLower();
    for (int i = 0; i < m_node->attrs.size(); ++i) {
        if (m_node->attrs[i].first == lname) {
            m_node->attrs.remove(i);
            if (m_node->live())
                m_node->doc->queue({"ra", double(m_node->key), lname});
            return;
        }
    }
}

// BeforeEnd appends the element; any other position puts it first. The view receives a move when
// the element was already in the page, its full description when it enters the page, and a removal
// when it leaves it; nothing is queued when it stays outside.
void TSurfaceElement::insertAdjacentElement(InsertWhere where, const TSurfaceElement& element) {
    if (!m_node || !element.m_node || element.m_node == m_node || element.isBody())
        return;
    // An element cannot go inside itself.
    for (SurfaceNode* p = m_node.get(); p; p = p->parent)
        if (p == element.m_node.get())
            return;
    std::shared_ptr<SurfaceNode> child = element.m_node;
    TSurfaceDocument* doc = m_node->doc;
    const bool wasLive = child->live();
    // The element is unlinked from its old parent first, so it never appears twice in the tree.
    if (child->parent) {
        auto& siblings = child->parent->content;
        siblings.erase(
            std::remove_if(siblings.begin(), siblings.end(),
                           [&](const SurfaceNode::Item& it) { return it.node == child; }),
            siblings.end());
        child->parent = nullptr;
    }
    if (where == InsertWhere::BeforeEnd)
        m_node->content.push_back({QString(), child});
    else
        m_node->content.insert(m_node->content.begin(), {QString(), child});
    child->parent = m_node.get();
    // Without a document, as after the document is destroyed, only the tree changes.
    if (!doc)
        return;
    // The view's position code: 0 appends, 1 puts first.
    const double whereCode = where == InsertWhere::BeforeEnd ? 0 : 1;
    if (m_node->attached) {
        if (wasLive) {
            doc->queue({"m", double(m_node->key), whereCode, double(child->key)});
        } else {
            // The subtree is indexed before it is described, so the keys the view receives are
            // already found by elementByKey.
            doc->attachTree(child.get());
            doc->queue({"n", double(m_node->key), whereCode, doc->describe(child.get())});
        }
    } else if (wasLive) {
        // Moved out of the page into a detached element.
        doc->queue({"r", double(child->key)});
        doc->detachTree(child.get());
    }
}

void TSurfaceElement::removeNode() {
    // The body and already detached elements have no parent, so they are left alone.
    if (!m_node || !m_node->parent)
        return;
    TSurfaceDocument* doc = m_node->doc;
    const bool wasLive = m_node->live();
    auto& siblings = m_node->parent->content;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [&](const SurfaceNode::Item& it) { return it.node == m_node; }),
                   siblings.end());
    m_node->parent = nullptr;
    if (doc && wasLive) {
        doc->queue({"r", double(m_node->key)});
        doc->detachTree(m_node.get());
    }
}

// Predicts the view's scroll so that metrics are right before the view reports. Example: an
// element at 500 with height 100, scrollTop 0 and client height 400 ends 200 below the view, so
// scrollTop becomes 200; an element above the view or taller than it is aligned to its top, and
// the result is clamped to the scroll range.
void TSurfaceElement::scrollIntoView() {
    if (!m_node || !m_node->live() || m_node->key == 1)
        return;
    TSurfaceDocument* doc = m_node->doc;
    // The view scrolls by the smallest amount that shows the element; the
    // document expects the same until the view reports its offsets.
    SurfaceMetrics m = doc->m_metrics;
    auto nearest = [](int pos, int size, int start, int client, int maxScroll) {
        int s = start;
        if (pos < start || size > client)
            s = pos;
        else if (pos + size > start + client)
            s = pos + size - client;
        return std::clamp(s, 0, std::max(0, maxScroll));
    };
    m.scrollLeft = nearest(offsetLeft(), offsetWidth(), m.scrollLeft, m.clientWidth,
                           doc->scrollWidth() - m.clientWidth);
    m.scrollTop = nearest(offsetTop(), offsetHeight(), m.scrollTop, m.clientHeight,
                          doc->scrollHeight() - m.clientHeight);
    doc->m_metrics = m;
    doc->queue({"v", double(m_node->key)});
}

// Style names match exactly, unlike getAttribute, which ignores case.
QString TSurfaceElement::style(const QString& cssName) const {
    return m_node ? FindPair(m_node->style, cssName) : QString();
}

// An empty value removes the property; an unchanged value queues nothing.
void TSurfaceElement::setStyle(const QString& cssName, const QString& value) {
    if (!m_node)
        return;
    if (FindPair(m_node->style, cssName) == value)
        return;
    SetPair(m_node->style, cssName, value);
    if (m_node->live())
        m_node->doc->queue({"s", double(m_node->key), cssName, value});
}

// A missing or non-numeric value such as "auto" reads as 0.
int TSurfaceElement::posLeft() const {
    return LeadingInt(style("left"));
}
void TSurfaceElement::setPosLeft(int v) {
    setStyle("left", Px(v));
}
int TSurfaceElement::posTop() const {
    return LeadingInt(style("top"));
}
void TSurfaceElement::setPosTop(int v) {
    setStyle("top", Px(v));
}
int TSurfaceElement::posWidth() const {
    return LeadingInt(style("width"));
}
void TSurfaceElement::setPosWidth(int v) {
    setStyle("width", Px(v));
}
int TSurfaceElement::posHeight() const {
    return LeadingInt(style("height"));
}
void TSurfaceElement::setPosHeight(int v) {
    setStyle("height", Px(v));
}
int TSurfaceElement::zIndex() const {
    return LeadingInt(style("z-index"));
}
void TSurfaceElement::setZIndex(int v) {
    setStyle("z-index", QString::number(v));
}
int TSurfaceElement::borderWidth() const {
    return LeadingInt(style("border-width"));
}
void TSurfaceElement::setBorderWidth(int v) {
    setStyle("border-width", Px(v));
}
QString TSurfaceElement::cssText() const {
    return m_node ? CssTextOf(*m_node) : QString();
}

// No layout is computed: the offset is the inline left, relative to whatever box that style is
// relative to.
int TSurfaceElement::offsetLeft() const {
    return posLeft();
}
int TSurfaceElement::offsetTop() const {
    return posTop();
}

namespace {

// Whether the border lies inside the box's width and height: an inline
// "box-sizing", else the host sheet's rule for component and partner boxes.
bool BorderInside(const SurfaceNode& n) {
    // An inline box-sizing wins; otherwise the host sheet's rule is mirrored: only a DIV whose
    // whole class is COMPARTNER or SBCOMPONENT, in any case, keeps its border inside.
    const QString sizing = FindPair(n.style, "box-sizing");
    if (!sizing.isEmpty())
        return sizing == "border-box";
    return n.tag == "DIV" && (n.className.compare("COMPARTNER", Qt::CaseInsensitive) == 0 ||
                              n.className.compare("SBCOMPONENT", Qt::CaseInsensitive) == 0);
}

} // namespace

// Example: width 100px with a 3px solid border gives 106, or 100 for a partner or component box; a
// negative border width adds nothing.
int TSurfaceElement::offsetWidth() const {
    if (!m_node)
        return 0;
    int w = posWidth();
    if (!BorderInside(*m_node) && HasVisibleBorder(*m_node))
        w += 2 * std::max(0, borderWidth());
    return w;
}

int TSurfaceElement::offsetHeight() const {
    if (!m_node)
        return 0;
    int h = posHeight();
    if (!BorderInside(*m_node) && HasVisibleBorder(*m_node))
        h += 2 * std::max(0, borderWidth());
    return h;
}

// ---------------------------------------------------------------- document

TSurfaceDocument::TSurfaceDocument(QObject* parent) : QObject(parent) {
    // Registered so that TSurfaceEvent can travel through queued signal connections.
    qRegisterMetaType<TSurfaceEvent>();
    // The body is built here rather than by createElement, so it gets key 1 and starts attached
    // and indexed.
    m_body = std::make_shared<SurfaceNode>();
    m_body->doc = this;
    m_body->key = 1;
    m_body->tag = "BODY";
    m_body->attached = true;
    m_allNodes.insert(m_body.get(), true);
    m_byKey.insert(1, m_body.get());
    // Sheet 0 is the host sheet; setStyleSheetText and removeRule refuse index 0.
    m_sheets.push_back({HostSheetText()});
}

TSurfaceDocument::~TSurfaceDocument() {
    // Nodes can outlive the document through handles; with doc cleared they no longer reach the
    // indexes or the queue.
    for (auto it = m_allNodes.begin(); it != m_allNodes.end(); ++it)
        it.key()->doc = nullptr;
}

QString TSurfaceDocument::HostSheetText() {
    // The partner box keeps its size when the selection frame is drawn; a
    // component's border lies inside its box, as in the published page.
    return "div.COMPARTNER, div.SBCOMPONENT { box-sizing: border-box; }";
}

TSurfaceElement TSurfaceDocument::body() const {
    return TSurfaceElement(m_body);
}

// Only attached elements are indexed, so a detached element is never found by its id.
TSurfaceElement TSurfaceDocument::item(const QString& id) const {
    auto it = m_byId.constFind(id);
    if (it == m_byId.constEnd() || it->isEmpty())
        return TSurfaceElement();
    const SurfaceNode* found = nullptr;
    if (it->size() == 1) {
        found = it->front();
    } else {
        // Several elements share the id: the first in document order wins.
        std::vector<const SurfaceNode*> stack{m_body.get()};
        while (!stack.empty() && !found) {
            const SurfaceNode* n = stack.back();
            stack.pop_back();
            if (n != m_body.get() && n->id == id)
                found = n;
            for (auto c = n->content.rbegin(); c != n->content.rend(); ++c)
                if (c->node)
                    stack.push_back(c->node.get());
        }
    }
    if (!found)
        return TSurfaceElement();
    // shared_from_this needs a non-const node; the index holds const pointers.
    return TSurfaceElement(const_cast<SurfaceNode*>(found)->shared_from_this());
}

std::vector<TSurfaceElement> TSurfaceDocument::tags(const QString& tag) const {
    // Tags are stored uppercase, so the search ignores case; results come in document order,
    // without the body.
    const QString upper = tag.toUpper();
    std::vector<TSurfaceElement> out;
    std::vector<std::shared_ptr<SurfaceNode>> stack{m_body};
    while (!stack.empty()) {
        std::shared_ptr<SurfaceNode> n = stack.back();
        stack.pop_back();
        if (n != m_body && n->tag == upper)
            out.push_back(TSurfaceElement(n));
        for (auto c = n->content.rbegin(); c != n->content.rend(); ++c)
            if (c->node)
                stack.push_back(c->node);
    }
    return out;
}

TSurfaceElement TSurfaceDocument::createElement(const QString& tag) {
    auto node = std::make_shared<SurfaceNode>();
    node->doc = this;
    // The element starts detached: it is not indexed and the view hears nothing of it until it is
    // inserted in the page.
    node->key = m_nextKey++;
    node->tag = tag.toUpper();
    m_allNodes.insert(node.get(), true);
    return TSurfaceElement(node);
}

// m_byKey holds attached nodes only, so a removed element's key gives a null handle.
TSurfaceElement TSurfaceDocument::elementByKey(quint64 key) const {
    if (key == 1)
        return body();
    SurfaceNode* n = m_byKey.value(key, nullptr);
    if (!n)
        return TSurfaceElement();
    return TSurfaceElement(n->shared_from_this());
}

QString TSurfaceDocument::bodyProperty(BodyProperty p) const {
    return body().getAttribute(BodyAttrName(p));
}

// An empty value removes the body attribute instead of setting it empty.
void TSurfaceDocument::setBodyProperty(BodyProperty p, const QString& value) {
    TSurfaceElement b = body();
    if (value.isEmpty())
        b.removeAttribute(BodyAttrName(p));
    else
        b.setAttribute(BodyAttrName(p), value);
}

// Only the body's direct children count; the result is their furthest right or bottom edge, 0 for
// an empty body.
int TSurfaceDocument::contentExtent(bool horizontal) const {
    int extent = 0;
    std::vector<const SurfaceNode*> stack{m_body.get()};
    while (!stack.empty()) {
        const SurfaceNode* n = stack.back();
        stack.pop_back();
        for (const auto& c : n->content) {
            if (!c.node)
                continue;
            // Positions are relative to the body for the elements directly in
            // it; deeper elements are clipped by their boxes.
            if (n == m_body.get()) {
                TSurfaceElement e(c.node);
                const int edge = horizontal ? e.offsetLeft() + e.offsetWidth()
                                            : e.offsetTop() + e.offsetHeight();
                extent = std::max(extent, edge);
            }
        }
    }
    return extent;
}

// Never smaller than the visible width, as with a browser's scroll width.
int TSurfaceDocument::scrollWidth() const {
    return std::max(m_metrics.clientWidth, contentExtent(true));
}

int TSurfaceDocument::scrollHeight() const {
    return std::max(m_metrics.clientHeight, contentExtent(false));
}

// The capture operation is queued only when the state changes.
void TSurfaceDocument::setCapture() {
    if (m_capture)
        return;
    m_capture = true;
    queue({"cap", 1});
}

void TSurfaceDocument::releaseCapture() {
    if (!m_capture)
        return;
    m_capture = false;
    queue({"cap", 0});
}

void TSurfaceDocument::focusWindow() {
    queue({"f"});
}

QString TSurfaceDocument::styleSheetText(int index) const {
    if (index < 0 || index >= int(m_sheets.size()))
        return QString();
    return m_sheets[size_t(index)].text;
}

int TSurfaceDocument::ruleCount(int index) const {
    return CountRules(styleSheetText(index));
}

// Text is checked before it is stored, so a broken text never reaches the view; a bad index throws
// out_of_range and a broken text invalid_argument.
void TSurfaceDocument::setStyleSheetText(int index, const QString& cssText) {
    if (index <= 0 || index >= int(m_sheets.size()))
        throw std::out_of_range("style sheet index out of range");
    const QString problem = CssTextProblem(cssText);
    if (!problem.isEmpty())
        throw std::invalid_argument(("invalid style sheet text: " + problem).toStdString());
    m_sheets[size_t(index)].text = cssText;
    queue({"ss", index, cssText});
}

// The view adds its sheet in the same order, so both sides use the same index.
int TSurfaceDocument::createStyleSheet() {
    m_sheets.push_back({QString()});
    queue({"sn"});
    return int(m_sheets.size()) - 1;
}

// Drops the first top-level rule with anything before it, then sends the whole remaining text.
void TSurfaceDocument::removeRule(int index) {
    if (index <= 0 || index >= int(m_sheets.size()))
        throw std::out_of_range("style sheet index out of range");
    Sheet& s = m_sheets[size_t(index)];
    if (CountRules(s.text) == 0)
        throw std::out_of_range("style sheet has no rule");
    s.text = WithoutFirstRule(s.text);
    queue({"ss", index, s.text});
}

// Operations queued before the page was ready go out now, in one batch.
void TSurfaceDocument::setComplete(bool complete) {
    m_complete = complete;
    if (complete && !m_ops.isEmpty())
        scheduleFlush();
}

// The page is starting over: children leave the indexes, the sheets return to the host sheet
// alone, pending operations are dropped, and nothing flushes until the next ready. Metrics and the
// key counter stay.
void TSurfaceDocument::reset() {
    for (auto& item : m_body->content) {
        if (item.node) {
            detachTree(item.node.get());
            item.node->parent = nullptr;
        }
    }
    m_body->content.clear();
    m_body->attrs.clear();
    m_body->style.clear();
    m_sheets.clear();
    m_sheets.push_back({HostSheetText()});
    m_capture = false;
    m_complete = false;
    m_ops = QJsonArray();
}

// Replaces any pending operations with the full state: the body's description without key and tag,
// then every sheet after the host sheet recreated and filled.
void TSurfaceDocument::resendAll() {
    m_ops = QJsonArray();
    m_capture = false;
    QJsonObject body = describe(m_body.get());
    body.remove("k");
    body.remove("t");
    queue({"b", body});
    for (size_t i = 1; i < m_sheets.size(); ++i) {
        queue({"sn"});
        queue({"ss", int(i), m_sheets[i].text});
    }
}

void TSurfaceDocument::queue(QJsonArray op) {
    m_ops.append(std::move(op));
    scheduleFlush();
}

// One timer at a time, so every operation queued in the same turn joins one batch.
void TSurfaceDocument::scheduleFlush() {
    if (m_flushScheduled || !m_complete)
        return;
    m_flushScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_flushScheduled = false;
        flush();
    });
}

// Batch numbers rise by one per batch; an "applied" message's seq is passed on as batchApplied.
void TSurfaceDocument::flush() {
    if (m_ops.isEmpty() || !m_complete)
        return;
    QJsonArray ops;
    ops.swap(m_ops);
    ++m_batchSeq;
    Q_EMIT batchReady(ops, m_batchSeq);
}

// Recursive over the subtree; duplicate ids each get an entry under the same id.
void TSurfaceDocument::attachTree(SurfaceNode* node) {
    node->attached = true;
    m_byKey.insert(node->key, node);
    if (!node->id.isEmpty())
        m_byId[node->id].append(node);
    for (auto& c : node->content)
        if (c.node)
            attachTree(c.node.get());
}

void TSurfaceDocument::detachTree(SurfaceNode* node) {
    node->attached = false;
    m_byKey.remove(node->key);
    if (!node->id.isEmpty()) {
        auto it = m_byId.find(node->id);
        if (it != m_byId.end()) {
            it->removeAll(node);
            if (it->isEmpty())
                m_byId.erase(it);
        }
    }
    for (auto& c : node->content)
        if (c.node)
            detachTree(c.node.get());
}

// The node moves from its old id's list to the new one; an id list that becomes empty is erased.
void TSurfaceDocument::indexId(SurfaceNode* node, const QString& oldId, const QString& newId) {
    if (!oldId.isEmpty()) {
        auto it = m_byId.find(oldId);
        if (it != m_byId.end()) {
            it->removeAll(node);
            if (it->isEmpty())
                m_byId.erase(it);
        }
    }
    if (!newId.isEmpty())
        m_byId[newId].append(node);
}

// Keys go out as JSON numbers; style and attributes as flat [name, value, ...] arrays; content as
// an array of strings and child descriptions in document order.
QJsonObject TSurfaceDocument::describe(const SurfaceNode* node) const {
    QJsonObject d;
    d["k"] = double(node->key);
    d["t"] = node->tag;
    if (!node->id.isEmpty())
        d["i"] = node->id;
    if (!node->className.isEmpty())
        d["c"] = node->className;
    if (!node->style.isEmpty()) {
        QJsonArray s;
        for (const auto& p : node->style) {
            s.append(p.first);
            s.append(p.second);
        }
        d["s"] = s;
    }
    if (!node->attrs.isEmpty()) {
        QJsonArray a;
        for (const auto& p : node->attrs) {
            a.append(p.first);
            a.append(p.second);
        }
        d["a"] = a;
    }
    if (!node->content.empty()) {
        QJsonArray x;
        for (const auto& c : node->content) {
            if (c.node)
                x.append(describe(c.node.get()));
            else
                x.append(c.raw);
        }
        d["x"] = x;
    }
    return d;
}

// A field the message leaves out keeps its previous value.
void TSurfaceDocument::takeMetrics(const QJsonObject& m) {
    if (m.isEmpty())
        return;
    m_metrics.clientWidth = m.value("cw").toInt(m_metrics.clientWidth);
    m_metrics.clientHeight = m.value("ch").toInt(m_metrics.clientHeight);
    m_metrics.scrollLeft = m.value("sl").toInt(m_metrics.scrollLeft);
    m_metrics.scrollTop = m.value("st").toInt(m_metrics.scrollTop);
    m_metrics.offsetWidth = m.value("ow").toInt(m_metrics.offsetWidth);
    m_metrics.offsetHeight = m.value("oh").toInt(m_metrics.offsetHeight);
}

void TSurfaceDocument::receiveMessage(const QJsonObject& message) {
    const QString kind = message.value("kind").toString();
    // Metrics are taken from every message before it is handled, so an event's page coordinates
    // use the newest scroll offsets.
    takeMetrics(message.value("m").toObject());
    if (kind == "ready") {
        setComplete(true);
        Q_EMIT metricsChanged();
        Q_EMIT pageReady();
    } else if (kind == "applied") {
        Q_EMIT batchApplied(quint64(message.value("seq").toDouble()));
    } else if (kind == "metrics") {
        Q_EMIT metricsChanged();
    } else if (kind == "event") {
        // Events that arrive before the page is ready are dropped.
        if (!m_complete)
            return;
        static const QHash<QString, SurfaceEventType> types = {
            {"mousedown", SurfaceEventType::MouseDown},
            {"mousemove", SurfaceEventType::MouseMove},
            {"mouseup", SurfaceEventType::MouseUp},
            {"mouseover", SurfaceEventType::MouseOver},
            {"mouseout", SurfaceEventType::MouseOut},
            {"dblclick", SurfaceEventType::DoubleClick},
            {"contextmenu", SurfaceEventType::ContextMenu},
            {"keydown", SurfaceEventType::KeyDown},
            {"keyup", SurfaceEventType::KeyUp},
        };
        auto t = types.constFind(message.value("type").toString());
        if (t == types.constEnd())
            return;
        TSurfaceEvent e;
        e.type = *t;
        // An element the editor has removed since the page sent the event
        // stands for the body: the event lands where nothing is any more.
        e.target = elementByKey(quint64(message.value("target").toDouble()));
        // Only the body and partner boxes are targets; any other element, or one no longer in the
        // page, gives the body, while source keeps the element actually hit.
        if (e.target.isNull() ||
            (!e.target.isBody() && e.target.className().toUpper() != "COMPARTNER"))
            e.target = body();
        e.source = elementByKey(quint64(message.value("source").toDouble()));
        if (e.source.isNull())
            e.source = e.target;
        e.clientX = message.value("cx").toInt();
        e.clientY = message.value("cy").toInt();
        e.screenX = message.value("sx").toInt();
        e.screenY = message.value("sy").toInt();
        e.button = message.value("button").toInt();
        e.shiftKey = message.value("shift").toBool();
        e.ctrlKey = message.value("ctrl").toBool();
        e.altKey = message.value("alt").toBool();
        e.keyCode = message.value("key").toInt();
        // Example: clientX 30 with scrollLeft 100 gives pageX 130.
        e.pageX = e.clientX + m_metrics.scrollLeft;
        e.pageY = e.clientY + m_metrics.scrollTop;
        Q_EMIT surfaceEvent(e);
    }
}
