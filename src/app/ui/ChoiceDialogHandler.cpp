/*
 * Runs the Qt file, folder and colour dialogs for the choice handler, owned by the modal dialog in
 * front or else by the active window. The file dialogs return the selected paths, or nothing when
 * cancelled. The colour dialog is filled from the list of custom-colour entries this object holds,
 * and on OK that list is read back from it.
 */
#include "app/ui/ChoiceDialogHandler.h"

#include "app/AppSettings.h"
#include "common/gwCommonFunc.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

#include <algorithm>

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
    // A cancelled dialog gives an empty list, and so an empty path.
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

QStringList TChoiceDialogHandler::DefaultCustomColorList() {
    return DefaultCustomColors();
}

void TChoiceDialogHandler::SetCustomColors(const QStringList& colors) {
    // Starts from the defaults and lays the given entries over them by position: extra entries are
    // ignored, and slots with no entry keep their default.
    m_customColors = DefaultCustomColors();
    for (int i = 0; i < int(colors.size()) && i < int(m_customColors.size()); ++i)
        m_customColors[i] = colors[i];
}

namespace {

// "ColorA=BBGGRR": the hex digits are the platform colour value, blue first.
QColor CustomColorOf(const QString& entry) {
    bool ok = false;
    // Everything after the first '=' is read as hexadecimal; an entry without a valid number gives
    // white.
    const TColor value = TColor(entry.section(QLatin1Char('='), 1).toUInt(&ok, 16));
    if (!ok)
        return QColor(Qt::white);
    return QColor(RedOf(value), GreenOf(value), BlueOf(value));
}

QString CustomColorEntry(int index, const QColor& c) {
    // Padded to six uppercase hex digits, with the letter taken from the index: index 0 gives
    // "ColorA=" and index 2 gives "ColorC=".
    const QString hex =
        QStringLiteral("%1").arg(RGBColor(c.red(), c.green(), c.blue()), 6, 16, QLatin1Char('0'));
    return QStringLiteral("Color") + QLatin1Char(char('A' + index)) + QLatin1Char('=') +
           hex.toUpper();
}

} // namespace

bool TChoiceDialogHandler::color(std::uint32_t& color) {
    // clNone has no colour of its own, so the dialog then starts at white.
    const TColor initial = color == clNone ? clWhite : color;
    // Only the slots that both the list and the dialog have are copied, in either direction.
    const int count = std::min(int(m_customColors.size()), QColorDialog::customCount());
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, CustomColorOf(m_customColors[i]));
    const QColor chosen =
        QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), Owner());
    // A cancelled dialog returns an invalid colour; the custom colours are then not read back and
    // color is left as it was.
    if (!chosen.isValid())
        return false;
    for (int i = 0; i < count; ++i)
        m_customColors[i] = CustomColorEntry(i, QColorDialog::customColor(i));
    color = RGBColor(chosen.red(), chosen.green(), chosen.blue());
    return true;
}
