/*
 * Finds the template categories and the templates in each, turns the Base64 thumbnails stored in
 * site files into fixed-size picture cells, and saves, removes or opens the user's own templates.
 * TemplateCategories gives each category a folder ending in "/", which ListTemplates joins with
 * subfolder names to reach N/N.wss. Text from MakeTemplateThumbnail is handed to
 * SaveSiteAsTemplate as the "templatepreview" value, which DecodeThumbnail reads back when the
 * templates are listed. RemoveTemplate only deletes folders directly inside the user's folder.
 */
#include "model/cwTemplates.h"

#include "model/dwWebSite.h"
#include "common/gwBase64.h"
#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

const char* const kMyTemplatesCategory = "MyTemplates";

std::vector<TemplateCategory> TemplateCategories(const QString& shippedFolder,
                                                 const QString& myTemplatesFolder) {
    std::vector<TemplateCategory> list;
    const QString root = IncludeTrailingSlash(shippedFolder);
    // A shipped subfolder called MyTemplates, in any letter case, is left out here, so the user's
    // category appears only once, last, and always points at the user's own folder.
    for (const QString& name : SubFolderNames(root))
        if (name.compare(kMyTemplatesCategory, Qt::CaseInsensitive) != 0)
            list.push_back({name, root + name + "/"});
    std::sort(list.begin(), list.end(), [](const TemplateCategory& a, const TemplateCategory& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    list.push_back(
        {QString::fromLatin1(kMyTemplatesCategory), IncludeTrailingSlash(myTemplatesFolder)});
    return list;
}

QImage DecodeThumbnail(const QString& base64Text) {
    const QByteArray bytes = DecodeBase64Loose(base64Text);
    // Only the three-byte JPEG start is tested; everything else, including empty or broken text,
    // goes to the GIF reader, and a failed load leaves the image null.
    const bool jpeg = bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 &&
                      uchar(bytes[2]) == 0xFF;
    QImage image;
    image.loadFromData(bytes, jpeg ? "JPEG" : "GIF");
    return image;
}

namespace {
// Centres the picture on a white 130 x 133 cell; a larger picture is clipped evenly, e.g. a saved
// 134 x 131 thumbnail is drawn at (-2, 1) and loses two columns on each side. A null picture gives
// a plain white cell.
QImage centredOnWhite(const QImage& picture) {
    QImage cell(kThumbCellWidth, kThumbCellHeight, QImage::Format_RGB32);
    cell.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter p(&cell);
        p.drawImage((kThumbCellWidth - picture.width()) / 2,
                    (kThumbCellHeight - picture.height()) / 2, picture);
    }
    return cell;
}
} // namespace

std::vector<TemplateItem> ListTemplates(const TemplateCategory& category) {
    std::vector<TemplateItem> items;
    for (const QString& name : SubFolderNames(category.folder)) {
        const QString path = category.folder + name + "/" + name + ".wss";
        // A subfolder without its same-named site file, with a file that fails to load, or whose
        // root is not "site" with a "templatepreview" attribute is not a template and is skipped
        // without notice.
        if (!FileExists(path))
            continue;
        XmlDocument doc;
        if (doc.loadFile(path) != 0)
            continue;
        const XmlElement root = doc.documentElement();
        if (root.tagName() != QLatin1String("site") || !root.hasAttribute("templatepreview"))
            continue;
        items.push_back({name + ".wss", path,
                         centredOnWhite(DecodeThumbnail(GetAttr(root, "templatepreview")))});
    }
    // The name test here is exact-case; the stable sort keeps folder order among captions that
    // compare equal ignoring case.
    if (category.name != QLatin1String(kMyTemplatesCategory))
        std::stable_sort(items.begin(), items.end(),
                         [](const TemplateItem& a, const TemplateItem& b) {
                             return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
                         });
    return items;
}

QString ThumbnailCaption(const QString& caption, const QFontMetrics& metrics, int cellWidth) {
    QString text = ExtractNameWithoutExt(caption);
    if (text.isEmpty())
        text = caption;
    // E.g. a too-wide "Business Portfolio.wss" is shown as "Business.."; a caption with nothing
    // before its extension falls back to the whole caption.
    if (metrics.horizontalAdvance(text) > cellWidth)
        text = text.left(8) + "..";
    return text;
}

QStringList ExistingTemplateNames(const QString& myTemplatesFolder) {
    // The folder is created first so the list works on first use, when it is still missing.
    ForceDirectories(myTemplatesFolder);
    return SubFolderNames(myTemplatesFolder);
}

QString TemplateFolderFor(const QString& myTemplatesFolder, const QString& name) {
    // Names made only of blanks are refused as well as those IsSafeFileName rejects; the empty
    // result tells the caller not to save.
    if (!IsSafeFileName(name) || name.trimmed().isEmpty())
        return QString();
    return IncludeTrailingSlash(myTemplatesFolder) + name;
}

QString ProposeTemplateName(const QString& myTemplatesFolder) {
    const QString root = IncludeTrailingSlash(myTemplatesFolder);
    QString name = "MyTemplate";
    // Keeps changing the name while root + name exists, so the proposal never points at an
    // existing template.
    while (PathExists(root + name))
        name = IncrementName(name);
    return name;
}

QString MakeTemplateThumbnail(const QImage& picture) {
    // Stretched to the saved size ignoring aspect ratio, then made RGB32 so any transparency is
    // dropped before the JPEG is written at quality 90.
    const QImage scaled = picture
                              .scaled(kSavedThumbWidth, kSavedThumbHeight, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    scaled.save(&buffer, "JPEG", 90);
    QString text = EncodeBase64Lines(jpeg);
    // A final CR LF is added unless the last line already has one; an empty text is left empty.
    if (!text.isEmpty() && !text.endsWith("\r\n"))
        text += "\r\n";
    return text;
}

void SaveSiteAsTemplate(TXMLWebSite& site, const QString& folder, const QString& thumbnailText) {
    const QString dir = ExcludeTrailingSlash(folder);
    ForceDirectories(dir);
    // E.g. folder ".../MyTemplates/Shop/" loses its slash and gives
    // ".../MyTemplates/Shop/Shop.wss", the layout ListTemplates looks for.
    const QString file = dir + "/" + ExtractFileName(dir) + ".wss";
    QStringList newPairs;
    site.SavePackedCopy(file, site.Context().settings.ImagesSubDir, true, newPairs, QStringList(),
                        thumbnailText);
}

bool RemoveTemplate(const QString& wssPath, const QString& myTemplatesFolder) {
    const QString folder = QFileInfo(wssPath).absolutePath();
    const QString root = QDir(myTemplatesFolder).absolutePath();
    // Only a template folder directly inside the user's own category.
    if (QFileInfo(folder).absolutePath() != root || folder == root)
        return false;
    // E.g. root "/u/MyTemplates" and "/u/MyTemplates/Shop/Shop.wss" remove "/u/MyTemplates/Shop";
    // a file lying directly in root gives folder == root and is refused. True only when the delete
    // reports success and the folder is really gone.
    return DeleteTree(folder) && !PathExists(folder);
}

void OpenTemplateAsNewSite(TXMLWebSite& site, const QString& wssPath) {
    // Any result but kLoadedSite shows the message and then throws, so the name and preview below
    // are never touched on failure.
    if (site.LoadFromFile(wssPath) != kLoadedSite) {
        ShowInfo(QString::fromLatin1(kLoadFailedText));
        throw SiteFileError(kLoadFailedText);
    }
    site.SetSiteName("New Site");
    site.SetTemplatePreview("");
}
