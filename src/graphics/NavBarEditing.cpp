/*
 * Window-free rules of the navigation bar editor, each changing a TNavBar or the recent list in
 * place. Insert and delete return the index to select next, and NavButtonAt hit-tests with
 * NavButtonOrigin's layout.
 */
#include "graphics/NavBarEditing.h"

#include <algorithm>

const char* const kNavDefaultCaption = "Quillon";

void FillNewNavBar(TNavBar& bar, const LinkPageList& pages) {
    bar.Clear();
    if (pages.size() < 2) {
        for (int i = 0; i < 4; ++i) {
            TNavBarRecord r;
            r.Caption = QString::fromLatin1(kNavDefaultCaption);
            bar.Add(r);
        }
        return;
    }
    for (const LinkPage& page : pages) {
        TNavBarRecord r;
        r.Caption = page.name;
        r.Link = QStringLiteral("page://") + page.id;
        bar.Add(r);
    }
}

int InsertNavButton(TNavBar& bar, int selected, const QString& caption) {
    // An out-of-range selected counts as none: selected 5 on a 3-button bar inserts at 0.
    const int at = selected >= 0 && selected < bar.Count() ? selected + 1 : 0;
    TNavBarRecord r;
    r.Caption = caption;
    bar.Insert(at, r);
    return at;
}

int DeleteNavButton(TNavBar& bar, int selected) {
    if (selected < 0 || selected >= bar.Count())
        return -1;
    bar.Delete(selected);
    if (bar.Count() == 0)
        return -1;
    // The index now holds the next button, or steps back one after deleting the last: deleting 2
    // of 3 gives 1.
    return std::min(selected, bar.Count() - 1);
}

QPoint NavButtonOrigin(const TNavBar& bar, int index) {
    if (bar.Vertical())
        return QPoint(0, index * (bar.ButtonHeight() + bar.Spacing()));
    return QPoint(index * (bar.ButtonWidth() + bar.Spacing()), 0);
}

int NavButtonAt(const TNavBar& bar, QPoint point) {
    for (int i = 0; i < bar.Count(); ++i) {
        const QPoint o = NavButtonOrigin(bar, i);
        // Half-open bounds: points in the spacing or on a right or bottom edge hit no button.
        if (point.x() >= o.x() && point.x() < o.x() + bar.ButtonWidth() && point.y() >= o.y() &&
            point.y() < o.y() + bar.ButtonHeight())
            return i;
    }
    return -1;
}

bool SetNavHover(TNavBar& bar, int hovered) {
    bool changed = false;
    for (int i = 0; i < bar.Count(); ++i) {
        const int state = i == hovered ? 1 : 0;
        if (bar.Item(i).ShownState != state) {
            bar.Item(i).ShownState = state;
            changed = true;
        }
    }
    return changed;
}

void AddRecentUrl(QStringList& list, const QString& address, int capacity) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(address, Qt::CaseInsensitive) == 0) {
            list.move(i, 0);
            return;
        }
    // Below capacity the prepend cannot exceed it, so only a list already full is trimmed back to
    // capacity.
    const bool full = list.size() >= capacity;
    list.prepend(address);
    if (full)
        while (list.size() > capacity)
            list.removeLast();
}
