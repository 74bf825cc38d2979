// Helpers shared by the test suites: temporary folders, a message recorder
// and a choice recorder with prepared answers, and the paths of the source
// and data trees.
#pragma once

#include "app/AppSettings.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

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

// Records every message box; questions take the next prepared answer. A
// question with more than an OK button and no answer prepared fails the test
// (and gets the first button). Installed for its lifetime.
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

// Installed by the test programs for the whole run: a message box or a file,
// folder or colour choice made while no recorder is installed fails the
// running test (naming its text or caption), and is answered as cancelled
// (the first button of a message).
void InstallStrictHandlers();

enum class ChoiceKind { OpenFile, OpenFiles, SaveFile, Folder, Color };
const char* ChoiceKindName(ChoiceKind kind);

struct RecordedChoice {
    ChoiceKind kind = ChoiceKind::OpenFile;
    FileChoice file;         // the file choices
    QString caption;         // the file choice's or the folder's caption
    QString start;           // the folder choice's start
    std::uint32_t color = 0; // the first colour a colour choice showed
};

// Records every choice and answers each with the next prepared answer, which
// must be of its kind. A choice with no answer prepared for it, or one of
// another kind, fails the test (and is cancelled); an answer left unused
// fails it when the recorder goes. Installed for its lifetime:
//
//   ChoiceRecorder choices;
//   choices.prepareOpenFile(picture);   // an empty path cancels
//   dialog.browsePicture();
//   EXPECT_EQ(choices.last().file.filter, "Pictures (*.gif *.jpg);;All (*)");
class ChoiceRecorder : public ChoiceHandler {
public:
    ChoiceRecorder();
    ~ChoiceRecorder() override;

    void prepareOpenFile(const QString& path);
    void prepareOpenFiles(const QStringList& paths);
    void prepareSaveFile(const QString& path);
    void prepareFolder(const QString& path);
    void prepareColor(std::uint32_t color);
    void prepareColorCancel();

    const std::vector<RecordedChoice>& choices() const { return m_choices; }
    int count() const { return int(m_choices.size()); }
    // The last choice; fails the test when there was none.
    const RecordedChoice& last() const;
    // Answers prepared and not asked for yet.
    int unused() const { return int(m_answers.size()); }

    QString openFile(const FileChoice& choice) override;
    QStringList openFiles(const FileChoice& choice) override;
    QString saveFile(const FileChoice& choice) override;
    QString folder(const QString& caption, const QString& start) override;
    bool color(std::uint32_t& color) override;

private:
    struct Answer {
        ChoiceKind kind;
        QStringList paths;
        bool chosen = true; // false: a cancelled colour
        std::uint32_t color = 0;
    };
    // The next answer when it is of kind; otherwise a failure and nothing.
    bool take(ChoiceKind kind, const QString& what, Answer& answer);

    ChoiceHandler* m_previous;
    std::vector<RecordedChoice> m_choices;
    std::deque<Answer> m_answers;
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
