/*
 * Tests the navigation-bar editing helpers: filling a new bar from a site's pages, inserting and
 * deleting buttons around a selection, mapping the preview layout to points and tracking hover,
 * and keeping the recent-URL list. Every test drives a bare TNavBar or QStringList through free
 * functions and checks captions, links, indexes or the list.
 */
#include "graphics/NavBarEditing.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Collects every button caption in order, so a whole bar can be compared with one QStringList.
QStringList Captions(const TNavBar& bar) {
    QStringList out;
    for (int i = 0; i < bar.Count(); ++i)
        out << bar.Item(i).Caption;
    return out;
}

TEST(NewNavBar, OneButtonPerPageOrFourDefaultButtons) {
    TNavBar bar;
    FillNewNavBar(bar, {{"p1", "index"}, {"p2", "about"}});
    EXPECT_EQ(Captions(bar), QStringList({"index", "about"}));
    EXPECT_EQ(bar.Item(0).Link, "page://p1");
    EXPECT_EQ(bar.Item(1).Link, "page://p2");

    // One page or none falls back to four default buttons with empty links; reusing the same bar
    // shows that filling replaces the old buttons rather than appending to them.
    for (const LinkPageList& pages : {LinkPageList{{"p1", "index"}}, LinkPageList{}}) {
        FillNewNavBar(bar, pages);
        EXPECT_EQ(Captions(bar), QStringList({"Quillon", "Quillon", "Quillon", "Quillon"}));
        for (int i = 0; i < bar.Count(); ++i)
            EXPECT_EQ(bar.Item(i).Link, "");
    }
}

TEST(NavButtonList, InsertAfterTheSelectionAndDeleteSelectsTheNext) {
    TNavBar bar;
    FillNewNavBar(bar, {{"a", "A"}, {"b", "B"}, {"c", "C"}});
    // The new button goes right after the selection, so index 0 gives 1; -1 (no selection) inserts
    // at the front, and the last index appends at the end.
    EXPECT_EQ(InsertNavButton(bar, 0, "new"), 1);
    EXPECT_EQ(Captions(bar), QStringList({"A", "new", "B", "C"}));
    EXPECT_EQ(bar.Item(1).Link, "");
    EXPECT_EQ(InsertNavButton(bar, -1, "first"), 0);
    EXPECT_EQ(InsertNavButton(bar, 4, "last"), 5);
    EXPECT_EQ(Captions(bar), QStringList({"first", "A", "new", "B", "C", "last"}));

    // After deletion the same index is selected, now holding the following button; deleting the
    // last button selects the one before it, and -1 leaves the bar unchanged.
    EXPECT_EQ(DeleteNavButton(bar, 2), 2); // "B" moves into its place
    EXPECT_EQ(bar.Item(2).Caption, "B");
    EXPECT_EQ(DeleteNavButton(bar, 4), 3); // the last: the new last one
    EXPECT_EQ(DeleteNavButton(bar, -1), -1);
    EXPECT_EQ(Captions(bar), QStringList({"first", "A", "B", "C"}));
    // Three deletions leave only "C"; deleting that empties the bar, and with no buttons left the
    // selection is -1.
    for (int i = 0; i < 3; ++i)
        DeleteNavButton(bar, 0);
    EXPECT_EQ(DeleteNavButton(bar, 0), -1);
    EXPECT_EQ(bar.Count(), 0);
}

TEST(NavPreviewLayout, ButtonsFollowTheLayoutAndTheMouse) {
    TNavBar bar;
    FillNewNavBar(bar, {{"a", "A"}, {"b", "B"}, {"c", "C"}});
    bar.SetButtonWidth(100);
    bar.SetButtonHeight(24);
    bar.SetSpacing(5);
    // Vertical layout puts button i at y = i * (24 + 5), so button 2 is at 58; the point (50, 30)
    // falls in button 1, which spans 29 to 52.
    EXPECT_EQ(NavButtonOrigin(bar, 2), QPoint(0, 58));
    EXPECT_EQ(NavButtonAt(bar, QPoint(50, 30)), 1);
    EXPECT_EQ(NavButtonAt(bar, QPoint(50, 26)), -1); // in the spacing
    // x = 100 equals the button width and is already outside, so the right edge is exclusive.
    EXPECT_EQ(NavButtonAt(bar, QPoint(100, 5)), -1);
    bar.SetVertical(false);
    // Horizontally the step is 100 + 5, so button 2 is at x = 210, and (215, 10) is 5 pixels
    // inside it.
    EXPECT_EQ(NavButtonOrigin(bar, 2), QPoint(210, 0));
    EXPECT_EQ(NavButtonAt(bar, QPoint(215, 10)), 2);

    // SetNavHover returns true only when the hovered button changes; the hovered button shows
    // state 1, and the one it replaces goes back to 0.
    EXPECT_TRUE(SetNavHover(bar, 1));
    EXPECT_EQ(bar.Item(1).ShownState, 1);
    EXPECT_FALSE(SetNavHover(bar, 1));
    EXPECT_TRUE(SetNavHover(bar, 2));
    EXPECT_EQ(bar.Item(1).ShownState, 0);
    EXPECT_EQ(bar.Item(2).ShownState, 1);
    EXPECT_TRUE(SetNavHover(bar, -1));
    EXPECT_EQ(bar.Item(2).ShownState, 0);
}

TEST(RecentUrls, MoveToTopKeepsSpellingAndTheCapacityHolds) {
    QStringList list;
    for (int i = 0; i < 20; ++i)
        AddRecentUrl(list, QString("http://s%1/").arg(i));
    EXPECT_EQ(list.size(), 20);
    AddRecentUrl(list, "HTTP://S14/");
    EXPECT_EQ(list.size(), 20);
    EXPECT_EQ(list.front(), "http://s14/");
    // A new URL on a full list pushes out the oldest entry, s0.
    AddRecentUrl(list, "http://new/");
    EXPECT_EQ(list.size(), 20);
    EXPECT_EQ(list.front(), "http://new/");
    EXPECT_FALSE(list.contains("http://s0/"));
}

} // namespace
