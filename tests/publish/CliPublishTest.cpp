// quillon-cli publish as a user runs it: a server profile from Publish.dat,
// a local folder, and what the exit status says.
#include "FtpTestServer.h"
#include "PublishTestSite.h"
#include "TestSupport.h"

#include "publish/cwPublishProfiles.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class CliPublishTest : public ::testing::Test {
protected:
    // Builds the standard test site and an empty user folder; Publish.dat is written there only by
    // tests that call writeProfile.
    void SetUp() override {
        fixture.standard();
        home = env.tempPath("home");
        QDir().mkpath(home);
    }
    // Runs quillon-cli with the test's user folder; returns the exit status.
    int cli(const QStringList& args) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // QUILLON_HOME points the program at this test's user folder, where writeProfile puts
        // Publish.dat, and QUILLON_DATA points it at the shipped data.
        e.insert("QUILLON_HOME", home);
        e.insert("QUILLON_DATA", ShippedDataDir());
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(QUILLON_BINARY_DIR) + "/bin/quillon-cli", args);
        // A run that takes over a minute is killed and reported as -1; out and err then keep
        // whatever an earlier run left.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        out = QString::fromLocal8Bit(p.readAllStandardOutput());
        err = QString::fromLocal8Bit(p.readAllStandardError());
        // A crash also gives -1, so a test that expects 0, 1 or 2 cannot pass by crashing.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    void writeProfile(const QString& password) {
        TPublishProfiles list;
        TFTPSiteInfo p;
        p.Name = "Test Server";
        p.Host = "ftp://127.0.0.1";
        // Reads the port the server was given, so the server must be started before this is
        // called.
        p.Port = server.port();
        p.RemoteFolder = "www";
        p.UserName = "user";
        p.Password = password;
        p.Passive = true;
        list.Append(p);
        list.Save(home + "/Publish.dat");
    }

    TestEnvironment env;
    MessageRecorder messages;
    // Built from env, which is declared above it and so exists first.
    PublishTestSite fixture{env};
    FtpTestServer server;
    QString home, out, err;
};

TEST_F(CliPublishTest, ProfileRunPrintsTheLogAndSucceeds) {
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    QDir().mkpath(server.root() + "/www");
    writeProfile("secret");
    // The profile is asked for in lower case while it was saved as Test Server, so the name lookup
    // must ignore case.
    EXPECT_EQ(cli({"publish", fixture.sitePath, "--profile", "test server"}), 0)
        << err.toStdString();
    const QStringList lines = out.split('\n');
    EXPECT_EQ(lines.first(), "Preparing to Connect ...");
    // The password is masked in the log and never appears anywhere in the output.
    EXPECT_TRUE(lines.contains("> PASS *******"));
    EXPECT_FALSE(out.contains("secret"));
    EXPECT_TRUE(out.endsWith("\nPublishing Completed ! \n"));
    EXPECT_TRUE(server.exists("www/index.html"));
    EXPECT_TRUE(server.exists("www/mysite.wss"));
    EXPECT_EQ(server.stored("www/images/logo.png"), ReadAll(fixture.logo));
}

TEST_F(CliPublishTest, OnePageHtmlOnlyWithoutBackup) {
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    QDir().mkpath(server.root() + "/www");
    writeProfile("secret");
    EXPECT_EQ(cli({"publish", fixture.sitePath, "--profile", "Test Server", "--page", "about",
                   "--html-only", "--no-backup"}),
              0)
        << err.toStdString();
    // Only one STOR reaches the server: --html-only holds the images back and --no-backup holds
    // back the .wss file.
    EXPECT_EQ(server.wire({"STOR"}), QStringList({"STOR about.html"}));
}

TEST_F(CliPublishTest, FailedRunExitsNonZero) {
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    writeProfile("wrong");
    // With the wrong password the login fails; --timeout 5 bounds the wait, and the run exits with
    // 1.
    EXPECT_EQ(cli({"publish", fixture.sitePath, "--profile", "Test Server", "--timeout", "5"}), 1);
    EXPECT_TRUE(out.contains("Unable to establish a connection to server: \n"));
    EXPECT_TRUE(out.endsWith("Publishing Failed ! \n"));
}

TEST_F(CliPublishTest, LocalFolder) {
    const QString folder = env.tempPath("local/site");
    // Page 1 publishes as index.html, next to the site backup mysite.wss.
    EXPECT_EQ(cli({"publish", fixture.sitePath, "--to", folder, "--page", "1"}), 0)
        << err.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              QStringList({"index.html", "mysite.wss"}));
    // The backup is of the whole site and brings every file it refers to.
    EXPECT_EQ(QDir(folder + "/images").entryList(QDir::Files, QDir::Name),
              QStringList({"logo.png", "photo.png"}));
    EXPECT_TRUE(ReadAll(folder + "/mysite.wss").contains("DOV://images\\photo.png"));
}

struct BadArgs {
    const char* name;
    QStringList args;
    int status;
};

class CliPublishArgsTest : public CliPublishTest, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(CliPublishArgsTest, WrongCommandLinesAreRefused) {
    QStringList args = {"publish"};
    for (const QString& a : GetParam().args)
        args << (a == "SITE" ? fixture.sitePath : a);
    EXPECT_EQ(cli(args), GetParam().status) << err.toStdString();
    // Every refusal explains itself on standard error.
    EXPECT_FALSE(err.isEmpty());
}

// Status 2 is given for command lines that cannot be parsed or that contradict themselves, and 1
// for well-formed ones that fail: an unknown profile, a page that does not exist or a missing
// site. The case names become the test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliPublishArgsTest,
    ::testing::Values(BadArgs{"NoDestination", {"SITE"}, 2},
                      BadArgs{"BothDestinations", {"SITE", "--profile", "A", "--to", "/tmp/x"}, 2},
                      BadArgs{"UnknownOption", {"SITE", "--to", "/tmp/x", "--fast"}, 2},
                      BadArgs{"BadTimeout", {"SITE", "--profile", "A", "--timeout", "soon"}, 2},
                      BadArgs{"UnknownProfile", {"SITE", "--profile", "Nobody"}, 1},
                      BadArgs{"NoSuchPage", {"SITE", "--to", "/tmp/x", "--page", "9"}, 1},
                      BadArgs{"MissingSite", {"/nowhere/site.wss", "--to", "/tmp/x"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
