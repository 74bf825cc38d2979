// The Publish dialog and the profile dialog offscreen: profiles read from and
// written back to Publish.dat, the choices written to Config.Dat on Publish
// only, the destination and profile commands, page names, local publish.
#include "DialogShots.h"
#include "ModalSupport.h"
#include "PublishTestSite.h"
#include "TestSupport.h"

#include "app/IniFile.h"
#include "model/dwWebPage.h"
#include "publish/ui/wPublish.h"
#include "publish/ui/wPublishNewFTP.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PublishDialogTest : public ::testing::Test {
protected:
    // The fixture constructor takes env, and members are built in declaration order, so env must
    // stay declared above fixture for this to receive a built environment.
    PublishDialogTest() : fixture(env) {}

    // Tests write Publish.dat and Config.Dat before calling open(), because the profiles and the
    // remembered choices are already in the controls right after the dialog is built.
    void writePublishDat(const QByteArray& text) { WriteAll(env.folders().publishFile(), text); }
    void writeConfig(const QByteArray& text) { WriteAll(env.folders().configFile(), text); }
    // Assigning a new unique_ptr destroys any earlier dialog first. withSite false passes no site,
    // which the publish test uses to check that only the choices are written.
    TfrmPublish& open(bool withSite = true) {
        dialog = std::make_unique<TfrmPublish>(withSite ? &fixture.site : nullptr, env.context(),
                                               fixture.sitePath);
        return *dialog;
    }
    // Dereferences dialog, so it is valid only after open() and before dialog.reset().
    const TfrmPublish::Controls& c() const { return dialog->controls(); }
    // Returns the profile names in row order, which is also the order they take in Publish.dat.
    QStringList listTexts() const {
        QStringList out;
        for (int i = 0; i < c().profiles->count(); ++i)
            out << c().profiles->item(i)->text();
        return out;
    }
    // Gives -1 when the list has no selection, otherwise the row of the first selected item. A
    // current row alone does not count, since only selectedItems() is read.
    int selectedRow() const {
        const auto items = c().profiles->selectedItems();
        return items.isEmpty() ? -1 : c().profiles->row(items.first());
    }
    // Answers the profile dialog by filling it and pressing OK, recording the
    // name it proposed.
    void answerProfileDialog(const QString& name, const QString& host) {
        // execDialog stands in for running the profile dialog modally. The handler stays
        // installed, so one call to answerProfileDialog answers every later New or Modify until it
        // is replaced.
        dialog->execDialog = [this, name, host](QDialog& d) {
            auto& p = static_cast<TfrmPublishNewSite&>(d);
            // The text is read before any change, so proposed records what the dialog offered,
            // such as the next free "New Server" name.
            proposed << p.controls().name->text();
            // A null QString keeps the proposed name. An empty but non-null one would set an empty
            // name and be refused.
            if (!name.isNull())
                p.controls().name->setText(name);
            p.controls().host->setText(host);
            p.controls().ok->click();
            // Returning d.result() means a refused OK, which leaves the dialog not accepted,
            // reaches the Publish dialog as a failed exec, and nothing is added or renamed.
            return d.result();
        };
    }

    // Members are destroyed in reverse order, so dialog goes before fixture and env even though it
    // points at fixture.site and uses env's folders.
    TestEnvironment env;
    // Records each message box for checks and gives the answers queued with prepareAnswer to
    // questions.
    MessageRecorder messages;
    PublishTestSite fixture;
    // Held by pointer so that dialog.reset() can close it partway through a test, which is when
    // Publish.dat is written.
    std::unique_ptr<TfrmPublish> dialog;
    // Filled only by the answerProfileDialog handler, one entry per profile dialog it answers.
    QStringList proposed;
};

// Alpha sets every key. Beta has only UserName, so the dialog falls back to the section name for
// its host and to 21 for its port.
const QByteArray kTwoProfiles = "[Alpha]\r\nHost=ftp.alpha.test\r\nRemoteFolder=www\r\n"
                                "UserName=al\r\nPassword=pw\r\nPort=2121\r\nPassive=1\r\n"
                                "[Beta]\r\nUserName=bob\r\n";

TEST_F(PublishDialogTest, OpensWithTheProfilesAndTheRememberedChoices) {
    writePublishDat(kTwoProfiles);
    // PublishType=1 picks remote. SitePublish=0 and PublishAll=0 give the current-page and
    // html-only choices checked below.
    writeConfig("[Publish]\r\nPublishType=1\r\nLastChoice=beta\r\nLastPath=/tmp/out/\r\n"
                "Backup=0\r\nSitePublish=0\r\nPublishAll=0\r\n");
    fixture.standard();
    // Index 1 is "about", the page the page box shows first and EditedPage returns.
    fixture.site.CurrentPageIndex = 1;
    open();
    EXPECT_EQ(dialog->windowTitle(), "Publish");
    EXPECT_EQ(c().tabs->currentIndex(), 0);
    EXPECT_EQ(c().tabs->tabText(1), "Page Options");
    EXPECT_EQ(listTexts(), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(selectedRow(), 1);         // LastChoice, letter case ignored
    EXPECT_EQ(c().host->text(), "Beta"); // no Host key: the section name
    EXPECT_EQ(c().port->text(), "21");
    EXPECT_EQ(c().userName->text(), "bob");
    EXPECT_TRUE(c().remote->isChecked());
    EXPECT_FALSE(c().localFolder->isEnabled());
    EXPECT_FALSE(c().browse->isEnabled());
    EXPECT_TRUE(c().publish->isEnabled());
    EXPECT_TRUE(c().modify->isEnabled());
    EXPECT_TRUE(c().currentPage->isChecked());
    EXPECT_TRUE(c().htmlOnly->isChecked());
    EXPECT_FALSE(c().backup->isChecked());
    EXPECT_EQ(c().localFolder->text(), "/tmp/out/");
    EXPECT_EQ(c().subFolder->text(), "images");
    EXPECT_EQ(c().allFiles->text(), "Publish all files");
    EXPECT_EQ(c().htmlOnly->text(), "Publish html files only ");
    EXPECT_EQ(c().backup->text(), "Auto backup .wss file when publishing");
    // The page box lists the current page alone.
    ASSERT_EQ(c().pageBox->count(), 1);
    EXPECT_EQ(c().pageBox->currentText(), "about");
    EXPECT_EQ(c().extBox->currentText(), ".html");
    EXPECT_EQ(dialog->EditedPage(), fixture.site.PageAt(1));
    // Switching to all pages refills the box with both pages and shows the first one, "index".
    c().allPages->click();
    EXPECT_EQ(c().pageBox->count(), 2);
    EXPECT_EQ(c().pageBox->currentText(), "index");
    GrabDialog(*dialog, "publish");
}

TEST_F(PublishDialogTest, ARememberedProfileThatIsGoneSelectsNothing) {
    writePublishDat(kTwoProfiles);
    // No PublishType key is given, yet remote is checked below, so remote is the default.
    writeConfig("[Publish]\r\nLastChoice=Gamma\r\n");
    open();
    EXPECT_TRUE(c().remote->isChecked());
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(c().host->text(), "");
    EXPECT_FALSE(c().publish->isEnabled());
    EXPECT_FALSE(c().modify->isEnabled());
    EXPECT_FALSE(c().remove->isEnabled());
    // New needs no selected profile, unlike Publish, Modify and Delete.
    EXPECT_TRUE(c().newProfile->isEnabled());
}

// A profile chosen with the mouse or the arrow keys shows its details and
// enables the profile commands, as one chosen when the dialog opens does.
TEST_F(PublishDialogTest, AProfileChosenByMouseOrKeyShowsItsDetails) {
    writePublishDat(kTwoProfiles);
    writeConfig("[Publish]\r\nPublishType=1\r\nLastChoice=Alpha\r\n");
    open();
    // Showing the dialog lays out the list so that visualItemRect gives a point a mouse click can
    // hit.
    dialog->show();
    ASSERT_EQ(selectedRow(), 0);
    QListWidget* list = c().profiles;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(c().host->text(), "Beta");
    EXPECT_EQ(c().userName->text(), "bob");
    EXPECT_TRUE(c().publish->isEnabled());
    EXPECT_TRUE(c().modify->isEnabled());
    EXPECT_TRUE(c().remove->isEnabled());
    // Up from row 1 moves the selection to row 0. The details follow keyboard moves as they follow
    // clicks.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(c().host->text(), "ftp.alpha.test");
    EXPECT_EQ(c().port->text(), "2121");
    EXPECT_TRUE(c().publish->isEnabled());
    // Ctrl+click takes the selection away: nothing to publish to.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(c().host->text(), "");
    EXPECT_FALSE(c().publish->isEnabled());
    EXPECT_FALSE(c().modify->isEnabled());
}

TEST_F(PublishDialogTest, LocalModeEnablesPublishByTheFolderText) {
    writePublishDat(kTwoProfiles);
    // An empty LastPath leaves the folder box empty, so Publish starts disabled in local mode.
    writeConfig("[Publish]\r\nPublishType=0\r\nLastPath=\r\n");
    open();
    EXPECT_TRUE(c().local->isChecked());
    EXPECT_TRUE(c().localFolder->isEnabled());
    EXPECT_FALSE(c().profiles->isEnabled());
    EXPECT_FALSE(c().newProfile->isEnabled());
    EXPECT_FALSE(c().publish->isEnabled());
    // Publish is enabled from the folder text alone, checked on each change; the folder need not
    // exist yet.
    c().localFolder->setText("/somewhere");
    EXPECT_TRUE(c().publish->isEnabled());
    c().localFolder->clear();
    EXPECT_FALSE(c().publish->isEnabled());
    // With no LastChoice the first profile was selected on opening, and that selection is still in
    // place when remote is chosen again.
    c().remote->click();
    EXPECT_EQ(dialog->PublishType(), 1);
    EXPECT_TRUE(c().profiles->isEnabled());
    EXPECT_FALSE(c().localFolder->isEnabled());
    EXPECT_EQ(selectedRow(), 0); // the first entry, selected on opening
    EXPECT_TRUE(c().publish->isEnabled());
}

TEST_F(PublishDialogTest, NewProfilesProposeFreeNamesAndAreWrittenWhenTheDialogCloses) {
    // No Publish.dat exists, so the list starts empty and every name below is proposed against the
    // dialog's own additions.
    open();
    // The same handler answers the first two clicks, leaving the proposed names, so each proposal
    // is the lowest free suffix: "New Server", then "New Server1".
    answerProfileDialog(QString(), "h1.test");
    c().newProfile->click();
    c().newProfile->click();
    answerProfileDialog(QString(), "h3.test");
    c().newProfile->click();
    EXPECT_EQ(proposed, QStringList({"New Server", "New Server1", "New Server2"}));
    EXPECT_EQ(listTexts(), QStringList({"New Server", "New Server1", "New Server2"}));
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(c().host->text(), "h3.test");
    // New profiles live only in the dialog until it closes.
    EXPECT_FALSE(QFile::exists(env.folders().publishFile()));

    c().cancel->click(); // Publish.dat is written however the dialog closes
    const TPublishProfiles saved = TPublishProfiles::Load(env.folders().publishFile());
    ASSERT_EQ(saved.Count(), 3);
    EXPECT_EQ(saved.At(2).Host, "h3.test");
    // Config.Dat is written only by Publish, so Cancel leaves it absent.
    EXPECT_FALSE(QFile::exists(env.folders().configFile())); // no Publish keys on Cancel
}

TEST_F(PublishDialogTest, ACancelledNewProfileAddsNothing) {
    open();
    // The host is filled so that only Cancel, and not an empty-host refusal, keeps the profile
    // out.
    dialog->execDialog = [](QDialog& d) {
        static_cast<TfrmPublishNewSite&>(d).controls().host->setText("x");
        static_cast<TfrmPublishNewSite&>(d).controls().cancel->click();
        return d.result();
    };
    c().newProfile->click();
    EXPECT_EQ(c().profiles->count(), 0);
    // Destroying the dialog writes Publish.dat, and it holds no profiles.
    dialog.reset();
    EXPECT_EQ(TPublishProfiles::Load(env.folders().publishFile()).Count(), 0);
}

struct ProfileCheckCase {
    const char* name;
    const char* host;
    const char* message; // '' when OK is taken
};

class ProfileDialogChecks : public ::testing::TestWithParam<ProfileCheckCase> {};

// TestWithParam gives no shared fixture, so each case builds its own environment and message
// recorder.
TEST_P(ProfileDialogChecks, RefusesOrStores) {
    const ProfileCheckCase& k = GetParam();
    TestEnvironment env;
    MessageRecorder messages;
    TPublishProfiles list;
    TFTPSiteInfo alpha;
    alpha.Name = "Alpha";
    alpha.Host = "a";
    list.Append(alpha);
    TFTPSiteInfo record;
    // -1 marks a new profile. The list holds only Alpha, so "New Server" is free and is proposed.
    TfrmPublishNewSite d(record, list, -1);
    EXPECT_EQ(d.windowTitle(), "Remote Site Settings");
    EXPECT_EQ(d.controls().name->text(), "New Server");
    EXPECT_EQ(d.controls().port->value(), 21);
    // The port box allows up to 99999, past the 65535 a TCP port can have.
    EXPECT_EQ(d.controls().port->maximum(), 99999);
    EXPECT_FALSE(d.controls().passive->isChecked());
    d.controls().name->setText(k.name);
    d.controls().host->setText(k.host);
    d.controls().port->setValue(2121);
    d.controls().password->setText("pw");
    d.controls().passive->setChecked(true);
    d.controls().ok->click();
    // An empty expected message means OK must be taken with no message shown.
    if (QString(k.message).isEmpty()) {
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(messages.count(), 0);
        EXPECT_EQ(record.Name, k.name);
        EXPECT_EQ(record.Host, k.host);
        EXPECT_EQ(record.Port, 2121);
        EXPECT_EQ(record.Password, "pw");
        EXPECT_TRUE(record.Passive);
    } else {
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(messages.texts(), QStringList({k.message}));
        // On refusal nothing is copied into record, so it still equals a default TFTPSiteInfo.
        EXPECT_EQ(record, TFTPSiteInfo()); // untouched
    }
}

// The second case has both fields empty and gets the name message, so the name is checked before
// the host. "ALPHA" clashes with "Alpha", so duplicate names are found ignoring case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDialogChecks,
    ::testing::Values(ProfileCheckCase{"", "h", "The profile name should not be empty.\r\n"},
                      ProfileCheckCase{"", "", "The profile name should not be empty.\r\n"},
                      ProfileCheckCase{"Mine", "", "The host name should not be empty.\r\n"},
                      ProfileCheckCase{
                          "ALPHA", "h",
                          "The profile name you specified is already in use. \r\nPlease try a "
                          "different profile name!\r\n"},
                      ProfileCheckCase{"Mine", "ftp.mine.test", ""}));

TEST_F(PublishDialogTest, ModifyRenamesTheEntryAndRefusesAnotherProfilesName) {
    writePublishDat(kTwoProfiles);
    open();
    // Selecting row 1 makes Beta the profile that the double-click below opens for change.
    c().profiles->setCurrentRow(1);
    answerProfileDialog("Gamma", "g.test");
    // A double-click on an entry opens the same profile dialog as Modify.
    Q_EMIT c().profiles->itemDoubleClicked(c().profiles->item(1));
    EXPECT_EQ(proposed, QStringList({"Beta"})); // the record's own fields
    EXPECT_EQ(listTexts(), QStringList({"Alpha", "Gamma"}));
    EXPECT_EQ(c().host->text(), "g.test");

    // Two profiles of one name would be one INI section.
    dialog->execDialog = [this](QDialog& d) {
        auto& p = static_cast<TfrmPublishNewSite&>(d);
        p.controls().name->setText("alpha");
        p.controls().ok->click();
        EXPECT_NE(d.result(), QDialog::Accepted);
        p.controls().cancel->click();
        return d.result();
    };
    // Modify works on the selected entry, now Gamma. Its refused rename leaves both names and
    // shows one message.
    c().modify->click();
    EXPECT_EQ(listTexts(), QStringList({"Alpha", "Gamma"}));
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(PublishDialogTest, DeleteAsksAndSelectsTheNeighbour) {
    // Adding Gamma gives three entries, so deleting from the end, from the front and the last one
    // left can all be traced.
    writePublishDat(kTwoProfiles + "[Gamma]\r\nHost=g\r\n");
    open();
    c().profiles->setCurrentRow(2);
    // The question is answered No, so the entry stays. The text below quotes the profile name.
    messages.prepareAnswer(MsgAnswer::No);
    c().remove->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts().first(),
              "Are you sure you want to delete the remote site settings \r\n\"Gamma\"");
    EXPECT_TRUE(messages.messages().front().question);
    EXPECT_EQ(c().profiles->count(), 3);

    messages.prepareAnswer(MsgAnswer::Yes);
    c().remove->click(); // the last one: the new last is selected
    EXPECT_EQ(listTexts(), QStringList({"Alpha", "Beta"}));
    // Deleting the last row selects the new last row: 2 rows remain, so row 1.
    EXPECT_EQ(selectedRow(), 1);
    c().profiles->setCurrentRow(0);
    messages.prepareAnswer(MsgAnswer::Yes);
    c().remove->click(); // the same position
    EXPECT_EQ(listTexts(), QStringList({"Beta"}));
    // Deleting row 0 of Alpha, Beta moves Beta into row 0, which is then selected and shown.
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(c().host->text(), "Beta");
    messages.prepareAnswer(MsgAnswer::Yes);
    c().remove->click(); // the only one: nothing left selected
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_FALSE(c().publish->isEnabled());
    EXPECT_FALSE(c().remove->isEnabled());
    dialog.reset();
    // With every profile deleted, Publish.dat is still written, holding nothing but whitespace.
    EXPECT_EQ(ReadAll(env.folders().publishFile()).trimmed(), QByteArray());
}

TEST_F(PublishDialogTest, PublishWritesTheChoicesKeepingOtherKeys) {
    writePublishDat(kTwoProfiles);
    writeConfig("[Editor]\r\nShowGrid=1\r\n");
    // No site is open, so Publish writes the choices and publishes nothing.
    open(false);
    c().profiles->setCurrentRow(0);
    c().currentPage->click();
    c().htmlOnly->click();
    // setChecked sets the box directly, while the two radio choices are clicked.
    c().backup->setChecked(false);
    c().localFolder->setText("/x/y/");
    c().publish->click(); // no site open: only the choices are written
    const IniFile ini = IniFile::load(env.folders().configFile());
    EXPECT_EQ(ini.readInt("Publish", "PublishType", -1), 1);
    EXPECT_EQ(ini.readString("Publish", "LastChoice", "?"), "Alpha");
    EXPECT_EQ(ini.readString("Publish", "LastPath", "?"), "/x/y/");
    EXPECT_FALSE(ini.readBool("Publish", "Backup", true));
    EXPECT_FALSE(ini.readBool("Publish", "SitePublish", true));
    EXPECT_FALSE(ini.readBool("Publish", "PublishAll", true));
    // Config.Dat is rewritten keeping sections other than Publish.
    EXPECT_TRUE(ini.readBool("Editor", "ShowGrid", false));

    c().local->click();
    c().publish->click();
    // In local mode LastChoice holds the folder path instead of a profile name.
    EXPECT_EQ(IniFile::load(env.folders().configFile()).readString("Publish", "LastChoice", "?"),
              "/x/y/");
}

TEST_F(PublishDialogTest, PageBoxRenamesAtOnceAndRefusesATakenName) {
    // The standard site has the pages "index" and "about".
    fixture.standard();
    open();
    // Page 1 of the tabs holds the page and extension boxes.
    c().tabs->setCurrentIndex(1);
    QLineEdit* edit = c().pageBox->lineEdit();
    edit->clear();
    // Each keystroke renames the page at once, so after the last key the page is "Home".
    QTest::keyClicks(edit, "Home");
    EXPECT_EQ(fixture.site.PageAt(0)->Name(), "Home");
    EXPECT_TRUE(dialog->NameChanged());
    EXPECT_EQ(c().pageBox->itemText(0), "index"); // stale until the list opens
    // Opening the list refills its items from the current page names. Afterwards no item is
    // current, though the text stays.
    c().pageBox->showPopup();
    c().pageBox->hidePopup();
    EXPECT_EQ(c().pageBox->itemText(0), "Home");
    EXPECT_EQ(c().pageBox->currentIndex(), -1);
    EXPECT_EQ(c().pageBox->currentText(), "Home");
    EXPECT_EQ(dialog->EditedPage(), fixture.site.PageAt(0));

    // setText is programmatic. The rename below comes from the keys that follow.
    edit->setText("Hom");
    QTest::keyClicks(edit, "e2");
    EXPECT_EQ(fixture.site.PageAt(0)->Name(), "Home2");
    messages.clear();
    edit->setText("Abou");
    // The clash is found ignoring case, since the other page is named "about". The message is
    // shown and the page keeps "Home2".
    QTest::keyClick(edit, Qt::Key_T); // "About" belongs to the other page
    EXPECT_EQ(messages.texts(), QStringList({"The new page name you selected is already in "
                                             "use.\r\nPlease try a different name."}));
    EXPECT_EQ(fixture.site.PageAt(0)->Name(), "Home2");
    // The refused text stays in the box, so box and page name differ here.
    EXPECT_EQ(c().pageBox->currentText(), "About");

    c().cancel->click(); // Cancel does not undo the names
    EXPECT_EQ(fixture.site.PageAt(0)->Name(), "Home2");
    EXPECT_TRUE(dialog->NameChanged());
}

TEST_F(PublishDialogTest, ExtensionBoxStoresADottedExtension) {
    fixture.standard();
    open();
    // Item 3 is ".php" and item 4 ".asp"; the index set below picks ".php".
    EXPECT_EQ(c().extBox->count(), 5);
    EXPECT_EQ(c().extBox->itemText(4), ".asp");
    EXPECT_FALSE(dialog->NameChanged()); // showing the default changes nothing
    // The page stores no extension, while the box shows ".html", as checked on opening.
    EXPECT_EQ(fixture.site.PageAt(0)->Ext(), "");
    // The dialog is shown so the extension edit can take focus before its focus-out event.
    dialog->show();
    c().tabs->setCurrentIndex(1);
    QLineEdit* edit = c().extBox->lineEdit();
    edit->setFocus();
    edit->clear();
    // Typing "htm" stores ".htm": the dot is added to what is stored while typing.
    QTest::keyClicks(edit, "htm");
    EXPECT_EQ(fixture.site.PageAt(0)->Ext(), ".htm");
    EXPECT_TRUE(dialog->NameChanged());
    QFocusEvent leave(QEvent::FocusOut); // leaving the box dots its text
    QApplication::sendEvent(edit, &leave);
    EXPECT_EQ(c().extBox->currentText(), ".htm");
    // Choosing a list item stores it at once, like typing.
    c().extBox->setCurrentIndex(3);
    EXPECT_EQ(fixture.site.PageAt(0)->Ext(), ".php");
    // Another page shows its own extension.
    c().pageBox->setCurrentIndex(1);
    // Only activated, not a programmatic index change, loads the chosen page's extension into the
    // box.
    Q_EMIT c().pageBox->activated(1);
    EXPECT_EQ(c().extBox->currentText(), ".html");
    EXPECT_EQ(fixture.site.PageAt(1)->Ext(), "");
}

TEST_F(PublishDialogTest, LocalPublishAsksForAMissingFolderAndWritesTheSite) {
    // An unsaved site is backed up under the name untitled.wss, as checked below.
    fixture.standard(false); // never saved
    writeConfig("[Publish]\r\nPublishType=0\r\n");
    open();
    const QString folder = env.tempPath("out/deep");
    c().localFolder->setText(folder);
    messages.prepareAnswer(MsgAnswer::No);
    // Before publishing, the missing folder is asked about. Answering No keeps the dialog open and
    // creates nothing.
    c().publish->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts().first(), "The following directory does not exist:\r\n" + folder +
                                            "\r\n\r\nWould you like to create it now?");
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(env.folders().configFile())); // the keys are saved first

    messages.prepareAnswer(MsgAnswer::Yes);
    // Yes creates the whole path, including the missing "out" folder, then writes every page, the
    // images and the backup.
    c().publish->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(folder + "/index.html"));
    EXPECT_TRUE(QFile::exists(folder + "/about.html"));
    EXPECT_TRUE(QFile::exists(folder + "/images/logo.png"));
    EXPECT_TRUE(QFile::exists(folder + "/untitled.wss"));
    EXPECT_EQ(messages.count(), 2); // no completion message
}

TEST_F(PublishDialogTest, LocalPublishOfTheCurrentPageHtmlOnly) {
    fixture.standard();
    fixture.site.CurrentPageIndex = 1;
    // Backup=0 leaves out the .wss file.
    writeConfig("[Publish]\r\nPublishType=0\r\nBackup=0\r\n");
    open();
    const QString folder = env.tempPath("out2");
    QDir().mkpath(folder);
    c().localFolder->setText(folder);
    c().currentPage->click();
    c().htmlOnly->click();
    // Current page and html only together give just the current page's html file: no images folder
    // and no backup.
    c().publish->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"about.html"}));
}

TEST_F(PublishDialogTest, TheCommandReportsRenamedPagesAndKeepsTheProfiles) {
    writePublishDat(kTwoProfiles);
    fixture.standard();
    // The handler runs when the command opens the Publish dialog modally. It appends "2" to the
    // page name and closes with the close box.
    const ModalWait publish = OnNextModal<TfrmPublish>([](TfrmPublish& d) {
        d.controls().currentPage->click();
        EXPECT_EQ(d.controls().pageBox->currentText(), "about"); // the editor's page
        QTest::keyClicks(d.controls().pageBox->lineEdit(), "2");
        d.controls().tabs->setCurrentIndex(1);
        GrabDialog(d, "publish_pages");
        d.close(); // the close box
    });
    // The command is given page index 1, which the dialog shows first. It returns true when a page
    // was renamed.
    EXPECT_TRUE(RunPublishCommand(nullptr, fixture.site, 1, env.context(), fixture.sitePath));
    EXPECT_TRUE(publish.seen());
    EXPECT_EQ(fixture.site.PageAt(1)->Name(), "about2");
    // Publish.dat is rewritten on close with both profiles kept.
    EXPECT_EQ(TPublishProfiles::Load(env.folders().publishFile()).Count(), 2);
    // Closed without Publish, so no choices are saved.
    EXPECT_FALSE(QFile::exists(env.folders().configFile()));

    OnNextModal<TfrmPublish>([](TfrmPublish& d) { d.close(); });
    // Nothing was changed this time, so the command returns false.
    EXPECT_FALSE(RunPublishCommand(nullptr, fixture.site, 0, env.context(), fixture.sitePath));
}

TEST_F(PublishDialogTest, ProfileDialogShowsARecordToModify) {
    // No file is read, so the list starts empty before the record is added.
    TPublishProfiles list = TPublishProfiles::Load(QString());
    TFTPSiteInfo record;
    record.Name = "Alpha";
    record.Host = "ftp://ftp.alpha.test";
    record.Port = 2121;
    record.RemoteFolder = "www";
    record.UserName = "al";
    record.Password = "pw";
    record.Passive = true;
    // Every field is set, including a scheme on the host and a non-default security, so Values()
    // below proves each one is shown and read back.
    record.Security = FtpSecurity::ExplicitTls;
    list.Append(record);
    // Index 0 is the record's own position in the list. The profile dialog is built over
    // list.At(0) and writes into it only on OK.
    TfrmPublishNewSite d(list.At(0), list, 0);
    EXPECT_FALSE(d.IsNewProfile());
    EXPECT_EQ(d.Values(), record);
    EXPECT_EQ(d.controls().password->echoMode(), QLineEdit::Password);
    GrabDialog(d, "publish_profile");
    d.controls().userName->setText("changed");
    d.controls().cancel->click();
    // The changed user name is not copied on Cancel.
    EXPECT_EQ(list.At(0).UserName, "al"); // Cancel leaves the record
    TfrmPublishNewSite again(list.At(0), list, 0);
    again.controls().port->setValue(990);
    // Because the record sits at index 0, its own "Alpha" does not count as taken.
    again.controls().ok->click(); // its own name is no conflict
    EXPECT_EQ(again.result(), QDialog::Accepted);
    // OK wrote straight into the record held by the list.
    EXPECT_EQ(list.At(0).Port, 990);
    EXPECT_EQ(messages.count(), 0);
}

} // namespace
