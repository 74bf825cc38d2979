/*
 * Routes every file, folder and colour choice through one process-wide ChoiceHandler pointer.
 * Until SetChoiceHandler installs another handler, a built-in default answers each choice as
 * cancelled. The Choose functions only forward to whichever handler is in effect.
 */
#include "common/gwChoices.h"

namespace {

// Without a program to ask, every choice is cancelled.
class CancelEveryChoice : public ChoiceHandler {
public:
    // An empty QString, an empty list or false is the cancelled answer callers test for.
    QString openFile(const FileChoice&) override { return QString(); }
    QStringList openFiles(const FileChoice&) override { return QStringList(); }
    QString saveFile(const FileChoice&) override { return QString(); }
    QString folder(const QString&, const QString&) override { return QString(); }
    bool color(std::uint32_t&) override { return false; }
};

CancelEveryChoice g_cancel;
ChoiceHandler* g_handler = &g_cancel;

} // namespace

ChoiceHandler* SetChoiceHandler(ChoiceHandler* handler) {
    // Returns nullptr rather than the built-in default, so passing the result back to
    // SetChoiceHandler restores the default.
    ChoiceHandler* previous = g_handler == &g_cancel ? nullptr : g_handler;
    g_handler = handler ? handler : &g_cancel;
    return previous;
}

QString ChooseOpenFile(const FileChoice& choice) {
    return g_handler->openFile(choice);
}

QStringList ChooseOpenFiles(const FileChoice& choice) {
    return g_handler->openFiles(choice);
}

QString ChooseSaveFile(const FileChoice& choice) {
    return g_handler->saveFile(choice);
}

QString ChooseFolder(const QString& caption, const QString& start) {
    return g_handler->folder(caption, start);
}

bool ChooseColor(std::uint32_t& color) {
    return g_handler->color(color);
}
