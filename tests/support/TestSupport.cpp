/*
 * Provides the message and choice handlers that the tests run under. Strict handlers, installed
 * once by main, fail the test on any message or choice. ChoiceRecorder and MessageRecorder install
 * themselves on construction and restore the handler they replaced on destruction, so they belong
 * in a scope and must unwind in reverse order. ChoiceRecorder records every choice it is asked for
 * and answers from a queue of prepared answers, each of which must match the kind asked.
 * TestEnvironment gives each test a temporary root with its own user folders, and the file helpers
 * read and write under such paths.
 */
#include "TestSupport.h"

#include "common/gwCommonFunc.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The handlers of a run with no recorder installed: whatever is shown or
// asked was not expected by the test.
class StrictMessages : public MessageHandler {
public:
    void showInfo(const QString& caption, const QString& text) override {
        ADD_FAILURE() << "unexpected message (no MessageRecorder installed): " << caption << ": "
                      << text;
    }
    MsgAnswer askUser(const QString& caption, const QString& text, MsgIcon,
                      MsgButtons buttons) override {
        ADD_FAILURE() << "unexpected question (no MessageRecorder installed): " << caption << ": "
                      << text;
        // An answer is still returned so the code under test can go on: Ok for Ok and OkCancel
        // boxes, Yes for every other button set.
        return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? MsgAnswer::Ok
                                                                              : MsgAnswer::Yes;
    }
};

class StrictChoices : public ChoiceHandler {
public:
    QString openFile(const FileChoice& c) override { return fail("open file", c.caption); }
    QStringList openFiles(const FileChoice& c) override {
        fail("open files", c.caption);
        return QStringList();
    }
    QString saveFile(const FileChoice& c) override { return fail("save file", c.caption); }
    QString folder(const QString& caption, const QString&) override {
        return fail("folder", caption);
    }
    bool color(std::uint32_t&) override {
        fail("colour", QString());
        return false;
    }

private:
    // Returning an empty string makes the caller see a cancelled choice.
    QString fail(const char* kind, const QString& caption) {
        ADD_FAILURE() << "unexpected " << kind << " choice " << caption
                      << " (no ChoiceRecorder installed)";
        return QString();
    }
};

} // namespace

// The handlers are statics, so the pointers stay valid for the whole run.
void InstallStrictHandlers() {
    static StrictMessages messages;
    static StrictChoices choices;
    SetMessageHandler(&messages);
    SetChoiceHandler(&choices);
}

const char* ChoiceKindName(ChoiceKind kind) {
    switch (kind) {
    case ChoiceKind::OpenFile:
        return "open file";
    case ChoiceKind::OpenFiles:
        return "open files";
    case ChoiceKind::SaveFile:
        return "save file";
    case ChoiceKind::Folder:
        return "folder";
    case ChoiceKind::Color:
        return "colour";
    }
    // Reached only for a value outside the enum.
    return "?";
}

ChoiceRecorder::ChoiceRecorder() : m_previous(SetChoiceHandler(this)) {}

// Every prepared answer that was never taken is reported, for example a prepareColorCancel() with
// no ChooseColor call.
ChoiceRecorder::~ChoiceRecorder() {
    SetChoiceHandler(m_previous);
    for (const Answer& a : m_answers)
        ADD_FAILURE() << "a prepared " << ChoiceKindName(a.kind) << " answer was not asked for";
}

void ChoiceRecorder::prepareOpenFile(const QString& path) {
    m_answers.push_back({ChoiceKind::OpenFile, {path}});
}

void ChoiceRecorder::prepareOpenFiles(const QStringList& paths) {
    m_answers.push_back({ChoiceKind::OpenFiles, paths});
}

void ChoiceRecorder::prepareSaveFile(const QString& path) {
    m_answers.push_back({ChoiceKind::SaveFile, {path}});
}

void ChoiceRecorder::prepareFolder(const QString& path) {
    m_answers.push_back({ChoiceKind::Folder, {path}});
}

// chosen is true, so color() writes the colour back; prepareColorCancel sets it false, so color()
// returns false.
void ChoiceRecorder::prepareColor(std::uint32_t color) {
    m_answers.push_back({ChoiceKind::Color, {}, true, color});
}

void ChoiceRecorder::prepareColorCancel() {
    m_answers.push_back({ChoiceKind::Color, {}, false, 0});
}

const RecordedChoice& ChoiceRecorder::last() const {
    // A static is used so the returned reference stays valid when no choice was made.
    static const RecordedChoice none;
    if (m_choices.empty()) {
        ADD_FAILURE() << "no choice was made";
        return none;
    }
    return m_choices.back();
}

// Answers are served first in, first out. On either failure the front answer is kept, so a
// mismatched call does not use it up: with "/x" prepared, a folder choice fails and the next open
// file still gets "/x".
bool ChoiceRecorder::take(ChoiceKind kind, const QString& what, Answer& answer) {
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected " << ChoiceKindName(kind) << " choice " << what
                      << ": no answer was prepared";
        return false;
    }
    if (m_answers.front().kind != kind) {
        ADD_FAILURE() << "unexpected " << ChoiceKindName(kind) << " choice " << what
                      << ": the next prepared answer is for: "
                      << ChoiceKindName(m_answers.front().kind);
        return false;
    }
    answer = m_answers.front();
    m_answers.pop_front();
    return true;
}

QString ChoiceRecorder::openFile(const FileChoice& choice) {
    // The choice is recorded before take, so choices() also lists calls that had no prepared
    // answer; paths.value(0) yields an empty string when the prepared list is empty.
    m_choices.push_back({ChoiceKind::OpenFile, choice, choice.caption, QString(), 0});
    Answer a;
    return take(ChoiceKind::OpenFile, choice.caption, a) ? a.paths.value(0) : QString();
}

QStringList ChoiceRecorder::openFiles(const FileChoice& choice) {
    m_choices.push_back({ChoiceKind::OpenFiles, choice, choice.caption, QString(), 0});
    Answer a;
    return take(ChoiceKind::OpenFiles, choice.caption, a) ? a.paths : QStringList();
}

QString ChoiceRecorder::saveFile(const FileChoice& choice) {
    m_choices.push_back({ChoiceKind::SaveFile, choice, choice.caption, QString(), 0});
    Answer a;
    return take(ChoiceKind::SaveFile, choice.caption, a) ? a.paths.value(0) : QString();
}

QString ChoiceRecorder::folder(const QString& caption, const QString& start) {
    m_choices.push_back({ChoiceKind::Folder, FileChoice(), caption, start, 0});
    Answer a;
    return take(ChoiceKind::Folder, caption, a) ? a.paths.value(0) : QString();
}

bool ChoiceRecorder::color(std::uint32_t& color) {
    // The recorded colour is the value on entry, not the answer; on failure or cancel, color is
    // left unchanged and false is returned.
    m_choices.push_back({ChoiceKind::Color, FileChoice(), QString(), QString(), color});
    Answer a;
    if (!take(ChoiceKind::Color, QString(), a) || !a.chosen)
        return false;
    color = a.color;
    return true;
}

MessageRecorder::MessageRecorder() : m_previous(SetMessageHandler(this)) {}

MessageRecorder::~MessageRecorder() { SetMessageHandler(m_previous); }

void MessageRecorder::showInfo(const QString& caption, const QString& text) {
    m_messages.push_back({caption, text, false});
}

MsgAnswer MessageRecorder::askUser(const QString& caption, const QString& text, MsgIcon,
                                   MsgButtons buttons) {
    m_messages.push_back({caption, text, true});
    // Prepared answers are served in order, whatever the buttons are.
    if (!m_answers.empty()) {
        const MsgAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // Without a prepared answer, only an Ok-only box passes silently, because it has just one
    // possible answer.
    if (buttons != MsgButtons::Ok)
        ADD_FAILURE() << "unexpected question (no answer prepared): " << text;
    return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? MsgAnswer::Ok
                                                                          : MsgAnswer::Yes;
}

QStringList MessageRecorder::texts() const {
    QStringList list;
    for (const RecordedMessage& m : m_messages)
        list << m.text;
    return list;
}

// Throws if the temporary root could not be made. The folders are created and work begins in
// order, and the destructor ends the work.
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
    // An unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    // The parent folder is created first; a failed open or a short write throws with the path.
    QDir().mkpath(ExtractFilePath(path));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}
