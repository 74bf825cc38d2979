// Publishing to a local folder: pages, image folder, backup and the folder
// question.
#include "PublishTestSite.h"
#include "TestSupport.h"

#include "model/dwWebPage.h"
#include "publish/cwLocalPublish.h"
#include "publish/cwPublishManifest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class LocalPublishTest : public ::testing::Test {
protected:
    // Only the folder, the image folder and the site path are set. The tests below show that the
    // defaults write all pages, all files and a backup.
    TLocalPublishOptions options(const QString& folder) const {
        TLocalPublishOptions o;
        o.folder = folder;
        o.imageFolder = "images";
        o.siteFilePath = fixture.sitePath;
        return o;
    }
    QStringList files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    TestEnvironment env;
    MessageRecorder messages;
    PublishTestSite fixture{env};
};

// With a manifest, a second publish writes nothing; a changed page is
// written alone; a file deleted from the folder is written again.
TEST_F(LocalPublishTest, OnlyWhatChangedIsWritten) {
    fixture.standard();
    const QString out = env.tempPath("out");
    QDir().mkpath(out);
    TLocalPublishOptions o = options(out);
    o.manifestFile = env.tempPath("home/manifest.txt");
    o.stagingFolder = env.folders().workFolder;
    TLocalPublishResult first;
    ASSERT_TRUE(LocalPublish(fixture.site, o, TPublishExport::Standard(), &first));
    EXPECT_EQ(first.sent, 5);
    EXPECT_EQ(first.unchanged, 0);
    EXPECT_EQ(files(out), QStringList({"about.html", "index.html", "mysite.wss"}));
    EXPECT_EQ(files(out + "/images"), QStringList({"logo.png", "photo.png"}));
    EXPECT_TRUE(ReadAll(out + "/mysite.wss").contains("DOV://images\\photo.png"));

    // Files not written again keep their time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    auto age = [&](const QString& f) {
        QFile file(out + "/" + f);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(old, QFileDevice::FileModificationTime);
    };
    auto untouched = [&](const QString& f) {
        return QFileInfo(out + "/" + f).lastModified() == old;
    };
    const QStringList all = {"index.html", "about.html", "mysite.wss", "images/logo.png",
                             "images/photo.png"};
    for (const QString& f : all)
        age(f);
    TLocalPublishResult second;
    ASSERT_TRUE(LocalPublish(fixture.site, o, TPublishExport::Standard(), &second));
    EXPECT_EQ(second.sent, 0);
    EXPECT_EQ(second.unchanged, 5);
    for (const QString& f : all)
        EXPECT_TRUE(untouched(f)) << f.toStdString();

    // Page 1 (about.html) gets a new title and logo.png is removed from the folder. With the
    // backup off, two files go: the changed page and the deleted picture, which is written again
    // although the manifest still lists it.
    fixture.site.PageAt(1)->SetBodyAttr("title", "About us");
    QFile::remove(out + "/images/logo.png");
    o.backup = false;
    TLocalPublishResult third;
    ASSERT_TRUE(LocalPublish(fixture.site, o, TPublishExport::Standard(), &third));
    EXPECT_EQ(third.sent, 2);
    EXPECT_FALSE(untouched("about.html"));
    EXPECT_TRUE(ReadAll(out + "/about.html").contains("About us"));
    EXPECT_EQ(ReadAll(out + "/images/logo.png"), ReadAll(fixture.logo));
    EXPECT_TRUE(untouched("index.html"));
    EXPECT_TRUE(untouched("images/photo.png"));

    // sendAll with the backup still off rewrites the two pages and the two pictures, 4 in all.
    o.sendAll = true;
    TLocalPublishResult all4;
    ASSERT_TRUE(LocalPublish(fixture.site, o, TPublishExport::Standard(), &all4));
    EXPECT_EQ(all4.sent, 4);
    EXPECT_FALSE(untouched("index.html"));
}

TEST_F(LocalPublishTest, AllPagesAllFilesAndBackup) {
    fixture.standard();
    const QString out = env.tempPath("out");
    QDir().mkpath(out);
    // No manifest is given here, so everything is written. No message appears when the folder
    // exists.
    ASSERT_TRUE(LocalPublish(fixture.site, options(out)));
    EXPECT_EQ(files(out), QStringList({"about.html", "index.html", "mysite.wss"}));
    EXPECT_EQ(files(out + "/images"), QStringList({"logo.png", "photo.png"}));
    EXPECT_EQ(ReadAll(out + "/images/logo.png"), ReadAll(fixture.logo));
    EXPECT_TRUE(ReadAll(out + "/index.html").contains("images/logo.png"));
    const QByteArray backup = ReadAll(out + "/mysite.wss");
    EXPECT_TRUE(backup.contains("DOV://images\\logo.png"));
    EXPECT_TRUE(backup.contains("DOV://images\\photo.png"));
    EXPECT_EQ(messages.count(), 0);
    // The open site keeps its absolute paths.
    EXPECT_EQ(fixture.site.PageAt(0)->ComponentAt(0)->GetAttr("src"), fixture.logo);
}

TEST_F(LocalPublishTest, UnsavedSiteIsBackedUpAsUntitled) {
    fixture.standard(false);
    const QString out = env.tempPath("out");
    QDir().mkpath(out);
    ASSERT_TRUE(LocalPublish(fixture.site, options(out)));
    // The backup falls back to the name untitled.wss.
    EXPECT_TRUE(ReadAll(out + "/untitled.wss").contains("DOV://images\\logo.png"));
}

TEST_F(LocalPublishTest, HtmlOnlyCopiesNoPageFileButTheBackupStillCarriesItsOwn) {
    fixture.standard();
    const QString out = env.tempPath("out");
    QDir().mkpath(out);
    TLocalPublishOptions o = options(out);
    o.allFiles = false;
    // With allFiles off the pictures are still copied, because the backup refers to them. With the
    // backup off too, no images folder is made.
    ASSERT_TRUE(LocalPublish(fixture.site, o));
    EXPECT_TRUE(QFile::exists(out + "/index.html"));
    // The backup's resources travel with it, and they are the same pictures.
    EXPECT_EQ(files(out + "/images"), QStringList({"logo.png", "photo.png"}));

    const QString bare = env.tempPath("bare");
    QDir().mkpath(bare);
    o.folder = bare;
    o.backup = false;
    ASSERT_TRUE(LocalPublish(fixture.site, o));
    EXPECT_EQ(files(bare), QStringList({"about.html", "index.html"}));
    EXPECT_FALSE(QFileInfo::exists(bare + "/images"));
}

TEST_F(LocalPublishTest, CurrentPageAlone) {
    fixture.standard();
    // With only the current page (index 1, about.html), the only picture copied is the one that
    // page uses, photo.png.
    fixture.site.CurrentPageIndex = 1;
    const QString out = env.tempPath("out");
    QDir().mkpath(out);
    TLocalPublishOptions o = options(out);
    o.allPages = false;
    o.backup = false;
    ASSERT_TRUE(LocalPublish(fixture.site, o));
    EXPECT_EQ(files(out), QStringList({"about.html"}));
    EXPECT_EQ(files(out + "/images"), QStringList({"photo.png"}));
}

TEST_F(LocalPublishTest, MissingFolderAskedAndDeclinedWritesNothing) {
    fixture.standard();
    const QString out = env.tempPath("new/deeper/site");
    // Declining the question makes LocalPublish fail after exactly one message, with CRLF line
    // breaks, and creates no folder, not even the topmost missing one.
    messages.prepareAnswer(MsgAnswer::No);
    EXPECT_FALSE(LocalPublish(fixture.site, options(out)));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts().first(), "The following directory does not exist:\r\n" + out +
                                            "\r\n\r\nWould you like to create it now?");
    EXPECT_FALSE(QFileInfo::exists(env.tempPath("new")));
}

TEST_F(LocalPublishTest, MissingFolderCreatedWithItsParents) {
    fixture.standard();
    const QString out = env.tempPath("new/deeper/site");
    messages.prepareAnswer(MsgAnswer::Yes);
    ASSERT_TRUE(LocalPublish(fixture.site, options(out)));
    EXPECT_TRUE(QFile::exists(out + "/index.html"));
    EXPECT_TRUE(QFile::exists(out + "/images/photo.png"));
}

TEST_F(LocalPublishTest, MissingPictureIsSkippedSilentlyAndOldFilesReplaced) {
    fixture.standard();
    const QString out = env.tempPath("out");
    WriteAll(out + "/images/photo.png", "old bytes");
    // The deleted logo is skipped without any message, and the old photo.png bytes are
    // overwritten.
    QFile::remove(fixture.logo);
    TLocalPublishOptions o = options(out);
    o.backup = false;
    ASSERT_TRUE(LocalPublish(fixture.site, o));
    EXPECT_EQ(files(out + "/images"), QStringList({"photo.png"}));
    EXPECT_EQ(ReadAll(out + "/images/photo.png"), ReadAll(fixture.photo));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(LocalPublishTest, EmptyImageFolderPutsPicturesBesideThePages) {
    fixture.standard();
    const QString out = env.tempPath("out");
    QDir().mkpath(out);
    TLocalPublishOptions o = options(out);
    // An empty image folder puts the pictures in the publish folder itself, beside the pages.
    o.imageFolder = "";
    o.backup = false;
    ASSERT_TRUE(LocalPublish(fixture.site, o));
    EXPECT_EQ(files(out), QStringList({"about.html", "index.html", "logo.png", "photo.png"}));
}

TEST_F(LocalPublishTest, BackupPathTakesTheSiteFilesName) {
    // The backup path joins the folder with the site file's name. A trailing slash is not doubled,
    // and an empty site path gives untitled.wss.
    EXPECT_EQ(PublishBackupPath("/srv/www", "/home/me/My Site.wss"), "/srv/www/My Site.wss");
    EXPECT_EQ(PublishBackupPath("/srv/www/", ""), "/srv/www/untitled.wss");
}

} // namespace
