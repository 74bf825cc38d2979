#include "dialogs/ui/wBrowseLink.h"

#include "DialogShots.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const LinkPageList kPages = {{"P1", "Home"}, {"P2", "About"}};

TEST(BrowseLinkDialogTest, OpensOnAStoredWebLink) {
    TfrmBrowseLink dialog(kPages, {"nav"});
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
    LinkChoicesOf(page, pages, styles);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].name, "Home");
    EXPECT_EQ(pages[1].id, page.Id());
    EXPECT_EQ(pages[1].name, "About");
    EXPECT_TRUE(styles.contains("menu"));
    EXPECT_FALSE(styles.contains("stale"));

    // a page outside a site offers nothing, whatever was offered before
    TXMLWebPage loose(env.context());
    LinkChoicesOf(loose, pages, styles);
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_TRUE(styles.isEmpty());
}

} // namespace
