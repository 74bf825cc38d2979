// The cache of drawn pictures in the user folder: what is stored is found by
// a later run, a damaged pack never gives bytes, the folder keeps to its
// bound, small packs are merged, and drawing through the cache gives the
// pictures drawing without it gives.
#include "GraphicsTestUtil.h"
#include "TestSupport.h"

#include "graphics/PagePreviews.h"
#include "graphics/PictureCache.h"
#include "model/dwWebPage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

QByteArray Key(const QString& name) {
    return QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray Bytes(const QString& name, int size = 300) {
    QByteArray out;
    while (out.size() < size)
        out += name.toUtf8() + ";";
    return out.left(size);
}

class PictureCacheTest : public ::testing::Test {
protected:
    QString folder() const { return env.tempPath("cache/"); }

    QStringList Packs() const {
        return QDir(folder()).entryList({"pack-*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }

    qint64 FolderBytes() const {
        qint64 total = 0;
        for (const QFileInfo& f : QDir(folder()).entryInfoList(QDir::Files | QDir::Hidden))
            total += f.size();
        return total;
    }

    // One run that stores each name under its key.
    void StoreRun(const QStringList& names, qint64 bound = TPictureCache::kDefaultMaxBytes,
                  int size = 300) {
        TPictureCache cache(folder(), bound);
        for (const QString& n : names) {
            EXPECT_FALSE(cache.Find(Key(n))) << n.toStdString();
            cache.Store(Key(n), Bytes(n, size));
        }
        cache.Finish();
    }

    TestEnvironment env;
};

TEST_F(PictureCacheTest, WhatOneRunStoresTheNextFinds) {
    StoreRun({"a", "b", "c"});
    ASSERT_EQ(Packs().size(), 1);
    TPictureCache cache(folder());
    for (const char* n : {"a", "b", "c"}) {
        const std::optional<QByteArray> found = cache.Find(Key(n));
        ASSERT_TRUE(found) << n;
        EXPECT_EQ(*found, Bytes(n));
    }
    EXPECT_FALSE(cache.Find(Key("d")));
    EXPECT_EQ(cache.Hits(), 3);
    EXPECT_EQ(cache.Misses(), 1);
    cache.Finish();
    // A run that drew nothing new adds no pack.
    EXPECT_EQ(Packs().size(), 1);
}

// Every way a pack can be damaged on disk: the entry is not found (and so
// drawn again), never handed out with other bytes.
TEST_F(PictureCacheTest, DamagedPacksGiveNoBytes) {
    struct Damage {
        const char* name;
        std::function<void(QByteArray&)> apply;
    };
    const Damage damages[] = {
        {"a byte of a picture changed", [](QByteArray& b) { b[20] = char(b[20] ^ 0x40); }},
        {"the end cut off", [](QByteArray& b) { b.chop(1); }},
        {"cut in half", [](QByteArray& b) { b.truncate(b.size() / 2); }},
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"a byte of the index changed",
         [](QByteArray& b) { b[b.size() - 40] = char(b[b.size() - 40] ^ 0x01); }},
        {"a byte added", [](QByteArray& b) { b.append('x'); }},
        {"not a pack", [](QByteArray& b) { b = QByteArray(b.size(), 'z'); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        QDir(folder()).removeRecursively();
        StoreRun({"only"});
        ASSERT_EQ(Packs().size(), 1);
        const QString pack = folder() + Packs().first();
        QByteArray bytes = ReadAll(pack);
        d.apply(bytes);
        WriteAll(pack, bytes);
        TPictureCache cache(folder());
        EXPECT_FALSE(cache.Find(Key("only")));
        // Drawn again, the picture is stored anew and found by the next run.
        cache.Store(Key("only"), Bytes("only"));
        cache.Finish();
        TPictureCache next(folder());
        const std::optional<QByteArray> found = next.Find(Key("only"));
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, Bytes("only"));
    }
}

TEST_F(PictureCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheDrawing) {
    // The cache folder's parent is a file: nothing can be made there.
    WriteAll(env.tempPath("blocked"), "a file");
    TPictureCache cache(env.tempPath("blocked/cache"));
    EXPECT_FALSE(cache.Find(Key("a")));
    cache.Store(Key("a"), Bytes("a"));
    cache.Finish();
    EXPECT_FALSE(QFileInfo::exists(env.tempPath("blocked/cache")));
    EXPECT_EQ(ReadAll(env.tempPath("blocked")), QByteArray("a file"));
}

TEST_F(PictureCacheTest, TheLeastRecentlyUsedPacksGoWhenTheFolderOutgrowsItsBound) {
    // Each pack holds one picture of 10 KB; the bound holds two packs.
    const qint64 bound = 25 * 1024;
    const int size = 10 * 1024;
    StoreRun({"first"}, bound, size);
    StoreRun({"second"}, bound, size);
    {
        // The first pack is used again: it is now the more recent one.
        TPictureCache cache(folder(), bound);
        ASSERT_TRUE(cache.Find(Key("first")));
        cache.Finish();
    }
    StoreRun({"third"}, bound, size);
    EXPECT_LE(FolderBytes(), bound);
    TPictureCache cache(folder(), bound);
    EXPECT_TRUE(cache.Find(Key("first")));
    EXPECT_FALSE(cache.Find(Key("second")));
    EXPECT_TRUE(cache.Find(Key("third")));
}

TEST_F(PictureCacheTest, ManySmallPacksAreMergedAndKeepEveryPicture) {
    QStringList all;
    for (int i = 0; i <= TPictureCache::kMaxPacks; ++i) {
        const QString name = QStringLiteral("p%1").arg(i);
        StoreRun({name});
        all << name;
    }
    EXPECT_LE(Packs().size(), TPictureCache::kMaxPacks / 2 + 1);
    TPictureCache cache(folder());
    for (const QString& n : all) {
        const std::optional<QByteArray> found = cache.Find(Key(n));
        ASSERT_TRUE(found) << n.toStdString();
        EXPECT_EQ(*found, Bytes(n));
    }
}

TEST_F(PictureCacheTest, RunsSideBySideEachAddWholePacks) {
    // Two users of one folder (two editors) store at the same time.
    std::thread other([&] {
        TPictureCache cache(folder());
        for (int i = 0; i < 200; ++i)
            cache.Store(Key(QStringLiteral("x%1").arg(i)), Bytes(QStringLiteral("x%1").arg(i)));
        cache.Finish();
    });
    {
        TPictureCache cache(folder());
        for (int i = 0; i < 200; ++i)
            cache.Store(Key(QStringLiteral("y%1").arg(i)), Bytes(QStringLiteral("y%1").arg(i)));
        cache.Finish();
    }
    other.join();
    EXPECT_EQ(Packs().size(), 2);
    // No temporary pack is left behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    TPictureCache cache(folder());
    for (int i = 0; i < 200; ++i) {
        for (const char* side : {"x", "y"}) {
            const QString n = QString::fromLatin1(side) + QString::number(i);
            const std::optional<QByteArray> found = cache.Find(Key(n));
            ASSERT_TRUE(found) << n.toStdString();
            EXPECT_EQ(*found, Bytes(n));
        }
    }
}

// Drawing through the cache, on a page loaded afresh with an empty work
// folder as after reopening the site.
class DrawThroughCacheTest : public ::testing::Test {
protected:
    void SetUp() override { work = env.folders().workFolder; }

    std::unique_ptr<TXMLWebPage> NewPage(XmlDocument& doc) {
        auto page = std::make_unique<TXMLWebPage>(env.context());
        page->CreateIn(doc);
        doc.setDocumentElement(page->PageNode());
        page->NeedsPictures = true;
        return page;
    }

    static TXMLWebComponent Add(XmlDocument& doc, TXMLWebPage& page,
                                std::initializer_list<std::pair<const char*, QString>> attrs) {
        XmlElement e = page.BodyNode().appendChild(doc.createElement("Component"));
        for (const auto& [name, value] : attrs)
            e.setAttribute(QString::fromLatin1(name), value);
        return TXMLWebComponent(e);
    }

    // A gradient ellipse and a bar of two buttons; every picture's bytes by
    // its name in the work folder after drawing.
    QMap<QString, QByteArray> Draw(TPictureCache* cache, const QString& toColor = "#000000") {
        XmlDocument doc;
        auto page = NewPage(doc);
        TXMLWebComponent ellipse = Add(doc, *page,
                                       {{"type", "11"},
                                        {"width", "60"},
                                        {"height", "40"},
                                        {"shapetype", "2"},
                                        {"fillstyle", "11"},
                                        {"fromcolor", "#ffff00"},
                                        {"tocolor", toColor}});
        TXMLWebComponent nav = Add(doc, *page,
                                   {{"type", "5"},
                                    {"navwidth", "70"},
                                    {"navheight", "20"},
                                    {"fontname", "DejaVu Sans"},
                                    {"fontsize", "9"},
                                    {"navcount", "2"},
                                    {"navtext0", "Home"},
                                    {"navtext1", "About"}});
        DrawPagePictures({page.get()}, cache);
        QMap<QString, QByteArray> out;
        out.insert("shape", ReadAll(ellipse.GetAttr("previewfile")));
        for (const char* tail : {"0i.gif", "0a.gif", "1i.gif", "1a.gif"})
            out.insert(tail, ReadAll(nav.GetAttr("preview") + tail));
        return out;
    }

    void ForgetWorkPictures() {
        for (const QString& name : QDir(work).entryList(QDir::Files))
            QFile::remove(work + name);
    }

    TestEnvironment env;
    QString work;
};

TEST_F(DrawThroughCacheTest, PicturesComeBackAsDrawnAndADamagedCacheIsDrawnAround) {
    const QString folder = env.tempPath("cache");
    const QMap<QString, QByteArray> drawn = Draw(nullptr);
    for (const QByteArray& bytes : drawn)
        ASSERT_FALSE(bytes.isEmpty());

    ForgetWorkPictures();
    {
        TPictureCache cache(folder);
        EXPECT_EQ(Draw(&cache), drawn);
        EXPECT_EQ(cache.Hits(), 0);
    }
    ForgetWorkPictures();
    {
        TPictureCache cache(folder);
        EXPECT_EQ(Draw(&cache), drawn);
        EXPECT_EQ(cache.Hits(), 5);
        EXPECT_EQ(cache.Misses(), 0);
    }

    // Every picture byte of the pack damaged (between its 8-byte head and
    // its index of 5 entries of 48 bytes and the 24-byte trailer): the
    // pictures are drawn again, the same as ever.
    const QStringList packs = QDir(folder).entryList({"pack-*"}, QDir::Files);
    ASSERT_EQ(packs.size(), 1);
    QByteArray pack = ReadAll(folder + "/" + packs.first());
    for (int i = 8; i < pack.size() - 24 - 5 * 48; ++i)
        pack[i] = char(pack[i] ^ 0x5A);
    WriteAll(folder + "/" + packs.first(), pack);
    ForgetWorkPictures();
    {
        TPictureCache cache(folder);
        EXPECT_EQ(Draw(&cache), drawn);
        EXPECT_EQ(cache.Hits(), 0);
    }

    // A changed shape is not mistaken for the cached one.
    ForgetWorkPictures();
    TPictureCache cache(folder);
    const QMap<QString, QByteArray> other = Draw(&cache, "#0000ff");
    EXPECT_NE(other["shape"], drawn["shape"]);
    EXPECT_EQ(other["0i.gif"], drawn["0i.gif"]);
}

// Every value that changes a shape's or a button's pixels changes the name
// (and so the cache key) of its picture.
TEST_F(DrawThroughCacheTest, EveryValueThatDrawsAPictureNamesIt) {
    const QString fill = env.tempPath("fill.png");
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(tile.save(fill));
    const std::initializer_list<std::pair<const char*, QString>> shapeBase = {
        {"type", "10"},         {"width", "50"},         {"height", "30"},
        {"shapetype", "1"},     {"radius", "10"},        {"fillstyle", "-1"},
        {"fillimage", fill},    {"fillmode", "0"},       {"fromcolor", "#ff0000"},
        {"tocolor", "#00ff00"}, {"spborder", "1"},       {"borderwidth", "2"},
        {"bordercolor", "#000000"}};
    const std::initializer_list<std::pair<const char*, QString>> navBase = {
        {"type", "5"},         {"navwidth", "70"},    {"navheight", "20"},
        {"fontname", "DejaVu Sans"}, {"fontsize", "9"}, {"fontcolor", "0"},
        {"fontstyle", "1"},    {"activecolor", "255"}, {"navcount", "1"},
        {"navtext0", "Home"}};
    struct Change {
        bool nav;
        const char* attr;
        const char* value;
    };
    const Change changes[] = {
        {false, "width", "51"},         {false, "height", "31"},
        {false, "shapetype", "2"},      {false, "radius", "12"},
        {false, "fillstyle", "3"},      {false, "fillmode", "1"},
        {false, "fromcolor", "#ff0001"}, {false, "tocolor", "#00ff01"},
        {false, "spborder", "0"},       {false, "borderwidth", "3"},
        {false, "bordercolor", "#000001"}, {true, "navwidth", "71"},
        {true, "navheight", "21"},      {true, "fontname", "DejaVu Serif"},
        {true, "fontsize", "10"},       {true, "fontcolor", "1"},
        {true, "fontstyle", "2"},       {true, "activecolor", "254"},
        {true, "navtext0", "Homes"},    {true, "normalimage", "@fill"},
        {true, "mouseoverimage", "@fill"},
    };
    const auto nameOf = [&](bool nav, const char* attr, const QString& value) {
        XmlDocument doc;
        auto page = NewPage(doc);
        TXMLWebComponent c = Add(doc, *page, nav ? navBase : shapeBase);
        if (attr)
            c.SetAttr(QString::fromLatin1(attr), value == "@fill" ? fill : value);
        DrawPagePictures({page.get()});
        return c.GetAttr(nav ? "preview" : "previewfile");
    };
    const QString shapeName = nameOf(false, nullptr, {});
    const QString navName = nameOf(true, nullptr, {});
    EXPECT_EQ(nameOf(false, nullptr, {}), shapeName);
    for (const Change& ch : changes) {
        SCOPED_TRACE(ch.attr);
        EXPECT_NE(nameOf(ch.nav, ch.attr, QString::fromLatin1(ch.value)),
                  ch.nav ? navName : shapeName);
    }
    // The fill picture's bytes count, not only its name.
    const QString withPicture = nameOf(true, "normalimage", "@fill");
    tile.fill(qRgb(11, 20, 30));
    ASSERT_TRUE(tile.save(fill));
    EXPECT_NE(nameOf(false, nullptr, {}), shapeName);
    EXPECT_NE(nameOf(true, "normalimage", "@fill"), withPicture);
}

} // namespace
