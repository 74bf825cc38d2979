/*
 * Shows a non-native open dialog for existing Flash movie files, with a label under the file
 * panel. Whenever the highlighted entry changes, SizeText reads that file's header, and the label
 * shows its frame size.
 */
#include "editor/ui/wFlashOpen.h"

#include "graphics/FlashHeader.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

TfrmFlashOpen::TfrmFlashOpen(const QString& folder, QWidget* parent)
    : QFileDialog(parent, "Open", folder, "Flash Movies (*.swf);;All Files (*)") {
    // The label goes into the dialog's own layout, so the widget dialog is
    // used everywhere.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Starts as "Flash", which is the text for an empty path.
    m_size = new QLabel(SizeText(QString()), this);
    m_size->setObjectName("FlashSize");
    // The label is added only when the layout is a grid, in a new bottom row spanning every
    // column.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_size, grid->rowCount(), 0, 1, grid->columnCount());
    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { m_size->setText(SizeText(path)); });
}

QString TfrmFlashOpen::SizeText(const QString& path) {
    QSize size;
    if (!path.isEmpty() && QFileInfo(path).isFile() && ReadFlashFrameSize(path, size))
        return QString("(%1x%2)").arg(size.width()).arg(size.height());
    return QStringLiteral("Flash");
}

QString ChooseFlashMovieFile(QWidget* parent, const QString& folder) {
    TfrmFlashOpen dialog(folder, parent);
    // Cancelling, or accepting with nothing selected, both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}
