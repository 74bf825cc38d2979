#include "TestSupport.h"

#include "common/gwCommonFunc.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

MessageRecorder::MessageRecorder() : m_previous(SetMessageHandler(this)) {}

MessageRecorder::~MessageRecorder() { SetMessageHandler(m_previous); }

void MessageRecorder::showInfo(const QString& caption, const QString& text) {
    m_messages.push_back({caption, text, false});
}

MsgAnswer MessageRecorder::askUser(const QString& caption, const QString& text, MsgIcon,
                                   MsgButtons buttons) {
    m_messages.push_back({caption, text, true});
    if (!m_answers.empty()) {
        const MsgAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? MsgAnswer::Ok
                                                                          : MsgAnswer::Yes;
}

QStringList MessageRecorder::texts() const {
    QStringList list;
    for (const RecordedMessage& m : m_messages)
        list << m.text;
    return list;
}

TestEnvironment::TestEnvironment() {
    if (!m_root.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString user = m_root.path() + "/user";
    QDir().mkpath(user);
    // The temporary root of the run lives inside the test's own folder.
    qputenv("TMP", m_root.path().toUtf8());
    m_context.folders = AppFolders::ForRoots(user, ShippedDataDir());
    m_context.folders.CreateMissing();
    m_context.folders.BeginWork();
    m_context.settings = AppSettings();
}

TestEnvironment::~TestEnvironment() { m_context.folders.EndWork(); }

QString SourceDir() { return QStringLiteral(QUILLON_SOURCE_DIR); }
QString TestDataDir() { return QStringLiteral(QUILLON_TEST_DATA); }
QString ShippedDataDir() { return SourceDir() + "/data"; }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(ExtractFilePath(path));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}
