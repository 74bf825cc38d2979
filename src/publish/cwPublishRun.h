// The publish run to an FTP server: exports the pages into the work folder,
// lists the files to send and drives one FTP session through login, pages,
// site backup and image files, logging the whole conversation. The status
// window is a thin view of this object.
#pragma once

#include "publish/cwPublishExport.h"
#include "publish/cwPublishManifest.h"
#include "publish/cwPublishProfiles.h"
#include "publish/FtpSession.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TXMLWebSite;

// The log lines of the run.
extern const char* const kPreparingText;     // "Preparing to Connect ..."
extern const char* const kConnectFailedText; // "Unable to establish a connection to server: "
extern const char* const kCwdFailedText;     // "Change to Remote Folder failed"
extern const char* const kUploadFailedText;  // "Upload file failed"
extern const char* const kFileNotExistsText; // "File not exists : "
extern const char* const kCompletedText;     // "Publishing Completed ! "
extern const char* const kFailedText;        // "Publishing Failed ! "
extern const char* const kMaskedPassText;    // "> PASS *******"
// "The server %s presents an unknown host key (%s). Trust it and go on?"
extern const char* const kTrustHostKeyQuestion;

// What an SFTP run does with a server whose host key is not yet trusted.
enum class HostKeyPolicy {
    Refuse,    // the run fails, showing the key's fingerprint
    AcceptNew, // the key is stored as trusted and the run goes on
    Ask,       // the user is asked (message interface); Yes stores it
};

struct TPublishRunOptions {
    TFTPSiteInfo profile;
    bool backup = true;   // send a backup of the site file and its extra files
    bool allPages = true; // false: the site's current page only
    bool allFiles = true; // false: HTML files only
    QString imageFolder;  // the image subfolder; trailing separators are removed
    QString siteFilePath; // the open site's file; '' for a site never saved
    QString workFolder;   // where pages and backup are written before sending
    int timeoutMs = 60000;
    QString caFile; // certificates to trust besides the system's
    // SFTP: the trusted host keys, what to do with a new one, and the
    // passphrase of the profile's key file.
    QString knownHostsFile;
    HostKeyPolicy hostKeyPolicy = HostKeyPolicy::Refuse;
    QString keyPassphrase;
    // What earlier runs to this destination sent ('' = none kept: every file
    // is sent). Files whose size and hash match are left out unless sendAll.
    QString manifestFile;
    bool sendAll = false;
};

class TPublishRun : public QObject {
    Q_OBJECT
public:
    TPublishRun(TXMLWebSite& site, const TPublishRunOptions& options, QObject* parent = nullptr);
    // A session still under way is aborted: it never outlives the run.
    ~TPublishRun() override;

    void setExport(const TPublishExport& exporter) { m_export = exporter; }

    // Exports, lists the files and opens the session; the rest follows the
    // session's completions. finished is emitted once, at the end.
    void start();
    // Aborts the session; the run ends as failed.
    void stop();

    bool isRunning() const { return m_started && !m_ended; }
    bool hasEnded() const { return m_ended; }
    bool succeeded() const { return m_ended && m_success; }
    int progressValue() const { return m_progress; }
    int progressMaximum() const { return m_progressMax; }
    int phase() const { return m_phase; }
    int position() const { return m_position; }
    QStringList log() const { return m_log; }
    const QStringList& pageList() const { return m_pages; }
    const QStringList& resourceList() const { return m_resources; }
    const QStringList& backupList() const { return m_backupPairs; }
    QString backupFilePath() const { return m_backupFile; }
    // Files confirmed stored, and files left out as unchanged.
    int sentCount() const { return m_sent; }
    int unchangedCount() const { return m_unchanged; }
    FtpSession& session() { return *m_session; }
    const TPublishRunOptions& options() const { return m_options; }

Q_SIGNALS:
    void logLine(const QString& line);
    void progressChanged(int value, int maximum);
    void finished(bool success);

private:
    void onRequestDone(FtpRequest request, int error);
    void onDisplay(const QString& line);
    void nextStep();
    void stepPhase2();
    void stepPhase3();
    void putPair(const QStringList& pairs, int k, const QString& folder);
    // Makes folder (a refusal is no failure) and changes into it; the
    // change's completion takes the next step. An empty name stays put.
    void enterFolder(const QString& folder);
    void finish();
    void failRequest(FtpRequest request, int error);
    void endRun();
    void addLog(const QString& line);
    void setProgress(int value);
    // Leaves out of the lists the files the manifest says are on the server.
    void dropUnchanged();
    // Puts a file, noting what the manifest gets once it is stored.
    void putFile(const QString& localPath, const QString& remoteName, const QString& remotePath);
    QString remotePathIn(const QString& folder, const QString& name) const;
    void saveManifest();

    TXMLWebSite& m_site;
    TPublishRunOptions m_options;
    TPublishExport m_export;
    FtpSession* m_session;

    QStringList m_pages;
    QStringList m_resources;
    QStringList m_backupPairs;
    QString m_backupFile;
    QString m_backupFolder; // where the backup refers to its files
    QString m_enterFolder;  // the folder of the make-folder under way
    int m_phase = 0;
    int m_position = -1;
    bool m_success = false;
    bool m_ended = false;
    bool m_started = false;
    bool m_mkdThenCwd = false; // a make-folder whose completion changes into it
    int m_progress = 0;
    int m_progressMax = 0;
    QStringList m_log;

    bool m_useManifest = false;
    TPublishManifest m_manifest;
    bool m_sendBackupFile = true;
    bool m_askedHostKey = false;
    QString m_putRemote; // the remote path of the upload under way
    TManifestEntry m_putEntry;
    bool m_putHashed = false;
    int m_sent = 0;
    int m_unchanged = 0;
};
