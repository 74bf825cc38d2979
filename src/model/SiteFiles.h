// Which of the files a site refers to may travel with it. A site file can
// name any path on this computer; export, pack and publish copy what it
// names. A site that came from elsewhere could name a key in ~/.ssh or
// /etc/shadow as a picture and have it uploaded, so files outside the places
// a user keeps a site's material are copied only with the user's consent,
// and only regular files are ever copied.
#pragma once

#include <QString>
#include <QStringList>

class TXMLWebSite;
struct AppContext;

struct SiteFileCheck {
    // Regular files on a hidden path (a folder or file whose name starts
    // with ".") or outside the user's home, the site's folder, the folders
    // pictures, movies and sounds were picked from, the temporary folder and
    // the program's own folders. Copied only with the user's consent.
    QStringList outside;
    // Named files that are no regular file (FIFO, device, socket, dangling
    // link): never opened, never copied.
    QStringList notRegular;
};

// Every local file the site's pages name (pictures, sounds, movies, fills,
// backgrounds), each once, in page order. Web addresses are left out.
QStringList SiteLocalFiles(const TXMLWebSite& site);

// Sorts the site's files; siteFolder is the folder of the site file ('' for
// a site never saved). Files in site.ApprovedOutsideFiles() are not listed.
SiteFileCheck CheckSiteFiles(const TXMLWebSite& site, const QString& siteFolder);

// "This site uses files from outside its folder: " and the files, one a line.
QString OutsideFilesText(const QStringList& files);

// Asks the user once whether the site may copy its outside files (the
// question above, Yes / No). Yes is remembered on the site object for these
// files, so the next export or publish of the same site does not ask again
// unless it names new ones. True when nothing needs asking or the user said
// Yes. Files that are no regular file are reported in a message and skipped.
bool ConfirmOutsideFiles(TXMLWebSite& site, const QString& siteFolder);

// The CLI's form: throws UserError listing the outside files unless allowed;
// prints (ShowInfo) the files that are skipped because they are no regular
// file. Allowed outside files are recorded on the site as approved.
void RequireOutsideFilesAllowed(TXMLWebSite& site, const QString& siteFolder, bool allowed);
