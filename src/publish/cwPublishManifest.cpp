/*
 * Keeps a manifest file for each publish destination, holding one tab-separated line per file of
 * hash, size and remote path under a header line. Load reads it into a map keyed by remote path.
 * IsUnchanged compares an entry from HashFile or HashSiteFile with that map, Set and Remove update
 * it, and Save writes it back whole. ServerManifestPath and FolderManifestPath turn a destination
 * into the file's name.
 */
#include "publish/cwPublishManifest.h"

#include "common/gwCommonFunc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace {
const char* const kHeader = "# Quillon publish manifest: sha256, size, remote path";

QString ManifestFile(const QString& userFolder, const QString& key) {
    // The key is hashed so that any profile or folder text, line breaks included, gives a hex file
    // name of fixed length.
    const QByteArray id = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return IncludeTrailingSlash(userFolder) + QStringLiteral("PublishState/") +
           QString::fromLatin1(id) + QStringLiteral(".txt");
}
} // namespace

TPublishManifest TPublishManifest::Load(const QString& path) {
    TPublishManifest m;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab1 = line.indexOf('\t');
        const qsizetype tab2 = tab1 < 0 ? -1 : line.indexOf('\t', tab1 + 1);
        // A line needs two tabs. The remote path is everything after the second tab, so the path
        // may itself contain tabs.
        if (tab2 < 0)
            continue;
        TManifestEntry e;
        // Lower-cased so that a hash stored in upper case still matches the lower-case hex that
        // HashFile produces.
        e.sha256 = line.left(tab1).toLower();
        bool ok = false;
        e.size = line.mid(tab1 + 1, tab2 - tab1 - 1).toLongLong(&ok);
        const QString remote = QString::fromUtf8(line.mid(tab2 + 1));
        // A bad size, a hash that is not 64 characters long or an empty path drops the line. A
        // later valid line for the same path replaces an earlier one.
        if (!ok || e.size < 0 || e.sha256.size() != 64 || remote.isEmpty())
            continue;
        m.m_entries[remote] = e;
    }
    return m;
}

void TPublishManifest::Save(const QString& path) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves the earlier manifest as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("The publish manifest %1 could not be written: %2")
                                     .arg(QDir::toNativeSeparators(path), f.errorString())
                                     .toStdString());
    QByteArray text = QByteArray(kHeader) + '\n';
    for (const auto& [remote, e] : m_entries)
        text += e.sha256 + '\t' + QByteArray::number(e.size) + '\t' + remote.toUtf8() + '\n';
    f.write(text);
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("The publish manifest %1 could not be written: %2")
                                     .arg(QDir::toNativeSeparators(path), f.errorString())
                                     .toStdString());
}

bool TPublishManifest::IsUnchanged(const QString& remotePath, const TManifestEntry& entry) const {
    const auto it = m_entries.find(remotePath);
    return it != m_entries.end() && it->second == entry;
}

void TPublishManifest::Set(const QString& remotePath, const TManifestEntry& entry) {
    m_entries[remotePath] = entry;
}

void TPublishManifest::Remove(const QString& remotePath) {
    m_entries.erase(remotePath);
}

bool HashFile(const QString& path, TManifestEntry& entry) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The open file is read in chunks; the size is taken only after hashing succeeds.
    if (!hash.addData(&f))
        return false;
    entry.size = f.size();
    entry.sha256 = hash.result().toHex();
    return true;
}

bool HashSiteFile(const QString& path, const QString& scratchFolder, TManifestEntry& entry) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = f.readAll();
    if (!scratchFolder.isEmpty()) {
        // Finds attribute values that begin with scratchFolder. In src="<scratch>/a.png" the text
        // between the quotes is removed, leaving src="", so previews named differently in each
        // session hash alike.
        const QByteArray prefix = "=\"" + scratchFolder.toUtf8();
        for (qsizetype at = text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 2)) {
            const qsizetype end = text.indexOf('"', at + 2);
            if (end < 0)
                break;
            text.remove(at + 2, end - at - 2);
        }
    }
    // Size and hash describe the filtered text, not the file on disk, so they match only entries
    // made the same way.
    entry.size = text.size();
    entry.sha256 = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
    return true;
}

QString ServerManifestPath(const QString& userFolder, const TFTPSiteInfo& p) {
    // Name and host are lower-cased, but user and remote folder are not. Changing any part, such
    // as port 21 to 990, gives a different key and so a different manifest file.
    const QString key =
        QStringList({QStringLiteral("server"), p.Name.toLower(), QString::number(int(p.Security)),
                     p.Host.toLower(), QString::number(p.Port), p.UserName, p.RemoteFolder})
            .join(QLatin1Char('\n'));
    return ManifestFile(userFolder, key);
}

QString FolderManifestPath(const QString& userFolder, const QString& folder) {
    // The absolute, cleaned path makes "out/./site" and "out/site" map to the same manifest.
    const QString key =
        QStringLiteral("folder\n") + QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return ManifestFile(userFolder, key);
}

QString SentSummaryLine(int sent, int unchanged) {
    return QStringLiteral("%1 files sent, %2 unchanged").arg(sent).arg(unchanged);
}
