// The status window over a real publish to the pyftpdlib test server, opened
// from the Publish dialog: the log lines shown, the progress, the final state
// of Stop and Exit, Stop itself, and what Exit or the close box do to the
// Publish dialog.
#include "DialogShots.h"
#include "FtpTestServer.h"
#include "ModalSupport.h"
#include "PublishTestSite.h"
#include "TestSupport.h"

#include "publish/ui/wPublish.h"
#include "publish/ui/wPublishStatus.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class PublishStatusTest : public ::testing::Test {
protected:
    PublishStatusTest() : fixture(env) {}

    // Reports the failure through ADD_FAILURE and returns false, so ASSERT_TRUE at the caller
    // stops the test.
    bool startServer(const FtpServerOptions& o = FtpServerOptions()) {
        if (!server.start(o)) {
            ADD_FAILURE() << server.error().toStdString();
            return false;
        }
        // The profile's RemoteFolder is "www", so it is made under the server root before any run.
        QDir().mkpath(server.root() + "/www");
        TPublishProfiles list;
        TFTPSiteInfo p;
        p.Name = "Test";
        // The host keeps a scheme prefix in upper case, and the run still reaches 127.0.0.1.
        p.Host = "FTP://127.0.0.1";
        p.Port = server.port();
        p.RemoteFolder = "www";
        p.UserName = "user";
        p.Password = "secret";
        p.Passive = true;
        list.Append(p);
        // Saved before the dialog opens, so the dialog lists this single profile and selects it.
        list.Save(env.folders().publishFile());
        return true;
    }
    // The log text split into lines; a trailing blank line shows up as an empty entry.
    QStringList shownLog() const { return statusLog.split('\n'); }

    TestEnvironment env;
    MessageRecorder messages;
    FtpTestServer server;
    PublishTestSite fixture;
    QString statusLog;
    // Each flag starts at the opposite of what the tests expect, so a callback that never ran
    // fails the checks.
    bool stopEnabled = true, exitEnabled = false, visibleWhileRunning = true, exitDuringRun = true;
    // -1 cannot be a real bar value.
    int progress = -1, progressMax = -1;
};

TEST_F(PublishStatusTest, ARunToTheEndShowsTheConversationAndExitClosesBoth) {
    ASSERT_TRUE(startServer());
    fixture.standard();
    TfrmPublish dialog(&fixture.site, env.context(), fixture.sitePath);
    dialog.show();
    dialog.onStatusWindow = [&](TfrmPublishState& status) {
        AllowModal(&status); // the test drives the status window itself
        EXPECT_EQ(status.windowTitle(), "Publish State");
        EXPECT_EQ(status.controls().stop->text(), "&Stop");
        EXPECT_EQ(status.controls().exit->text(), "&Exit");
        // Exit is sampled at the first log line, while the run has only just begun.
        QObject::connect(&status.run(), &TPublishRun::logLine, &status, [&](const QString& l) {
            if (l == "Preparing to Connect ...")
                exitDuringRun = status.controls().exit->isEnabled();
        });
        QObject::connect(&status.run(), &TPublishRun::finished, &status, [&] {
            // The zero-delay timer lets the finished signal complete before the window state is
            // read and Exit pressed.
            QTimer::singleShot(0, &status, [&] {
                // Read from inside the run, when the Publish dialog should be hidden.
                visibleWhileRunning = dialog.isVisible();
                statusLog = status.controls().log->toPlainText();
                stopEnabled = status.controls().stop->isEnabled();
                exitEnabled = status.controls().exit->isEnabled();
                progress = status.controls().progress->value();
                progressMax = status.controls().progress->maximum();
                GrabDialog(status, "publish_state");
                status.controls().exit->click();
            });
        });
    };
    // Returns only after the status window has closed, so all the captured values are set.
    dialog.controls().publish->click();
    EXPECT_FALSE(visibleWhileRunning); // the dialog hides during the run
    EXPECT_FALSE(exitDuringRun);
    const QStringList log = shownLog();
    ASSERT_GE(log.size(), 4) << statusLog.toStdString();
    EXPECT_EQ(log.first(), "Preparing to Connect ...");
    // The password is shown masked, and the check below confirms its text never appears.
    EXPECT_TRUE(log.contains("> PASS *******"));
    EXPECT_FALSE(statusLog.contains("secret"));
    // The log ends with a blank line and then the completion line, whose trailing space is kept.
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({"", "Publishing Completed ! "}));
    EXPECT_FALSE(stopEnabled);
    EXPECT_TRUE(exitEnabled);
    // A completed run leaves the bar at its maximum. More than five steps are counted for the four
    // files.
    EXPECT_EQ(progressMax, progress);
    EXPECT_GT(progressMax, 5);
    EXPECT_EQ(dialog.result(), QDialog::Accepted); // Exit closes the Publish dialog too
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(server.exists("www/index.html"));
    EXPECT_TRUE(server.exists("www/about.html"));
    EXPECT_TRUE(server.exists("www/mysite.wss"));
    EXPECT_TRUE(server.exists("www/images/logo.png"));
}

TEST_F(PublishStatusTest, StopEndsTheRunFailedAndTheCloseBoxReturnsToTheDialog) {
    FtpServerOptions so;
    // The read limit slows the server, so the 2 MiB image is still uploading when Stop is pressed.
    so.readLimit = 200000;
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    const QString big = env.tempPath("pictures/big.png");
    WriteAll(big, QByteArray(2 * 1024 * 1024, 'z'));
    fixture.addImage(fixture.site.PageAt(0), big);
    TfrmPublish dialog(&fixture.site, env.context(), fixture.sitePath);
    // Backup is off, so the run ends after the pages and images.
    dialog.controls().backup->setChecked(false);
    dialog.show();
    bool stopped = false;
    dialog.onStatusWindow = [&](TfrmPublishState& status) {
        AllowModal(&status); // the test drives the status window itself
        QObject::connect(&status.run().session(), &FtpSession::progress, &status,
                         [&](qint64 sent, qint64 total) {
                             // Stop is pressed once, on the first progress report for the 2 MiB
                             // file that shows bytes sent.
                             if (!stopped && total == 2 * 1024 * 1024 && sent > 0) {
                                 stopped = true;
                                 status.controls().stop->click();
                             }
                         });
        QObject::connect(&status.run(), &TPublishRun::finished, &status, [&] {
            QTimer::singleShot(0, &status, [&] {
                statusLog = status.controls().log->toPlainText();
                stopEnabled = status.controls().stop->isEnabled();
                exitEnabled = status.controls().exit->isEnabled();
                progress = status.controls().progress->value();
                // The close box, unlike Exit, returns to the Publish dialog, which is shown again.
                status.close(); // the close box
            });
        });
    };
    dialog.controls().publish->click();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(statusLog.endsWith("\nPublishing Failed ! ")) << statusLog.toStdString();
    EXPECT_FALSE(stopEnabled);
    EXPECT_TRUE(exitEnabled);
    // A failed run leaves the bar at zero.
    EXPECT_EQ(progress, 0);
    EXPECT_TRUE(dialog.isVisible()); // shown again, not closed
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The server's wire log has no QUIT: the run broke the connection off instead of logging out.
    EXPECT_FALSE(server.wire({"QUIT"}).contains("QUIT")); // aborted, not logged out
}

TEST_F(PublishStatusTest, ClosingTheWindowDuringARunStopsIt) {
    FtpServerOptions so;
    so.readLimit = 200000;
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    const QString big = env.tempPath("pictures/big.png");
    WriteAll(big, QByteArray(2 * 1024 * 1024, 'y'));
    fixture.addImage(fixture.site.PageAt(0), big);
    // The status window is built straight from run options, with no Publish dialog around it.
    TPublishRunOptions o;
    o.profile = TPublishProfiles::Load(env.folders().publishFile()).At(0);
    o.imageFolder = "images";
    o.siteFilePath = fixture.sitePath;
    o.workFolder = env.folders().workFolder;
    o.backup = false;
    TfrmPublishState status(fixture.site, o);
    AllowModal(&status);
    bool closed = false;
    QObject::connect(&status.run().session(), &FtpSession::progress, &status,
                     [&](qint64 sent, qint64) {
                         // Fires once, at the first progress report with bytes sent while the run
                         // is in phase 2.
                         if (!closed && sent > 0 && status.run().phase() == 2) {
                             closed = true;
                             status.reject(); // Escape or the close box
                         }
                     });
    // exec returns once the rejected window closes. By then the run has ended as failed and is
    // disconnected.
    const int result = status.exec();
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(status.run().hasEnded());
    EXPECT_FALSE(status.run().succeeded());
    EXPECT_FALSE(status.run().session().isConnected());
    EXPECT_EQ(status.run().log().last(), "Publishing Failed ! ");
}

TEST_F(PublishStatusTest, AWrongPasswordFailsTheRunWithTheBarAtZero) {
    FtpServerOptions so;
    // The server expects another password, so the login fails.
    so.password = "other";
    ASSERT_TRUE(startServer(so));
    fixture.standard();
    TPublishRunOptions o;
    o.profile = TPublishProfiles::Load(env.folders().publishFile()).At(0);
    o.imageFolder = "images";
    o.siteFilePath = fixture.sitePath;
    o.workFolder = env.folders().workFolder;
    TfrmPublishState status(fixture.site, o);
    AllowModal(&status);
    EXPECT_TRUE(status.controls().log->isReadOnly());
    QObject::connect(&status.run(), &TPublishRun::finished, &status, [&] {
        QTimer::singleShot(0, &status, [&] {
            statusLog = status.controls().log->toPlainText();
            progress = status.controls().progress->value();
            exitEnabled = status.controls().exit->isEnabled();
            stopEnabled = status.controls().stop->isEnabled();
            status.controls().exit->click();
        });
    });
    // Exit closes the window with TfrmPublishState::ExitResult instead of Accepted or Rejected.
    EXPECT_EQ(status.exec(), TfrmPublishState::ExitResult);
    const QStringList log = shownLog();
    ASSERT_GE(log.size(), 3) << statusLog.toStdString();
    // The last three lines are the connection error, a blank line and the failure line.
    EXPECT_EQ(
        log.mid(log.size() - 3),
        QStringList({"Unable to establish a connection to server: ", "", "Publishing Failed ! "}));
    EXPECT_TRUE(log.contains("> PASS *******"));
    EXPECT_EQ(progress, 0);
    EXPECT_TRUE(exitEnabled);
    EXPECT_FALSE(stopEnabled);
    // The login failed, so nothing reached the server.
    EXPECT_FALSE(server.exists("www/index.html"));
}

} // namespace
