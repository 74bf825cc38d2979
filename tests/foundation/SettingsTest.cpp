/*
 * Exercises the ini reader and writer, the application settings loaded and saved through it, the
 * per-run folders, and the recent-file list. IniFile::load or parse builds an in-memory copy that
 * is looked up with section and key names compared without case, and save writes it back keeping
 * comments, foreign sections and the spelling already stored. LoadSettings fills an AppSettings
 * from a config file and a documents folder, falling back to defaults, and SaveSettings writes
 * only its own sections over the file. AppFolders lays out the user and temporary folders, and
 * BeginWork and EndWork create and remove a per-run work folder. TMRUManager keeps a capped recent
 * list, newest first, that is loaded from and saved to a CRLF text file.
 */
#include "TestSupport.h"
#include "app/AppSettings.h"
#include "app/IniFile.h"
#include "app/cwMruManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// Lookups ignore case, but saving keeps the stored spelling: "GRIDSIZE" is updated in place to 40,
// and the new "ShowGrid" key goes at the end of [Editor], before the blank line that ends the
// section.
TEST(IniFile, NamesCompareWithoutCaseAndForeignSectionsSurvive) {
    TestEnvironment env;
    const QString path = env.tempPath("Config.Dat");
    WriteAll(path, "; kept comment\r\n[Publish]\r\nSitePublish=0\r\nLastPath=/srv/www\r\n"
                   "[Editor]\r\nGRIDSIZE=30\r\nOther=x\r\n\r\n[Custom]\r\nk=v=w\r\n");
    IniFile ini = IniFile::load(path);
    EXPECT_EQ(ini.readInt("editor", "gridsize", 20), 30);
    // Only the first '=' separates key from value, so "k=v=w" reads as key "k" with value "v=w",
    // and "K" still finds it.
    EXPECT_EQ(ini.readString("custom", "K", ""), "v=w");
    ini.writeInt("Editor", "GridSize", 40);
    ini.writeString("Editor", "ShowGrid", "1");
    ini.save(path);

    const QString text = QString::fromUtf8(ReadAll(path));
    // The comment line, the CRLF line ends, the [Publish] section and the blank line all come back
    // byte for byte.
    EXPECT_EQ(text, "; kept comment\r\n[Publish]\r\nSitePublish=0\r\nLastPath=/srv/www\r\n"
                    "[Editor]\r\nGRIDSIZE=40\r\nOther=x\r\nShowGrid=1\r\n\r\n[Custom]\r\nk=v=w\r\n");
}

TEST(IniFile, NumbersAndBooleansFallBackToTheirDefault) {
    IniFile ini = IniFile::parse("[S]\nA=abc\nB=\nC=7\nD=0\nE=-3\n");
    // Text that is not a number, and an empty value, both fall back to the default given.
    EXPECT_EQ(ini.readInt("S", "A", 5), 5);
    EXPECT_EQ(ini.readInt("S", "B", 5), 5);
    EXPECT_EQ(ini.readInt("S", "C", 5), 7);
    EXPECT_EQ(ini.readInt("S", "missing", 5), 5);
    // Booleans are read as numbers: "0" is false and "-3" is true, so any non-zero number counts;
    // a value that is not a number returns whichever default is passed.
    EXPECT_FALSE(ini.readBool("S", "D", true));
    EXPECT_TRUE(ini.readBool("S", "E", false));
    EXPECT_TRUE(ini.readBool("S", "A", true));
    EXPECT_FALSE(ini.readBool("S", "A", false));
}

TEST(Settings, FirstRunDefaults) {
    TestEnvironment env;
    const QString docs = env.tempPath("Documents");
    QDir().mkpath(docs);
    const AppFolders& f = env.folders();
    // No config file exists yet, so every value comes from the defaults and the documents folder.
    const AppSettings s = LoadSettings(f.configFile(), f, docs);
    EXPECT_EQ(s.GridSize, 20);
    EXPECT_EQ(s.GridColor, 12632256u);
    EXPECT_EQ(s.GuideWidth, 800);
    EXPECT_EQ(s.GuideHeight, 600);
    EXPECT_TRUE(s.ShowContent);
    EXPECT_FALSE(s.PanelFloat);
    EXPECT_EQ(s.PanelLeft, -1);
    EXPECT_EQ(s.PanelTop, -1);
    EXPECT_FALSE(s.ShowGrid);
    EXPECT_FALSE(s.SnapToGrid);
    EXPECT_FALSE(s.ShowGuide);
    EXPECT_EQ(s.ImagesSubDir, "images");
    EXPECT_EQ(s.DefaultPageExt, ".html");
    // The export folder is "My Webs" under the documents folder, keeps its trailing slash, and is
    // created on load.
    EXPECT_EQ(s.ExportPath, docs + "/My Webs/");
    EXPECT_TRUE(DirExists(s.ExportPath));
    EXPECT_EQ(s.ImagePath, docs + "/My Pictures/");
    // Flash and sound folders sit under the user folder with its trailing slash removed, and carry
    // no trailing slash of their own, unlike ExportPath.
    EXPECT_EQ(s.FlashPath, ExcludeTrailingSlash(f.userFolder) + "/flash");
    EXPECT_EQ(s.SoundPath, ExcludeTrailingSlash(f.userFolder) + "/sound");

    SaveSettings(f.configFile(), s);
    // Custom colours go through the same file, so they add [Misc] to the two sections SaveSettings
    // writes.
    SaveCustomColors(f.configFile(), LoadCustomColors(f.configFile()));
    const IniFile written = IniFile::load(f.configFile());
    // Only these three sections are written, in this order, and [Path] holds exactly these six
    // keys.
    EXPECT_EQ(written.sections(), (QStringList{"Path", "Editor", "Misc"}));
    EXPECT_EQ(written.keys("Path"), (QStringList{"OpenPath", "SavePath", "ImagePath", "ExportPath",
                                                 "FlashPath", "SoundPath"}));
    EXPECT_EQ(written.readString("Editor", "GridColor", ""), "12632256");
    // With no stored colours, the list holds sixteen entries lettered A to P, each FFFFFF.
    EXPECT_EQ(written.readString("Misc", "CustomColor", ""),
              "ColorA=FFFFFF,ColorB=FFFFFF,ColorC=FFFFFF,ColorD=FFFFFF,ColorE=FFFFFF,"
              "ColorF=FFFFFF,ColorG=FFFFFF,ColorH=FFFFFF,ColorI=FFFFFF,ColorJ=FFFFFF,"
              "ColorK=FFFFFF,ColorL=FFFFFF,ColorM=FFFFFF,ColorN=FFFFFF,ColorO=FFFFFF,"
              "ColorP=FFFFFF");
    EXPECT_FALSE(written.hasSection("Export")); // never written
}

TEST(Settings, CustomColorsAreSixteenInLetterOrder) {
    TestEnvironment env;
    const QString path = env.folders().configFile();
    // The list is indexed 0 to 15 by letter, so index 2 is ColorC.
    QStringList stored = DefaultCustomColors();
    stored[2] = "ColorC=0000FF";
    SaveCustomColors(path, stored);
    EXPECT_EQ(LoadCustomColors(path), stored);
    // A damaged list keeps what it can and fills the rest with white.
    WriteAll(path, "[Misc]\r\nCustomColor=ColorB=00FF00,junk,ColorA=123456,ColorZ=1\r\n");
    const QStringList read = LoadCustomColors(path);
    ASSERT_EQ(read.size(), 16);
    EXPECT_EQ(read[0], "ColorA=123456");
    EXPECT_EQ(read[1], "ColorB=00FF00");
    EXPECT_EQ(read[2], "ColorC=FFFFFF");
    EXPECT_EQ(read[15], "ColorP=FFFFFF");
}

TEST(Settings, MissingDocumentsFolderKeepsItsPathAndCreatesIt) {
    TestEnvironment env;
    const QString docs = env.tempPath("NoDocs");
    // The documents folder does not exist, so ExportPath becomes that folder itself, with a slash,
    // instead of "My Webs" beneath it, and the folder is created.
    const AppSettings s = LoadSettings(env.folders().configFile(), env.folders(), docs);
    EXPECT_EQ(s.ExportPath, docs + "/");
    EXPECT_TRUE(DirExists(docs));
    EXPECT_EQ(s.ImagePath, docs + "/My Pictures/");
}

TEST(Settings, StoredValuesWinAndExportKeysAreReadOnly) {
    TestEnvironment env;
    const QString path = env.folders().configFile();
    WriteAll(path, "[Export]\r\nSubDir=IMAGES\r\nDefaultExt=.htm\r\n[Path]\r\nExportPath=/x/\r\n"
                   "[Editor]\r\nGridSize=abc\r\nShowGrid=2\r\nPanelLeft=15\r\n"
                   "[Publish]\r\nSitePublish=0\r\nLastChoice=My Server\r\n");
    AppSettings s = LoadSettings(path, env.folders(), env.tempPath("docs"));
    // The stored SubDir "IMAGES" does not carry through, so ImagesSubDir stays "images", while the
    // stored DefaultExt ".htm" does.
    EXPECT_EQ(s.ImagesSubDir, "images");
    EXPECT_EQ(s.DefaultPageExt, ".htm");
    EXPECT_EQ(s.ExportPath, "/x/");
    // Once ExportPath is stored, ImagePath is left empty rather than given the "My Pictures"
    // default.
    EXPECT_EQ(s.ImagePath, ""); // not defaulted when ExportPath was set
    // "abc" falls back to 20, "2" counts as true, the stored PanelLeft of 15 is used, and the
    // missing PanelTop keeps -1.
    EXPECT_EQ(s.GridSize, 20);
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_EQ(s.PanelLeft, 15);
    EXPECT_EQ(s.PanelTop, -1);

    s.GridSize = 35;
    SaveSettings(path, s);
    const IniFile after = IniFile::load(path);
    // Sections the settings only read ([Export]) or never touch ([Publish]) keep their values
    // through SaveSettings, while [Editor] is updated.
    EXPECT_EQ(after.readString("Export", "SubDir", ""), "IMAGES");
    EXPECT_EQ(after.readString("Publish", "SitePublish", ""), "0");
    EXPECT_EQ(after.readString("Publish", "LastChoice", ""), "My Server");
    EXPECT_EQ(after.readInt("Editor", "GridSize", 0), 35);
}

TEST(Settings, HtmlHintIsShownUntilTheUserTurnsItOff) {
    TestEnvironment env;
    const QString path = env.folders().configFile();
    // With no file and no key, the hint is wanted by default.
    EXPECT_TRUE(HintWanted(path, HintIndex::HtmlCode));
    SetHintWanted(path, HintIndex::HtmlCode, false);
    EXPECT_FALSE(HintWanted(path, HintIndex::HtmlCode));
    // Turning the hint off is stored as "0" under [Hint] ShowHtmlHint.
    EXPECT_EQ(IniFile::load(path).readString("Hint", "ShowHtmlHint", ""), "0");
    EXPECT_TRUE(HintText(HintIndex::HtmlCode)
                    .startsWith("\r\nUse your mouse to drag the HTML Object to position it on your \r\n"));
}

TEST(Folders, WorkFolderIsAUniqueDocFolderRemovedAtTheEnd) {
    TestEnvironment env;
    // Folders are laid out under a user root "u" and the shipped data folder; CreateMissing makes
    // the preview, import and shared temporary folders.
    AppFolders f = AppFolders::ForRoots(env.tempPath("u"), ShippedDataDir());
    f.CreateMissing();
    EXPECT_TRUE(DirExists(f.previewFolder));
    EXPECT_TRUE(DirExists(f.importFolder));
    EXPECT_TRUE(f.tempRoot.endsWith("/ReviDurud/"));
    EXPECT_TRUE(DirExists(f.tempRoot));
    f.BeginWork();
    // Each work folder lies in tempRoot, has a name beginning "doc" and ends with a slash.
    EXPECT_TRUE(f.workFolder.startsWith(f.tempRoot + "doc"));
    EXPECT_TRUE(f.workFolder.endsWith("/"));
    EXPECT_TRUE(DirExists(f.workFolder));
    const QString work = f.workFolder;
    // A file in a nested subfolder checks that EndWork removes the whole tree while keeping
    // tempRoot.
    WriteAll(work + "sub/shape00001.gif", "x");
    f.EndWork();
    EXPECT_FALSE(PathExists(work));
    EXPECT_TRUE(DirExists(f.tempRoot));
}

// A shared "ReviDurud" planted as a link by another user made every scratch
// file of the run land where the link pointed.
TEST(Folders, ScratchFolderNeverFollowsAPlantedLinkOrAForeignFolder) {
    TestEnvironment env;
    QDir().mkpath(env.tempPath("victim"));
    const struct {
        const char* name;
        std::function<void(const QString&)> plant;
    } cases[] = {
        {"link",
         [&](const QString& root) {
             ASSERT_TRUE(QFile::link(env.tempPath("victim"), ExcludeTrailingSlash(root)));
         }},
        {"foreign",
         [&](const QString& root) {
             // The folder exists, and when the test runs as root it is handed to another owner.
             QDir().mkpath(root);
             // Only root can give a folder away; otherwise this case has nothing to plant.
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(QFile::encodeName(root).constData(), 65534, 65534), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own TMP, so its tempRoot lies in a separate folder; TMP is set back
        // to the environment root after the loop.
        qputenv("TMP", env.tempPath(c.name).toUtf8());
        QDir().mkpath(env.tempPath(c.name));
        AppFolders f = AppFolders::ForRoots(env.tempPath("u"), ShippedDataDir());
        // The skip comes after ForRoots but before planting, so a non-root run plants nothing for
        // "foreign".
        if (QString(c.name) == "foreign" && ::geteuid() != 0)
            continue;
        // The shared root is taken before planting, so the checks below compare against the path
        // that was tampered with.
        const QString shared = f.tempRoot;
        c.plant(shared);
        f.BeginWork();
        // BeginWork must move to a private root instead of using the planted one; resolving the
        // canonical path shows no part of the work folder leads into "victim".
        EXPECT_FALSE(f.workFolder.startsWith(shared)) << f.workFolder.toStdString();
        EXPECT_FALSE(
            QFileInfo(f.workFolder).canonicalFilePath().startsWith(env.tempPath("victim")));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(f.workFolder).constData(), &st), 0);
        // The work folder is private: mode 0700, owned by the effective user.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        const QString work = f.workFolder, privateRoot = f.tempRoot;
        f.EndWork();
        EXPECT_FALSE(PathExists(work));
        // Unlike the shared tempRoot in the earlier test, the private root is removed by EndWork.
        EXPECT_FALSE(PathExists(privateRoot)) << "the private fallback goes with the run";
        EXPECT_TRUE(QDir(env.tempPath("victim")).isEmpty());
    }
    qputenv("TMP", env.root().toUtf8());
}

// Publish.dat of 20,000 sections took 14 s to read (each look-up scanned
// every section); the file is read in one pass.
TEST(IniFile, ManySectionsAreReadAndFoundByName) {
    QString text;
    // Sections "Server 0" to "Server 19999", each with Port 21 + i % 3, so Port cycles 21, 22, 23.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("[Server %1]\r\nHost=h%1\r\nPort=%2\r\n").arg(i).arg(21 + i % 3);
    // A second section whose name matches "Server 7" apart from case.
    text += QStringLiteral("[server 7]\r\nHost=second\r\n");
    IniFile ini = IniFile::parse(text);
    // The duplicate is kept as a section of its own, so the count is 20001.
    EXPECT_EQ(ini.sections().size(), 20001);
    EXPECT_EQ(ini.readString("SERVER 19999", "Host", ""), "h19999");
    EXPECT_EQ(ini.readString("server 7", "Host", ""), "h7") << "the first of a name wins";
    // After erasing, no section matches that name, so the later duplicate is gone as well.
    ini.eraseSection("Server 7");
    EXPECT_FALSE(ini.hasSection("server 7"));
    ini.renameSection("Server 8", "Renamed");
    // Renaming keeps the keys: "Server 8" has Port 21 + 8 % 3 = 23.
    EXPECT_EQ(ini.readInt("renamed", "Port", 0), 21 + 8 % 3);
    EXPECT_FALSE(ini.hasSection("Server 8"));
    // Writing to a missing section creates it, and the new section is found without case too.
    ini.writeString("New", "Key", "v");
    EXPECT_EQ(ini.readString("new", "key", ""), "v");
}

// Config.Dat that is /dev/zero or 50 MB was read until memory ran out.
TEST(IniFile, DevicesAndHugeFilesAreNotReadWhole) {
    TestEnvironment env;
    MessageRecorder messages;
    const QString big = env.tempPath("big.ini");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 50 << 20 is 52,428,800 bytes, a file too large to be read whole.
        ASSERT_TRUE(f.resize(qint64(50) << 20));
    }
    for (const QString& path : {QString("/dev/zero"), big}) {
        messages.clear();
        // Both the endless device and the oversized file yield no sections and exactly one message
        // naming the path.
        EXPECT_TRUE(IniFile::load(path).sections().isEmpty()) << path.toStdString();
        ASSERT_EQ(messages.count(), 1) << path.toStdString();
        EXPECT_TRUE(messages.texts()[0].contains(path)) << messages.texts()[0].toStdString();
    }
    messages.clear();
    // The recent list refuses the oversized file the same way: no entries and one message.
    TMRUManager mru(20);
    mru.LoadFromFile(big);
    EXPECT_EQ(mru.Count(), 0);
    EXPECT_EQ(messages.count(), 1);
    messages.clear();
    // A missing file gives an empty result with no message.
    EXPECT_TRUE(IniFile::load(env.tempPath("missing.ini")).sections().isEmpty());
    EXPECT_EQ(messages.count(), 0) << "a missing file is simply empty";
}

TEST(RecentList, CapacityOrderAndCase) {
    TMRUManager mru(20);
    // s0 to s19 are added in turn; the newest sits at index 0, so index 0 holds s19.
    for (int i = 0; i < 20; ++i)
        mru.Add(QString("/sites/s%1.wss").arg(i));
    EXPECT_EQ(mru.Count(), 20);
    EXPECT_EQ(mru.Item(0), "/sites/s19.wss");
    // The 21st entry pushes out s0, the oldest, leaving s1 at index 19.
    mru.Add("/sites/s20.wss"); // 21st drops the oldest
    EXPECT_EQ(mru.Count(), 20);
    EXPECT_EQ(mru.Item(19), "/sites/s1.wss");
    const QString fifth = mru.Item(5);
    // An uppercase spelling matches the stored entry without case; it moves to the top but keeps
    // its stored spelling, and the count stays 20.
    mru.Add(fifth.toUpper()); // a case variant moves the stored spelling to the top
    EXPECT_EQ(mru.Count(), 20);
    EXPECT_EQ(mru.Item(0), fifth);
    // Remove also matches without case, and an index out of range, such as -1 or the now empty 19,
    // reads as "".
    mru.Remove(fifth.toUpper());
    EXPECT_EQ(mru.Count(), 19);
    EXPECT_EQ(mru.Item(-1), "");
    EXPECT_EQ(mru.Item(19), "");
}

TEST(RecentList, FileRoundTripTrimAndMenuEntries) {
    TestEnvironment env;
    const QString path = env.tempPath("RecentFile.Dat");
    QByteArray lines;
    for (int i = 0; i < 25; ++i)
        lines += QString("/s/%1.%2\r\n").arg(i).arg(i % 3 == 0 ? "WSS" : (i % 3 == 1 ? "wss" : "qlv")).toUtf8();
    WriteAll(path, lines);
    TMRUManager mru(20);
    // Only the first 20 lines are kept, in file order, so index 0 is /s/0.WSS.
    mru.LoadFromFile(path);
    EXPECT_EQ(mru.Count(), 20);
    EXPECT_EQ(mru.Item(0), "/s/0.WSS");
    EXPECT_EQ(mru.Item(19), "/s/19.wss");
    const QStringList menu = mru.MenuEntries();
    EXPECT_TRUE(menu.contains("/s/0.WSS"));
    EXPECT_FALSE(menu.contains("/s/2.qlv"));
    // The menu leaves out the .qlv entries: of 0 to 19, six have i % 3 == 2 (2, 5, 8, 11, 14, 17),
    // leaving 14. The kept "/s/0.WSS" shows the extension is compared without case.
    EXPECT_EQ(menu.size(), 14);

    ASSERT_TRUE(mru.SaveToFile(path));
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.startsWith("/s/0.WSS\r\n/s/1.wss\r\n"));
    // Each of the 20 entries, the last included, is followed by CRLF.
    EXPECT_EQ(saved.count("\r\n"), 20);

    TMRUManager missing(20);
    missing.Add("/kept.wss");
    // A missing file leaves the current entries as they were, but its name is still recorded.
    missing.LoadFromFile(env.tempPath("none.dat"));
    EXPECT_EQ(missing.Count(), 1);
    EXPECT_EQ(missing.FileName(), env.tempPath("none.dat"));
}

TEST(RecentList, EmptyLinesAreEntries) {
    TestEnvironment env;
    const QString path = env.tempPath("RecentUrl.Dat");
    WriteAll(path, "a\r\n\r\nb\r\n");
    TMRUManager mru(20);
    mru.LoadFromFile(path);
    // "a", "" and "b": the empty line between them counts as an entry.
    EXPECT_EQ(mru.Count(), 3);
    EXPECT_EQ(mru.Item(1), "");
}
