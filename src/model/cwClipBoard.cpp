/*
 * Moves page components through a clipboard as XML text. TQuillonClipBoard collects element XML in
 * Buffer. Publish wraps it in a "clipboard" element that carries the source page id, adds a NUL
 * and hands the block to a backend: the system clipboard under the "DOVData" format, or memory.
 * Fetch reads the block back, parses it into ClipDocument and counts its element items, and ItemAt
 * walks them. CopyComponents, CutComponents and PasteComponents drive the order ClearClip,
 * AddNode, Publish on copy and IsEmpty, Fetch, ItemAt on paste.
 */
#include "model/cwClipBoard.h"

#include "common/UserError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <stdexcept>

// The name of the data format used in every QMimeData call of the system backend.
const char* const kClipboardFormat = "DOVData";

// ------------------------------------------------------------- backends

namespace {
// The system clipboard exists only in a graphical application; a tool
// without one gets an error instead of a crash.
QClipboard* SystemClipboard() {
    // qobject_cast also yields null when no application object exists, so that case throws too.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw UserError("The system clipboard needs a graphical application.");
    return QGuiApplication::clipboard();
}
} // namespace

void SystemClipboardBackend::clear() {
    SystemClipboard()->clear();
}

void SystemClipboardBackend::setComponentData(const QByteArray& block) {
    // QClipboard takes ownership of the QMimeData passed to setMimeData, so it is not deleted
    // here.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kClipboardFormat), block);
    SystemClipboard()->setMimeData(mime);
}

bool SystemClipboardBackend::hasComponentData() const {
    const QMimeData* mime = SystemClipboard()->mimeData();
    // mimeData() may be null, for example when the clipboard is unavailable.
    return mime && mime->hasFormat(QString::fromLatin1(kClipboardFormat));
}

QByteArray SystemClipboardBackend::componentData() const {
    const QMimeData* mime = SystemClipboard()->mimeData();
    return mime ? mime->data(QString::fromLatin1(kClipboardFormat)) : QByteArray();
}

bool SystemClipboardBackend::hasText() const {
    const QMimeData* mime = SystemClipboard()->mimeData();
    // Text that is present but empty counts as no text, so Source() reports Nothing rather than
    // PlainText.
    return mime && mime->hasText() && !mime->text().isEmpty();
}

QString SystemClipboardBackend::text() const {
    return SystemClipboard()->text();
}

void MemoryClipboardBackend::clear() {
    m_data.clear();
    m_hasData = false;
    m_text.clear();
}

// Storing component data drops any stored text, so the memory backend never holds both at once.
void MemoryClipboardBackend::setComponentData(const QByteArray& block) {
    m_data = block;
    m_hasData = true;
    m_text.clear();
}

// ------------------------------------------------------------- clipboard

TQuillonClipBoard::TQuillonClipBoard(ClipboardBackend& backend) : m_backend(&backend) {}

void TQuillonClipBoard::ClearClip() {
    Buffer.clear();
    m_backend->clear();
}

void TQuillonClipBoard::AddNode(const XmlElement& element) {
    Buffer += element.xml();
}

// With no earlier ClearClip, Buffer still holds the previous items and they are published again.
// Only &, " and < are escaped: a pageId of a"b becomes a&quot;b.
void TQuillonClipBoard::Publish(const QString& pageId) {
    // The page id goes into an attribute: escape it like any attribute value.
    QString pid = pageId;
    pid.replace('&', "&amp;").replace('"', "&quot;").replace('<', "&lt;");
    const QString text =
        QStringLiteral("<clipboard PID=\"") + pid + QStringLiteral("\">") + Buffer + "</clipboard>";
    QByteArray block = text.toUtf8();
    // Fetch cuts the block at the first NUL, so this terminator never reaches the XML parser.
    block.append('\0');
    m_backend->setComponentData(block);
}

bool TQuillonClipBoard::IsEmpty() const {
    return !m_backend->hasComponentData();
}

PasteSource TQuillonClipBoard::Source() const {
    if (m_backend->hasComponentData())
        return PasteSource::Components;
    if (m_backend->hasText())
        return PasteSource::PlainText;
    return PasteSource::Nothing;
}

// Everything is reset first, so a block that fails to parse, or whose root is not "clipboard",
// leaves ItemCount 0 and SourcePageId "0". Buffer still keeps the raw text.
void TQuillonClipBoard::Fetch() {
    Buffer.clear();
    ItemCount = 0;
    SourcePageId = "0";
    QByteArray block = m_backend->componentData();
    const int nul = int(block.indexOf('\0'));
    if (nul >= 0)
        block.truncate(nul);
    Buffer = QString::fromUtf8(block);
    ClipDocument = XmlDocument();
    if (ClipDocument.loadBytes(block) != 0)
        return; // not XML: nothing to paste
    const XmlElement root = ClipDocument.documentElement();
    if (root.tagName() != QLatin1String("clipboard"))
        return;
    // Only element children are counted. Whitespace and text between items are skipped, exactly as
    // ItemAt skips them.
    for (const XmlElement& child : root.childNodes())
        if (child.isElement())
            ++ItemCount;
    const QString pid = root.getAttribute("PID");
    // A null PID becomes "0", the same value a failed fetch leaves.
    SourcePageId = pid.isNull() ? QString("0") : pid;
}

// Walks the children linearly, counting elements only. Each call costs up to ItemCount steps, and
// an index out of range gives a null element.
XmlElement TQuillonClipBoard::ItemAt(int index) const {
    if (index < 0 || index >= ItemCount)
        return XmlElement();
    int i = 0;
    for (const XmlElement& child : ClipDocument.documentElement().childNodes()) {
        if (!child.isElement())
            continue;
        if (i++ == index)
            return child;
    }
    return XmlElement();
}

// ------------------------------------------------------------ operations

void CopyComponents(TQuillonClipBoard& clip, const TXMLWebPage& page,
                    const std::vector<TXMLWebComponent*>& components) {
    // An empty selection leaves whatever the clipboard already holds.
    if (components.empty())
        return;
    clip.ClearClip();
    // Components without an XML node are skipped without notice. The page id is still published.
    for (const TXMLWebComponent* c : components)
        if (c && c->HasNode())
            clip.AddNode(c->Node());
    clip.Publish(page.Id());
}

void CutComponents(TQuillonClipBoard& clip, TXMLWebPage& page,
                   const std::vector<TXMLWebComponent*>& components) {
    if (components.empty())
        return;
    CopyComponents(clip, page, components);
    // Ids first: wrappers are freed as their components go.
    std::vector<QString> ids;
    for (const TXMLWebComponent* c : components)
        if (c && c->HasNode())
            ids.push_back(c->Id());
    for (const QString& id : ids) {
        // Each component is looked up again by id, because removing one frees its wrapper. An id
        // no longer found is skipped.
        TXMLWebComponent* c = page.FindComponent(id);
        if (!c)
            continue;
        page.BringToFront(c);
        page.RemoveComponent(c);
    }
    // "Cut" is recorded even when no component could be found for removal.
    page.RecordChange("Cut");
}

std::vector<TXMLWebComponent*> PasteComponents(TQuillonClipBoard& clip, TXMLWebPage& page,
                                               const PasteOptions& options) {
    std::vector<TXMLWebComponent*> pasted;
    // IsEmpty looks only at component data, so plain text on the clipboard returns an empty list
    // here.
    if (clip.IsEmpty())
        return pasted;
    clip.Fetch();
    const bool samePage = clip.SourcePageId == page.Id();
    // The menu point is used only for a single item copied from this same page. Two items pasted
    // from the context menu are shifted by 10 instead.
    const bool atMenuPoint = samePage && options.fromContextMenu && clip.ItemCount == 1;
    // finish runs before the throw as well, so components added before a bad item are recorded as
    // one "Paste".
    auto finish = [&] {
        if (!pasted.empty())
            page.RecordChange("Paste");
    };
    for (int i = 0; i < clip.ItemCount; ++i) {
        const XmlElement item = clip.ItemAt(i);
        // Items of other element types are skipped and add nothing to the result.
        if (item.tagName() != QLatin1String("Component"))
            continue;
        bool ok = false;
        const int type = ParseWholeNumber(GetAttr(item, "type"), &ok);
        if (!ok) {
            finish();
            throw UserError(
                QStringLiteral("'%1' is not a valid integer value").arg(GetAttr(item, "type")));
        }
        // A detached copy in the clipboard's document; AddComponent adopts it
        // into the page's document.
        auto wrapper = std::make_unique<TXMLWebComponent>(item.cloneNode(true));
        TXMLWebComponent& c = *wrapper;
        c.SetId(page.UniqueComponentId(type));
        // The new component goes on top. On a page with 5 components it gets z-order 5.
        c.SetZOrder(page.ComponentCount());
        c.SetFileName(TickName(ComponentTypeName(type), ""));
        if (c.Grouped()) {
            c.SetGrouped(false);
            c.SetGroupName("");
        }
        if (type == ctBookmark)
            c.SetAttr("bookname", c.Id());
        // A radio button gets only a fresh id. Other form items get a name that serves as both
        // formname and id.
        if (type == ctForm) {
            const int formType = c.FormType();
            if (formType == fiRadio) {
                c.SetId(page.UniqueFormItemName(fiRadio));
            } else {
                const QString name = page.UniqueFormItemName(formType);
                c.SetAttr("formname", name);
                c.SetId(name);
            }
        }
        if (samePage) {
            if (atMenuPoint) {
                c.SetLeft(options.menuPoint.x());
                c.SetTop(options.menuPoint.y());
            } else {
                c.SetLeft(c.Left() + 10);
                c.SetTop(c.Top() + 10);
            }
        }
        // A negative index means the page did not take the component, so it is left out of the
        // result.
        const int index = page.AddComponent(std::move(wrapper));
        if (index >= 0)
            pasted.push_back(page.ComponentAt(index));
    }
    finish();
    return pasted;
}
