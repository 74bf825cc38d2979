/*
 * Keeps the link styles of a site: a "css" element whose children are named styles, each holding
 * one child element per link state (link, hover, active, visited) with font attributes.
 * TXMLWebCssObject reads and writes one state at a time through TCssFontInfo and turns its states
 * into CSS rules. TXMLWebCssStyle owns one wrapper per child of its element in the same order;
 * Reload rebuilds them from the element, and AddStyle and RemoveStyle change element and wrappers
 * together. CssText joins the rules of all styles into one style block for a page.
 */
#include "model/dwWebCssStyle.h"

#include "model/dwWebComponent.h"

namespace {
// Indexed by state code; these are also the element names stateElement looks up and NewStyle
// creates.
const char* const kStateNames[kCssStateCount] = {"link", "hover", "active", "visited"};
// The order in which rules are written and states compared.
const int kRuleOrder[kCssStateCount] = {csLink, csVisited, csActive, csHover};
const char* const kCrLf = "\r\n";
} // namespace

QString CssStateName(int state) {
    // An out-of-range state gives "link".
    return QString::fromLatin1(kStateNames[state >= 0 && state < kCssStateCount ? state : 0]);
}

// A default state has nothing to write, so ClassCss skips it and a style with only default states
// produces no rule.
bool TCssFontInfo::IsDefault() const {
    return size == 0 && color == clNone && bgColor == clNone && fontName.isEmpty() &&
           decorations.isEmpty();
}

bool TCssFontInfo::operator==(const TCssFontInfo& other) const {
    return size == other.size && color == other.color && bgColor == other.bgColor &&
           fontName == other.fontName && decorations == other.decorations;
}

// ---------------------------------------------------------- TXMLWebCssObject

XmlElement TXMLWebCssObject::Node() const {
    if (m_node.isNull())
        throw AssertionError("Css Object is NULL.");
    return m_node;
}

void TXMLWebCssObject::SetNode(const XmlElement& node) {
    if (node.isNull())
        throw AssertionError("Null Css Node");
    m_node = node;
}

QString TXMLWebCssObject::Name() const {
    return GetAttr(m_node, "cssname");
}

void TXMLWebCssObject::SetName(const QString& name) {
    SetAttr(m_node, "cssname", name);
}

XmlElement TXMLWebCssObject::stateElement(int state) const {
    // An out-of-range state or a missing child gives a null element, which makes ReadState leave
    // info untouched and WriteState do nothing.
    if (state < 0 || state >= kCssStateCount)
        return XmlElement();
    return m_node.selectSingleNode(QString::fromLatin1(kStateNames[state]));
}

void TXMLWebCssObject::ReadState(int state, TCssFontInfo& info) const {
    if (m_node.isNull())
        throw AssertionError("CssObject is NULL.");
    const XmlElement e = stateElement(state);
    if (e.isNull())
        return;
    // Each field is overwritten, so the caller's previous values survive only when the state child
    // is missing; State starts from a default info, so a missing child reads as default.
    info.fontName = GetAttr(e, "fontname");
    info.decorations = GetAttr(e, "fontstyle");
    info.size = GetIntAttr(e, "fontsize");
    info.color = HtmlToColor(GetAttr(e, "fontcolor"));
    info.bgColor = HtmlToColor(GetAttr(e, "bgcolor"));
}

void TXMLWebCssObject::WriteState(int state, const TCssFontInfo& info) {
    // Only an existing state child is written; none is ever created here.
    XmlElement e = stateElement(state);
    if (e.isNull())
        return;
    SetAttr(e, "fontname", info.fontName);
    SetAttr(e, "fontstyle", info.decorations);
    SetIntAttr(e, "fontsize", info.size);
    SetAttr(e, "fontcolor", ColorToHtml(info.color));
    SetAttr(e, "bgcolor", ColorToHtml(info.bgColor));
}

TCssFontInfo TXMLWebCssObject::State(int state) const {
    TCssFontInfo info;
    ReadState(state, info);
    return info;
}

// E.g. name "menu" with a visited state of font "Arial", size 12 and decorations "BU" gives
// "a.menu:visited{font-family:Arial;font-size:12px;text-decoration: underline blink;}" plus CR LF;
// without a name the selector is "a:visited".
QString TXMLWebCssObject::ClassCss() const {
    QString out;
    const QString name = Name();
    for (int state : kRuleOrder) {
        const TCssFontInfo f = State(state);
        if (f.IsDefault())
            continue;
        out += QStringLiteral("a");
        if (!name.isEmpty())
            out += QLatin1Char('.') + name;
        out += QLatin1Char(':') + CssStateName(state) + QLatin1Char('{');
        if (!f.fontName.isEmpty())
            out += QStringLiteral("font-family:") + f.fontName + QLatin1Char(';');
        if (f.size != 0)
            out += QStringLiteral("font-size:") + QString::number(f.size) + QStringLiteral("px;");
        if (f.color != clNone)
            out += QStringLiteral("color:") + ColorToHtml(f.color) + QLatin1Char(';');
        if (f.bgColor != clNone)
            out += QStringLiteral("background:") + ColorToHtml(f.bgColor) + QLatin1Char(';');
        if (!f.decorations.isEmpty()) {
            static const struct {
                char letter;
                const char* text;
            } decorations[] = {{'N', " none"},
                               {'U', " underline"},
                               {'T', " line-through"},
                               {'L', " overline"},
                               {'B', " blink"}};
            out += QStringLiteral("text-decoration:");
            // Words follow the table's order, not the order of letters in the string; letters not
            // in the table are ignored.
            for (const auto& d : decorations)
                if (f.decorations.contains(QLatin1Char(d.letter)))
                    out += QString::fromLatin1(d.text);
            out += QLatin1Char(';');
        }
        out += QLatin1Char('}') + QString::fromLatin1(kCrLf);
    }
    return out;
}

bool TXMLWebCssObject::SameStyle(const TXMLWebCssObject& other) const {
    // All four states are compared field by field, including missing children read as default; the
    // style names are not compared.
    for (int state : kRuleOrder)
        if (!(State(state) == other.State(state)))
            return false;
    return true;
}

// ----------------------------------------------------------- TXMLWebCssStyle

std::unique_ptr<TXMLWebCssStyle> TXMLWebCssStyle::PrivateCopyOf(const TXMLWebCssStyle& other) {
    // The copy gets its own document whose "css" element is a child of the root, as Assign
    // requires; the result of Assign is not checked, so a failed assign leaves an empty sheet.
    XmlDocument doc;
    doc.loadText(QStringLiteral("<site><css/></site>"));
    auto copy = std::make_unique<TXMLWebCssStyle>();
    copy->SetNode(doc.documentElement().firstChild());
    copy->Assign(other);
    return copy;
}

void TXMLWebCssStyle::SetNode(const XmlElement& cssElement) {
    m_node = cssElement;
    Reload();
}

void TXMLWebCssStyle::Reload() {
    // The old wrappers are destroyed, so every pointer returned earlier by Item or FindStyle
    // becomes invalid.
    m_styles.clear();
    if (m_node.isNull())
        return;
    for (const XmlElement& child : m_node.childElements())
        m_styles.push_back(std::make_unique<TXMLWebCssObject>(child));
}

TXMLWebCssObject* TXMLWebCssStyle::Item(int index) const {
    if (index < 0 || index >= Count())
        throw AssertionError("Invalid Css Index");
    // The pointer stays owned by this sheet and lives only until the next Reload or removal of
    // that style.
    return m_styles[size_t(index)].get();
}

std::unique_ptr<TXMLWebCssObject> TXMLWebCssStyle::NewStyle() {
    if (m_node.isNull())
        throw AssertionError("QLV File Is NULL");
    XmlDocument doc = m_node.ownerDocument();
    // The new "a" element is made in this sheet's document with one empty child per state but is
    // not attached and has no "cssname" until the caller sets one and passes it to AddStyle.
    XmlElement a = doc.createElement("a");
    for (const char* state : kStateNames)
        a.appendChild(doc.createElement(QString::fromLatin1(state)));
    return std::make_unique<TXMLWebCssObject>(a);
}

int TXMLWebCssStyle::AddStyle(std::unique_ptr<TXMLWebCssObject> style) {
    if (!style || !style->HasNode() || m_node.isNull())
        return -1;
    // The wrapper is pointed at the node appendChild returns, so it refers to the element now in
    // the sheet. Returns the new index, or -1 for a null style, a style without element or a sheet
    // without element.
    style->SetNode(m_node.appendChild(style->Node()));
    m_styles.push_back(std::move(style));
    return Count() - 1;
}

int TXMLWebCssStyle::RemoveStyle(const TXMLWebCssObject* style) {
    if (!style || !style->HasNode())
        return -1;
    for (size_t i = 0; i < m_styles.size(); ++i) {
        // A match is the same wrapper or any wrapper over the same element; the element is removed
        // only when it is a direct child of this sheet, and the old index is returned.
        if (m_styles[i].get() == style || m_styles[i]->Node() == style->Node()) {
            XmlElement e = m_styles[i]->Node();
            m_styles.erase(m_styles.begin() + std::ptrdiff_t(i));
            if (e.parentNode() == m_node)
                m_node.removeChild(e);
            return int(i);
        }
    }
    return -1;
}

TXMLWebCssObject* TXMLWebCssStyle::FindStyle(const QString& name) const {
    // First match ignoring case; null when no style has that name.
    for (const auto& s : m_styles)
        if (s->Name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

QString TXMLWebCssStyle::CssText() const {
    QString rules;
    for (const auto& s : m_styles)
        rules += s->ClassCss();
    // With no rule at all no empty style block is written.
    if (rules.isEmpty())
        return QString("");
    return QStringLiteral("<style type=\"text/css\">") + QString::fromLatin1(kCrLf) + rules +
           QStringLiteral("</style>") + QString::fromLatin1(kCrLf);
}

bool TXMLWebCssStyle::Assign(const TXMLWebCssStyle& other) {
    if (&other == this || other.m_node.isNull() || m_node.isNull())
        return false;
    if (other.m_node == m_node)
        return false;
    try {
        XmlElement parent = m_node.parentNode();
        const XmlElement root = m_node.ownerDocument().documentElement();
        // The sheet can only be replaced when its element sits directly under the document root;
        // self, null or shared elements, another parent or an XmlError all return false with
        // nothing changed.
        if (parent.isNull() || !(parent == root))
            return false;
        // A copy of a node of this very document is made here first, so the
        // other sheet's element stays where it is.
        XmlElement source = other.m_node;
        if (source.ownerDocument() == m_node.ownerDocument())
            source = source.cloneNode(true);
        XmlElement placed = parent.replaceChild(source, m_node);
        m_node = placed;
        Reload();
        return true;
    } catch (const XmlError&) {
        return false;
    }
}

void TXMLWebCssStyle::MergeStyles(const XmlElement& foreignCss) {
    if (foreignCss.isNull() || m_node.isNull())
        return;
    TXMLWebCssStyle foreign;
    foreign.SetNode(foreignCss);
    for (int i = 0; i < foreign.Count(); ++i) {
        const TXMLWebCssObject* f = foreign.Item(i);
        QString name = f->Name();
        bool present = false;
        // Looks for a free name or an identical style under the same name; a differing style of
        // that name makes the foreign one move on to the next name. Styles added earlier in this
        // merge are seen here, so two foreign styles of one name end up with different names.
        while (const TXMLWebCssObject* own = FindStyle(name)) {
            if (own->SameStyle(*f)) {
                present = true;
                break;
            }
            name = IncrementName(name);
        }
        if (present)
            continue;
        XmlElement source = f->Node();
        if (source.ownerDocument() == m_node.ownerDocument())
            source = source.cloneNode(true);
        auto added = std::make_unique<TXMLWebCssObject>(source);
        if (AddStyle(std::move(added)) >= 0)
            m_styles.back()->SetName(name);
    }
    // Rebuilding the wrappers here invalidates any pointer taken before the merge.
    Reload();
}
