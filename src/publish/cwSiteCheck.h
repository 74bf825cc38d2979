// The check of a site before it goes out: links to pages or bookmarks that do
// not exist, local files that are missing or unreadable or come from outside
// the places a user keeps a site's files, pictures without alternative text,
// pages without a title, names a web server may trip over, and pictures far
// larger than shown.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TXMLWebSite;
struct AppContext;

enum class SiteIssue {
    MissingPage,      // a link to a page the site does not have
    MissingBookmark,  // a link to a bookmark its page does not have
    MissingFile,      // a local file that does not exist
    UnreadableFile,   // a local file that cannot be read
    OutsideFile,      // a local file outside the site folder and the picture folders
    NoAltText,        // a picture without alternative text
    NoTitle,          // a page without a title
    NameCaseClash,    // two page or file names that differ only in letter case
    UnsafeName,       // a page or file name with characters unsafe on web servers
    OversizedPicture, // a picture file much larger than the size it is shown at
};

struct TSiteFinding {
    SiteIssue kind = SiteIssue::MissingPage;
    int pageIndex = -1;    // the page in site order
    QString pageName;      // its name
    QString componentId;   // '' for the page itself
    QString componentName; // the component's name ('' for the page itself)
    QString text;          // what is wrong, for the user

    // "page NAME, component NAME: text" (without the component for the page).
    QString Describe() const;
};

struct TSiteCheckOptions {
    // The site file's folder ('' for a site never saved: every local file
    // then counts as outside it).
    QString siteFolder;
    // Further folders a user keeps pictures, sounds and media in.
    QStringList pictureFolders;
    // A picture counts as oversized when its pixels exceed the shown area this
    // many times and its file is at least minOversizedBytes long.
    int oversizeFactor = 4;
    qint64 minOversizedBytes = 50 * 1024;
};

// Every finding, in page order then component order; each fault once.
std::vector<TSiteFinding> CheckSite(const TXMLWebSite& site, const TSiteCheckOptions& options);

// The options for a site file under the user's settings: the site's folder,
// and as picture folders the program's data folder (its picture library), the
// user folder and the folders last used for pictures, movies and sounds.
TSiteCheckOptions SiteCheckOptionsFor(const AppContext& context, const QString& siteFilePath);

// True when name holds only letters, digits and ". _ - ~" (ASCII).
bool IsWebSafeName(const QString& name);
