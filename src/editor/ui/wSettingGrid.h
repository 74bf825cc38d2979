// The grid and guide-border "Settings" dialog. It edits a copy of the
// settings' values and writes them on OK only; the editor then applies the
// result to the design surface.
#pragma once

#include "editor/GridSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TColorButton;

class TfrmSettingGrid : public QDialog {
    Q_OBJECT
public:
    // OK writes into settings and, when size or colour changed, a new grid
    // cell picture at gridImagePath; settings must outlive the dialog.
    TfrmSettingGrid(AppSettings& settings, const QString& gridImagePath, QWidget* parent = nullptr);

    GridSettings Values() const;
    void SetValues(const GridSettings& values);
    // What OK did (all false before OK).
    GridSettingsResult Result() const { return m_result; }

    struct Controls {
        QCheckBox* displayGrid = nullptr;
        QCheckBox* snapToGrid = nullptr;
        QLabel* gridSizeLabel = nullptr;
        QSpinBox* gridSize = nullptr;
        QLabel* colorLabel = nullptr;
        TColorButton* color = nullptr;
        QCheckBox* displayGuide = nullptr;
        QLabel* guideLabel = nullptr;
        QLineEdit* guideWidth = nullptr;
        QLabel* byLabel = nullptr;
        QLineEdit* guideHeight = nullptr;
        QLabel* pixelsLabel = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateEnabling();
    void btnOkClick();

    AppSettings* m_settings;
    QString m_gridImagePath;
    Controls m_c;
    GridSettingsResult m_result;
};
