// Publishing only what changed, to the FTP test server: the demo site sent
// twice, after a one-word change, after a stopped run, with everything
// forced; and quillon-cli publish doing the same by FTP and SFTP.
#include "FtpTestServer.h"
#include "SftpTestServer.h"
#include "TestSupport.h"

#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "publish/cwPublishManifest.h"
#include "publish/cwPublishProfiles.h"
#include "publish/cwPublishRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The shipped demo, copied so the test may change it.
QString CopyDemo(const TestEnvironment& env) {
    // Only demo.wss and the regular files of images are copied, not subfolders. The path of the
    // copy is what the tests load and publish.
    const QString from = ShippedDataDir() + "/demo";
    const QString to = env.tempPath("demo");
    QDir().mkpath(to + "/images");
    QFile::copy(from + "/demo.wss", to + "/demo.wss");
    for (const QString& f : QDir(from + "/images").entryList(QDir::Files))
        QFile::copy(from + "/images/" + f, to + "/images/" + f);
    return to + "/demo.wss";
}

QStringList Stored(const FtpTestServer& server, int fromLine) {
    // The STOR log grows over every run of one server. Skipping the first fromLine entries leaves
    // only the uploads made since that count was taken.
    return server.wire({"STOR"}).mid(fromLine);
}

class IncrementalPublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server starts first, and "www" is made under its root because the profile's
        // RemoteFolder is "www".
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        QDir().mkpath(server.root() + "/www");
        sitePath = CopyDemo(env);
        ASSERT_EQ(site.LoadFromFile(sitePath), kLoadedSite);
    }
    // Host, port and credentials match the running server and the FtpServerOptions defaults. The
    // manifest path is derived from the user folder and the profile, so every options() call in
    // one test shares a single manifest; that is what lets a later run skip what an earlier one
    // sent.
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
        o.siteFilePath = sitePath;
        o.workFolder = env.folders().workFolder;
        o.timeoutMs = 5000;
        o.manifestFile = ServerManifestPath(env.folders().userFolder, o.profile);
        return o;
    }
    QStringList publish(const TPublishRunOptions& o, bool expectSuccess = true) {
        // Counting STOR lines before the run lets publish return only this run's uploads. Failed
        // expectations here do not stop the test.
        const int before = int(server.wire({"STOR"}).size());
        TPublishRun run(site, o);
        run.start();
        EXPECT_TRUE(WaitUntil([&] { return run.hasEnded(); }, 30000));
        EXPECT_EQ(run.succeeded(), expectSuccess) << run.log().join("\n").toStdString();
        lastLog = run.log();
        return Stored(server, before);
    }

    TestEnvironment env;
    MessageRecorder messages;
    FtpTestServer server;
    QString sitePath;
    TXMLWebSite site{env.context()};
    QStringList lastLog;
};

TEST_F(IncrementalPublishTest, TheSecondRunSendsNothingAndAChangedTextSendsItsPageAlone) {
    const QStringList first = publish(options());
    // The first run must upload more than five files; that count, total, is the baseline for the
    // later runs.
    ASSERT_GT(first.size(), 5);
    const int total = int(first.size());
    EXPECT_TRUE(lastLog.contains(SentSummaryLine(total, 0)));
    EXPECT_EQ(lastLog.last(), "Publishing Completed ! ");

    EXPECT_EQ(publish(options()), QStringList());
    EXPECT_TRUE(lastLog.contains(SentSummaryLine(0, total))) << lastLog.join("\n").toStdString();
    // Nothing to send: no type, folder or file command between login and quit.
    const QStringList wire = server.wire({"USER", "CWD", "TYPE", "MKD", "STOR", "QUIT"});
    // lastIndexOf("USER") picks the second run's login, after which only the CWD into www and QUIT
    // may appear.
    EXPECT_EQ(wire.mid(wire.lastIndexOf("USER")), QStringList({"USER", "CWD www", "QUIT"}));

    // One word of the contact page's text changes: that page alone goes.
    TXMLWebPage* contact = site.FindPageByName("contact");
    ASSERT_NE(contact, nullptr);
    bool changed = false;
    // The edit goes into the first component whose html and exporthtml are both non-empty. at + 3
    // is just past the three characters of "<p>", so "Hello " starts the paragraph's text. Both
    // attributes get the same text.
    for (int i = 0; i < contact->ComponentCount() && !changed; ++i) {
        TXMLWebComponent* c = contact->ComponentAt(i);
        QString html = c->GetAttr("exporthtml");
        if (c->GetAttr("html").isEmpty() || html.isEmpty())
            continue;
        const int at = html.indexOf("<p>");
        ASSERT_GE(at, 0);
        html.insert(at + 3, "Hello ");
        c->SetAttr("exporthtml", html);
        c->SetAttr("html", html);
        changed = true;
    }
    ASSERT_TRUE(changed);
    // With backup off the site file is not sent, so contact.html alone goes.
    TPublishRunOptions noBackup = options();
    noBackup.backup = false;
    EXPECT_EQ(publish(noBackup), QStringList({"STOR contact.html"}));
    // (Without the backup, the files only it refers to are not counted.)
    EXPECT_FALSE(lastLog.filter(QRegularExpression("^1 files sent, \\d+ unchanged$")).isEmpty());
    // The backup of the site file holds the text too.
    EXPECT_EQ(publish(options()), QStringList({"STOR demo.wss"}));
    // With backup on again, only the site file differs from the manifest. The previous run
    // recorded contact.html, so the summary is 1 sent and total - 1 unchanged.
    EXPECT_TRUE(lastLog.contains(SentSummaryLine(1, total - 1)));

    // Send everything overrides the manifest.
    TPublishRunOptions all = options();
    // sendAll ignores the manifest, so the count equals the first run's total.
    all.sendAll = true;
    EXPECT_EQ(publish(all).size(), total);
}

TEST_F(IncrementalPublishTest, AStoppedRunIsFinishedByTheNextOne) {
    TPublishRunOptions o = options();
    QStringList sentBeforeStop;
    {
        // The inner scope destroys the stopped run before the manifest is loaded and the next run
        // starts.
        TPublishRun run(site, o);
        int puts = 0;
        QObject::connect(&run.session(), &FtpSession::requestDone, [&](FtpRequest r, int error) {
            // Short-circuit evaluation means puts only counts successful Puts; the third one stops
            // the run.
            if (r == FtpRequest::Put && error == 0 && ++puts == 3)
                run.stop();
        });
        run.start();
        ASSERT_TRUE(WaitUntil([&] { return run.hasEnded(); }, 30000));
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.log().contains(SentSummaryLine(3, 0)))
            << run.log().join("\n").toStdString();
        sentBeforeStop = server.wire({"STOR"});
    }
    // More than three STOR lines are allowed here, but the manifest must hold exactly the three
    // uploads that were confirmed.
    ASSERT_GE(sentBeforeStop.size(), 3);
    const TPublishManifest m = TPublishManifest::Load(o.manifestFile);
    EXPECT_EQ(m.Count(), 3);

    // The next run sends the rest: every file but the three confirmed ones.
    const QStringList rest = publish(o);
    TPublishRunOptions all = o;
    all.sendAll = true;
    const QStringList everything = publish(all);
    for (const QString& f : everything)
        EXPECT_EQ(rest.contains(f), !sentBeforeStop.mid(0, 3).contains(f)) << f.toStdString();
    EXPECT_EQ(rest.size() + 3, everything.size());
}

TEST(PublishManifestTest, RoundTripsAndSkipsDamagedLines) {
    TestEnvironment env;
    const QString path = env.tempPath("m/manifest.txt");
    TPublishManifest m;
    // Each entry pairs a size with a 64-byte hash. The second name holds a space and a tab and
    // must survive the round trip.
    TManifestEntry e{12, QByteArray(64, 'a')};
    m.Set("index.html", e);
    m.Set("images/a b\tc.png", {3, QByteArray(64, 'b')});
    m.Save(path);
    QByteArray text = ReadAll(path);
    // Three damaged lines are appended: one with no tabs, one with a 63-character hash and one
    // with a non-numeric size. Load must drop all three, so the entries equal the saved ones.
    text += "not a line\n" + QByteArray(63, 'c') + "\t5\tshort-hash.html\n" + QByteArray(64, 'd') +
            "\tx\tbad-size.html\n";
    WriteAll(path, text);
    const TPublishManifest back = TPublishManifest::Load(path);
    EXPECT_EQ(back.Entries(), m.Entries());
    EXPECT_TRUE(back.IsUnchanged("index.html", e));
    // The size and the hash must both match: size 13 against 12 counts as changed, and an unknown
    // name is never unchanged.
    EXPECT_FALSE(back.IsUnchanged("index.html", {13, e.sha256}));
    EXPECT_FALSE(back.IsUnchanged("other.html", e));
    // Destinations differ by profile, host, folder and protocol.
    TFTPSiteInfo p;
    // q differs from p only by folder and r only by security. Each must get its own manifest path,
    // and every path lies under the user folder.
    p.Name = "A";
    p.Host = "h";
    TFTPSiteInfo q = p;
    q.RemoteFolder = "www";
    TFTPSiteInfo r = p;
    r.Security = FtpSecurity::Sftp;
    const QString u = env.folders().userFolder;
    EXPECT_NE(ServerManifestPath(u, p), ServerManifestPath(u, q));
    EXPECT_NE(ServerManifestPath(u, p), ServerManifestPath(u, r));
    EXPECT_TRUE(ServerManifestPath(u, p).startsWith(u));
}

// quillon-cli publish, by FTP and by SFTP.
class CliIncrementalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own home, passed as QUILLON_HOME, so the saved profiles and
        // known_hosts of one test cannot reach another.
        home = env.tempPath("home");
        QDir().mkpath(home);
        sitePath = CopyDemo(env);
    }
    // The exit code is returned, or -1 on a crash or after 60 s. out and err are refreshed only
    // when the process finished in time. The passphrase variable is set only when one is given.
    int cli(const QStringList& args, const QString& passphrase = QString()) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QUILLON_HOME", home);
        e.insert("QUILLON_DATA", ShippedDataDir());
        if (!passphrase.isEmpty())
            e.insert("QUILLON_KEY_PASSPHRASE", passphrase);
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(QUILLON_BINARY_DIR) + "/bin/quillon-cli", args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        out = QString::fromLocal8Bit(p.readAllStandardOutput());
        err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    void saveProfile(const TFTPSiteInfo& p) {
        // The list holds this one profile alone, written to Publish.dat in the home passed to the
        // CLI.
        TPublishProfiles list;
        list.Append(p);
        list.Save(home + "/Publish.dat");
    }

    TestEnvironment env;
    QString home, sitePath, out, err;
};

TEST_F(CliIncrementalTest, FtpSecondRunPrintsNothingSentAndAllSendsAgain) {
    FtpTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    TFTPSiteInfo p;
    p.Name = "ftp";
    p.Host = "127.0.0.1";
    p.Port = server.port();
    p.UserName = "user";
    p.Password = "secret";
    p.Passive = true;
    saveProfile(p);
    ASSERT_EQ(cli({"publish", sitePath, "--profile", "ftp"}), 0) << out.toStdString();
    // total is every STOR after the first run. The second run adds none and --all adds total more.
    const int total = int(server.wire({"STOR"}).size());
    // The surrounding newlines make the summary match only as a whole line.
    EXPECT_TRUE(out.contains(QStringLiteral("\n%1 files sent, 0 unchanged\n").arg(total)));
    ASSERT_EQ(cli({"publish", sitePath, "--profile", "ftp"}), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\n0 files sent, %1 unchanged\n").arg(total)));
    EXPECT_EQ(server.wire({"STOR"}).size(), total);
    ASSERT_EQ(cli({"publish", sitePath, "--profile", "ftp", "--all"}), 0) << out.toStdString();
    EXPECT_EQ(server.wire({"STOR"}).size(), 2 * total);
}

TEST_F(CliIncrementalTest, LocalFolderSecondRunWritesNothing) {
    const QString folder = env.tempPath("www");
    ASSERT_EQ(cli({"publish", sitePath, "--to", folder}), 0) << err.toStdString();
    // For a local folder the output ends with the summary, and its first word is the count sent,
    // which the second run must report as unchanged.
    EXPECT_TRUE(out.endsWith(" unchanged\n"));
    EXPECT_FALSE(out.startsWith("0 files sent"));
    const QString sentFirst = out.section(' ', 0, 0);
    ASSERT_EQ(cli({"publish", sitePath, "--to", folder}), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("0 files sent, %1 unchanged\n").arg(sentFirst));
}

TEST_F(CliIncrementalTest, SftpUnknownHostNeedsTheFlagAndAnEncryptedKeyItsPassphrase) {
    if (!SshServerAvailable())
        GTEST_SKIP() << "openssh-server is not installed (scripts/setup.sh installs it)";
    SftpTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    TFTPSiteInfo p;
    p.Name = "ssh";
    p.Host = "sftp://127.0.0.1";
    p.Port = server.port();
    p.Security = FtpSecurity::Sftp;
    p.UserName = server.user();
    p.KeyFile = server.lockedKeyFile();
    saveProfile(p);

    // Without the passphrase the encrypted key cannot be used: the run exits 1 and names the
    // variable to set.
    EXPECT_EQ(cli({"publish", sitePath, "--profile", "ssh"}), 1);
    EXPECT_TRUE(err.contains("QUILLON_KEY_PASSPHRASE")) << err.toStdString();

    const QString pass = SftpTestServer::lockedKeyPassphrase();
    // With the passphrase the unknown host key stops the run: nothing is uploaded and no
    // known_hosts is written.
    EXPECT_EQ(cli({"publish", sitePath, "--profile", "ssh"}, pass), 1);
    EXPECT_TRUE(out.contains("presents an unknown host key (SHA256:")) << out.toStdString();
    EXPECT_TRUE(err.contains("--accept-new-host-key")) << err.toStdString();
    EXPECT_FALSE(server.exists("index.html"));
    EXPECT_FALSE(QFile::exists(home + "/known_hosts"));

    ASSERT_EQ(cli({"publish", sitePath, "--profile", "ssh", "--accept-new-host-key"}, pass), 0)
        << out.toStdString();
    // Accepting the key stores exactly the server's host line, and the picture arrives unchanged.
    EXPECT_EQ(QString::fromUtf8(ReadAll(home + "/known_hosts")).trimmed(), server.knownHostsLine());
    EXPECT_EQ(server.stored("images/logo.gif"), ReadAll(env.tempPath("demo/images/logo.gif")));
    // The pages on the server are the export's, byte for byte.
    const QString exported = env.tempPath("exported");
    ASSERT_EQ(cli({"export", sitePath, exported}), 0) << err.toStdString();
    // The pages the CLI uploaded must equal, byte for byte, the pages its export command writes.
    for (const char* page : {"index.html", "gallery.html", "contact.html"})
        EXPECT_EQ(server.stored(page), ReadAll(exported + "/" + page)) << page;

    // Known now: no flag needed, and nothing changed.
    ASSERT_EQ(cli({"publish", sitePath, "--profile", "ssh"}, pass), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("\n0 files sent, ")) << out.toStdString();
}

} // namespace
