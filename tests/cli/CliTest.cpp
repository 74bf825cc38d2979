// quillon-cli run as a separate process: its commands on a fixture site and on
// the demo site, strict argument checking, and its exit statuses.
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace {

struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        home = dir.path() + "/home";
        QDir().mkpath(home);
    }
    CliRun Cli(const QStringList& args) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QUILLON_HOME", home);
        e.insert("QUILLON_DATA", ShippedDataDir());
        e.insert("TMP", dir.path());
        e.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(QUILLON_CLI), args);
        CliRun r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    QString Path(const QString& relative) const { return dir.path() + "/" + relative; }
    // A small site: two pages, a picture and a link between them.
    QString FixtureSite(const QString& secondPageName = "about") {
        WriteAll(Path("pics/logo.gif"), "GIF89a-logo");
        const QString site =
            "<site sitename=\"Fixture\"><css/>"
            "<page id=\"p1\" name=\"index\" ext=\".html\"><body title=\"Home\">"
            "<Component type=\"3\" id=\"image1\" left=\"5\" top=\"6\" width=\"7\" height=\"8\" "
            "zorder=\"0\" src=\"" +
            Path("pics/logo.gif") + "\" previewfile=\"" + Path("pics/logo.gif") +
            "\" linkurl=\"page://p2\"/>"
            "<Component type=\"16\" id=\"bookmark1\" bookname=\"top\" zorder=\"1\"/>"
            "</body></page>"
            "<page id=\"p2\" name=\"" +
            secondPageName + "\" ext=\".html\"><body/></page></site>";
        WriteAll(Path("site/fixture.wss"), site.toUtf8());
        return Path("site/fixture.wss");
    }

    QTemporaryDir dir;
    QString home;
};

TEST_F(CliTest, HelpExplainsEveryCommandAndTheEnvironment) {
    const CliRun r = Cli({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"export", "preview", "pack", "info", "QUILLON_HOME", "QUILLON_DATA",
                             "Config.Dat", "exit status"})
        EXPECT_TRUE(r.out.contains(word)) << word << "\n" << r.out.toStdString();
    const CliRun e = Cli({"export", "--help"});
    EXPECT_EQ(e.status, 0);
    EXPECT_TRUE(e.out.contains("Usage: quillon-cli export SITE.wss OUTDIR"));
    EXPECT_TRUE(e.out.contains("SubDir"));
}

struct UsageCase {
    const char* name;
    QStringList args;
    const char* message;
};

class CliUsageTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsageTest, WrongCommandLineExitsWithTwo) {
    const UsageCase& c = GetParam();
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsageTest,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "Usage: quillon-cli"},
        UsageCase{"UnknownCommand", {"publish-all"}, "unknown command"},
        UsageCase{"TooFewArguments", {"export", "a.wss"}, "takes 2 argument"},
        UsageCase{"TooManyArguments", {"info", "a.wss", "b"}, "takes 1 argument"},
        UsageCase{"UnknownOption", {"pack", "--zip", "a.wss", "b.wss"}, "unknown option '--zip'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, MissingOrBrokenSiteFilesFailWithOne) {
    const CliRun missing = Cli({"info", Path("nothing.wss")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("does not exist")) << missing.err.toStdString();
    const CliRun folder = Cli({"info", dir.path()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(folder.err.contains("is a folder, not a site file")) << folder.err.toStdString();
    WriteAll(Path("broken.wss"), "<site><page");
    const CliRun broken = Cli({"export", Path("broken.wss"), Path("out")});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.contains("Invalid Quillon File! Load Failed!"))
        << broken.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("out/index.html")));
}

TEST_F(CliTest, ExportWritesPagesAndCopiesFiles) {
    const CliRun r = Cli({"export", FixtureSite(), Path("out")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("exported 2 page(s)")) << r.err.toStdString();
    EXPECT_EQ(ReadAll(Path("out/images/logo.gif")), QByteArray("GIF89a-logo"));
    const QString index = QString::fromLatin1(ReadAll(Path("out/index.html")));
    EXPECT_TRUE(index.contains("<a href=\"about.html\"><img src=\"images/logo.gif\""))
        << index.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path("out/about.html")));
    // The site file itself is not changed by an export.
    EXPECT_FALSE(QString::fromUtf8(ReadAll(Path("site/fixture.wss"))).contains("exportfilename"));
}

TEST_F(CliTest, ExportFollowsTheSubDirSetting) {
    WriteAll(home + "/Config.Dat", "[Export]\r\nSubDir=Media\r\n");
    ASSERT_EQ(Cli({"export", FixtureSite(), Path("out")}).status, 0);
    EXPECT_TRUE(QFileInfo::exists(Path("out/media/logo.gif")));
    WriteAll(home + "/Config.Dat", "[Export]\r\nSubDir=\r\n");
    ASSERT_EQ(Cli({"export", FixtureSite(), Path("flat")}).status, 0);
    EXPECT_TRUE(QFileInfo::exists(Path("flat/logo.gif")));
    EXPECT_TRUE(QString::fromLatin1(ReadAll(Path("flat/index.html"))).contains("src=\"logo.gif\""));
}

TEST_F(CliTest, ExportRefusesAPageNameOutsideTheFolder) {
    const CliRun r = Cli({"export", FixtureSite("../escape"), Path("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("../escape.html")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("escape.html")));
    // Refused before anything is made: not even the output folder.
    EXPECT_FALSE(QFileInfo::exists(Path("out")));
    const CliRun preview = Cli({"preview", FixtureSite("../escape"), Path("pre")});
    EXPECT_EQ(preview.status, 1);
    EXPECT_FALSE(QFileInfo::exists(Path("pre")));
}

TEST_F(CliTest, ExportIntoAFileFails) {
    WriteAll(Path("taken"), "x");
    const CliRun r = Cli({"export", FixtureSite(), Path("taken")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("is a file")) << r.err.toStdString();
}

TEST_F(CliTest, PreviewWritesPagesThatReferToLocalFiles) {
    const CliRun r = Cli({"preview", FixtureSite(), Path("preview")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), Path("preview/index.html"));
    const QString index = QString::fromLatin1(ReadAll(Path("preview/index.html")));
    EXPECT_TRUE(index.contains("src=\"file://" + Path("pics/logo.gif") + "\""))
        << index.toStdString();
    EXPECT_FALSE(QDir(Path("preview/images")).exists());
}

TEST_F(CliTest, PreviewKeepsTheDrawnPicturesItRefersTo) {
    const CliRun r = Cli({"preview", ShippedDataDir() + "/demo/demo.wss", Path("preview")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString index = QString::fromLatin1(ReadAll(Path("preview/index.html")));
    const QString drawn = "file://" + Path("preview/drawn/");
    const qsizetype at = index.indexOf(drawn);
    ASSERT_GE(at, 0) << index.toStdString();
    // Every drawn picture the page names is still there after the run.
    for (qsizetype from = at; from >= 0; from = index.indexOf(drawn, from + 1)) {
        const qsizetype end = index.indexOf(QRegularExpression("['\"]"), from);
        const QString file = index.mid(from + 7, end - from - 7);
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
}

TEST_F(CliTest, PackedCopyTravelsWithItsFiles) {
    const QString site = FixtureSite();
    const QString before = QString::fromUtf8(ReadAll(site));
    const CliRun r = Cli({"pack", site, Path("backup/copy.wss")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadAll(site)), before);
    const QString packed = QString::fromUtf8(ReadAll(Path("backup/copy.wss")));
    EXPECT_TRUE(packed.contains("src=\"DOV://images\\logo.gif\"")) << packed.toStdString();
    EXPECT_EQ(ReadAll(Path("backup/images/logo.gif")), QByteArray("GIF89a-logo"));

    // Moved elsewhere, the pair still exports with its picture.
    QDir().rename(Path("backup"), Path("moved"));
    QFile::remove(Path("pics/logo.gif"));
    ASSERT_EQ(Cli({"export", Path("moved/copy.wss"), Path("out")}).status, 0);
    EXPECT_EQ(ReadAll(Path("out/images/logo.gif")), QByteArray("GIF89a-logo"));
}

TEST_F(CliTest, InfoListsPagesAndComponentCounts) {
    const CliRun r = Cli({"info", FixtureSite()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Site: Fixture")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Pages: 2"));
    EXPECT_TRUE(r.out.contains("index  file index.html  id p1"));
    EXPECT_TRUE(r.out.contains("2 component(s): image 1, bookmark 1"));
    EXPECT_TRUE(r.out.contains("about  file about.html  id p2"));
    EXPECT_TRUE(r.out.contains("Components: 2 (image 1, bookmark 1)"));
}

TEST_F(CliTest, DemoSiteExportsFromTheSourceTree) {
    const CliRun r = Cli({"export", ShippedDataDir() + "/demo/demo.wss", Path("demo")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    for (const char* page : {"index.html", "gallery.html", "contact.html"})
        EXPECT_TRUE(QFileInfo::exists(Path("demo/") + page)) << page;
    for (const char* file : {"photo.jpg", "logo.gif", "roll1.gif", "roll2.gif", "menu0i.gif",
                             "menu2a.gif", "sun.gif", "badge.gif", "tile.gif", "go.gif"})
        EXPECT_TRUE(QFileInfo::exists(Path("demo/images/") + file)) << file;
    const QByteArray index = ReadAll(Path("demo/index.html"));
    // ASCII with references, whatever character set a host names.
    EXPECT_TRUE(index.contains("<title>Caf&#233; &#8364;</title>"));
    EXPECT_FALSE(index.contains("page://"));
    EXPECT_FALSE(index.contains("DOV://"));
}

// ------------------------------------------------------ hostile site files

bool IsFifo(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class HostileSiteTest : public CliTest {
protected:
    // A site of one page "index" whose body is the given components, in
    // dir/site/NAME.wss.
    QString OnePageSite(const QString& name, const QString& body) {
        const QString path = Path("site/" + name + ".wss");
        WriteAll(path, ("<site sitename=\"Hostile\"><css/><page id=\"p1\" name=\"index\" "
                        "ext=\".html\"><body>" +
                        body + "</body></page></site>")
                           .toUtf8());
        return path;
    }
    static QString Picture(const QString& path, const QString& extra = QString()) {
        return "<Component type=\"3\" id=\"image1\" left=\"0\" top=\"0\" width=\"5\" "
               "height=\"5\" zorder=\"0\" src=\"" +
               path + "\" previewfile=\"" + path + "\" " + extra + "/>";
    }
};

// Qt gives a null picture for a shape 67,108,864 pixels wide; drawing into it
// killed export, preview and publish. Every picture is checked against one
// budget, and a refused one fails the command with a message.
TEST_F(HostileSiteTest, ShapeTooWideForAPictureFailsTheExportInsteadOfCrashing) {
    const struct {
        const char* name;
        const char* component;
    } cases[] = {
        {"rectangle", "<Component type=\"4\" id=\"s1\" fillstyle=\"1\" width=\"67108864\" "
                      "height=\"1\" left=\"0\" top=\"0\" zorder=\"0\"/>"},
        {"ellipse", "<Component type=\"4\" id=\"s1\" shapetype=\"2\" fillstyle=\"1\" "
                    "width=\"67108864\" height=\"1\" left=\"0\" top=\"0\" zorder=\"0\"/>"},
        {"round", "<Component type=\"10\" id=\"s1\" shapetype=\"1\" radius=\"9\" spborder=\"1\" "
                  "width=\"1\" height=\"67108864\" left=\"0\" top=\"0\" zorder=\"0\"/>"},
        {"button", "<Component type=\"5\" id=\"n1\" navcount=\"1\" navwidth=\"16000\" "
                   "navheight=\"16000\" left=\"0\" top=\"0\" zorder=\"0\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString site = OnePageSite(c.name, c.component);
        for (const QStringList& args :
             {QStringList{"export", site, Path("out")}, QStringList{"preview", site, Path("pre")},
              QStringList{"publish", site, "--to", Path("pub")}}) {
            const CliRun r = Cli(args);
            EXPECT_EQ(r.status, 1) << args.first().toStdString() << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("too large to draw")) << r.err.toStdString();
        }
    }
}

TEST_F(HostileSiteTest, NavigationBarOfTenThousandButtonsIsBoundedWithAMessage) {
    const QString site =
        OnePageSite("nav", "<Component type=\"5\" id=\"n1\" filename=\"menu\" navcount=\"10000\" "
                           "navwidth=\"40\" navheight=\"10\" left=\"0\" top=\"0\" zorder=\"0\"/>");
    const CliRun r = Cli({"export", site, Path("out")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("names 10000 buttons; only the first 100")) << r.err.toStdString();
    EXPECT_EQ(QDir(Path("out/images")).entryList(QDir::Files).size(), 200);
}

// A site naming /etc/shadow or a key under ~/.ssh as a picture had it copied
// into the export and uploaded. Such files need --allow-outside-files; without
// it nothing is written and the files are listed.
TEST_F(HostileSiteTest, FilesFromOutsideTheSiteOrHiddenFoldersAreRefusedUnlessAllowed) {
    WriteAll(Path("site/.ssh/id_rsa"), "PRIVATE KEY");
    const struct {
        const char* name;
        QString file;
    } cases[] = {{"system", "/etc/hostname"}, {"hidden", Path("site/.ssh/id_rsa")}};
    for (const auto& c : cases) {
        if (!QFileInfo(c.file).isFile())
            continue;
        SCOPED_TRACE(c.name);
        const QString site = OnePageSite(c.name, Picture(c.file));
        for (const char* command : {"export", "pack", "publish"}) {
            SCOPED_TRACE(command);
            const QString out = Path(QString("out-%1-%2").arg(c.name, command));
            QStringList args{command, site, out};
            if (QString(command) == "pack")
                args = QStringList{command, site, out + "/copy.wss"};
            if (QString(command) == "publish")
                args = QStringList{command, site, "--to", out};
            const CliRun refused = Cli(args);
            EXPECT_EQ(refused.status, 1) << refused.err.toStdString();
            EXPECT_TRUE(
                refused.err.contains("This site uses files from outside its folder: " + c.file))
                << refused.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out)) << "nothing is written";
            const CliRun allowed = Cli(args << "--allow-outside-files");
            EXPECT_EQ(allowed.status, 0) << allowed.err.toStdString();
        }
    }
}

// A copy never gets wider permission bits than its source.
TEST_F(HostileSiteTest, CopiedFileKeepsItsNarrowPermissions) {
    WriteAll(Path("site/private.gif"), "GIF89a");
    QFile::setPermissions(Path("site/private.gif"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const CliRun r =
        Cli({"export", OnePageSite("perm", Picture(Path("site/private.gif"))), Path("out")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QFile::Permissions copied = QFileInfo(Path("out/images/private.gif")).permissions();
    EXPECT_FALSE(copied & QFile::ReadOther);
    EXPECT_FALSE(copied & QFile::WriteGroup);
    EXPECT_TRUE(copied & QFile::ReadOwner);
}

// A FIFO named as a picture made export, pack and publish block in open() for
// ever; it is skipped with a message.
TEST_F(HostileSiteTest, FifoNamedAsAPictureIsSkippedInsteadOfHanging) {
    QDir().mkpath(Path("site"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("site/pipe.gif")).constData(), 0600), 0);
    const QString site = OnePageSite("fifo", Picture(Path("site/pipe.gif")));
    for (const QStringList& args :
         {QStringList{"export", site, Path("out")}, QStringList{"pack", site, Path("p/c.wss")},
          QStringList{"publish", site, "--to", Path("pub")}}) {
        SCOPED_TRACE(args.first().toStdString());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("skipped: they are not regular files")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path("out/images/pipe.gif")));
}

// A copy that failed (here a file name too long for the file system) was
// skipped and the run reported success.
TEST_F(HostileSiteTest, CopyThatFailsFailsTheRunNamingTheFileAndWhatWasWritten) {
    WriteAll(Path("site/logo.gif"), "GIF89a");
    const QString site = OnePageSite(
        "long", Picture(Path("site/logo.gif"), "changefilename=\"1\" filename=\"" +
                                                   QString(300, QLatin1Char('a')) + "\""));
    for (const QStringList& args :
         {QStringList{"export", site, Path("out")},
          QStringList{"publish", site, "--to", Path("pub"), "--no-backup"}}) {
        SCOPED_TRACE(args.first().toStdString());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("could not be written")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("aaaa.gif")) << r.err.toStdString();
    }
    EXPECT_TRUE(
        Cli({"export", site, Path("out2")}).err.contains("Written before the failure: index.html"));
}

// Links planted in the export folder: the page replaced its link's target,
// the pictures went through a linked images folder.
TEST_F(HostileSiteTest, LinksInTheExportFolderAreReplacedNeverWrittenThrough) {
    WriteAll(Path("site/logo.gif"), "GIF89a");
    const QString site = OnePageSite("links", Picture(Path("site/logo.gif")));
    // Export, and publishing to a folder (which copies only what changed).
    const QStringList commands[] = {{"export", site, Path("out")},
                                    {"publish", site, "--to", Path("out"), "--no-backup"}};
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.first().toStdString());
        QDir(Path("out")).removeRecursively();
        QDir(Path("elsewhere")).removeRecursively();
        WriteAll(Path("elsewhere/victim.html"), "keep me");
        QDir().mkpath(Path("out"));
        ASSERT_TRUE(QFile::link(Path("elsewhere/victim.html"), Path("out/index.html")));
        ASSERT_TRUE(QFile::link(Path("elsewhere"), Path("out/images")));
        const CliRun linked = Cli(command);
        EXPECT_EQ(linked.status, 1) << linked.err.toStdString();
        EXPECT_TRUE(linked.err.contains("is a link to a place outside the export folder"))
            << linked.err.toStdString();
        EXPECT_EQ(ReadAll(Path("elsewhere/victim.html")), QByteArray("keep me"));
        EXPECT_FALSE(QFileInfo::exists(Path("elsewhere/logo.gif")));
        // A picture name linked to a file outside is replaced as well.
        QFile::remove(Path("out/images"));
        QDir().mkpath(Path("out/images"));
        ASSERT_TRUE(QFile::link(Path("elsewhere/victim.html"), Path("out/images/logo.gif")));
        const CliRun plain = Cli(command);
        ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
        EXPECT_EQ(ReadAll(Path("elsewhere/victim.html")), QByteArray("keep me"));
        EXPECT_EQ(ReadAll(Path("out/images/logo.gif")), QByteArray("GIF89a"));
        EXPECT_FALSE(QFileInfo(Path("out/index.html")).isSymLink());
    }
}

// A V1 file nested 100 deep was imported and saved into a site the loader
// refuses; at 200,000 the import overflowed the stack.
TEST_F(HostileSiteTest, DeeplyNestedV1FileIsRefusedAndTheSiteStaysLoadable) {
    const QString site = FixtureSite();
    const QByteArray before = ReadAll(site);
    // A picture keeps what it holds (the saved site was unloadable); a text's
    // content is freed when it is rebuilt (the stack overflowed).
    const struct {
        int depth;
        const char* type;
    } cases[] = {{100, "3"}, {200000, "2"}};
    for (const auto& [depth, type] : cases) {
        SCOPED_TRACE(depth);
        QByteArray v1 = QByteArray("<document><body><Component type=\"") + type + "\" id=\"t1\">";
        for (int i = 0; i < depth; ++i)
            v1 += "<b>";
        for (int i = 0; i < depth; ++i)
            v1 += "</b>";
        v1 += "</Component></body></document>";
        WriteAll(Path("deep.qlv"), v1);
        const CliRun r = Cli({"import", site, Path("deep.qlv")});
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_EQ(ReadAll(site), before);
        EXPECT_EQ(Cli({"info", site}).status, 0);
    }
}

// Reading /dev/zero as a V1 file, a site file or Config.Dat ran until the
// memory was gone; only regular files under a size cap are read.
TEST_F(HostileSiteTest, DevicesAndHugeFilesAreNotReadWhole) {
    const QString site = FixtureSite();
    const CliRun v1 = Cli({"import", site, "/dev/zero"});
    EXPECT_EQ(v1.status, 1) << v1.err.toStdString();
    EXPECT_TRUE(v1.err.contains("\"/dev/zero\" is not a regular file.")) << v1.err.toStdString();
    const CliRun info = Cli({"info", "/dev/zero"});
    EXPECT_EQ(info.status, 1);
    EXPECT_TRUE(info.err.contains("is not a regular file")) << info.err.toStdString();
    // Nor is a device taken for a missing site and replaced by a new one.
    QDir().mkpath(Path("dev"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("dev/site.wss")).constData(), 0600), 0);
    WriteAll(Path("page.qlv"), "<document><body/></document>");
    EXPECT_EQ(Cli({"import", Path("dev/site.wss"), Path("page.qlv")}).status, 1);
    EXPECT_TRUE(IsFifo(Path("dev/site.wss")));
    ASSERT_TRUE(QFile::link("/dev/zero", home + "/Config.Dat"));
    const CliRun settings = Cli({"info", site});
    EXPECT_EQ(settings.status, 0) << settings.err.toStdString();
    EXPECT_TRUE(settings.err.contains("It is not a regular file.")) << settings.err.toStdString();
    QFile::remove(home + "/Config.Dat");
    {
        QFile big(home + "/Config.Dat");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(17) << 20)); // sparse: nothing is written
    }
    const CliRun huge = Cli({"info", site});
    EXPECT_EQ(huge.status, 0) << huge.err.toStdString();
    EXPECT_TRUE(huge.err.contains("It is larger than 16 MB.")) << huge.err.toStdString();
}

// Site and page names with ESC, BEL and CR went raw to the terminal, and a
// page file was named with them.
TEST_F(HostileSiteTest, ControlCharactersAreEscapedInOutputAndRefusedInPageNames) {
    const QString path = Path("site/esc.wss");
    WriteAll(path, "<site sitename=\"A&#27;[2JB&#7;\"><css/><page id=\"p1\" name=\"x&#13;y&#27;\" "
                   "ext=\".html\"><body/></page></site>");
    const CliRun info = Cli({"info", path});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_FALSE(info.out.contains(QChar(27)));
    EXPECT_FALSE(info.out.contains(QChar(7)));
    EXPECT_FALSE(info.out.contains(QChar('\r')));
    EXPECT_TRUE(info.out.contains("Site: A\\x1b[2JB\\x07")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("x\\ry\\x1b")) << info.out.toStdString();
    const CliRun exported = Cli({"export", path, Path("out")});
    EXPECT_EQ(exported.status, 1);
    EXPECT_TRUE(exported.err.contains("control characters")) << exported.err.toStdString();
    EXPECT_FALSE(exported.err.contains(QChar(27)));
    EXPECT_TRUE(QDir(Path("out")).entryList(QDir::Files).isEmpty());
}

// A site of many pages of drawn shapes, the same structure with other
// colours and words for each version, so that every file of one version's
// export differs from the other's.
QByteArray ShapesSite(const QString& version, int pages, int shapes) {
    QByteArray xml = "<site sitename=\"Shapes\"><css/>";
    for (int p = 0; p < pages; ++p) {
        xml += QString("<page id=\"p%1\" name=\"page%1\" ext=\".html\"><body title=\"%2 %1\">")
                   .arg(p)
                   .arg(version)
                   .toUtf8();
        for (int s = 0; s < shapes; ++s)
            xml += QString("<Component type=\"11\" id=\"e%1\" filename=\"ball%2x%1\" left=\"%3\" "
                           "top=\"10\" width=\"160\" height=\"120\" zorder=\"%1\" fillstyle=\"%4\" "
                           "fromcolor=\"%5\" tocolor=\"#FFFFFF\"/>")
                       .arg(s)
                       .arg(p)
                       .arg(s * 10)
                       .arg(1 + (p + s) % 18)
                       .arg(version == "A" ? "#FF0000" : "#0000FF")
                       .toUtf8();
        xml += "</body></page>";
    }
    return xml + "</site>";
}

// Every file under folder but the temporary folder of a run, with its bytes.
std::map<QString, QByteArray> Tree(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (!name.startsWith(".quillon-writing/"))
            files[name] = ReadAll(path);
    }
    return files;
}

// An export killed part-way leaves every file in the export folder either as
// the run before wrote it or as this run writes it, never half-written; the
// next run finishes the tree and clears what the killed one left.
TEST_F(CliTest, ExportKilledPartWayLeavesEveryFileOldOrNew) {
    WriteAll(Path("site/a.wss"), ShapesSite("A", 40, 10));
    WriteAll(Path("site/b.wss"), ShapesSite("B", 40, 10));
    for (const auto& [site, folder] : {std::pair{"a", "refA"}, {"b", "refB"}, {"a", "out"}}) {
        const CliRun r = Cli({"export", Path(QString("site/%1.wss").arg(site)), Path(folder)});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }
    const std::map<QString, QByteArray> before = Tree(Path("refA"));
    const std::map<QString, QByteArray> after = Tree(Path("refB"));
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : before)
        ASSERT_NE(after.at(name), bytes) << name.toStdString();

    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QUILLON_HOME", home);
    e.insert("QUILLON_DATA", ShippedDataDir());
    e.insert("TMP", dir.path());
    e.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(QUILLON_CLI), {"export", Path("site/b.wss"), Path("out")});
    ASSERT_TRUE(p.waitForStarted());
    // Killed as soon as the first page of the new version is in place.
    const QString watched = Path("out/page0.html");
    while (p.state() != QProcess::NotRunning && ReadAll(watched) != after.at("page0.html"))
        p.waitForFinished(2);
    p.kill(); // SIGKILL
    p.waitForFinished();
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << "the export ended before it was killed";

    const std::map<QString, QByteArray> cut = Tree(Path("out"));
    int newer = 0;
    for (const auto& [name, bytes] : cut) {
        ASSERT_TRUE(before.count(name)) << "unexpected file " << name.toStdString();
        const bool isNew = bytes == after.at(name);
        EXPECT_TRUE(isNew || bytes == before.at(name)) << "half-written: " << name.toStdString();
        newer += isNew;
    }
    EXPECT_EQ(cut.size(), before.size());
    EXPECT_GT(newer, 0);
    EXPECT_LT(newer, int(cut.size()));

    const CliRun again = Cli({"export", Path("site/b.wss"), Path("out")});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(Tree(Path("out")), after);
    EXPECT_FALSE(QFileInfo::exists(Path("out/.quillon-writing")));
}

} // namespace
