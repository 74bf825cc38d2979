#include "publish/cwSiteCheck.h"

#include "app/AppSettings.h"
#include "common/gwCommonFunc.h"
#include "model/cwLinks.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

#include <map>
#include <set>

namespace {

// Falls back to the component's id when it has no file name; this is the name findings show.
QString ComponentName(const TXMLWebComponent& c) {
    return c.FileName().isEmpty() ? c.Id() : c.FileName();
}

// Values that name no local file: web addresses and the like.
bool IsRemote(const QString& value) {
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]+:"));
    return value.startsWith(QLatin1String("//")) ||
           (scheme.match(value).hasMatch() &&
            !value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) &&
            !QFileInfo(value).isAbsolute());
}

QString LocalPath(const QString& value) {
    // A file: URL is turned into a local path; any other value is used as written.
    if (value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(value).toLocalFile();
    return value;
}

QString CleanFolder(const QString& folder) {
    // The path is made absolute and cleaned and ends in a separator, so the prefix test in
    // checkFile does not let "C:/site2/a.png" pass as inside "C:/site".
    return IncludeTrailingSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

class Checker {
public:
    Checker(const TXMLWebSite& site, const TSiteCheckOptions& o) : m_site(site), m_o(o) {
        // Empty folders are skipped, so an unsaved site is checked against the picture folders
        // only; with none at all, every existing file is reported as outside.
        if (!o.siteFolder.isEmpty())
            m_allowed << CleanFolder(o.siteFolder);
        for (const QString& f : o.pictureFolders)
            if (!f.isEmpty())
                m_allowed << CleanFolder(f);
    }

    std::vector<TSiteFinding> run() {
        checkPageNames();
        for (int i = 0; i < m_site.PageCount(); ++i)
            checkPage(i, *m_site.PageAt(i));
        checkFileNames();
        return std::move(m_findings);
    }

private:
    // Without a component the component fields stay empty, and Describe then names only the page.
    void add(SiteIssue kind, int page, const TXMLWebComponent* c, const QString& text) {
        TSiteFinding f;
        f.kind = kind;
        f.pageIndex = page;
        if (page >= 0)
            f.pageName = m_site.PageAt(page)->Name();
        if (c) {
            f.componentId = c->Id();
            f.componentName = ComponentName(*c);
        }
        f.text = text;
        m_findings.push_back(f);
    }

    void checkPageNames() {
        // The map keeps the first page to use each lower-cased name. Example: "Index.html" on page
        // 0 and "index.html" on page 2 report a clash on page 2; two pages with exactly the same
        // name do not.
        std::map<QString, int> seen; // lower-cased file name -> page
        for (int i = 0; i < m_site.PageCount(); ++i) {
            const QString file = m_site.PageAt(i)->PageFileName();
            const auto [it, fresh] = seen.emplace(file.toLower(), i);
            if (!fresh && m_site.PageAt(it->second)->PageFileName() != file)
                add(SiteIssue::NameCaseClash, i, nullptr,
                    QStringLiteral(
                        "The file name %1 differs from %2 (page %3) only in letter case.")
                        .arg(file, m_site.PageAt(it->second)->PageFileName(),
                             m_site.PageAt(it->second)->Name()));
            // Each page name is tested for safety separately from the clash test.
            if (!IsWebSafeName(file))
                add(SiteIssue::UnsafeName, i, nullptr,
                    QStringLiteral("The file name %1 holds characters that are unsafe on web "
                                   "servers (use letters, digits, \".\", \"-\" and \"_\").")
                        .arg(file));
        }
    }

    void checkPage(int index, const TXMLWebPage& page) {
        // A blank or whitespace-only title counts as missing.
        if (page.GetBodyAttr(QStringLiteral("title")).trimmed().isEmpty())
            add(SiteIssue::NoTitle, index, nullptr, QStringLiteral("The page has no title."));
        // Files of the components and of the page itself.
        std::vector<TResourceRef> refs = page.ResourceRefs();
        // Resource references are matched to a component by its XML node. A reference whose
        // element is neither a component nor the body is not checked.
        for (int k = 0; k < page.ComponentCount(); ++k) {
            const TXMLWebComponent* c = page.ComponentAt(k);
            for (const TResourceRef& ref : refs)
                if (ref.element == c->Node())
                    checkFile(index, c, c->GetAttr(ref.attr));
            checkLinks(index, *c);
            checkPicture(index, *c);
        }
        // The body's own references are checked with no component, so their findings name only the
        // page.
        for (const TResourceRef& ref : refs)
            if (ref.element == page.BodyNode())
                checkFile(index, nullptr, GetAttr(ref.element, ref.attr));
    }

    void checkFile(int page, const TXMLWebComponent* c, const QString& value) {
        // Empty values and web addresses are not files to check.
        if (value.isEmpty() || IsRemote(value))
            return;
        const QString path = LocalPath(value);
        const QFileInfo info(path);
        // Missing and unreadable files are reported and not recorded, so checkFileNames never sees
        // them.
        if (!info.exists()) {
            add(SiteIssue::MissingFile, page, c,
                QStringLiteral("The file %1 does not exist.").arg(QDir::toNativeSeparators(path)));
            return;
        }
        QFile f(path);
        // A folder, or a file that cannot be opened, counts as unreadable.
        if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
            add(SiteIssue::UnreadableFile, page, c,
                QStringLiteral("The file %1 cannot be read.").arg(QDir::toNativeSeparators(path)));
            return;
        }
        const QString canonical = info.canonicalFilePath();
        // A file is inside when either its canonical or its absolute path starts with an allowed
        // folder, so a link placed in an allowed folder passes even when it points elsewhere.
        bool inside = false;
        for (const QString& folder : m_allowed)
            inside = inside || canonical.startsWith(folder) ||
                     info.absoluteFilePath().startsWith(folder);
        // An outside file is reported once per canonical path, however many components use it.
        if (!inside && !m_outsideSeen.count(canonical)) {
            m_outsideSeen.insert(canonical);
            add(SiteIssue::OutsideFile, page, c,
                QStringLiteral("The file %1 comes from outside the site's folder and your "
                               "picture folders; it is published all the same.")
                    .arg(QDir::toNativeSeparators(path)));
        }
        const QString name = info.fileName();
        // The file is recorded even when it is outside, so its name still takes part in the name
        // checks.
        m_files.push_back({name, page, c});
    }

    void checkLink(int page, const TXMLWebComponent& c, const QString& address) {
        if (!address.startsWith(QLatin1String("page://")))
            return;
        const QString rest = address.mid(7);
        const QString id = rest.section(QLatin1Char('#'), 0, 0);
        const bool hasBookmark = rest.contains(QLatin1Char('#'));
        const QString bookmark = rest.section(QLatin1Char('#'), 1);
        const TXMLWebPage* target = m_site.FindPageById(id);
        if (!target) {
            add(SiteIssue::MissingPage, page, &c,
                QStringLiteral("A link leads to a page that does not exist (%1).").arg(address));
            return;
        }
        if (!hasBookmark || bookmark.isEmpty())
            return;
        QStringList marks;
        target->ListBookmarks(marks);
        // Bookmark names are compared exactly, letter case included.
        if (!marks.contains(bookmark))
            add(SiteIssue::MissingBookmark, page, &c,
                QStringLiteral("A link leads to the bookmark \"%1\", which the page %2 does not "
                               "have.")
                    .arg(bookmark, target->Name()));
    }

    void checkLinks(int page, const TXMLWebComponent& c) {
        std::set<QString> addresses; // a link repeated in one component counts once
        auto collect = [&](const QString& a) {
            if (!a.isEmpty())
                addresses.insert(a);
        };
        collect(c.GetAttr(QStringLiteral("linkurl")));
        if (c.Type() == ctNav) {
            const int count = c.GetIntAttr(QStringLiteral("navcount"));
            // Nav entries are read from navurl0 up to navcount-1, and never more than 1000 of
            // them.
            for (int n = 0; n < count && n < 1000; ++n)
                collect(c.GetAttr(QStringLiteral("navurl%1").arg(n)));
        }
        if (c.Type() == ctIFrame && c.GetIntAttr(QStringLiteral("frametype")) == 0 &&
            !c.GetAttr(QStringLiteral("src")).isEmpty())
            collect(QStringLiteral("page://") + c.GetAttr(QStringLiteral("src")));
        static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"(page://[^\"]*)\""),
                                             QRegularExpression::CaseInsensitiveOption);
        for (const char* attr : {"html", "htmlcode", "script"}) {
            auto it = href.globalMatch(c.GetAttr(QString::fromLatin1(attr)));
            while (it.hasNext())
                collect(it.next().captured(1));
        }
        // The set orders and merges the addresses, so each distinct link is checked once per
        // component.
        for (const QString& a : addresses)
            checkLink(page, c, a);
    }

    void checkPicture(int page, const TXMLWebComponent& c) {
        // Pictures and rollovers carry their text into the page; a form's
        // image button has none to give.
        if (c.Type() != ctImage && c.Type() != ctRollImg)
            return;
        // Whitespace-only alt text counts as none.
        if (c.GetAttr(QStringLiteral("alt")).trimmed().isEmpty())
            add(SiteIssue::NoAltText, page, &c,
                QStringLiteral("The picture has no alternative text."));
        if (c.Type() != ctImage || c.GetIntAttr(QStringLiteral("thumbnail")) == 1)
            return; // a thumbnail is drawn small from the large picture on purpose
        const QString path = LocalPath(c.GetAttr(QStringLiteral("src")));
        const QFileInfo info(path);
        // Pictures that are empty, remote, not a regular file or below minOversizedBytes are never
        // measured.
        if (path.isEmpty() || IsRemote(path) || !info.isFile() ||
            info.size() < m_o.minOversizedBytes)
            return;
        // Only the image size is read; an image that cannot be read gives an invalid size and no
        // finding.
        const QSize size = QImageReader(path).size();
        // Each shown side counts as at least 1, so the area is never zero. Example: a 2000 x 1500
        // picture (3,000,000 pixels) shown at 400 x 300 (120,000) is reported when oversizeFactor
        // is below 25.
        const qint64 shown = qint64(qMax(1, c.Width())) * qMax(1, c.Height());
        if (size.isValid() && qint64(size.width()) * size.height() > shown * m_o.oversizeFactor)
            add(SiteIssue::OversizedPicture, page, &c,
                QStringLiteral("The picture is %1 x %2 pixels (%3 KB) but shown at %4 x %5; a "
                               "smaller copy would load faster.")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(info.size() / 1024)
                    .arg(c.Width())
                    .arg(c.Height()));
    }

    void checkFileNames() {
        // seen keeps the first spelling of each lower-cased name. reported uses the prefixes u:
        // and c: so that each unsafe name and each case clash is reported at most once.
        std::map<QString, QString> seen; // lower-cased name -> name
        std::set<QString> reported;
        for (const FileUse& u : m_files) {
            if (!IsWebSafeName(u.name) && reported.insert(QStringLiteral("u:") + u.name).second)
                add(SiteIssue::UnsafeName, u.page, u.component,
                    QStringLiteral("The file name %1 holds characters that are unsafe on web "
                                   "servers (use letters, digits, \".\", \"-\" and \"_\").")
                        .arg(u.name));
            const auto [it, fresh] = seen.emplace(u.name.toLower(), u.name);
            // Example: logo.png, then Logo.png, then LOGO.PNG report one clash, at Logo.png,
            // because the key c:logo.png is then marked.
            if (!fresh && it->second != u.name &&
                reported.insert(QStringLiteral("c:") + u.name.toLower()).second)
                add(SiteIssue::NameCaseClash, u.page, u.component,
                    QStringLiteral("The file name %1 differs from %2 only in letter case.")
                        .arg(u.name, it->second));
        }
    }

    // One use of an existing, readable file: its bare name and the page and component that
    // referenced it.
    struct FileUse {
        QString name;
        int page;
        const TXMLWebComponent* component;
    };

    const TXMLWebSite& m_site;
    const TSiteCheckOptions& m_o;
    QStringList m_allowed;
    std::set<QString> m_outsideSeen;
    std::vector<FileUse> m_files;
    std::vector<TSiteFinding> m_findings;
};

} // namespace

QString TSiteFinding::Describe() const {
    // Example: page "Home" and component "logo.png" give "page Home, component logo.png: "
    // followed by the text.
    QString where = QStringLiteral("page %1").arg(pageName);
    if (!componentName.isEmpty())
        where += QStringLiteral(", component %1").arg(componentName);
    return where + QStringLiteral(": ") + text;
}

std::vector<TSiteFinding> CheckSite(const TXMLWebSite& site, const TSiteCheckOptions& options) {
    // A fresh Checker is made for each call; it holds the options only by reference, which is
    // enough because it lives just for this call.
    return Checker(site, options).run();
}

TSiteCheckOptions SiteCheckOptionsFor(const AppContext& context, const QString& siteFilePath) {
    TSiteCheckOptions o;
    // An unsaved site gets no site folder. The picture folders come from the app's folders and
    // media paths, and the Checker drops the empty ones.
    if (!siteFilePath.isEmpty())
        o.siteFolder = QFileInfo(siteFilePath).absolutePath();
    o.pictureFolders = {context.folders.dataFolder, context.folders.userFolder,
                        context.settings.ImagePath, context.settings.FlashPath,
                        context.settings.SoundPath};
    return o;
}

bool IsWebSafeName(const QString& name) {
    // An empty name is unsafe. Allowed are ASCII letters, digits, '.', '_', '-' and '~'; anything
    // else, spaces and accented letters included, makes the name unsafe.
    if (name.isEmpty())
        return false;
    for (const QChar ch : name) {
        const ushort u = ch.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-' || u == '~';
        if (!ok)
            return false;
    }
    return true;
}
