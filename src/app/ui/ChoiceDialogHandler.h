// The editor's answer to file, folder and colour choices: the Qt file and
// colour dialogs, owned by the window in front.
#pragma once

#include "common/gwChoices.h"

class TChoiceDialogHandler : public ChoiceHandler {
public:
    // The 16 custom colours of the colour dialog ("ColorA=BBGGRR", ...,
    // as [Misc] CustomColor keeps them): the dialog starts with them, and
    // OK replaces them by the dialog's own.
    void SetCustomColors(const QStringList& colors);
    QStringList CustomColors() const { return m_customColors; }

    QString openFile(const FileChoice& choice) override;
    QStringList openFiles(const FileChoice& choice) override;
    QString saveFile(const FileChoice& choice) override;
    QString folder(const QString& caption, const QString& start) override;
    bool color(std::uint32_t& color) override;

private:
    QStringList m_customColors = DefaultCustomColorList();
    static QStringList DefaultCustomColorList();
};
