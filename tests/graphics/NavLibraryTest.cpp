// The navigation bar style library: reading the file, variants, the picture
// cache in the user folder, applying a variant to a bar, and the library we
// ship.
#include "GraphicsTestUtil.h"
#include "TestSupport.h"

#include "common/gwBase64.h"
#include "graphics/cwNavBar.h"
#include "graphics/cwNavLibrary.h"
#include "graphics/GifWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Encodes a solid-colour GIF without a transparency key into memory, so it can be embedded as
// base64 and compared byte for byte with what the cache writes.
QByteArray Gif(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return GifWriter::encode(img, std::nullopt);
}

QString B64(const QByteArray& bytes) {
    return EncodeBase64Lines(bytes);
}

// A small library: a category nested in another element, one without a name,
// a design without a name, a horizontal design whose pictures come first and
// whose variants carry their pictures, one variant without mouse-over picture,
// and a CDATA preview.
QByteArray Fixture() {
    // The 200 x 60 preview sheet; the rectangles of Blue's variants lie on it.
    const QString sheet = B64(Gif(200, 60, qRgb(255, 255, 255)));
    const QString blueIn = B64(Gif(90, 24, qRgb(0, 0, 200)));
    const QString blueOver = B64(Gif(90, 24, qRgb(100, 100, 255)));
    const QString redIn = B64(Gif(70, 20, qRgb(200, 0, 0)));
    // The second and third Item of Blue share the id tb1, and the third has no pictures.
    QString xml =
        "<NavBar>"
        "<Group>"
        "<Category name=\"Simple\">"
        "<Design name=\"Blue\" style=\"false\">"
        "<PreviewData>" +
        sheet +
        "</PreviewData>"
        "<Item id=\"tb1\" maskleft=\"10\" masktop=\"5\" maskright=\"100\" maskbottom=\"29\">"
        "<inActive>" +
        blueIn + "</inActive><MouseOver>" + blueOver +
        "</MouseOver></Item>"
        "<Item id=\"tb2\" maskleft=\"110\" masktop=\"5\" maskright=\"180\" maskbottom=\"25\">"
        "<inActive>" +
        redIn +
        "</inActive></Item>"
        "<Item id=\"tb1\" maskleft=\"0\" masktop=\"40\" maskright=\"10\" maskbottom=\"50\"/>"
        "</Design>"
        "<Design style=\"true\"><PreviewData><![CDATA[" +
        sheet +
        "]]></PreviewData></Design>"
        "</Category>"
        "</Group>"
        "<Category><Design name=\"Plain\"/></Category>"
        "</NavBar>";
    return xml.toUtf8();
}

class NavLibraryTest : public ::testing::Test {
protected:
    // Every test starts from the parsed fixture, and it fails at once if the fixture does not
    // load.
    void SetUp() override { ASSERT_TRUE(library.LoadBytes(Fixture())); }
    QString Cache() const { return env.folders().navCacheFolder; }
    // The first design of the first category, "Simple".
    const TNavDesign& Blue() const { return library.Categories()[0].Designs[0]; }

    TestEnvironment env;
    TNavLibrary library;
};

// The first category is found inside Group, and the unnamed one reads as "Error". An unnamed
// design is also "Error". style "false" means horizontal and "true" means vertical.
TEST_F(NavLibraryTest, CategoriesAnywhereWithTheirDesignsAndLabels) {
    const auto& categories = library.Categories();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].Name, "Simple");
    EXPECT_EQ(categories[1].Name, "Error");
    ASSERT_EQ(categories[0].Designs.size(), 2u);
    ASSERT_EQ(categories[1].Designs.size(), 1u);
    EXPECT_EQ(categories[0].Designs[0].Name, "Blue");
    EXPECT_FALSE(categories[0].Designs[0].Vertical());
    EXPECT_EQ(categories[0].Designs[1].Name, "Error");
    EXPECT_TRUE(categories[0].Designs[1].Vertical());
    // No "style" at all reads as vertical too.
    EXPECT_TRUE(categories[1].Designs[0].Vertical());
    // Names match ignoring case. The result points into Categories(), or is null when no design
    // matches.
    EXPECT_EQ(library.FindDesign("bLUE"), &categories[0].Designs[0]);
    EXPECT_EQ(library.FindDesign("nothing"), nullptr);
}

TEST_F(NavLibraryTest, PreviewSheetFromTextOrCdata) {
    const auto& designs = library.Categories()[0].Designs;
    for (const TNavDesign& d : designs) {
        const QImage sheet = d.PreviewSheet();
        EXPECT_EQ(sheet.size(), QSize(200, 60)) << d.Name;
    }
    // The Plain design has no PreviewData, which gives a null image.
    EXPECT_TRUE(library.Categories()[1].Designs[0].PreviewSheet().isNull());
}

TEST_F(NavLibraryTest, VariantsTheirRectanglesAndTheElementHoldingThePictures) {
    const std::vector<TNavVariant> variants = Blue().Variants();
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(variants[0].Id, "tb1");
    // The rectangle spans from the mask's left/top to its right/bottom: (110, 5) to (180, 25)
    // gives 70 x 20.
    EXPECT_EQ(variants[1].Rect(), QRect(110, 5, 70, 20));
    // Left and top edges are inside and right and bottom edges outside: (99, 28) is the first
    // rectangle's last pixel, while x = 100 and y = 25 miss. The third Item, although it repeats
    // tb1, is its own variant at index 2, covering (0, 40) to (10, 50). (0, 0) hits nothing and
    // gives -1.
    struct Hit {
        int x, y, index;
    } hits[] = {{10, 5, 0},    {99, 28, 0}, {100, 10, -1}, {150, 24, 1},
                {150, 25, -1}, {5, 45, 2},  {0, 0, -1}};
    for (const Hit& h : hits)
        EXPECT_EQ(Blue().VariantAt(h.x, h.y), h.index) << h.x << "," << h.y;
    // The first child with that id, not the later one.
    const XmlElement first = Blue().FindVariant("tb1");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.getAttribute("maskleft"), "10");
    EXPECT_TRUE(Blue().FindVariant("tb9").isNull());
}

TEST_F(NavLibraryTest, PicturesAreDecodedIntoTheCacheOnlyWhenMissing) {
    // The file names are the cache folder joined directly to id + "in.gif" or id + "over.gif".
    const TNavVariantPictures first = CachedVariantPictures(Blue().FindVariant("tb1"), Cache());
    EXPECT_EQ(first.Id, "tb1");
    EXPECT_EQ(first.NormalPath, Cache() + "tb1in.gif");
    EXPECT_EQ(first.MouseOverPath, Cache() + "tb1over.gif");
    EXPECT_EQ(ReadPicture(first.NormalPath).pixel(3, 3), qRgba(0, 0, 200, 255));
    EXPECT_EQ(ReadPicture(first.MouseOverPath).pixel(3, 3), qRgba(100, 100, 255, 255));

    // An existing cache file wins even when the library says otherwise.
    WriteAll(Cache() + "tb2in.gif", Gif(5, 5, qRgb(1, 2, 3)));
    // tb2 has only an inActive picture, so MouseOverPath is empty and no over file is written.
    const TNavVariantPictures second = CachedVariantPictures(Blue().FindVariant("tb2"), Cache());
    EXPECT_EQ(ReadAll(second.NormalPath), Gif(5, 5, qRgb(1, 2, 3)));
    EXPECT_EQ(second.MouseOverPath, "");
    EXPECT_FALSE(QFileInfo::exists(Cache() + "tb2over.gif"));

    // Nothing is ever written into the data folder.
    EXPECT_FALSE(Cache().startsWith(env.folders().dataFolder));
}

TEST_F(NavLibraryTest, CacheFolderIsCreatedAndAnIdThatIsNoFileNameIsRefused) {
    const QString cache = env.tempPath("fresh/cache/");
    // Both missing folder levels are created before the picture is written.
    EXPECT_FALSE(CachedVariantPictures(Blue().FindVariant("tb1"), cache).NormalPath.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(cache + "tb1in.gif"));

    // A parent step, a slash or an empty id each throw std::runtime_error. Written unchecked,
    // "../up" would land at fresh/upin.gif.
    for (const char* id : {"../up", "a/b", ""}) {
        XmlDocument doc;
        XmlElement design = doc.setDocumentElement(doc.createElement("Design"));
        XmlElement item = design.appendChild(doc.createElement("Item"));
        item.setAttribute("id", id);
        XmlElement in = item.appendChild(doc.createElement("inActive"));
        in.setText(B64(Gif(4, 4, qRgb(0, 0, 0))));
        EXPECT_THROW(CachedVariantPictures(item, cache), std::runtime_error) << id;
    }
    EXPECT_FALSE(QFileInfo::exists(env.tempPath("fresh/upin.gif")));
}

TEST_F(NavLibraryTest, PictureTextWithoutBase64IsNoPictureAndNothingIsCached) {
    const QString cache = env.tempPath("garbage/cache/");
    XmlDocument doc;
    XmlElement design = doc.setDocumentElement(doc.createElement("Design"));
    XmlElement item = design.appendChild(doc.createElement("Item"));
    item.setAttribute("id", "bad");
    // Text with no usable base64 gives no normal picture.
    item.appendChild(doc.createElement("inActive")).setText("!!!! ** ==\r\n");
    item.appendChild(doc.createElement("MouseOver")).setText(B64(Gif(4, 4, qRgb(0, 9, 0))));
    // The mouse-over picture is still decoded and cached, independently of the broken normal one.
    const TNavVariantPictures pictures = CachedVariantPictures(item, cache);
    EXPECT_EQ(pictures.NormalPath, "");
    EXPECT_FALSE(QFileInfo::exists(cache + "badin.gif"));
    EXPECT_EQ(ReadAll(pictures.MouseOverPath), Gif(4, 4, qRgb(0, 9, 0)));
}

TEST_F(NavLibraryTest, ApplyingAVariantSetsLayoutAndPictures) {
    TNavBar bar;
    bar.Add(TNavBarRecord{"Home", "", "", 0, 0});
    bar.SetVertical(true);
    const TNavVariantPictures used = ApplyNavVariant(bar, Blue().FindVariant("tb1"), Cache());
    // The design's style "false" overrides SetVertical(true).
    EXPECT_FALSE(bar.Vertical());
    EXPECT_EQ(bar.NormalPicturePath(), used.NormalPath);
    // The button size is taken from the 90 x 24 normal picture.
    EXPECT_EQ(bar.ButtonWidth(), 90);
    EXPECT_EQ(bar.ButtonHeight(), 24);
    EXPECT_EQ(QColor(bar.MouseOverPicture().pixel(2, 2)), QColor(100, 100, 255));

    // Without its own mouse-over picture the button keeps its normal look.
    ApplyNavVariant(bar, Blue().FindVariant("tb2"), Cache());
    EXPECT_EQ(bar.ButtonWidth(), 70);
    EXPECT_EQ(QColor(bar.MouseOverPicture().pixel(2, 2)), QColor(200, 0, 0));
}

TEST(NavLibraryLoadTest, MissingOrForeignFilesGiveAnEmptyLibrary) {
    TestEnvironment env;
    struct Case {
        const char* name;
        const char* content; // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"wrong root", "<Library><Category name=\"A\"><D name=\"x\"/></Category></Library>"},
        {"broken", "<NavBar><Category name=\"A\">"},
        {"empty", ""}};
    for (const Case& c : cases) {
        const QString path = env.tempPath(QString("lib-%1.nav").arg(c.name));
        if (c.content)
            WriteAll(path, c.content);
        TNavLibrary library;
        // Filled first, so each case also shows that a failed Load clears earlier content.
        library.LoadBytes(Fixture());
        EXPECT_FALSE(library.Load(path)) << c.name;
        EXPECT_TRUE(library.IsEmpty()) << c.name;
    }
}

// The library shipped with the program: every design readable, every
// variant on its sheet with both pictures, ids usable as cache names.
TEST(ShippedNavLibraryTest, EveryDesignAndVariantIsComplete) {
    // Ids must be unique across the whole library, because each id names files in the one shared
    // cache folder; a repeated id would make two variants share pictures.
    TestEnvironment env;
    TNavLibrary library;
    ASSERT_TRUE(library.Load(NavLibraryFile(env.folders().componentFolder)));
    EXPECT_GE(library.Categories().size(), 4u);
    int designs = 0;
    QSet<QString> ids;
    for (const TNavCategory& category : library.Categories()) {
        EXPECT_NE(category.Name, "Error");
        EXPECT_FALSE(category.Designs.empty()) << category.Name;
        for (const TNavDesign& design : category.Designs) {
            ++designs;
            EXPECT_NE(design.Name, "Error");
            const QImage sheet = design.PreviewSheet();
            ASSERT_FALSE(sheet.isNull()) << design.Name;
            const std::vector<TNavVariant> variants = design.Variants();
            EXPECT_GE(variants.size(), 3u) << design.Name;
            for (const TNavVariant& v : variants) {
                EXPECT_FALSE(ids.contains(v.Id)) << v.Id;
                ids.insert(v.Id);
                // Each variant rectangle must fit inside its design's preview sheet.
                EXPECT_TRUE(QRect(QPoint(0, 0), sheet.size()).contains(v.Rect())) << v.Id;
                const TNavVariantPictures pictures =
                    CachedVariantPictures(design.FindVariant(v.Id), env.folders().navCacheFolder);
                const QImage in = ReadPicture(pictures.NormalPath);
                const QImage over = ReadPicture(pictures.MouseOverPath);
                ASSERT_FALSE(in.isNull()) << v.Id;
                ASSERT_FALSE(over.isNull()) << v.Id;
                EXPECT_EQ(in.size(), over.size()) << v.Id;
                // The mouse-over picture must be the same size as the normal one but differ from
                // it.
                EXPECT_NE(in, over) << v.Id;
            }
        }
    }
    // Across all categories, at least 12 designs.
    EXPECT_GE(designs, 12);
}

} // namespace
