// A real FTP server for one test: the pyftpdlib script beside this file on
// 127.0.0.1 at a free port with a temporary root, recording the commands it
// receives. Stopped when the object goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

struct FtpServerOptions {
    QString user = "user";
    QString password = "secret";
    QString tls = "none"; // "explicit", "implicit"
    QString stall;        // a command the server never answers
    QString closeAfter;   // a command after whose reply the control connection closes
    int dropAfter = -1;   // close the connections once an upload sent this many bytes
    int readLimit = 0;    // receive at most this many bytes a second
    // Active mode: answer PORT/EPRT at once but connect to the client only
    // this long after the transfer command was answered, as many servers do.
    int lateActiveMs = 0;
};

class FtpTestServer {
public:
    FtpTestServer();
    ~FtpTestServer();
    // Starts the server; false (with the reason in error()) when it did not come up.
    bool start(const FtpServerOptions& options = FtpServerOptions());
    void stop();

    int port() const { return m_port; }
    QString root() const { return m_dir.path() + "/root"; }
    // The PEM file of the server's self-signed certificate (TLS servers).
    QString certificate() const { return m_dir.path() + "/cert.pem"; }
    QString error() const { return m_error; }
    // Every command line received so far, in order ("*DROP" marks a drop).
    QStringList commands() const;
    // The commands whose verb is in keep (all when keep is empty), USER, PASS
    // and QUIT without their argument.
    QStringList wire(const QStringList& keep = QStringList()) const;
    QByteArray stored(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// Runs the event loop until done() holds or ms pass; true when done() held.
bool WaitUntil(const std::function<bool()>& done, int ms);
