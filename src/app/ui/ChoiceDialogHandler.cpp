#include "app/ui/ChoiceDialogHandler.h"

#include "common/gwCommonFunc.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

namespace {

// The dialog in front, else the active window.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// A file dialog as the choice describes it; the preset file, when there is
// one, is selected in it.
QStringList RunFileDialog(const FileChoice& choice, QFileDialog::AcceptMode accept,
                          QFileDialog::FileMode mode) {
    QFileDialog dialog(Owner(), choice.caption, choice.folder, choice.filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (!choice.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(choice.defaultSuffix);
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

QString First(const QStringList& files) {
    return files.isEmpty() ? QString() : files.front();
}

} // namespace

QString TChoiceDialogHandler::openFile(const FileChoice& choice) {
    return First(RunFileDialog(choice, QFileDialog::AcceptOpen, QFileDialog::ExistingFile));
}

QStringList TChoiceDialogHandler::openFiles(const FileChoice& choice) {
    return RunFileDialog(choice, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QString TChoiceDialogHandler::saveFile(const FileChoice& choice) {
    return First(RunFileDialog(choice, QFileDialog::AcceptSave, QFileDialog::AnyFile));
}

QString TChoiceDialogHandler::folder(const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(Owner(), caption, start);
}

bool TChoiceDialogHandler::color(std::uint32_t& color) {
    const TColor initial = color == clNone ? clWhite : color;
    const QColor chosen =
        QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), Owner());
    if (!chosen.isValid())
        return false;
    color = RGBColor(chosen.red(), chosen.green(), chosen.blue());
    return true;
}
