// Server profiles in Publish.dat, the profile dialog's checks and default
// names, the publish choices in Config.Dat and the page name rules.
#include "PublishTestSite.h"
#include "TestSupport.h"

#include "model/dwWebPage.h"
#include "publish/cwPublishPages.h"
#include "publish/cwPublishProfiles.h"

#include <gtest/gtest.h>

namespace {

// Builds a profile with only its name and host set. Every other field keeps its default, which the
// save test shows as empty texts, Port 21 and Passive off.
TFTPSiteInfo Profile(const QString& name, const QString& host = "ftp.example.com") {
    TFTPSiteInfo p;
    p.Name = name;
    p.Host = host;
    return p;
}

// Gives each test its own Publish.dat inside the environment's temporary folder, so saves never
// touch a real profile file.
class ProfilesTest : public ::testing::Test {
protected:
    QString path() const { return env.tempPath("Publish.dat"); }
    TestEnvironment env;
};

// Pins the exact bytes of a save. Each profile becomes a bracketed section in list order, with the
// keys Host, RemoteFolder, UserName, Password, Port and Passive in that order, CRLF line ends, and
// Passive written as 1 or 0.
TEST_F(ProfilesTest, WrittenWithTheKeysInTheirOrder) {
    TPublishProfiles list;
    TFTPSiteInfo home = Profile("Home", "ftp://home.example.org");
    home.RemoteFolder = "public_html";
    home.UserName = "me";
    // The '=' and ';' in the password show that values are written raw, with no quoting, and still
    // read back equal.
    home.Password = "p=w;d";
    home.Port = 2121;
    home.Passive = true;
    list.Append(home);
    list.Append(Profile("Work", "work.example.com"));
    list.Save(path());
    EXPECT_EQ(ReadAll(path()), "[Home]\r\n"
                               "Host=ftp://home.example.org\r\n"
                               "RemoteFolder=public_html\r\n"
                               "UserName=me\r\n"
                               "Password=p=w;d\r\n"
                               "Port=2121\r\n"
                               "Passive=1\r\n"
                               "[Work]\r\n"
                               "Host=work.example.com\r\n"
                               "RemoteFolder=\r\n"
                               "UserName=\r\n"
                               "Password=\r\n"
                               "Port=21\r\n"
                               "Passive=0\r\n");
    // Reading the saved file must give profiles equal to the appended ones, so Save followed by
    // Load loses nothing for these fields.
    const TPublishProfiles back = TPublishProfiles::Load(path());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.At(0), home);
    EXPECT_EQ(back.At(1), Profile("Work", "work.example.com"));
}

// Section names match without regard to case. "[site]" and the later "[Site]" are the same profile
// as the first block, so the list keeps two profiles in first-seen order.
TEST_F(ProfilesTest, ARepeatedSectionIsListedOnceSoAnEditSurvivesSaving) {
    WriteAll(path(), "[Site]\r\nHost=first.example.com\r\n"
                     "[Other]\r\nHost=other.example.com\r\n"
                     "[site]\r\nHost=second.example.com\r\n"
                     "[Site]\r\nHost=third.example.com\r\n");
    TPublishProfiles list = TPublishProfiles::Load(path());
    ASSERT_EQ(list.Count(), 2);
    // The first block of a repeated name wins: first.example.com, not the hosts of the later
    // blocks.
    EXPECT_EQ(list.At(0), Profile("Site", "first.example.com"));
    EXPECT_EQ(list.At(1), Profile("Other", "other.example.com"));
    // At gives write access here, so the edit changes the stored profile. Since only one [Site]
    // section is written back, no later duplicate can override the edit on the next load.
    list.At(0).Host = "edited.example.com";
    list.Save(path());
    const TPublishProfiles back = TPublishProfiles::Load(path());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.At(0), Profile("Site", "edited.example.com"));
}

// A section without a Host key takes its section name as the host, and so does an empty Host
// value. A Port of "abc" reads as 21, and absent Passive and Security read as off and None.
TEST_F(ProfilesTest, MissingKeysReadAsTheirDefaults) {
    WriteAll(path(), "[ftp.nohost.net]\r\nUserName=anna\r\n"
                     "[Empty Host]\r\nHost=\r\nPort=abc\r\nPassive=1\r\n");
    const TPublishProfiles list = TPublishProfiles::Load(path());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0).Host, "ftp.nohost.net");
    EXPECT_EQ(list.At(0).UserName, "anna");
    EXPECT_EQ(list.At(0).Port, 21);
    EXPECT_FALSE(list.At(0).Passive);
    EXPECT_EQ(list.At(0).Security, FtpSecurity::None);
    EXPECT_EQ(list.At(1).Host, "Empty Host");
    EXPECT_EQ(list.At(1).Port, 21);
    EXPECT_TRUE(list.At(1).Passive);
    // A file that does not exist loads as an empty list, not as an error.
    EXPECT_TRUE(TPublishProfiles::Load(env.tempPath("none.dat")).IsEmpty());
}

// Only the two secure profiles get a Security key, written after Passive: ExplicitTls as 1 and
// ImplicitTls as 2. The plain profile keeps the six-key layout.
TEST_F(ProfilesTest, SecurityIsAnExtraKeyOnlySecureProfilesCarry) {
    TPublishProfiles list;
    TFTPSiteInfo tls = Profile("Tls");
    tls.Security = FtpSecurity::ExplicitTls;
    TFTPSiteInfo implicit = Profile("Implicit");
    implicit.Security = FtpSecurity::ImplicitTls;
    list.Append(Profile("Plain"));
    list.Append(tls);
    list.Append(implicit);
    list.Save(path());
    const QByteArray text = ReadAll(path());
    EXPECT_EQ(text.count("Security="), 2);
    // Checks both the value and its place: Tls's Security=1 comes right before the [Implicit]
    // header.
    EXPECT_TRUE(text.contains("Passive=0\r\nSecurity=1\r\n[Implicit]"));
    EXPECT_TRUE(text.endsWith("Passive=0\r\nSecurity=2\r\n"));
    const TPublishProfiles back = TPublishProfiles::Load(path());
    EXPECT_EQ(back.At(0).Security, FtpSecurity::None);
    EXPECT_EQ(back.At(1).Security, FtpSecurity::ExplicitTls);
    EXPECT_EQ(back.At(2).Security, FtpSecurity::ImplicitTls);
}

TEST_F(ProfilesTest, SavingReplacesTheWholeFile) {
    // The comment line and the unknown key Extra are not carried over. Save writes the listed
    // profiles with the fixed keys, nothing more.
    WriteAll(path(), "; old comment\r\n[Gone]\r\nHost=gone\r\n[Kept]\r\nHost=a\r\nExtra=1\r\n");
    TPublishProfiles list = TPublishProfiles::Load(path());
    ASSERT_EQ(list.Count(), 2);
    // Drops [Gone], the first section read, leaving only [Kept].
    list.Remove(0);
    list.Save(path());
    EXPECT_EQ(ReadAll(path()), "[Kept]\r\nHost=a\r\nRemoteFolder=\r\nUserName=\r\nPassword=\r\n"
                               "Port=21\r\nPassive=0\r\n");
    // An empty list leaves an empty file.
    TPublishProfiles().Save(path());
    EXPECT_EQ(ReadAll(path()), "");
}

// A proposed name starts at "New Server", is compared without case, then gets 1, 2 and so on
// appended while taken. "new server" blocks the base name, so the next proposal is "New Server1".
TEST_F(ProfilesTest, NewProfileNamesAdvanceWhileTaken) {
    TPublishProfiles list;
    EXPECT_EQ(list.ProposeNewName(), "New Server");
    list.Append(Profile("new server"));
    EXPECT_EQ(list.ProposeNewName(), "New Server1");
    list.Append(Profile("New Server1"));
    EXPECT_EQ(list.ProposeNewName(), "New Server2");
}

// Remove returns the index to select afterwards. It is the same position when a later profile
// moves into it, the new last index when the last one was removed, and -1 once the list is empty.
TEST_F(ProfilesTest, RemovingSelectsTheSamePositionOrTheNewLast) {
    TPublishProfiles list;
    for (const char* n : {"A", "B", "C"})
        list.Append(Profile(n));
    EXPECT_EQ(list.Remove(1), 1); // C moves into the place
    EXPECT_EQ(list.At(1).Name, "C");
    EXPECT_EQ(list.Remove(1), 0);  // the last one went: the new last
    EXPECT_EQ(list.Remove(0), -1); // the only one went: none
    EXPECT_TRUE(list.IsEmpty());
}

// Maps the stored last choice to a list index. An empty list gives -1, an empty choice gives 0, a
// name matches without case, and an unknown name gives -1.
TEST_F(ProfilesTest, LastChoiceSelectsItsProfile) {
    TPublishProfiles list;
    EXPECT_EQ(list.SelectionFor(""), -1);
    list.Append(Profile("Home"));
    list.Append(Profile("Work"));
    EXPECT_EQ(list.SelectionFor(""), 0);
    EXPECT_EQ(list.SelectionFor("WORK"), 1);
    EXPECT_EQ(list.SelectionFor("Deleted Since"), -1);
}

// One validation input: the candidate's name and host, the index being edited, and the exact
// message expected, which is empty when the profile is accepted.
struct ValidateCase {
    const char* name;
    const char* host;
    int editing; // -1: a new profile
    const char* expected;
};

class ProfileValidationTest : public ::testing::TestWithParam<ValidateCase> {};

// Every case runs against Home at index 0 and Work at index 1. Each rejection is a single
// CRLF-ended message, and the first case shows an empty name is reported before an empty host.
TEST_P(ProfileValidationTest, ChecksInOrder) {
    TPublishProfiles list;
    list.Append(Profile("Home"));
    list.Append(Profile("Work"));
    const ValidateCase& c = GetParam();
    EXPECT_EQ(list.Validate(Profile(c.name, c.host), c.editing), QString::fromUtf8(c.expected));
}

// "[x]" and " padded" are refused because brackets, line breaks and outer blanks would not survive
// as a section header. The second case shows this holds when editing too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileValidationTest,
    ::testing::Values(
        ValidateCase{"", "", -1, "The profile name should not be empty.\r\n"},
        ValidateCase{"Other", "", -1, "The host name should not be empty.\r\n"},
        ValidateCase{"home", "h", -1,
                     "The profile name you specified is already in use. \r\nPlease try a "
                     "different profile name!\r\n"},
        ValidateCase{"Other", "h", -1, ""},
        // Modify: keeping its own name (in any case) is fine ...
        ValidateCase{"HOME", "h", 0, ""},
        // ... taking another profile's name is not: both would be one section.
        ValidateCase{"work", "h", 0,
                     "The profile name you specified is already in use. \r\nPlease try a "
                     "different profile name!\r\n"},
        ValidateCase{"[x]", "h", -1,
                     "The profile name should not begin or end with a blank or contain [, ] or "
                     "a line break.\r\n"},
        ValidateCase{" padded", "h", 1,
                     "The profile name should not begin or end with a blank or contain [, ] or "
                     "a line break.\r\n"}));

TEST(ProfileTexts, DeleteQuestionAndSchemeStripping) {
    EXPECT_EQ(DeleteProfileQuestion("Home"),
              "Are you sure you want to delete the remote site settings \r\n\"Home\"");
    EXPECT_EQ(StripFtpScheme("FTP://host.example.com"), "host.example.com");
    EXPECT_EQ(StripFtpScheme("ftp://ftp://x"), "ftp://x");
    EXPECT_EQ(StripFtpScheme("host"), "host");
    EXPECT_EQ(StripFtpScheme("sftp://host"), "sftp://host");
}

// Publish choices live in Config.Dat's [Publish] section. Missing keys read as PublishType 1 with
// Backup, SitePublish and PublishAll on.
TEST_F(ProfilesTest, PublishChoicesKeepEveryOtherKey) {
    const QString config = env.tempPath("Config.Dat");
    // A missing Config.Dat reads as a default-constructed TPublishChoices.
    EXPECT_EQ(LoadPublishChoices(config), TPublishChoices());
    WriteAll(config, "[Path]\r\nOpenPath=/docs\r\n[Publish]\r\nLastChoice=Home\r\nOwn=keep\r\n"
                     "[Editor]\r\nShowGrid=1\r\n");
    TPublishChoices c = LoadPublishChoices(config);
    EXPECT_EQ(c.PublishType, 1);
    EXPECT_EQ(c.LastChoice, "Home");
    EXPECT_TRUE(c.Backup);
    EXPECT_TRUE(c.SitePublish);
    EXPECT_TRUE(c.PublishAll);
    c.PublishType = 0;
    c.LastChoice = "/srv/www/";
    c.LastPath = "/srv/www/";
    c.Backup = false;
    c.SitePublish = false;
    c.PublishAll = false;
    // Saving rewrites LastChoice where it stands, appends the new keys after Own, and keeps the
    // other sections and the unknown key byte for byte.
    SavePublishChoices(config, c);
    EXPECT_EQ(LoadPublishChoices(config), c);
    EXPECT_EQ(ReadAll(config), "[Path]\r\nOpenPath=/docs\r\n"
                               "[Publish]\r\nLastChoice=/srv/www/\r\nOwn=keep\r\nPublishType=0\r\n"
                               "LastPath=/srv/www/\r\nBackup=0\r\nSitePublish=0\r\nPublishAll=0\r\n"
                               "[Editor]\r\nShowGrid=1\r\n");
}

// Holds a test site built in the temporary folder, whose pages the naming rules act on.
class PageRulesTest : public ::testing::Test {
protected:
    TestEnvironment env;
    PublishTestSite fixture{env};
};

// A new page shows ".html". Text without a dot gets one and is applied, giving file name
// index.htm.
TEST_F(PageRulesTest, ExtensionTextGetsItsDot) {
    TXMLWebPage* page = fixture.addPage("index");
    EXPECT_EQ(PageExtShown(*page), ".html");
    EXPECT_TRUE(ApplyPageExtText(*page, "htm"));
    EXPECT_EQ(page->Ext(), ".htm");
    EXPECT_EQ(PageExtShown(*page), ".htm");
    EXPECT_EQ(page->PageFileName(), "index.htm");
    // With the page already on .htm, ".htm" returns false, and so does empty text; Ext stays
    // ".htm".
    EXPECT_FALSE(ApplyPageExtText(*page, ".htm"));
    EXPECT_FALSE(ApplyPageExtText(*page, ""));
    EXPECT_EQ(page->Ext(), ".htm");
    // DottedExt adds a dot only when missing and leaves empty text empty.
    EXPECT_EQ(DottedExt("php"), ".php");
    EXPECT_EQ(DottedExt(".asp"), ".asp");
    EXPECT_EQ(DottedExt(""), "");
}

// Renaming from the edit box returns Unchanged for empty text or the current name. Another page's
// name in any case gives NameInUse and leaves the name alone.
TEST_F(PageRulesTest, RenameRefusesAnotherPagesName) {
    TXMLWebPage* index = fixture.addPage("index");
    fixture.addPage("about");
    EXPECT_EQ(RenamePageFromBox(fixture.site, *index, ""), PageRenameResult::Unchanged);
    EXPECT_EQ(RenamePageFromBox(fixture.site, *index, "index"), PageRenameResult::Unchanged);
    EXPECT_EQ(RenamePageFromBox(fixture.site, *index, "ABOUT"), PageRenameResult::NameInUse);
    EXPECT_EQ(index->Name(), "index");
    // A change of case to the page's own name is not a clash and counts as Renamed.
    EXPECT_EQ(RenamePageFromBox(fixture.site, *index, "Index"), PageRenameResult::Renamed);
    EXPECT_EQ(RenamePageFromBox(fixture.site, *index, "home"), PageRenameResult::Renamed);
    EXPECT_EQ(index->Name(), "home");
    EXPECT_EQ(QString::fromLatin1(kPageNameInUseText),
              "The new page name you selected is already in use.\r\nPlease try a different name.");
}

// PublishPageList with true gives every page in site order. With false it gives only the page at
// CurrentPageIndex, here b.
TEST_F(PageRulesTest, PageBoxListsAllPagesOrTheCurrentOne) {
    TXMLWebPage* a = fixture.addPage("a");
    TXMLWebPage* b = fixture.addPage("b");
    fixture.site.CurrentPageIndex = 1;
    EXPECT_EQ(PublishPageList(fixture.site, true), (std::vector<TXMLWebPage*>{a, b}));
    EXPECT_EQ(PublishPageList(fixture.site, false), (std::vector<TXMLWebPage*>{b}));
}

} // namespace
