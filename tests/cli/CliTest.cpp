// quillon-cli run as a separate process: its commands on a fixture site and on
// the demo site, strict argument checking, and its exit statuses.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
