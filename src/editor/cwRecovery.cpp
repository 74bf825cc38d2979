/*
 * Keeps this run's recovery copy of the site and finds the copies left by runs that died. The
 * first Write takes a slot: a name built from UTC time, process id and a random number, held by a
 * QLockFile for as long as the store lives. Write puts the info file first, then the copy; Clear
 * removes both but keeps the slot and its lock. LeftOver scans the folder for other slots whose
 * lock can be taken, meaning no living process holds it, and Discard deletes one such slot's three
 * files.
 */
#include "editor/cwRecovery.h"

#include "common/gwCommonFunc.h"
#include "common/UserError.h"
#include "model/dwWebSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>

namespace {

const char* const kInfoHeader = "[Recovery]";

// Drops the last four characters, the ".wss" suffix, so "dir/site-x.wss" gives "dir/site-x.info".
QString InfoFileOf(const QString& copyFile) {
    return copyFile.left(copyFile.size() - 4) + ".info";
}

QString LockFileOf(const QString& copyFile) {
    return copyFile.left(copyFile.size() - 4) + ".lock";
}

// The info file: a header line, then the site's own file on the second.
QString ReadSiteFile(const QString& infoFile) {
    QFile f(infoFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Lines are split on CRLF, as Write produces them; a file written with bare LF reads as one
    // line and gives an empty site file.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (lines.size() < 2 || lines[0] != QLatin1String(kInfoHeader))
        return QString();
    const QString prefix = QStringLiteral("File=");
    return lines[1].startsWith(prefix) ? lines[1].mid(prefix.size()) : QString();
}

} // namespace

TRecoveryStore::TRecoveryStore(const QString& folder) : m_folder(IncludeTrailingSlash(folder)) {}

TRecoveryStore::~TRecoveryStore() {
    // A clean end: nothing of this run is left to recover.
    if (m_lock) {
        // The copy goes while the lock is still held; once it is unlocked, another editor's
        // LeftOver could list this slot.
        Clear();
        m_lock->unlock();
    }
}

QString TRecoveryStore::CopyFile() const {
    return m_slot.isEmpty() ? QString() : m_folder + m_slot + ".wss";
}

bool TRecoveryStore::takeSlot() {
    if (m_lock)
        return true;
    if (!ForceDirectories(m_folder))
        return false;
    // At most 20 names are tried; when every one exists or is locked, no slot is taken and Write
    // fails quietly.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name =
            QStringLiteral("site-%1-%2-%3")
                .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")))
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(100000));
        // A name with existing files is skipped even when unlocked, so a dead run's copy is never
        // overwritten.
        if (QFileInfo::exists(m_folder + name + ".wss") ||
            QFileInfo::exists(m_folder + name + ".lock"))
            continue;
        auto lock = std::make_unique<QLockFile>(m_folder + name + ".lock");
        lock->setStaleLockTime(0);
        // tryLock(0) returns at once instead of waiting for another holder.
        if (!lock->tryLock(0))
            continue;
        m_slot = name;
        m_lock = std::move(lock);
        return true;
    }
    return false;
}

bool TRecoveryStore::Write(const TXMLWebSite& site, const QString& siteFile) {
    if (!takeSlot())
        return false;
    const QString copy = CopyFile();
    // Only UserError turns into false; any other exception leaves Write.
    try {
        // The info first: a copy is never there without the file it names.
        WriteFileAtomically(
            InfoFileOf(copy),
            (QString::fromLatin1(kInfoHeader) + "\r\nFile=" + siteFile + "\r\n").toUtf8());
        site.Document().saveFile(copy);
    } catch (const UserError&) {
        return false;
    }
    return true;
}

void TRecoveryStore::Clear() {
    if (m_slot.isEmpty())
        return;
    QFile::remove(CopyFile());
    QFile::remove(InfoFileOf(CopyFile()));
}

bool TRecoveryStore::HasCopy() const {
    return !m_slot.isEmpty() && QFileInfo::exists(CopyFile());
}

std::vector<RecoveryCopy> TRecoveryStore::LeftOver() const {
    std::vector<RecoveryCopy> list;
    const QDir dir(m_folder);
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("site-*.wss")}, QDir::Files, QDir::Name)) {
        const QString copy = info.absoluteFilePath();
        // This run's own slot is never offered as a left-over.
        if (!m_slot.isEmpty() && info.completeBaseName() == m_slot)
            continue;
        // A lock that a living editor holds: that editor's copy, not ours.
        QLockFile probe(LockFileOf(copy));
        probe.setStaleLockTime(0);
        // The probe takes the lock only when no living process holds it, then releases it at once,
        // so the copy stays listed and can still be discarded.
        if (!probe.tryLock(0))
            continue;
        probe.unlock();
        // siteFile is empty when the info file is missing or malformed.
        list.push_back({copy, ReadSiteFile(InfoFileOf(copy)), info.lastModified()});
    }
    // Newest first; stable_sort keeps name order among copies with the same time.
    std::stable_sort(list.begin(), list.end(), [](const RecoveryCopy& a, const RecoveryCopy& b) {
        return a.written > b.written;
    });
    return list;
}

void TRecoveryStore::Discard(const RecoveryCopy& copy) {
    QFile::remove(copy.copyFile);
    QFile::remove(InfoFileOf(copy.copyFile));
    // The lock file goes too, since the dead run never removed it.
    QFile::remove(LockFileOf(copy.copyFile));
}
