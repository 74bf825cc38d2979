/*
 * Builds the grid and guide-border settings dialog and fills it from AppSettings through
 * ReadGridSettings and SetValues. On OK it writes Values back through WriteGridSettings and keeps
 * what that reported in m_result. Each fill clears m_result, so Result is the default until OK is
 * pressed after the latest show. The display check boxes enable or disable the controls of their
 * groups through updateEnabling, which runs on every toggle and after every fill.
 */
#include "editor/ui/wSettingGrid.h"

#include "app/ui/ColorButton.h"
#include "common/gwMessages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

TfrmSettingGrid::TfrmSettingGrid(AppSettings& settings, const QString& gridImagePath,
                                 QWidget* parent)
    : QDialog(parent), m_settings(&settings), m_gridImagePath(gridImagePath) {
    setWindowTitle("Settings");
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGroupBox("Grid ", this);
    auto* g = new QGridLayout(grid);
    m_c.displayGrid = new QCheckBox("Display Grid", grid);
    m_c.snapToGrid = new QCheckBox("Snap to Grid", grid);
    m_c.gridSizeLabel = new QLabel("Grid Size: ", grid);
    m_c.gridSize = new QSpinBox(grid);
    // The spin box clamps values outside kMinGridSize..kMaxGridSize, including values set by
    // SetValues.
    m_c.gridSize->setRange(kMinGridSize, kMaxGridSize);
    m_c.colorLabel = new QLabel("Color: ", grid);
    m_c.color = new TColorButton(kDefaultGridColor, grid);
    m_c.color->setToolTip("Color");
    g->addWidget(m_c.displayGrid, 0, 0, 1, 2);
    g->addWidget(m_c.snapToGrid, 0, 2, 1, 2);
    g->addWidget(m_c.gridSizeLabel, 1, 0);
    g->addWidget(m_c.gridSize, 1, 1);
    g->addWidget(m_c.colorLabel, 1, 2);
    g->addWidget(m_c.color, 1, 3);
    // An empty stretching fifth column keeps the four controls packed to the left.
    g->setColumnStretch(4, 1);
    layout->addWidget(grid);

    auto* guide = new QGroupBox("Guide Border", this);
    auto* gg = new QVBoxLayout(guide);
    m_c.displayGuide = new QCheckBox("Display Guide Border", guide);
    m_c.guideLabel = new QLabel("Guide size: ", guide);
    m_c.guideWidth = new QLineEdit(guide);
    m_c.byLabel = new QLabel("x", guide);
    m_c.guideHeight = new QLineEdit(guide);
    m_c.pixelsLabel = new QLabel("pixels", guide);
    for (QLineEdit* e : {m_c.guideWidth, m_c.guideHeight})
        e->setMaximumWidth(60);
    auto* row = new QHBoxLayout;
    row->addWidget(m_c.guideLabel);
    row->addWidget(m_c.guideWidth);
    row->addWidget(m_c.byLabel);
    row->addWidget(m_c.guideHeight);
    row->addWidget(m_c.pixelsLabel);
    row->addStretch(1);
    gg->addWidget(m_c.displayGuide);
    gg->addLayout(row);
    layout->addWidget(guide);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmSettingGrid::btnOkClick);
    // Cancel only rejects, so nothing is written and m_result stays as the last fill left it.
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Toggling either display box updates its group at once, before OK.
    connect(m_c.displayGrid, &QCheckBox::toggled, this, &TfrmSettingGrid::updateEnabling);
    connect(m_c.displayGuide, &QCheckBox::toggled, this, &TfrmSettingGrid::updateEnabling);
    SetValues(ReadGridSettings(settings));
}

void TfrmSettingGrid::showEvent(QShowEvent* event) {
    // Fills from the settings each time it is shown, as they may have changed
    // since the dialog was made.
    SetValues(ReadGridSettings(*m_settings));
    QDialog::showEvent(event);
}

GridSettings TfrmSettingGrid::Values() const {
    GridSettings g;
    g.showGrid = m_c.displayGrid->isChecked();
    g.snapToGrid = m_c.snapToGrid->isChecked();
    g.gridSize = m_c.gridSize->value();
    g.gridColor = m_c.color->color();
    g.showGuide = m_c.displayGuide->isChecked();
    // The guide sizes are passed on as the raw text of the edits, unchecked here.
    g.guideWidth = m_c.guideWidth->text();
    g.guideHeight = m_c.guideHeight->text();
    return g;
}

void TfrmSettingGrid::SetValues(const GridSettings& g) {
    m_c.displayGrid->setChecked(g.showGrid);
    m_c.snapToGrid->setChecked(g.snapToGrid);
    m_c.gridSize->setValue(g.gridSize);
    m_c.color->setColor(g.gridColor);
    m_c.displayGuide->setChecked(g.showGuide);
    m_c.guideWidth->setText(g.guideWidth);
    m_c.guideHeight->setText(g.guideHeight);
    // A fill forgets an earlier OK's result, so Result reports only an OK made after the latest
    // fill.
    m_result = GridSettingsResult();
    // setChecked emits toggled only on a change, so the enabling is also set here explicitly.
    updateEnabling();
}

void TfrmSettingGrid::updateEnabling() {
    const bool grid = m_c.displayGrid->isChecked();
    // The grid size and colour controls follow Display Grid, and the guide controls follow Display
    // Guide Border. The check boxes themselves stay enabled, so snapToGrid is never disabled.
    for (QWidget* w :
         {static_cast<QWidget*>(m_c.gridSizeLabel), static_cast<QWidget*>(m_c.colorLabel),
          static_cast<QWidget*>(m_c.gridSize), static_cast<QWidget*>(m_c.color)})
        w->setEnabled(grid);
    const bool guide = m_c.displayGuide->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(m_c.guideLabel), static_cast<QWidget*>(m_c.byLabel),
          static_cast<QWidget*>(m_c.pixelsLabel), static_cast<QWidget*>(m_c.guideWidth),
          static_cast<QWidget*>(m_c.guideHeight)})
        w->setEnabled(guide);
}

void TfrmSettingGrid::btnOkClick() {
    // When WriteGridSettings throws a std::exception, m_result is built by hand: the picture is
    // marked changed, showGrid follows the check box, and the message is shown as information.
    try {
        m_result = WriteGridSettings(*m_settings, Values(), m_gridImagePath);
    } catch (const std::exception& e) {
        // The values are stored; only the picture is missing, which the
        // surface makes again when it needs it.
        m_result.gridPictureChanged = true;
        m_result.showGrid = m_c.displayGrid->isChecked();
        ShowInfo(QString::fromStdString(e.what()));
    }
    // The dialog accepts in both cases, so exec returns Accepted even after a failed write.
    accept();
}
