/*
 * Runs a Python script that starts sshd for one test and talks to it over its standard streams.
 * start() launches the script and reads its first output line to learn the port. kill() writes
 * "kill" to its input and waits for "KILLED". stop() closes its input, which the script takes as
 * the signal to end the server. Files on the server and the keys are read straight from folders
 * under the object's temporary directory.
 */
#include "SftpTestServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

// Gives the temporary folder owner-only write access, with read and traverse access for others.
SftpTestServer::SftpTestServer() {
    // The server reads the user's authorized keys as that user.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    QDir().mkpath(root());
}

SftpTestServer::~SftpTestServer() {
    stop();
}

QString SftpTestServer::user() const {
    const passwd* pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

bool SftpTestServer::passwordLogin() {
    // Tied to running as root, where the script can give the user the password.
    return getuid() == 0;
}

bool SshServerAvailable() {
    return QFileInfo(QStringLiteral("/usr/sbin/sshd")).isExecutable() &&
           QFileInfo(QStringLiteral("/usr/bin/ssh-keygen")).isExecutable();
}

bool SftpTestServer::start(int port) {
    // A port of 0 is passed as given; the script reports the port it really used.
    const QStringList args = {SourceDir() + "/tests/publish/sftp_test_server.py",
                              "--dir",
                              m_dir.path() + "/keys",
                              "--root",
                              root(),
                              "--password",
                              password(),
                              "--port",
                              QString::number(port),
                              "--lifetime",
                              "110"};
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start("/usr/bin/python3", args);
    if (!m_process.waitForStarted(5000)) {
        m_error = "cannot start /usr/bin/python3: " + m_process.errorString();
        return false;
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Reads until a whole line has arrived, for at most 20 seconds. It stops early once the
    // process has exited and has nothing more to read.
    while (!out.contains('\n') && clock.elapsed() < 20000) {
        if (!m_process.waitForReadyRead(200) && m_process.state() != QProcess::Running)
            break;
        out += m_process.readAllStandardOutput();
    }
    // The first line must start with "PORT "; anything else, together with stderr, becomes the
    // error text.
    if (!out.startsWith("PORT ")) {
        m_error = "the SSH server did not start: " + QString::fromUtf8(out) +
                  QString::fromUtf8(m_process.readAllStandardError());
        return false;
    }
    // mid(5) skips "PORT ", so "PORT 40123\n" gives 40123. A line that is not a number gives 0,
    // and start() returns false.
    m_port = out.mid(5).trimmed().toInt();
    return m_port > 0;
}

void SftpTestServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the script ends the server when its input closes
    // If the script does not end within 5 seconds, the process is killed outright.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void SftpTestServer::kill() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("kill\n");
    m_process.waitForBytesWritten(1000);
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Returns after the reply or after 5 seconds, whichever comes first; a missing reply is not
    // reported.
    while (!out.contains("KILLED") && clock.elapsed() < 5000) {
        m_process.waitForReadyRead(100);
        out += m_process.readAllStandardOutput();
    }
}

QString SftpTestServer::knownHostsLine() const {
    const QString key = QString::fromUtf8(ReadAll(m_dir.path() + "/keys/host_ed25519.pub"));
    const QStringList parts = key.split(' ', Qt::SkipEmptyParts);
    return QStringLiteral("[127.0.0.1]:%1 %2 %3").arg(m_port).arg(parts.value(0), parts.value(1));
}

QByteArray SftpTestServer::stored(const QString& relativePath) const {
    return ReadAll(root() + "/" + relativePath);
}

bool SftpTestServer::exists(const QString& relativePath) const {
    return QFile::exists(root() + "/" + relativePath);
}
