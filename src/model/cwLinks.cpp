#include "model/cwLinks.h"

#include "model/dwWebSite.h"

#include <QStringList>

namespace {

// LinkKindOf matches this prefix in any case, but ResolveLink matches it only as written, in lower
// case.
const QString kPageScheme = QStringLiteral("page://");

bool StartsWithNoCase(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// True when an item of the comma form has to be enclosed in double quotes.
bool NeedsQuotes(const QString& item) {
    for (QChar c : item) {
        if (c.unicode() <= 0x20 || c == u',' || c == u'"')
            return true;
    }
    return false;
}

// Quotes inside are doubled: title=a "b" becomes "title=a ""b""".
QString QuoteItem(const QString& item) {
    if (!NeedsQuotes(item))
        return item;
    QString inner = item;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// Splits the comma form into items: quoted items run to their closing quote
// (a doubled quote stands for one), unquoted items end at a comma or at any
// blank or control character.
QStringList SplitCommaText(const QString& text) {
    // For the text  url=x , "t=a,b"  the result is "url=x" and "t=a,b". An unquoted "a b" gives
    // two items, "a" and "b". Only a comma that is the very last character adds a trailing empty
    // item: "a," gives "a" and "", while "a, " gives only "a".
    QStringList items;
    const int n = int(text.size());
    int i = 0;
    auto isBlank = [&](int k) { return k < n && text[k].unicode() <= 0x20; };
    while (isBlank(i))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const int start = i;
            while (i < n && text[i].unicode() > 0x20 && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        while (isBlank(i))
            ++i;
        if (i < n && text[i] == u',') {
            if (i + 1 == n)
                items << QString();
            do {
                ++i;
            } while (isBlank(i));
        }
    }
    return items;
}

// Value of the first item "name=…" (name compared ignoring case), '' if none.
QString ValueOf(const QStringList& items, const QString& name) {
    // The prefix is compared in any case, so "URL=x" yields "x" for name "url". An item "url"
    // without "=" does not match.
    const QString prefix = name + u'=';
    for (const QString& item : items) {
        if (StartsWithNoCase(item, prefix))
            return item.mid(prefix.size());
    }
    return QString();
}

// Spaces become "&20" so the url needs no quotes in either text form. CodeToBlanks reverses this
// on reading.
QString BlanksToCode(QString url) {
    return url.replace(u' ', QStringLiteral("&20"));
}
QString CodeToBlanks(QString url) {
    return url.replace(QStringLiteral("&20"), QStringLiteral(" "));
}

} // namespace

// Pages are listed in site order; the lookups below return the first match.
LinkPageList LinkPagesOf(const TXMLWebSite& site) {
    LinkPageList pages;
    for (int i = 0; i < site.PageCount(); ++i)
        pages.append({site.PageAt(i)->Id(), site.PageAt(i)->Name()});
    return pages;
}

QString ResolveSiteLink(const QString& address, const TXMLWebSite& site) {
    return ResolveLink(address, [&site](const QString& id) { return site.PageFileNameById(id); });
}

// Ids are compared in any case. '' means no page has the id, for example because it was deleted.
QString LinkPageNameById(const LinkPageList& pages, const QString& id) {
    for (const LinkPage& p : pages) {
        if (p.id.compare(id, Qt::CaseInsensitive) == 0)
            return p.name;
    }
    return QString();
}

QString LinkPageIdByName(const LinkPageList& pages, const QString& name) {
    for (const LinkPage& p : pages) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.id;
    }
    return QString();
}

LinkKind LinkKindOf(const QString& address) {
    const QString lower = address.toLower();
    if (lower.startsWith(kPageScheme))
        return LinkKind::Page;
    if (lower.startsWith(QStringLiteral("http://")))
        return LinkKind::Web;
    if (lower.startsWith(QStringLiteral("mailto:")))
        return LinkKind::Email;
    if (lower.startsWith(QStringLiteral("ftp://")))
        return LinkKind::Ftp;
    return LinkKind::Other;
}

ParsedLink ParseLink(const QString& address, const LinkPageList& pages) {
    ParsedLink r;
    r.kind = LinkKindOf(address);
    switch (r.kind) {
    case LinkKind::Page: {
        const QString rest = address.mid(kPageScheme.size());
        const qsizetype hash = rest.indexOf(u'#');
        const QString id = hash < 0 ? rest : rest.left(hash);
        r.bookmark = hash < 0 ? QString() : rest.mid(hash + 1);
        r.text = LinkPageNameById(pages, id);
        break;
    }
    case LinkKind::Web:
    case LinkKind::Other: {
        r.text = address;
        const qsizetype hash = address.indexOf(u'#');
        r.bookmark = hash < 0 ? QString() : address.mid(hash + 1);
        break;
    }
    case LinkKind::Email:
    case LinkKind::Ftp:
        r.text = address;
        break;
    }
    return r;
}

QString ComposeLink(const QString& text, const QString& bookmark, LinkKind kind,
                    const LinkPageList& pages) {
    if (kind != LinkKind::Page)
        return text;
    for (const LinkPage& p : pages) {
        if (p.name.compare(text, Qt::CaseInsensitive) == 0) {
            QString address = kPageScheme + p.id;
            if (!bookmark.isEmpty())
                address += u'#' + bookmark;
            return address;
        }
    }
    return text;
}

QString ResolveLink(const QString& address,
                    const std::function<QString(const QString& id)>& pageFileNameById) {
    if (!address.startsWith(kPageScheme))
        return address;
    const QString rest = address.mid(kPageScheme.size());
    const qsizetype hash = rest.indexOf(u'#');
    const QString id = hash < 0 ? rest : rest.left(hash);
    const QString tail = hash < 0 ? QString() : rest.mid(hash);
    return pageFileNameById(id) + tail;
}

// Items are always written in the order url, linktarget, linkstyle, title, with empty values
// included. A url "a b.html" is stored as url=a&20b.html and needs no quotes.
QString EncodeTextLinkInfo(const TextLink& link) {
    QStringList items;
    items << QuoteItem(QStringLiteral("url=") + BlanksToCode(link.url))
          << QuoteItem(QStringLiteral("linktarget=") + link.target)
          << QuoteItem(QStringLiteral("linkstyle=") + link.style)
          << QuoteItem(QStringLiteral("title=") + link.title);
    return items.join(u',');
}

// Items are found by name, so their order does not matter. A missing item leaves that field ''.
TextLink DecodeTextLinkInfo(const QString& info) {
    const QStringList items = SplitCommaText(info);
    TextLink link;
    link.url = CodeToBlanks(ValueOf(items, QStringLiteral("url")));
    link.target = ValueOf(items, QStringLiteral("linktarget"));
    link.style = ValueOf(items, QStringLiteral("linkstyle"));
    link.title = ValueOf(items, QStringLiteral("title"));
    return link;
}

// "x.html[link]_blank[linkcss]c" gives the style "c", then the target "_blank", then the url
// "x.html". The style is cut off first because EncodeOldTextLink writes it last.
TextLink DecodeOldTextLink(const QString& old) {
    static const QString kLink = QStringLiteral("[link]");
    static const QString kLinkCss = QStringLiteral("[linkcss]");
    TextLink link;
    QString rest = old;
    const qsizetype css = rest.indexOf(kLinkCss);
    if (css >= 0) {
        link.style = rest.mid(css + kLinkCss.size());
        rest.truncate(css);
    }
    const qsizetype target = rest.indexOf(kLink);
    if (target >= 0) {
        link.target = rest.mid(target + kLink.size());
        rest.truncate(target);
    }
    link.url = CodeToBlanks(rest);
    return link;
}

// Empty target and style are left out along with their markers.
QString EncodeOldTextLink(const TextLink& link) {
    QString s = BlanksToCode(link.url);
    if (!link.target.isEmpty())
        s += QStringLiteral("[link]") + link.target;
    if (!link.style.isEmpty())
        s += QStringLiteral("[linkcss]") + link.style;
    return s;
}

// The value closes and reopens quotes. For url "a.html" and title "T" it gives a.html" title="T,
// which forms extra attributes only when placed between the quotes of an href.
QString TextLinkHrefValue(const TextLink& link) {
    QString v = link.url;
    if (!link.title.isEmpty())
        v += QStringLiteral("\" title=\"") + link.title;
    if (!link.target.isEmpty())
        v += QStringLiteral("\" target=\"") + link.target;
    if (!link.style.isEmpty())
        v += QStringLiteral("\" class=\"") + link.style;
    return v;
}

QString LinkSchemeOf(const QString& address) {
    if (StartsWithNoCase(address, QStringLiteral("mailto:")))
        return address.left(7);
    const qsizetype p = address.indexOf(QStringLiteral("://"));
    return p < 0 ? QString() : address.left(p + 3);
}

// Page and Other have no prefix, so AdaptLinkAddress leaves their addresses alone.
QString LinkKindPrefix(LinkKind kind) {
    switch (kind) {
    case LinkKind::Web:
        return QStringLiteral("http://");
    case LinkKind::Email:
        return QStringLiteral("mailto:");
    case LinkKind::Ftp:
        return QStringLiteral("ftp://");
    default:
        return QString();
    }
}

QString AdaptLinkAddress(const QString& address, LinkKind newKind) {
    const QString prefix = LinkKindPrefix(newKind);
    if (prefix.isEmpty())
        return address;
    if (address.isEmpty())
        return prefix;
    const QString scheme = LinkSchemeOf(address);
    // An address without a scheme is kept as typed: there is nothing to replace.
    if (scheme.isEmpty())
        return address;
    QString result = address;
    result.replace(address.indexOf(scheme), scheme.size(), prefix);
    return result;
}

// "a.html#x" with "y" becomes "a.html#y", and with '' it becomes "a.html". Only the first "#" is
// looked at.
QString ReplaceLinkBookmark(const QString& address, const QString& bookmark) {
    const qsizetype hash = address.indexOf(u'#');
    if (hash >= 0)
        return bookmark.isEmpty() ? address.left(hash) : address.left(hash) + u'#' + bookmark;
    return bookmark.isEmpty() ? address : address + u'#' + bookmark;
}

// Leaving Page clears the address, because it holds a page name. Email and Ftp lose the bookmark
// and disable the bookmark and target fields. While loading, the address is not adapted, so
// OpenLinkDialog can set it itself.
void SelectLinkKind(LinkDialogState& state, LinkKind kind) {
    const LinkKind previous = state.kind;
    state.addressIsPageList = kind == LinkKind::Page;
    if (kind != LinkKind::Page && previous == LinkKind::Page)
        state.address.clear();
    const bool withBookmark =
        kind == LinkKind::Other || kind == LinkKind::Page || kind == LinkKind::Web;
    if (!withBookmark)
        state.bookmark.clear();
    state.bookmarkEnabled = withBookmark;
    state.targetEnabled = withBookmark;
    state.kind = kind;
    if (state.loading)
        return;
    if (kind == LinkKind::Page) {
        // The fixed list holds page names only; a typed address is no page.
        state.address.clear();
        return;
    }
    state.address = AdaptLinkAddress(state.address, kind);
    if (kind == LinkKind::Web)
        state.address = ReplaceLinkBookmark(state.address, state.bookmark);
}

// A page link keeps the bookmark apart from the address, and ComposeLink adds it later. Other
// kinds carry it inside the address.
void ChangeLinkBookmark(LinkDialogState& state, const QString& bookmark) {
    state.bookmark = bookmark;
    if (state.kind != LinkKind::Page)
        state.address = ReplaceLinkBookmark(state.address, bookmark);
}

void OpenLinkDialog(LinkDialogState& state, const QString& address, const QString& target,
                    const QString& style, const QString& title, const LinkPageList& pages) {
    state.loading = true;
    const ParsedLink parsed = ParseLink(address, pages);
    // An empty address opens the dialog on Page, with nothing selected.
    const LinkKind kind = address.isEmpty() ? LinkKind::Page : parsed.kind;
    SelectLinkKind(state, kind);
    // For a page link the text is the page name ('' when the page is gone:
    // nothing is selected in the list).
    state.address = parsed.text;
    state.bookmark = parsed.bookmark;
    state.target = target;
    state.style = style;
    state.title = title;
    state.loading = false;
}

LinkDialogResult LinkDialogResultOf(const LinkDialogState& state, const LinkPageList& pages) {
    LinkDialogResult r;
    r.address = ComposeLink(state.address, state.bookmark, state.kind, pages);
    r.target = state.target;
    r.style = state.style;
    r.title = state.title;
    return r;
}

// Page links are not offered as recent addresses, since their address is only a page name.
QString LinkDialogRecentAddress(const LinkDialogState& state) {
    if (state.kind == LinkKind::Page)
        return QString();
    return state.address;
}
