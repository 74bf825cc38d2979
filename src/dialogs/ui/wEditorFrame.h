// The "iFrame" dialog: the source of an inline frame (a page of the site or an
// external file), its border and its scroll bar. It edits a copy and writes
// the component on OK only.
#pragma once

#include "dialogs/FrameProperties.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TXMLWebComponent;
class TXMLWebPage;

class TfrmEditorFrame : public QDialog {
    Q_OBJECT
public:
    // The page list holds every page of currentPage's site but currentPage.
    explicit TfrmEditorFrame(const TXMLWebPage& currentPage, QWidget* parent = nullptr);

    void LoadComponent(TXMLWebComponent& c);
    FrameProperties Values() const;
    void SetValues(const FrameProperties& values);
    bool ComponentChanged() const { return m_changed; }

    struct Controls {
        QRadioButton* internalPage = nullptr;
        QRadioButton* externalFile = nullptr;
        QComboBox* pages = nullptr;
        QLineEdit* path = nullptr;
        QPushButton* browse = nullptr;
        QCheckBox* border = nullptr;
        QCheckBox* scroll = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void updateEnabling();
    void browseClick();
    void btnOkClick();

    LinkPageList m_choices;
    TXMLWebComponent* m_component = nullptr;
    Controls m_c;
    bool m_changed = false;
};

// Runs the dialog on an inline frame of currentPage; true when OK changed its
// attributes.
bool EditFrameComponent(QWidget* parent, TXMLWebComponent& c, const TXMLWebPage& currentPage);
