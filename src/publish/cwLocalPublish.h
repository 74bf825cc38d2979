// Publishing to a folder on the local disk: the pages, the files they use in
// the image subfolder, and optionally a packed backup of the site file.
#pragma once

#include "publish/cwPublishExport.h"

#include <QString>

class TXMLWebSite;

// "The following directory does not exist:\r\n%s\r\n\r\nWould you like to
// create it now?"
extern const char* const kCreateFolderQuestion;

struct TLocalPublishOptions {
    QString folder;       // the destination folder
    bool allPages = true; // false: the site's current page only
    bool allFiles = true; // false: HTML files only
    bool backup = true;   // also save a packed copy of the site file there
    QString imageFolder;  // the image subfolder; trailing separators are removed
    QString siteFilePath; // the open site's file; '' for a site never saved
    // What earlier publishes into this folder wrote ('' = none kept: every
    // file is written, as always). With it, pages are made in stagingFolder
    // first and a file whose bytes are already there is left alone, unless
    // sendAll.
    QString manifestFile;
    QString stagingFolder; // the session's work folder
    bool sendAll = false;
};

// Files written and files left alone by a publish with a manifest.
struct TLocalPublishResult {
    int sent = 0;
    int unchanged = 0;
};

// Asks before creating a missing folder (message interface). Returns false
// when the user declines; nothing is written then. Copy failures of single
// files are skipped silently. Throws ExportError for a page that cannot be
// written, SiteFileError for a failed backup (after its message) and
// std::runtime_error when the folder cannot be made.
bool LocalPublish(TXMLWebSite& site, const TLocalPublishOptions& options,
                  const TPublishExport& exporter = TPublishExport::Standard(),
                  TLocalPublishResult* result = nullptr);

// The backup file of a publish into folder: the site file's name, or
// "untitled.wss" for a site never saved.
QString PublishBackupPath(const QString& folder, const QString& siteFilePath);
