// The "Table Properties" dialog: the table tab (border width, padding,
// spacing, background and the three border colours) and, when cells are
// selected, the cells tab (background, border colours and alignments).
#pragma once

#include "richtext/RichTextTable.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TColorButton;

class TfrmTableProperty : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTableProperty(QWidget* parent = nullptr);

    // cells null: the cells tab is hidden.
    void SetValues(const TableDialogValues& table, const CellDialogValues* cells);
    TableDialogValues TableValues() const;
    CellDialogValues CellValues() const;
    bool CellsShown() const { return m_cellsShown; }
    void ShowCellsTab();

    struct Controls {
        QTabWidget* tabs = nullptr;
        QWidget* tableTab = nullptr;
        QWidget* cellsTab = nullptr;
        QSpinBox* borderWidth = nullptr;
        QSpinBox* cellPadding = nullptr;
        QSpinBox* cellSpacing = nullptr;
        TColorButton* color = nullptr;
        TColorButton* borderColor = nullptr;
        TColorButton* lightColor = nullptr;
        TColorButton* darkColor = nullptr;
        TColorButton* cellColor = nullptr;
        TColorButton* cellBorderColor = nullptr;
        TColorButton* cellLightColor = nullptr;
        TColorButton* cellDarkColor = nullptr;
        QComboBox* horizontal = nullptr;
        QComboBox* vertical = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    Controls m_c;
    bool m_cellsShown = false;
    bool m_colorChanged = false;
};
