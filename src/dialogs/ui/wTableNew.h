// The "New Table" dialog: rows, columns and an optional width of a new table.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

struct NewTableValues {
    int rows = 3;
    int columns = 3;
    int width = 0; // 0: no width given
};

class TfrmTableNew : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTableNew(QWidget* parent = nullptr);
    NewTableValues Values() const;

    struct Controls {
        QSpinBox* rows = nullptr;
        QSpinBox* columns = nullptr;
        QCheckBox* specifyWidth = nullptr;
        QSpinBox* width = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    Controls m_c;
};
