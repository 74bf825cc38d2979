/*
 * Loads the navigation bar style library, an XML document with a "NavBar" root, into categories of
 * designs. Each design is read lazily for its preview sheet and for variants, which are rectangles
 * on that sheet. The library keeps the XmlDocument alive, so the XmlElement handles in its
 * categories and designs stay usable until the next Load or Clear. A variant element chosen by the
 * editor is decoded by CachedVariantPictures into GIF files in a cache folder. ApplyNavVariant
 * then gives those files and the design's orientation to a TNavBar.
 */
#include "graphics/cwNavLibrary.h"

#include "common/gwBase64.h"
#include "common/gwCommonFunc.h"
#include "common/UserError.h"
#include "graphics/cwNavBar.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <stdexcept>

namespace {

// The Base64 text held by the first child of element ('' when that child is
// not text).
QString FirstChildText(const XmlElement& element) {
    if (element.isNull())
        return QString();
    const XmlElement first = element.firstChild();
    return first.isText() ? first.text() : QString();
}

// The picture text of the variant's child "inActive" or "MouseOver".
QString PictureText(const XmlElement& variant, const char* kind) {
    return FirstChildText(variant.selectSingleNode(QString::fromLatin1(kind)));
}

QString CachePicture(const QString& text, const QString& path) {
    // Blank text means there is no picture of this kind.
    if (text.trimmed().isEmpty())
        return QString();
    // An existing cache file is used without decoding, even if the text has changed since it was
    // written.
    if (FileExists(path))
        return path;
    // Text without a single Base64 digit would leave an empty picture in
    // the cache for good: it counts as no picture.
    if (DecodeBase64Loose(text).isEmpty())
        return QString();
    if (!DecodeBase64ToFile(text, path))
        throw UserError(QStringLiteral("The button picture %1 could not be written.").arg(path));
    return path;
}

} // namespace

QString NavLabel(const XmlElement& element) {
    if (!element.hasAttribute("name"))
        return QStringLiteral("Error");
    return element.getAttribute("name");
}

// ------------------------------------------------------------------ design

QImage TNavDesign::PreviewSheet() const {
    const QByteArray bytes =
        DecodeBase64Loose(FirstChildText(Node.selectSingleNode("PreviewData")));
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

std::vector<TNavVariant> TNavDesign::Variants() const {
    std::vector<TNavVariant> out;
    for (const XmlElement& item : Node.selectNodes("Item")) {
        TNavVariant v;
        v.Id = item.getAttribute("id");
        // Missing mask attributes read as whatever GetIntAttr yields, so an item may get an empty
        // rectangle that Contains never matches.
        v.Left = GetIntAttr(item, "maskleft");
        v.Top = GetIntAttr(item, "masktop");
        v.Right = GetIntAttr(item, "maskright");
        v.Bottom = GetIntAttr(item, "maskbottom");
        out.push_back(v);
    }
    return out;
}

int TNavDesign::VariantAt(int x, int y) const {
    const std::vector<TNavVariant> variants = Variants();
    for (size_t i = 0; i < variants.size(); ++i)
        if (variants[i].Contains(x, y))
            return int(i);
    return -1;
}

XmlElement TNavDesign::FindVariant(const QString& id) const {
    // Only direct children are searched, and any element with a matching id counts, not only
    // "Item".
    for (const XmlElement& child : Node.childNodes())
        if (child.isElement() && child.hasAttribute("id") && child.getAttribute("id") == id)
            return child;
    return XmlElement();
}

// ----------------------------------------------------------------- library

bool TNavLibrary::Load(const QString& path) {
    // Clearing first means that each failure path below leaves an empty library.
    Clear();
    if (!FileExists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadBytes(file.readAll());
}

bool TNavLibrary::LoadBytes(const QByteArray& bytes) {
    Clear();
    // A nonzero result from loadBytes is taken as a parse failure.
    if (m_doc.loadBytes(bytes) != 0)
        return false;
    return Build();
}

void TNavLibrary::Clear() {
    m_categories.clear();
    m_doc = XmlDocument();
}

bool TNavLibrary::Build() {
    const XmlElement root = m_doc.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String("NavBar")) {
        Clear();
        return false;
    }
    // getElementsByTagName also finds nested categories, which is why the inner loop skips them.
    for (const XmlElement& category : root.getElementsByTagName("Category")) {
        TNavCategory c;
        c.Node = category;
        c.Name = NavLabel(category);
        for (const XmlElement& design : category.childNodes()) {
            // A category inside a category is listed on its own, not as a
            // design of the outer one.
            if (!design.isElement() || design.tagName() == QLatin1String("Category"))
                continue;
            TNavDesign d;
            d.Node = design;
            d.Name = NavLabel(design);
            d.Style = design.getAttribute("style");
            c.Designs.push_back(d);
        }
        m_categories.push_back(c);
    }
    return true;
}

const TNavDesign* TNavLibrary::FindDesign(const QString& name) const {
    for (const TNavCategory& c : m_categories)
        for (const TNavDesign& d : c.Designs)
            if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &d;
    return nullptr;
}

QString NavLibraryFile(const QString& componentFolder) {
    return IncludeTrailingSlash(componentFolder) + "navbar/all.nav";
}

// ------------------------------------------------------------------ cache

TNavVariantPictures CachedVariantPictures(const XmlElement& variant, const QString& cacheFolder) {
    TNavVariantPictures out;
    if (variant.isNull())
        return out;
    out.Id = variant.getAttribute("id");
    const QString normalText = PictureText(variant, "inActive");
    const QString overText = PictureText(variant, "MouseOver");
    // When both pictures are blank, only the id is returned, and no folder is checked or created.
    if (normalText.trimmed().isEmpty() && overText.trimmed().isEmpty())
        return out;
    // The id comes from a data file: it must stay a plain file name.
    if (out.Id.isEmpty() || !IsSafeFileName(out.Id + "in.gif"))
        throw UserError(
            QStringLiteral("The navigation bar style \"%1\" has no usable id.").arg(out.Id));
    const QString folder = IncludeTrailingSlash(cacheFolder);
    if (!DirExists(folder) && !ForceDirectories(folder))
        throw UserError(QStringLiteral("The folder %1 could not be created.").arg(folder));
    out.NormalPath = CachePicture(normalText, folder + out.Id + "in.gif");
    out.MouseOverPath = CachePicture(overText, folder + out.Id + "over.gif");
    return out;
}

TNavVariantPictures ApplyNavVariant(TNavBar& bar, const XmlElement& variant,
                                    const QString& cacheFolder) {
    const TNavVariantPictures pictures = CachedVariantPictures(variant, cacheFolder);
    if (variant.isNull())
        return pictures;
    // The design is the variant's parent element. Any style except "false" makes the bar vertical.
    const XmlElement design = variant.parentNode();
    bar.SetVertical(design.getAttribute("style") != QLatin1String("false"));
    // The normal picture is set first so that the mouse-over fallback sees the new normal path. An
    // empty mouse-over path with an existing normal file shows the normal picture in both states.
    bar.SetNormalPicture(pictures.NormalPath);
    bar.SetMouseOverPicture(pictures.MouseOverPath);
    return pictures;
}
