// Template folders, thumbnails, saving the open site as a template and
// opening one as a new site.
#include "graphics/GifWriter.h"
#include "common/gwBase64.h"
#include "model/cwTemplates.h"
#include "model/dwWebSite.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>

namespace {

// The picture is filled with one colour, GIF-encoded and turned into line-broken base64. This is
// the text form the "templatepreview" attribute holds.
QString gifThumbnailText(QColor colour, int w = 40, int h = 30) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return EncodeBase64Lines(GifWriter::encode(image, std::nullopt));
}

// shipped() is a temporary folder of category subfolders. mine() is the user's own template
// folder, taken from the environment. messages records any reported messages, so tests can count
// them.
class TemplatesTest : public ::testing::Test {
protected:
    QString shipped() const { return env.tempPath("Templates/"); }
    QString mine() const { return env.folders().myTemplatesFolder; }

    // The category path is concatenated directly, so it must end with a separator. The result is
    // category/name/name.wss. The root element and the optional thumbnail let a test build files
    // that listing is expected to skip.
    void writeTemplate(const QString& category, const QString& name, const QString& root,
                       bool withThumb) {
        QString xml =
            "<" + root +
            (withThumb ? " templatepreview=\"" + gifThumbnailText(Qt::red) + "\"" : QString()) +
            "><css/></" + root + ">";
        WriteAll(category + name + "/" + name + ".wss", xml.toUtf8());
    }

    TestEnvironment env;
    MessageRecorder messages;
};

// Sorting ignores case, so "apple" comes before "Business". A MyTemplates folder in the shipped
// tree still sorts last, and its folder entry points to mine() rather than to the shipped path.
TEST_F(TemplatesTest, CategoriesSortIgnoringCaseWithMyTemplatesLast) {
    for (const char* name : {"zoo", "Business", "apple", "MyTemplates"})
        QDir().mkpath(shipped() + name);
    const auto list = TemplateCategories(shipped(), mine());
    QStringList names;
    for (const auto& c : list)
        names << c.name;
    EXPECT_EQ(names, (QStringList{"apple", "Business", "zoo", "MyTemplates"}));
    EXPECT_EQ(list.back().folder, mine());
}

// Of the six entries, only the two with a "site" root and a thumbnail are listed. The others are
// skipped: no thumbnail, a "document" root, a folder without a .wss file, and malformed XML.
// Captions sort ignoring case, so alpha comes before Zeta.
TEST_F(TemplatesTest, OnlySiteFilesWithAThumbnailAreListed) {
    const QString cat = shipped() + "Business/";
    writeTemplate(cat, "Zeta", "site", true);
    writeTemplate(cat, "alpha", "site", true);
    writeTemplate(cat, "NoThumb", "site", false);
    writeTemplate(cat, "OldFile", "document", true);
    QDir().mkpath(cat + "Empty"); // no .wss
    WriteAll(cat + "Broken/Broken.wss", "<site templatepreview=");
    const auto items = ListTemplates({"Business", cat});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, "alpha.wss");
    EXPECT_EQ(items[1].caption, "Zeta.wss");
    EXPECT_EQ(items[0].path, cat + "alpha/alpha.wss");
    // The cell is 130 x 133 and the 40 x 30 picture is centred in it, so its left edge is (130 -
    // 40) / 2 = 45. That makes x 44 white and x 45 red.
    ASSERT_EQ(items[0].thumbnail.size(), QSize(130, 133));
    // The 40 x 30 picture is centred on white.
    EXPECT_EQ(items[0].thumbnail.pixel(65, 66), qRgb(255, 0, 0));
    EXPECT_EQ(items[0].thumbnail.pixel(44, 51), qRgb(255, 255, 255));
    EXPECT_EQ(items[0].thumbnail.pixel(45, 52), qRgb(255, 0, 0));
}

// MakeTemplateThumbnail writes JPEG data, whose bytes start 0xFF 0xD8, as base64 text ending in
// CRLF. That data decodes at 134 x 131 here. DecodeThumbnail chooses the decoder from the leading
// bytes, so a GIF keeps its own 7 x 9 size, and empty text gives a null image.
TEST_F(TemplatesTest, ThumbnailKindFollowsTheFirstBytes) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_EQ(DecodeThumbnail(MakeTemplateThumbnail(image)).size(), QSize(134, 131));
    EXPECT_EQ(DecodeThumbnail(gifThumbnailText(Qt::green, 7, 9)).size(), QSize(7, 9));
    EXPECT_TRUE(DecodeThumbnail("").isNull());
    const QString text = MakeTemplateThumbnail(image);
    const QByteArray bytes = DecodeBase64Loose(text);
    EXPECT_EQ(uchar(bytes[0]), 0xFF);
    EXPECT_EQ(uchar(bytes[1]), 0xD8);
    EXPECT_TRUE(text.endsWith("\r\n"));
}

// The ".wss" is dropped from the caption. Text too wide for these font metrics is cut and ends in
// "..", so the expected results depend on this font and size.
TEST_F(TemplatesTest, LongCaptionsAreCut) {
    QFont font("DejaVu Sans", 9);
    QFontMetrics metrics(font);
    EXPECT_EQ(ThumbnailCaption("Blue.wss", metrics), "Blue");
    EXPECT_EQ(ThumbnailCaption("AVeryLongTemplateNameIndeed.wss", metrics), "AVeryLon..");
}

// The bare name is proposed first. After that, numbered names are tried, and a name held by either
// a folder or a plain file counts as taken.
TEST_F(TemplatesTest, ProposedNamesCountUp) {
    EXPECT_EQ(ProposeTemplateName(mine()), "MyTemplate");
    QDir().mkpath(mine() + "MyTemplate");
    WriteAll(mine() + "MyTemplate1", "a file of that name counts too");
    EXPECT_EQ(ProposeTemplateName(mine()), "MyTemplate2");
}

// Saving copies each referenced picture into the template's images folder and leaves the open
// site's preview and paths alone. Opening the template resets the name to "New Site", clears the
// preview and points "src" at the copy inside the template.
TEST_F(TemplatesTest, SaveAsTemplateThenOpenAsANewSite) {
    TXMLWebSite site(env.context());
    site.NewSite();
    site.SetSiteName("Shop");
    auto page = site.NewPage();
    page->SetName("index");
    TXMLWebPage* p = site.PageAt(site.AddPage(std::move(page)));
    const QString picture = env.tempPath("pics/logo.gif");
    WriteAll(picture, "GIF89a-logo");
    auto img = p->NewComponent(ctImage);
    img->SetAttr("src", picture);
    p->AddComponent(std::move(img));

    QImage shot(400, 300, QImage::Format_RGB32);
    shot.fill(Qt::darkGreen);
    const QString folder = mine() + ProposeTemplateName(mine());
    SaveSiteAsTemplate(site, folder, MakeTemplateThumbnail(shot));

    // The open site is unchanged.
    EXPECT_EQ(site.TemplatePreview(), "");
    EXPECT_EQ(p->ComponentAt(0)->GetAttr("src"), picture);
    const QString wss = folder + "/MyTemplate.wss";
    ASSERT_TRUE(FileExists(wss));
    EXPECT_EQ(ReadAll(folder + "/images/logo.gif"), "GIF89a-logo");

    const auto items = ListTemplates({"MyTemplates", mine()});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].caption, "MyTemplate.wss");

    TXMLWebSite opened(env.context());
    OpenTemplateAsNewSite(opened, wss);
    EXPECT_EQ(opened.SiteName(), "New Site");
    EXPECT_EQ(opened.TemplatePreview(), "");
    ASSERT_EQ(opened.PageCount(), 1);
    EXPECT_EQ(opened.PageAt(0)->ComponentAt(0)->GetAttr("src"), folder + "/images/logo.gif");

    // Overwriting keeps other files in the old folder.
    WriteAll(folder + "/notes.txt", "mine");
    SaveSiteAsTemplate(site, folder, MakeTemplateThumbnail(shot));
    EXPECT_EQ(ReadAll(folder + "/notes.txt"), "mine");
}

// The user folder exists before anything is saved, yet no names are reported for it. Each save
// occupies the proposed name, so the next proposal counts up.
TEST_F(TemplatesTest, SavingTwiceMakesMyTemplateAndMyTemplate1) {
    TXMLWebSite site(env.context());
    site.NewSite();
    auto page = site.NewPage();
    page->SetName("index");
    site.AddPage(std::move(page));
    QImage shot(50, 50, QImage::Format_RGB32);
    shot.fill(Qt::yellow);

    EXPECT_TRUE(ExistingTemplateNames(mine()).isEmpty());
    EXPECT_TRUE(DirExists(mine()));
    for (const char* expected : {"MyTemplate", "MyTemplate1"}) {
        const QString name = ProposeTemplateName(mine());
        EXPECT_EQ(name, expected);
        SaveSiteAsTemplate(site, TemplateFolderFor(mine(), name), MakeTemplateThumbnail(shot));
        EXPECT_TRUE(FileExists(mine() + name + "/" + name + ".wss"));
    }
    QStringList names = ExistingTemplateNames(mine());
    names.sort();
    EXPECT_EQ(names, (QStringList{"MyTemplate", "MyTemplate1"}));
    EXPECT_EQ(ListTemplates({"MyTemplates", mine()}).size(), 2u);
    EXPECT_EQ(ProposeTemplateName(mine()), "MyTemplate2");
}

// The second save must refresh images/logo.gif with the new bytes while leaving unrelated files in
// place. The copied picture's name is only checked by prefix, so the save may pick a different
// file name under images.
TEST_F(TemplatesTest, OverwritingReplacesEqualNamesAndKeepsOtherFiles) {
    TXMLWebSite site(env.context());
    site.NewSite();
    auto page = site.NewPage();
    page->SetName("index");
    TXMLWebPage* p = site.PageAt(site.AddPage(std::move(page)));
    const QString picture = env.tempPath("pics/logo.gif");
    WriteAll(picture, "GIF89a-old");
    auto img = p->NewComponent(ctImage);
    img->SetAttr("src", picture);
    p->AddComponent(std::move(img));
    QImage shot(50, 50, QImage::Format_RGB32);
    shot.fill(Qt::yellow);
    const QString folder = TemplateFolderFor(mine(), "Shop");
    SaveSiteAsTemplate(site, folder, MakeTemplateThumbnail(shot));
    WriteAll(folder + "/images/extra.gif", "GIF89a-extra");
    WriteAll(folder + "/readme.txt", "notes");

    WriteAll(picture, "GIF89a-new-content");
    p->ComponentAt(0)->SetAttr("alt", "second save");
    SaveSiteAsTemplate(site, folder, MakeTemplateThumbnail(shot));
    EXPECT_EQ(ReadAll(folder + "/images/extra.gif"), "GIF89a-extra");
    EXPECT_EQ(ReadAll(folder + "/readme.txt"), "notes");
    // The template now is the second save, and its picture the new one.
    TXMLWebSite opened(env.context());
    OpenTemplateAsNewSite(opened, folder + "/Shop.wss");
    const TXMLWebComponent* c = opened.PageAt(0)->ComponentAt(0);
    EXPECT_EQ(c->GetAttr("alt"), "second save");
    EXPECT_TRUE(c->GetAttr("src").startsWith(folder + "/images/logo")) << c->GetAttr("src");
    EXPECT_EQ(ReadAll(c->GetAttr("src")), "GIF89a-new-content");
}

// A plain name, even one with a space, maps to mine() plus that name. Blank names, dot names,
// parent-relative paths, either kind of separator and a drive-style colon all give an empty path.
TEST_F(TemplatesTest, OnlyPlainNamesMakeATemplateFolder) {
    EXPECT_EQ(TemplateFolderFor(mine(), "Blue Sky"), mine() + "Blue Sky");
    for (const char* bad : {"", " ", ".", "..", "../Business", "a/b", "a\\b", "c:x"})
        EXPECT_EQ(TemplateFolderFor(mine(), bad), "") << bad;
}

// This test runs over the templates shipped in the data directory. Every category except
// MyTemplates must list items, each with a real picture at the cell centre. Every resource path in
// each opened template must exist inside that template's folder, there must be at least three
// templates, and no message may be reported.
TEST_F(TemplatesTest, ShippedTemplatesListAndOpenWithTheirFiles) {
    const QString shippedRoot = ShippedDataDir() + "/Templates/";
    const auto categories = TemplateCategories(shippedRoot, mine());
    ASSERT_GE(categories.size(), 2u);
    int count = 0;
    for (const TemplateCategory& category : categories) {
        if (category.name == "MyTemplates")
            continue;
        const auto items = ListTemplates(category);
        EXPECT_FALSE(items.empty()) << category.name;
        for (const TemplateItem& item : items) {
            ++count;
            // A real thumbnail, not just the white cell.
            EXPECT_NE(item.thumbnail.pixel(65, 66), qRgb(255, 255, 255)) << item.path;
            TXMLWebSite site(env.context());
            OpenTemplateAsNewSite(site, item.path);
            EXPECT_EQ(site.SiteName(), "New Site");
            EXPECT_GE(site.PageCount(), 1) << item.path;
            const QString folder = QFileInfo(item.path).absolutePath();
            for (int i = 0; i < site.PageCount(); ++i)
                for (const TResourceRef& ref : site.PageAt(i)->ResourceRefs()) {
                    const QString path = GetAttr(ref.element, ref.attr);
                    if (path.isEmpty())
                        continue;
                    EXPECT_TRUE(path.startsWith(folder + "/")) << path.toStdString();
                    EXPECT_TRUE(FileExists(path)) << path.toStdString();
                }
        }
    }
    EXPECT_GE(count, 3);
    EXPECT_EQ(messages.count(), 0);
}

// A file with a "document" root fails to open as a template, throws SiteFileError and reports at
// least one message.
TEST_F(TemplatesTest, OpeningSomethingElseFailsWithTheLoadMessage) {
    WriteAll(env.tempPath("x.wss"), "<document/>");
    TXMLWebSite site(env.context());
    EXPECT_THROW(OpenTemplateAsNewSite(site, env.tempPath("x.wss")), SiteFileError);
    EXPECT_GE(messages.count(), 1);
}

// Removal is refused for a file outside mine(), and for a .wss sitting directly in mine(), whose
// folder would be mine() itself. For a file in its own subfolder, that whole subfolder is deleted.
TEST_F(TemplatesTest, RemoveDeletesOnlyATemplateFolderOfTheUsersOwn) {
    writeTemplate(mine(), "Mine", "site", true);
    writeTemplate(shipped() + "Business/", "Shipped", "site", true);
    EXPECT_FALSE(RemoveTemplate(shipped() + "Business/Shipped/Shipped.wss", mine()));
    EXPECT_TRUE(FileExists(shipped() + "Business/Shipped/Shipped.wss"));
    EXPECT_FALSE(RemoveTemplate(mine() + "Stray.wss", mine())); // would be MyTemplates itself
    EXPECT_TRUE(DirExists(mine()));
    EXPECT_TRUE(RemoveTemplate(mine() + "Mine/Mine.wss", mine()));
    EXPECT_FALSE(PathExists(mine() + "Mine"));
}

} // namespace
