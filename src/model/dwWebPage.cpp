#include "model/dwWebPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cstring>

// Used both as a QString prefix and as raw bytes compared with strncmp, so it must stay plain
// ASCII.
const char* const kPackedPrefix = "DOV://";

TXMLWebPage::TXMLWebPage(const AppContext& context, TXMLWebSite* site)
    : m_context(&context), m_site(site), m_history(context.folders.workFolder) {}

TXMLWebPage::~TXMLWebPage() = default;

// ------------------------------------------------------------------ binding

void TXMLWebPage::CreateIn(XmlDocument document) {
    XmlElement page = document.createElement("page");
    page.appendChild(document.createElement("body"));
    AttachNode(page);
}

void TXMLWebPage::AttachNode(const XmlElement& pageElement) {
    if (pageElement.isNull())
        throw AssertionError("Empty Page Node");
    // Only the first "body" child is used; any later ones are not wrapped.
    XmlElement body = pageElement.selectSingleNode("body");
    if (body.isNull()) {
        XmlElement page = pageElement;
        XmlElement created = page.ownerDocument().createElement("body");
        body = page.insertBefore(created, page.firstChild());
    }
    // Both members are set before RefreshComponents, which reads m_bodyNode to build the wrappers.
    m_pageNode = pageElement;
    m_bodyNode = body;
    // Wrappers of the previous elements must not outlive them.
    RefreshComponents();
}

XmlElement TXMLWebPage::PageNode() const {
    if (m_pageNode.isNull())
        throw AssertionError("Component is NULL.");
    return m_pageNode;
}

XmlElement TXMLWebPage::BodyNode() const {
    if (m_bodyNode.isNull())
        throw AssertionError("Component is NULL.");
    return m_bodyNode;
}

void TXMLWebPage::RefreshComponents() {
    m_components.clear();
    if (m_bodyNode.isNull())
        return;
    const std::vector<XmlElement> children = m_bodyNode.childElements();
    m_components.reserve(children.size());
    for (const XmlElement& child : children)
        m_components.push_back(std::make_unique<TXMLWebComponent>(child));
}

void TXMLWebPage::ReplaceBody(const XmlElement& body) {
    // m_bodyNode takes the element that replaceChild returns, and the wrappers of the old body's
    // children are rebuilt from it.
    m_bodyNode = m_pageNode.replaceChild(body, m_bodyNode);
    RefreshComponents();
}

QString TXMLWebPage::PageFileName() const {
    const QString ext = Ext();
    // Plain concatenation: name "index" with ext ".htm" gives "index.htm"; with no "ext" the
    // setting is appended instead.
    return Name() + (ext.isEmpty() ? m_context->settings.DefaultPageExt : ext);
}

// --------------------------------------------------------------- components

TXMLWebComponent* TXMLWebPage::ComponentAt(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw AssertionError("Invalid Component Node");
    return m_components[size_t(index)].get();
}

int TXMLWebPage::IndexOfComponent(const TXMLWebComponent* component) const {
    if (!component)
        return -1;
    // A pointer match is tried first because it is cheapest; the second pass finds a different
    // wrapper of the same element.
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i].get() == component)
            return int(i);
    if (!component->HasNode())
        return -1;
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i]->Node() == component->Node())
            return int(i);
    return -1;
}

std::unique_ptr<TXMLWebComponent> TXMLWebPage::NewComponent(int type) {
    XmlElement e = BodyNode().ownerDocument().createElement("Component");
    auto c = std::make_unique<TXMLWebComponent>(e);
    c->SetIntAttr("type", type);
    c->SetAttr("id", UniqueComponentId(type));
    // The count before the component is added is the top of the stack: with zorders 0 to 2 on the
    // page, the new one gets 3.
    c->SetIntAttr("zorder", ComponentCount());
    c->SetAttr("filename", TickName(ComponentTypeName(type), QString("")));
    return c;
}

int TXMLWebPage::AddComponent(std::unique_ptr<TXMLWebComponent> component) {
    if (!component || !component->HasNode())
        return -1;
    // The wrapper is rebound to the element appendChild returns, so it points at the node actually
    // in the body.
    component->SetNode(BodyNode().appendChild(component->Node()));
    m_components.push_back(std::move(component));
    return ComponentCount() - 1;
}

int TXMLWebPage::RemoveComponent(const TXMLWebComponent* component) {
    const int index = IndexOfComponent(component);
    if (index < 0)
        return -1;
    // The element is taken before erase, because erase frees the wrapper that holds it.
    const XmlElement e = m_components[size_t(index)]->Node();
    m_components.erase(m_components.begin() + index);
    // An element that has already left the body is only dropped from the list.
    if (e.parentNode() == m_bodyNode)
        m_bodyNode.removeChild(e);
    return index;
}

TXMLWebComponent* TXMLWebPage::FindComponent(const QString& id) const {
    for (const auto& c : m_components)
        if (c->Id().compare(id, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

namespace {
// The first prefix + 1, 2, 3 ... that no component has as its id, ignoring
// case. The ids are gathered once: looking each candidate up on the page took
// half a second for an insertion on a page of 5000 components.
QString firstFreeId(const std::vector<std::unique_ptr<TXMLWebComponent>>& components,
                    const QString& prefix) {
    // Only ids starting with the prefix can equal a candidate, so only those are stored,
    // case-folded so "Image2" and "image2" count as one.
    QSet<QString> taken;
    for (const auto& c : components) {
        const QString id = c->Id();
        if (id.startsWith(prefix, Qt::CaseInsensitive))
            taken.insert(id.toCaseFolded());
    }
    // Ends because the set is finite: with ids "Image1" and "image2" and prefix "Image", the loop
    // returns "Image3".
    for (long long n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!taken.contains(candidate.toCaseFolded()))
            return candidate;
    }
}
} // namespace

QString TXMLWebPage::UniqueComponentId(int type) const {
    return firstFreeId(m_components, ComponentTypeName(type));
}

QString TXMLWebPage::UniqueFormItemName(int formType) const {
    return firstFreeId(m_components, FormItemTypeName(formType));
}

// ------------------------------------------------------------------ z-order

void TXMLWebPage::BringForward(TXMLWebComponent* component) {
    if (!component)
        return;
    // Swaps zorders with the component exactly one above: z 2 and another at 3 become 3 and 2;
    // when no component holds z+1, nothing changes.
    const int z = component->ZOrder();
    for (const auto& c : m_components) {
        // A second wrapper of the same element is skipped as well, so a component never swaps with
        // itself.
        if (c.get() != component && !(c->Node() == component->Node()) && c->ZOrder() == z + 1) {
            c->SetZOrder(z);
            component->SetZOrder(z + 1);
            return;
        }
    }
}

void TXMLWebPage::SendBackward(TXMLWebComponent* component) {
    if (!component)
        return;
    // Mirror of BringForward: swaps with the component at z-1, or does nothing when there is none.
    const int z = component->ZOrder();
    for (const auto& c : m_components) {
        if (c.get() != component && !(c->Node() == component->Node()) && c->ZOrder() == z - 1) {
            c->SetZOrder(z);
            component->SetZOrder(z - 1);
            return;
        }
    }
}

void TXMLWebPage::BringToFront(TXMLWebComponent* component) {
    if (!component)
        return;
    // Everything above the component moves down one and it takes ComponentCount()-1: zorders
    // 0,1,2,3 with 1 moved give 0,1,2 to the others and 3 to it. A gapless 0..n-1 numbering stays
    // gapless.
    const int z = component->ZOrder();
    for (const auto& c : m_components)
        if (c.get() != component && !(c->Node() == component->Node()) && c->ZOrder() > z)
            c->SetZOrder(c->ZOrder() - 1);
    component->SetZOrder(ComponentCount() - 1);
}

void TXMLWebPage::SendToBack(TXMLWebComponent* component) {
    if (!component)
        return;
    // Everything below moves up one and the component takes 0.
    const int z = component->ZOrder();
    for (const auto& c : m_components)
        if (c.get() != component && !(c->Node() == component->Node()) && c->ZOrder() < z)
            c->SetZOrder(c->ZOrder() + 1);
    component->SetZOrder(0);
}

// ------------------------------------------------------------------ look-ups

void TXMLWebPage::ListForms(QStringList& list) const {
    for (const auto& c : m_components)
        if (c->Type() == ctForm && c->FormType() == fiForm)
            list << c->Id() << c->GetAttr("formname");
}

void TXMLWebPage::ListBookmarks(QStringList& list) const {
    for (const auto& c : m_components)
        if (c->Type() == ctBookmark)
            list << c->GetAttr("bookname");
}

void TXMLWebPage::RecordChange(const QString& caption) {
    m_history.Push(caption, 2, *this);
}

// ----------------------------------------------------------------- resources

std::vector<TResourceRef> TXMLWebPage::ResourceRefs() const {
    std::vector<TResourceRef> refs;
    // An empty mirror means the reference has no second attribute to keep equal.
    auto add = [&refs](const XmlElement& e, const char* attr, const char* mirror = "") {
        refs.push_back({e, QLatin1StringView(attr), QLatin1StringView(mirror)});
    };
    for (const auto& c : m_components) {
        const XmlElement e = c->Node();
        switch (c->Type()) {
        case ctImage:
            add(e, "src", "previewfile");
            break;
        case ctShape:
        case ctRoundRect:
        case ctEllipse:
            // Only a negative fillstyle makes fillimage a file reference.
            if (c->GetIntAttr("fillstyle") < 0)
                add(e, "fillimage");
            break;
        case ctNav:
            add(e, "normalimage");
            add(e, "mouseoverimage");
            add(e, "mouseoversound");
            break;
        case ctFlash:
        case ctEmbed:
            add(e, "src");
            break;
        case ctJs: {
            const int kind = c->GetIntAttr("jspaser");
            if (kind == 2 || kind == 4)
                add(e, "jsimagesrc", "jspreview");
            break;
        }
        case ctHr:
            if (c->GetIntAttr("usimage") == 1)
                add(e, "src", "previewfile");
            break;
        case ctRollImg:
            add(e, "src", "previewfile");
            add(e, "preloadimg", "preloadpreviewfile");
            add(e, "mouseoversound");
            break;
        case ctForm:
            if (c->FormType() == fiImage)
                add(e, "src", "previewfile");
            break;
        default:
            break;
        }
    }
    // The body's two references are listed on every page, after all components.
    add(m_bodyNode, "bgimage", "bgpreview");
    add(m_bodyNode, "bgsound", "bgspreview");
    return refs;
}

namespace {
// The path a "DOV://" address names under siteFolder, or '' when the value is
// not such an address or names nothing usable.
QString resolvePacked(const QString& value, const QString& siteFolder) {
    const QString prefix = QString::fromLatin1(kPackedPrefix);
    if (!value.startsWith(prefix))
        return QString();
    QStringList parts;
    for (const QString& part : value.mid(prefix.size()).split(QRegularExpression("[\\\\/]")))
        if (IsSafeFileName(part))
            parts << part;
    // Nothing usable is left, so the caller keeps the attribute unchanged.
    if (parts.isEmpty())
        return QString();
    return IncludeTrailingSlash(siteFolder) + parts.join(QLatin1Char('/'));
}

QString cleanFolder(const QString& folder) {
    // Made absolute, cleaned and ended by a slash, so two spellings of one folder compare equal as
    // strings.
    return IncludeTrailingSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}
} // namespace

void TXMLWebPage::ResolveResources(const QString& siteFolder) {
    // Most pages hold no packed address at all: that is told from one pass
    // over the attributes, without building the list of references.
    bool packed = m_bodyNode.anyAttributeStartsWith(kPackedPrefix);
    for (size_t i = 0; !packed && i < m_components.size(); ++i)
        packed = m_components[i]->Node().anyAttributeStartsWith(kPackedPrefix);
    if (!packed)
        return;
    // Computed once for the strncmp on every attribute value.
    const size_t prefixSize = std::strlen(kPackedPrefix);
    for (TResourceRef& ref : ResourceRefs()) {
        // The mirror is resolved on its own, since it may hold its own packed address.
        for (QLatin1StringView attr : {ref.attr, ref.mirror}) {
            if (attr.isEmpty())
                continue;
            // Most values are not packed addresses: told without a QString.
            const char* value = ref.element.attributeBytes(attr);
            if (!value || std::strncmp(value, kPackedPrefix, prefixSize) != 0)
                continue;
            // Non-empty paths only: an unresolvable address stays as it was.
            const QString path = resolvePacked(QString::fromUtf8(value), siteFolder);
            if (!path.isEmpty())
                SetAttr(ref.element, attr, path);
        }
    }
}

bool SameFileContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    // A file that cannot be opened counts as different.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    // Equal sizes mean both reads return chunks of the same length, so the chunks line up.
    if (fa.size() != fb.size())
        return false;
    constexpr qint64 kChunk = 64 * 1024;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk);
        const QByteArray y = fb.read(kChunk);
        if (x != y)
            return false;
        // Stops if a read returns nothing before atEnd is true, which would otherwise loop
        // forever.
        if (x.isEmpty())
            break;
    }
    return true;
}

void TXMLWebPage::CollectResources(const QString& siteFolder, const QString& folderName,
                                   QStringList& newPairs, QStringList& known) {
    const QString resourceFolder = cleanFolder(IncludeTrailingSlash(siteFolder) + folderName);
    const QString addressHead = QString::fromLatin1(kPackedPrefix) + folderName + QLatin1Char('\\');
    for (TResourceRef& ref : ResourceRefs()) {
        const QString p = GetAttr(ref.element, ref.attr);
        // Empty or missing files keep their attribute unchanged.
        if (p.isEmpty() || !FileExists(p))
            continue;
        const QFileInfo info(p);
        const QString ownName = info.fileName();
        // A "\" cannot stand in the stored form, where it separates.
        QString n = SafeFileName(QString(ownName).replace(QLatin1Char('\\'), QLatin1Char('_')));
        if (n.isEmpty())
            continue;
        QString address;
        // A file already in the resource folder under its own name needs no copy, so it is not
        // added to known or newPairs.
        if (n == ownName && cleanFolder(info.absolutePath()) == resourceFolder) {
            address = addressHead + n;
        } else {
            while (true) {
                int found = -1;
                // known is a flat list of (source, name) pairs, so names are at the odd indices.
                for (int i = 1; i < known.size(); i += 2)
                    if (known[i].compare(n, Qt::CaseInsensitive) == 0) {
                        found = i;
                        break;
                    }
                if (found < 0) {
                    // A file already in the resource folder under that name
                    // belongs to another reference (an earlier packed save,
                    // an export beside it): never copy over it.
                    const QString there = resourceFolder + n;
                    if (FileExists(there) && !SameFileContent(there, p)) {
                        n = IncrementName(n);
                        continue;
                    }
                    // The new pair goes into both lists: known for later references, newPairs for
                    // the files still to be copied.
                    known << p << n;
                    newPairs << p << n;
                    break;
                }
                // The name is taken: it is reused when it stands for the same file or for equal
                // content; otherwise, for example "logo.png" from another folder with other bytes,
                // the name is incremented and checked again.
                const QString source = known[found - 1];
                if (source == p || SameFileContent(source, p))
                    break;
                n = IncrementName(n);
            }
            address = addressHead + n;
        }
        // The mirror gets the same address, so both attributes stay equal.
        SetAttr(ref.element, ref.attr, address);
        if (!ref.mirror.isEmpty())
            SetAttr(ref.element, ref.mirror, address);
    }
}
