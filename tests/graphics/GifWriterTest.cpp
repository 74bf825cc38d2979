/*
 * Tests GifWriter's three entry points: encode turns a picture and an optional key colour into GIF
 * bytes, write puts them in a file and returns false on failure, and save does the same but throws
 * std::runtime_error naming the path. Most checks decode the bytes back through QImageReader and
 * compare pixels, transparency where the key was, and colour error once more than 256 colours
 * force the palette to be reduced. File writing is checked in both Mode values, including a write
 * cut short by a file size limit, which must leave the target as it was. The last test re-encodes
 * each decoded palette and index raster with giflib and requires identical bytes.
 */
#include "GraphicsTestUtil.h"
#include "TestSupport.h"

#include "graphics/GifWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sys/resource.h>

namespace {

// Reads from memory with the GIF format forced; converting to ARGB32 makes the key's transparency
// visible through qAlpha. A failed read gives a null image, which the size checks catch.
QImage Decode(const QByteArray& gif) {
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// A picture with `colours` distinct colours in a band each, a key-coloured
// frame around them when withKey is set.
QImage ManyColours(int colours, bool withKey, QRgb key) {
    // One column per colour, twelve rows.
    QImage img(colours, 12, QImage::Format_RGB32);
    for (int x = 0; x < colours; ++x)
        for (int y = 0; y < img.height(); ++y)
            img.setPixel(x, y, qRgb(x % 256, (x * 7) % 256, (x / 256) * 60 + 10));
    // Rows 0 and 11 become key, so each colour survives only in rows 1 to 10.
    if (withKey)
        for (int x = 0; x < colours; ++x) {
            img.setPixel(x, 0, key);
            img.setPixel(x, img.height() - 1, key);
        }
    return img;
}

// With withKey, the key takes one palette entry: 255 colours plus the key fit in 256, while 256
// plus the key need reduction.
struct PaletteCase {
    const char* name;
    int colours;
    bool withKey;
    bool exact; // every visible colour survives unchanged
};

void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.name;
}

class GifPaletteTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(GifPaletteTest, KeyPixelsAndOnlyThoseAreTransparent) {
    const PaletteCase c = GetParam();
    const QRgb key = qRgb(255, 0, 255);
    const QImage source = ManyColours(c.colours, c.withKey, key);
    const QByteArray gif =
        GifWriter::encode(source, c.withKey ? std::optional<QRgb>(key) : std::nullopt);
    ASSERT_FALSE(gif.isEmpty());
    const QImage back = Decode(gif);
    ASSERT_EQ(back.size(), source.size());
    int worst = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb s = source.pixel(x, y);
            const QRgb b = back.pixel(x, y);
            // RGB32 pixels carry alpha 0xff, so only the colour bits are compared with the key.
            const bool isKey = c.withKey && (s & 0xFFFFFF) == (key & 0xFFFFFF);
            // Transparent exactly where the source pixel was the key, and nowhere else.
            ASSERT_EQ(qAlpha(b) == 0, isKey) << x << "," << y << " " << Describe(b).toStdString();
            if (isKey)
                continue;
            if (c.exact) {
                ASSERT_EQ(b & 0xFFFFFF, s & 0xFFFFFF) << x << "," << y;
            }
            // Largest per-channel difference over all visible pixels: 0 for exact cases and at
            // most 24 after reduction.
            worst = std::max({worst, std::abs(qRed(b) - qRed(s)), std::abs(qGreen(b) - qGreen(s)),
                              std::abs(qBlue(b) - qBlue(s))});
        }
    // Median cut over these bands stays close to every colour.
    EXPECT_LE(worst, c.exact ? 0 : 24);
}

INSTANTIATE_TEST_SUITE_P(Palettes, GifPaletteTest,
                         ::testing::Values(PaletteCase{"OneColourNoKey", 1, false, true},
                                           PaletteCase{"ExactlyFull255WithKey", 255, true, true},
                                           PaletteCase{"ExactlyFull256NoKey", 256, false, true},
                                           PaletteCase{"OneTooManyWithKey", 256, true, false},
                                           PaletteCase{"ManyWithKey", 700, true, false},
                                           PaletteCase{"ManyNoKey", 700, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifWriterTest, VisibleColourNextToTheKeyIsNeverMadeTransparent) {
    // A gradient of 300 colours running into the key colour: the colours one
    // step from the key must stay visible after the palette is reduced.
    const QRgb key = qRgb(255, 0, 255);
    QImage img(300, 2, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x) {
        // Row 0 runs from the key at x = 0 down to 255,0,0 and back to the key at x = 256. Row 1
        // is key up to x = 149 and after that 254, 0..2, 255, one red step from the key. Together
        // they hold more than 256 colours, so reduction runs.
        img.setPixel(x, 0, qRgb(255, 0, 255 - (x % 256)));
        img.setPixel(x, 1, x < 150 ? key : qRgb(254, x % 3, 255));
    }
    const QImage back = Decode(GifWriter::encode(img, key));
    for (int x = 0; x < 300; ++x) {
        // In row 0 only x = 0 and x = 256 are key.
        const bool isKey0 = (img.pixel(x, 0) & 0xFFFFFF) == (key & 0xFFFFFF);
        EXPECT_EQ(qAlpha(back.pixel(x, 0)) == 0, isKey0) << x;
        EXPECT_EQ(qAlpha(back.pixel(x, 1)) == 0, x < 150) << x;
    }
}

TEST(GifWriterTest, AllKeyPictureIsFullyTransparent) {
    QImage img(5, 4, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    // A picture made only of the key colour comes back fully clear.
    const QImage back = Decode(GifWriter::encode(img, qRgb(0, 0, 255)));
    ASSERT_EQ(back.size(), QSize(5, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(qAlpha(back.pixel(x, y)), 0);
}

// Pictures of more than 256 colours keep close to their colours: a photo,
// and a picture whose pixels are mostly of the greatest red (the median cut
// once split such a box one colour at a time and left the rest of the
// picture a handful of colours).
TEST(GifWriterTest, ManyColoursAreKeptCloseToTheOriginal) {
    QImage photo(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 2, y * 2 + x / 3, (x * y) % 256));
    QImage mostlyRed(100, 80, QImage::Format_RGB32);
    for (int y = 0; y < mostlyRed.height(); ++y)
        for (int x = 0; x < mostlyRed.width(); ++x)
            mostlyRed.setPixel(x, y, x < 70 ? qRgb(200, (x * 7 + y) % 32, (y * 5 + x) % 32)
                                            : qRgb((x - 70) * 6 + y % 6, 16, 16));
    struct Case {
        const char* name;
        QImage picture;
        double meanError; // per channel, out of 255
        int worstError;
    };
    // The photo's bounds are what a 256-colour table can do for 10,800
    // colours; the other picture needs few boxes when they are well cut.
    for (const Case& c : {Case{"photo", photo, 10.0, 40}, Case{"mostly red", mostlyRed, 2.0, 12}}) {
        SCOPED_TRACE(c.name);
        const QImage back = Decode(GifWriter::encode(c.picture, std::nullopt));
        ASSERT_EQ(back.size(), c.picture.size());
        double error = 0;
        int worst = 0;
        for (int y = 0; y < c.picture.height(); ++y)
            for (int x = 0; x < c.picture.width(); ++x) {
                const QRgb a = c.picture.pixel(x, y), b = back.pixel(x, y);
                for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    error += std::abs(d);
                    worst = std::max(worst, std::abs(d));
                }
            }
        // Mean absolute difference per channel: for the photo the total is divided by 3 * 120 * 90
        // = 32,400.
        error /= 3.0 * c.picture.width() * c.picture.height();
        EXPECT_LT(error, c.meanError);
        EXPECT_LT(worst, c.worstError);
    }
}

TEST(GifWriterTest, EmptyPictureIsRefused) {
    // A null picture gives empty bytes instead of a GIF.
    EXPECT_TRUE(GifWriter::encode(QImage(), std::nullopt).isEmpty());
}

TEST(GifWriterTest, WriteReplacesFileAndSaveReportsAnUnwritablePath) {
    TestEnvironment env;
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    const QString path = env.tempPath("a.gif");
    WriteAll(path, "old contents");
    // write overwrites the old text with a full GIF89a file whose centre pixel keeps its colour.
    ASSERT_TRUE(GifWriter::write(img, path, std::nullopt));
    EXPECT_TRUE(ReadAll(path).startsWith("GIF89a"));
    EXPECT_EQ(ReadPicture(path).pixel(1, 1), qRgb(10, 20, 30));

    const QString bad = env.tempPath("no/such/folder/b.gif");
    // In a missing folder write returns false and save throws, with the path in the message.
    EXPECT_FALSE(GifWriter::write(img, bad, std::nullopt));
    try {
        GifWriter::save(img, bad, std::nullopt);
        FAIL() << "save did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(bad)) << e.what();
    }
}

// Both ways of writing a picture file: the durable one for a user's folders and
// the scratch one for the work folder.
struct ModeCase {
    const char* name;
    GifWriter::Mode mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case gets its own pictures folder, created before the test body runs.
class GifWriteModeTest : public ::testing::TestWithParam<ModeCase> {
protected:
    TestEnvironment env;
    QString folder;

    void SetUp() override {
        folder = env.tempPath("pictures");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    QStringList FilesInFolder() const {
        // Hidden and system files are listed too, so any leftover beside the target counts.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// Noise, so that the picture is far larger than the file size limit below.
QImage Noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    // A fixed seed makes the picture the same on every run, and its scattered colours keep the
    // encoded file large.
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            img.setPixel(x, y, seed >> 8);
        }
    return img;
}

// Files written while it lives stop growing at `bytes`: a disk that runs full
// in the middle of a picture.
class FileSizeLimit {
public:
    // Saves the old limit and the SIGXFSZ handler first, then lowers only the soft limit. Ignoring
    // SIGXFSZ makes an oversized write fail with an error instead of ending the process. active is
    // false when the limit could not be set.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the limit and the handler so later tests write normally.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    bool active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
    bool m_active = false;
};

TEST_P(GifWriteModeTest, ReplacesAFileWholeAndLeavesNothingBeside) {
    const QImage img = Noise(60, 40);
    const QString path = folder + "/a.gif";
    WriteAll(path, "old contents");
    // save replaces the existing file with exactly what encode makes and leaves no other file in
    // the folder.
    GifWriter::save(img, path, std::nullopt, GetParam().mode);
    EXPECT_EQ(ReadAll(path), GifWriter::encode(img, std::nullopt));
    EXPECT_EQ(FilesInFolder(), QStringList{"a.gif"});

    const QString fresh = folder + "/b.gif";
    // write creates a new file, here with black as the key.
    ASSERT_TRUE(GifWriter::write(img, fresh, qRgb(0, 0, 0), GetParam().mode));
    EXPECT_EQ(ReadAll(fresh), GifWriter::encode(img, qRgb(0, 0, 0)));
    EXPECT_EQ(ReadPicture(fresh).size(), QSize(60, 40));
    EXPECT_EQ(FilesInFolder(), (QStringList{"a.gif", "b.gif"}));
}

TEST_P(GifWriteModeTest, AWriteCutShortLeavesNoPartialFileUnderTheName) {
    const QImage img = Noise(120, 120);
    // The encoded picture exceeds 8192 bytes, so the 4096-byte limit cuts every attempt short.
    ASSERT_GT(GifWriter::encode(img, std::nullopt).size(), 8192);
    const QString existing = folder + "/old.gif";
    const QString fresh = folder + "/new.gif";
    WriteAll(existing, "old contents");
    {
        // The limit lives only in this block, so the reads after it are not limited.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        EXPECT_THROW(GifWriter::save(img, existing, std::nullopt, GetParam().mode),
                     std::runtime_error);
        EXPECT_FALSE(GifWriter::write(img, fresh, std::nullopt, GetParam().mode));
    }
    // The old file keeps its contents, the new name never appears, and nothing else is left in the
    // folder.
    EXPECT_EQ(ReadAll(existing), "old contents");
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(FilesInFolder(), QStringList{"old.gif"});
}

TEST_P(GifWriteModeTest, UnwritableTargetsAreReportedWithTheirPath) {
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    // A folder that is not there, and a name taken by a folder.
    const QString missing = folder + "/no/such/b.gif";
    const QString taken = folder + "/taken.gif";
    // taken.gif is a folder with an entry, so it cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
    for (const QString& path : {missing, taken}) {
        try {
            GifWriter::save(img, path, std::nullopt, GetParam().mode);
            ADD_FAILURE() << "save did not throw for " << path.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
        }
    }
    // The folder and its entry survive, and the folder list shows no files because taken.gif is a
    // directory.
    EXPECT_TRUE(QFileInfo::exists(taken + "/inside"));
    EXPECT_TRUE(FilesInFolder().isEmpty()) << FilesInFolder().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, GifWriteModeTest,
                         ::testing::Values(ModeCase{"Durable", GifWriter::Mode::Durable},
                                           ModeCase{"Scratch", GifWriter::Mode::Scratch}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// giflib output callback: UserData is the QByteArray given to EGifOpen, and returning size reports
// every byte as written.
int AppendToBuffer(GifFileType* gif, const GifByteType* data, int size) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
    return size;
}

struct ReadBuffer {
    QByteArray bytes;
    int at = 0;
};

int ReadFromBuffer(GifFileType* gif, GifByteType* data, int size) {
    auto* in = static_cast<ReadBuffer*>(gif->UserData);
    // At the end of the data, fewer bytes than asked for are returned, down to zero.
    const int n = std::min(size, int(in->bytes.size()) - in->at);
    std::memcpy(data, in->bytes.constData() + in->at, size_t(n));
    in->at += n;
    return n;
}

// The file giflib's own writer makes of the palette, transparent index and
// pixel indices of gif (read back with giflib): the reference our encoder
// must match byte for byte.
QByteArray GiflibReference(const QByteArray& gif) {
    ReadBuffer in{gif, 0};
    int error = 0;
    GifFileType* read = DGifOpen(&in, ReadFromBuffer, &error);
    if (!read)
        return {};
    // Only single-image files with a global colour map are rebuilt; anything else gives empty
    // bytes, which the test rejects.
    if (DGifSlurp(read) != GIF_OK || read->ImageCount != 1 || !read->SColorMap) {
        DGifCloseFile(read, &error);
        return {};
    }
    GraphicsControlBlock gcb{};
    // The control block is copied only when it names a transparent index, so a file without a key
    // gets no extension either.
    const bool hasControl = DGifSavedExtensionToGCB(read, 0, &gcb) == GIF_OK;
    const int w = read->SWidth, h = read->SHeight;
    QByteArray out;
    GifFileType* write = EGifOpen(&out, AppendToBuffer, &error);
    EGifSetGifVersion(write, true);
    // The global palette read back is reused as it is, with colour resolution 8 and background
    // index 0.
    EGifPutScreenDesc(write, w, h, 8, 0, read->SColorMap);
    if (hasControl && gcb.TransparentColor != NO_TRANSPARENT_COLOR) {
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(write, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
    }
    // One frame at 0,0 covering the whole screen, not interlaced and with no local palette; its
    // indices are written row by row.
    EGifPutImageDesc(write, 0, 0, w, h, false, nullptr);
    std::vector<GifByteType> raster(read->SavedImages[0].RasterBits,
                                    read->SavedImages[0].RasterBits + size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        EGifPutLine(write, raster.data() + size_t(y) * size_t(w), w);
    EGifCloseFile(write, &error);
    DGifCloseFile(read, &error);
    return out;
}

// The same size and seed give the same picture; each pixel picks one of colours entries by a
// linear congruential step. Blue equals the index, so up to 256 entries stay distinct: index 3
// gives 111,17,3.
QImage Noise(int w, int h, int colours, quint32 seed) {
    QImage img(w, h, QImage::Format_RGB32);
    quint32 state = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            const int c = int((state >> 8) % quint32(colours));
            img.setPixel(x, y, qRgb(c * 37 % 256, c * 91 % 256, c % 256));
        }
    return img;
}

} // namespace

// Every file is the one giflib's writer makes of the same palette and
// pixels: small and large pictures, two to thousands of colours (so palettes
// of every size, and runs long enough to clear the code table many times),
// with and without a key colour.
TEST(GifWriterTest, FilesAreThoseGiflibWritesForTheSamePixels) {
    struct Case {
        const char* name;
        QImage image;
        std::optional<QRgb> key;
    };
    QImage solid(40, 30, QImage::Format_RGB32);
    solid.fill(qRgb(20, 40, 60));
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(qRgb(255, 0, 255));
    // Sizes run from one pixel to 900 by 700, and palettes from one colour to a reduced 700.
    const Case cases[] = {
        {"one pixel, all key", one, qRgb(255, 0, 255)},
        {"one colour", solid, std::nullopt},
        {"two colours", Noise(33, 17, 2, 1), std::nullopt},
        {"five colours and a key", Noise(64, 48, 5, 2), qRgb(0, 0, 0)},
        {"sixteen colours", Noise(100, 3, 16, 3), std::nullopt},
        {"exactly 256 colours", ManyColours(256, false, 0), std::nullopt},
        {"many colours, median cut, key", ManyColours(700, true, qRgb(255, 0, 255)),
         qRgb(255, 0, 255)},
        {"large noise: the table fills and clears", Noise(640, 480, 200, 4), std::nullopt},
        {"large, few colours, long runs", Noise(900, 700, 3, 5), qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ours = GifWriter::encode(c.image, c.key);
        ASSERT_FALSE(ours.isEmpty());
        const QByteArray reference = GiflibReference(ours);
        ASSERT_FALSE(reference.isEmpty());
        // Size is checked first so that a difference in length is reported on its own.
        EXPECT_EQ(ours.size(), reference.size());
        EXPECT_TRUE(ours == reference);
    }
}
