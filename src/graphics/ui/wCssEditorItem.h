// The style dialog ("Add Style" / "Edit Style"): one page per link state and
// a live preview. OK writes the four states into the style.
#pragma once

#include "model/dwWebCssStyle.h"

#include <QDialog>

class QTabWidget;
class QPushButton;
class TFrameCssEditor;
class TFrameCssPreview;

class TfrmCssEditorItem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCssEditorItem(QWidget* parent = nullptr);

    // Reads the four states of style, which OK then writes.
    void LoadStyle(TXMLWebCssObject& style);

    struct Controls {
        QTabWidget* tabs = nullptr;
        TFrameCssEditor* pages[kCssStateCount] = {}; // by state code
        TFrameCssPreview* preview = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void updatePreview();
    void btnOkClick();

    Controls m_c;
    TXMLWebCssObject* m_style = nullptr;
};

// Runs the style dialog with caption over style; true when OK wrote it.
bool RunCssStyleDialog(QWidget* parent, TXMLWebCssObject& style, const QString& caption);
