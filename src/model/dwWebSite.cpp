/*
 * Loads, checks, edits and saves a site held as one XML document whose "site" root holds a "css"
 * element and "page" elements. bindDocument is the single place where a parsed or copied document
 * becomes this site's state: it validates the tree, then rebuilds the page objects and the style
 * sheet over it. Loading runs parse, then LoadParsed, then bindDocument. Saving checks the tree
 * with the same CheckSiteTree the loader uses before writing anything. Packed saves run on a copy
 * made by Assign, because SaveWithResources rewrites addresses in place. Pages are owned through
 * m_pages, and each one wraps an element under m_siteNode.
 */
#include "model/dwWebSite.h"

#include "common/FileWriteError.h"
#include "common/gwMessages.h"
#include "common/UserError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cerrno>

const char* const kLoadFailedText = "Invalid Quillon File! Load Failed!  ";
const char* const kSaveFailedText = "Save Failed! ";
const char* const kOldVersionQuestion =
    "This is an old version Quillon file, \r\nimport it to current site now? ";

namespace {
// Walks the tree in pre-order without recursion. depth rises by one on each step to a first child
// and falls by one on each climb to a parent. For example, with limit 1 and site > a > b, the step
// to a gives depth 1 and the step to b gives depth 2, which returns true. A root with no children
// stops at once and returns false.
bool deeperThan(const XmlElement& root, int limit) {
    int depth = 0;
    XmlElement n = root;
    while (!n.isNull()) {
        if (XmlElement child = n.firstChild()) {
            if (++depth > limit)
                return true;
            n = child;
            continue;
        }
        // Climbs until it reaches an element that has a next sibling, or reaches root, so the walk
        // never leaves the subtree of root.
        while (!n.isNull() && !(n == root) && n.nextSibling().isNull()) {
            n = n.parentNode();
            --depth;
        }
        if (n.isNull() || n == root)
            break;
        n = n.nextSibling();
    }
    return false;
}

} // namespace

void CheckSiteTree(const XmlElement& root, int knownDepth) {
    if (root.isNull() || root.tagName() != QLatin1String("site"))
        throw XmlError("the root element is not \"site\"");
    // A measured depth of 0 or more is trusted in place of the walk. For example, a knownDepth of
    // 65 exceeds kMaxSiteDepth (64) and throws, while -1 forces the walk.
    if (knownDepth >= 0 ? knownDepth > kMaxSiteDepth : deeperThan(root, kMaxSiteDepth))
        throw XmlError("the document is nested too deeply");
}

bool NestedDeeperThan(const XmlElement& element, int limit) {
    return deeperThan(element, limit);
}

namespace {

// Shows the message first and then throws. Callers rethrow SiteFileError unchanged, so the user
// sees the message once.
[[noreturn]] void failLoad() {
    ShowInfo(QString::fromLatin1(kLoadFailedText));
    throw SiteFileError(kLoadFailedText);
}

// "Save Failed! " with the reason on its second line.
[[noreturn]] void failSave(const QString& reason) {
    const SiteFileError error(QString::fromLatin1(kSaveFailedText), reason);
    ShowInfo(error.Message());
    throw error;
}

// The resource folder name of a packed save: ".files" stands for the site
// file's own name with the extension ".files"; anything else must be a plain
// folder name.
QString resourceFolderName(const QString& path, const QString& folderName) {
    // With path "/x/my.site.xml" and ".files", the last dot gives "my.site.files". A name with no
    // dot keeps the whole name. Any result is passed through SafeFileName, and an empty result
    // falls back to "images".
    QString name = folderName;
    if (folderName == QLatin1String(".files")) {
        const QString file = QFileInfo(path).fileName();
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        name = (dot < 0 ? file : file.left(dot)) + QStringLiteral(".files");
    }
    name = SafeFileName(name);
    return name.isEmpty() ? QStringLiteral("images") : name;
}

} // namespace

TXMLWebSite::TXMLWebSite(const AppContext& context) : m_context(&context) {}

TXMLWebSite::~TXMLWebSite() = default;

void TXMLWebSite::bindDocument(const XmlDocument& document, bool needsFirstShow, int knownDepth) {
    // Every check and page object is built in locals first. If CheckSiteTree or a page
    // construction throws, the members are not yet touched and the site keeps its previous
    // document.
    XmlDocument doc = document;
    XmlElement root = doc.documentElement();
    CheckSiteTree(root, knownDepth);

    // Only direct children count: a "page" or "css" nested anywhere else is
    // not part of the site's structure.
    XmlElement css = root.selectSingleNode("css");
    if (css.isNull())
        css = root.insertBefore(doc.createElement("css"), root.firstChild());
    std::vector<std::unique_ptr<TXMLWebPage>> pages;
    for (const XmlElement& pageNode : root.selectNodes("page")) {
        auto page = std::make_unique<TXMLWebPage>(*m_context, this);
        page->AttachNode(pageNode);
        page->NeedsFirstShow = needsFirstShow;
        page->NeedsPictures = needsFirstShow;
        pages.push_back(std::move(page));
    }

    // The members are assigned only after everything above has succeeded.
    m_document = doc;
    m_siteNode = root;
    m_pages = std::move(pages);
    m_css.SetNode(css);
}

void TXMLWebSite::NewSite() {
    XmlDocument doc;
    // The "css" element is added here, so bindDocument finds it and does not insert one.
    // needsFirstShow is false because a new site has no pages yet.
    doc.loadText(QStringLiteral("<site></site>"));
    XmlElement root = doc.documentElement();
    root.setAttribute("sitename", "New Site");
    root.setAttribute("smallscreens", SmallScreensName(SmallScreens::ScaleToFit));
    root.setAttribute("lang", DefaultPageLanguage());
    root.appendChild(doc.createElement("css"));
    bindDocument(doc, false);
}

QString SmallScreensName(SmallScreens mode) {
    switch (mode) {
    case SmallScreens::ScaleToFit:
        return QStringLiteral("scale");
    case SmallScreens::Stack:
        return QStringLiteral("stack");
    case SmallScreens::Off:
        break;
    }
    // Off, and any value outside the enum, reach this line and give "off".
    return QStringLiteral("off");
}

SmallScreens SmallScreensFromName(const QString& name) {
    // The text is trimmed and lower-cased, so " Scale " gives ScaleToFit. Unknown or empty text
    // gives Off.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("scale"))
        return SmallScreens::ScaleToFit;
    if (n == QLatin1String("stack"))
        return SmallScreens::Stack;
    return SmallScreens::Off;
}

QString DefaultPageLanguage() {
    const QLocale locale;
    // The C locale names no language; pages then say English.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return locale.bcp47Name();
}

SmallScreens TXMLWebSite::SmallScreenLayout() const {
    return SmallScreensFromName(GetAttr(m_siteNode, "smallscreens"));
}

void TXMLWebSite::SetSmallScreenLayout(SmallScreens mode) {
    SetAttr(m_siteNode, "smallscreens", SmallScreensName(mode));
}

int TXMLWebSite::StackWidth() const {
    const QString text = GetAttr(m_siteNode, "stackwidth");
    bool ok = false;
    const int pixels = text.toInt(&ok);
    // The stored value is kept only when it parses and lies in 200..4000. For example, "800" gives
    // 800, while "150", "5000" or "abc" give kDefaultStackWidth (600).
    return ok && pixels >= 200 && pixels <= 4000 ? pixels : kDefaultStackWidth;
}

void TXMLWebSite::SetStackWidth(int pixels) {
    SetAttr(m_siteNode, "stackwidth", QString::number(pixels));
}

int TXMLWebSite::LoadFromFile(const QString& path) {
    // Only a plain file of a sane size: a device such as /dev/zero would be
    // read without end. The bytes are read straight into the parser's own
    // buffer and parsed there, so the file is held in memory once.
    XmlDocument doc;
    try {
        QFile f;
        // SiteFileError derives from UserError, so it must be caught and rethrown first. Otherwise
        // the failLoad inside this try would be caught by the UserError handler and show its
        // message a second time.
        OpenRegularFile(f, path);
        if (f.size() > kMaxSiteFileBytes)
            failLoad();
        // This must come before the parse, so the parse can record whether any value starts with
        // kPackedPrefix. LoadParsed reads that record through mayHoldPrefixedValues.
        doc.notePrefixedValues(kPackedPrefix);
        if (doc.loadFromDevice(f, f.size()) != 0)
            failLoad();
    } catch (const SiteFileError&) {
        throw;
    } catch (const UserError&) {
        failLoad();
    }
    return LoadParsed(doc, path);
}

int TXMLWebSite::LoadFromData(const QByteArray& data, const QString& path) {
    XmlDocument doc;
    doc.notePrefixedValues(kPackedPrefix);
    if (doc.loadBytes(data) != 0)
        failLoad();
    return LoadParsed(doc, path);
}

int TXMLWebSite::LoadParsed(XmlDocument& doc, const QString& path) {
    try {
        const QString rootName = doc.documentElement().tagName();
        if (rootName == QLatin1String("site")) {
            // The depth measured during parsing is passed on, so CheckSiteTree skips a second walk
            // of the tree.
            bindDocument(doc, true, doc.depthAtLoad());
            // Most sites hold no packed address: the load noted whether any
            // value begins with one.
            const QString folder = QFileInfo(path).absolutePath();
            if (doc.mayHoldPrefixedValues())
                for (const auto& page : m_pages)
                    page->ResolveResources(folder);
            return kLoadedSite;
        }
        // A root of "document" is accepted only with a ".qlv" extension, compared without case.
        // The same root in a file with any other extension fails the load, and nothing is bound in
        // either case.
        if (rootName == QLatin1String("document") &&
            ExtractFileExt(path).compare(QLatin1String(".qlv"), Qt::CaseInsensitive) == 0)
            return kOldVersionFile;
        failLoad();
    } catch (const SiteFileError&) {
        throw; // the message has been shown
    } catch (const XmlError&) {
        failLoad();
    } catch (const UserError&) {
        failLoad();
    }
}

void TXMLWebSite::SaveToFile(const QString& path) {
    // What the loader would refuse is never written: the site file on disk
    // stays the last one that can be opened again.
    try {
        // CheckSiteTree is called without a known depth, so it walks the tree. Edits since the
        // load may have deepened it, and a null root also fails here.
        CheckSiteTree(m_siteNode);
    } catch (const XmlError&) {
        failSave(QStringLiteral("The site holds elements nested more than %1 deep, which could "
                                "not be opened again.")
                     .arg(kMaxSiteDepth));
    }
    // If whatever stands at path cannot be removed, the save fails before anything is written.
    if (!RemoveLinkAt(path))
        failSave(QStringLiteral("The link standing at \"%1\" could not be replaced.").arg(path));
    try {
        m_document.saveFile(path);
    } catch (const FileWriteError& e) {
        // The writer's reason becomes the second line of the save failure message.
        failSave(e.Reason());
    }
}

void TXMLWebSite::SaveWithResources(const QString& path, const QString& folderName, bool copyFiles,
                                    QStringList& newPairs, const QStringList& knownPairs) {
    const QString siteFolder = QFileInfo(path).absolutePath();
    const QString r = resourceFolderName(path, folderName);
    // A local copy of knownPairs lets the pages add the names they take without changing the
    // caller's list.
    QStringList known = knownPairs;
    // newPairs is a flat list that alternates source and name: [src0, name0, src1, name1, ...].
    newPairs.clear();
    for (const auto& page : m_pages)
        page->CollectResources(siteFolder, r, newPairs, known);

    if (copyFiles && !newPairs.isEmpty()) {
        const QString target = IncludeTrailingSlash(siteFolder) + r + QLatin1Char('/');
        // errno is cleared first, so the reason reported comes from this ForceDirectories call and
        // not from an earlier error.
        errno = 0;
        if (!ForceDirectories(target))
            failSave(FileWriteError::Folder(target, errno).Reason());
        // The bound i + 1 < size stops before an unpaired last entry.
        for (int i = 0; i + 1 < newPairs.size(); i += 2) {
            const QString source = newPairs[i];
            const QString name = SafeFileName(newPairs[i + 1]);
            // A source that vanished since it was collected is skipped.
            if (name.isEmpty() || !FileExists(source))
                continue;
            const QString dest = target + name;
            // A destination that resolves to the source file itself is skipped, so a file is not
            // copied onto itself.
            if (FileExists(dest) &&
                QFileInfo(dest).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
                continue;
            try {
                CopyFileReplacing(source, dest);
            } catch (const UserError& e) {
                // A failed copy stops the save. Files copied before it stay in the folder, and the
                // site file is not written.
                failSave(e.Message());
            }
        }
    }
    // The site file is written last, after the resource files are in place.
    SaveToFile(path);
}

void TXMLWebSite::SavePackedCopy(const QString& path, const QString& folderName, bool copyFiles,
                                 QStringList& newPairs, const QStringList& knownPairs,
                                 const QString& templatePreview) {
    // The copy is used because SaveWithResources rewrites addresses. If this site has no site
    // node, Assign leaves the copy empty and the save then fails in CheckSiteTree.
    TXMLWebSite copy(*m_context);
    copy.Assign(*this);
    if (!templatePreview.isEmpty())
        copy.SetTemplatePreview(templatePreview);
    copy.SaveWithResources(path, folderName, copyFiles, newPairs, knownPairs);
}

void TXMLWebSite::Assign(const TXMLWebSite& other) {
    // Self-assignment and a source that has no site node are ignored, and this site stays as it
    // was.
    if (&other == this || other.m_siteNode.isNull())
        return;
    XmlDocument doc;
    doc.loadFrom(other.m_document);
    // The pages are marked for first show and pictures, as after a load. Addresses are not
    // resolved here.
    bindDocument(doc, true);
    // This is copied after bindDocument, so a throw from the bind leaves the index unchanged too.
    CurrentPageIndex = other.CurrentPageIndex;
}

void TXMLWebSite::SetTemplatePreview(const QString& text) {
    // An empty text removes the attribute rather than storing an empty value.
    if (text.isEmpty())
        RemoveAttr(m_siteNode, "templatepreview");
    else
        SetAttr(m_siteNode, "templatepreview", text);
}

// -------------------------------------------------------------------- pages

QString TXMLWebSite::newPageId() const {
    QString id;
    // TickName is retried until it gives an id that no listed page has, compared without case.
    // Pages made by NewPage but not yet added are not checked.
    do
        id = TickName(QStringLiteral("p"), QString(""));
    while (FindPageById(id));
    return id;
}

std::unique_ptr<TXMLWebPage> TXMLWebSite::NewPage() {
    auto page = std::make_unique<TXMLWebPage>(*m_context, this);
    // The page's elements are created in this document but are not placed under "site". AddPage
    // places them.
    page->CreateIn(m_document);
    page->SetId(newPageId());
    return page;
}

int TXMLWebSite::AddPage(std::unique_ptr<TXMLWebPage> page) {
    if (!page)
        return -1;
    if (m_siteNode.isNull())
        throw AssertionError("Site is NULL.");
    const XmlElement before = page->PageNode();
    // appendChild can return a different element than the one passed. When that happens, the page
    // is rebound to the element now under "site".
    const XmlElement placed = m_siteNode.appendChild(before);
    if (!(placed == before))
        page->AttachNode(placed); // copied in from another document
    page->SetSite(this);
    m_pages.push_back(std::move(page));
    return PageCount() - 1;
}

int TXMLWebSite::RemovePage(const TXMLWebPage* page) {
    const int index = IndexOfPage(page);
    if (index < 0)
        return -1;
    // The element handle is taken before erase destroys the page that holds it.
    const XmlElement e = m_pages[size_t(index)]->PageNode();
    m_pages.erase(m_pages.begin() + index);
    // The element is removed only if it is still a direct child of "site".
    if (e.parentNode() == m_siteNode)
        m_siteNode.removeChild(e);
    return index;
}

std::unique_ptr<TXMLWebPage> TXMLWebSite::ClonePage(const TXMLWebPage& page) {
    auto copy = std::make_unique<TXMLWebPage>(*m_context, this);
    // A deep clone of the whole page subtree is made. The new id keeps FindPageById from matching
    // the original.
    copy->AttachNode(page.PageNode().cloneNode(true));
    copy->SetId(newPageId());
    return copy;
}

TXMLWebPage* TXMLWebSite::PageAt(int index) const {
    if (index < 0 || index >= PageCount())
        throw AssertionError("Invalid Page Node");
    return m_pages[size_t(index)].get();
}

int TXMLWebSite::IndexOfPage(const TXMLWebPage* page) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == page)
            return int(i);
    return -1;
}

TXMLWebPage* TXMLWebSite::FindPageById(const QString& id) const {
    for (const auto& p : m_pages)
        if (p->Id().compare(id, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TXMLWebPage* TXMLWebSite::FindPageByName(const QString& name) const {
    for (const auto& p : m_pages)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

QString TXMLWebSite::NewPageName() const {
    return UniquePageName(QStringLiteral("page"));
}

QString TXMLWebSite::UniquePageName(const QString& prefix) const {
    // An empty site gives "index" whatever the prefix is. Otherwise numbering starts at 2, so with
    // pages "index" and "page2" the result is "page3".
    if (m_pages.empty())
        return QStringLiteral("index");
    for (long long n = 2;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!FindPageByName(name))
            return name;
    }
}

QString TXMLWebSite::PageFileNameById(const QString& id) const {
    const TXMLWebPage* page = FindPageById(id);
    return page ? page->PageFileName() : QStringLiteral("#");
}
