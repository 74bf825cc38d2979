// The editor's answer to file, folder and colour choices: the Qt file and
// colour dialogs, owned by the window in front.
#pragma once

#include "common/gwChoices.h"

class TChoiceDialogHandler : public ChoiceHandler {
public:
    QString openFile(const FileChoice& choice) override;
    QStringList openFiles(const FileChoice& choice) override;
    QString saveFile(const FileChoice& choice) override;
    QString folder(const QString& caption, const QString& start) override;
    bool color(std::uint32_t& color) override;
};
