// Site export and preview: the names files travel under, the shared copy list,
// the copies themselves, and the page files written into the export folder.
#include "SiteBuilder.h"
#include "TestSupport.h"

#include "graphics/cwNavBar.h"
#include "graphics/PagePreviews.h"
#include "html/cwSiteExport.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test starts from a site with one page, id "p1", written as index.html, and an export folder
// path under the test's temporary folder. The path ends with a slash, so tests build file paths by
// appending names to out.
class SiteExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // site points into the builder. A test that calls SetUp again replaces build, which leaves
        // earlier page and component pointers dangling.
        build = std::make_unique<SiteBuilder>(env.context());
        site = &build->site;
        // The page gets ".html" from AddPage, which is why page 0 exports as index.html.
        AddPage("p1", "index");
        out = env.tempPath("out/");
    }
    // The returned pointer refers to a page held by the builder and stays usable only while build
    // lives.
    TXMLWebPage* AddPage(const QString& id, const QString& name) {
        TXMLWebPage& page = build->addPage(name, id);
        page.SetExt(".html");
        return &page;
    }
    TXMLWebComponent* Add(TXMLWebPage* page, int type, ComponentAttrs attrs) {
        return &build->addComponent(*page, type, attrs);
    }
    // A file of the given bytes at a path under the test folder.
    QString File(const QString& relative, const QByteArray& bytes) {
        const QString path = env.tempPath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteAll(path, bytes);
        return path;
    }
    TXMLWebComponent* Picture(TXMLWebPage* page, const QString& path) {
        // src and previewfile get the same path, so the picture being exported and the one being
        // previewed are one file.
        return Add(page, ctImage, {{"src", path}, {"previewfile", path}});
    }
    // Latin-1 maps each byte to one character, which is enough for finding ASCII markup in the
    // page.
    QString PageText(const QString& name) const { return QString::fromLatin1(ReadAll(out + name)); }

    // Members are destroyed in reverse order of declaration, so build and the site it holds go
    // before the environment whose context they were made with.
    TestEnvironment env;
    std::unique_ptr<SiteBuilder> build;
    TXMLWebSite* site = nullptr;
    QString out;
};

// On a full disk the export printed "exported 2 page(s) and 3 file(s)" with a
// picture missing. The file size limit stands in for the full disk.
TEST_F(SiteExportTest, ExportOnAFullDiskFailsNamingTheFileAndWhatWasWritten) {
    // The 64 KiB picture is larger than the 32 KiB limit set below, while the page itself fits
    // under it, so only the picture's copy hits the limit.
    Picture(site->PageAt(0), File("pics/big.gif", QByteArray(64 * 1024, 'x')));
    QStringList pairs;
    std::string message;
    {
        const rlim_t limit = 32 * 1024;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process. Ignoring it makes a write past the limit fail with
        // an error, which the export can turn into an exception.
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old;
        // Only the soft limit is lowered and the hard limit is kept, so the old limit can be set
        // back afterwards.
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
        try {
            ExportSite(*site, out, "images", pairs, true);
        } catch (const ExportError& e) {
            message = e.what();
        }
        // The limit and the handler are restored before any ASSERT, because a failing ASSERT
        // returns at once and would leave the whole test process limited.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    ASSERT_FALSE(message.empty()) << "the export reported success";
    EXPECT_NE(message.find("images/big.gif"), std::string::npos) << message;
    // index.html is written before the copies, so the message must list it as already written.
    EXPECT_NE(message.find("Written before the failure: index.html"), std::string::npos) << message;
    // The copy that failed part way must not be left behind.
    EXPECT_FALSE(QFileInfo::exists(out + "images/big.gif"));
}

// A 500 MB stored text cost 4.6 GB to export: the page was built whole, then
// copied for its line breaks, its pieces and its bytes. Written a piece at a
// time it fits in a few times the text. Run in a child whose address space
// leaves five bytes a character (two and a half copies of the text in its
// UTF-16 form); the whole-page way needed more than eight.
TEST_F(SiteExportTest, HugeStoredTextIsExportedWithoutCopiesOfThePage) {
    // That is 24 Mi characters, or 48 MiB in UTF-16.
    const qsizetype chars = 24 * 1024 * 1024;
    {
        // The text lives in its own scope, so the local string is released before the fork
        // measures the process size.
        QString text;
        text.reserve(chars);
        // The loop stops at the first append that reaches chars, so the text can run past it by
        // less than one 35-character line.
        while (text.size() < chars)
            text += QStringLiteral("<p>Some words of a long page.</p>\n");
        Add(site->PageAt(0), ctText, {{"html", "x"}, {"exporthtml", text}});
    }
    QStringList pairs;
    // The memory limit is set only in the child, so the test process keeps its full address space.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        {
            // The first field of /proc/self/statm is the total program size in pages. It serves as
            // the base that the limit is added to.
            QFile status(QStringLiteral("/proc/self/statm"));
            if (status.open(QIODevice::ReadOnly))
                pages = status.readAll().split(' ').value(0).toLong();
        }
        // With 24 Mi characters the room is the current size plus 125,829,120 bytes (120 MiB),
        // about two and a half times the 48 MiB UTF-16 text.
        const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(chars) * 5;
        const rlimit limit{room, room};
        // Beyond RLIMIT_AS, allocations fail, so operator new throws std::bad_alloc instead of the
        // process growing.
        setrlimit(RLIMIT_AS, &limit);
        try {
            ExportSite(*site, out, "images", pairs, true);
        } catch (const std::bad_alloc&) {
            // _exit leaves the child without running gtest's teardown, destructors or buffered
            // output copied from the parent. The codes are read back in the parent.
            _exit(2);
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that was killed by a signal, for example a crash, never reaches _exit. Its status is
    // then reported by signal number.
    ASSERT_TRUE(WIFEXITED(status)) << "the export died, signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: out of memory, 3: another failure";
    // The child wrote the file to disk, so the parent can check it. A file larger than the
    // character count means the whole text reached it.
    EXPECT_GT(QFileInfo(out + "index.html").size(), chars);
}

TEST_F(SiteExportTest, SharedPictureIsCopiedOnceForBothPages) {
    const QString logo = File("pics/logo.gif", "GIF89a-logo");
    TXMLWebComponent* a = Picture(site->PageAt(0), logo);
    TXMLWebComponent* b = Picture(AddPage("p2", "about"), logo);
    QStringList pairs;
    ExportSite(*site, out, "images", pairs, true);
    // pairs is a flat list of source path then name in the subfolder, two entries per copied file;
    // the shared logo appears once.
    EXPECT_EQ(pairs, QStringList({logo, "logo.gif"}));
    EXPECT_EQ(a->ExportFileName(), "images/logo.gif");
    EXPECT_EQ(b->ExportFileName(), "images/logo.gif");
    EXPECT_EQ(ReadAll(out + "images/logo.gif"), QByteArray("GIF89a-logo"));
    EXPECT_TRUE(PageText("index.html").contains("src=\"images/logo.gif\""));
    EXPECT_TRUE(PageText("about.html").contains("src=\"images/logo.gif\""));
}

// first and second are the bytes of a/logo.gif and b/logo.gif. secondAddress is the export address
// expected for the second picture, and copies is the number of files that should be queued.
struct SameNameCase {
    const char* name;
    QByteArray first, second;
    QString secondAddress;
    int copies;
};

// Parameterised on SiteExportTest, so each case runs with the same one-page site and export
// folder.
class SameNameTest : public SiteExportTest, public ::testing::WithParamInterface<SameNameCase> {};

TEST_P(SameNameTest, SecondFileOfTheSameName) {
    const SameNameCase& c = GetParam();
    const QString a = File("a/logo.gif", c.first);
    const QString b = File("b/logo.gif", c.second);
    Picture(site->PageAt(0), a);
    TXMLWebComponent* second = Picture(AddPage("p2", "about"), b);
    QStringList pairs;
    ExportSite(*site, out, "images", pairs, true);
    EXPECT_EQ(second->ExportFileName(), c.secondAddress);
    // Two entries per copied file, so halving the list gives the number of copies.
    EXPECT_EQ(pairs.size() / 2, c.copies);
    // The first picture always keeps the plain name; only the second can be renamed.
    EXPECT_EQ(ReadAll(out + "images/logo.gif"), c.first);
    if (c.copies == 2)
        EXPECT_EQ(ReadAll(out + "images/logo1.gif"), c.second);
    else
        EXPECT_FALSE(QFile::exists(out + "images/logo1.gif"));
}

// The cases show that equal bytes share one file, while a different size or different bytes of the
// same size get logo1.gif.
INSTANTIATE_TEST_SUITE_P(
    Export, SameNameTest,
    ::testing::Values(SameNameCase{"DifferentSizes", "1234", "123456", "images/logo1.gif", 2},
                      SameNameCase{"SameBytes", "1234", "1234", "images/logo.gif", 1},
                      // Same size, other picture: never replaced by the first.
                      SameNameCase{"SameSizeOtherBytes", "1234", "abcd", "images/logo1.gif", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A web address passes through unchanged. A local file that no longer exists still gets an address
// in the subfolder but is not copied. A backslash path is reduced to the name after its last
// backslash.
TEST_F(SiteExportTest, WebAddressIsKeptAndMissingFileIsAddressedWithoutCopy) {
    TXMLWebPage* page = site->PageAt(0);
    TXMLWebComponent* web = Picture(page, "http://example.com/pics/sun.gif");
    TXMLWebComponent* gone = Picture(page, env.tempPath("pics/deleted.gif"));
    TXMLWebComponent* foreign = Picture(page, "C:\\old\\pics\\moon.gif");
    QStringList pairs;
    ExportSite(*site, out, "images", pairs, true);
    EXPECT_EQ(web->ExportFileName(), "http://example.com/pics/sun.gif");
    EXPECT_EQ(gone->ExportFileName(), "images/deleted.gif");
    EXPECT_EQ(foreign->ExportFileName(), "images/moon.gif");
    // Neither the web picture nor the missing files queue a copy.
    EXPECT_TRUE(pairs.isEmpty());
    EXPECT_FALSE(QFile::exists(out + "images/deleted.gif"));
    const QString html = PageText("index.html");
    EXPECT_TRUE(html.contains("src=\"images/deleted.gif\""));
    EXPECT_TRUE(html.contains("src=\"http://example.com/pics/sun.gif\""));
}

TEST_F(SiteExportTest, EmptySubDirPutsFilesBesideThePages) {
    const QString photo = File("pics/photo.jpg", "JPEG");
    TXMLWebComponent* c = Picture(site->PageAt(0), photo);
    QStringList pairs;
    // With an empty subfolder the address is the bare file name, and the file lands beside the
    // pages.
    ExportSite(*site, out, "", pairs, true);
    EXPECT_EQ(c->ExportFileName(), "photo.jpg");
    EXPECT_EQ(ReadAll(out + "photo.jpg"), QByteArray("JPEG"));
    EXPECT_TRUE(PageText("index.html").contains("src=\"photo.jpg\""));
}

TEST_F(SiteExportTest, NavigationBarButtonsTravelUnderTheBarFileName) {
    const QString base = env.tempPath("work/Nav00042");
    // Each button has an inactive and an active picture, named base + button index + i or a +
    // .gif. With two buttons that makes four files.
    for (const char* tail : {"0i.gif", "0a.gif", "1i.gif", "1a.gif"})
        File(QString("work/Nav00042") + tail, tail);
    TXMLWebComponent* bar =
        Add(site->PageAt(0), ctNav, {{"filename", "nav123"}, {"navcount", "2"}, {"preview", base}});
    QStringList pairs;
    ExportSite(*site, out, "images", pairs, true);
    // The order is button 0 inactive, button 0 active, then button 1. The base is replaced by the
    // bar's filename in the exported names.
    EXPECT_EQ(pairs,
              QStringList({base + "0i.gif", "nav1230i.gif", base + "0a.gif", "nav1230a.gif",
                           base + "1i.gif", "nav1231i.gif", base + "1a.gif", "nav1231a.gif"}));
    // The bar's address is only the base; the page builds the button names by appending to it.
    EXPECT_EQ(bar->ExportFileName(), "images/nav123");
    for (const char* name : {"nav1230i.gif", "nav1230a.gif", "nav1231i.gif", "nav1231a.gif"})
        EXPECT_TRUE(QFile::exists(out + "images/" + name)) << name;
    EXPECT_TRUE(PageText("index.html").contains("src=\"images/nav1231i.gif\""));
}

TEST_F(SiteExportTest, DamagedButtonCountNamesNoMoreButtonsThanTheBarDraws) {
    // A count no bar can hold must not make the export build names without end.
    const QString base = env.tempPath("work/Nav7");
    Add(site->PageAt(0), ctNav,
        {{"filename", "nav7"}, {"navcount", "2147483647"}, {"preview", base}});
    QStringList pairs;
    // PrepareExportFiles names and queues the files of one page without writing anything, so the
    // count can be checked cheaply.
    PrepareExportFiles(*site->PageAt(0), out, "images", pairs);
    // Each button adds two files of two entries each. The queue is bounded by the buttons the bar
    // really has, not by navcount.
    EXPECT_EQ(pairs.size(), 4 * NavButtonCount(*site->PageAt(0)->ComponentAt(0)));
    // Guards against the bound being met trivially by queuing nothing.
    EXPECT_GT(pairs.size(), 0);
}

// A copied page keeps its bar's file name. The copy's pictures never replace
// the first bar's: other pictures get a name of their own, equal ones are shared.
TEST_F(SiteExportTest, CopiedNavigationBarWithOtherCaptionsGetsItsOwnPictures) {
    // In "other" the second bar's pictures differ, so it becomes menu1 and both bars' two files
    // are copied (4). In "same" the bytes are equal, so both bars share menu and only 2 files
    // travel.
    const struct {
        const char* name;
        const char* secondBytes;
        const char* secondBase;
        int copies;
    } cases[] = {{"other", "B", "images/menu1", 4}, {"same", "A", "images/menu", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = env.tempPath(QString("work/%1/NavA").arg(c.name));
        const QString second = env.tempPath(QString("work/%1/NavB").arg(c.name));
        for (const char* tail : {"0i.gif", "0a.gif"}) {
            // The first bar's files hold "A" plus their tail. The second bar's hold secondBytes
            // plus the tail, so in "same" the two bars' files are identical.
            File(QString("work/%1/NavA").arg(c.name) + tail, QByteArray("A") + tail);
            File(QString("work/%1/NavB").arg(c.name) + tail, QByteArray(c.secondBytes) + tail);
        }
        // Each case gets its own environment, site and export folder, so the names given in one
        // case cannot push the other's to menu1.
        TestEnvironment local;
        TXMLWebSite s(local.context());
        s.NewSite();
        TXMLWebComponent* bars[2] = {};
        const QString bases[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            auto page = s.NewPage();
            page->SetName(QString("page%1").arg(i));
            auto bar = page->NewComponent(ctNav);
            bar->SetAttr("filename", "menu");
            bar->SetAttr("navcount", "1");
            bar->SetAttr("preview", bases[i]);
            page->AddComponent(std::move(bar));
            // The pointer is taken from the page once the component has been handed to it.
            bars[i] = page->ComponentAt(0);
            s.AddPage(std::move(page));
        }
        const QString folder = local.tempPath("out/");
        QStringList pairs;
        ExportSite(s, folder, "images", pairs, true);
        EXPECT_EQ(bars[0]->ExportFileName(), "images/menu");
        EXPECT_EQ(bars[1]->ExportFileName(), c.secondBase);
        EXPECT_EQ(pairs.size() / 2, c.copies);
        EXPECT_EQ(ReadAll(folder + "images/menu0i.gif"), QByteArray("A0i.gif"));
        // Reads the second bar's active picture under whichever base it was given, so it checks
        // the renamed or the shared file.
        EXPECT_EQ(ReadAll(folder + QString(c.secondBase) + "0a.gif"),
                  QByteArray(c.secondBytes) + "0a.gif");
    }
}

TEST_F(SiteExportTest, ChangedFileNameTakesTheSourceExtension) {
    const QString doc = File("docs/story.htm", "<p>story</p>");
    // With changefilename set, the file takes the given name plus the source's extension (.htm);
    // without it, the source's own name is used.
    TXMLWebComponent* frame =
        Add(site->PageAt(0), ctIFrame,
            {{"frametype", "1"}, {"src", doc}, {"filename", "chapter1"}, {"changefilename", "1"}});
    TXMLWebComponent* plain = Add(site->PageAt(0), ctIFrame, {{"frametype", "1"}, {"src", doc}});
    QStringList pairs;
    ExportSite(*site, out, "images", pairs, true);
    EXPECT_EQ(frame->ExportFileName(), "images/chapter1.htm");
    EXPECT_EQ(plain->ExportFileName(), "images/story.htm");
    EXPECT_EQ(ReadAll(out + "images/chapter1.htm"), QByteArray("<p>story</p>"));
}

TEST_F(SiteExportTest, GeneratedPicturesGetAFileNameWhenTheyHaveNone) {
    const QString drawn = File("work/shape1.gif", "GIF");
    // The file name is cleared, so the export has to give the drawn picture a name of its own.
    TXMLWebComponent* shape = Add(site->PageAt(0), ctEllipse, {{"previewfile", drawn}});
    shape->SetFileName("");
    // fillstyle 0 draws a plain colour. No picture is made for it, so its name stays empty and
    // nothing is queued.
    TXMLWebComponent* plain = Add(site->PageAt(0), ctShape, {{"fillstyle", "0"}});
    plain->SetFileName("");
    QStringList pairs;
    PrepareExportFiles(*site->PageAt(0), out, "images", pairs);
    // Only the prefix is fixed; the rest of the generated name is not checked here.
    EXPECT_TRUE(shape->FileName().startsWith("ellipse")) << shape->FileName();
    EXPECT_EQ(shape->ExportFileName(), "images/" + shape->FileName() + ".gif");
    EXPECT_EQ(plain->FileName(), ""); // a plain colour needs no picture
    EXPECT_EQ(pairs, QStringList({drawn, shape->FileName() + ".gif"}));
}

TEST_F(SiteExportTest, EveryKindOfFileTravelsUnderItsOwnRule) {
    const QString movie = File("media/intro.swf", "FWS");
    const QString tune = File("media/a.mid", "MThd");
    const QString rule = File("pics/rule.png", "PNG-rule");
    const QString go = File("pics/go.gif", "GIF-go");
    const QString js2 = File("work/js2.gif", "GIF-js2");
    const QString js4 = File("work/js4.gif", "GIF-js4");
    const QString tile = File("work/fill.gif", "GIF-tile");
    TXMLWebPage* page = site->PageAt(0);
    struct Row {
        TXMLWebComponent* c;
        QString address; // '' when nothing travels
    };
    // Each row pairs a component with the address it must get. Rows whose kind or attribute makes
    // no file keep an empty address and queue nothing.
    const Row rows[] = {
        {Add(page, ctFlash, {{"src", movie}}), "images/intro.swf"},
        {Add(page, ctEmbed, {{"src", tune}, {"filename", "tune"}, {"changefilename", "1"}}),
         "images/tune.mid"},
        {Add(page, ctHr, {{"usimage", "1"}, {"previewfile", rule}}), "images/rule.png"},
        {Add(page, ctHr, {{"usimage", "0"}, {"previewfile", rule}}), ""},
        {Add(page, ctForm, {{"formtype", "7"}, {"previewfile", go}}), "images/go.gif"},
        {Add(page, ctForm, {{"formtype", "3"}, {"previewfile", go}}), ""},
        // A picture script travels under the name of the picture the user
        // chose, else under its own file name with ".gif".
        {Add(page, ctJs, {{"jspaser", "2"}, {"jspreview", js2}, {"jsimagesrc", "/orig/photo.jpg"}}),
         "images/photo.jpg"},
        {Add(page, ctJs, {{"jspaser", "4"}, {"jspreview", js4}, {"filename", "js7"}}),
         "images/js7.gif"},
        {Add(page, ctJs, {{"jspaser", "1"}, {"jspreview", js2}}), ""},
        // A picture fill travels under the shape's name with ".gif".
        {Add(page, ctShape, {{"fillstyle", "-1"}, {"previewfile", tile}, {"filename", "shape5"}}),
         "images/shape5.gif"},
    };
    QStringList pairs;
    PrepareExportFiles(*page, out, "images", pairs);
    for (const Row& r : rows)
        EXPECT_EQ(r.c->ExportFileName(), r.address) << r.c->Id().toStdString();
    // The queue follows the order of the components on the page, and rows that travel nothing add
    // nothing to it.
    EXPECT_EQ(pairs, QStringList({movie, "intro.swf", tune, "tune.mid", rule, "rule.png", go,
                                  "go.gif", js2, "photo.jpg", js4, "js7.gif", tile, "shape5.gif"}));
}

TEST_F(SiteExportTest, RolloverPicturesAndSoundAndPageBackground) {
    const QString normal = File("pics/up.gif", "up");
    const QString over = File("pics/over.gif", "over");
    const QString sound = File("snd/click.wav", "RIFF");
    const QString bg = File("pics/paper.gif", "paper");
    TXMLWebPage* page = site->PageAt(0);
    TXMLWebComponent* roll = Add(page, ctRollImg,
                                 {{"src", normal},
                                  {"previewfile", normal},
                                  {"preloadimg", over},
                                  {"preloadpreviewfile", over},
                                  {"mouseoversound", sound}});
    TXMLWebComponent* quiet =
        Add(page, ctRollImg, {{"src", normal}, {"previewfile", normal}, {"mouseoversound", ""}});
    page->SetBodyAttr("bgimage", bg);
    page->SetBodyAttr("bgpreview", bg);
    QStringList pairs;
    ExportSite(*site, out, "images", pairs, true);
    EXPECT_EQ(roll->ExportFileName(), "images/up.gif");
    // The over picture and the sound get their addresses in their own attributes, next to the main
    // one.
    EXPECT_EQ(roll->GetAttr("exportfilename2"), "images/over.gif");
    EXPECT_EQ(roll->GetAttr("exportsound"), "images/click.wav");
    EXPECT_EQ(quiet->GetAttr("exportsound"), ""); // nothing queued for no sound
    // The background address goes into the page body attribute bgoutput. It is queued after the
    // components' files.
    EXPECT_EQ(page->GetBodyAttr("bgoutput"), "images/paper.gif");
    EXPECT_EQ(pairs, QStringList({normal, "up.gif", over, "over.gif", sound, "click.wav", bg,
                                  "paper.gif"}));
    const QString html = PageText("index.html");
    EXPECT_TRUE(html.contains("<body background=\"images/paper.gif\">"));
    // The page script swaps in the over picture by its exported address and then plays the sound.
    EXPECT_TRUE(html.contains("MM_swapImage('rollimg1','','images/over.gif',1);jsPlay("));
    for (const char* name : {"up.gif", "over.gif", "click.wav", "paper.gif"})
        EXPECT_TRUE(QFile::exists(out + "images/" + name)) << name;
}

TEST_F(SiteExportTest, PageFilesEndEveryLineWithCrLf) {
    site->PageAt(0)->SetBodyAttr("title", "T");
    QStringList pairs;
    // The last argument is false here, where the other tests pass true.
    ExportSite(*site, out, "images", pairs, false);
    const QByteArray bytes = ReadAll(out + "index.html");
    ASSERT_TRUE(bytes.endsWith("</html>\r\n"));
    // Every \n belongs to a \r\n pair, and the next check makes every \r belong to one too, so no
    // line ends bare.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
}

// A name that climbs out of the export folder stops the run before any page is written. That is
// why index.html, which comes before it, is missing too.
TEST_F(SiteExportTest, PageNameLeavingTheFolderStopsTheExportBeforeWriting) {
    AddPage("p2", "../evil");
    QStringList pairs;
    try {
        ExportSite(*site, out, "images", pairs, true);
        FAIL() << "the export went on";
    } catch (const ExportError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("../evil.html")) << e.what();
    }
    EXPECT_FALSE(QFile::exists(env.tempPath("evil.html")));
    EXPECT_FALSE(QFile::exists(out + "index.html"));
    // A slash, a backslash, a colon, an empty name or a blank name are each refused as a page
    // name.
    const QStringList badNames = {"a/b", "a\\b", "c:d", "", " "};
    for (const QString& name : badNames) {
        // The second page is renamed in place each round, and the other pages stay as they were.
        site->PageAt(1)->SetName(name);
        site->PageAt(1)->SetExt(".html");
        EXPECT_THROW(ExportSite(*site, out, "images", pairs, true), ExportError) << name;
    }
}

TEST_F(SiteExportTest, SubFolderOutsideTheExportFolderIsRefused) {
    QStringList pairs;
    // A subfolder that climbs out, is absolute, or climbs out after a step down is refused, and no
    // page is written.
    for (const char* sub : {"../up", "/abs", "a/../../b"})
        EXPECT_THROW(ExportSite(*site, out, sub, pairs, true), ExportError) << sub;
    EXPECT_FALSE(QFile::exists(out + "index.html"));
}

TEST_F(SiteExportTest, NamesFromTheDocumentNeverLeaveTheSubFolder) {
    const QString drawn = File("work/x.gif", "GIF");
    TXMLWebComponent* c =
        Add(site->PageAt(0), ctRoundRect, {{"previewfile", drawn}, {"filename", "../../escape"}});
    QStringList pairs;
    ExportSite(*site, out, "images", pairs, true);
    EXPECT_EQ(c->ExportFileName(), "images/escape.gif");
    EXPECT_TRUE(QFile::exists(out + "images/escape.gif"));
    EXPECT_FALSE(QFile::exists(env.tempPath("escape.gif")));
}

TEST_F(SiteExportTest, ExportPageWritesOnePageAndLeavesCopiesToTheCaller) {
    const QString photo = File("pics/photo.jpg", "JPEG");
    Picture(AddPage("p2", "about"), photo);
    QStringList pairs;
    // ExportPage writes only the page it is given and returns its path. The files it needs are
    // queued in pairs but not copied.
    const QString path = ExportPage(*site->PageAt(1), out, "media", pairs);
    EXPECT_EQ(path, out + "about.html");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(out + "index.html"));
    EXPECT_EQ(pairs, QStringList({photo, "photo.jpg"}));
    EXPECT_FALSE(QFile::exists(out + "media/photo.jpg"));
    // CopyExportFiles does the queued copies into the export folder's subfolder.
    CopyExportFiles(out, "media", pairs);
    EXPECT_EQ(ReadAll(out + "media/photo.jpg"), QByteArray("JPEG"));
}

TEST_F(SiteExportTest, PreviewPagesReferToLocalFiles) {
    const QString photo = File("pics/photo.jpg", "JPEG");
    Picture(AddPage("p2", "about"), photo);
    // Page 1 (about) is current, so the preview returns its path while still writing every page.
    site->CurrentPageIndex = 1;
    const QString preview = env.tempPath("preview/");
    const QString current = WritePreview(*site, preview);
    EXPECT_EQ(current, preview + "about.html");
    const QString html = QString::fromLatin1(ReadAll(current));
    EXPECT_TRUE(html.contains("<!-- saved from url=(0014)about:internet -->"));
    EXPECT_TRUE(html.contains("src=\"" + QUrl::fromLocalFile(photo).toString() + "\"")) << html;
    EXPECT_TRUE(QFile::exists(preview + "index.html"));
    EXPECT_FALSE(QDir(preview + "images").exists());
}

TEST_F(SiteExportTest, SiteCssIsDefaultCssThenTheLinkStyles) {
    const QString css = BuildSiteCss(env.context().folders.componentFolder, *site);
    const QString base = QString::fromUtf8(ReadAll(ShippedDataDir() + "/Component/default.css"));
    // The site CSS is the shipped default.css, a CRLF, then the site's own CSS text.
    EXPECT_EQ(css, base + "\r\n" + site->CssText());
    // A component folder without default.css makes BuildSiteCss throw.
    EXPECT_THROW(BuildSiteCss(env.tempPath("none"), *site), ExportError);
}

// ---- runs: pictures drawn once, files in place left alone, one sync

// Every file under folder (hidden ones too) with its inode, by relative path.
std::map<QString, ino_t> Inodes(const QString& folder) {
    // lstat reports a link itself and not its target. The test reads an unchanged inode as a file
    // that was not written again.
    std::map<QString, ino_t> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Zeroed first, so a path that lstat cannot read records inode 0.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        // Keys are relative to the folder, so maps from different runs compare by name.
        files[QDir(folder).relativeFilePath(path)] = st.st_ino;
    }
    return files;
}

TEST_F(SiteExportTest, ExportingAgainDrawsNothingAndRewritesOnlyWhatChanged) {
    TXMLWebPage* about = AddPage("p2", "about");
    Picture(site->PageAt(0), File("pics/logo.gif", "GIF89a-logo"));
    Add(site->PageAt(0), ctEllipse,
        {{"filename", "ball"}, {"width", "30"}, {"height", "20"}, {"fromcolor", "#FF0000"}});
    Add(about, ctNav,
        {{"filename", "menu"}, {"navcount", "2"}, {"navtext0", "One"}, {"navtext1", "Two"}});
    Add(about, ctText, {{"exporthtml", "first words"}});
    // As after opening the file: the drawn pictures are not made yet.
    for (int i = 0; i < site->PageCount(); ++i)
        site->PageAt(i)->NeedsFirstShow = site->PageAt(i)->NeedsPictures = true;
    const QString work = site->Context().folders.workFolder;

    QStringList pairs;
    ASSERT_TRUE(ExportSite(*site, out, "images", pairs, true));
    for (int i = 0; i < site->PageCount(); ++i)
        EXPECT_FALSE(site->PageAt(i)->NeedsPictures) << i;
    // The export folder and the work folder where pictures are drawn are snapshotted, to compare
    // against the later runs.
    const std::map<QString, ino_t> first = Inodes(out);
    const std::map<QString, ino_t> scratch = Inodes(work);
    for (const char* name : {"index.html", "about.html", "images/logo.gif", "images/ball.gif",
                             "images/menu0i.gif", "images/menu1a.gif"})
        EXPECT_TRUE(first.count(name)) << name;

    // Nothing changed: no picture is drawn again and no file is written.
    pairs.clear();
    ASSERT_TRUE(ExportSite(*site, out, "images", pairs, true));
    // Equal maps mean no file was added, removed or replaced, in the export folder and in the work
    // folder alike.
    EXPECT_EQ(Inodes(out), first);
    EXPECT_EQ(Inodes(work), scratch);

    // One page changed: that page alone is written again. (Drawing the
    // pictures bound the page's components anew.)
    about->ComponentAt(about->ComponentCount() - 1)->SetAttr("exporthtml", "other words");
    pairs.clear();
    ASSERT_TRUE(ExportSite(*site, out, "images", pairs, true));
    const std::map<QString, ino_t> third = Inodes(out);
    for (const auto& [name, inode] : first)
        EXPECT_EQ(third.at(name) != inode, name == "about.html") << name.toStdString();
    EXPECT_TRUE(PageText("about.html").contains("other words"));

    // A drawn picture travels as a second name of the work folder's file,
    // not a copy; drawn anew in another colour, the exported picture is
    // replaced and the earlier drawing is left as it was.
    const auto ball = [this] { return site->PageAt(0)->ComponentAt(1); };
    const QString drawn = ball()->GetAttr("previewfile");
    const QByteArray red = ReadAll(drawn);
    // The same inode in both folders shows the exported picture is a hard link to the drawn file.
    EXPECT_EQ(Inodes(out).at("images/ball.gif"), Inodes(work).at(QFileInfo(drawn).fileName()));
    ball()->SetAttr("fromcolor", "#0000FF");
    // The page is marked again, so the new colour gets drawn.
    site->PageAt(0)->NeedsPictures = true;
    pairs.clear();
    ASSERT_TRUE(ExportSite(*site, out, "images", pairs, true));
    const QString blue = ball()->GetAttr("previewfile");
    // The new drawing gets a new file, and the old red one keeps its bytes.
    EXPECT_NE(blue, drawn);
    EXPECT_EQ(ReadAll(out + "images/ball.gif"), ReadAll(blue));
    EXPECT_NE(ReadAll(out + "images/ball.gif"), red);
    EXPECT_EQ(ReadAll(drawn), red);
}

// The pictures of many pages are named on one thread and drawn on all cores:
// every picture gets a name of its own and the bytes drawing it alone gives.
TEST_F(SiteExportTest, PicturesDrawnSideBySideEqualThoseDrawnOneByOne) {
    std::vector<TXMLWebPage*> pages;
    for (int i = 0; i < 24; ++i) {
        TXMLWebPage* page = i == 0
                                ? site->PageAt(0)
                                : AddPage(QString("p%1").arg(i + 1), QString("page%1").arg(i + 1));
        // Colours differ by page: i * 10 as two hex digits, so page 23 gives 230, "e6", and the
        // colour "#e680C0".
        const QString colour = QString("#%1").arg(i * 10, 2, 16, QLatin1Char('0')) + "80C0";
        Add(page, ctEllipse,
            {{"width", QString::number(20 + i)},
             {"height", "30"},
             {"fromcolor", colour},
             {"tocolor", "#FFFFFF"},
             {"fillstyle", QString::number(1 + i % 18)}});
        Add(page, ctRoundRect,
            {{"width", "40"},
             {"height", QString::number(10 + i)},
             {"fromcolor", colour},
             {"radius", "6"}});
        Add(page, ctNav,
            {{"navcount", "1"},
             {"navtext0", QString("Page %1").arg(i)},
             {"width", "60"},
             {"height", "20"}});
        page->NeedsPictures = true;
        pages.push_back(page);
    }
    // Every page's pictures are drawn in one call. Each component is then drawn again on its own
    // into "alone" for comparison.
    DrawPagePictures(pages);
    QDir().mkpath(env.tempPath("alone"));
    QStringList drawn;
    for (TXMLWebPage* page : pages) {
        EXPECT_FALSE(page->NeedsPictures);
        for (int i = 0; i < page->ComponentCount(); ++i) {
            TXMLWebComponent& c = *page->ComponentAt(i);
            const bool bar = c.Type() == ctNav;
            // A bar is checked by its first button's inactive picture, base + "0i.gif".
            const QString first = bar ? c.GetAttr("preview") + "0i.gif" : c.GetAttr("previewfile");
            const QByteArray together = ReadAll(first);
            ASSERT_FALSE(together.isEmpty()) << first.toStdString();
            drawn << first;
            RebuildComponentPreview(c, env.tempPath("alone"));
            const QString again = bar ? c.GetAttr("preview") + "0i.gif" : c.GetAttr("previewfile");
            // Drawing alone must make a new file. Otherwise the comparison would read the same
            // file twice.
            EXPECT_NE(again, first);
            EXPECT_EQ(ReadAll(again), together) << first.toStdString();
        }
    }
    drawn.removeDuplicates();
    // Each of the 72 components drawn together has a path of its own.
    EXPECT_EQ(drawn.size(), 3 * 24);
}

// Groups of pages are drawn side by side: a picture that pages of several
// groups show is drawn once, and every page refers to that one file.
TEST_F(SiteExportTest, APictureShownInManyGroupsIsDrawnOnce) {
    // Pages 2 to 50 each hold an equal ellipse. The index page holds none, which is why the checks
    // start at page 1.
    for (int i = 1; i < 50; ++i) {
        TXMLWebPage* page = AddPage(QString("p%1").arg(i + 1), QString("page%1").arg(i + 1));
        Add(page, ctEllipse,
            {{"filename", "ball"}, {"width", "30"}, {"height", "20"}, {"fromcolor", "#FF0000"},
             {"fillstyle", "17"}});
        page->NeedsPictures = true;
    }
    QStringList pairs;
    ASSERT_TRUE(ExportSite(*site, out, "images", pairs, true));
    QSet<QString> drawn;
    for (int i = 1; i < site->PageCount(); ++i)
        drawn << site->PageAt(i)->ComponentAt(0)->GetAttr("previewfile");
    ASSERT_EQ(drawn.size(), 1);
    const QStringList inWork =
        QDir(site->Context().folders.workFolder).entryList(QDir::Files | QDir::Hidden);
    // The work folder holds only that one drawing, so the ellipse was drawn once for all 49 pages.
    EXPECT_EQ(inWork, QStringList{QFileInfo(*drawn.begin()).fileName()});
    EXPECT_EQ(ReadAll(out + "images/ball.gif"), ReadAll(*drawn.begin()));
    EXPECT_TRUE(PageText("page50.html").contains("images/ball.gif"));
}

// The pictures of a group of pages are drawn while the pages before are
// written: a picture failing on the second page or on a page far behind
// names its page, and the run stops there.
TEST_F(SiteExportTest, APictureThatCannotBeDrawnFailsTheRunNamingItsPage) {
    // The oversized ellipse sits on the second page (page2) in one round and far behind (page38)
    // in the other.
    for (const int failing : {1, 37}) {
        // SetUp starts a fresh site, and out then gets a folder of its own per round.
        SetUp();
        out = env.tempPath(QString("out%1/").arg(failing));
        for (int i = 1; i < 40; ++i) {
            TXMLWebPage* page = AddPage(QString("p%1").arg(i + 1), QString("page%1").arg(i + 1));
            const QString side = QString::number(i == failing ? 100000 : 20 + i);
            Add(page, ctEllipse, {{"width", side}, {"height", side}});
            page->NeedsPictures = true;
        }
        QStringList pairs;
        try {
            ExportSite(*site, out, "images", pairs, true);
            ADD_FAILURE() << "the export succeeded";
        } catch (const ExportError& e) {
            // The failing page is named in quotes in the message.
            const QString name = QString("\"page%1\"").arg(failing + 1);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(name)) << e.what();
        }
        // The hidden file named here is not left in the export folder after the failure.
        EXPECT_FALSE(QFileInfo::exists(out + ".quillon-writing"));
        EXPECT_FALSE(QFileInfo::exists(out + QString("page%1.html").arg(failing + 1)));
        // page2.html exists only when the failure is on a later page; in the first round page2
        // itself fails.
        EXPECT_EQ(QFileInfo::exists(out + "page2.html"), failing > 1);
    }
}

} // namespace

namespace {

// The pages of a group are made on the thread pool while the calling thread
// writes them in order; a page too large to hold is written a piece at a
// time instead. Each file is what the page exported alone gives.
TEST_F(SiteExportTest, PagesMadeSideBySideAreThoseWrittenOneByOne) {
    Add(site->PageAt(0), ctText, {{"html", "x"}, {"exporthtml", "<p>first</p>"}});
    for (int i = 1; i < 40; ++i) {
        TXMLWebPage* page = AddPage(QString("p%1").arg(i + 1), QString("page%1").arg(i + 1));
        // é, € and 中 make the encodings matter. The charset alternates below, utf-8 for odd i and
        // iso-8859-1 for even.
        QString text = QString("<p>page %1: caf\u00e9 \u20ac \u4e2d</p>\n").arg(i + 1);
        if (i == 20) // past what a page may hold in memory, in the second group
            text = text.repeated(6 * 1024 * 1024 / int(text.size()));
        Add(page, ctText, {{"html", "x"}, {"exporthtml", text}, {"left", QString::number(i)}});
        page->SetBodyAttr("charsetcode", i % 2 ? "utf-8" : "iso-8859-1");
    }
    QStringList pairs;
    ASSERT_TRUE(ExportSite(*site, out, "images", pairs, true));
    const QString alone = env.tempPath("alone/");
    for (int i = 0; i < site->PageCount(); ++i) {
        QStringList pagePairs;
        // Each page is exported alone into another folder, and its file is compared with the one
        // from the full run.
        ExportPage(*site->PageAt(i), alone, "images", pagePairs);
        const QString name = site->PageAt(i)->PageFileName();
        const QByteArray exported = ReadAll(out + name);
        // EXPECT_TRUE keeps a mismatch from printing both multi-megabyte byte arrays.
        EXPECT_TRUE(exported == ReadAll(alone + name)) << name.toStdString();
        if (i == 20) {
            EXPECT_GT(exported.size(), 6 * 1024 * 1024);
        }
    }
}

// A page that cannot be made on the pool fails the run naming its file; the
// pages before it are written, those after it are not.
TEST_F(SiteExportTest, APageThatCannotBeMadeOnThePoolFailsTheRun) {
    for (int i = 1; i < 40; ++i) {
        TXMLWebPage* page = AddPage(QString("p%1").arg(i + 1), QString("page%1").arg(i + 1));
        Add(page, ctText, {{"html", "x"}, {"exporthtml", "<p>words</p>"}});
    }
    // A centred page needs a script of the program's data: here it is gone.
    site->PageAt(29)->SetBodyAttr("align", "1");
    // The program's data is copied without center.js, and the context is pointed at the copy.
    const QString data = env.context().folders.componentFolder;
    const QString without = env.tempPath("without-center/");
    QDirIterator files(data, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.endsWith("/center.js"))
            File("without-center/" + path.mid(data.size()), ReadAll(path));
    }
    // The site made from this context is expected to read the component folder at export time, so
    // it sees the copy without center.js.
    env.context().folders.componentFolder = without;
    QStringList pairs;
    try {
        ExportSite(*site, out, "images", pairs, true);
        ADD_FAILURE() << "the export succeeded";
    } catch (const ExportError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("center.js")) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("page29.html")) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(out + ".quillon-writing"));
    EXPECT_FALSE(QFileInfo::exists(out + "page30.html"));
    EXPECT_FALSE(QFileInfo::exists(out + "page31.html"));
}

} // namespace
