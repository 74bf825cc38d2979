// The HTML of one component: the published fragment of a page (export and
// preview modes) and the inner HTML of its design-time box, with the helpers
// both writers share.
#pragma once

#include "model/dwWebComponent.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

// The site's pages as the writers see them, in site order: page id and file
// name (name + extension, the default extension applied).
struct TPageFile {
    QString id;
    QString fileName;
    QString title; // the page's "title"; names links and frames that lead to it
};

class TPageFileTable {
public:
    QList<TPageFile> pages;

    void Add(const QString& id, const QString& fileName, const QString& title = QString()) {
        pages.append({id, fileName, title});
        const QString key = id.toCaseFolded();
        if (!m_byId.contains(key))
            m_byId.insert(key, int(pages.size()) - 1);
        m_longestId = std::max(m_longestId, id.size());
    }
    // The index in pages of the first page with that id (ignoring case), -1
    // when none.
    int IndexOfId(QStringView id) const;
    // The length of the longest page id added.
    qsizetype LongestId() const { return m_longestId; }
    // The file name of the page with that id (ignoring case), "#" when none.
    QString PageFileNameById(const QString& id) const;
    // The title of the page an address leads to ("page://" + id, with or
    // without a bookmark); '' for other addresses and unknown pages.
    QString PageTitleOfLink(const QString& address) const;

private:
    QHash<QString, int> m_byId; // case-folded id -> first index in pages
    qsizetype m_longestId = 0;
};

// What the published writer reads besides the component itself.
struct THtmlContext {
    TPageFileTable pages;    // for links between pages
    QString componentFolder; // data files: default.css, JavaScripts/, placeholders
    // The scratch folder of the run. A script component's picture is re-created
    // from its embedded data only inside it, or where no file exists yet, so a
    // user's own picture is never overwritten.
    QString workFolder;
    QString siteCss; // the style text every page of the run carries
    QString language = QStringLiteral("en"); // the pages' "lang"
    // How pages meet small screens (SmallScreens of the site) and the
    // window width below which a stacked page flows in one column.
    int smallScreens = 0; // 0 off, 1 scale to fit, 2 stack
    int stackWidth = 600;
};

// The text a picture that is the whole content of a link is named by when it
// has no alt text of its own: the link's title, else the title of the page
// the link leads to, else the address; '' when the component has no link.
QString LinkedPictureName(const TXMLWebComponent& c, const TPageFileTable& pages);

// The fragment of a component in a published page (exportMode) or in a page
// previewed from the local files. Changes nothing in the document; script
// components with a picture parameter re-create that picture from its data.
QString PublishedHtml(const TXMLWebComponent& c, bool exportMode, const THtmlContext& ctx);

// The inner HTML of the component's box on the design surface. Local files
// are written as file URLs; placeholders come from componentFolder.
QString DesignHtml(const TXMLWebComponent& c, const QString& componentFolder);

// ---- helpers shared by the writers

// `<div id=".." style="position:absolute; overflow:hidden; left:..px; ...` with
// optional border and background; the style attribute is left open.
QString BoxDiv(const TXMLWebComponent& c, bool withBorder, bool withBackground);
// `<div id=".." style="position:absolute; left:..px; top:..px; z-index:..`, open.
QString AnchorDiv(const QString& id, int left, int top, int zorder);
// "page://" + id [+ "#" + bookmark] (exact case) becomes the page's file name
// and the bookmark part; other addresses are returned unchanged.
QString ResolveLink(const QString& address, const TPageFileTable& pages);
// inner inside the component's own link ("linkurl", "linktitle", "linktype",
// "linkstyle"), or inner alone without a link.
QString WrapLink(const TXMLWebComponent& c, const QString& inner, const TPageFileTable& pages);
// The file URL of a local path; with mustExist, a path naming no file is
// returned unchanged (as are '' and addresses that already carry a scheme).
QString LocalFileUrl(const QString& path, bool mustExist);
// '' for an empty value, else name + `="` + value + `"` (value escaped).
QString AttrPair(const QString& name, const QString& value);
// Links to pages inside HTML written by the text and table editors: every
// "page://" + id of a page becomes its file name (whole ids only, so p1 never
// matches inside p17), and quoted links to pages that are gone become "#".
QString RewritePageLinks(const QString& html, const TPageFileTable& pages);
