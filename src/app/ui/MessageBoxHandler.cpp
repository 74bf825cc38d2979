/*
 * Shows core messages in QMessageBox windows owned by the active window. It maps the core icon and
 * button sets to Qt's, and the clicked button back to a MsgAnswer.
 */
#include "app/ui/MessageBoxHandler.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QWidget* Owner() {
    // Only the active window is used, so when no window is active the box has no parent.
    return QApplication::activeWindow();
}

} // namespace

void TMessageBoxHandler::showInfo(const QString& caption, const QString& text) {
    QMessageBox::information(Owner(), caption, text);
}

MsgAnswer TMessageBoxHandler::askUser(const QString& caption, const QString& text, MsgIcon icon,
                                      MsgButtons buttons) {
    QMessageBox box(Owner());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Ok, Yes and No map directly; any other result, Cancel or a box closed some other way,
    // becomes Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return MsgAnswer::Cancel;
    }
}
