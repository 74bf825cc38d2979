// The publishing windows for SFTP, changed files and the site check: the
// profile dialog's SFTP choice, the findings shown before publishing, and a
// whole SFTP publish from the Publish dialog against a real OpenSSH server,
// twice.
#include "DialogShots.h"
#include "PublishTestSite.h"
#include "SftpTestServer.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include "publish/ui/wPublish.h"
#include "publish/ui/wPublishNewFTP.h"
#include "publish/ui/wPublishStatus.h"
#include "publish/ui/wSiteCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class PublishSftpDialogTest : public ::testing::Test {
protected:
    // fixture is built from env, so env must stay declared first.
    PublishSftpDialogTest() : fixture(env) {}

    TestEnvironment env;
    MessageRecorder messages;
    PublishTestSite fixture;
};

TEST_F(PublishSftpDialogTest, ProfileDialogOffersSftpWithAKeyFile) {
    TPublishProfiles list;
    TFTPSiteInfo record;
    // A new profile over an empty list. The defaults checked below are FTP on port 21.
    TfrmPublishNewSite dialog(record, list, -1);
    const auto& c = dialog.controls();
    EXPECT_EQ(c.security->itemText(3), "SFTP (SSH)");
    // Tab goes from the password to the security choice shown below it.
    EXPECT_EQ(c.password->nextInFocusChain(), c.security);
    EXPECT_FALSE(c.keyFile->isEnabled());
    EXPECT_EQ(c.port->value(), 21);
    // Index 3 is the SFTP entry. Choosing it moves the default port to 22, enables the key file
    // and disables passive, which applies only to FTP.
    c.security->setCurrentIndex(3);
    EXPECT_EQ(c.port->value(), 22); // the default port follows
    EXPECT_TRUE(c.keyFile->isEnabled());
    EXPECT_FALSE(c.passive->isEnabled());
    c.host->setText("ssh.example.test");
    c.keyFile->setText("/home/me/.ssh/id_ed25519");
    GrabDialog(dialog, "publish_profile_sftp");
    c.ok->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.Security, FtpSecurity::Sftp);
    EXPECT_EQ(record.Port, 22);
    EXPECT_EQ(record.KeyFile, "/home/me/.ssh/id_ed25519");

    // Back to FTP: the port goes back, a chosen port stays.
    TfrmPublishNewSite again(record, list, 0);
    EXPECT_EQ(again.controls().keyFile->text(), "/home/me/.ssh/id_ed25519");
    // Going back to FTP restores port 21 and drops the key file from the values.
    again.controls().security->setCurrentIndex(0);
    EXPECT_EQ(again.controls().port->value(), 21);
    EXPECT_TRUE(again.Values().KeyFile.isEmpty());
    again.controls().port->setValue(2121);
    // A port typed by hand is kept when the security changes; only the default port follows.
    again.controls().security->setCurrentIndex(3);
    EXPECT_EQ(again.controls().port->value(), 2121);

    // Publish.dat keeps the choice.
    list.Append(record);
    list.Save(env.folders().publishFile());
    // Saving and loading round-trips the security choice and the key file.
    EXPECT_EQ(TPublishProfiles::Load(env.folders().publishFile()).At(0), record);
}

TEST_F(PublishSftpDialogTest, FindingsComeBeforePublishingAndADoubleClickShowsTheComponent) {
    fixture.standard();
    // An empty alt on about's first component gives exactly one finding, the row checked below.
    fixture.site.PageAt(1)->ComponentAt(0)->SetAttr("alt", ""); // about's photo
    WriteAll(env.folders().configFile(), "[Publish]\r\nPublishType=0\r\n");
    const QString folder = env.tempPath("out");
    QDir().mkpath(folder);
    TfrmPublish dialog(&fixture.site, env.context(), fixture.sitePath);
    dialog.controls().localFolder->setText(folder);
    int shownPage = -1;
    QString shownComponent;
    // The check dialog calls this when a row is activated, with the page index and the component
    // id.
    dialog.selectComponent = [&](int page, const QString& id) {
        shownPage = page;
        shownComponent = id;
    };
    struct Step {
        const char* press; // "cancel", "anyway" or "double-click"
        bool published;
    } steps[] = {{"cancel", false}, {"double-click", false}, {"anyway", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.press);
        QStringList rows;
        QString proceedText;
        // The findings window comes through execDialog. dynamic_cast on a reference throws if
        // another dialog arrives.
        dialog.execDialog = [&](QDialog& d) {
            auto& check = dynamic_cast<TfrmSiteCheck&>(d);
            const auto& c = check.controls();
            for (int i = 0; i < c.list->topLevelItemCount(); ++i)
                rows << c.list->topLevelItem(i)->text(0) + "|" + c.list->topLevelItem(i)->text(1);
            // proceed is checked before use because the window opened by Check Site has no such
            // button.
            proceedText = c.proceed ? c.proceed->text() : QString();
            EXPECT_EQ(c.cancel->text(), "Cancel");
            if (QString(step.press) == "anyway")
                c.proceed->click();
            else if (QString(step.press) == "cancel")
                c.cancel->click();
            else
                check.activateRow(0);
            return d.result();
        };
        dialog.controls().publish->click();
        EXPECT_EQ(rows,
                  QStringList({"about|" + fixture.site.PageAt(1)->ComponentAt(0)->FileName()}));
        EXPECT_EQ(proceedText, "Publish anyway");
        EXPECT_EQ(QFile::exists(folder + "/index.html"), step.published);
    }
    EXPECT_EQ(shownPage, 1);
    EXPECT_EQ(shownComponent, fixture.site.PageAt(1)->ComponentAt(0)->Id());
}

TEST_F(PublishSftpDialogTest, CheckSiteButtonShowsTheFindingsWithClose) {
    fixture.standard();
    // An empty title on index's body gives one finding.
    fixture.site.PageAt(0)->SetBodyAttr("title", "");
    TfrmPublish dialog(&fixture.site, env.context(), fixture.sitePath);
    int rows = -1;
    dialog.execDialog = [&](QDialog& d) {
        auto& check = dynamic_cast<TfrmSiteCheck&>(d);
        rows = check.controls().list->topLevelItemCount();
        // Opened from Check Site there is no button to go ahead, and Cancel reads "Close".
        EXPECT_EQ(check.controls().proceed, nullptr);
        EXPECT_EQ(check.controls().cancel->text(), "Close");
        GrabDialog(check, "site_check");
        check.controls().cancel->click();
        return d.result();
    };
    dialog.controls().checkSite->click();
    EXPECT_EQ(rows, 1);
}

TEST_F(PublishSftpDialogTest, SftpPublishAsksAboutTheHostThenSendsOnlyWhatChanged) {
    if (!SshServerAvailable())
        GTEST_SKIP() << "openssh-server is not installed (scripts/setup.sh installs it)";
    SftpTestServer server;
    // The server picks its own port, which is used for the profile below.
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    TPublishProfiles list;
    TFTPSiteInfo p;
    p.Name = "SSH";
    p.Host = "127.0.0.1";
    p.Port = server.port();
    p.Security = FtpSecurity::Sftp;
    p.UserName = server.user();
    // The key file is locked with a passphrase, so the run must ask for it through askPassphrase.
    p.KeyFile = server.lockedKeyFile();
    list.Append(p);
    list.Save(env.folders().publishFile());
    fixture.standard();

    QStringList logs;
    QStringList passphraseAsked;
    // Each call builds a fresh Publish dialog over the same site and Publish.dat, and returns
    // whether it ended accepted.
    auto publishOnce = [&] {
        TfrmPublish dialog(&fixture.site, env.context(), fixture.sitePath);
        dialog.askPassphrase = [&](const QString& keyFile, QString& passphrase) {
            passphraseAsked << keyFile;
            passphrase = SftpTestServer::lockedKeyPassphrase();
            return true;
        };
        dialog.show();
        // Called with the status window before it runs. AllowModal lets it run modally under the
        // test.
        dialog.onStatusWindow = [&](TfrmPublishState& status) {
            AllowModal(&status);
            QObject::connect(&status.run(), &TPublishRun::finished, &status, [&] {
                // The zero-delay timer reads the log and presses Exit after the finished signal
                // has been delivered, not inside it.
                QTimer::singleShot(0, &status, [&] {
                    logs << status.controls().log->toPlainText();
                    status.controls().exit->click();
                });
            });
        };
        dialog.controls().publish->click();
        return dialog.result() == QDialog::Accepted;
    };
    // The one Yes answers the unknown host key question. A second question would find no Yes
    // queued.
    messages.prepareAnswer(MsgAnswer::Yes);
    ASSERT_TRUE(publishOnce()) << logs.join("\n---\n").toStdString();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts().first().contains("presents an unknown host key (SHA256:"));
    // The first run sends all five files, the backup among them.
    EXPECT_TRUE(logs.last().contains("\n5 files sent, 0 unchanged\n"));
    EXPECT_EQ(passphraseAsked, QStringList({server.lockedKeyFile()}));
    EXPECT_TRUE(server.exists("index.html"));
    EXPECT_TRUE(server.exists("images/logo.png"));

    // A word changes on the about page: that page and the backup go.
    fixture.site.PageAt(1)->SetBodyAttr("title", "About us");
    ASSERT_TRUE(publishOnce()) << logs.last().toStdString();
    EXPECT_EQ(messages.count(), 1); // the host is known now
    EXPECT_TRUE(logs.last().contains("\n2 files sent, 3 unchanged\n")) << logs.last().toStdString();
    EXPECT_TRUE(logs.last().contains("> put about.html"));
    EXPECT_FALSE(logs.last().contains("> put index.html"));
    EXPECT_TRUE(server.stored("about.html").contains("About us"));
}

} // namespace
