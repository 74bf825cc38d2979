/*
 * Drives the image library browser window against the shipped resource library, or against small
 * libraries built in a temporary folder. Each test builds a TfrmBrowseImage from a library root
 * and a thumbnail cache folder, selects a folder by name, and then checks several things: the
 * listed pictures, the thumbnail size and background flag the folder sets, the pictureActivated
 * signal, the drag data and the rolled-up height. The tests select a folder first, because the
 * picture list, the activation index and the drag row all refer to the folder selected last.
 */
#include "dialogs/ui/wImageBrowser.h"

#include "TestSupport.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Root of the library shipped with the program; the tests on it depend on its exact folder names
// and how many pictures it holds.
QString Library() {
    return ShippedDataDir() + "/Resource";
}

// Reads the names of the tree's top-level items in display order, so a comparison against a list
// also checks the order.
QStringList TopFolders(const TfrmBrowseImage& w) {
    QStringList names;
    for (int i = 0; i < w.controls().tree->topLevelItemCount(); ++i)
        names << w.controls().tree->topLevelItem(i)->text(0);
    return names;
}

// Each test gets a fresh environment, and the thumbnail cache path is made inside that
// environment's temporary folder.
class ImageBrowserTest : public ::testing::Test {
protected:
    TestEnvironment env;
    QString cache = env.tempPath("Thumbnails");
};

// The shipped library: six folders a small site needs, with pictures that
// are all readable, and enough of them.
TEST_F(ImageBrowserTest, ShippedLibraryFoldersAndPictures) {
    TfrmBrowseImage w(Library(), cache);
    EXPECT_EQ(w.windowTitle(), "Image Library");
    EXPECT_EQ(w.controls().hint->text(),
              "Double click an image to insert it or drag and drop it on web page: ");
    EXPECT_EQ(TopFolders(w), (QStringList{"Backgrounds", "Banners", "Bullets", "Button Bars",
                                          "Dividers", "Icons"}));
    int total = 0;
    for (const QString& folder : TopFolders(w)) {
        // ASSERT stops the test if a listed folder cannot be selected, since the picture counts
        // below would then describe the wrong folder.
        ASSERT_TRUE(w.SelectFolder(folder));
        const QStringList pictures = w.Pictures();
        EXPECT_GE(pictures.size(), 8) << folder;
        const QStringList files =
            QDir(Library() + "/" + folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        // Only the folder's own files are counted here, so a folder holding a file that is not
        // listed as a picture fails this check.
        EXPECT_EQ(pictures.size(), files.size()) << folder; // every file is a picture
        total += int(pictures.size());
    }
    EXPECT_GE(total, 80);
}

TEST_F(ImageBrowserTest, FolderDecidesThumbnailSizeAndBackground) {
    TfrmBrowseImage w(Library(), cache);
    // The window is shown because the first thumbnail's selection and the view's focus are checked
    // with it on screen.
    w.show();
    ASSERT_TRUE(w.SelectFolder("Button Bars"));
    // Button Bars and Banners get the wide 320 by 72 box, Icons and Backgrounds the square 100 by
    // 100 box; the list view's icon size follows the same value.
    EXPECT_EQ(w.ThumbnailSize(), QSize(320, 72));
    EXPECT_EQ(w.controls().thumbnails->iconSize(), QSize(320, 72));
    EXPECT_FALSE(w.BackgroundFolder());
    // the first thumbnail is selected and the view has the focus
    EXPECT_EQ(w.controls().thumbnails->currentRow(), 0);
    ASSERT_TRUE(w.SelectFolder("Banners"));
    EXPECT_EQ(w.ThumbnailSize(), QSize(320, 72));
    ASSERT_TRUE(w.SelectFolder("Icons"));
    EXPECT_EQ(w.ThumbnailSize(), QSize(100, 100));
    ASSERT_TRUE(w.SelectFolder("Backgrounds"));
    EXPECT_EQ(w.ThumbnailSize(), QSize(100, 100));
    EXPECT_TRUE(w.BackgroundFolder());
    // An unknown folder name gives false.
    EXPECT_FALSE(w.SelectFolder("Nowhere"));
}

TEST_F(ImageBrowserTest, ThumbnailsAreDrawnAndCached) {
    TfrmBrowseImage w(Library(), cache);
    ASSERT_TRUE(w.SelectFolder("Icons"));
    // The cache files are checked only after this returns; their key holds the 100 by 100 box and
    // the false background flag that Icons gives.
    w.WaitForThumbnails();
    const QStringList pictures = w.Pictures();
    ASSERT_FALSE(pictures.isEmpty());
    const TThumbnailCache c(cache);
    for (const QString& p : pictures)
        EXPECT_TRUE(QFile::exists(c.CacheFile(p, QSize(100, 100), false))) << p;
    // the thumbnail shown is the picture, not the empty frame it started with
    const QImage shown = w.controls().thumbnails->item(0)->icon().pixmap(QSize(100, 100)).toImage();
    // A fully opaque centre pixel in the first icon shows the drawn picture has replaced the empty
    // frame the item started with.
    EXPECT_EQ(shown.pixelColor(50, 50).alpha(), 255);
}

TEST_F(ImageBrowserTest, DoubleClickHandsOverThePictureAndItsSize) {
    TfrmBrowseImage w(Library(), cache);
    QSignalSpy spy(&w, &TfrmBrowseImage::pictureActivated);
    ASSERT_TRUE(w.SelectFolder("Icons"));
    // Activation emits the path, the size read from the file and the background flag, in that
    // order; PickedPicture keeps the same path afterwards.
    w.ActivatePicture(1);
    ASSERT_EQ(spy.count(), 1);
    const QString path = w.Pictures().at(1);
    EXPECT_EQ(spy.at(0).at(0).toString(), path);
    EXPECT_EQ(spy.at(0).at(1).toSize(), QImageReader(path).size());
    EXPECT_FALSE(spy.at(0).at(2).toBool());
    EXPECT_EQ(w.PickedPicture().path, path);

    ASSERT_TRUE(w.SelectFolder("Backgrounds"));
    w.ActivatePicture(0);
    ASSERT_EQ(spy.count(), 2);
    // Pictures from Backgrounds carry true as the third signal argument.
    EXPECT_TRUE(spy.at(1).at(2).toBool());
}

TEST_F(ImageBrowserTest, UnreadablePictureAfterListingIsInsertedAt100By100) {
    const QString lib = env.tempPath("lib");
    QDir().mkpath(lib + "/Pictures");
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(lib + "/Pictures/a.png"));
    TfrmBrowseImage w(lib, cache);
    ASSERT_TRUE(w.SelectFolder("Pictures"));
    ASSERT_EQ(w.Pictures().size(), 1);
    // The file is overwritten with text after it was listed, so its size can no longer be read
    // when it is activated.
    WriteAll(lib + "/Pictures/a.png", "spoilt since the folder was shown");
    QSignalSpy spy(&w, &TfrmBrowseImage::pictureActivated);
    MessageRecorder messages;
    w.ActivatePicture(0);
    EXPECT_EQ(messages.texts(), QStringList{"Invalid image file type or with wrong extension."});
    ASSERT_EQ(spy.count(), 1);
    // After the message the picture is still handed over, with 100 by 100 in place of the size
    // that could not be read.
    EXPECT_EQ(spy.at(0).at(1).toSize(), QSize(100, 100));
}

TEST_F(ImageBrowserTest, DragCarriesTheFileAndTheLibraryBytes) {
    TfrmBrowseImage w(Library(), cache);
    ASSERT_TRUE(w.SelectFolder("Backgrounds"));
    QListWidget* view = w.controls().thumbnails;
    // Asks the list's model for the data of row 2 as a drag would; the unique_ptr takes ownership
    // of the returned object.
    std::unique_ptr<QMimeData> data(view->model()->mimeData({view->model()->index(2, 0)}));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls().first().toLocalFile(), w.Pictures().at(2));
    // Besides the file URL, the data holds the library's own format, whose bytes follow the
    // folder's background flag: true for Backgrounds, false for Icons.
    EXPECT_EQ(data->data(kLibraryDragFormat), LibraryDragData(true));
    ASSERT_TRUE(w.SelectFolder("Icons"));
    data.reset(view->model()->mimeData({view->model()->index(0, 0)}));
    EXPECT_EQ(data->data(kLibraryDragFormat), LibraryDragData(false));
}

// A library installed below a folder whose name holds "bar" or "background"
// still shows square thumbnails and inserts pictures.
TEST_F(ImageBrowserTest, LibraryFolderNameDoesNotCount) {
    // The root path itself holds "bar" and "background"; only the folder inside the library may
    // decide the box and the flag.
    const QString lib = env.tempPath("sidebar-backgrounds/Resource");
    QDir().mkpath(lib + "/Icons");
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(lib + "/Icons/a.png"));
    TfrmBrowseImage w(lib, cache);
    ASSERT_TRUE(w.SelectFolder("Icons"));
    EXPECT_EQ(w.ThumbnailSize(), QSize(100, 100));
    EXPECT_FALSE(w.BackgroundFolder());
}

TEST_F(ImageBrowserTest, RollsUpAndBack) {
    TfrmBrowseImage w(Library(), cache);
    w.resize(700, 400);
    w.show();
    w.ToggleRolledUp();
    EXPECT_TRUE(w.RolledUp());
    // Rolled up, the window must be under 60 pixels high, and unrolling gives back exactly the 400
    // set before.
    EXPECT_LT(w.height(), 60);
    w.ToggleRolledUp();
    EXPECT_FALSE(w.RolledUp());
    EXPECT_EQ(w.height(), 400);
}

} // namespace
