/*
 * Runs a Python FTP script as a child process for one test and reads back what it recorded. start
 * turns the options into command-line flags, launches python3 and waits for a first stdout line
 * "PORT n" that gives the port. stop closes the child's input and kills it if it lingers; the
 * destructor calls stop. commands and wire parse the log the script writes into the temporary
 * directory, and stored and exists look at files under its root. WaitUntil spins a Qt event loop
 * so asynchronous clients keep working while a test waits.
 */
#include "FtpTestServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

FtpTestServer::FtpTestServer() {
    // The root is made inside the temporary directory before any start, so the script is given a
    // folder that already exists.
    QDir().mkpath(root());
}

FtpTestServer::~FtpTestServer() {
    stop();
}

bool FtpTestServer::start(const FtpServerOptions& o) {
    QStringList args = {SourceDir() + "/tests/publish/ftp_test_server.py",
                        "--root",
                        root(),
                        "--log",
                        m_dir.path() + "/commands.log",
                        "--user",
                        o.user,
                        "--password",
                        o.password,
                        "--tls",
                        o.tls,
                        "--lifetime",
                        "90"};
    // A flag is added only when its option is set: the strings when non-empty, dropAfter when 0 or
    // more (so 0 is passed on), and readLimit and lateActiveMs only when positive.
    if (o.tls != "none")
        args << "--cert" << certificate() << "--make-cert";
    if (!o.stall.isEmpty())
        args << "--stall" << o.stall;
    if (!o.closeAfter.isEmpty())
        args << "--close-after" << o.closeAfter;
    if (o.dropAfter >= 0)
        args << "--drop-after" << QString::number(o.dropAfter);
    if (o.readLimit > 0)
        args << "--read-limit" << QString::number(o.readLimit);
    // Milliseconds become seconds with a fraction, e.g. 1500 becomes "1.5".
    if (o.lateActiveMs > 0)
        args << "--late-active" << QString::number(o.lateActiveMs / 1000.0);
    // Separate channels keep stdout for the port line, while stderr can be appended to the failure
    // message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start("/usr/bin/python3", args);
    if (!m_process.waitForStarted(5000)) {
        m_error = "cannot start /usr/bin/python3: " + m_process.errorString();
        return false;
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The wait ends at the first newline, after 15 s, or when 200 ms bring no data and the process
    // is no longer running.
    while (!out.contains('\n') && clock.elapsed() < 15000) {
        if (!m_process.waitForReadyRead(200) && m_process.state() != QProcess::Running)
            break;
        out += m_process.readAllStandardOutput();
    }
    if (!out.startsWith("PORT ")) {
        m_error = "the FTP server did not start: " + QString::fromUtf8(out) +
                  QString::fromUtf8(m_process.readAllStandardError());
        return false;
    }
    // For "PORT 2121\n", mid(5) leaves "2121\n", which trims to 2121.
    m_port = out.mid(5).trimmed().toInt();
    return m_port > 0;
}

void FtpTestServer::stop() {
    // Returning early when not running lets stop be called by a test and again by the destructor.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the script ends when its input closes
    // The script gets 3 s to end on its own, then is killed and given 2 s more.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

// The whole log is read on each call, so the result holds what the script has written so far. The
// empty piece after the final newline is dropped and the CR of CRLF lines is cut.
QStringList FtpTestServer::commands() const {
    QString text = QString::fromUtf8(ReadAll(m_dir.path() + "/commands.log"));
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

QStringList FtpTestServer::wire(const QStringList& keep) const {
    QStringList out;
    for (const QString& line : commands()) {
        // The verb is the first space-separated word in upper case, so "stor a.html" matches a
        // keep entry "STOR". Keep entries must therefore be upper case.
        const QString verb = line.section(' ', 0, 0).toUpper();
        if (keep.isEmpty() || keep.contains(verb))
            out << (verb == "USER" || verb == "PASS" || verb == "QUIT" ? verb : line);
    }
    return out;
}

QByteArray FtpTestServer::stored(const QString& relativePath) const {
    return ReadAll(root() + "/" + relativePath);
}

bool FtpTestServer::exists(const QString& relativePath) const {
    return QFile::exists(root() + "/" + relativePath);
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
    // A condition that already holds returns without running a loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    // The condition is polled every 5 ms and the single shot ends the loop after ms. The final
    // done() is checked again, so a condition that becomes true right at the timeout still counts.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
