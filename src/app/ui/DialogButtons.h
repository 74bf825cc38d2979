// The "OK" and "Cancel" buttons at the foot of a modal dialog.
#pragma once

class QDialog;
class QDialogButtonBox;
class QPushButton;

// A button box of the dialog with "OK" (the default button, accepts) and
// "Cancel" (rejects); the caller places it in its layout.
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);
