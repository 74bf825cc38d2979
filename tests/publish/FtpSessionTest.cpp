// The FTP session against a real server: what arrives on the wire, what is
// stored, and how each kind of failure is reported.
#include "FtpTestServer.h"
#include "TestSupport.h"

#include "publish/FtpSession.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The commands the order test compares; server.wire filters the server's record down to the
// commands it is given.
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

class FtpSessionTest : public ::testing::Test {
protected:
    void SetUp() override { connect(); }
    void connect() {
        // Every finished operation is recorded with its error code, and run watches this list to
        // know when an operation has ended.
        QObject::connect(&session, &FtpSession::requestDone, [this](FtpRequest r, int e) {
            done.push_back({r, e});
        });
        // Protocol lines as shown to the user, with > for commands sent and < for replies, as the
        // checks below read them.
        QObject::connect(&session, &FtpSession::display, [this](const QString& l) { lines << l; });
        // Only the latest sent count is kept; the total is ignored.
        QObject::connect(&session, &FtpSession::progress,
                         [this](qint64 sent, qint64) { sentBytes = sent; });
    }
    // Reports a failure and returns false instead of asserting, because ASSERT cannot be used in a
    // function that returns a value; callers wrap it in ASSERT_TRUE.
    bool startServer(const FtpServerOptions& o = FtpServerOptions()) {
        if (!server.start(o)) {
            ADD_FAILURE() << server.error().toStdString();
            return false;
        }
        // The session takes the server's port and the options' user and password, and starts in
        // passive mode with a five second timeout; tests change these after this call.
        session.setHost("127.0.0.1");
        session.setPort(server.port());
        session.setUserName(o.user);
        session.setPassword(o.password);
        session.setPassive(true);
        session.setTimeoutMs(5000);
        return true;
    }
    // Runs one operation and returns its error code (-1: no answer).
    int run(const std::function<void()>& op) {
        // Counts entries before the operation so that a report from an earlier one is not taken
        // for this one; if op reports more than once, the last code wins.
        const size_t before = done.size();
        op();
        // Waits up to 20 seconds, well beyond the session timeouts used here, so -1 means the
        // session never reported at all.
        if (!WaitUntil([&] { return done.size() > before; }, 20000))
            return -1;
        return done.back().second;
    }
    bool login() {
        // Stops at the first step that fails, so a failed open sends no USER.
        return run([&] { session.open(); }) == 0 && run([&] { session.user(); }) == 0 &&
               run([&] { session.pass(); }) == 0;
    }

    TestEnvironment env;
    FtpTestServer server;
    FtpSession session;
    std::vector<std::pair<FtpRequest, int>> done;
    QStringList lines;
    qint64 sentBytes = 0;
};

TEST_F(FtpSessionTest, EveryOperationGoesOnTheWireInTheOrderAsked) {
    ASSERT_TRUE(startServer());
    QDir().mkpath(server.root() + "/www");
    const QString page = env.tempPath("index.html");
    const QString picture = env.tempPath("logo.gif");
    WriteAll(page, "<html>\r\nline\r\n</html>\r\n");
    QByteArray binary;
    // 7 shares no factor with 256, so i × 7 % 256 runs through every byte value, CR and LF
    // included; a transfer in text mode would alter them.
    for (int i = 0; i < 70000; ++i)
        binary += char(i * 7 % 256);
    WriteAll(picture, binary);

    ASSERT_TRUE(login());
    EXPECT_EQ(run([&] { session.cwd("www"); }), 0);
    // setType(true) asks for text (TYPE A) and false asks for binary (TYPE I), as the wire check
    // below shows.
    EXPECT_EQ(run([&] { session.setType(true); }), 0);
    EXPECT_EQ(run([&] { session.put(page, "index.html"); }), 0);
    EXPECT_EQ(run([&] { session.mkd("images"); }), 0);
    EXPECT_EQ(run([&] { session.cwd("images"); }), 0);
    EXPECT_EQ(run([&] { session.setType(false); }), 0);
    EXPECT_EQ(run([&] { session.put(picture, "logo.gif"); }), 0);
    EXPECT_EQ(run([&] { session.quit(); }), 0);

    // One requestDone per operation, eleven in all, in the order they were asked for.
    const std::vector<FtpRequest> kinds = {FtpRequest::Open, FtpRequest::User, FtpRequest::Pass,
                                           FtpRequest::Cwd,  FtpRequest::Type, FtpRequest::Put,
                                           FtpRequest::Mkd,  FtpRequest::Cwd,  FtpRequest::Type,
                                           FtpRequest::Put,  FtpRequest::Quit};
    ASSERT_EQ(done.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(done[i].first, kinds[i]) << i;

    EXPECT_EQ(WithoutRepeatedTypes(server.wire(kSignificant)),
              QStringList({"USER", "PASS", "CWD www", "TYPE A", "STOR index.html", "MKD images",
                           "CWD images", "TYPE I", "STOR logo.gif", "QUIT"}));
    EXPECT_EQ(server.stored("www/index.html"), ReadAll(page));
    EXPECT_EQ(server.stored("www/images/logo.gif"), binary);
    // The last progress report comes from the final upload, the 70000 byte picture.
    EXPECT_EQ(sentBytes, binary.size());
    EXPECT_TRUE(lines.contains("> USER user"));
    EXPECT_TRUE(lines.contains("> CWD www"));
    EXPECT_TRUE(lines.contains("> QUIT"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString& l) { return l.startsWith("< 230"); }));
    // Quit also leaves the session disconnected.
    EXPECT_FALSE(session.isConnected());
}

TEST_F(FtpSessionTest, HostWithSchemeInCapitalsConnectsToTheHostBehindIt) {
    ASSERT_TRUE(startServer());
    session.setHost("FTP://127.0.0.1");
    // The scheme is stripped whatever its case, leaving the bare host.
    EXPECT_EQ(session.host(), "127.0.0.1");
    EXPECT_TRUE(login());
    EXPECT_EQ(server.wire({"USER"}), QStringList({"USER"}));
}

TEST_F(FtpSessionTest, WrongPasswordFailsPassWithTheServersCode) {
    ASSERT_TRUE(startServer());
    session.setPassword("wrong");
    EXPECT_EQ(run([&] { session.open(); }), 0);
    EXPECT_EQ(run([&] { session.user(); }), 0);
    // The server's reply code, 530, is passed back as the error, and the failed login leaves the
    // session closed.
    EXPECT_EQ(run([&] { session.pass(); }), 530);
    EXPECT_FALSE(session.isConnected());
}

TEST_F(FtpSessionTest, RefusedCommandsReportTheReplyAndKeepTheSession) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(login());
    // A refusal returns the server's 550 but leaves the connection open for the next command.
    EXPECT_EQ(run([&] { session.cwd("missing"); }), 550);
    QDir().mkpath(server.root() + "/there");
    EXPECT_EQ(run([&] { session.mkd("there"); }), 550);
    // The same connection carries on: no second login.
    EXPECT_EQ(run([&] { session.cwd("there"); }), 0);
    EXPECT_EQ(server.wire({"USER"}).size(), 1);
}

TEST_F(FtpSessionTest, LostControlConnectionIsNeverReplacedBehindTheRunsBack) {
    FtpServerOptions o;
    // The test server drops the control connection after TYPE, so the put that follows finds it
    // gone.
    o.closeAfter = "TYPE";
    ASSERT_TRUE(startServer(o));
    QDir().mkpath(server.root() + "/www");
    const QString file = env.tempPath("a.html");
    WriteAll(file, "page");
    ASSERT_TRUE(login());
    EXPECT_EQ(run([&] { session.cwd("www"); }), 0);
    EXPECT_EQ(run([&] { session.setType(true); }), 0);
    // A new connection would start in the login folder: the upload must fail
    // instead of landing there.
    EXPECT_EQ(run([&] { session.put(file, "a.html"); }), kFtpConnectionLost)
        << session.lastErrorText().toStdString() << lines.join("\n").toStdString();
    // Neither the login folder nor www gets the file, and no STOR is sent at all.
    EXPECT_FALSE(server.exists("a.html"));
    EXPECT_FALSE(server.exists("www/a.html"));
    EXPECT_TRUE(server.wire({"STOR"}).isEmpty());
}

TEST_F(FtpSessionTest, FileNamesTravelAsTheyAre) {
    ASSERT_TRUE(startServer());
    const QString file = env.tempPath("x.html");
    WriteAll(file, "named");
    ASSERT_TRUE(login());
    EXPECT_EQ(run([&] { session.put(file, "my page #1 100%.html"); }), 0);
    EXPECT_EQ(server.stored("my page #1 100%.html"), "named");
    // Spaces, # and % go out unchanged in the STOR command, not escaped.
    EXPECT_TRUE(server.commands().contains("STOR my page #1 100%.html"));
}

TEST_F(FtpSessionTest, OperationsWithoutASessionFailAtOnce) {
    // Nothing was opened, yet each call still reports a result, so run returns the code rather
    // than -1.
    EXPECT_EQ(run([&] { session.cwd("x"); }), kFtpNotConnected);
    EXPECT_EQ(run([&] { session.user(); }), kFtpNotConnected);
    EXPECT_EQ(run([&] { session.put(env.tempPath("none"), "none"); }), kFtpNotConnected);
}

TEST_F(FtpSessionTest, NamesCarryingLineBreaksNeverReachTheServer) {
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(login());
    // The CR and LF would end the command early and send the rest as a command of its own; the
    // session refuses the name before anything is sent.
    EXPECT_EQ(run([&] { session.cwd("a\r\nDELE x"); }), kFtpBadArgument);
    EXPECT_EQ(run([&] { session.mkd("b\nRMD y"); }), kFtpBadArgument);
    EXPECT_TRUE(server.wire({"DELE", "RMD"}).isEmpty());
}

// A profile's user name or password holding a bare CR (or LF) would end the
// USER or PASS command and send the rest as a command of its own.
TEST_F(FtpSessionTest, LoginWithALineBreakInUserNameOrPasswordNeverReachesTheServer) {
    ASSERT_TRUE(startServer());
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{"user\rDELE x", "secret"}, {"user", "secret\nDELE x"}, {"user\r\nRMD y", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        session.setUserName(c.user);
        session.setPassword(c.password);
        // The check happens in open, before connecting, so the server logs no command at all.
        EXPECT_EQ(run([&] { session.open(); }), kFtpBadArgument);
        EXPECT_TRUE(session.lastErrorText().contains("line break")) << session.lastErrorText();
    }
    EXPECT_TRUE(server.commands().isEmpty()) << server.commands().join(" | ").toStdString();
}

TEST_F(FtpSessionTest, ConnectionRefusedFailsOpen) {
    FtpTestServer closed; // started and stopped: its port is free again
    ASSERT_TRUE(closed.start());
    // The port is read before stopping, so the session dials a port that nothing listens on.
    const int port = closed.port();
    closed.stop();
    session.setHost("127.0.0.1");
    session.setPort(port);
    session.setTimeoutMs(3000);
    const int error = run([&] { session.open(); });
    // Neither 0 nor -1: the refusal is reported as an error code, with text to go with it.
    EXPECT_NE(error, 0);
    EXPECT_NE(error, -1);
    EXPECT_FALSE(session.lastErrorText().isEmpty());
}

TEST_F(FtpSessionTest, InvalidHostOrPortFailsOpenWithAPlainMessage) {
    session.setHost("ftp://");
    EXPECT_EQ(run([&] { session.open(); }), kFtpBadArgument);
    EXPECT_TRUE(session.lastErrorText().contains("host")) << session.lastErrorText();
    session.setHost("127.0.0.1");
    // 99999 is above the largest TCP port, 65535.
    session.setPort(99999);
    EXPECT_EQ(run([&] { session.open(); }), kFtpBadArgument);
    EXPECT_TRUE(session.lastErrorText().contains("port")) << session.lastErrorText();
}

TEST_F(FtpSessionTest, AwaitedOperationTimesOut) {
    FtpServerOptions o;
    // The server never answers CWD.
    o.stall = "CWD";
    ASSERT_TRUE(startServer(o));
    // 700 ms must still be enough for the three login steps, which the server does answer.
    session.setTimeoutMs(700);
    ASSERT_TRUE(login());
    // The stall ends in the timeout code, the session marks the error as a timeout and drops the
    // connection.
    EXPECT_EQ(run([&] { session.cwd("www"); }), kFtpTimeoutError);
    EXPECT_TRUE(session.lastErrorWasTimeout());
    EXPECT_FALSE(session.isConnected());
}

TEST_F(FtpSessionTest, AbortDuringAnUploadDropsItSilently) {
    FtpServerOptions o;
    // readLimit is set so that the 4 MiB upload is still under way when abort is called; the size
    // check at the end depends on this.
    o.readLimit = 100000;
    ASSERT_TRUE(startServer(o));
    const QString big = env.tempPath("big.bin");
    WriteAll(big, QByteArray(4 * 1024 * 1024, 'x'));
    ASSERT_TRUE(login());
    const size_t before = done.size();
    session.put(big, "big.bin");
    ASSERT_TRUE(WaitUntil([&] { return sentBytes > 0; }, 10000));
    // abort takes effect at once: the session is no longer busy when it returns.
    session.abort();
    EXPECT_FALSE(session.isBusy());
    // A condition that is never true makes this a 300 ms pause, so a late report would have time
    // to show up.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(done.size(), before); // nothing reported after the abort
    EXPECT_LT(QFileInfo(server.root() + "/big.bin").size(), 4 * 1024 * 1024);
    // A new session can start at once.
    EXPECT_TRUE(login());
}

TEST_F(FtpSessionTest, ServerClosingMidUploadFailsThePut) {
    FtpServerOptions o;
    // The server drops the connection after 200000 bytes of the 3 MiB file and logs *DROP.
    o.dropAfter = 200000;
    ASSERT_TRUE(startServer(o));
    const QString big = env.tempPath("big.bin");
    WriteAll(big, QByteArray(3 * 1024 * 1024, 'y'));
    ASSERT_TRUE(login());
    // Any error but -1: the put must report a failure rather than hang or succeed.
    const int error = run([&] { session.put(big, "big.bin"); });
    EXPECT_NE(error, 0);
    EXPECT_NE(error, -1);
    EXPECT_TRUE(server.commands().contains("*DROP"));
}

// A server that opens the active data connection a while after it answered
// STOR, as many do: the session waits on the listening socket, neither
// running libcurl over and over meanwhile nor missing the connection.
TEST_F(FtpSessionTest, ALateActiveDataConnectionIsAwaitedWithoutSpinning) {
    FtpServerOptions o;
    // The server opens the data connection 1.5 s after answering STOR.
    o.lateActiveMs = 1500;
    ASSERT_TRUE(startServer(o));
    session.setPassive(false);
    const QString file = env.tempPath("late.txt");
    WriteAll(file, "late data");
    ASSERT_TRUE(login());
    // Counted from here, so the login's runs are left out.
    const int before = session.libcurlRuns();
    EXPECT_EQ(run([&] { session.put(file, "late.txt"); }), 0)
        << session.lastErrorText().toStdString() << lines.join("\n").toStdString();
    EXPECT_EQ(server.stored("late.txt"), "late data");
    EXPECT_FALSE(server.wire({"EPRT", "PORT"}).isEmpty());
    // A run per wake-up and per step is a few dozen; running libcurl while
    // nothing happens would be thousands in that second and a half.
    EXPECT_LT(session.libcurlRuns() - before, 200);
    // No wake-up may have been missed while waiting on the listening socket.
    EXPECT_EQ(session.missedWakeups(), 0);
}

class FtpModeTest : public FtpSessionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpModeTest, UploadUsesTheChosenDataConnection) {
    ASSERT_TRUE(startServer());
    // Set after startServer, which always turns passive mode on.
    session.setPassive(GetParam());
    const QString file = env.tempPath("a.txt");
    WriteAll(file, "data");
    ASSERT_TRUE(login());
    EXPECT_EQ(run([&] { session.put(file, "a.txt"); }), 0);
    EXPECT_EQ(server.stored("a.txt"), "data") << lines.join("\n").toStdString();
    const QStringList passive = server.wire({"PASV", "EPSV"});
    const QStringList active = server.wire({"PORT", "EPRT"});
    // Passive mode uses only PASV or EPSV, and active mode only PORT or EPRT, never both.
    if (GetParam()) {
        EXPECT_FALSE(passive.isEmpty());
        EXPECT_TRUE(active.isEmpty());
    } else {
        EXPECT_TRUE(passive.isEmpty());
        EXPECT_FALSE(active.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, FtpModeTest, ::testing::Values(true, false));

// Many small uploads in a row, each on a data connection of its own: every
// one must be woken by its sockets or libcurl's timeout, never left waiting
// for the slow safety tick (or the server's time-out) to move it on.
struct BurstCase {
    const char* name;
    bool passive;
    const char* serverTls;
    FtpSecurity security;
};

class FtpBurstTest : public FtpSessionTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(FtpBurstTest, ManySmallUploadsNeverWaitForAMissedWakeUp) {
    const BurstCase& c = GetParam();
    FtpServerOptions o;
    o.tls = c.serverTls;
    ASSERT_TRUE(startServer(o));
    session.setPassive(c.passive);
    session.setSecurity(c.security);
    if (c.security != FtpSecurity::None)
        session.setCaFile(server.certificate());
    QDir().mkpath(server.root() + "/www");
    ASSERT_TRUE(login());
    ASSERT_EQ(run([&] { session.cwd("www"); }), 0);
    ASSERT_EQ(run([&] { session.setType(false); }), 0);
    // Forty uploads, each on a data connection of its own.
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        const QString file = env.tempPath(name);
        // Sizes grow by 37 bytes and the letter cycles from a to z before the name is added:
        // f0.bin is 100 'a' bytes then f0.bin, and f39.bin is 1543 'n' bytes then its name, so
        // every file differs.
        WriteAll(file, QByteArray(100 + i * 37, char('a' + i % 26)) + name.toUtf8());
        ASSERT_EQ(run([&] { session.put(file, name); }), 0)
            << name.toStdString() << ": " << session.lastErrorText().toStdString();
    }
    EXPECT_EQ(run([&] { session.quit(); }), 0);
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        EXPECT_EQ(server.stored("www/" + name), ReadAll(env.tempPath(name))) << i;
    }
    // Exactly one STOR per file, with none repeated.
    EXPECT_EQ(server.wire({"STOR"}).size(), kFiles);
    EXPECT_EQ(session.missedWakeups(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FtpBurstTest,
    ::testing::Values(BurstCase{"Passive", true, "none", FtpSecurity::None},
                      BurstCase{"Active", false, "none", FtpSecurity::None},
                      BurstCase{"ExplicitTls", true, "explicit", FtpSecurity::ExplicitTls},
                      BurstCase{"ImplicitTls", true, "implicit", FtpSecurity::ImplicitTls}),
    [](const auto& info) { return std::string(info.param.name); });

struct TlsCase {
    const char* name;
    const char* serverMode;
    FtpSecurity security;
    bool trusted;
};

class FtpTlsTest : public FtpSessionTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(FtpTlsTest, SecureSessionsTrustOnlyKnownCertificates) {
    const TlsCase& c = GetParam();
    FtpServerOptions o;
    o.tls = c.serverMode;
    ASSERT_TRUE(startServer(o));
    session.setSecurity(c.security);
    // Without the CA file, the server's certificate is unknown to the session.
    if (c.trusted)
        session.setCaFile(server.certificate());
    const QString file = env.tempPath("s.html");
    WriteAll(file, "secret page");
    if (!c.trusted) {
        // The handshake fails during open, before login, so no user name or password goes out.
        EXPECT_NE(run([&] { session.open(); }), 0);
        EXPECT_TRUE(session.lastErrorText().contains("certificate")) << session.lastErrorText();
        EXPECT_TRUE(server.wire({"USER", "PASS"}).isEmpty()); // no credentials sent
        return;
    }
    ASSERT_TRUE(login());
    EXPECT_EQ(run([&] { session.put(file, "s.html"); }), 0);
    EXPECT_EQ(run([&] { session.quit(); }), 0);
    EXPECT_EQ(server.stored("s.html"), "secret page");
    const QStringList wire = server.wire({"AUTH", "PROT"});
    // Explicit TLS starts in plain text and asks for encryption with AUTH TLS; implicit TLS is
    // encrypted from the connect, so only PROT P, which protects the data connection, appears.
    if (c.security == FtpSecurity::ExplicitTls)
        EXPECT_EQ(wire, QStringList({"AUTH TLS", "PROT P"}));
    else
        EXPECT_EQ(wire, QStringList({"PROT P"}));
}

INSTANTIATE_TEST_SUITE_P(
    Tls, FtpTlsTest,
    ::testing::Values(TlsCase{"ExplicitTrusted", "explicit", FtpSecurity::ExplicitTls, true},
                      TlsCase{"ExplicitUntrusted", "explicit", FtpSecurity::ExplicitTls, false},
                      TlsCase{"ImplicitTrusted", "implicit", FtpSecurity::ImplicitTls, true},
                      TlsCase{"ImplicitUntrusted", "implicit", FtpSecurity::ImplicitTls, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
