// Publish server profiles (Publish.dat), the publish choices kept in
// Config.Dat, and the checks of the profile dialog.
#pragma once

#include <QString>

#include <vector>

// How the control and data connections of a profile are protected.
enum class FtpSecurity {
    None = 0,        // plain FTP
    ExplicitTls = 1, // FTP that switches to TLS with AUTH TLS
    ImplicitTls = 2, // TLS from the first byte (usually port 990)
    Sftp = 3,        // SSH file transfer (port 22 by default)
};

// One server profile.
struct TFTPSiteInfo {
    QString Name; // unique within the list; the INI section name
    QString Host;
    int Port = 21;
    QString RemoteFolder;
    QString UserName;
    QString Password; // stored as plain text
    bool Passive = false;
    FtpSecurity Security = FtpSecurity::None;
    QString KeyFile; // SFTP: a private key to log in with ('' = the password)

    bool operator==(const TFTPSiteInfo&) const = default;
};

// The messages of the profile dialog's checks.
extern const char* const kProfileNameEmptyText; // "The profile name should not be empty.\r\n"
extern const char* const kHostEmptyText;        // "The host name should not be empty.\r\n"
extern const char* const kProfileNameInUseText; // "The profile name you specified is ..."
// A name that cannot stand as an INI section name.
extern const char* const kProfileNameInvalidText;
// "Are you sure you want to delete the remote site settings \r\n" + the name
// in double quotes.
QString DeleteProfileQuestion(const QString& name);

// The profile list in list order, as Publish.dat holds it.
class TPublishProfiles {
public:
    // Reads the sections of path in order; a missing file gives no profile.
    // A missing or empty Host reads as the section name.
    static TPublishProfiles Load(const QString& path);
    // Replaces the file's content with the profiles in list order, written
    // atomically. Throws std::runtime_error when the file cannot be written.
    void Save(const QString& path) const;

    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    const TFTPSiteInfo& At(int index) const { return m_items.at(size_t(index)); }
    TFTPSiteInfo& At(int index) { return m_items.at(size_t(index)); }
    const std::vector<TFTPSiteInfo>& Items() const { return m_items; }

    // First profile of that name, ignoring case; -1 when none.
    int IndexOf(const QString& name) const;
    // Appends and returns the new index.
    int Append(const TFTPSiteInfo& info);
    // Removes the profile and returns the index to select next: the same
    // position, the new last one when the last was removed, -1 when none is
    // left.
    int Remove(int index);

    // "New Server", advanced by IncrementName while a profile has the name.
    QString ProposeNewName() const;
    // The profile to select on opening in server mode: the one named
    // lastChoice (ignoring case), -1 when none has that name, the first one
    // when lastChoice is empty (-1 for an empty list).
    int SelectionFor(const QString& lastChoice) const;
    // The dialog's checks on OK, in order; '' when the record may be stored.
    // editingIndex is the profile being modified, -1 for a new one. Renaming
    // a profile onto another profile's name is refused like a new name would
    // be, since both would end up in one INI section. A name that Publish.dat
    // could not hold (brackets, line breaks, blanks at either end) is refused.
    QString Validate(const TFTPSiteInfo& edited, int editingIndex) const;

private:
    std::vector<TFTPSiteInfo> m_items;
};

// The host to connect to: a leading "ftp://" (any letter case) removed.
QString StripFtpScheme(const QString& host);

// The Publish section of Config.Dat.
struct TPublishChoices {
    int PublishType = 1;     // 1: a server profile; 0: a local folder
    QString LastChoice;      // server mode: the profile name; local mode: the folder
    QString LastPath;        // the local folder text
    bool Backup = true;      // send or copy a backup of the site file
    bool SitePublish = true; // all pages (false: the current page)
    bool PublishAll = true;  // all files (false: HTML files only)

    bool operator==(const TPublishChoices&) const = default;
};

TPublishChoices LoadPublishChoices(const QString& configFile);
// Writes the six keys, keeping every other section and key. Throws
// std::runtime_error when the file cannot be written.
void SavePublishChoices(const QString& configFile, const TPublishChoices& choices);
