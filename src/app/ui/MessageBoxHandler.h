// The editor's answer to core's message boxes: modal QMessageBox windows
// under the caption "Quillon V2".
#pragma once

#include "common/gwMessages.h"

class TMessageBoxHandler : public MessageHandler {
public:
    void showInfo(const QString& caption, const QString& text) override;
    MsgAnswer askUser(const QString& caption, const QString& text, MsgIcon icon,
                      MsgButtons buttons) override;
};
