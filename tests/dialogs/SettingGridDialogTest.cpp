/*
 * Tests the grid settings dialog, which edits the grid and guide fields of AppSettings and, on OK,
 * draws a grid picture into the file path given to it. Showing the dialog fills the controls from
 * the settings, and the checkboxes enable or disable their related controls. OK copies the values
 * back, except ShowGrid, which is returned through Result() for the editor to apply. Cancel leaves
 * both the settings and the picture file untouched.
 */
#include "editor/ui/wSettingGrid.h"

#include "app/ui/ColorButton.h"

#include "DialogShots.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

class SettingGridDialogTest : public ::testing::Test {
protected:
    // Declaration order matters: picture uses env, and dialog takes settings and picture, so
    // dialog must be declared last.
    SettingGridDialogTest() : picture(env.tempPath("qlvbg.gif")), dialog(settings, picture) {}
    const TfrmSettingGrid::Controls& c() const { return dialog.controls(); }

    TestEnvironment env;
    AppSettings settings;
    QString picture;
    TfrmSettingGrid dialog;
};

// ShowGrid is left unset, so Display grid starts unchecked, which disables the size box, its label
// and the colour button. The guide fields stay enabled because ShowGuide is true.
TEST_F(SettingGridDialogTest, ShowingFillsFromTheSettingsAndSetsTheEnabling) {
    settings.SnapToGrid = true;
    settings.GridSize = 15;
    settings.ShowGuide = true;
    settings.GuideWidth = 1024;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_FALSE(c().displayGrid->isChecked());
    EXPECT_TRUE(c().snapToGrid->isChecked());
    EXPECT_EQ(c().gridSize->value(), 15);
    EXPECT_EQ(c().color->color(), TColor(12632256));
    EXPECT_EQ(c().guideWidth->text(), "1024");
    EXPECT_EQ(c().guideHeight->text(), "600");
    EXPECT_FALSE(c().gridSize->isEnabled());
    EXPECT_FALSE(c().gridSizeLabel->isEnabled());
    EXPECT_FALSE(c().color->isEnabled());
    EXPECT_TRUE(c().guideWidth->isEnabled());
    EXPECT_TRUE(c().pixelsLabel->isEnabled());
    // The enabling follows the checkboxes as soon as they change, without showing the dialog
    // again.
    c().displayGrid->setChecked(true);
    c().displayGuide->setChecked(false);
    EXPECT_TRUE(c().color->isEnabled());
    EXPECT_TRUE(c().colorLabel->isEnabled());
    EXPECT_FALSE(c().guideHeight->isEnabled());
    EXPECT_FALSE(c().byLabel->isEnabled());
    dialog.hide();
}

// The size box allows 5 to 99, and a value outside is clamped to the nearer end.
TEST_F(SettingGridDialogTest, SizeBoxKeepsToItsRange) {
    c().gridSize->setValue(4);
    EXPECT_EQ(c().gridSize->value(), 5);
    c().gridSize->setValue(100);
    EXPECT_EQ(c().gridSize->value(), 99);
}

TEST_F(SettingGridDialogTest, OkWritesTheSettingsAndTheGridPicture) {
    dialog.show();
    c().displayGrid->setChecked(true);
    c().snapToGrid->setChecked(true);
    c().gridSize->setValue(10);
    c().color->setColor(clNone); // "Default Color"
    c().color->setColor(RGBColor(0, 0, 255));
    c().displayGuide->setChecked(true);
    c().guideWidth->setText("1024");
    // A height that is not a number is not taken, so GuideHeight keeps 600.
    c().guideHeight->setText("abc");
    c().ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(settings.SnapToGrid);
    EXPECT_TRUE(settings.ShowGuide);
    EXPECT_EQ(settings.GuideWidth, 1024);
    EXPECT_EQ(settings.GuideHeight, 600);
    EXPECT_EQ(settings.GridSize, 10);
    EXPECT_EQ(settings.GridColor, RGBColor(0, 0, 255));
    EXPECT_FALSE(settings.ShowGrid); // the editor applies the dialog's value
    EXPECT_TRUE(dialog.Result().gridPictureChanged);
    EXPECT_TRUE(dialog.Result().showGrid);
    // The picture is one grid cell, GridSize pixels square, here 10 by 10, and column 0 is drawn
    // in the grid colour.
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(10, 10));
    EXPECT_EQ(QColor(image.pixel(0, 4)), QColor(0, 0, 255));
}

// Choosing the default colour stores the fixed value TColor(12632256), not clNone, and still
// counts as a picture change.
TEST_F(SettingGridDialogTest, DefaultColourStoresSilver) {
    settings.GridColor = RGBColor(255, 0, 0);
    dialog.show();
    c().color->setColor(clNone);
    c().ok->click();
    EXPECT_EQ(settings.GridColor, TColor(12632256));
    EXPECT_TRUE(dialog.Result().gridPictureChanged);
}

// A fresh AppSettings supplies the values the fixture began with, and the picture file is never
// created.
TEST_F(SettingGridDialogTest, CancelChangesNothing) {
    dialog.show();
    c().displayGrid->setChecked(true);
    c().snapToGrid->setChecked(true);
    c().gridSize->setValue(42);
    c().displayGuide->setChecked(true);
    c().guideWidth->setText("300");
    c().cancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const AppSettings untouched;
    EXPECT_EQ(settings.SnapToGrid, untouched.SnapToGrid);
    EXPECT_EQ(settings.GridSize, untouched.GridSize);
    EXPECT_EQ(settings.ShowGuide, untouched.ShowGuide);
    EXPECT_EQ(settings.GuideWidth, untouched.GuideWidth);
    EXPECT_FALSE(dialog.Result().gridPictureChanged);
    EXPECT_FALSE(QFile::exists(picture));
}

// More than four distinct colours in the captured image shows the dialog actually drew its
// controls.
TEST_F(SettingGridDialogTest, IsDrawn) {
    settings.ShowGrid = true;
    settings.GridColor = RGBColor(255, 0, 0);
    dialog.show();
    const QImage shot = GrabDialog(dialog, "grid-settings");
    EXPECT_FALSE(shot.isNull());
    EXPECT_GT(DistinctColors(shot), 4);
    dialog.hide();
}

} // namespace
