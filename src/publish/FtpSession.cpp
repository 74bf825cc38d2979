#include "publish/FtpSession.h"

#include "common/gwCommonFunc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}
CURL* Easy(void* p) {
    return static_cast<CURL*>(p);
}

void InitCurlOnce() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

long Seconds(int ms) {
    return long(std::ceil(ms / 1000.0));
}

// A transfer that has been quiet this long is run once more, in case
// libcurl has work that nothing it watches will wake it for; libcurl's own
// blocking loop waits at most as long between two runs.
constexpr int kSafetyTickMs = 1000;

// How often libcurl is run again after one wake-up while each run still moves
// something; past that its sockets, its timeout or the safety tick go on.
constexpr int kMaxRunsPerWake = 16;

// The socket value that asks for a run of every transfer.
constexpr int kRunAll = -2;

// Runs every transfer of the multi handle whatever its sockets and timeouts
// say, then tells again which sockets to watch. Deprecated for ordinary
// driving, it is the one call that does exactly that.
void RunAll(CURLM* multi) {
    int running = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    curl_multi_socket_all(multi, &running);
#pragma GCC diagnostic pop
}

bool Tracing() {
    return qEnvironmentVariableIsSet("QUILLON_FTP_TRACE");
}

// Notes of libcurl worth showing in the conversation; the rest is its own
// bookkeeping. QUILLON_FTP_TRACE set in the environment shows every note, to
// diagnose a server that misbehaves.
bool IsShownNote(const QString& line, bool opening) {
    if (Tracing())
        return true;
    // libcurl names the control connection again after every data connection.
    if (!opening && line.startsWith(QLatin1String("Connected to ")))
        return false;
    static const char* const kShown[] = {"Trying ",
                                         "Connected to ",
                                         "SSL connection using ",
                                         "SSL certificate ",
                                         "Connecting to ",
                                         "SSH authentication methods available",
                                         "Initialized password authentication",
                                         "Initialized SSH public key authentication",
                                         "Initialized keyboard interactive authentication",
                                         "Authentication complete",
                                         "Authentication failure"};
    for (const char* prefix : kShown)
        if (line.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// libcurl 7.87 and 7.88 lost the TLS layer of active-mode data connections
// (fixed in 8.0).
bool ActiveTlsBroken() {
    const unsigned version = curl_version_info(CURLVERSION_NOW)->version_num;
    return version >= 0x075700 && version < 0x080000;
}

bool CarriesLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The key type an SSH public key blob names in its first field.
QString BlobKeyType(const QByteArray& blob) {
    if (blob.size() < 4)
        return QString();
    const quint32 n = (quint32(quint8(blob[0])) << 24) | (quint32(quint8(blob[1])) << 16) |
                      (quint32(quint8(blob[2])) << 8) | quint32(quint8(blob[3]));
    if (n == 0 || n > 64 || qsizetype(4 + n) > blob.size())
        return QString();
    return QString::fromLatin1(blob.mid(4, qsizetype(n)));
}

// An SFTP folder path joined with a name; "~" stands for the login folder.
QString JoinSftpPath(const QString& folder, const QString& name) {
    QString joined = name.startsWith(QLatin1Char('/')) ? name : folder + QLatin1Char('/') + name;
    const bool home = joined.startsWith(QLatin1Char('~'));
    QString rest = QDir::cleanPath(home ? joined.mid(1) : joined);
    if (home) {
        // Nothing climbs above the login folder: the server decides what is
        // above it.
        while (rest.startsWith(QLatin1String("/..")))
            rest = rest.mid(3);
        if (rest == QLatin1String("/") || rest == QLatin1String("."))
            rest.clear();
        return QLatin1Char('~') + rest;
    }
    return rest;
}

} // namespace

QString KnownHostsPath(const QString& userFolder) {
    return IncludeTrailingSlash(userFolder) + QStringLiteral("known_hosts");
}

QString HostKeyFingerprint(const QByteArray& keyBlob) {
    QByteArray b64 = QCryptographicHash::hash(keyBlob, QCryptographicHash::Sha256).toBase64();
    while (b64.endsWith('='))
        b64.chop(1);
    return QStringLiteral("SHA256:") + QString::fromLatin1(b64);
}

bool PrivateKeyIsEncrypted(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = f.read(64 * 1024);
    if (text.contains("Proc-Type: 4,ENCRYPTED") || text.contains("BEGIN ENCRYPTED PRIVATE KEY"))
        return true;
    const QByteArray begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    const qsizetype start = text.indexOf(begin);
    if (start < 0)
        return false;
    const qsizetype end = text.indexOf("-----END", start + begin.size());
    const QByteArray body = QByteArray::fromBase64(
        text.mid(start + begin.size(), end < 0 ? -1 : end - start - begin.size()));
    // "openssh-key-v1\0", then the cipher name as an SSH string.
    const QByteArray magic("openssh-key-v1\0", 15);
    if (!body.startsWith(magic))
        return false;
    const QString cipher = BlobKeyType(body.mid(magic.size()));
    return !cipher.isEmpty() && cipher != QLatin1String("none");
}

// libcurl calls these with its own types; they forward to the session.
struct FtpCallbacks {
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* clientp) {
        auto* self = static_cast<FtpSession*>(clientp);
        if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
            return 0;
        // A line on the wire is a step taken. Notes are not: libcurl repeats
        // some on every run while it waits ("Checking for server connect").
        if (type != CURLINFO_TEXT)
            self->m_activity = true;
        if (self->m_quiet)
            return 0;
        const QString text = QString::fromUtf8(data, qsizetype(size));
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty())
                continue;
            if (type == CURLINFO_HEADER_OUT) {
                self->m_lastCommand = line.section(QLatin1Char(' '), 0, 0).toUpper();
                self->queue({FtpSession::Event::Line, QStringLiteral("> ") + line});
            } else if (type == CURLINFO_HEADER_IN) {
                self->noteReply(line);
                self->queue({FtpSession::Event::Line, QStringLiteral("< ") + line});
            } else if (IsShownNote(line, self->m_current == FtpRequest::Open)) {
                self->queue({FtpSession::Event::Line, QStringLiteral("! ") + line});
            }
        }
        return 0;
    }

    static int progress(void* clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulNow) {
        auto* self = static_cast<FtpSession*>(clientp);
        if (self->m_current == FtpRequest::Put && ulNow != self->m_lastProgress) {
            self->m_lastProgress = ulNow;
            FtpSession::Event e{FtpSession::Event::Progress, QString()};
            e.a = ulNow;
            e.b = self->m_uploadSize;
            self->queue(e);
        }
        return 0;
    }

    static size_t read(char* buffer, size_t size, size_t count, void* clientp) {
        auto* self = static_cast<FtpSession*>(clientp);
        if (!self->m_upload)
            return 0;
        const qint64 n = self->m_upload->read(buffer, qint64(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }

    // Every transfer after the login must run on the logged-in connection: a
    // new connection would start again in the login folder and put files
    // where they do not belong.
    static int prereq(void* clientp, char*, char*, int, int localPort) {
        auto* self = static_cast<FtpSession*>(clientp);
        if (self->m_current == FtpRequest::Open) {
            self->m_controlPort = localPort;
            return CURL_PREREQFUNC_OK;
        }
        if (self->m_controlPort >= 0 && localPort != self->m_controlPort) {
            self->m_lostConnection = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    // Notes every socket libcurl makes, so a drop can shut them at once.
    static int socketMade(void* clientp, curl_socket_t fd, curlsocktype) {
        static_cast<FtpSession*>(clientp)->m_sockets.insert(fd);
        return CURL_SOCKOPT_OK;
    }

    // SFTP host keys: the known_hosts file decides; an unknown key is stored
    // only when new keys are accepted, a changed one is always refused.
    static int hostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match,
                       void* clientp) {
        auto* self = static_cast<FtpSession*>(clientp);
        QByteArray blob;
        if (found && found->key) {
            blob = found->len ? QByteArray(found->key, qsizetype(found->len))
                              : QByteArray::fromBase64(QByteArray(found->key));
        }
        self->m_hostKeyFingerprint = HostKeyFingerprint(blob);
        self->queue(
            {FtpSession::Event::Line, QStringLiteral("! Host key %1 %2")
                                          .arg(BlobKeyType(blob), self->m_hostKeyFingerprint)});
        switch (match) {
        case CURLKHMATCH_OK:
            self->m_hostKey = FtpSession::HostKey::Known;
            return CURLKHSTAT_FINE;
        case CURLKHMATCH_MISSING:
            self->m_pendingKeyType = BlobKeyType(blob);
            self->m_pendingKey = blob;
            if (self->m_acceptNewHostKey && self->addKnownHost(self->m_pendingKeyType, blob)) {
                self->m_hostKey = FtpSession::HostKey::Added;
                self->queue({FtpSession::Event::Line,
                             QStringLiteral("! The new host key was stored as trusted.")});
                return CURLKHSTAT_FINE;
            }
            self->m_hostKey = FtpSession::HostKey::Unknown;
            return CURLKHSTAT_REJECT;
        default:
            self->m_hostKey = FtpSession::HostKey::Changed;
            return CURLKHSTAT_REJECT;
        }
    }

    static int closeSocket(void* clientp, curl_socket_t fd) {
        auto* self = static_cast<FtpSession*>(clientp);
        self->m_sockets.erase(fd);
        // No notifier may outlive its socket: the number is soon reused.
        self->unwatchSocket(int(fd));
        return ::close(fd);
    }

    // libcurl names the sockets to watch and for what.
    static int socketWatch(CURL*, curl_socket_t fd, int what, void* clientp, void*) {
        static_cast<FtpSession*>(clientp)->watchSocket(int(fd), what);
        return 0;
    }

    // libcurl's next timeout; -1 stops the timer. libcurl must not be
    // called from here: the timer fires from the event loop.
    static int timer(CURLM*, long timeoutMs, void* clientp) {
        QTimer* t = static_cast<FtpSession*>(clientp)->m_curlTimer;
        if (timeoutMs < 0)
            t->stop();
        else
            t->start(int(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
        return 0;
    }
};

FtpSession::FtpSession(QObject* parent) : QObject(parent) {
    m_curlTimer = new QTimer(this);
    m_curlTimer->setSingleShot(true);
    m_curlTimer->setTimerType(Qt::PreciseTimer);
    connect(m_curlTimer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    m_safety = new QTimer(this);
    m_safety->setSingleShot(true);
    m_safety->setInterval(kSafetyTickMs);
    connect(m_safety, &QTimer::timeout, this, &FtpSession::safetyTick);
    m_guard = new QTimer(this);
    m_guard->setSingleShot(true);
    connect(m_guard, &QTimer::timeout, this, &FtpSession::guardExpired);
}

FtpSession::~FtpSession() {
    m_events.clear();
    teardown();
}

void FtpSession::configure(const TFTPSiteInfo& profile) {
    setHost(profile.Host);
    setPort(profile.Port);
    setUserName(profile.UserName);
    setPassword(profile.Password);
    setPassive(profile.Passive);
    setSecurity(profile.Security);
    setKeyFile(profile.KeyFile);
}

// ------------------------------------------------------------------ handles

bool FtpSession::ensureHandles() {
    if (m_multi && m_easy)
        return true;
    InitCurlOnce();
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    if (!m_multi || !m_easy) {
        teardown();
        return false;
    }
    // Transfers are driven by the event loop: libcurl names the sockets to
    // watch and the timeout it needs, and runs when either is due, so nothing
    // polls while a server thinks.
    curl_multi_setopt(Multi(m_multi), CURLMOPT_SOCKETFUNCTION, &FtpCallbacks::socketWatch);
    curl_multi_setopt(Multi(m_multi), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(Multi(m_multi), CURLMOPT_TIMERFUNCTION, &FtpCallbacks::timer);
    curl_multi_setopt(Multi(m_multi), CURLMOPT_TIMERDATA, this);
    CURL* easy = Easy(m_easy);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &FtpCallbacks::debug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &FtpCallbacks::progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &FtpCallbacks::read);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &FtpCallbacks::prereq);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &FtpCallbacks::socketMade);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &FtpCallbacks::closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_SSH_KEYFUNCTION, &FtpCallbacks::hostKey);
    curl_easy_setopt(easy, CURLOPT_SSH_KEYDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // Direct connection, whatever the environment says about proxies.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // The run sends each command itself: no CWD or MKD of libcurl's own, and
    // uploads name the file alone so they land in the current folder.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, 24L * 3600);
    return true;
}

void FtpSession::teardown() {
    m_guard->stop();
    m_quiet = true;
    // Shut the sockets first so closing them neither waits for the server
    // nor says goodbye on a session that is being dropped.
    for (int fd : m_sockets)
        ::shutdown(fd, SHUT_RDWR);
    if (m_multi && m_easy && m_inMulti)
        curl_multi_remove_handle(Multi(m_multi), Easy(m_easy));
    m_inMulti = false;
    if (m_easy)
        curl_easy_cleanup(Easy(m_easy));
    if (m_multi)
        curl_multi_cleanup(Multi(m_multi));
    m_easy = nullptr;
    m_multi = nullptr;
    if (m_quote)
        curl_slist_free_all(static_cast<curl_slist*>(m_quote));
    m_quote = nullptr;
    m_sockets.clear();
    dropWatches();
    m_curlTimer->stop();
    m_safety->stop();
    m_upload.reset();
    m_connected = false;
    m_controlPort = -1;
    m_quiet = false;
}

QString FtpSession::host() const {
    if (isSftp() && m_host.startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive))
        return m_host.mid(7);
    return StripFtpScheme(m_host);
}

bool FtpSession::addKnownHost(const QString& keyType, const QByteArray& keyBlob) {
    if (m_knownHosts.isEmpty() || keyType.isEmpty() || keyBlob.isEmpty())
        return false;
    const QString h = host();
    const QString name =
        m_port == 22 ? h : QStringLiteral("[%1]:%2").arg(h, QString::number(m_port));
    QByteArray content;
    QFile old(m_knownHosts);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return false;
        content = old.readAll();
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += '\n';
    }
    content += name.toUtf8() + ' ' + keyType.toLatin1() + ' ' + keyBlob.toBase64() + '\n';
    QDir().mkpath(QFileInfo(m_knownHosts).absolutePath());
    QSaveFile out(m_knownHosts);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        return false;
    return out.commit();
}

bool FtpSession::trustPendingHostKey() {
    if (m_pendingKey.isEmpty() || !addKnownHost(m_pendingKeyType, m_pendingKey))
        return false;
    m_pendingKey.clear();
    return true;
}

QByteArray FtpSession::sftpUrl(const QString& name) const {
    QString h = host();
    if (h.contains(QLatin1Char(':')) && !h.startsWith(QLatin1Char('[')))
        h = QLatin1Char('[') + h + QLatin1Char(']');
    const QString path = name.isEmpty() ? m_sftpDir : JoinSftpPath(m_sftpDir, name);
    QByteArray url = "sftp://" + h.toUtf8() + ':' + QByteArray::number(m_port);
    // "/~" is the login folder in libcurl's SFTP addresses.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        url += '/' + (part == QLatin1String("~") ? QByteArray("~") : QUrl::toPercentEncoding(part));
    if (name.isEmpty() || parts.isEmpty())
        url += '/';
    return url;
}

QString FtpSession::sftpQuotePath(const QString& name) const {
    QString path = JoinSftpPath(m_sftpDir, name);
    // Relative paths start in the login folder ("~" is not expanded inside
    // quotes).
    if (path.startsWith(QLatin1Char('~')))
        path = path.size() > 2 ? path.mid(2) : QStringLiteral(".");
    path.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    path.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + path + QLatin1Char('"');
}

void FtpSession::startSftpCommand(FtpRequest request, const QByteArray& quote,
                                  const QString& listFolder) {
    if (!m_connected || !m_easy) {
        fail(request, kFtpNotConnected, QStringLiteral("Not connected."));
        return;
    }
    if (m_quote)
        curl_slist_free_all(static_cast<curl_slist*>(m_quote));
    m_quote = quote.isEmpty() ? nullptr : curl_slist_append(nullptr, quote.constData());
    CURL* easy = Easy(m_easy);
    curl_easy_setopt(easy, CURLOPT_QUOTE, static_cast<curl_slist*>(m_quote));
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    if (listFolder.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_URL, sftpUrl().constData());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 0L);
    } else {
        // A folder is entered by reading its names: that fails when it is
        // missing or closed to the user.
        QByteArray url = sftpUrl(listFolder);
        if (!url.endsWith('/'))
            url += '/';
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
    }
    startTransfer();
}

QString FtpSession::baseUrl() const {
    QString h = host();
    if (h.contains(QLatin1Char(':')) && !h.startsWith(QLatin1Char('[')))
        h = QLatin1Char('[') + h + QLatin1Char(']');
    const QString scheme = m_security == FtpSecurity::ImplicitTls ? "ftps" : "ftp";
    return scheme + "://" + h + ":" + QString::number(m_port) + "/";
}

// --------------------------------------------------------------- operations

bool FtpSession::begin(FtpRequest request) {
    if (isBusy()) {
        // One operation at a time: the one under way goes on untouched.
        Event e{Event::Done, QString()};
        e.request = request;
        e.error = kFtpBadArgument;
        queue(e);
        return false;
    }
    m_current = request;
    m_lastErrorText.clear();
    m_lastErrorTimeout = false;
    m_lastReply = 0;
    m_lostConnection = false;
    m_errorBuffer[0] = 0;
    return true;
}

void FtpSession::open() {
    if (!begin(FtpRequest::Open))
        return;
    teardown(); // a new session replaces any earlier one
    m_login = Login::None;
    m_userError = m_passError = 0;
    m_lastCommand.clear();
    m_sftpDir = QStringLiteral("~");
    m_hostKey = HostKey::Unchecked;
    m_hostKeyFingerprint.clear();
    m_pendingKey.clear();
    const QString h = host();
    const QUrl check(QStringLiteral("ftp://") + (h.contains(QLatin1Char(':')) ? "[" + h + "]" : h) +
                     "/");
    if (h.isEmpty() || !check.isValid() || check.host().isEmpty() || h.contains(QLatin1Char('/')) ||
        h.contains(QLatin1Char('@')) || h.contains(QLatin1Char(' '))) {
        fail(FtpRequest::Open, kFtpBadArgument,
             QStringLiteral("The host name \"%1\" is not valid.").arg(h));
        return;
    }
    if (m_port < 1 || m_port > 65535) {
        fail(FtpRequest::Open, kFtpBadArgument,
             QStringLiteral("The port %1 is not valid (1 to 65535).").arg(m_port));
        return;
    }
    // The user name and password go onto the control connection as USER and
    // PASS commands: a CR or LF in them would end the command and start
    // another of the file's choosing.
    if (CarriesLineBreak(m_userName) || CarriesLineBreak(m_password) ||
        m_userName.contains(QChar(0)) || m_password.contains(QChar(0))) {
        fail(FtpRequest::Open, kFtpBadArgument,
             QStringLiteral("The user name or password holds a line break, which cannot be "
                            "sent to the server."));
        return;
    }
    if (!ensureHandles()) {
        fail(FtpRequest::Open, kFtpTransportError, QStringLiteral("The FTP library failed."));
        return;
    }
    if (isSftp()) {
        openSftp();
        return;
    }
    bool passive = m_passive;
    if (!passive && m_security != FtpSecurity::None && ActiveTlsBroken()) {
        // These libcurl versions send active-mode data without TLS: never
        // let file data leave unprotected on a secure session.
        passive = true;
        queue({Event::Line,
               QStringLiteral("! Active data connections cannot be protected by "
                              "TLS with libcurl %1; passive mode is used.")
                   .arg(QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->version))});
    }
    CURL* easy = Easy(m_easy);
    curl_easy_setopt(easy, CURLOPT_USERNAME, m_userName.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_FTPPORT, passive ? nullptr : "-");
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     m_security == FtpSecurity::None ? long(CURLUSESSL_NONE)
                                                     : long(CURLUSESSL_ALL));
    curl_easy_setopt(easy, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(easy, CURLOPT_CAINFO,
                     m_caFile.isEmpty() ? nullptr : m_caFile.toLocal8Bit().constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, Seconds(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_URL, baseUrl().toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
    startTransfer();
}

void FtpSession::openSftp() {
    if (m_knownHosts.isEmpty()) {
        fail(FtpRequest::Open, kFtpBadArgument,
             QStringLiteral("No file of trusted host keys is set for SFTP."));
        return;
    }
    if (!m_keyFile.isEmpty() && !QFileInfo(m_keyFile).isFile()) {
        fail(FtpRequest::Open, kFtpLocalFileError,
             QStringLiteral("The key file %1 does not exist.").arg(m_keyFile));
        return;
    }
    CURL* easy = Easy(m_easy);
    curl_easy_setopt(easy, CURLOPT_USERNAME, m_userName.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    long auth = CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
    if (!m_keyFile.isEmpty()) {
        auth = CURLSSH_AUTH_PUBLICKEY;
        if (!m_password.isEmpty())
            auth |= CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
        curl_easy_setopt(easy, CURLOPT_SSH_PRIVATE_KEYFILE,
                         QFile::encodeName(m_keyFile).constData());
        // '' lets the public half be derived from the private key.
        curl_easy_setopt(easy, CURLOPT_SSH_PUBLIC_KEYFILE, "");
        curl_easy_setopt(easy, CURLOPT_KEYPASSWD, m_keyPassphrase.toUtf8().constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_SSH_PRIVATE_KEYFILE, nullptr);
        curl_easy_setopt(easy, CURLOPT_KEYPASSWD, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES, auth);
    curl_easy_setopt(easy, CURLOPT_SSH_KNOWNHOSTS, QFile::encodeName(m_knownHosts).constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, Seconds(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_URL, sftpUrl().constData());
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
    queue({Event::Line, QStringLiteral("> open %1@%2 port %3 (SFTP)")
                            .arg(m_userName, host(), QString::number(m_port))});
    startTransfer();
}

void FtpSession::user() {
    if (!begin(FtpRequest::User))
        return;
    switch (m_login) {
    case Login::Done:
        succeed(FtpRequest::User);
        break;
    case Login::Refused:
        if (m_userError)
            fail(FtpRequest::User, m_userError,
                 QStringLiteral("The server refused the user name."));
        else
            succeed(FtpRequest::User);
        break;
    case Login::None:
        fail(FtpRequest::User, kFtpNotConnected, QStringLiteral("Not connected."));
        break;
    }
}

void FtpSession::pass() {
    if (!begin(FtpRequest::Pass))
        return;
    switch (m_login) {
    case Login::Done:
        succeed(FtpRequest::Pass);
        break;
    case Login::Refused:
        fail(FtpRequest::Pass, m_passError ? m_passError : kFtpNotConnected,
             QStringLiteral("The server refused the login."));
        break;
    case Login::None:
        fail(FtpRequest::Pass, kFtpNotConnected, QStringLiteral("Not connected."));
        break;
    }
}

void FtpSession::cwd(const QString& folder) {
    if (!begin(FtpRequest::Cwd))
        return;
    if (folder.isEmpty() || CarriesLineBreak(folder)) {
        fail(FtpRequest::Cwd, kFtpBadArgument, QStringLiteral("The folder name is not valid."));
        return;
    }
    if (isSftp()) {
        m_sftpPendingDir = JoinSftpPath(m_sftpDir, folder);
        queue({Event::Line, QStringLiteral("> cd ") + folder});
        startSftpCommand(FtpRequest::Cwd, QByteArray(), folder);
        return;
    }
    startCommand(FtpRequest::Cwd, "CWD " + folder.toUtf8());
}

void FtpSession::mkd(const QString& name) {
    if (!begin(FtpRequest::Mkd))
        return;
    if (name.isEmpty() || CarriesLineBreak(name)) {
        fail(FtpRequest::Mkd, kFtpBadArgument, QStringLiteral("The folder name is not valid."));
        return;
    }
    if (isSftp()) {
        queue({Event::Line, QStringLiteral("> mkdir ") + name});
        // "*": an existing folder is no failure, and the session stays up.
        startSftpCommand(FtpRequest::Mkd, "*mkdir " + sftpQuotePath(name).toUtf8(), QString());
        return;
    }
    startCommand(FtpRequest::Mkd, "MKD " + name.toUtf8());
}

void FtpSession::setType(bool ascii) {
    if (!begin(FtpRequest::Type))
        return;
    m_ascii = ascii;
    if (isSftp()) {
        // SFTP has no text mode: every file travels byte for byte.
        if (!m_connected)
            fail(FtpRequest::Type, kFtpNotConnected, QStringLiteral("Not connected."));
        else
            succeed(FtpRequest::Type);
        return;
    }
    startCommand(FtpRequest::Type, ascii ? "TYPE A" : "TYPE I");
}

void FtpSession::quit() {
    if (!begin(FtpRequest::Quit))
        return;
    if (isSftp()) {
        if (!m_connected) {
            fail(FtpRequest::Quit, kFtpNotConnected, QStringLiteral("Not connected."));
            return;
        }
        queue({Event::Line, QStringLiteral("> exit")});
        teardown();
        succeed(FtpRequest::Quit);
        return;
    }
    startCommand(FtpRequest::Quit, "QUIT");
}

void FtpSession::startCommand(FtpRequest request, const QByteArray& command) {
    if (!m_connected || !m_easy) {
        fail(request, kFtpNotConnected, QStringLiteral("Not connected."));
        return;
    }
    if (m_quote)
        curl_slist_free_all(static_cast<curl_slist*>(m_quote));
    // "*": a refusal must not make libcurl drop the connection; the reply
    // code decides the outcome.
    m_quote = curl_slist_append(nullptr, ("*" + command).constData());
    CURL* easy = Easy(m_easy);
    curl_easy_setopt(easy, CURLOPT_QUOTE, static_cast<curl_slist*>(m_quote));
    curl_easy_setopt(easy, CURLOPT_URL, baseUrl().toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    startTransfer();
}

void FtpSession::put(const QString& localPath, const QString& remoteName) {
    if (!begin(FtpRequest::Put))
        return;
    if (!m_connected || !m_easy) {
        fail(FtpRequest::Put, kFtpNotConnected, QStringLiteral("Not connected."));
        return;
    }
    if (remoteName.isEmpty() || CarriesLineBreak(remoteName)) {
        fail(FtpRequest::Put, kFtpBadArgument, QStringLiteral("The file name is not valid."));
        return;
    }
    auto file = std::make_unique<QFile>(localPath);
    if (!file->open(QIODevice::ReadOnly)) {
        fail(FtpRequest::Put, kFtpLocalFileError,
             QStringLiteral("Cannot read %1: %2").arg(localPath, file->errorString()));
        return;
    }
    m_uploadSize = file->size();
    m_upload = std::move(file);
    m_lastProgress = -1;
    CURL* easy = Easy(m_easy);
    curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_uploadSize));
    if (isSftp()) {
        if (remoteName.contains(QLatin1Char('/'))) {
            m_upload.reset();
            fail(FtpRequest::Put, kFtpBadArgument, QStringLiteral("The file name is not valid."));
            return;
        }
        curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(easy, CURLOPT_URL, sftpUrl(remoteName).constData());
        queue({Event::Line, QStringLiteral("> put ") + remoteName});
        startTransfer();
        return;
    }
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, m_ascii ? 1L : 0L);
    const QByteArray url = baseUrl().toUtf8() + QUrl::toPercentEncoding(remoteName);
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    startTransfer();
}

void FtpSession::abort() {
    m_events.clear();
    m_current = FtpRequest::None;
    teardown();
    m_login = Login::None;
}

// ---------------------------------------------------------------- transfers

void FtpSession::startTransfer() {
    m_inMulti = curl_multi_add_handle(Multi(m_multi), Easy(m_easy)) == CURLM_OK;
    if (!m_inMulti) {
        fail(m_current, kFtpTransportError, QStringLiteral("The FTP library failed."));
        return;
    }
    // An upload may take long; it fails on a stall instead (libcurl's
    // low-speed limit). Everything else waits for one reply.
    if (m_current != FtpRequest::Put)
        m_guard->start(m_timeoutMs);
    // libcurl asked for a run at once while the handle was added.
    m_safety->start();
}

void FtpSession::watchSocket(int fd, int what) {
    m_activity = true;
    if (what == CURL_POLL_REMOVE) {
        unwatchSocket(fd);
        return;
    }
    SocketWatch& w = m_watches[fd];
    const auto want = [this, fd](QSocketNotifier*& n, QSocketNotifier::Type type, int event) {
        if (!n) {
            n = new QSocketNotifier(qintptr(fd), type, this);
            connect(n, &QSocketNotifier::activated, this, [this, fd, event] { drive(fd, event); });
        }
        n->setEnabled(true);
    };
    // A notifier libcurl no longer wants is only switched off: it may be the
    // one whose signal is being delivered.
    const bool in = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool out = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (in)
        want(w.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    else if (w.read)
        w.read->setEnabled(false);
    if (out)
        want(w.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    else if (w.write)
        w.write->setEnabled(false);
}

void FtpSession::unwatchSocket(int fd) {
    const auto it = m_watches.find(fd);
    if (it == m_watches.end())
        return;
    // Switched off now, deleted once the event loop is back: the notifier may
    // be the one whose signal is being delivered.
    for (QSocketNotifier* n : {it->second.read, it->second.write})
        if (n) {
            n->setEnabled(false);
            n->deleteLater();
        }
    m_watches.erase(it);
}

void FtpSession::dropWatches() {
    while (!m_watches.empty())
        unwatchSocket(m_watches.begin()->first);
}

// One wake-up: a socket libcurl watches is ready (fd and its event), its
// timeout is due (CURL_SOCKET_TIMEOUT) or the safety tick asks for a run of
// everything (kRunAll).
//
// libcurl 7.88 can change state with nothing left to wake it: after the
// reply to PASV it sets up the data connection but opens it only on its next
// run, while the control connection stays silent until that connection is
// made, and no timeout is due. So libcurl runs again as long as a run moved
// something (a command or reply went over the wire, which the verbose handle
// shows in the debug callback, or the sockets it watches changed); an idle
// run ends the wake-up.
void FtpSession::drive(int fd, int events, bool quietTick) {
    if (!m_multi || !m_inMulti)
        return;
    m_activity = false;
    ++m_runs;
    if (fd == kRunAll) {
        RunAll(Multi(m_multi));
    } else {
        int running = 0;
        curl_multi_socket_action(Multi(m_multi), curl_socket_t(fd), events, &running);
    }
    if (quietTick && m_activity) {
        ++m_missedWakeups;
        if (Tracing())
            queue({Event::Line, QStringLiteral("! libcurl had work that nothing woke it for")});
    }
    if (collectDone())
        return;
    for (int i = 0; m_activity && i < kMaxRunsPerWake; ++i) {
        m_activity = false;
        ++m_runs;
        RunAll(Multi(m_multi));
        if (collectDone())
            return;
    }
    m_safety->start();
}

// The transfer has been quiet for kSafetyTickMs: a server may simply be slow,
// or libcurl has work nothing wakes it for. A run tells: the second kind moves
// something though no watched socket was ready and no timeout was due.
void FtpSession::safetyTick() {
    if (!m_multi || !m_inMulti)
        return;
    std::vector<pollfd> watched;
    for (const auto& [fd, w] : m_watches) {
        short events = 0;
        if (w.read && w.read->isEnabled())
            events |= POLLIN;
        if (w.write && w.write->isEnabled())
            events |= POLLOUT;
        if (events)
            watched.push_back({fd, events, 0});
    }
    const bool owed = (!watched.empty() && ::poll(watched.data(), nfds_t(watched.size()), 0) > 0) ||
                      (m_curlTimer->isActive() && m_curlTimer->remainingTime() == 0);
    drive(kRunAll, 0, !owed);
}

bool FtpSession::collectDone() {
    if (!m_multi)
        return true;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(m_multi), &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        const CURLcode result = msg->data.result;
        curl_multi_remove_handle(Multi(m_multi), msg->easy_handle);
        m_inMulti = false;
        m_safety->stop();
        finishTransfer(int(result));
        return true; // one transfer at a time; finishing may have dropped the handles
    }
    return !m_inMulti;
}

void FtpSession::finishTransfer(int curlCode) {
    m_guard->stop();
    const FtpRequest request = m_current;
    const CURLcode code = CURLcode(curlCode);
    m_upload.reset();

    if (request == FtpRequest::Open) {
        if (code == CURLE_OK) {
            m_connected = true;
            m_login = Login::Done;
            long port = -1;
            curl_easy_getinfo(Easy(m_easy), CURLINFO_LOCAL_PORT, &port);
            if (m_controlPort < 0)
                m_controlPort = int(port);
            succeed(request);
            return;
        }
        if (code == CURLE_LOGIN_DENIED) {
            // Connected, but the login was refused: user or pass reports it.
            m_login = Login::Refused;
            if (isSftp())
                m_passError = kFtpLoginRefused;
            else if (!m_userError && !m_passError)
                m_passError = m_lastReply >= 400 ? m_lastReply : 530;
            teardown();
            succeed(request);
            return;
        }
        if (isSftp() && (m_hostKey == HostKey::Unknown || m_hostKey == HostKey::Changed)) {
            const bool changed = m_hostKey == HostKey::Changed;
            teardown();
            fail(request, changed ? kFtpHostKeyChanged : kFtpHostKeyUnknown,
                 changed ? QStringLiteral("The server %1 presents a host key (%2) that differs "
                                          "from the one trusted in %3. Someone may be posing as "
                                          "the server; nothing was sent. If the server's key "
                                          "really changed, remove its line from that file.")
                               .arg(host(), m_hostKeyFingerprint, m_knownHosts)
                         : QStringLiteral("The server %1 presents an unknown host key (%2).")
                               .arg(host(), m_hostKeyFingerprint));
            return;
        }
    } else if (isSftp() && code == CURLE_OK && !m_lostConnection) {
        if (request == FtpRequest::Cwd)
            m_sftpDir = m_sftpPendingDir;
        succeed(request);
        return;
    } else if (code == CURLE_OK && !m_lostConnection) {
        if (request == FtpRequest::Quit) {
            teardown();
            succeed(request);
            return;
        }
        if (request == FtpRequest::Put || (m_lastReply >= 100 && m_lastReply < 400)) {
            succeed(request);
            return;
        }
        fail(request, m_lastReply > 0 ? m_lastReply : kFtpConnectionLost,
             m_lastReply > 0
                 ? QStringLiteral("The server refused the command (%1).").arg(m_lastReply)
                 : QStringLiteral("The server did not answer."));
        return;
    }

    // Failures.
    const QString detail = m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer)
                                            : QString::fromUtf8(curl_easy_strerror(code));
    int error = kFtpTransportError + int(code);
    QString text = detail;
    bool timeout = false;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        error = kFtpTimeoutError;
        timeout = true;
        text = QStringLiteral("The server did not answer within %1 seconds.")
                   .arg(QString::number(m_timeoutMs / 1000.0));
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        text = QStringLiteral("The server's certificate is not trusted (%1).").arg(detail);
        break;
    case CURLE_SSL_CONNECT_ERROR:
        text = QStringLiteral("The secure connection could not be set up (%1).").arg(detail);
        break;
    case CURLE_USE_SSL_FAILED:
        text = QStringLiteral("The server does not offer a secure connection (AUTH TLS).");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        text = QStringLiteral("The host %1 was not found.").arg(host());
        break;
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Cannot connect to %1 port %2 (%3).")
                   .arg(host(), QString::number(m_port), detail);
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        text = request == FtpRequest::Cwd
                   ? QStringLiteral("The folder does not exist on the server (%1).").arg(detail)
                   : detail;
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        text = QStringLiteral("The server refused access (%1).").arg(detail);
        break;
    default:
        if (m_lostConnection) {
            error = kFtpConnectionLost;
            text = QStringLiteral("The connection to the server was lost.");
        } else if (m_lastReply >= 400) {
            error = m_lastReply; // the server refused (a STOR, say)
            text = QStringLiteral("The server refused the command (%1).").arg(m_lastReply);
        }
        break;
    }
    // Whatever failed on the wire leaves no connection worth keeping.
    teardown();
    fail(request, error, text, timeout);
}

void FtpSession::guardExpired() {
    if (m_current == FtpRequest::None)
        return;
    const FtpRequest request = m_current;
    teardown();
    fail(request, kFtpTimeoutError,
         QStringLiteral("The server did not answer within %1 seconds.")
             .arg(QString::number(m_timeoutMs / 1000.0)),
         true);
}

void FtpSession::succeed(FtpRequest request) {
    m_current = FtpRequest::None;
    Event e{Event::Done, QString()};
    e.request = request;
    queue(e);
}

void FtpSession::fail(FtpRequest request, int error, const QString& text, bool timeout) {
    m_current = FtpRequest::None;
    m_lastErrorText = text;
    m_lastErrorTimeout = timeout;
    Event e{Event::Done, QString()};
    e.request = request;
    e.error = error;
    queue(e);
}

void FtpSession::noteReply(const QString& line) {
    if (line.size() < 3)
        return;
    bool ok = false;
    const int code = line.left(3).toInt(&ok);
    if (!ok || (line.size() > 3 && line[3] != QLatin1Char(' ')))
        return; // a continuation line of a multi-line reply
    m_lastReply = code;
    if (code >= 400 && m_current == FtpRequest::Open) {
        if (m_lastCommand == QLatin1String("USER"))
            m_userError = code;
        else if (m_lastCommand == QLatin1String("PASS"))
            m_passError = code;
    }
}

// ------------------------------------------------------------------- events

// Signals leave through the event loop, never from inside libcurl, so a
// receiver may start the next operation or abort at once.
void FtpSession::queue(Event event) {
    m_events.push_back(std::move(event));
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &FtpSession::flush, Qt::QueuedConnection);
    }
}

void FtpSession::flush() {
    m_flushQueued = false;
    // A receiver may delete the session (its owner's end) while it is told.
    const QPointer<FtpSession> alive(this);
    while (alive && !m_events.empty()) {
        const Event e = std::move(m_events.front());
        m_events.pop_front();
        switch (e.kind) {
        case Event::Line:
            Q_EMIT display(e.line);
            break;
        case Event::Progress:
            Q_EMIT progress(e.a, e.b);
            break;
        case Event::Done:
            Q_EMIT requestDone(e.request, e.error);
            break;
        }
    }
}
