/*
 * Reads and writes server profiles and the publish choices through IniFile, with each profile
 * stored as one section named after it, and gives the profile dialog its list edits and checks.
 * Load and Save convert between sections and TFTPSiteInfo. The case-insensitive match in IndexOf
 * underlies ProposeNewName, SelectionFor and the duplicate check in Validate. The choices live in
 * the Publish section of another file and are saved by rewriting only their own keys.
 */
#include "publish/cwPublishProfiles.h"

#include <QSet>

#include "app/IniFile.h"
#include "common/gwCommonFunc.h"

const char* const kProfileNameEmptyText = "The profile name should not be empty.\r\n";
const char* const kHostEmptyText = "The host name should not be empty.\r\n";
const char* const kProfileNameInUseText =
    "The profile name you specified is already in use. \r\nPlease try a different profile "
    "name!\r\n";
const char* const kProfileNameInvalidText =
    "The profile name should not begin or end with a blank or contain [, ] or a line "
    "break.\r\n";

QString DeleteProfileQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to delete the remote site settings \r\n\"%1\"")
        .arg(name);
}

namespace {
const char* const kSection = "Publish";
const char* const kSecurityKey = "Security"; // ignored by older readers
const char* const kKeyFileKey = "KeyFile";

// An unknown stored number, such as 7 or -1, falls back to plain FTP instead of failing the load.
FtpSecurity SecurityFromInt(int value) {
    switch (value) {
    case 1:
        return FtpSecurity::ExplicitTls;
    case 2:
        return FtpSecurity::ImplicitTls;
    case 3:
        return FtpSecurity::Sftp;
    default:
        return FtpSecurity::None;
    }
}
} // namespace

TPublishProfiles TPublishProfiles::Load(const QString& path) {
    const IniFile ini = IniFile::load(path);
    TPublishProfiles list;
    // Looked up by name in one step each, so a file of many sections loads in
    // time proportional to its size.
    QSet<QString> seen;
    for (const QString& section : ini.sections()) {
        // A repeated section reads as its first one; listing it twice would
        // let the second copy overwrite an edit of the first on saving.
        const QString key = section.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        TFTPSiteInfo info;
        info.Name = section;
        info.Host = ini.readString(section, "Host", "");
        if (info.Host.isEmpty())
            info.Host = section;
        info.RemoteFolder = ini.readString(section, "RemoteFolder", "");
        info.UserName = ini.readString(section, "UserName", "");
        info.Password = ini.readString(section, "Password", "");
        info.Passive = ini.readBool(section, "Passive", false);
        info.Security = SecurityFromInt(ini.readInt(section, kSecurityKey, 0));
        // The default port depends on the security just read, so Security must be read first. An
        // SFTP profile with no Port gets 22; any other profile gets 21.
        info.Port = ini.readInt(section, "Port", info.Security == FtpSecurity::Sftp ? 22 : 21);
        info.KeyFile = ini.readString(section, kKeyFileKey, "");
        list.m_items.push_back(info);
    }
    return list;
}

void TPublishProfiles::Save(const QString& path) const {
    IniFile ini;
    for (const TFTPSiteInfo& info : m_items) {
        ini.writeString(info.Name, "Host", info.Host);
        ini.writeString(info.Name, "RemoteFolder", info.RemoteFolder);
        ini.writeString(info.Name, "UserName", info.UserName);
        ini.writeString(info.Name, "Password", info.Password);
        ini.writeInt(info.Name, "Port", info.Port);
        ini.writeBool(info.Name, "Passive", info.Passive);
        // Plain profiles stay exactly as older versions wrote them.
        if (info.Security != FtpSecurity::None)
            ini.writeInt(info.Name, kSecurityKey, int(info.Security));
        // KeyFile is written only when it is set; a missing key reads back as '' on Load.
        if (!info.KeyFile.isEmpty())
            ini.writeString(info.Name, kKeyFileKey, info.KeyFile);
    }
    ini.save(path);
}

int TPublishProfiles::IndexOf(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TPublishProfiles::Append(const TFTPSiteInfo& info) {
    m_items.push_back(info);
    return Count() - 1;
}

int TPublishProfiles::Remove(int index) {
    // An out-of-range index removes nothing but still returns a valid selection. With 3 profiles,
    // 5 gives 2 and -1 gives 0.
    if (index < 0 || index >= Count())
        return IsEmpty() ? -1 : qBound(0, index, Count() - 1);
    m_items.erase(m_items.begin() + index);
    if (IsEmpty())
        return -1;
    // With 3 profiles, removing index 1 selects index 1, which was the old third profile. Removing
    // index 2 selects the new last one, index 1.
    return index < Count() ? index : Count() - 1;
}

QString TPublishProfiles::ProposeNewName() const {
    QString name = QStringLiteral("New Server");
    // The loop runs until no profile matches the name, ignoring case, so "new server" also counts
    // as taken.
    while (IndexOf(name) >= 0)
        name = IncrementName(name);
    return name;
}

int TPublishProfiles::SelectionFor(const QString& lastChoice) const {
    if (lastChoice.isEmpty())
        return IsEmpty() ? -1 : 0;
    // A non-empty name that matches nothing returns -1, not the first profile.
    return IndexOf(lastChoice);
}

QString TPublishProfiles::Validate(const TFTPSiteInfo& edited, int editingIndex) const {
    if (edited.Name.isEmpty())
        return QString::fromLatin1(kProfileNameEmptyText);
    // These characters would break the INI section header or would change the name when it is read
    // back. trimmed() also catches tabs at either end.
    if (edited.Name.trimmed() != edited.Name || edited.Name.contains(QLatin1Char('[')) ||
        edited.Name.contains(QLatin1Char(']')) || edited.Name.contains(QLatin1Char('\r')) ||
        edited.Name.contains(QLatin1Char('\n')))
        return QString::fromLatin1(kProfileNameInvalidText);
    if (edited.Host.isEmpty())
        return QString::fromLatin1(kHostEmptyText);
    // Skipping editingIndex lets a profile keep its own name or change only its case. With -1
    // nothing is skipped, so a new profile must differ from every name.
    for (int i = 0; i < Count(); ++i)
        if (i != editingIndex &&
            m_items[size_t(i)].Name.compare(edited.Name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(kProfileNameInUseText);
    return QString();
}

QString StripFtpScheme(const QString& host) {
    if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        return host.mid(6);
    return host;
}

TPublishChoices LoadPublishChoices(const QString& configFile) {
    const IniFile ini = IniFile::load(configFile);
    TPublishChoices c;
    // When the file or a key is missing, the defaults are server mode, backup on, all pages and
    // all files.
    c.PublishType = ini.readInt(kSection, "PublishType", 1);
    c.LastChoice = ini.readString(kSection, "LastChoice", "");
    c.LastPath = ini.readString(kSection, "LastPath", "");
    c.Backup = ini.readBool(kSection, "Backup", true);
    c.SitePublish = ini.readBool(kSection, "SitePublish", true);
    c.PublishAll = ini.readBool(kSection, "PublishAll", true);
    return c;
}

void SavePublishChoices(const QString& configFile, const TPublishChoices& c) {
    IniFile ini = IniFile::load(configFile);
    ini.writeInt(kSection, "PublishType", c.PublishType);
    ini.writeString(kSection, "LastChoice", c.LastChoice);
    ini.writeString(kSection, "LastPath", c.LastPath);
    ini.writeBool(kSection, "Backup", c.Backup);
    ini.writeBool(kSection, "SitePublish", c.SitePublish);
    ini.writeBool(kSection, "PublishAll", c.PublishAll);
    ini.save(configFile);
}
