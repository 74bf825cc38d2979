// The publish run against a real FTP server: the order of the conversation,
// what lands on the server, the log, progress, failures and Stop.
#include "FtpTestServer.h"
#include "PublishTestSite.h"
#include "TestSupport.h"

#include "html/cwSiteExport.h"
#include "model/dwWebPage.h"
#include "publish/cwPublishRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The FTP verbs the wire checks compare. server.wire keeps only lines starting with the verbs
// asked for, so data-channel setup and other helper commands do not affect the expected lists.
const QStringList kSignificant = {"USER", "PASS", "CWD", "TYPE", "STOR", "MKD", "QUIT"};

// libcurl states the type again right before a transfer when it has not seen
// it set; a repeated TYPE next to the same one is that echo, not a new step.
QStringList WithoutRepeatedTypes(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (!(l.startsWith("TYPE") && !out.isEmpty() && out.last() == l))
            out << l;
    return out;
}

// Each test gets its own local FTP server, a test site in a temporary folder and options pointing
// at that server.
class PublishRunTest : public ::testing::Test {
protected:
    bool startServer(const FtpServerOptions& o = FtpServerOptions()) {
        // A failed start is reported with the server's own error and returns false, so the
        // caller's ASSERT_TRUE ends the test.
        if (!server.start(o)) {
            ADD_FAILURE() << server.error().toStdString();
            return false;
        }
        // www must exist because options() uses it as the remote folder. The missing-folder test
        // depends on other folders not existing.
        QDir().mkpath(server.root() + "/www");
        return true;
    }
    TPublishRunOptions options() const {
        TPublishRunOptions o;
        o.profile.Name = "test";
        o.profile.Host = "127.0.0.1";
        o.profile.Port = server.port();
        o.profile.RemoteFolder = "www";
        o.profile.UserName = "user";
        o.profile.Password = "secret";
        o.profile.Passive = true;
        o.imageFolder = "images";
        o.siteFilePath = fixture.sitePath;
        o.workFolder = env.folders().workFolder;
        o.timeoutMs = 5000;
        return o;
    }
    // Starts the run and waits for its end.
    bool runToEnd(TPublishRun& run) {
        run.start();
        // Waits up to 30 s for the run to end and returns false if it has not, so callers can
        // assert before reading results.
        return WaitUntil([&] { return run.hasEnded(); }, 30000);
    }
    // The last n log lines, where the run writes its closing messages.
    QStringList tail(const TPublishRun& run, int n) const {
        return run.log().mid(run.log().size() - n);
    }

    // env must be declared before fixture, because fixture is constructed from it and members are
    // built in declaration order.
    TestEnvironment env;
    MessageRecorder messages;
    PublishTestSite fixture{env};
    FtpTestServer server;
};

// With every option on, the wire order is: log in, enter www, the pages in ASCII, the backup site
// file, make and enter images, then the pages' pictures and the backup's own pictures in binary,
// then QUIT.
TEST_F(PublishRunTest, EverythingOnFollowsThePhasesOnTheWire) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    // The site file keeps the original of the about page's picture; only the
    // backup needs it, so it travels in the backup's own list.
    const QString original = fixture.picture("originals/photo-original.png", Qt::green, 32);
    fixture.addImage(fixture.site.PageAt(1), original, fixture.photo);
    // Saves the site so its file exists at sitePath, which the backup is made from.
    fixture.site.SaveToFile(fixture.sitePath);

    TPublishRun run(fixture.site, options());
    int lastMax = 0;
    // Keeps the latest maximum announced by progressChanged, so the signal can be compared with
    // progressMaximum afterwards.
    QObject::connect(&run, &TPublishRun::progressChanged, [&](int, int max) { lastMax = max; });
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded()) << run.log().join("\n").toStdString();

    EXPECT_EQ(
        WithoutRepeatedTypes(server.wire(kSignificant)),
        QStringList({"USER", "PASS", "CWD www", "TYPE A", "STOR index.html", "STOR about.html",
                     "STOR mysite.wss", "MKD images", "CWD images", "TYPE I", "STOR logo.png",
                     "STOR photo.png", "TYPE I", "STOR photo-original.png", "QUIT"}));

    const QString work = env.folders().workFolder;
    // pageList holds the exported pages in the work folder. resourceList and backupList are flat
    // lists of local path and remote name pairs.
    EXPECT_EQ(run.pageList(), QStringList({work + "index.html", work + "about.html"}));
    EXPECT_EQ(run.resourceList(),
              QStringList({fixture.logo, "logo.png", fixture.photo, "photo.png"}));
    EXPECT_EQ(run.backupList(), QStringList({original, "photo-original.png"}));
    EXPECT_EQ(run.backupFilePath(), work + "mysite.wss");

    // Stored pages equal the exported files byte for byte, and index.html links to the picture
    // under images/.
    EXPECT_EQ(server.stored("www/index.html"), ReadAll(work + "index.html"));
    EXPECT_TRUE(server.stored("www/index.html").contains("images/logo.png"));
    EXPECT_EQ(server.stored("www/about.html"), ReadAll(work + "about.html"));
    EXPECT_EQ(server.stored("www/images/logo.png"), ReadAll(fixture.logo));
    EXPECT_EQ(server.stored("www/images/photo.png"), ReadAll(fixture.photo));
    EXPECT_EQ(server.stored("www/images/photo-original.png"), ReadAll(original));
    const QByteArray backup = server.stored("www/mysite.wss");
    EXPECT_TRUE(backup.contains("DOV://images\\photo-original.png")) << backup.toStdString();
    EXPECT_TRUE(backup.contains("DOV://images\\logo.png"));

    // 5 + 2 pages + backup 1 + (1 backup pair + 2) + (2 resource pairs + 2).
    EXPECT_EQ(run.progressMaximum(), 15);
    EXPECT_EQ(lastMax, 15);
    const QStringList log = run.log();
    // The log starts with the preparation line and shows the password only as stars.
    EXPECT_EQ(log.first(), "Preparing to Connect ...");
    EXPECT_TRUE(log.contains("> PASS *******"));
    EXPECT_FALSE(log.join("\n").contains("secret"));
    EXPECT_EQ(tail(run, 2), QStringList({"", "Publishing Completed ! "}));
    // The open site keeps its own paths: the backup was saved from a copy.
    EXPECT_EQ(fixture.site.PageAt(1)->ComponentAt(1)->GetAttr("src"), original);
}

// With HTML only and no backup, the session sends just the ASCII pages; no images folder and no
// site file reach the server.
TEST_F(PublishRunTest, HtmlOnlyWithoutBackupSendsTypeAndPagesAlone) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.allFiles = false;
    o.backup = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(WithoutRepeatedTypes(server.wire(kSignificant)),
              QStringList({"USER", "PASS", "CWD www", "TYPE A", "STOR index.html",
                           "STOR about.html", "QUIT"}));
    // A fixed 5 steps plus one per page: 5 + 2 = 7.
    EXPECT_EQ(run.progressMaximum(), 5 + 2);
    EXPECT_FALSE(server.exists("www/images"));
    EXPECT_FALSE(server.exists("www/mysite.wss"));
}

// With HTML only but the backup on, the site file follows the pages, adding one step: 5 + 2 + 1 =
// 8.
TEST_F(PublishRunTest, HtmlOnlyWithBackupLeavesThePagesFilesToAnEarlierRun) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.allFiles = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    // The pictures are known from the pages' list, so the backup adds none of
    // its own; with HTML only, none is sent.
    EXPECT_TRUE(run.backupList().isEmpty());
    EXPECT_EQ(WithoutRepeatedTypes(server.wire(kSignificant)),
              QStringList({"USER", "PASS", "CWD www", "TYPE A", "STOR index.html",
                           "STOR about.html", "STOR mysite.wss", "QUIT"}));
    EXPECT_EQ(run.progressMaximum(), 5 + 2 + 1);
}

TEST_F(PublishRunTest, BackupFilesWithoutPageFilesStillGoIntoTheImageFolder) {
    ASSERT_TRUE(startServer());
    // The page shows a picture from the web; the site file keeps a local
    // original of it, which only the backup needs.
    const QString original = fixture.picture("pictures/original.png", Qt::green);
    // The page shows a web address, so it has no local resource; only the backup list carries the
    // local original.
    fixture.addImage(fixture.addPage("index"), original, "http://example.com/p/web.png");
    // The backup takes its remote name from the site file, so it is sent as web.wss.
    fixture.sitePath = env.tempPath("site/web.wss");
    WriteAll(fixture.sitePath, QByteArray());
    fixture.site.SaveToFile(fixture.sitePath);
    TPublishRun run(fixture.site, options());
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    EXPECT_TRUE(run.resourceList().isEmpty());
    EXPECT_EQ(run.backupList(), QStringList({original, "original.png"}));
    // The backup refers to images\original.png, so that is where it goes.
    EXPECT_EQ(server.stored("www/images/original.png"), ReadAll(original));
    EXPECT_TRUE(server.stored("www/web.wss").contains("DOV://images\\original.png"));
}

// With an empty remote folder there is no CWD before TYPE A. The only CWD is into images, so files
// land under the server root.
TEST_F(PublishRunTest, EmptyRemoteFolderStaysInTheLoginFolder) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.profile.RemoteFolder = "";
    o.backup = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    const QStringList wire = WithoutRepeatedTypes(server.wire(kSignificant));
    EXPECT_EQ(wire.mid(0, 3), QStringList({"USER", "PASS", "TYPE A"}));
    EXPECT_EQ(server.wire({"CWD"}), QStringList({"CWD images"}));
    EXPECT_TRUE(server.exists("index.html"));
    EXPECT_TRUE(server.exists("images/logo.png"));
}

// With an empty image folder there is no MKD, the only CWD is into www, pictures sit beside the
// pages, and links use the bare names.
TEST_F(PublishRunTest, EmptyImageFolderSendsPicturesBesideThePages) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.imageFolder = "";
    o.backup = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    EXPECT_TRUE(server.wire({"MKD"}).isEmpty());
    EXPECT_EQ(server.wire({"CWD"}), QStringList({"CWD www"}));
    EXPECT_EQ(server.stored("www/logo.png"), ReadAll(fixture.logo));
    EXPECT_TRUE(server.stored("www/index.html").contains("\"logo.png\""));
}

// A backup can only refer to its files inside a folder of its own: with no
// image folder the pages' pictures stand beside the pages, so the backup
// gets its own copies in "images" (as a backup published into a folder does).
TEST_F(PublishRunTest, EmptyImageFolderStillSendsTheBackupEveryFileItRefersTo) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.imageFolder = "";
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded()) << run.log().join("\n").toStdString();
    EXPECT_EQ(server.stored("www/logo.png"), ReadAll(fixture.logo));
    EXPECT_TRUE(server.stored("www/index.html").contains("\"logo.png\""));

    const QString backup = QString::fromUtf8(server.stored("www/mysite.wss"));
    static const QRegularExpression address("DOV://([^\"]+)");
    QStringList referred;
    for (auto it = address.globalMatch(backup); it.hasNext();)
        referred << it.next().captured(1).replace('\\', '/');
    referred.removeDuplicates();
    EXPECT_EQ(referred, QStringList({"images/logo.png", "images/photo.png"}));
    for (const QString& path : referred)
        EXPECT_TRUE(server.exists("www/" + path)) << path.toStdString();
    EXPECT_EQ(server.stored("www/images/photo.png"), ReadAll(fixture.photo));
    // Because the pages' copies sit beside the pages, the backup lists both pictures again for its
    // own images folder.
    EXPECT_EQ(run.backupList(),
              QStringList({fixture.logo, "logo.png", fixture.photo, "photo.png"}));
    // 5 + 2 pages + backup (1 + 2 pairs + 2) + resources (2 pairs + 2).
    EXPECT_EQ(run.progressMaximum(), 16);
    // The pictures go twice: first in binary beside the pages, then again after images is made and
    // entered.
    EXPECT_EQ(
        WithoutRepeatedTypes(server.wire(kSignificant)),
        QStringList({"USER", "PASS", "CWD www", "TYPE A", "STOR index.html", "STOR about.html",
                     "STOR mysite.wss", "TYPE I", "STOR logo.png", "STOR photo.png", "MKD images",
                     "CWD images", "TYPE I", "STOR logo.png", "STOR photo.png", "QUIT"}));
}

// "pics\\" reaches the server as MKD pics, and pictures are stored under www/pics.
TEST_F(PublishRunTest, TrailingBackslashOfTheImageFolderIsDropped) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.imageFolder = "pics\\";
    o.backup = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(server.wire({"MKD"}), QStringList({"MKD pics"}));
    EXPECT_TRUE(server.exists("www/pics/logo.png"));
}

// With an empty site path the backup is sent as untitled.wss and still holds the site's XML.
TEST_F(PublishRunTest, NeverSavedSiteIsBackedUpAsUntitled) {
    ASSERT_TRUE(startServer());
    fixture.standard(false);
    TPublishRunOptions o = options();
    o.siteFilePath = "";
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    EXPECT_TRUE(server.wire({"STOR"}).contains("STOR untitled.wss"));
    EXPECT_TRUE(server.stored("www/untitled.wss").contains("<site"));
}

// With only the current page, index 1, one page and its one picture are sent: 5 + 1 page + (1 pair
// + 2) = 9.
TEST_F(PublishRunTest, CurrentPageAlone) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    fixture.site.CurrentPageIndex = 1;
    TPublishRunOptions o = options();
    o.allPages = false;
    o.backup = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(server.wire({"STOR"}), QStringList({"STOR about.html", "STOR photo.png"}));
    EXPECT_EQ(run.progressMaximum(), 5 + 1 + 1 + 2);
}

TEST_F(PublishRunTest, ResourceDeletedAfterExportIsLoggedAndSkipped) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.backup = false;
    TPublishRun run(fixture.site, o);
    // The real export, then the picture goes away before the session sends it.
    TPublishExport exporter = TPublishExport::Standard();
    const auto realSite = exporter.exportSite;
    exporter.exportSite = [&](TXMLWebSite& s, const QString& f, const QString& d, QStringList& p) {
        realSite(s, f, d, p);
        QFile::remove(fixture.logo);
    };
    run.setExport(exporter);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    // A missing resource is logged with its path and skipped. The remaining files are sent and the
    // run still completes.
    EXPECT_TRUE(run.log().contains("File not exists : " + fixture.logo));
    EXPECT_EQ(server.wire({"STOR"}),
              QStringList({"STOR index.html", "STOR about.html", "STOR photo.png"}));
    EXPECT_EQ(tail(run, 1), QStringList({"Publishing Completed ! "}));
}

// A rejected login ends the run failed, with the connection message, a blank line and the failure
// line. Progress returns to 0 in both value and signal, and no CWD or STOR is sent.
TEST_F(PublishRunTest, WrongPasswordFailsWithProgressBackAtZero) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.profile.Password = "not the password";
    TPublishRun run(fixture.site, o);
    int lastValue = -1;
    QObject::connect(&run, &TPublishRun::progressChanged, [&](int v, int) { lastValue = v; });
    ASSERT_TRUE(runToEnd(run));
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(tail(run, 3), QStringList({"Unable to establish a connection to server: ", "",
                                         "Publishing Failed ! "}));
    EXPECT_TRUE(run.log().contains("> PASS *******"));
    EXPECT_FALSE(run.log().join("\n").contains("not the password"));
    EXPECT_EQ(run.progressValue(), 0);
    EXPECT_EQ(lastValue, 0);
    EXPECT_TRUE(server.wire({"STOR", "CWD"}).isEmpty());
}

// A CWD into a missing folder fails the run before any file is sent.
TEST_F(PublishRunTest, MissingRemoteFolderFailsTheChange) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.profile.RemoteFolder = "nowhere";
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(tail(run, 3),
              QStringList({"Change to Remote Folder failed", "", "Publishing Failed ! "}));
    EXPECT_TRUE(server.wire({"STOR"}).isEmpty());
}

// An images folder that already exists does not fail the run; the pictures are stored in it.
TEST_F(PublishRunTest, ExistingImageFolderIsNoFailure) {
    ASSERT_TRUE(startServer());
    QDir().mkpath(server.root() + "/www/images");
    fixture.standard();
    TPublishRun run(fixture.site, options());
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded()) << run.log().join("\n").toStdString();
    EXPECT_TRUE(server.exists("www/images/logo.png"));
}

// readLimit slows the server so the 4 MiB file is still uploading when stop is called. The flag
// makes stop happen once, at the first progress of that file.
TEST_F(PublishRunTest, StopDuringALargeUploadEndsTheRunFailed) {
    FtpServerOptions so;
    so.readLimit = 200000;
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    const QString big = env.tempPath("pictures/big.png");
    WriteAll(big, QByteArray(4 * 1024 * 1024, 'z'));
    fixture.addImage(fixture.site.PageAt(0), big);
    TPublishRunOptions o = options();
    o.backup = false;
    TPublishRun run(fixture.site, o);
    bool stopped = false;
    QObject::connect(&run.session(), &FtpSession::progress, [&](qint64 sent, qint64 total) {
        if (!stopped && total == 4 * 1024 * 1024 && sent > 0) {
            stopped = true;
            run.stop();
        }
    });
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(tail(run, 1), QStringList({"Publishing Failed ! "}));
    EXPECT_EQ(run.progressValue(), 0);
    const int lines = int(run.log().size());
    // The condition is never true, so this only runs events for 300 ms, giving any late log line
    // time to appear.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(run.log().size(), lines); // nothing is logged after the end
    EXPECT_FALSE(run.session().isConnected());
    // A stopped run ends with the session closed and sends no QUIT.
    EXPECT_FALSE(server.wire({"QUIT"}).contains("QUIT"));
}

// dropAfter makes the server close the connection partway through the 2 MiB file, so the run logs
// "Upload file failed" and ends failed.
TEST_F(PublishRunTest, ServerClosingMidUploadFailsTheUpload) {
    FtpServerOptions so;
    so.dropAfter = 100000;
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    const QString big = env.tempPath("pictures/big.png");
    WriteAll(big, QByteArray(2 * 1024 * 1024, 'q'));
    fixture.addImage(fixture.site.PageAt(0), big);
    TPublishRunOptions o = options();
    o.backup = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.log().contains("Upload file failed")) << run.log().join("\n").toStdString();
    EXPECT_EQ(tail(run, 1), QStringList({"Publishing Failed ! "}));
}

// The server never answers TYPE. With an 800 ms timeout the run logs Error #10060 and a reason
// giving the time in seconds, 0.8.
TEST_F(PublishRunTest, TimeOutOfAnAwaitedOperationEndsTheRunWithAReason) {
    FtpServerOptions so;
    so.stall = "TYPE";
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    TPublishRunOptions o = options();
    o.timeoutMs = 800;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_FALSE(run.succeeded());
    const QStringList end = tail(run, 4);
    EXPECT_EQ(end[0], "Error #10060");
    EXPECT_TRUE(end[1].contains("did not answer within 0.8 seconds")) << end[1].toStdString();
    EXPECT_EQ(end.mid(2), QStringList({"", "Publishing Failed ! "}));
}

// A QUIT that times out after the last upload is logged, but the run still ends as completed.
TEST_F(PublishRunTest, FailedQuitAfterTheLastUploadStillCompletes) {
    FtpServerOptions so;
    so.stall = "QUIT";
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    TPublishRunOptions o = options();
    o.timeoutMs = 800;
    o.backup = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded());
    EXPECT_TRUE(run.log().contains("Error #10060"));
    EXPECT_EQ(tail(run, 2), QStringList({"", "Publishing Completed ! "}));
    EXPECT_TRUE(server.exists("www/images/photo.png"));
}

TEST_F(PublishRunTest, HostWithSchemeAndActiveMode) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRunOptions o = options();
    o.profile.Host = "Ftp://127.0.0.1";
    o.profile.Passive = false;
    o.backup = false;
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded()) << run.log().join("\n").toStdString();
    EXPECT_FALSE(server.wire({"PORT", "EPRT"}).isEmpty());
    EXPECT_TRUE(server.wire({"PASV", "EPSV"}).isEmpty());
    EXPECT_TRUE(server.exists("www/images/photo.png"));
}

// An exception from the export ends the run with its message as the first log line. The server
// receives no command at all.
TEST_F(PublishRunTest, ExportFailureEndsTheRunBeforeConnecting) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TPublishRun run(fixture.site, options());
    TPublishExport exporter;
    exporter.exportSite = [](TXMLWebSite&, const QString&, const QString&, QStringList&) {
        throw ExportError("Cannot write index.html");
    };
    run.setExport(exporter);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.log(), QStringList({"Cannot write index.html", "", "Publishing Failed ! "}));
    EXPECT_TRUE(server.commands().isEmpty());
}

// Destroying the run mid-upload must stop the transfer. The stored file is measured twice, 500 ms
// apart, and must not grow and must stay short of 4 MiB.
TEST_F(PublishRunTest, DestroyingTheRunDuringASessionDropsIt) {
    FtpServerOptions so;
    so.readLimit = 100000;
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    const QString big = env.tempPath("pictures/big.png");
    WriteAll(big, QByteArray(4 * 1024 * 1024, 'd'));
    fixture.addImage(fixture.site.PageAt(0), big);
    auto run = std::make_unique<TPublishRun>(fixture.site, options());
    bool uploading = false;
    QObject::connect(&run->session(), &FtpSession::progress,
                     [&](qint64 sent, qint64 total) { uploading = sent > 0 && total > 100000; });
    run->start();
    ASSERT_TRUE(WaitUntil([&] { return uploading; }, 20000));
    run.reset();
    // The partial upload stops growing once the connection is gone.
    WaitUntil([] { return false; }, 500);
    const qint64 size = QFileInfo(server.root() + "/www/images/big.png").size();
    WaitUntil([] { return false; }, 500);
    EXPECT_EQ(QFileInfo(server.root() + "/www/images/big.png").size(), size);
    EXPECT_LT(size, 4 * 1024 * 1024);
}

// Explicit TLS in active mode. caFile makes the server's certificate trusted, and complete files
// on a TLS-only server show the data channel was protected.
TEST_F(PublishRunTest, ActiveModeOnASecureSessionKeepsTheDataProtected) {
    FtpServerOptions so;
    so.tls = "explicit";
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    TPublishRunOptions o = options();
    o.profile.Security = FtpSecurity::ExplicitTls;
    o.profile.Passive = false;
    o.caFile = server.certificate();
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    // The server takes data only over TLS: whole files prove they were protected.
    EXPECT_TRUE(run.succeeded()) << run.log().join("\n").toStdString();
    EXPECT_EQ(server.stored("www/index.html"), ReadAll(env.folders().workFolder + "index.html"));
    EXPECT_EQ(server.stored("www/images/photo.png"), ReadAll(fixture.photo));
}

// name becomes the test name suffix, serverMode picks the server's TLS mode, and trusted decides
// whether the server's certificate is given as caFile.
struct SecureCase {
    const char* name;
    const char* serverMode;
    FtpSecurity security;
    bool trusted;
};

class SecurePublishTest : public PublishRunTest,
                          public ::testing::WithParamInterface<SecureCase> {};

// Without caFile the certificate check fails before login, so no USER, PASS or STOR reaches the
// server.
TEST_P(SecurePublishTest, CertificateDecidesTheRun) {
    const SecureCase& c = GetParam();
    FtpServerOptions so;
    so.tls = c.serverMode;
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    TPublishRunOptions o = options();
    o.profile.Security = c.security;
    o.backup = false;
    if (c.trusted)
        o.caFile = server.certificate();
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    if (c.trusted) {
        EXPECT_TRUE(run.succeeded()) << run.log().join("\n").toStdString();
        EXPECT_EQ(server.stored("www/images/logo.png"), ReadAll(fixture.logo));
        return;
    }
    EXPECT_FALSE(run.succeeded());
    const QStringList end = tail(run, 4);
    EXPECT_EQ(end[0], "Unable to establish a connection to server: ");
    EXPECT_TRUE(end[1].startsWith("The server's certificate is not trusted"))
        << end[1].toStdString();
    EXPECT_TRUE(server.wire({"USER", "PASS", "STOR"}).isEmpty());
}

// Names each instance after its case's name field, for example
// SecurePublishTest.CertificateDecidesTheRun/ExplicitTrusted.
INSTANTIATE_TEST_SUITE_P(
    Tls, SecurePublishTest,
    ::testing::Values(SecureCase{"ExplicitTrusted", "explicit", FtpSecurity::ExplicitTls, true},
                      SecureCase{"ExplicitUntrusted", "explicit", FtpSecurity::ExplicitTls, false},
                      SecureCase{"ImplicitTrusted", "implicit", FtpSecurity::ImplicitTls, true},
                      SecureCase{"ImplicitUntrusted", "implicit", FtpSecurity::ImplicitTls, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
