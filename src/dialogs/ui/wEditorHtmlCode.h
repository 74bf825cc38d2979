// The "Html Editor" window: the raw HTML of an HTML code component in a
// plain-text editor with HTML colouring, line numbers and undo. It edits a
// copy and writes "script" on OK only.
#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QPushButton;
class QToolBar;
class QsciScintilla;
class TXMLWebComponent;

class TfrmEditorHtmlCode : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditorHtmlCode(QWidget* parent = nullptr);

    // Puts the component's text into the editor; OK then writes it.
    void LoadComponent(TXMLWebComponent& c);
    // The editor's text (lines separated by '\n') and setting it.
    QString Text() const;
    void SetText(const QString& text);
    bool ComponentChanged() const { return m_changed; }

    // Replaces the whole text with a file's content; false (and a message)
    // when the file cannot be read.
    bool OpenFile(const QString& path);

    struct Controls {
        QToolBar* toolBar = nullptr;
        QAction* open = nullptr;
        QAction* cut = nullptr;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* selectAll = nullptr;
        QsciScintilla* editor = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void openClick();
    void btnOkClick();

    TXMLWebComponent* m_component = nullptr;
    Controls m_c;
    bool m_changed = false;
};

// Runs the window on an HTML code component; true when OK changed "script".
bool EditHtmlCodeComponent(QWidget* parent, TXMLWebComponent& c);
