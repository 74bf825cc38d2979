// Helpers shared by the test suites: temporary folders, a message recorder
// with prepared answers, and the paths of the source and data trees.
#pragma once

#include "app/AppSettings.h"
#include "common/gwMessages.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <ostream>

// Readable Qt strings in test failures.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QString& s, std::ostream* os) { *os << s; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l)
        *os << s << ',';
    *os << '}';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

struct RecordedMessage {
    QString caption;
    QString text;
    bool question = false;
};

// Records every message box; questions take the next prepared answer, or the
// first button when none is prepared. Installed for its lifetime.
class MessageRecorder : public MessageHandler {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    void showInfo(const QString& caption, const QString& text) override;
    MsgAnswer askUser(const QString& caption, const QString& text, MsgIcon icon,
                      MsgButtons buttons) override;

    void prepareAnswer(MsgAnswer answer) { m_answers.push_back(answer); }
    QStringList texts() const;
    int count() const { return int(m_messages.size()); }
    void clear() { m_messages.clear(); }
    const std::deque<RecordedMessage>& messages() const { return m_messages; }

private:
    MessageHandler* m_previous;
    std::deque<RecordedMessage> m_messages;
    std::deque<MsgAnswer> m_answers;
};

// A user folder, data folder and scratch folder of their own for one test.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    AppContext& context() { return m_context; }
    const AppFolders& folders() const { return m_context.folders; }
    QString tempPath(const QString& name) const { return m_root.path() + "/" + name; }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    AppContext m_context;
};

QString SourceDir();
QString TestDataDir();
QString ShippedDataDir();
QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);
