/*
 * Maps an inline frame component's attributes to and from FrameProperties, and lists the site's
 * pages other than the current one as sources the frame can show.
 */
#include "dialogs/FrameProperties.h"

#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

const char* const kFrameBrowseFilter =
    "Html Files (*.htm, *.html)|*.htm;*.html|All Files (*.*)|*.*";

FrameProperties ReadFrameProperties(const TXMLWebComponent& c) {
    FrameProperties p;
    // The page writer takes every value but 1 as a page of the site.
    p.frameType = c.GetIntAttr("frametype") == ftExternalFile ? ftExternalFile : ftInternalPage;
    p.src = c.GetAttr("src");
    p.border = c.GetIntAttr("frameborder") != 0;
    // Only the exact lowercase "yes" turns scrolling on; "Yes" or an absent value reads as off.
    p.scroll = c.GetAttr("scroll") == QLatin1String("yes");
    return p;
}

bool WriteFrameProperties(TXMLWebComponent& c, const FrameProperties& p) {
    const QString values[][2] = {
        {"frametype", QString::number(p.frameType)},
        {"src", p.src},
        {"frameborder", p.border ? "1" : "0"},
        {"scroll", p.scroll ? "yes" : "no"},
    };
    bool changed = false;
    // Each value is compared before it is set; for example, a stored frameborder of "2" with the
    // border on is rewritten as "1" and counts as a change.
    for (const auto& [name, value] : values) {
        if (c.GetAttr(name) != value)
            changed = true;
        c.SetAttr(name, value);
    }
    return changed;
}

LinkPageList FramePageChoices(const TXMLWebSite& site, const TXMLWebPage& current) {
    LinkPageList out;
    const QString currentId = current.Id();
    for (const LinkPage& page : LinkPagesOf(site))
        if (page.id.compare(currentId, Qt::CaseInsensitive) != 0)
            out.append(page);
    return out;
}

int FramePageIndex(const LinkPageList& choices, const QString& id) {
    // An empty id returns -1 without searching.
    if (id.isEmpty())
        return -1;
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].id.compare(id, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
