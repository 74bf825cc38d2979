// The program's folders: read-only data shipped with the program, the user's
// own folder (settings, recent lists, profiles, previews, own templates) and
// the scratch folder of one run. All folder paths end with "/".
#pragma once

#include <QString>

struct AppFolders {
    QString userFolder;          // Config.Dat, RecentFile.Dat, RecentUrl.Dat, Publish.dat
    QString dataFolder;          // read-only program data
    QString componentFolder;     // dataFolder + "Component/"
    QString resourceFolder;      // dataFolder + "Resource/"
    QString templatesFolder;     // dataFolder + "Templates/" (shipped categories)
    QString myTemplatesFolder;   // userFolder + "Templates/MyTemplates/"
    QString previewFolder;       // userFolder + "Preview/"
    QString importFolder;        // userFolder + "Import/"
    QString navCacheFolder;      // userFolder + "NavCache/" (decoded style pictures)
    QString pictureCacheFolder;  // userFolder + "PictureCache/" (drawn shapes and buttons)
    QString tempRoot;            // system temporary folder + "ReviDurud/"
    QString workFolder;          // tempRoot until BeginWork, then its own "doc" subfolder
    QString gridImagePath;       // userFolder + "qlvbg.gif"
    bool ownsTempRoot = false;   // tempRoot is this run's private fallback

    // Finds the folders: QUILLON_HOME names the user folder (default
    // $XDG_DATA_HOME/quillon), QUILLON_DATA the data folder (default: found
    // from the program's location).
    static AppFolders Locate();
    // Folders under explicit roots (tests, portable use).
    static AppFolders ForRoots(const QString& userFolder, const QString& dataFolder);

    // Creates the folders the program writes into when missing (tempRoot
    // with mode 0700).
    void CreateMissing() const;
    // Makes workFolder a new unique "doc" subfolder of tempRoot, created
    // exclusively with mode 0700. A tempRoot that is a link or belongs to
    // another user is not used: a private "ReviDurud-" folder of the system
    // temporary folder takes its place for the run. Throws UserError when no
    // folder can be made.
    void BeginWork();
    // Deletes workFolder and everything in it; workFolder returns to tempRoot
    // (a private fallback tempRoot is deleted too).
    void EndWork();

    QString configFile() const { return userFolder + "Config.Dat"; }
    QString recentFilesFile() const { return userFolder + "RecentFile.Dat"; }
    QString recentUrlsFile() const { return userFolder + "RecentUrl.Dat"; }
    QString publishFile() const { return userFolder + "Publish.dat"; }
};

// The data folder found from the running program: <exe>/../share/quillon,
// <exe>/data or <exe>/../data, whichever holds "Component".
QString FindDataFolder();
