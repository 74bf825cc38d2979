/*
 * Tests for the shared helper functions, grouped as colours, XML attributes, generated names,
 * paths, Base64 text, pictures and platform lookups. Each group feeds fixed inputs to the helpers
 * and compares the results with exact expected values, so the tables record edge-case behaviour
 * that callers may rely on. Tests needing files use a TestEnvironment for a scratch folder, and
 * MessageRecorder captures any message box a helper would show. The name tests install a fixed
 * random source and must clear it afterwards; the browser test reroutes URL opening through a
 * local handler.
 */
#include "TestSupport.h"
#include "common/gwBase64.h"
#include "common/gwCommonFunc.h"
#include "graphics/GridImage.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QUrl>

// ---------------------------------------------------------------- colours

struct ColorCase {
    const char* text;
    TColor expected;
};

class HtmlToColorTest : public ::testing::TestWithParam<ColorCase> {};

// The colour value keeps red in the low byte, so "#ff8000" gives red ff, green 80 and blue 00,
// written 0x0080FF.
TEST_P(HtmlToColorTest, ReadsTheLooseDigitRules) {
    EXPECT_EQ(HtmlToColor(GetParam().text), GetParam().expected) << GetParam().text;
}

// In the "#g00000" case, the red pair "g0" reads as 16 * 16 + 0 = 256, which spills past the red
// byte into green and gives 0x000100. Strings too short for six digits, such as "#fff" or "", give
// clNone.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlToColorTest,
    ::testing::Values(ColorCase{"transparent", clNone}, ColorCase{"#fff", clNone},
                      ColorCase{"", clNone}, ColorCase{"#FF0000", 0x0000FF},
                      ColorCase{"#ff8000", 0x0080FF}, ColorCase{"#00ff00", 0x00FF00},
                      ColorCase{"#0000ff", 0xFF0000},
                      // the first character is not checked
                      ColorCase{"x123456", 0x563412},
                      // further characters continue the number
                      ColorCase{"#0000011", 0x10000 * 16 + 1},
                      // "g" counts as 16, a blank as its distance from "0"
                      ColorCase{"#g00000", 0x000100}));

TEST(Colors, OnlyTheLowerCaseKeywordMeansNoColour) {
    // "TRANSPARENT" is long enough to be read as digits.
    EXPECT_NE(HtmlToColor("TRANSPARENT"), clNone);
    EXPECT_EQ(HtmlToColor("transparent"), clNone);
}

// An empty string stands for clNone, and the loop checks that writing a colour and reading it back
// returns the same value.
TEST(Colors, ColorToHtmlWritesLowerCaseRedFirst) {
    EXPECT_EQ(ColorToHtml(clNone), "");
    EXPECT_EQ(ColorToHtml(0x0000FF), "#ff0000");
    EXPECT_EQ(ColorToHtml(RGBColor(0x12, 0xAB, 0xCD)), "#12abcd");
    for (TColor c : {TColor(0), TColor(0xFFFFFF), TColor(0x123456), RGBColor(1, 2, 3)})
        EXPECT_EQ(HtmlToColor(ColorToHtml(c)), c);
}

// ------------------------------------------------------------- attributes

TEST(Attributes, IntegerAndBooleanReadRules) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<c/>"), 0);
    XmlElement e = doc.documentElement();
    // Each stored text is checked both as an integer and as a boolean, and any text that is not a
    // plain whole number reads as 0. The lowest int is written as -2147483647 - 1 because the
    // literal 2147483648 does not fit in an int; "2147483648" itself overflows and reads as 0, as
    // does text with non-ASCII bytes after the digits.
    const struct {
        const char* stored;
        int value;
    } cases[] = {{"", 0},    {"abc", 0},  {"12", 12},  {"-7", -7},      {"1.5", 0},
                 {" 3", 0},  {"3 ", 0},   {"0x10", 0}, {"99999999999", 0}, {"+4", 4},
                 // the quick read of short numbers and the full read of long ones
                 {"007", 7}, {"-0", 0}, {"-", 0}, {"+", 0}, {"--1", 0}, {"1-", 0},
                 {"999999999", 999999999}, {"-999999999", -999999999},
                 {"1000000000", 1000000000}, {"2147483647", 2147483647},
                 {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"12\xc3\xa9", 0}};
    for (const auto& c : cases) {
        e.setAttribute("n", c.stored);
        EXPECT_EQ(GetIntAttr(e, "n"), c.value) << c.stored;
        EXPECT_EQ(GetBoolAttr(e, "n"), c.value != 0) << c.stored;
    }
    EXPECT_EQ(GetIntAttr(e, "missing"), 0);
    EXPECT_EQ(GetAttr(e, "missing"), "");
    SetIntAttr(e, "n", -42);
    EXPECT_EQ(GetAttr(e, "n"), "-42");
    SetBoolAttr(e, "b", true);
    EXPECT_EQ(GetAttr(e, "b"), "1");
}

// A default XmlElement is null, so reads give empty or zero and writes must do nothing.
TEST(Attributes, NullElementReadsEmptyAndIgnoresWrites) {
    XmlElement none;
    EXPECT_EQ(GetAttr(none, "x"), "");
    EXPECT_EQ(GetIntAttr(none, "x"), 0);
    SetAttr(none, "x", "1"); // must not crash
    RemoveAttr(none, "x");
}

// Setting an empty value still creates the attribute; only RemoveAttr deletes it.
TEST(Attributes, WritingEmptyKeepsTheAttribute) {
    XmlDocument doc;
    ASSERT_EQ(doc.loadText("<c/>"), 0);
    SetAttr(doc.documentElement(), "groupname", "");
    EXPECT_TRUE(doc.documentElement().hasAttribute("groupname"));
    RemoveAttr(doc.documentElement(), "groupname");
    EXPECT_FALSE(doc.documentElement().hasAttribute("groupname"));
}

// ------------------------------------------------------------------ names

TEST(Names, IncrementName) {
    // The digits just before the first dot are read as a number, raised by one and written back
    // without leading zeros ("photo007" becomes "photo8"), and a name without such digits gets "1"
    // there. The twenty-digit case needs more than a 64-bit integer can hold.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"photo.gif", "photo1.gif"},   {"photo9.gif", "photo10.gif"},
                 {"photo007.gif", "photo8.gif"}, {"a.b.gif", "a1.b.gif"},
                 {"123.gif", "124.gif"},         {"page", "page1"},
                 {"page1.html", "page2.html"},   {".gif", "1.gif"},
                 {"", "1"},                      {"x99999999999999999999.gif", "x100000000000000000000.gif"},
                 {"New Server", "New Server1"},  {"New Server1", "New Server2"}};
    for (const auto& c : cases)
        EXPECT_EQ(IncrementName(c.in), c.out) << c.in;
}

// Five characters from a 32-symbol alphabet (0-9, then A-V) hold 5 bits each, 25 bits in all, so
// 31 is "0000V" and higher bits are dropped.
TEST(Names, Base32Code) {
    EXPECT_EQ(Base32Code(0), "00000");
    EXPECT_EQ(Base32Code(31), "0000V");
    EXPECT_EQ(Base32Code(32), "00010");
    EXPECT_EQ(Base32Code(0x1FFFFFF), "VVVVV");
    EXPECT_EQ(Base32Code(0x2000000), "00000"); // only the low 25 bits
}

class GenerateNameTest : public ::testing::Test {
protected:
    // Clears the fixed random source so that later tests get random names again.
    void TearDown() override { SetGenerateNameSeed(nullptr); }
};

// With a seed of 5 the first candidate is code 6. After a file takes 6 and a folder takes 7, the
// search moves on to 8.
TEST_F(GenerateNameTest, StartsAfterTheRandomValueAndSkipsTakenNames) {
    TestEnvironment env;
    const QString folder = env.tempPath("gen");
    QDir().mkpath(folder);
    SetGenerateNameSeed([] { return 5u; });
    EXPECT_EQ(GenerateName(folder, "shape", ".gif"), folder + "/shape00006.gif");
    WriteAll(folder + "/shape00006.gif", "x");
    QDir().mkpath(folder + "/shape00007.gif"); // a folder of that name counts as taken
    EXPECT_EQ(GenerateName(folder, "shape", ".gif"), folder + "/shape00008.gif");
}

// Code 0x1FFFFFF plus one leaves the 25 bits and wraps to "00000". The second case starts at
// VVVVV, finds it taken and wraps too, and its trailing slash on the folder does not double the
// separator.
TEST_F(GenerateNameTest, WrapsFromTheLastCodeToZero) {
    TestEnvironment env;
    SetGenerateNameSeed([] { return 0x1FFFFFFu; });
    EXPECT_EQ(GenerateName(env.root(), "doc", ""), env.root() + "/doc00000");
    SetGenerateNameSeed([] { return 0x1FFFFFEu; });
    WriteAll(env.root() + "/docVVVVV", "x");
    EXPECT_EQ(GenerateName(env.root() + "/", "doc", ""), env.root() + "/doc00000");
}

// Two hundred calls in a tight loop must give two hundred different names, even when the clock
// does not advance between calls.
TEST(Names, TickNamesAreDistinctEvenWithinOneMillisecond) {
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(TickName("p", ""));
    EXPECT_EQ(seen.size(), 200);
    EXPECT_TRUE(TickName("text", ".gif").startsWith("text"));
    EXPECT_TRUE(TickName("text", ".gif").endsWith(".gif"));
}

// ------------------------------------------------------------------ paths

TEST(Paths, FileNamesAreCutAtEverySeparator) {
    EXPECT_EQ(ExtractFileName("C:\\site\\images\\logo.gif"), "logo.gif");
    EXPECT_EQ(ExtractFileName("/home/u/logo.gif"), "logo.gif");
    EXPECT_EQ(ExtractFileName("C:logo.gif"), "logo.gif");
    EXPECT_EQ(ExtractUrlFileName("http://host/a/b.png"), "b.png");
    EXPECT_EQ(ExtractNameWithoutExt("a.b.gif"), "a.b");
    EXPECT_EQ(ExtractNameWithoutExt("noext"), "");
    EXPECT_EQ(ExtractFileExt("/x/y.tar.GZ"), ".GZ");
}

// Only the last part after any separator survives, so ".." and "." and a trailing separator leave
// nothing.
TEST(Paths, SafeFileNameNeverLeavesTheFolder) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"logo.gif", "logo.gif"}, {"../../etc/passwd", "passwd"}, {"..", ""},
                 {".", ""},               {"a\\..\\b.gif", "b.gif"},       {"dir/", ""},
                 {"C:\\x.gif", "x.gif"},   {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(SafeFileName(c.in), c.out) << c.in;
        if (QString(c.out).size()) {
            EXPECT_TRUE(IsSafeFileName(c.out));
        }
    }
    EXPECT_FALSE(IsSafeFileName("a/b"));
    EXPECT_FALSE(IsSafeFileName(".."));
}

TEST(Paths, FolderHelpers) {
    TestEnvironment env;
    const QString deep = env.tempPath("a/b/c");
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirExists(deep));
    EXPECT_FALSE(FileExists(deep));
    WriteAll(deep + "/f.txt", "12345");
    WriteAll(env.tempPath("a/g.txt"), "1");
    EXPECT_TRUE(FileExists(deep + "/f.txt"));
    EXPECT_TRUE(PathExists(deep));
    EXPECT_EQ(SubFolderNames(env.tempPath("a")), QStringList{"b"});
    EXPECT_EQ(ListFiles(env.tempPath("a"), ".txt", false).size(), 1);
    EXPECT_EQ(ListFiles(env.tempPath("a"), ".txt", true).size(), 2);
    EXPECT_EQ(IncludeTrailingSlash("/x"), "/x/");
    EXPECT_EQ(IncludeTrailingSlash("/x/"), "/x/");
    EXPECT_EQ(ExcludeTrailingSlash("/x//"), "/x");
    EXPECT_EQ(ExcludeTrailingSlash("/"), "/");
    EXPECT_TRUE(DeleteTree(env.tempPath("a")));
    EXPECT_FALSE(PathExists(env.tempPath("a")));
}

// A missing file gives size 0 and shows exactly one fatal-error message naming the path.
TEST(Paths, FileSizeOfAnUnreadableFileShowsTheMessageAndGivesZero) {
    TestEnvironment env;
    MessageRecorder messages;
    WriteAll(env.tempPath("five"), "12345");
    EXPECT_EQ(FileSizeOf(env.tempPath("five")), 5);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(FileSizeOf(env.tempPath("none")), 0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts().front(), "Fatal Error: Cannot open " + env.tempPath("none") + " (binary)");
    EXPECT_EQ(messages.messages().front().caption, "Quillon V2");
}

// TMP points at a missing folder, so TEMP is used and a trailing slash is added. The EXPECT line
// does not abort the test, so both variables are still restored.
TEST(Paths, TempFolderPrefersTmpThenTemp) {
    TestEnvironment env;
    const QByteArray oldTmp = qgetenv("TMP"), oldTemp = qgetenv("TEMP");
    qputenv("TMP", env.tempPath("missing").toUtf8());
    qputenv("TEMP", env.root().toUtf8());
    EXPECT_EQ(TempFolder(), env.root() + "/");
    qputenv("TMP", oldTmp);
    qputenv("TEMP", oldTemp);
}

// ----------------------------------------------------------------- base64

TEST(Base64, LineFramingAtTheBoundaries) {
    // 57 bytes fill one 76-character line, because each 3 bytes become 4 characters. 2736 bytes
    // are 48 full lines and end with CR LF; one more byte adds a 49th short line without it, while
    // shorter texts whose last line is full (57, 114) also end without CR LF.
    const struct {
        int bytes;
        int lines;       // lines of text
        bool endsCrLf;   // text ends with CR LF
    } cases[] = {{0, 0, false},   {1, 1, false},   {57, 1, false}, {58, 2, false},
                 {114, 2, false}, {2736, 48, true}, {2737, 49, false}, {5472, 96, true}};
    for (const auto& c : cases) {
        // The bytes vary with position so that a shifted or dropped byte would fail the round
        // trip.
        QByteArray data(c.bytes, '\0');
        for (int i = 0; i < c.bytes; ++i)
            data[i] = char(i * 7 + 3);
        const QString text = EncodeBase64Lines(data);
        if (c.bytes == 0) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_EQ(text.endsWith("\r\n"), c.endsCrLf) << c.bytes;
        QStringList lines = text.split("\r\n");
        if (c.endsCrLf)
            lines.removeLast();
        EXPECT_EQ(lines.size(), c.lines) << c.bytes;
        for (int i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 76) << c.bytes;
        EXPECT_EQ(DecodeBase64Loose(text), data) << c.bytes;
    }
    EXPECT_EQ(EncodeBase64Lines(QByteArray(57, 'a')).size(), 76);
    // 58 bytes give a full line, CR LF, then one byte padded to 4 characters: 76 + 2 + 4.
    const QString t58 = EncodeBase64Lines(QByteArray(58, 'a'));
    EXPECT_EQ(t58.size(), 76 + 2 + 4);
    EXPECT_EQ(t58.mid(76, 2), "\r\n");
}

// Characters outside the alphabet, such as spaces, line breaks and "!", are skipped. A lone
// leftover character carries too few bits for a byte and yields nothing.
TEST(Base64, DecodingIgnoresCharactersOutsideTheAlphabet) {
    EXPECT_EQ(DecodeBase64Loose("SGVs\r\nbG8=\r\n"), QByteArray("Hello"));
    EXPECT_EQ(DecodeBase64Loose(" S G V s b G 8 ! * "), QByteArray("Hello"));
    EXPECT_EQ(DecodeBase64Loose("QQ"), QByteArray("A"));   // two characters: one byte
    EXPECT_EQ(DecodeBase64Loose("QUI"), QByteArray("AB")); // three characters: two bytes
    EXPECT_EQ(DecodeBase64Loose("Q"), QByteArray());
    EXPECT_EQ(DecodeBase64Loose(""), QByteArray());
}

// Whatever the size, file encoding ends with a single CR LF, even at 2736 bytes where the line
// framing already ends with one. An empty file gives empty text, and decoding into a missing
// folder fails.
TEST(Base64, FileRoundTripAlwaysEndsWithCrLf) {
    TestEnvironment env;
    for (int size : {1, 57, 100, 2736}) {
        QByteArray data(size, 'x');
        WriteAll(env.tempPath("in.bin"), data);
        const QString text = EncodeFileBase64(env.tempPath("in.bin"));
        EXPECT_TRUE(text.endsWith("\r\n")) << size;
        EXPECT_FALSE(text.endsWith("\r\n\r\n")) << size;
        ASSERT_TRUE(DecodeBase64ToFile(text, env.tempPath("out.bin")));
        EXPECT_EQ(ReadAll(env.tempPath("out.bin")), data) << size;
    }
    WriteAll(env.tempPath("empty"), "");
    EXPECT_EQ(EncodeFileBase64(env.tempPath("empty")), "");
    EXPECT_FALSE(DecodeBase64ToFile("QUI", env.tempPath("no/folder/x")));
}

// --------------------------------------------------------------- pictures

TEST(Pictures, ImageSizeOfGoodAndBadFiles) {
    TestEnvironment env;
    MessageRecorder messages;
    QImage img(37, 21, QImage::Format_RGB32);
    img.fill(Qt::red);
    for (const char* ext : {"png", "jpg", "bmp", "gif"}) {
        const QString path = env.tempPath(QString("p.") + ext);
        // The GIF case is written by WriteGridImage with side 9, so its expected size differs from
        // the 37 by 21 image saved in the other formats.
        if (QString(ext) == "gif")
            ASSERT_TRUE(WriteGridImage(path, 9, clBlack));
        else
            ASSERT_TRUE(img.save(path));
        int w = 0, h = 0;
        EXPECT_TRUE(GetImageSize(path, w, h)) << ext;
        EXPECT_EQ(w, QString(ext) == "gif" ? 9 : 37) << ext;
        EXPECT_EQ(h, QString(ext) == "gif" ? 9 : 21) << ext;
    }
    EXPECT_EQ(messages.count(), 0);
    // A file whose content is not an image makes GetImageSize fail. It still sets both sizes to
    // 100 and shows one message.
    WriteAll(env.tempPath("fake.png"), "not a picture");
    int w = 0, h = 0;
    EXPECT_FALSE(GetImageSize(env.tempPath("fake.png"), w, h));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(messages.texts(), QStringList{"Invalid image file type or with wrong extension."});
}

TEST(Pictures, GridCellIsWhiteTransparentWithLeftAndTopLines) {
    TestEnvironment env;
    const QString path = env.tempPath("qlvbg.gif");
    // The top row and left column must come out opaque silver. The inside is transparent, and the
    // far corner at (19, 19) is transparent as well, so no lines are drawn on the right or bottom
    // edges.
    ASSERT_TRUE(WriteGridImage(path, 20, 12632256));
    QImage back(path);
    ASSERT_EQ(back.size(), QSize(20, 20));
    back = back.convertToFormat(QImage::Format_ARGB32);
    const QRgb silver = qRgb(0xC0, 0xC0, 0xC0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(back.pixel(i, 0), silver | 0xFF000000);
        EXPECT_EQ(back.pixel(0, i), silver | 0xFF000000);
    }
    EXPECT_EQ(qAlpha(back.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(back.pixel(19, 19)), 0);
}

TEST(PlatformLookups, EngineCountsAsVersionSixOrHigher) { EXPECT_GE(IEMajorVersion(), 6); }

TEST(PlatformLookups, LocalFileUrlIsAValidFileUrl) {
    // The space in the path is percent-encoded as %20 in the file URL.
    EXPECT_EQ(LocalFileUrl("/tmp/a b/c.html"), "file:///tmp/a%20b/c.html");
}

// Catches what would be handed to the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls the slot named "open" for each URL of these schemes instead of
    // starting the system browser.
    UrlCatcher() {
        for (const char* scheme : {"file", "http"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Removes the handlers so that URLs opened after this object is gone are not routed to a
    // deleted object.
    ~UrlCatcher() override {
        for (const char* scheme : {"file", "http"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

// A local path arrives as the matching file URL, and an address keeps its host and its path with
// the space. An empty target returns false.
TEST(PlatformLookups, OpenInBrowserHandsLocalFilesAndAddressesToTheBrowser) {
    TestEnvironment env;
    const QString page = env.tempPath("my page.html");
    WriteAll(page, "<html></html>");
    UrlCatcher catcher;
    EXPECT_TRUE(OpenInBrowser(page));
    EXPECT_TRUE(OpenInBrowser("http://example.org/a b.html"));
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(page));
    EXPECT_EQ(catcher.opened[1].host(), "example.org");
    EXPECT_EQ(catcher.opened[1].path(), "/a b.html");
    EXPECT_FALSE(OpenInBrowser(""));
}

#include "CommonFuncTest.moc"
