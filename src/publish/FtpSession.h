// The file transfer client of the publish run: one FTP control connection,
// or one SSH connection for SFTP, driven one operation at a time from the Qt
// event loop (libcurl's multi interface, woken by the sockets and the timeout
// libcurl names), each operation completing with requestDone.
#pragma once

#include "publish/cwPublishProfiles.h"

#include <QObject>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <set>

class QFile;
class QSocketNotifier;
class QTimer;

// The operations; the numbers are those the run logs for an unexpected kind.
enum class FtpRequest {
    None = 0,
    Open = 1,
    User = 2,
    Pass = 3,
    Cwd = 4,
    Mkd = 5,
    Type = 6,
    Put = 7,
    Quit = 8,
    Abort = 9,
};

// Error codes of requestDone: 0 for success, the server's reply code when the
// server refused (4xx, 5xx), else one of these or kFtpTransportError + the
// libcurl code.
constexpr int kFtpTimeoutError = 10060;   // no answer within the time-out
constexpr int kFtpNotConnected = 10057;   // no session for the operation
constexpr int kFtpConnectionLost = 10054; // the control connection went away
constexpr int kFtpLocalFileError = 10002; // the file to send cannot be read
constexpr int kFtpBadArgument = 10022;    // a name the protocol cannot carry
constexpr int kFtpLoginRefused = 10013;   // SFTP: the server refused the login
constexpr int kFtpHostKeyUnknown = 10101; // SFTP: the host key is not in known_hosts
constexpr int kFtpHostKeyChanged = 10102; // SFTP: known_hosts holds another key
constexpr int kFtpTransportError = 20000;

// The file of trusted SSH host keys in the user folder (OpenSSH's format).
QString KnownHostsPath(const QString& userFolder);
// "SHA256:" and the unpadded Base64 of the key's SHA-256, as OpenSSH shows it.
QString HostKeyFingerprint(const QByteArray& keyBlob);
// Whether the private key file is protected by a passphrase (OpenSSH and
// PEM forms); false for a file that cannot be read.
bool PrivateKeyIsEncrypted(const QString& path);

class FtpSession : public QObject {
    Q_OBJECT
public:
    explicit FtpSession(QObject* parent = nullptr);
    ~FtpSession() override;

    // ---- settings, read when an operation starts
    // The host; a leading "ftp://" (or "sftp://" for SFTP) in any letter case
    // is ignored.
    void setHost(const QString& host) { m_host = host; }
    QString host() const;
    void setPort(int port) { m_port = port; }
    void setUserName(const QString& name) { m_userName = name; }
    void setPassword(const QString& password) { m_password = password; }
    void setPassive(bool passive) { m_passive = passive; }
    void setSecurity(FtpSecurity security) { m_security = security; }
    // Certificates to trust besides the system's ('' = the system's only).
    void setCaFile(const QString& path) { m_caFile = path; }
    // How long an operation may wait for the server, in milliseconds (60 s
    // by default). An upload fails when no byte moves for that long.
    void setTimeoutMs(int ms) { m_timeoutMs = ms > 0 ? ms : 60000; }
    int timeoutMs() const { return m_timeoutMs; }
    // SFTP: the private key to log in with ('' = password) and its passphrase.
    void setKeyFile(const QString& path) { m_keyFile = path; }
    void setKeyPassphrase(const QString& passphrase) { m_keyPassphrase = passphrase; }
    // SFTP: the trusted host keys. A host that is not in the file is refused
    // (kFtpHostKeyUnknown, its key kept for trustPendingHostKey) unless new
    // keys are accepted, which stores it; a host whose key differs from the
    // file's is always refused (kFtpHostKeyChanged).
    void setKnownHostsFile(const QString& path) { m_knownHosts = path; }
    void setAcceptNewHostKey(bool accept) { m_acceptNewHostKey = accept; }
    bool isSftp() const { return m_security == FtpSecurity::Sftp; }
    // The fingerprint of the key the server showed at the last open.
    QString hostKeyFingerprint() const { return m_hostKeyFingerprint; }
    // The last open was refused because the host key is not yet trusted.
    bool hostKeyUnknown() const { return m_hostKey == HostKey::Unknown; }
    // Stores the key an unknown host showed at the last open in the known
    // hosts file; false when there is none or the file cannot be written.
    bool trustPendingHostKey();
    // Takes all the settings of a profile.
    void configure(const TFTPSiteInfo& profile);

    // ---- operations; one at a time, each answered by requestDone
    // Connects and logs in: libcurl carries out USER and PASS as part of
    // making the connection, so open does the whole exchange and user and
    // pass then report how their replies went. A refused login still
    // completes open with 0 (the connection was made).
    void open();
    void user();
    void pass();
    void cwd(const QString& folder);
    void mkd(const QString& name);
    // TYPE A (ascii) or TYPE I; later uploads travel in that type.
    void setType(bool ascii);
    // Stores localPath under remoteName in the current folder.
    void put(const QString& localPath, const QString& remoteName);
    void quit();
    // Drops the session and its connections at once; nothing more is
    // reported for the operation under way.
    void abort();

    bool isBusy() const { return m_current != FtpRequest::None; }
    bool isConnected() const { return m_connected; }
    // A plain description of the last failure ('' after a success).
    QString lastErrorText() const { return m_lastErrorText; }
    bool lastErrorWasTimeout() const { return m_lastErrorTimeout; }
    // How often the slow safety tick found libcurl with work that neither a
    // socket it watches nor its timeout would have woken it for. A transfer
    // that waits on that tick crawls, so a sound session keeps this at 0.
    int missedWakeups() const { return m_missedWakeups; }
    // How often libcurl was run: once per wake-up, and once more after each
    // run that moved something. Waiting adds nothing to it but the ticks.
    int libcurlRuns() const { return m_runs; }

Q_SIGNALS:
    void requestDone(FtpRequest request, int error);
    // One line of the conversation: "> " command sent, "< " reply, "! " note.
    void display(const QString& line);
    // Bytes of the current upload sent so far, and its size.
    void progress(qint64 sent, qint64 total);

private:
    struct Event {
        enum Kind { Line, Progress, Done } kind;
        QString line;
        qint64 a = 0, b = 0;
        FtpRequest request = FtpRequest::None;
        int error = 0;
    };

    friend struct FtpCallbacks; // the libcurl callbacks, with libcurl's own types

    bool ensureHandles();
    void openSftp();
    QString baseUrl() const;
    bool begin(FtpRequest request);
    void startTransfer();
    void startCommand(FtpRequest request, const QByteArray& command);
    void fail(FtpRequest request, int error, const QString& text, bool timeout = false);
    void teardown();
    void succeed(FtpRequest request);
    void watchSocket(int fd, int what);
    void unwatchSocket(int fd);
    void dropWatches();
    void drive(int fd, int events, bool quietTick = false);
    void safetyTick();
    bool collectDone();
    void finishTransfer(int curlCode);
    void guardExpired();
    void queue(Event event);
    void flush();
    void noteReply(const QString& line);
    QByteArray sftpUrl(const QString& name = QString()) const;
    QString sftpQuotePath(const QString& name) const;
    void startSftpCommand(FtpRequest request, const QByteArray& quote, const QString& listFolder);
    bool addKnownHost(const QString& keyType, const QByteArray& keyBlob);

    // settings
    QString m_host;
    int m_port = 21;
    QString m_userName;
    QString m_password;
    bool m_passive = true;
    FtpSecurity m_security = FtpSecurity::None;
    QString m_caFile;
    int m_timeoutMs = 60000;
    QString m_keyFile;
    QString m_keyPassphrase;
    QString m_knownHosts;
    bool m_acceptNewHostKey = false;

    // libcurl state
    void* m_multi = nullptr;
    void* m_easy = nullptr;
    void* m_quote = nullptr; // curl_slist of the command under way
    bool m_inMulti = false;
    std::set<int> m_sockets; // every socket libcurl opened and not yet closed
    // The sockets libcurl asks to be watched, each with a notifier for
    // reading and one for writing (null when not asked for).
    struct SocketWatch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };
    std::map<int, SocketWatch> m_watches;
    QTimer* m_curlTimer = nullptr; // the timeout libcurl asks for
    QTimer* m_safety = nullptr;    // wakes a transfer that went quiet
    bool m_activity = false;       // a line crossed the wire or the watched sockets changed
    int m_missedWakeups = 0;
    int m_runs = 0;
    QTimer* m_guard = nullptr;
    char m_errorBuffer[256] = {};

    // session state
    FtpRequest m_current = FtpRequest::None;
    bool m_connected = false;
    bool m_quiet = false; // libcurl talking while connections are torn down
    int m_controlPort = -1;
    bool m_lostConnection = false;
    int m_lastReply = 0;   // code of the last complete reply
    QString m_lastCommand; // verb of the last command sent
    enum class Login { None, Done, Refused } m_login = Login::None;
    int m_userError = 0;
    int m_passError = 0;
    bool m_ascii = false; // binary at creation
    std::unique_ptr<QFile> m_upload;
    qint64 m_uploadSize = 0;
    qint64 m_lastProgress = -1;
    QString m_lastErrorText;
    bool m_lastErrorTimeout = false;
    std::deque<Event> m_events;
    bool m_flushQueued = false;

    // SFTP state
    QString m_sftpDir = QStringLiteral("~"); // the current folder: "~/..." or "/..."
    QString m_sftpPendingDir;                // the folder a cwd is checking
    enum class HostKey { Unchecked, Known, Added, Unknown, Changed } m_hostKey = HostKey::Unchecked;
    QString m_hostKeyFingerprint;
    QString m_pendingKeyType;
    QByteArray m_pendingKey;
};
