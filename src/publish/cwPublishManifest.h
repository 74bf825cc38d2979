// What an earlier publish to one destination sent: remote path, size and
// SHA-256 of each file confirmed stored. Kept in the user folder (never on
// the server, where visitors could read it) so the next run sends only what
// changed.
#pragma once

#include "publish/cwPublishProfiles.h"

#include <QByteArray>
#include <QString>

#include <map>

struct TManifestEntry {
    qint64 size = 0;
    QByteArray sha256; // lower-case hex

    bool operator==(const TManifestEntry&) const = default;
};

class TPublishManifest {
public:
    // A missing file gives an empty manifest; lines that cannot be read are
    // left out (their files are simply sent again).
    static TPublishManifest Load(const QString& path);
    // Written atomically; throws std::runtime_error when it cannot be.
    void Save(const QString& path) const;

    // True when remotePath was stored with this size and hash.
    bool IsUnchanged(const QString& remotePath, const TManifestEntry& entry) const;
    void Set(const QString& remotePath, const TManifestEntry& entry);
    void Remove(const QString& remotePath);
    int Count() const { return int(m_entries.size()); }
    const std::map<QString, TManifestEntry>& Entries() const { return m_entries; }

private:
    std::map<QString, TManifestEntry> m_entries;
};

// The size and SHA-256 of a local file; false when it cannot be read.
bool HashFile(const QString& path, TManifestEntry& entry);
// The same for a site file, leaving out attribute values that name files in
// scratchFolder: previews drawn for one session, which differ every time and
// mean nothing once the session is over.
bool HashSiteFile(const QString& path, const QString& scratchFolder, TManifestEntry& entry);

// The manifest of a server destination: one file per profile, protocol,
// host, port, user and remote folder, so a profile pointed elsewhere starts
// afresh.
QString ServerManifestPath(const QString& userFolder, const TFTPSiteInfo& profile);
// The manifest of a local folder destination.
QString FolderManifestPath(const QString& userFolder, const QString& folder);

// "%d files sent, %d unchanged"
QString SentSummaryLine(int sent, int unchanged);
