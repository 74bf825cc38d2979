/*
 * Drives the hyperlink dialog directly through its controls. Each test loads a TextLink with
 * SetLink, changes the combo boxes as a user would and reads the result back through Link(). The
 * page and style lists come either from a fixed LinkPageList or from LinkChoicesOf over a site
 * built in a temporary environment. The recent-address list is a TMRUManager that the dialog
 * writes to when it closes. The tests check how the address, bookmark, target and style boxes
 * follow the chosen link kind.
 */
#include "dialogs/ui/wBrowseLink.h"

#include "app/cwMruManager.h"
#include "DialogShots.h"
#include "graphics/ui/fwCssPreview.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Two pages that the page-link tests index into: index 0 is P1, Home, and index 1 is P2, About.
const LinkPageList kPages = {{"P1", "Home"}, {"P2", "About"}};

TEST(BrowseLinkDialogTest, OpensOnAStoredWebLink) {
    TfrmBrowseLink dialog(kPages, {"nav"});
    // The part after '#' is split off into the bookmark box, while Link() gives back the whole
    // address unchanged.
    dialog.SetLink(TextLink{"http://x.org/a.html#top", "_blank", "nav", "T"});
    const auto& c = dialog.controls();
    EXPECT_EQ(dialog.windowTitle(), "Hyperlink");
    EXPECT_EQ(c.kind->currentIndex(), int(LinkKind::Web));
    EXPECT_EQ(c.address->currentText(), "http://x.org/a.html#top");
    EXPECT_EQ(c.bookmark->currentText(), "top");
    EXPECT_EQ(c.target->currentText(), "_blank");
    EXPECT_EQ(c.style->currentText(), "nav");
    EXPECT_EQ(c.title->text(), "T");
    EXPECT_EQ(dialog.Link(), (TextLink{"http://x.org/a.html#top", "_blank", "nav", "T"}));
}

TEST(BrowseLinkDialogTest, PageLinkIsComposedFromThePageName) {
    TfrmBrowseLink dialog(kPages, {});
    // An empty link opens as a page link, and its address box is a fixed list of the two pages.
    dialog.SetLink(TextLink());
    const auto& c = dialog.controls();
    EXPECT_EQ(c.kind->currentIndex(), int(LinkKind::Page));
    EXPECT_FALSE(c.address->isEditable());
    EXPECT_EQ(c.address->count(), 2);
    c.address->setCurrentIndex(1);
    c.bookmark->setEditText("part");
    EXPECT_EQ(dialog.Link().url, "page://P2#part");
    // a removed page's link shows no page and gives an empty address
    dialog.SetLink(TextLink{"page://GONE", "", "", ""});
    EXPECT_EQ(c.address->currentIndex(), -1);
}

TEST(BrowseLinkDialogTest, ChoosingAKindAdaptsTheAddress) {
    TfrmBrowseLink dialog(kPages, {});
    dialog.SetLink(TextLink{"http://x.org/", "", "", ""});
    const auto& c = dialog.controls();
    c.kind->setCurrentIndex(int(LinkKind::Email));
    EXPECT_EQ(c.address->currentText(), "mailto:x.org/");
    EXPECT_FALSE(c.bookmark->isEnabled());
    EXPECT_FALSE(c.target->isEnabled());
    c.address->setEditText("mailto:me@x.org");
    EXPECT_EQ(dialog.Link().url, "mailto:me@x.org");
    // a style that is no longer in the sheet is kept
    dialog.SetLink(TextLink{"http://x.org/", "", "gone", ""});
    EXPECT_EQ(c.style->currentText(), "gone");
    EXPECT_EQ(dialog.Link().style, "gone");
}

TEST(BrowseLinkDialogTest, Picture) {
    TfrmBrowseLink dialog(kPages, {"nav"});
    dialog.SetLink(TextLink{"http://x.org/", "_top", "nav", "Title"});
    dialog.show();
    // More than four distinct colours in the grab shows that the dialog drew its controls rather
    // than a blank face; the grab is taken under the name text_link.
    EXPECT_GT(DistinctColors(GrabDialog(dialog, "text_link")), 4);
}

TEST(BrowseLinkDialogTest, ChoicesComeFromThePagesSite) {
    TestEnvironment env;
    TXMLWebSite site(env.context());
    site.NewSite();
    auto style = site.CssStyle().NewStyle();
    style->SetName("menu");
    site.CssStyle().AddStyle(std::move(style));
    for (const char* name : {"Home", "About"}) {
        auto added = site.NewPage();
        added->SetName(name);
        site.AddPage(std::move(added));
    }
    const TXMLWebPage& page = *site.PageAt(1);

    LinkPageList pages = {{"OLD", "Stale"}};
    QStringList styles = {"stale"};
    // Both lists start with stale entries, which shows that LinkChoicesOf replaces each list
    // instead of appending to it.
    LinkChoicesOf(page, pages, styles);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].name, "Home");
    // PageAt(1) is About, the page the link is made on, and it still appears among the choices
    // with its own id.
    EXPECT_EQ(pages[1].id, page.Id());
    EXPECT_EQ(pages[1].name, "About");
    EXPECT_TRUE(styles.contains("menu"));
    EXPECT_FALSE(styles.contains("stale"));

    // a page outside a site offers nothing, whatever was offered before
    TXMLWebPage loose(env.context());
    // A page never added to a site.
    LinkChoicesOf(loose, pages, styles);
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_TRUE(styles.isEmpty());
}

// The bookmark box lists the chosen page's bookmarks (the page the link is
// made on for other kinds); typed addresses join the recent ones on closing
// with either button, page links do not.
TEST(BrowseLinkDialogTest, BookmarksOfTheChosenPageAndRecentAddresses) {
    TMRUManager recent(20);
    recent.Add("http://older.example/");
    // Bookmarks are given per page in kPages order: P1 has top and menu, and P2 has hours. The
    // web-link case below lists top and menu, which shows the page index 0 as the page the link is
    // made on.
    LinkChoices choices{kPages, {{"top", "menu"}, {"hours"}}, 0, {"nav"}, nullptr, &recent};
    auto bookmarks = [](const TfrmBrowseLink& d) {
        QStringList items;
        for (int i = 0; i < d.controls().bookmark->count(); ++i)
            items << d.controls().bookmark->itemText(i);
        return items;
    };
    {
        // false gives the component form of the dialog, with its style group hidden.
        TfrmBrowseLink dialog(choices, false);
        dialog.SetLink(TextLink{"page://P2", "", "", ""});
        const auto& c = dialog.controls();
        // Each bookmark list begins with an empty item, so that no bookmark can be chosen.
        EXPECT_EQ(bookmarks(dialog), (QStringList{"", "hours"}));
        c.address->setCurrentIndex(0);
        EXPECT_EQ(bookmarks(dialog), (QStringList{"", "top", "menu"}));
        c.bookmark->setCurrentIndex(2);
        EXPECT_EQ(dialog.Link().url, "page://P1#menu");
        // the component version has no style group and gives no style
        EXPECT_TRUE(c.styleGroup->isHidden());
        EXPECT_EQ(dialog.Link().style, "");
        // OK on a page link leaves the recent list as it was.
        c.ok->click();
        EXPECT_EQ(recent.Items(), QStringList{"http://older.example/"});
    }
    {
        // true gives the full form, with the style group shown.
        TfrmBrowseLink dialog(choices, true);
        dialog.SetLink(TextLink{"http://new.example/", "", "", ""});
        const auto& c = dialog.controls();
        // a web address offers the recent ones; the bookmarks are this page's
        EXPECT_TRUE(c.address->isEditable());
        EXPECT_GE(c.address->findText("http://older.example/"), 0);
        EXPECT_EQ(bookmarks(dialog), (QStringList{"", "top", "menu"}));
        EXPECT_FALSE(c.styleGroup->isHidden());
        // Even Cancel records the typed web address, placing it first, ahead of the older one.
        c.cancel->click();
        EXPECT_EQ(recent.Items(), (QStringList{"http://new.example/", "http://older.example/"}));
    }
}

TEST(BrowseLinkDialogTest, StylePreviewFollowsTheChosenClass) {
    TestEnvironment env;
    TXMLWebSite site(env.context());
    site.NewSite();
    auto style = site.CssStyle().NewStyle();
    style->SetName("menu");
    site.CssStyle().AddStyle(std::move(style));
    auto added = site.NewPage();
    added->SetName("Home");
    site.AddPage(std::move(added));
    // The overload taking nullptr builds the choices straight from the page's site, so the style
    // box holds menu.
    TfrmBrowseLink dialog(LinkChoicesOf(*site.PageAt(0), nullptr), true);
    dialog.SetLink(TextLink{"http://x.org/", "", "", ""});
    dialog.show();
    const auto& c = dialog.controls();
    // No class is chosen yet, so the preview stays hidden even though the dialog is shown;
    // isVisible can only turn true after the show() above.
    EXPECT_FALSE(c.preview->isVisible());
    c.style->setCurrentIndex(c.style->findText("menu"));
    EXPECT_TRUE(c.preview->isVisible());
    EXPECT_EQ(dialog.Link().style, "menu");
}

} // namespace
