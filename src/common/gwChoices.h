// Choosing files, folders and colours as an interface, like the message
// boxes: core and the commands ask, the program answers. The editor installs
// a handler with the system dialogs, tests one with prepared answers.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What a file dialog shows. filter is in the dialog form
// "Text (*.a *.b);;All (*)".
struct FileChoice {
    QString caption;
    QString folder;     // where the dialog starts
    QString fileName;   // preset name (save) or file (open)
    QString filter;
    QString defaultSuffix; // added to a saved name without one ("wss")
};

// A choice of caption starting in folder (a file there is preselected), with
// filter; no preset name or suffix.
inline FileChoice FileChoiceIn(const QString& caption, const QString& folder,
                               const QString& filter) {
    FileChoice choice;
    choice.caption = caption;
    choice.folder = folder;
    choice.filter = filter;
    return choice;
}

class ChoiceHandler {
public:
    virtual ~ChoiceHandler() = default;
    // Each answers an empty path (an empty list, false) when cancelled.
    virtual QString openFile(const FileChoice& choice) = 0;
    virtual QStringList openFiles(const FileChoice& choice) = 0;
    virtual QString saveFile(const FileChoice& choice) = 0;
    virtual QString folder(const QString& caption, const QString& start) = 0;
    // color holds the first colour shown (0x00BBGGRR) and receives the chosen one.
    virtual bool color(std::uint32_t& color) = 0;
};

// The handler in effect; returns the previous one. nullptr restores the
// default, which cancels every choice (the command-line tool has no dialogs).
ChoiceHandler* SetChoiceHandler(ChoiceHandler* handler);

QString ChooseOpenFile(const FileChoice& choice);
QStringList ChooseOpenFiles(const FileChoice& choice);
QString ChooseSaveFile(const FileChoice& choice);
QString ChooseFolder(const QString& caption, const QString& start);
bool ChooseColor(std::uint32_t& color);
