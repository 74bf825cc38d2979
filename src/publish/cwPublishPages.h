// The page name and extension rules of the publish dialog's page options:
// changes act on the site document at once, as they are typed.
#pragma once

#include <QString>
#include <vector>

class TXMLWebPage;
class TXMLWebSite;

extern const char* const kPageNameInUseText; // "The new page name you selected is ..."

// The pages the page box lists: every page in site order, or the current one.
std::vector<TXMLWebPage*> PublishPageList(const TXMLWebSite& site, bool allPages);

// The extension shown for a page: its "ext", or the default extension.
QString PageExtShown(const TXMLWebPage& page);
// text with a "." put in front when it does not begin with one ('' stays '').
QString DottedExt(const QString& text);
// A change of the extension box: a non-empty text that differs from the
// page's "ext" becomes its "ext" (dotted). True when the page changed.
bool ApplyPageExtText(TXMLWebPage& page, const QString& text);

enum class PageRenameResult { Unchanged, Renamed, NameInUse };
// A change of the page box: '' or the page's own name changes nothing; a name
// another page has (ignoring case) is refused; otherwise the page is renamed.
PageRenameResult RenamePageFromBox(const TXMLWebSite& site, TXMLWebPage& page, const QString& text);
