/*
 * Runs one publish to a server as a chain of asynchronous steps. start exports the pages and the
 * optional packed backup into the work folder, drops files the manifest says are already stored,
 * sizes the progress bar and opens the session. Each completion from the session arrives in
 * onRequestDone, which logs in, enters the remote folder and hands over to nextStep. m_phase and
 * m_position record where the chain stands across pages, the backup file, the resource pairs and
 * the backup pairs. A failure, a stop or the Quit completion goes through endRun, which saves the
 * manifest and emits finished once.
 */
#include "publish/cwPublishRun.h"

#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "model/dwWebSite.h"

#include <stdexcept>

// The log texts the run writes; the trust question's two %s are replaced in order by the host and
// the key fingerprint in onRequestDone.
const char* const kPreparingText = "Preparing to Connect ...";
const char* const kConnectFailedText = "Unable to establish a connection to server: ";
const char* const kCwdFailedText = "Change to Remote Folder failed";
const char* const kUploadFailedText = "Upload file failed";
const char* const kFileNotExistsText = "File not exists : ";
const char* const kCompletedText = "Publishing Completed ! ";
const char* const kFailedText = "Publishing Failed ! ";
const char* const kMaskedPassText = "> PASS *******";
const char* const kTrustHostKeyQuestion =
    "The server %s presents an unknown host key (%s). Trust it and go on?";

namespace {
// Error codes below this are the server's own reply codes.
bool IsServerReply(int error) {
    // Example: 550 counts as a server reply; 0, negative values and 1000 or more are treated as
    // failures of the session itself.
    return error > 0 && error < 1000;
}
} // namespace

// The options are copied into m_options, so changes to the caller's struct after construction do
// not reach the run; the session is a child of this object and is set up entirely from them.
TPublishRun::TPublishRun(TXMLWebSite& site, const TPublishRunOptions& options, QObject* parent)
    : QObject(parent), m_site(site), m_options(options), m_export(TPublishExport::Standard()),
      m_session(new FtpSession(this)) {
    // The image folder is normalised once here, before any remote path is built from it, so
    // remotePathIn and the folder comparisons in start and stepPhase3 all see the same form.
    m_options.imageFolder = PublishImageFolder(m_options.imageFolder);
    m_session->configure(m_options.profile);
    m_session->setTimeoutMs(m_options.timeoutMs);
    m_session->setCaFile(m_options.caFile);
    m_session->setKnownHostsFile(m_options.knownHostsFile);
    m_session->setAcceptNewHostKey(m_options.hostKeyPolicy == HostKeyPolicy::AcceptNew);
    m_session->setKeyPassphrase(m_options.keyPassphrase);
    // Every session completion and every protocol line reach the run only through these two
    // connections.
    connect(m_session, &FtpSession::requestDone, this, &TPublishRun::onRequestDone);
    connect(m_session, &FtpSession::display, this, &TPublishRun::onDisplay);
}

TPublishRun::~TPublishRun() {
    if (isRunning()) {
        // m_ended is set before aborting, so any completion or line the abort reports is ignored
        // by the handlers, and finished is not emitted from a dying object.
        m_ended = true;
        m_session->abort();
    }
}

void TPublishRun::addLog(const QString& line) {
    m_log << line;
    Q_EMIT logLine(line);
}

void TPublishRun::setProgress(int value) {
    // The value is clamped to 0..m_progressMax; while the maximum is still 0 at the start of a
    // run, every call yields 0.
    m_progress = qBound(0, value, m_progressMax);
    Q_EMIT progressChanged(m_progress, m_progressMax);
}

// A second start while running is ignored; after an end, every per-run field is reset below, so
// one object can run again.
void TPublishRun::start() {
    if (isRunning())
        return;
    m_started = true;
    m_success = false;
    m_ended = false;
    m_pages.clear();
    m_resources.clear();
    m_backupPairs.clear();
    m_backupFolder.clear();
    m_progressMax = 0;
    m_sent = m_unchanged = 0;
    // m_sendBackupFile starts from the backup option and may be cleared later by dropUnchanged.
    m_sendBackupFile = m_options.backup;
    m_askedHostKey = false;
    m_putRemote.clear();
    // An empty manifest path turns off all skipping and all manifest bookkeeping for the run.
    m_useManifest = !m_options.manifestFile.isEmpty();
    m_manifest =
        m_useManifest ? TPublishManifest::Load(m_options.manifestFile) : TPublishManifest();
    setProgress(0);

    const QString work = IncludeTrailingSlash(m_options.workFolder);
    const QString siteName = ExtractFileName(m_options.siteFilePath);
    // Example: siteFilePath "C:/sites/shop.wss" with work folder "C:/tmp" gives "C:/tmp/shop.wss";
    // an unsaved site gives "C:/tmp/untitled.wss".
    m_backupFile = work + (siteName.isEmpty() ? QStringLiteral("untitled.wss") : siteName);
    try {
        m_pages = ExportPagesForPublish(m_export, m_site, m_options.allPages, work,
                                        m_options.imageFolder, m_resources);
        if (m_options.backup) {
            // The backup refers to its files inside a folder of its own. With
            // no image folder the pages' files stand beside the pages, where
            // the backup cannot point: it gets its own copies in "images".
            m_backupFolder =
                m_options.imageFolder.isEmpty() ? QStringLiteral("images") : m_options.imageFolder;
            // The resource list is handed to the save only when the backup shares the image
            // folder; otherwise an empty list is passed.
            const bool shared = m_backupFolder == m_options.imageFolder;
            m_site.SavePackedCopy(m_backupFile, m_backupFolder, false, m_backupPairs,
                                  shared ? m_resources : QStringList());
        }
    } catch (const UserError& e) {
        // Nothing was sent; the reason is the run's last word before the end.
        addLog(e.Message().trimmed());
        // An export or save error ends the run before the session is opened; m_success is still
        // false, so the run ends as failed.
        endRun();
        return;
    }

    // Filtering comes before the maximum is computed, so the progress bar counts only what will
    // actually be sent.
    dropUnchanged();

    // Each nextStep call adds one. Example: 3 pages, a backup file to send, 4 backup-pair entries
    // (2 files) and 6 resource entries (3 files) give 5+3+1+(2+2)+(3+2)=18. Each pair list adds
    // its file count plus 2.
    int max = 5 + int(m_pages.size());
    if (m_options.backup) {
        max += m_sendBackupFile ? 1 : 0;
        if (!m_backupPairs.isEmpty())
            max += int(m_backupPairs.size() / 2) + 2;
    }
    if (m_options.allFiles && !m_resources.isEmpty())
        max += int(m_resources.size() / 2) + 2;
    m_progressMax = max;
    setProgress(0);

    // Phase 0 with position -1 means the text-type step has not been taken yet; the chain resumes
    // from the Open completion.
    m_phase = 0;
    m_position = -1;
    addLog(QString::fromLatin1(kPreparingText));
    // From here on, only the session's completions move the run forward, through onRequestDone.
    m_session->open();
}

QString TPublishRun::remotePathIn(const QString& folder, const QString& name) const {
    // Example: folder "images" and name "a.png" give "images/a.png"; an empty folder gives
    // "a.png". These strings are the manifest keys.
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

void TPublishRun::dropUnchanged() {
    if (!m_useManifest)
        return;
    // A file is left out when the last run stored the same bytes at the same
    // place; a file that cannot be read stays in (its upload says why).
    auto unchanged = [&](const QString& local, const QString& remote) {
        TManifestEntry e;
        // With sendAll nothing counts as unchanged; a file that cannot be hashed also stays in the
        // list.
        if (m_options.sendAll || !HashFile(local, e) || !m_manifest.IsUnchanged(remote, e))
            return false;
        ++m_unchanged;
        return true;
    };
    QStringList pages;
    // Pages are keyed by their bare file name because they are put straight into the remote
    // folder.
    for (const QString& page : std::as_const(m_pages))
        if (!unchanged(page, ExtractFileName(page)))
            pages << page;
    m_pages = pages;
    // The backup file is hashed with HashSiteFile and the work folder, the same way putFile hashes
    // it. An unchanged backup stops only the single file, not its pairs.
    if (m_options.backup && !m_options.sendAll) {
        TManifestEntry e;
        if (HashSiteFile(m_backupFile, IncludeTrailingSlash(m_options.workFolder), e) &&
            m_manifest.IsUnchanged(ExtractFileName(m_backupFile), e)) {
            ++m_unchanged;
            m_sendBackupFile = false;
        }
    }
    auto filterPairs = [&](QStringList& pairs, const QString& folder) {
        QStringList kept;
        // The lists hold local path / remote name pairs. The i + 1 bound skips a trailing odd
        // entry, and kept never gains it.
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            if (!unchanged(pairs[i], remotePathIn(folder, pairs[i + 1])))
                kept << pairs[i] << pairs[i + 1];
        pairs = kept;
    };
    if (m_options.allFiles)
        filterPairs(m_resources, m_options.imageFolder);
    if (m_options.backup)
        filterPairs(m_backupPairs, m_backupFolder);
}

void TPublishRun::putFile(const QString& localPath, const QString& remoteName,
                          const QString& remotePath) {
    m_putRemote = remotePath;
    // The hash is taken before sending, so the manifest records what was sent. If hashing fails,
    // m_putHashed is false and even a successful put removes the entry, so the next run sends the
    // file again.
    m_putHashed =
        localPath == m_backupFile
            ? HashSiteFile(localPath, IncludeTrailingSlash(m_options.workFolder), m_putEntry)
            : HashFile(localPath, m_putEntry);
    m_session->put(localPath, remoteName);
}

void TPublishRun::saveManifest() {
    if (!m_useManifest)
        return;
    // A failure to save is only logged; the run still ends and reports its result.
    try {
        m_manifest.Save(m_options.manifestFile);
    } catch (const std::exception& e) {
        addLog(QString::fromUtf8(e.what()));
    }
}

void TPublishRun::stop() {
    if (!isRunning())
        return;
    // The file under way may be half written on the server.
    if (!m_putRemote.isEmpty())
        m_manifest.Remove(m_putRemote);
    m_putRemote.clear();
    m_session->abort();
    m_success = false;
    endRun();
}

void TPublishRun::onDisplay(const QString& line) {
    if (m_ended)
        return;
    // Late lines after the end are dropped. Any line containing PASS is replaced whole by a masked
    // line, so the password never reaches the log.
    addLog(line.contains(QLatin1String("PASS")) ? QString::fromLatin1(kMaskedPassText) : line);
}

void TPublishRun::onRequestDone(FtpRequest request, int error) {
    if (m_ended)
        return;
    // Only the low 16 bits are kept; IsServerReply and the host-key check see this value.
    error &= 0xFFFF;
    // A non-empty m_putRemote marks a put started by putFile; clearing it here keeps a later Put
    // completion from updating the manifest twice.
    if (request == FtpRequest::Put && !m_putRemote.isEmpty()) {
        // Stored: the manifest learns it. Failed: the server's copy is in
        // doubt, so the next run sends it again.
        if (error == 0 && m_putHashed) {
            m_manifest.Set(m_putRemote, m_putEntry);
        } else {
            m_manifest.Remove(m_putRemote);
        }
        if (error == 0)
            ++m_sent;
        m_putRemote.clear();
    }
    // An unknown host key is asked about at most once per run, and only under the Ask policy. A
    // second unknown-key result, or any other policy, falls through to failRequest.
    if (request == FtpRequest::Open && error == kFtpHostKeyUnknown &&
        m_options.hostKeyPolicy == HostKeyPolicy::Ask && !m_askedHostKey) {
        m_askedHostKey = true;
        addLog(m_session->lastErrorText());
        QString question = QString::fromLatin1(kTrustHostKeyQuestion);
        question.replace(question.indexOf(QLatin1String("%s")), 2, m_session->host());
        question.replace(question.indexOf(QLatin1String("%s")), 2, m_session->hostKeyFingerprint());
        // The m_ended checks after the question keep a run that has ended meanwhile from reopening
        // or ending a second time.
        if (AskUser(question, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes && !m_ended) {
            if (m_session->trustPendingHostKey()) {
                addLog(QStringLiteral("! The host key was stored as trusted."));
                // Reopening repeats the connection; because m_askedHostKey is set, another unknown
                // key on this try ends the run through failRequest.
                m_session->open();
                return;
            }
            addLog(QStringLiteral("The host key could not be stored in %1.")
                       .arg(m_options.knownHostsFile));
        }
        if (m_ended)
            return;
        addLog(QString::fromLatin1(kConnectFailedText));
        m_session->abort();
        endRun();
        return;
    }
    // Any other non-zero result goes to failRequest, which turns an Mkd refused by the server back
    // into success.
    if (error != 0) {
        failRequest(request, error);
        return;
    }
    switch (request) {
    case FtpRequest::Open:
        m_session->user();
        break;
    case FtpRequest::User:
        m_session->pass();
        break;
    case FtpRequest::Pass:
        // With no remote folder, the login completion moves straight to the transfers; otherwise
        // the Cwd completion does.
        if (!m_options.profile.RemoteFolder.isEmpty())
            m_session->cwd(m_options.profile.RemoteFolder);
        else
            nextStep();
        break;
    case FtpRequest::Cwd:
    case FtpRequest::Put:
    case FtpRequest::Type:
        nextStep();
        break;
    case FtpRequest::Quit:
        endRun();
        break;
    // Only an Mkd issued by enterFolder is followed by a Cwd, whose completion takes the next
    // step.
    case FtpRequest::Mkd:
        // Made or not (it may exist already), the folder is entered next.
        if (m_mkdThenCwd) {
            m_mkdThenCwd = false;
            m_session->cwd(m_enterFolder);
        }
        break;
    default:
        addLog(QStringLiteral("Unexpected RqType %1").arg(int(request)));
        break;
    }
}

// Each failure is logged under its own text; then the session is aborted and the run ends as
// failed, except for an Mkd the server refused.
void TPublishRun::failRequest(FtpRequest request, int error) {
    switch (request) {
    case FtpRequest::Open:
    case FtpRequest::User:
    case FtpRequest::Pass:
        addLog(QString::fromLatin1(kConnectFailedText));
        break;
    case FtpRequest::Cwd:
        addLog(QString::fromLatin1(kCwdFailedText));
        break;
    case FtpRequest::Put:
        addLog(QString::fromLatin1(kUploadFailedText));
        break;
    case FtpRequest::Mkd:
        // Example: a 550 reply for an existing folder goes on to the Cwd; a code of 1000 or more
        // falls through to the abort below.
        if (IsServerReply(error)) {
            // Refused, typically because the folder exists: carry on.
            onRequestDone(FtpRequest::Mkd, 0);
            return;
        }
        break; // the session itself failed: only its reason is logged
    default:
        addLog(QStringLiteral("Error #%1").arg(error));
        break;
    }
    // The server's own refusals are already in the log as its reply lines;
    // anything else (time-out, certificate, lost connection) is said plainly.
    if (!IsServerReply(error) && !m_session->lastErrorText().isEmpty())
        addLog(m_session->lastErrorText());
    // A failed Quit arrives after finish has already set m_success, so that run still ends as
    // completed.
    m_session->abort();
    endRun();
}

// Each call advances progress by one. Phases run in order: 0 sends the pages after setting the
// text type, 1 sends the backup file, 2 sends the resource pairs and 3 sends the backup pairs. A
// step with nothing to do calls nextStep again at once, so skipped steps still count on the bar.
void TPublishRun::nextStep() {
    if (m_ended)
        return;
    setProgress(m_progress + 1);
    switch (m_phase) {
    case 0:
        // With a manifest and nothing left for phase 0 or the backup file, the text type is
        // skipped; without a manifest, the type is set even for an empty page list.
        if (m_position == -1 && m_useManifest && m_pages.isEmpty() && !m_sendBackupFile) {
            // Nothing changed that goes in text mode: no type to set.
            m_phase = 1;
            nextStep();
        } else if (m_position == -1) {
            m_position = 0;
            // The Type completion calls nextStep, which then puts m_pages[0]; m_position is the
            // index of the next page to send.
            m_session->setType(true);
        } else if (m_position >= m_pages.size()) {
            m_phase = 1;
            m_position = -1;
            nextStep();
        } else {
            const QString path = m_pages[m_position];
            ++m_position;
            putFile(path, ExtractFileName(path), ExtractFileName(path));
        }
        break;
    case 1:
        // Setting m_position to 0 marks the backup file as sent, so the next call moves on to
        // phase 2.
        if (m_sendBackupFile && m_position == -1) {
            m_position = 0;
            putFile(m_backupFile, ExtractFileName(m_backupFile), ExtractFileName(m_backupFile));
        } else {
            m_phase = 2;
            m_position = -1;
            nextStep();
        }
        break;
    case 2:
        stepPhase2();
        break;
    default:
        stepPhase3();
        break;
    }
}

void TPublishRun::enterFolder(const QString& folder) {
    if (folder.isEmpty()) {
        nextStep();
        return;
    }
    m_enterFolder = folder;
    m_mkdThenCwd = true;
    m_session->mkd(folder);
}

void TPublishRun::stepPhase2() {
    // Phase 2 runs only when allFiles is set. m_position -1 enters the image folder, 0 sets the
    // binary type, and 1..n/2 send the n/2 pairs.
    if (!m_options.allFiles || m_resources.isEmpty()) {
        m_phase = 3;
        m_position = -1;
        nextStep();
        return;
    }
    if (m_position == -1) {
        m_position = 0;
        enterFolder(m_options.imageFolder);
    } else if (m_position == 0) {
        m_position = 1;
        m_session->setType(false);
    } else if (m_position > m_resources.size() / 2) {
        m_phase = 3;
        m_position = -1;
        nextStep();
    } else {
        // putPair reads entries 2k-2 and 2k-1 for k = m_position, so the 1-based position lines up
        // with the pairs.
        putPair(m_resources, m_position++, m_options.imageFolder);
    }
}

void TPublishRun::stepPhase3() {
    // Same pattern as phase 2, over m_backupPairs; it ends with finish rather than another phase.
    if (!m_options.backup || m_backupPairs.isEmpty()) {
        finish();
        return;
    }
    if (m_position == -1) {
        // When the resources went into the same folder, the session is already there. The folder
        // step is then replaced by a plain nextStep, which still counts one progress unit.
        m_position = 0;
        // After the resource files the session is in the image folder already
        // when that is the backup's folder. Otherwise it goes to the backup's
        // folder: the backup refers to its files inside it.
        if (m_options.allFiles && !m_resources.isEmpty() && m_backupFolder == m_options.imageFolder)
            nextStep();
        else
            enterFolder(m_backupFolder);
    } else if (m_position == 0) {
        m_position = 1;
        m_session->setType(false);
    } else if (m_position > m_backupPairs.size() / 2) {
        finish();
    } else {
        putPair(m_backupPairs, m_position++, m_backupFolder);
    }
}

// k is 1-based: k = 1 reads entries 0 and 1.
void TPublishRun::putPair(const QStringList& pairs, int k, const QString& folder) {
    const QString source = pairs[2 * k - 2];
    const QString target = pairs[2 * k - 1];
    // A missing local file is logged and skipped without failing the run. The remote path includes
    // the folder, so it matches the manifest keys used by dropUnchanged.
    if (FileExists(source)) {
        putFile(source, target, remotePathIn(folder, target));
    } else {
        addLog(QString::fromLatin1(kFileNotExistsText) + source);
        nextStep();
    }
}

// Success is set before Quit, and the Quit completion then calls endRun; m_phase and m_position
// are reset for a later start.
void TPublishRun::finish() {
    m_phase = 0;
    m_position = -1;
    m_success = true;
    m_session->quit();
}

void TPublishRun::endRun() {
    // The guard makes finished fire once even if stop, a failure and a Quit completion all reach
    // here.
    if (m_ended)
        return;
    m_ended = true;
    // The manifest is saved for failed runs too, so files already stored are not sent again next
    // time.
    if (m_useManifest) {
        saveManifest();
        addLog(SentSummaryLine(m_sent, m_unchanged));
    }
    addLog(QString());
    if (m_success) {
        addLog(QString::fromLatin1(kCompletedText));
    } else {
        addLog(QString::fromLatin1(kFailedText));
        // A failed run resets the bar to 0.
        setProgress(0);
    }
    Q_EMIT finished(m_success);
}
