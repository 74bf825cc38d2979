/*
 * Routes every message box through one process-wide MessageHandler pointer, starting with a
 * handler that writes to standard error. ShowInfo and AskUser add the fixed caption and forward to
 * whichever handler is in effect. The standard-error handler never waits for input; askUser
 * answers the first button of the set.
 */
#include "common/gwMessages.h"

#include "common/gwCommonFunc.h"

#include <cstdio>

const char* const kMessageCaption = "Quillon V2";

namespace {
StderrMessageHandler g_default;
MessageHandler* g_handler = &g_default;

// Ok and OkCancel answer Ok; YesNo and YesNoCancel answer Yes. Cancel is never chosen.
MsgAnswer firstButton(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    }
    return MsgAnswer::Ok;
}
} // namespace

MessageHandler* SetMessageHandler(MessageHandler* handler) {
    // Unlike SetChoiceHandler, this returns the built-in default itself when it was in effect,
    // never nullptr.
    MessageHandler* previous = g_handler;
    g_handler = handler ? handler : &g_default;
    return previous;
}

void ShowInfo(const QString& text) { g_handler->showInfo(QString::fromLatin1(kMessageCaption), text); }

MsgAnswer AskUser(const QString& text, MsgButtons buttons, MsgIcon icon) {
    return g_handler->askUser(QString::fromLatin1(kMessageCaption), text, icon, buttons);
}

void StderrMessageHandler::showInfo(const QString& caption, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption),
                 qPrintable(EscapeControlChars(text.trimmed(), true)));
}

MsgAnswer StderrMessageHandler::askUser(const QString& caption, const QString& text, MsgIcon,
                                        MsgButtons buttons) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption),
                 qPrintable(EscapeControlChars(text.trimmed(), true)));
    return firstButton(buttons);
}
