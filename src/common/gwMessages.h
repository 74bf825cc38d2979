// Message boxes as an interface: core code asks, the program answers. The
// editor installs a QMessageBox handler, the command-line tool one that writes
// to standard error, tests a recorder with prepared answers.
#pragma once

#include <QString>

extern const char* const kMessageCaption; // "Quillon V2"

enum class MsgIcon { Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual void showInfo(const QString& caption, const QString& text) = 0;
    virtual MsgAnswer askUser(const QString& caption, const QString& text, MsgIcon icon,
                              MsgButtons buttons) = 0;
};

// The handler in effect; returns the previous one. nullptr restores the
// default, which writes to standard error and answers the first button.
MessageHandler* SetMessageHandler(MessageHandler* handler);

void ShowInfo(const QString& text);
MsgAnswer AskUser(const QString& text, MsgButtons buttons, MsgIcon icon = MsgIcon::Question);

// Standard-error handler, used by the command-line tool.
class StderrMessageHandler : public MessageHandler {
public:
    void showInfo(const QString& caption, const QString& text) override;
    MsgAnswer askUser(const QString& caption, const QString& text, MsgIcon icon,
                      MsgButtons buttons) override;
};
