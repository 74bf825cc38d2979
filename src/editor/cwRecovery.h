// Recovery copies: while a site has unsaved changes the editor keeps a copy
// of it in the user folder, so that a run that dies (a crash, a power cut, a
// kill) loses nothing. Every running editor has a slot of its own, held by a
// lock file for as long as it runs; a slot whose lock no living process holds
// belongs to a run that died, and its copy is offered on the next start.
//
// A slot is three files in the recovery folder: NAME.wss (the site as Save
// would write it, with its pictures still pointing where the site points),
// NAME.info (the site's own file, '' for a site never saved) and NAME.lock.
// The user's own file is never written here.
#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QLockFile;
class TXMLWebSite;

// A copy left by a run that died.
struct RecoveryCopy {
    QString copyFile; // NAME.wss in the recovery folder
    QString siteFile; // the file the site came from, '' when never saved
    QDateTime written;
};

class TRecoveryStore {
public:
    // folder: where the slots live (created when missing).
    explicit TRecoveryStore(const QString& folder);
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;

    QString Folder() const { return m_folder; }
    // This run's slot name, taken (and locked) on the first write.
    QString SlotName() const { return m_slot; }
    QString CopyFile() const;

    // Writes the site's copy atomically, with the file it belongs to; false
    // (and nothing replaced) when it cannot be written. Quiet: a failed copy
    // is tried again at the next occasion, it never stops the user.
    bool Write(const TXMLWebSite& site, const QString& siteFile);
    // The site was saved or closed: this run's copy goes (the slot stays).
    void Clear();
    bool HasCopy() const;

    // The copies of runs that are no longer running, newest first. The
    // copies of editors still running (their locks are held) are not listed.
    std::vector<RecoveryCopy> LeftOver() const;
    // Deletes a left-over copy with its files.
    static void Discard(const RecoveryCopy& copy);

private:
    bool takeSlot();
    QString m_folder;
    QString m_slot;
    std::unique_ptr<QLockFile> m_lock;
};
