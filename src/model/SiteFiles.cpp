/*
 * Decides which local files named by a site's pages may be copied along with it on export, pack or
 * publish. SiteLocalFiles gathers the distinct local paths. CheckSiteFiles sorts them into files
 * that are not regular, files outside the allowed places, and the rest. Places builds the allowed
 * places from the program's own folders and the folders the user picked, all as canonical paths.
 * ConfirmOutsideFiles (interactive) and RequireOutsideFilesAllowed (command line) both run the
 * check, report the files that are not regular, and record the outside files as approved on the
 * site once consent is given.
 */
#include "model/SiteFiles.h"

#include "common/gwMessages.h"
#include "common/UserError.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

bool IsWebAddress(const QString& value) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch m = scheme.match(value);
    return m.hasMatch() && !m.captured().startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

// The folder as the file system resolves it, with a trailing "/"; '' when it
// does not exist or is the root (which would hold everything).
QString CanonicalFolder(const QString& folder) {
    if (folder.isEmpty())
        return QString();
    const QString canonical = QDir(folder).canonicalPath();
    // An empty canonical path means the folder does not exist. Such a folder adds no place rather
    // than matching every path.
    if (canonical.isEmpty() || canonical == QLatin1String("/"))
        return QString();
    return IncludeTrailingSlash(canonical);
}

// Every segment of the relative path is tested, so for root "/home/u/" and file
// "/home/u/pics/.cache/a.png" the part ".cache" makes it hidden.
bool HasHiddenPart(const QString& relative) {
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1Char('.')))
            return true;
    return false;
}

// Two kinds of root, deduplicated on their canonical form. Under m_own every file may be copied.
// Under m_user a file may be copied only if no segment below the root is hidden.
class Places {
public:
    Places(const AppContext& context, const QString& siteFolder) {
        const AppFolders& f = context.folders;
        // The program's own folders hold what it made itself (imported
        // pictures, drawn buttons, style pictures), wherever they are.
        for (const QString& own : {f.userFolder, f.dataFolder, f.tempRoot, f.workFolder,
                                   f.importFolder, f.navCacheFolder, f.previewFolder})
            add(m_own, own);
        const AppSettings& s = context.settings;
        for (const QString& chosen :
             {siteFolder, s.ImagePath, s.FlashPath, s.SoundPath, QDir::homePath(), TempFolder()})
            add(m_user, chosen);
    }

    // canonicalFile must already be canonical. The roots end in "/", so "/home/u/" matches
    // "/home/u/a.png" but not "/home/u2/a.png".
    bool mayCopy(const QString& canonicalFile) const {
        for (const QString& root : m_own)
            if (canonicalFile.startsWith(root))
                return true;
        // Only the part below the root is checked for hidden segments, so a user folder that
        // itself sits under a dotted folder still counts.
        for (const QString& root : m_user)
            if (canonicalFile.startsWith(root) && !HasHiddenPart(canonicalFile.mid(root.size())))
                return true;
        return false;
    }

private:
    static void add(QStringList& list, const QString& folder) {
        const QString canonical = CanonicalFolder(folder);
        if (!canonical.isEmpty() && !list.contains(canonical))
            list << canonical;
    }

    QStringList m_own;
    QStringList m_user;
};

} // namespace

// seen keeps the first occurrence, so the list follows page order. Values with the packed prefix
// are skipped because they already travel inside the site.
QStringList SiteLocalFiles(const TXMLWebSite& site) {
    QStringList files;
    QSet<QString> seen;
    const QString packed = QString::fromLatin1(kPackedPrefix);
    for (int i = 0; i < site.PageCount(); ++i) {
        for (const TResourceRef& ref : site.PageAt(i)->ResourceRefs()) {
            // Both the attribute and its mirror are read. An empty name means the reference has no
            // mirror.
            for (QLatin1StringView attr : {ref.attr, ref.mirror}) {
                if (attr.isEmpty())
                    continue;
                const QString value = GetAttr(ref.element, attr);
                if (value.isEmpty() || IsWebAddress(value) || value.startsWith(packed) ||
                    seen.contains(value))
                    continue;
                seen.insert(value);
                files << value;
            }
        }
    }
    return files;
}

// A file that does not exist lands in neither list. Approval is matched against the path as
// written in the page, not its canonical form.
SiteFileCheck CheckSiteFiles(const TXMLWebSite& site, const QString& siteFolder) {
    SiteFileCheck check;
    const Places places(site.Context(), siteFolder);
    const QStringList& approved = site.ApprovedOutsideFiles();
    for (const QString& path : SiteLocalFiles(site)) {
        if (IsSpecialFile(path)) {
            check.notRegular << path;
            continue;
        }
        if (!FileExists(path))
            continue; // missing: it gets an address and nothing is copied
        // The check uses the canonical path, with links resolved. A link in the home folder that
        // points elsewhere is therefore judged by where it points.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!places.mayCopy(canonical) && !approved.contains(path))
            check.outside << path;
    }
    return check;
}

// Separators are shown in the platform's form, and the paths are joined with CRLF.
QString OutsideFilesText(const QStringList& files) {
    QStringList shown;
    for (const QString& f : files)
        shown << QDir::toNativeSeparators(f);
    return QStringLiteral("This site uses files from outside its folder: ") +
           shown.join(QStringLiteral("\r\n"));
}

namespace {

void ReportNotRegular(const QStringList& files) {
    if (files.isEmpty())
        return;
    QStringList shown;
    for (const QString& f : files)
        shown << QDir::toNativeSeparators(f);
    ShowInfo(QStringLiteral("These files are skipped: they are not regular files.\r\n") +
             shown.join(QStringLiteral("\r\n")));
}

} // namespace

// Files that are not regular are reported even when the user later answers No. On No nothing is
// approved and false is returned.
bool ConfirmOutsideFiles(TXMLWebSite& site, const QString& siteFolder) {
    const SiteFileCheck check = CheckSiteFiles(site, siteFolder);
    ReportNotRegular(check.notRegular);
    if (check.outside.isEmpty())
        return true;
    const QString question =
        OutsideFilesText(check.outside) + QStringLiteral("\r\n\r\nCopy them with the site?");
    if (AskUser(question, MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return false;
    site.ApproveOutsideFiles(check.outside);
    return true;
}

// Files that are not regular are reported before the decision, so they are printed even when the
// UserError is thrown.
void RequireOutsideFilesAllowed(TXMLWebSite& site, const QString& siteFolder, bool allowed) {
    const SiteFileCheck check = CheckSiteFiles(site, siteFolder);
    ReportNotRegular(check.notRegular);
    if (check.outside.isEmpty())
        return;
    if (!allowed)
        throw UserError(OutsideFilesText(check.outside),
                        QStringLiteral("Nothing was written. Move the files into the site's "
                                       "folder, or give --allow-outside-files to copy them."));
    site.ApproveOutsideFiles(check.outside);
}
