/*
 * Implements the publish dialog's page options. PublishPageList picks the pages the box lists.
 * PageExtShown and ApplyPageExtText read and set a page's extension. RenamePageFromBox renames a
 * page unless another page holds that name.
 */
#include "publish/cwPublishPages.h"

#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

const char* const kPageNameInUseText =
    "The new page name you selected is already in use.\r\nPlease try a different name.";

std::vector<TXMLWebPage*> PublishPageList(const TXMLWebSite& site, bool allPages) {
    std::vector<TXMLWebPage*> pages;
    if (site.PageCount() == 0)
        return pages;
    if (!allPages) {
        // Clamped in the same way as ExportPagesForPublish, so the listed page is the one that
        // gets exported.
        const int current = qBound(0, site.CurrentPageIndex, site.PageCount() - 1);
        pages.push_back(site.PageAt(current));
        return pages;
    }
    for (int i = 0; i < site.PageCount(); ++i)
        pages.push_back(site.PageAt(i));
    return pages;
}

QString PageExtShown(const TXMLWebPage& page) {
    const QString ext = page.Ext();
    return ext.isEmpty() ? page.Context().settings.DefaultPageExt : ext;
}

QString DottedExt(const QString& text) {
    if (text.isEmpty() || text.startsWith(QLatin1Char('.')))
        return text;
    return QLatin1Char('.') + text;
}

bool ApplyPageExtText(TXMLWebPage& page, const QString& text) {
    if (text.isEmpty() || text == page.Ext())
        return false;
    // Checked again after dotting. If the ext is ".htm", typing "htm" yields ".htm", and the page
    // is left unchanged.
    const QString ext = DottedExt(text);
    if (ext == page.Ext())
        return false;
    page.SetExt(ext);
    return true;
}

PageRenameResult RenamePageFromBox(const TXMLWebSite& site, TXMLWebPage& page,
                                   const QString& text) {
    if (text.isEmpty() || text == page.Name())
        return PageRenameResult::Unchanged;
    for (int i = 0; i < site.PageCount(); ++i) {
        const TXMLWebPage* other = site.PageAt(i);
        // The page itself is skipped, so changing only the letter case of its own name, such as
        // "Home" to "home", is allowed.
        if (other != &page && other->Name().compare(text, Qt::CaseInsensitive) == 0)
            return PageRenameResult::NameInUse;
    }
    page.SetName(text);
    return PageRenameResult::Renamed;
}
