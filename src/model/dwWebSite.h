// The site document: one XML document holding the link style sheet and the
// pages, with the site file's load, save, packed save and site copy.
#pragma once

#include "app/AppSettings.h"
#include "common/UserError.h"
#include "common/XmlDocument.h"
#include "model/dwWebCssStyle.h"
#include "model/dwWebPage.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

// The messages of the site file operations.
extern const char* const kLoadFailedText;     // "Invalid Quillon File! Load Failed!  "
extern const char* const kSaveFailedText;     // "Save Failed! "
extern const char* const kOldVersionQuestion; // "This is an old version Quillon file, ..."

// Raised by a failed load or save after the message was shown: Text() is the
// message ("Save Failed! "), Detail() the reason of a failed save.
class SiteFileError : public UserError {
public:
    using UserError::UserError;
};

// LoadFromFile results.
constexpr int kLoadedSite = 1;
constexpr int kOldVersionFile = 2;

// How the published pages meet a screen narrower than their layout.
enum class SmallScreens {
    Off,        // the page as laid out, nothing said about the screen
    ScaleToFit, // a viewport as wide as the content: the whole design, scaled
    Stack,      // below the stack width the components flow in one column
};

constexpr int kDefaultStackWidth = 600;

// The "smallscreens" values: "off", "scale", "stack"; anything else is Off,
// so site files written before the setting existed export as they did.
QString SmallScreensName(SmallScreens mode);
SmallScreens SmallScreensFromName(const QString& name);
// The language of the user's locale as a page's "lang" ("en", "de", "pt-BR").
QString DefaultPageLanguage();

// A site file is a shallow tree (site, page, body, Component; css, a, state).
// Much deeper documents are not site files, and refusing them keeps every
// later operation on the tree cheap and safe (pugixml frees and copies some
// subtrees recursively).
constexpr int kMaxSiteDepth = 64;

// What the loader requires of a site's tree: the root "site" and no element
// nested more than kMaxSiteDepth below it. Throws XmlError otherwise. Saving
// checks the same, so no save writes a file the loader would refuse. A depth
// already measured (the loaded document's) spares the walk.
void CheckSiteTree(const XmlElement& root, int knownDepth = -1);
// Whether some element lies more than limit levels below element (without
// recursion: the tree may be arbitrarily deep).
bool NestedDeeperThan(const XmlElement& element, int limit);

class TXMLWebSite {
public:
    // The site reads the settings and folders of context, which must outlive
    // it. The new site is empty until NewSite, LoadFromFile or Assign.
    explicit TXMLWebSite(const AppContext& context);
    ~TXMLWebSite();
    TXMLWebSite(const TXMLWebSite&) = delete;
    TXMLWebSite& operator=(const TXMLWebSite&) = delete;

    const AppContext& Context() const { return *m_context; }
    XmlDocument Document() const { return m_document; }
    // The "site" element; null before NewSite / LoadFromFile.
    XmlElement SiteNode() const { return m_siteNode; }

    // A new document: "site" with "sitename" "New Site" and an empty "css".
    // The caller adds the first page.
    void NewSite();
    // Loads a site file. Returns kLoadedSite, or kOldVersionFile for a ".qlv"
    // file whose root is "document" (nothing is loaded then). Any other file,
    // or one that cannot be read, shows "Invalid Quillon File! Load Failed!  "
    // and throws SiteFileError; the site is then left as it was.
    int LoadFromFile(const QString& path);
    // The same for the bytes of a file named path (the name decides ".qlv",
    // its folder resolves "DOV://" addresses); nothing is read from disk.
    int LoadFromData(const QByteArray& data, const QString& path);
    // Writes the document as it is (atomically). On failure shows "Save
    // Failed! " with the reason on its second line (the disk is full, no
    // permission, the folder is missing) and throws SiteFileError; the old
    // file is left whole.
    void SaveToFile(const QString& path);
    // Saves a packed copy: every referenced file is pointed into the resource
    // folder beside path as "DOV://" + folder + "\" + name and, with
    // copyFiles, copied there. folderName ".files" means the file's own name
    // with the extension ".files". newPairs receives the (source, name) pairs
    // added; knownPairs are names already taken. Rewrites this site's
    // addresses, so run it on a copy (see SavePackedCopy). Failures show
    // "Save Failed! " and throw SiteFileError.
    void SaveWithResources(const QString& path, const QString& folderName, bool copyFiles,
                           QStringList& newPairs, const QStringList& knownPairs);
    // SaveWithResources on a copy of this site (made with Assign), with an
    // optional template picture set on the copy; this site is not changed.
    void SavePackedCopy(const QString& path, const QString& folderName, bool copyFiles,
                        QStringList& newPairs, const QStringList& knownPairs,
                        const QString& templatePreview = QString());
    // This document becomes a deep copy of other's; pages and style sheet are
    // rebuilt as after loading, without resolving addresses.
    void Assign(const TXMLWebSite& other);

    QString SiteName() const { return GetAttr(m_siteNode, "sitename"); }
    void SetSiteName(const QString& name) { SetAttr(m_siteNode, "sitename", name); }
    QString TemplatePreview() const { return GetAttr(m_siteNode, "templatepreview"); }
    // Sets "templatepreview"; '' removes it.
    void SetTemplatePreview(const QString& text);

    // ---- how the pages are published (site tab of the page properties)
    // "smallscreens"; a new site scales to fit, a file without it is Off.
    SmallScreens SmallScreenLayout() const;
    void SetSmallScreenLayout(SmallScreens mode);
    // "stackwidth": below this window width (pixels) a stacked page flows in
    // one column; kDefaultStackWidth when missing or below 200.
    int StackWidth() const;
    void SetStackWidth(int pixels);
    // "lang", the language the pages are written in; '' when not set (the
    // writer then takes DefaultPageLanguage()). A new site gets the user's.
    QString Language() const { return GetAttr(m_siteNode, "lang"); }
    void SetLanguage(const QString& lang) { SetAttr(m_siteNode, "lang", lang.trimmed()); }

    // ---- pages (owned by the site)
    // A page with its own new elements and a new unique id ("p" + tick); not
    // yet in the site.
    std::unique_ptr<TXMLWebPage> NewPage();
    // Appends the page's element to "site" and the page to the list; returns
    // its index, -1 for null.
    int AddPage(std::unique_ptr<TXMLWebPage> page);
    // Removes the page's element and frees the page; returns its former
    // index, -1 when it is not in the site.
    int RemovePage(const TXMLWebPage* page);
    // A new page over a deep copy of page's element with a new id, same name,
    // empty history; not yet in the site.
    std::unique_ptr<TXMLWebPage> ClonePage(const TXMLWebPage& page);
    int PageCount() const { return int(m_pages.size()); }
    // Assertion "Invalid Page Node" for an index out of range.
    TXMLWebPage* PageAt(int index) const;
    int IndexOfPage(const TXMLWebPage* page) const;
    // First page with that id / name, ignoring case; null when none.
    TXMLWebPage* FindPageById(const QString& id) const;
    TXMLWebPage* FindPageByName(const QString& name) const;
    // UniquePageName("page").
    QString NewPageName() const;
    // "index" when the site has no page; else prefix + 2, prefix + 3, ... the
    // first name no page has.
    QString UniquePageName(const QString& prefix) const;
    // The page's file name (name + extension), or "#" when no page has the id.
    QString PageFileNameById(const QString& id) const;

    // Index of the page shown in the editor (set by the editor).
    int CurrentPageIndex = 0;

    // ---- link style sheet
    TXMLWebCssStyle& CssStyle() { return m_css; }
    const TXMLWebCssStyle& CssStyle() const { return m_css; }
    QString CssText() const { return m_css.CssText(); }
    // Merges the link styles of another "css" element (see
    // TXMLWebCssStyle::MergeStyles); ImportCss is the same merge.
    void MergeStyles(const XmlElement& foreignCss) { m_css.MergeStyles(foreignCss); }
    void ImportCss(const XmlElement& cssElement) { m_css.MergeStyles(cssElement); }

    // Files from outside the site's usual places the user agreed to copy
    // with it (model/SiteFiles.h); kept for this session only, never in the
    // site file, so a site cannot bring its own consent.
    const QStringList& ApprovedOutsideFiles() const { return m_approvedOutside; }
    void ApproveOutsideFiles(const QStringList& files) {
        for (const QString& f : files)
            if (!m_approvedOutside.contains(f))
                m_approvedOutside << f;
    }

private:
    // LoadFromFile and LoadFromData once the bytes are parsed.
    int LoadParsed(XmlDocument& doc, const QString& path);
    // Binds site node, pages and style sheet to document (repairing a missing
    // "css" or "body"); throws on a document that is not a site. knownDepth is
    // the depth the parse measured, for a document bound as it was loaded.
    void bindDocument(const XmlDocument& document, bool needsFirstShow, int knownDepth = -1);
    QString newPageId() const;

    const AppContext* m_context;
    XmlDocument m_document;
    XmlElement m_siteNode;
    TXMLWebCssStyle m_css;
    std::vector<std::unique_ptr<TXMLWebPage>> m_pages;
    QStringList m_approvedOutside;
};
