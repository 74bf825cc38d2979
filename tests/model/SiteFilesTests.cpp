// The files a site may take along on export, pack and publish: regular files
// in the site's usual places go, files on hidden paths or elsewhere on the
// computer need the user's consent, asked once.
#include "TestSupport.h"

#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "model/SiteFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SiteFilesTest : public ::testing::Test {
protected:
    SiteFilesTest() : site(env.context()) {
        site.NewSite();
        auto p = site.NewPage();
        p->SetName("index");
        page = site.PageAt(site.AddPage(std::move(p)));
    }
    void addPicture(const QString& path) {
        auto c = page->NewComponent(ctImage);
        c->SetAttr("src", path);
        c->SetAttr("previewfile", path);
        page->AddComponent(std::move(c));
    }
    QString siteFolder() const { return env.tempPath("site"); }

    TestEnvironment env;
    MessageRecorder messages;
    TXMLWebSite site;
    TXMLWebPage* page = nullptr;
};

TEST_F(SiteFilesTest, FilesAreSortedByWhereTheyLie) {
    WriteAll(env.tempPath("site/logo.gif"), "GIF89a");
    WriteAll(env.tempPath("site/.git/secret.gif"), "GIF89a");
    WriteAll(env.tempPath("pictures/photo.jpg"), "JPEG");
    QDir().mkpath(siteFolder());
    ASSERT_EQ(::mkfifo(QFile::encodeName(env.tempPath("site/pipe.gif")).constData(), 0600), 0);
    // A harmless name that is a link to a hidden file is judged by its target.
    ASSERT_TRUE(QFile::link(env.tempPath("site/.git/secret.gif"), env.tempPath("site/alias.gif")));
    const struct {
        QString path;
        bool outside;
        bool notRegular;
    } cases[] = {
        {env.tempPath("site/logo.gif"), false, false},
        {env.tempPath("pictures/photo.jpg"), false, false}, // the temporary folder
        {env.tempPath("site/.git/secret.gif"), true, false},
        {env.tempPath("site/alias.gif"), true, false},
        {env.tempPath("site/pipe.gif"), false, true},
        {env.tempPath("site/missing.gif"), false, false},
        {QStringLiteral("http://example.com/a.gif"), false, false},
    };
    for (const auto& c : cases)
        addPicture(c.path);
    if (QFileInfo(QStringLiteral("/etc/hostname")).isFile())
        addPicture(QStringLiteral("/etc/hostname"));
    const SiteFileCheck check = CheckSiteFiles(site, siteFolder());
    for (const auto& c : cases) {
        EXPECT_EQ(check.outside.contains(c.path), c.outside) << c.path.toStdString();
        EXPECT_EQ(check.notRegular.contains(c.path), c.notRegular) << c.path.toStdString();
    }
    if (QFileInfo(QStringLiteral("/etc/hostname")).isFile()) {
        EXPECT_TRUE(check.outside.contains("/etc/hostname"));
    }
}

TEST_F(SiteFilesTest, TheUserIsAskedOncePerSiteAndNoMeansNo) {
    WriteAll(env.tempPath("site/.hidden/key"), "KEY");
    addPicture(env.tempPath("site/.hidden/key"));
    messages.prepareAnswer(MsgAnswer::No);
    EXPECT_FALSE(ConfirmOutsideFiles(site, siteFolder()));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("This site uses files from outside its folder: " +
                                               env.tempPath("site/.hidden/key")))
        << messages.texts()[0].toStdString();
    messages.prepareAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(ConfirmOutsideFiles(site, siteFolder()));
    EXPECT_EQ(messages.count(), 2);
    // Once agreed, the same files are not asked about again.
    EXPECT_TRUE(ConfirmOutsideFiles(site, siteFolder()));
    EXPECT_EQ(messages.count(), 2);
    // A new outside file is.
    WriteAll(env.tempPath("site/.hidden/other"), "KEY2");
    addPicture(env.tempPath("site/.hidden/other"));
    messages.prepareAnswer(MsgAnswer::No);
    EXPECT_FALSE(ConfirmOutsideFiles(site, siteFolder()));
    EXPECT_EQ(messages.count(), 3);
    EXPECT_FALSE(messages.texts()[2].contains("/key")) << messages.texts()[2].toStdString();
}

} // namespace
