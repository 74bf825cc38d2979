// The "Alignment" dialog: how the selected components line up across and
// down. It only returns the two choices; the command moves the components.
#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QRadioButton;

class TfrmAlignment : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAlignment(QWidget* parent = nullptr);

    // 0 no change, 1 left sides / tops, 2 centers, 3 right sides / bottoms,
    // 4 space equally.
    int Horizontal() const;
    int Vertical() const;

    struct Controls {
        QRadioButton* horizontal[5] = {};
        QRadioButton* vertical[5] = {};
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    Controls m_c;
    QButtonGroup* m_horizontal = nullptr;
    QButtonGroup* m_vertical = nullptr;
};
