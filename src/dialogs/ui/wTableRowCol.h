// The row and column dialog of the table editor in its three modes:
// "Insert Rows or Columns", "Delete Rows or Columns" and "Split Cell".
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

enum class RowColMode { Insert, Delete, Split };

struct RowColValues {
    bool columns = false; // rows or columns
    int count = 1;
    bool secondSide = false; // below the current row / right of the current column
};

class TfrmTableSelectRowCol : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTableSelectRowCol(RowColMode mode, QWidget* parent = nullptr);
    RowColValues Values() const;

    struct Controls {
        QRadioButton* rows = nullptr;
        QRadioButton* columns = nullptr;
        QLabel* countLabel = nullptr;
        QSpinBox* count = nullptr;
        QWidget* position = nullptr;
        QRadioButton* firstSide = nullptr;
        QRadioButton* secondSide = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void updateTexts();

    RowColMode m_mode;
    Controls m_c;
};
