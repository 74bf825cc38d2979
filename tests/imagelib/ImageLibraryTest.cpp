/*
 * Tests the non-visual helpers behind the picture library: the sorted folder tree, the recursive
 * picture listing judged by file contents, the thumbnail size and background flag chosen from a
 * folder path, the drag bytes and their parser, thumbnail drawing, and the on-disk thumbnail cache
 * keyed by file, box, flag and modification time. The fixture builds each library under a root
 * whose own path contains "bar" and "background". A helper that looked at the whole path instead
 * of the part inside the library would therefore give wrong sizes or flags. Pictures are made with
 * QImage in a chosen size and format, and raw text files give broken or non-picture files.
 */
#include "dialogs/ImageLibrary.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A library under a root whose own path holds "bar" and "background": only
// the part inside the library may count.
class ImageLibraryTest : public ::testing::Test {
protected:
    // The root is created up front, so a test can call a helper on it before adding any file.
    ImageLibraryTest() : root(env.tempPath("toolbar-backgrounds/Resource")) { QDir().mkpath(root); }
    // Writes a solid, fully opaque picture at a path relative to the root, creating the folders it
    // needs, and returns the full path for comparisons.
    QString make(const QString& relative, QSize size = QSize(40, 30), const char* format = "PNG") {
        const QString path = root + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QImage img(size, QImage::Format_ARGB32);
        img.fill(QColor(200, 40, 40));
        EXPECT_TRUE(img.save(path, format)) << path;
        return path;
    }
    // Writes raw bytes under the root, for files that must not decode as pictures.
    void text(const QString& relative, const QByteArray& bytes) {
        const QString path = root + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        WriteAll(path, bytes);
    }

    TestEnvironment env;
    QString root;
};

QStringList Names(const std::vector<TLibraryFolder>& level) {
    QStringList names;
    for (const TLibraryFolder& f : level)
        names << f.name;
    return names;
}

TEST_F(ImageLibraryTest, TreeSortsEveryLevelAndLeavesTheRootOut) {
    // The mixed-case names check that sorting ignores case: Aardvark, beta, Cat.
    for (const char* dir : {"zeta", "Alpha/beta", "Alpha/Aardvark/deep/deeper", "mid", "Alpha/Cat"})
        QDir().mkpath(root + "/" + dir);
    // A loose file at the top level must not turn up as a folder.
    text("loose.txt", "not a folder");
    const std::vector<TLibraryFolder> tree = LibraryFolderTree(root);
    EXPECT_EQ(Names(tree), (QStringList{"Alpha", "mid", "zeta"}));
    EXPECT_EQ(Names(tree[0].children), (QStringList{"Aardvark", "beta", "Cat"}));
    const TLibraryFolder& deeper = tree[0].children[0].children[0].children[0];
    EXPECT_EQ(deeper.name, "deeper");
    // A node's path is relative to the root and joined with forward slashes, while name holds only
    // the last part.
    EXPECT_EQ(deeper.path, "Alpha/Aardvark/deep/deeper");
    EXPECT_TRUE(tree[2].children.empty());
    // A missing root gives an empty tree.
    EXPECT_TRUE(LibraryFolderTree(root + "/missing").empty());
}

TEST_F(ImageLibraryTest, PicturesOfTheFolderAndBelowInFullPathOrderWithoutOtherFiles) {
    const QString b = make("Icons/b.png");
    const QString a = make("Icons/a.bmp", QSize(10, 10), "BMP");
    const QString nested = make("Icons/More/c.png");
    const QString jpeg = make("Icons/More/d.jpg", QSize(8, 8), "JPEG");
    // judged by contents: a picture with another extension counts, a text
    // file named like a picture does not
    const QString hidden = make("Icons/picture.dat");
    // A .png name with text inside, a text file and an empty .gif are all left out.
    text("Icons/broken.png", "no picture at all");
    text("Icons/readme.txt", "hello");
    text("Icons/empty.gif", "");
    // A picture in a sibling folder is outside the Icons listing.
    make("Elsewhere/x.png");
    // Order is by full path compared without case: a.bmp, b.png, then the More files, then
    // picture.dat; compared with case, More would come before a.bmp.
    EXPECT_EQ(LibraryPictures(root + "/Icons"), (QStringList{a, b, nested, jpeg, hidden}));
    EXPECT_EQ(LibraryPictures(root + "/Icons/More"), (QStringList{nested, jpeg}));
    EXPECT_TRUE(LibraryPictures(root + "/missing").isEmpty());
}

TEST_F(ImageLibraryTest, ThumbnailSizeAndBackgroundFlagFromThePathInsideTheLibrary) {
    struct Case {
        const char* folder;
        QSize size;
        bool background;
    };
    // Any level of the path inside the library counts, matched without case: a Toolbar subfolder
    // gives the wide box, and a Bar folder below Backgrounds gives the wide box while keeping the
    // background flag.
    const Case cases[] = {
        {"Button Bars", QSize(320, 72), false},
        {"Banners", QSize(320, 72), false},
        {"Icons/Toolbar", QSize(320, 72), false},
        {"Icons", QSize(100, 100), false},
        {"Backgrounds", QSize(100, 100), true},
        {"Page BACKGROUNDS/Tiles", QSize(100, 100), true},
        {"Backgrounds/Bar tiles", QSize(320, 72), true},
        {"", QSize(100, 100), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LibraryThumbnailSize(c.folder), c.size) << c.folder;
        EXPECT_EQ(IsBackgroundFolder(c.folder), c.background) << c.folder;
    }
}

TEST(ImageLibraryDragTest, ThreeBytesWithTheBackgroundFlag) {
    // The data is always three bytes, and the two encodings differ only in the flag.
    EXPECT_EQ(LibraryDragData(true), QByteArray("\x01\x01\x00", 3));
    EXPECT_EQ(LibraryDragData(false), QByteArray("\x01\x00\x00", 3));
    bool background = false;
    EXPECT_TRUE(ParseLibraryDragData(LibraryDragData(true), &background));
    EXPECT_TRUE(background);
    EXPECT_TRUE(ParseLibraryDragData(LibraryDragData(false), &background));
    EXPECT_FALSE(background);
    // The parser rejects empty data, too few or too many bytes, and a different first byte.
    for (const QByteArray& bad : {QByteArray(), QByteArray("\x01\x01", 2),
                                  QByteArray("\x02\x01\x00", 3), QByteArray("\x01\x00\x00\x00", 4)})
        EXPECT_FALSE(ParseLibraryDragData(bad, &background)) << bad.toHex().toStdString();
}

TEST_F(ImageLibraryTest, ThumbnailsFitTheBoxAndBackgroundsTileIt) {
    const QString wide = make("Banners/wide.png", QSize(640, 100));
    const QImage t = MakeLibraryThumbnail(wide, QSize(320, 72), false);
    ASSERT_EQ(t.size(), QSize(320, 72));
    // scaled to 320 x 50 and centred: rows above and below stay clear
    EXPECT_EQ(qAlpha(t.pixel(160, 5)), 0);
    EXPECT_EQ(qAlpha(t.pixel(160, 36)), 255);
    // The opaque pixel at the right edge shows the scaled picture fills the full 320 width.
    EXPECT_EQ(qAlpha(t.pixel(319, 36)), 255);

    const QString small = make("Icons/small.png", QSize(16, 16));
    const QImage s = MakeLibraryThumbnail(small, QSize(100, 100), false);
    // A 16 by 16 picture centred in the 100 box covers x 42 to 57, so x 50 is opaque and x 40
    // stays clear.
    EXPECT_EQ(qAlpha(s.pixel(50, 50)), 255);
    EXPECT_EQ(qAlpha(s.pixel(40, 50)), 0); // not blown up: only 16 pixels wide

    // With the background flag, the same small picture is repeated over the box, so even the far
    // corners are opaque.
    const QImage tiled = MakeLibraryThumbnail(small, QSize(100, 100), true);
    EXPECT_EQ(qAlpha(tiled.pixel(2, 2)), 255);
    EXPECT_EQ(qAlpha(tiled.pixel(99, 99)), 255);

    text("Icons/broken.png", "nothing");
    // A file that does not decode gives a null image.
    EXPECT_TRUE(MakeLibraryThumbnail(root + "/Icons/broken.png", QSize(100, 100), false).isNull());
}

TEST_F(ImageLibraryTest, CacheKeepsThumbnailsByFileAndTime) {
    const QString picture = make("Icons/p.png", QSize(30, 30));
    const TThumbnailCache cache(env.tempPath("cache"));
    const QSize box(100, 100);
    // The cache file name changes with the box and with the background flag, so each kind of
    // thumbnail is kept apart.
    const QString file = cache.CacheFile(picture, box, false);
    EXPECT_TRUE(file.startsWith(env.tempPath("cache") + "/"));
    EXPECT_NE(file, cache.CacheFile(picture, QSize(320, 72), false));
    EXPECT_NE(file, cache.CacheFile(picture, box, true));

    const QImage first = cache.Thumbnail(picture, box, false);
    ASSERT_EQ(first.size(), box);
    ASSERT_TRUE(QFile::exists(file));

    // what the cache holds is what comes back, while the picture is unchanged
    QImage marked(box, QImage::Format_ARGB32);
    marked.fill(Qt::green);
    // Overwriting the cache file with green shows that Thumbnail returns the stored file as it is
    // while the picture is unchanged.
    ASSERT_TRUE(marked.save(file, "PNG"));
    EXPECT_EQ(cache.Thumbnail(picture, box, false).pixel(0, 0), QColor(Qt::green).rgba());

    // a changed picture has a new cache file and a new thumbnail
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Moving the modification time a minute forward changes the cache key.
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_NE(cache.CacheFile(picture, box, false), file);
    // The new thumbnail is drawn again from the 30 by 30 picture centred in the 100 box, so its
    // corner is transparent instead of the stored green.
    EXPECT_EQ(qAlpha(cache.Thumbnail(picture, box, false).pixel(0, 0)), 0);

    // a cache folder that cannot be made still gives thumbnails
    text("blocker", "a file where the cache folder would go");
    // A file blocks the path, so the cache folder cannot be made; Thumbnail still returns an image
    // of the box size.
    const TThumbnailCache blocked(root + "/blocker/cache");
    EXPECT_EQ(blocked.Thumbnail(picture, box, false).size(), box);
}

} // namespace
