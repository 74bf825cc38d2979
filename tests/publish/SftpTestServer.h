// A real OpenSSH server for one test: the script beside this file starts
// /usr/sbin/sshd on 127.0.0.1 at a free port with a host key and user keys
// made for the test, SFTP only, starting in root(). Stopped when the object
// goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SftpTestServer {
public:
    SftpTestServer();
    ~SftpTestServer();
    // Starts the server; false (with the reason in error()) when it did not.
    bool start(int port = 0);
    void stop();
    // Ends the server and every session it serves at once.
    void kill();

    int port() const { return m_port; }
    QString root() const { return m_dir.path() + "/root"; }
    // The login name and the password the server takes.
    QString user() const;
    QString password() const { return QStringLiteral("secret"); }
    // Password logins work only when the tests run as root (the server then
    // gives the user a password of its own in a private mount namespace).
    static bool passwordLogin();
    // Private keys the server trusts: without and with a passphrase.
    QString keyFile() const { return m_dir.path() + "/keys/user_ed25519"; }
    QString lockedKeyFile() const { return m_dir.path() + "/keys/user_locked"; }
    static QString lockedKeyPassphrase() { return QStringLiteral("open sesame"); }
    // The server's host key as a known_hosts line for this port.
    QString knownHostsLine() const;
    QString error() const { return m_error; }
    QByteArray stored(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// Whether this machine can run the SSH server of the tests.
bool SshServerAvailable();
