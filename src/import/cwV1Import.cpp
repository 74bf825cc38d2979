#include "import/cwV1Import.h"

#include "common/gwBase64.h"
#include "common/gwCommonFunc.h"
#include "common/UserError.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextComponent.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

// The V1 navigation bar stored its button targets as numbers.
const char* const kNavTargets[] = {"", "_blank", "_parent", "_self", "_top"};
constexpr int kNavTargetCount = 5;

// Room below the usual 255-byte limit for the counter a taken name gets.
constexpr int kMaxNameBytes = 240;

// Base name of a V1 file: without folder and extension. Always usable as a
// page name and as a folder name inside the import folder.
QString V1BaseName(const QString& v1Path) {
    const QString name = ExtractFileName(v1Path);
    QString base = name.contains(QLatin1Char('.')) ? ExtractNameWithoutExt(name) : name;
    base = SafeFileName(base);
    return base.isEmpty() ? QStringLiteral("import") : base;
}

// A file that exists on this computer. A relative path would depend on the
// current folder, so only absolute paths count.
bool ExistingLocalFile(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isFile();
}

// An extension for decoded data whose path gave no usable name.
QString SniffedExtension(const QByteArray& bytes) {
    if (bytes.startsWith("GIF8"))
        return QStringLiteral(".gif");
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral(".jpg");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (bytes.startsWith("BM"))
        return QStringLiteral(".bmp");
    if (bytes.startsWith("FWS") || bytes.startsWith("CWS"))
        return QStringLiteral(".swf");
    return QStringLiteral(".dat");
}

bool FileHolds(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || f.size() != bytes.size() || !f.open(QIODevice::ReadOnly))
        return false;
    return f.readAll() == bytes;
}

void WriteNewFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size())
        throw UserError("Cannot write " + path);
}

// Writes the embedded files of one V1 page back into its resource folder.
class V1FileRestorer {
public:
    explicit V1FileRestorer(const QString& folder) : m_folder(IncludeTrailingSlash(folder)) {}

    // Data attribute dataAttr of e becomes a file for pathAttr and mirror.
    // Nothing is written when there is no data or pathAttr names a file that
    // exists here. The stored path only lends its bare name (no folder, no
    // "..", so nothing lands outside the folder); a name already taken by
    // other content is counted up (logo.gif, logo1.gif, ...), the same
    // content is shared. fallbackBase names data whose path gives no name.
    void Restore(XmlElement e, const QString& dataAttr, const QString& pathAttr,
                 const QString& mirror, const QString& fallbackBase) {
        const QString data = GetAttr(e, dataAttr);
        if (data.isEmpty() || ExistingLocalFile(GetAttr(e, pathAttr)))
            return;
        const QByteArray bytes = DecodeBase64Loose(data);
        if (bytes.isEmpty())
            return;
        QString name = SafeFileName(GetAttr(e, pathAttr));
        // Longer names than this file system takes (a name of 255 UTF-16
        // units from the old platform) would fail the whole page.
        if (name.isEmpty() || name.toUtf8().size() > kMaxNameBytes)
            name = fallbackBase + SniffedExtension(bytes);
        const QString target = Place(name, bytes);
        SetAttr(e, pathAttr, target);
        if (!mirror.isEmpty())
            SetAttr(e, mirror, target);
    }

    // The navigation bar's picture from the element text, under a new name.
    QString RestoreNew(const QByteArray& bytes, const QString& prefix, const QString& suffix) {
        const QString target = GenerateName(m_folder, prefix, suffix);
        WriteNewFile(target, bytes);
        return target;
    }

private:
    QString Place(QString name, const QByteArray& bytes) {
        while (PathExists(m_folder + name) && !FileHolds(m_folder + name, bytes))
            name = IncrementName(name);
        const QString target = m_folder + name;
        if (!PathExists(target))
            WriteNewFile(target, bytes);
        return target;
    }

    QString m_folder;
};

void ConvertNavigationBar(TXMLWebComponent& c, V1FileRestorer& files) {
    XmlElement e = c.Node();
    if (e.hasAttribute("textleft"))
        c.SetAttr("hormargin", c.GetAttr("textleft"));
    if (e.hasAttribute("texttop"))
        c.SetAttr("vermargin", c.GetAttr("texttop"));
    const int count = c.GetIntAttr("navcount");
    static const QString kTarget = QStringLiteral("navtarget");
    for (const QString& attr : e.attributeNames()) {
        if (!attr.startsWith(kTarget))
            continue;
        bool indexOk = false;
        const int index = ParseWholeNumber(attr.mid(kTarget.size()), &indexOk);
        if (!indexOk || index < 0 || index >= count)
            continue;
        bool numberOk = false;
        const int code = ParseWholeNumber(c.GetAttr(attr).trimmed(), &numberOk);
        // A value that is no number is a target name already and stays; an
        // unknown number opens in the same window.
        if (numberOk)
            c.SetAttr(attr, code >= 0 && code < kNavTargetCount
                                ? QString::fromLatin1(kNavTargets[code])
                                : QString());
    }
    const QString picture = c.Text();
    if (picture.trimmed().isEmpty())
        return;
    const QByteArray bytes = DecodeBase64Loose(picture);
    if (!bytes.isEmpty())
        c.SetAttr("normalimage", files.RestoreNew(bytes, "nav", ".gif"));
    c.SetText(QString());
}

// The rows of the conversion table for one component.
void ConvertComponent(TXMLWebComponent& c, V1FileRestorer& files, TColor textColor) {
    const XmlElement e = c.Node();
    const QString id = c.Id();
    auto restore = [&](const char* data, const char* path, const char* mirror,
                       const QString& fallback) {
        files.Restore(e, data, path, mirror, fallback);
        c.RemoveAttr(data);
    };
    switch (c.Type()) {
    case ctText:
    case ctMarquee:
    case ctTable:
        // A document that cannot be read leaves the component as it came.
        RebuildImportedRichText(c, textColor);
        break;
    case ctImage:
        restore("previewdata", "src", "previewfile", id);
        break;
    case ctShape:
        if (c.GetIntAttr("fillstyle") == -1)
            restore("fillimagedata", "fillimage", "previewfile", id);
        break;
    case ctNav:
        ConvertNavigationBar(c, files);
        break;
    case ctHr:
        if (c.GetIntAttr("usimage") == 1)
            restore("previewdata", "src", "previewfile", id);
        break;
    case ctRoundRect:
    case ctEllipse:
        restore("fillimagedata", "fillimage", "", id);
        break;
    case ctRollImg:
        restore("previewdata", "src", "previewfile", id);
        restore("preloadimgdata", "preloadimg", "preloadpreviewfile", id + "over");
        break;
    case ctForm:
        if (c.FormType() == fiImage)
            restore("previewdata", "src", "previewfile", id);
        break;
    default:
        break;
    }
}

} // namespace

QString V1ResourceFolder(const QString& importFolder, const QString& v1Path) {
    return IncludeTrailingSlash(importFolder) + V1BaseName(v1Path) + QLatin1Char('/');
}

bool ImportV1Page(TXMLWebPage& page, const QString& path, const QString& resourceFolder) {
    if (!page.IsBound())
        return false;
    // Only a regular file of a sane size: a FIFO would block, a device read
    // without end.
    QByteArray text;
    try {
        text = ReadRegularFile(path, kMaxSiteFileBytes);
    } catch (const UserError&) {
        return false;
    }
    text.replace("<QuillonComponent", "<Component");
    text.replace("</QuillonComponent>", "</Component>");

    XmlDocument scratch;
    if (scratch.loadBytes(text) != 0)
        return false;
    const XmlElement root = scratch.documentElement();
    if (root.tagName() != QLatin1String("document"))
        return false;
    // What the site loader would refuse never enters the site: a body lands
    // two levels below "site" (site, page, body), a style sheet one. Checked
    // before anything is copied or removed, since pugixml frees subtrees
    // recursively and a very deep one would overflow the stack.
    if (NestedDeeperThan(root, kMaxSiteDepth - 1))
        return false;
    const std::vector<XmlElement> bodies = root.getElementsByTagName("body");
    if (bodies.empty() || NestedDeeperThan(bodies.front(), kMaxSiteDepth - 2))
        return false;
    // A detached copy: the style sheet may sit inside the body, which leaves
    // the scratch document below.
    const std::vector<XmlElement> sheets = root.getElementsByTagName("css");
    const XmlElement css = sheets.empty() ? XmlElement() : sheets.front().cloneNode(true);

    // A failure half-way puts the page's own body back.
    const XmlElement savedBody = page.BodyNode().cloneNode(true);
    try {
        page.ReplaceBody(bodies.front());
        XmlElement body = page.BodyNode();
        if (!ForceDirectories(resourceFolder))
            throw UserError("Cannot create " + resourceFolder);
        V1FileRestorer files(resourceFolder);

        files.Restore(body, "bgimagedata", "bgimage", "bgpreview", "background");
        SetAttr(body, "bgimagedata", QString());

        // Only components belong in a page body.
        for (const XmlElement& child : body.childNodes())
            if (!child.isElement() || child.tagName() != QLatin1String("Component"))
                body.removeChild(child);
        page.RefreshComponents();
        // New ids in list order, each unique among those given before it.
        for (int i = 0; i < page.ComponentCount(); ++i)
            page.ComponentAt(i)->SetId(QString());
        const QString textColorText = GetAttr(body, "textcolor");
        const TColor textColor = textColorText.isEmpty() ? clNone : HtmlToColor(textColorText);
        for (int i = 0; i < page.ComponentCount(); ++i) {
            TXMLWebComponent& c = *page.ComponentAt(i);
            c.SetId(page.UniqueComponentId(c.Type()));
            ConvertComponent(c, files, textColor);
        }
        if (!css.isNull() && page.Site())
            page.Site()->ImportCss(css);
        return true;
    } catch (const UserError&) {
        page.ReplaceBody(savedBody);
        return false;
    } catch (const XmlError&) {
        page.ReplaceBody(savedBody);
        return false;
    } catch (...) {
        page.ReplaceBody(savedBody);
        throw;
    }
}

V1ImportResult ImportV1File(TXMLWebSite& site, const QString& path) {
    const QString base = V1BaseName(path);
    const QString folder = V1ResourceFolder(site.Context().folders.importFolder, path);
    TXMLWebPage* existing = site.FindPageByName(base);
    // A fresh site's empty first page takes the old index page.
    if (existing && base == QLatin1String("index") && existing->ComponentCount() == 0 &&
        existing->GetBodyAttr("bgimage").isEmpty() && existing->GetBodyAttr("bgsound").isEmpty()) {
        if (!ImportV1Page(*existing, path, folder))
            return {};
        existing->NeedsFirstShow = true;
        existing->NeedsPictures = true;
        return {existing, true};
    }
    std::unique_ptr<TXMLWebPage> page = site.NewPage();
    page->SetName(existing ? site.UniquePageName(base) : base);
    if (!ImportV1Page(*page, path, folder))
        return {};
    page->NeedsFirstShow = true;
    page->NeedsPictures = true;
    TXMLWebPage* added = page.get();
    site.AddPage(std::move(page));
    return {added, false};
}

V1ImportFollowUp FollowUpOfV1Import(const V1ImportResult& result, bool batch,
                                    const TXMLWebPage* shownPage) {
    if (!result.page)
        return V1ImportFollowUp::Nothing;
    if (result.reused && result.page == shownPage)
        return V1ImportFollowUp::ShowAgain;
    return batch ? V1ImportFollowUp::Nothing : V1ImportFollowUp::SelectPage;
}
