// Publishing by SFTP against a real OpenSSH server started for each test:
// logins by password and key, host keys (unknown, accepted, changed), a
// server that dies mid-upload, and what lands on the server.
#include "FtpTestServer.h"
#include "PublishTestSite.h"
#include "SftpTestServer.h"
#include "TestSupport.h"

#include "model/dwWebSite.h"
#include "publish/cwPublishRun.h"
#include "publish/FtpSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Each test gets its own server, temporary environment and fixture site. Nothing is trusted until
// a test calls trustServer() or a policy accepts the key.
class SftpTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SshServerAvailable())
            GTEST_SKIP() << "openssh-server is not installed (scripts/setup.sh installs it)";
        // A server that fails to start aborts the test with the script's own output as the reason.
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        QDir().mkpath(server.root() + "/www");
        // The known_hosts path is only named here and no file is written, so tests that skip
        // trustServer() start with no known hosts.
        knownHosts = env.tempPath("home/known_hosts");
    }
    TFTPSiteInfo profile() const {
        TFTPSiteInfo p;
        p.Name = "ssh";
        p.Host = "127.0.0.1";
        p.Port = server.port();
        p.Security = FtpSecurity::Sftp;
        p.RemoteFolder = "www";
        p.UserName = server.user();
        p.Password = server.password();
        // A server not run as root takes keys only, so the profile switches from the password to
        // the unlocked user key.
        if (!SftpTestServer::passwordLogin()) {
            p.Password.clear();
            p.KeyFile = server.keyFile();
        }
        return p;
    }
    TPublishRunOptions options() const {
        TPublishRunOptions o;
        o.profile = profile();
        o.imageFolder = "images";
        o.siteFilePath = fixture.sitePath;
        o.workFolder = env.folders().workFolder;
        o.timeoutMs = 10000;
        o.knownHostsFile = knownHosts;
        // AcceptNew lets a publish run trust an unknown server on its own. Tests that need a
        // question or a refusal override this.
        o.hostKeyPolicy = HostKeyPolicy::AcceptNew;
        return o;
    }
    void trustServer() { WriteAll(knownHosts, (server.knownHostsLine() + "\n").toUtf8()); }
    // Returns false only if the run has not ended within 60 seconds; success of the run is checked
    // separately.
    bool runToEnd(TPublishRun& run) {
        run.start();
        return WaitUntil([&] { return run.hasEnded(); }, 60000);
    }
    // Opens a session and waits for the login's outcome: 0, or the error of
    // the first request that failed.
    int login(FtpSession& s) {
        int result = -1;
        // Each successful step starts the next one: Open calls user(), User calls pass(), and Pass
        // ends the login with 0. Any nonzero error ends it at once, so result holds the first
        // failure.
        QObject::connect(&s, &FtpSession::requestDone, [&](FtpRequest r, int error) {
            if (error != 0)
                result = error;
            else if (r == FtpRequest::Open)
                s.user();
            else if (r == FtpRequest::User)
                s.pass();
            else if (r == FtpRequest::Pass)
                result = 0;
        });
        s.open();
        // If no outcome arrives within 30 seconds, result stays -1 and that is what is returned.
        WaitUntil([&] { return result >= 0; }, 30000);
        s.disconnect();
        return result;
    }
    // Every session here shares the fixture's known_hosts file and a 10 second timeout.
    void configure(FtpSession& s, const TFTPSiteInfo& p) {
        s.configure(p);
        s.setKnownHostsFile(knownHosts);
        s.setTimeoutMs(10000);
    }
    TestEnvironment env;
    MessageRecorder messages;
    PublishTestSite fixture{env};
    SftpTestServer server;
    QString knownHosts;
};

TEST_F(SftpTest, LoginByPasswordAndByKeysWithAndWithoutPassphrase) {
    trustServer();
    struct Case {
        const char* name;
        bool password;
        bool locked;
    } cases[] = {{"password", true, false}, {"key", false, false}, {"locked key", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.password && !SftpTestServer::passwordLogin())
            continue; // a server not run as root takes keys only
        TFTPSiteInfo p = profile();
        p.Password = c.password ? server.password() : QString();
        p.KeyFile = c.password ? QString() : c.locked ? server.lockedKeyFile() : server.keyFile();
        FtpSession s;
        configure(s, p);
        if (c.locked)
            s.setKeyPassphrase(SftpTestServer::lockedKeyPassphrase());
        EXPECT_EQ(login(s), 0) << s.lastErrorText().toStdString();
        EXPECT_TRUE(s.isConnected());
        s.abort();
    }
    // The key files are checked as well, so that the locked-key case really exercised a
    // passphrase.
    EXPECT_FALSE(PrivateKeyIsEncrypted(server.keyFile()));
    EXPECT_TRUE(PrivateKeyIsEncrypted(server.lockedKeyFile()));
}

// Both refusals must come back as kFtpLoginRefused rather than a host key error, because the
// server is trusted first. The password half needs root.
TEST_F(SftpTest, WrongPasswordOrPassphraseIsRefused) {
    trustServer();
    if (SftpTestServer::passwordLogin()) {
        TFTPSiteInfo p = profile();
        p.Password = "wrong";
        FtpSession s;
        configure(s, p);
        EXPECT_EQ(login(s), kFtpLoginRefused);
    }
    TFTPSiteInfo p = profile();
    p.Password.clear();
    p.KeyFile = server.lockedKeyFile();
    FtpSession s;
    configure(s, p);
    s.setKeyPassphrase("not it");
    EXPECT_EQ(login(s), kFtpLoginRefused);
}

TEST_F(SftpTest, UnknownHostIsRefusedUnlessNewKeysAreAccepted) {
    FtpSession s;
    configure(s, profile());
    // With no known_hosts file and no acceptance of new keys, the login stops at the host key. It
    // writes nothing.
    EXPECT_EQ(login(s), kFtpHostKeyUnknown);
    EXPECT_FALSE(QFile::exists(knownHosts));
    // The fingerprint shown is the one OpenSSH gives for the server's key.
    QProcess keygen;
    keygen.start("ssh-keygen", {"-l", "-E", "sha256", "-f",
                                QFileInfo(server.keyFile()).path() + "/host_ed25519.pub"});
    ASSERT_TRUE(keygen.waitForFinished(10000));
    // ssh-keygen -l prints the bit count, the fingerprint, the comment and the type, separated by
    // spaces. Section 1 is the "SHA256:…" fingerprint.
    const QString expected = QString::fromUtf8(keygen.readAllStandardOutput()).section(' ', 1, 1);
    EXPECT_TRUE(expected.startsWith("SHA256:"));
    EXPECT_EQ(s.hostKeyFingerprint(), expected);
    EXPECT_TRUE(s.lastErrorText().contains(expected));

    FtpSession accepting;
    configure(accepting, profile());
    accepting.setAcceptNewHostKey(true);
    EXPECT_EQ(login(accepting), 0) << accepting.lastErrorText().toStdString();
    accepting.abort();
    // Accepting writes exactly the server's line into known_hosts, with nothing else in the file.
    EXPECT_EQ(QString::fromUtf8(ReadAll(knownHosts)).trimmed(), server.knownHostsLine());

    // Known now: a refusing session gets in.
    FtpSession again;
    configure(again, profile());
    EXPECT_EQ(login(again), 0) << again.lastErrorText().toStdString();
}

TEST_F(SftpTest, ChangedHostKeyIsRefusedEvenWhenNewKeysAreAccepted) {
    // known_hosts holds another key for this server.
    const QString other = env.tempPath("other_key");
    QProcess keygen;
    keygen.start("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", other});
    ASSERT_TRUE(keygen.waitForFinished(10000));
    // The line uses the "[host]:port" form with the new key's type and base64 text. It matches
    // this server's address but names a different key.
    const QStringList pub = QString::fromUtf8(ReadAll(other + ".pub")).split(' ');
    const QByteArray line =
        QStringLiteral("[127.0.0.1]:%1 %2 %3\n").arg(server.port()).arg(pub[0], pub[1]).toUtf8();
    WriteAll(knownHosts, line);

    fixture.standard();
    // options() uses AcceptNew, so this refusal shows that a changed key is handled apart from an
    // unknown one.
    TPublishRun run(fixture.site, options());
    ASSERT_TRUE(runToEnd(run));
    EXPECT_FALSE(run.succeeded());
    const QString log = run.log().join("\n");
    EXPECT_TRUE(log.contains("Unable to establish a connection to server: "));
    EXPECT_TRUE(log.contains("differs from the one trusted")) << log.toStdString();
    EXPECT_EQ(ReadAll(knownHosts), line); // never replaced silently
    EXPECT_FALSE(server.exists("www/index.html"));
}

TEST_F(SftpTest, PublishStoresTheExportsBytesAndSendsNothingTheSecondTime) {
    fixture.standard();
    TPublishRunOptions o = options();
    // Both runs share this manifest file. The second run's "5 unchanged" depends on what the first
    // run left in it.
    o.manifestFile = env.tempPath("home/manifest.txt");
    {
        TPublishRun run(fixture.site, o);
        ASSERT_TRUE(runToEnd(run));
        ASSERT_TRUE(run.succeeded()) << run.log().join("\n").toStdString();
        const QString work = env.folders().workFolder;
        // Pages travel byte for byte (SFTP has no text mode).
        EXPECT_EQ(server.stored("www/index.html"), ReadAll(work + "index.html"));
        EXPECT_EQ(server.stored("www/about.html"), ReadAll(work + "about.html"));
        EXPECT_EQ(server.stored("www/mysite.wss"), ReadAll(work + "mysite.wss"));
        EXPECT_EQ(server.stored("www/images/logo.png"), ReadAll(fixture.logo));
        EXPECT_EQ(server.stored("www/images/photo.png"), ReadAll(fixture.photo));
        // Five files: two pages, the site file, and the two pictures, which go under images/ as
        // imageFolder sets.
        EXPECT_TRUE(run.log().contains("5 files sent, 0 unchanged"));
        EXPECT_TRUE(run.log().contains("> put index.html"));
        EXPECT_EQ(run.log().last(), "Publishing Completed ! ");
        // The run's log must never echo the login password.
        EXPECT_FALSE(run.log().join("\n").contains(server.password()));
    }
    // Mark what the server holds: a second run that wrote any file would
    // replace its mark.
    const QStringList stored = {"www/index.html", "www/about.html", "www/mysite.wss",
                                "www/images/logo.png", "www/images/photo.png"};
    for (const QString& f : stored)
        WriteAll(server.root() + "/" + f, "untouched");
    TPublishRun second(fixture.site, o);
    ASSERT_TRUE(runToEnd(second));
    EXPECT_TRUE(second.succeeded());
    EXPECT_TRUE(second.log().contains("0 files sent, 5 unchanged"));
    // No put command at all, not just no changed bytes on the server.
    EXPECT_FALSE(second.log().join("\n").contains("> put "));
    for (const QString& f : stored)
        EXPECT_EQ(server.stored(f), "untouched") << f.toStdString();
}

// Uploads one after the other on one SSH connection: each is woken by its
// socket or libcurl's timeout, never left for the slow safety tick.
TEST_F(SftpTest, ManySmallUploadsNeverWaitForAMissedWakeUp) {
    trustServer();
    FtpSession s;
    configure(s, profile());
    ASSERT_EQ(login(s), 0) << s.lastErrorText().toStdString();
    // Every requestDone error after the login is collected here, in order.
    std::vector<int> errors;
    QObject::connect(&s, &FtpSession::requestDone,
                     [&](FtpRequest, int error) { errors.push_back(error); });
    // Notes the count, starts op, then waits up to 20 seconds for a new entry. It returns that
    // entry's error, or -1 if none arrived.
    const auto run = [&](const std::function<void()>& op) {
        const size_t before = errors.size();
        op();
        return WaitUntil([&] { return errors.size() > before; }, 20000) ? errors.back() : -1;
    };
    ASSERT_EQ(run([&] { s.cwd("www"); }), 0) << s.lastErrorText().toStdString();
    constexpr int kFiles = 30;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        // Each file has its own size (100, 137, 174… bytes) and ends with its own name, so a
        // mixed-up or truncated upload shows in the comparison.
        WriteAll(env.tempPath(name), QByteArray(100 + i * 37, char('a' + i % 26)) + name.toUtf8());
        ASSERT_EQ(run([&] { s.put(env.tempPath(name), name); }), 0)
            << name.toStdString() << ": " << s.lastErrorText().toStdString();
    }
    EXPECT_EQ(run([&] { s.quit(); }), 0);
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        EXPECT_EQ(server.stored("www/" + name), ReadAll(env.tempPath(name))) << i;
    }
    // The session counts wake-ups it found late; thirty uploads must leave that count at zero.
    EXPECT_EQ(s.missedWakeups(), 0);
}

TEST_F(SftpTest, AskedAboutAnUnknownHostYesStoresTheKeyAndGoesOn) {
    fixture.standard();
    TPublishRunOptions o = options();
    // With Ask, the recorder gives the one prepared answer to the question the run raises.
    o.hostKeyPolicy = HostKeyPolicy::Ask;
    messages.prepareAnswer(MsgAnswer::Yes);
    TPublishRun run(fixture.site, o);
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(run.succeeded()) << run.log().join("\n").toStdString();
    ASSERT_EQ(messages.count(), 1);
    const QString q = messages.texts().first();
    EXPECT_TRUE(q.startsWith("The server 127.0.0.1 presents an unknown host key (SHA256:"));
    EXPECT_TRUE(q.endsWith("). Trust it and go on?"));
    EXPECT_EQ(QString::fromUtf8(ReadAll(knownHosts)).trimmed(), server.knownHostsLine());

    // No: nothing is stored and the run fails.
    QFile::remove(knownHosts);
    messages.clear();
    messages.prepareAnswer(MsgAnswer::No);
    TPublishRun refused(fixture.site, o);
    ASSERT_TRUE(runToEnd(refused));
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(messages.count(), 1);
    EXPECT_FALSE(QFile::exists(knownHosts));
}

TEST_F(SftpTest, ServerKilledMidUploadFailsAndTheManifestKeepsOnlyWhatWasStored) {
    trustServer();
    // A picture large enough to be in flight when the server dies.
    const QString big = env.tempPath("pictures/big.png");
    // 96 MiB of data, so the upload is still in progress when the server is ended.
    QByteArray bytes(96 * 1024 * 1024, 'x');
    WriteAll(big, bytes);
    // The fixture is not standard() here, so this index page with the big picture is the only
    // page.
    fixture.addImage(fixture.addPage("index"), big);
    TPublishRunOptions o = options();
    o.backup = false;
    o.manifestFile = env.tempPath("home/manifest.txt");
    TPublishRun run(fixture.site, o);
    bool killed = false;
    // The kill happens once, at the first progress report with bytes sent while the run's phase is
    // 2.
    QObject::connect(&run.session(), &FtpSession::progress, [&](qint64 sent, qint64) {
        if (!killed && sent > 0 && run.phase() == 2) {
            killed = true;
            server.kill();
        }
    });
    ASSERT_TRUE(runToEnd(run));
    EXPECT_TRUE(killed);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.log().contains("Upload file failed")) << run.log().join("\n").toStdString();
    // index.html reached the server in full before the picture, so exactly one file counts as sent
    // and the manifest lists only that file.
    EXPECT_TRUE(run.log().contains("1 files sent, 0 unchanged"));
    const TPublishManifest m = TPublishManifest::Load(o.manifestFile);
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.Entries().count("index.html"), 1u);
    EXPECT_EQ(m.Entries().count("images/big.png"), 0u);
    // Whatever part of the picture landed is shorter than the source.
    EXPECT_NE(server.stored("www/images/big.png").size(), bytes.size());
}

} // namespace
