// The rules of the navigation bar editor that need no window: the buttons of
// a new bar, editing the button list, the preview's layout and the recent
// address list.
#pragma once

#include "graphics/cwNavBar.h"
#include "model/cwLinks.h"

#include <QPoint>
#include <QStringList>

// Caption of the buttons of a new bar for a site of fewer than two pages.
extern const char* const kNavDefaultCaption; // "Quillon"

// Fills bar with one button per page (caption the page name, link
// "page://" + id), or four "Quillon" buttons without links when there are
// fewer than two pages. The bar's other fields are left as they are.
void FillNewNavBar(TNavBar& bar, const LinkPageList& pages);

// Inserts a button captioned caption after selected (at the start when
// nothing is selected); returns its index.
int InsertNavButton(TNavBar& bar, int selected, const QString& caption);
// Deletes the selected button; returns the button now at its place (the
// last one when it was the last), -1 when none is left or none was selected.
int DeleteNavButton(TNavBar& bar, int selected);

// Top-left corner of button index inside the preview box.
QPoint NavButtonOrigin(const TNavBar& bar, int index);
// The button under the point of the preview box, -1 none (spacing included).
int NavButtonAt(const TNavBar& bar, QPoint point);
// Sets the shown state of the button under the mouse to 1 and of all others
// to 0 (hovered -1: none); returns whether anything changed.
bool SetNavHover(TNavBar& bar, int hovered);

// Adds an address to the recent list: an entry equal ignoring case moves to
// the top keeping its spelling; otherwise it is inserted at the top and the
// oldest dropped beyond capacity.
constexpr int kRecentUrlCapacity = 20;
void AddRecentUrl(QStringList& list, const QString& address, int capacity = kRecentUrlCapacity);
