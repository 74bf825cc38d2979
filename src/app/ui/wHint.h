// The "Hint" window: a read-only text and the check box "Don't show this
// message again", closed with "OK".
#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TfrmHint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHint(const QString& text, QWidget* parent = nullptr);
    // The check box was ticked.
    bool DontShowAgain() const;

    struct Controls {
        QPlainTextEdit* text = nullptr;
        QCheckBox* dontShow = nullptr;
        QPushButton* ok = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    Controls m_c;
};

// Shows the hint modally; true when "Don't show this message again" was
// ticked when it closed.
bool ShowHintWindow(QWidget* parent, const QString& text);
