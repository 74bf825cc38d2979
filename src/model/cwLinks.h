// Link addresses: the stored link forms ("page://" links to pages of the
// site, web, e-mail, FTP and other addresses), the text link record carried
// by hyperlinks inside rich text, and the address rules of the link dialog.
#pragma once

#include <QList>
#include <QString>

#include <functional>

enum class LinkKind : int {
    Other = 0, // secure web addresses, relative addresses, anything else
    Page = 1,  // "page://" + page id [+ "#" + bookmark]
    Web = 2,   // "http://..."
    Email = 3, // "mailto:..."
    Ftp = 4,   // "ftp://..."
};
constexpr int kLinkKindCount = 5;

// One page as the link functions see it. Ids and names are compared ignoring
// case, as everything the user names is.
struct LinkPage {
    QString id;
    QString name;
};
using LinkPageList = QList<LinkPage>;

class TXMLWebSite;

// The pages of a site in page order, as the link functions take them.
LinkPageList LinkPagesOf(const TXMLWebSite& site);
// ResolveLink against a site: a link to a removed page gives "#".
QString ResolveSiteLink(const QString& address, const TXMLWebSite& site);

// Name of the page with that id, '' when there is none.
QString LinkPageNameById(const LinkPageList& pages, const QString& id);
// Id of the page with that name, '' when there is none.
QString LinkPageIdByName(const LinkPageList& pages, const QString& name);

// The kind of a stored address, by its prefix compared ignoring case.
LinkKind LinkKindOf(const QString& address);

struct ParsedLink {
    LinkKind kind = LinkKind::Other;
    QString text;     // page name (kind Page) or the whole address
    QString bookmark; // bookmark part without "#"
    bool operator==(const ParsedLink&) const = default;
};

// Splits a stored address. For a page link the text is the name of the page
// (or '' when the page is gone) and the bookmark what follows the first "#".
ParsedLink ParseLink(const QString& address, const LinkPageList& pages);

// Builds a stored address from the dialog's fields. For kind Page and a page
// named text: "page://" + id [+ "#" + bookmark]; otherwise text unchanged.
QString ComposeLink(const QString& text, const QString& bookmark, LinkKind kind,
                    const LinkPageList& pages);

// The address written into a generated page: an address starting with
// "page://" (exact case) becomes the page's file name followed by the part
// from the first "#"; pageFileNameById gives "#" for an unknown page (as the
// site's PageFileNameById does). Other addresses are returned unchanged.
QString ResolveLink(const QString& address,
                    const std::function<QString(const QString& id)>& pageFileNameById);

// ---- text links (hyperlinks inside rich text)

struct TextLink {
    QString url;
    QString target; // "linktarget"
    QString style;  // "linkstyle": a link style class
    QString title;
    bool operator==(const TextLink&) const = default;
};

// The comma form: url=…,linktarget=…,linkstyle=…,title=… with "&20" for each
// blank of the url; items holding a blank, a control character, a comma or a
// double quote are enclosed in double quotes with inner quotes doubled.
QString EncodeTextLinkInfo(const TextLink& link);
// The reverse. Unquoted blanks also separate items; a missing name reads as ''.
TextLink DecodeTextLinkInfo(const QString& info);
// Old rich text: url + "[link]" + target + "[linkcss]" + style, either marker
// optional, "&20" for blanks in the url.
TextLink DecodeOldTextLink(const QString& old);
// The old form written back (used to build old documents for conversion).
QString EncodeOldTextLink(const TextLink& link);

// The value put inside href="…" by the rich-text HTML writer: the url followed,
// for title, target and style in this order when not empty, by
// '" title="' + title, '" target="' + target, '" class="' + style.
QString TextLinkHrefValue(const TextLink& link);

// ---- the link dialog's address rules

// The scheme of an address: "mailto:" when it starts with that (ignoring
// case), else everything up to and including the first "://", else ''.
QString LinkSchemeOf(const QString& address);
// The prefix a kind puts in front of an address ("http://", "mailto:",
// "ftp://"; '' for the kinds Other and Page).
QString LinkKindPrefix(LinkKind kind);
// The address adapted to a new kind: for Web, Email and Ftp the first
// occurrence of the current scheme is replaced by the kind's prefix, and an
// empty address becomes the prefix. Other kinds keep the address.
QString AdaptLinkAddress(const QString& address, LinkKind newKind);
// Replaces the bookmark of an address: everything from the first "#" becomes
// "#" + bookmark (or is cut off when bookmark is empty); without "#" the
// bookmark is appended when not empty.
QString ReplaceLinkBookmark(const QString& address, const QString& bookmark);

// What the link dialog edits, without its window. The window shows these
// fields and calls the functions below on the user's changes.
struct LinkDialogState {
    LinkKind kind = LinkKind::Page;
    QString address;  // address box (for kind Page: the selected page name)
    QString bookmark; // bookmark box
    QString target;
    QString style; // selected link style class, '' for none
    QString title;
    bool addressIsPageList = true; // kind Page shows a fixed list of page names
    bool bookmarkEnabled = true;
    bool targetEnabled = true;
    bool loading = false;
};

// Selecting a kind. In the loading state only the boxes are switched;
// otherwise the address is adapted and, for kind Web, the bookmark applied.
void SelectLinkKind(LinkDialogState& state, LinkKind kind);
// Typing or choosing a bookmark (the address follows, except for kind Page).
void ChangeLinkBookmark(LinkDialogState& state, const QString& bookmark);
// Opening the dialog on a stored link. An empty address selects kind Page;
// a page link to a removed page selects no page.
void OpenLinkDialog(LinkDialogState& state, const QString& address, const QString& target,
                    const QString& style, const QString& title, const LinkPageList& pages);

struct LinkDialogResult {
    QString address;
    QString target;
    QString style;
    QString title;
    bool operator==(const LinkDialogResult&) const = default;
};
LinkDialogResult LinkDialogResultOf(const LinkDialogState& state, const LinkPageList& pages);
// The address to add to the recent-address list on closing, '' for none
// (kind Page or an empty address box).
QString LinkDialogRecentAddress(const LinkDialogState& state);
