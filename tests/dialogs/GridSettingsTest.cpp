/*
 * Tests the conversion between AppSettings and the Settings dialog's GridSettings values.
 * ReadGridSettings turns the stored settings into dialog values, with the guide size as text.
 * WriteGridSettings stores them back and redraws the grid picture at the given path only when the
 * grid size or colour changed. The returned result tells whether the picture changed and whether
 * the grid should be shown.
 */
#include "editor/GridSettings.h"

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class GridSettingsTest : public ::testing::Test {
protected:
    // The picture goes to a temporary path; env is built first because it is declared before
    // picture.
    GridSettingsTest() : picture(env.tempPath("qlvbg.gif")) {}

    TestEnvironment env;
    AppSettings settings;
    QString picture;
};

TEST_F(GridSettingsTest, ReadsTheSettings) {
    settings.ShowGrid = true;
    settings.GuideWidth = 1024;
    const GridSettings g = ReadGridSettings(settings);
    EXPECT_TRUE(g.showGrid);
    // With nothing set, the grid size is 20, the colour is the default, and the guide height is
    // 600; the guide sizes come back as text.
    EXPECT_EQ(g.gridSize, 20);
    EXPECT_EQ(g.gridColor, kDefaultGridColor);
    EXPECT_EQ(g.guideWidth, "1024");
    EXPECT_EQ(g.guideHeight, "600");
}

TEST_F(GridSettingsTest, UnchangedGridMakesNoPicture) {
    GridSettings g = ReadGridSettings(settings);
    g.snapToGrid = true;
    g.showGuide = true;
    g.guideWidth = "1024";
    // Whitespace around a guide size is trimmed, so " 768 " stores 768.
    g.guideHeight = " 768 ";
    const GridSettingsResult r = WriteGridSettings(settings, g, picture);
    EXPECT_FALSE(r.gridPictureChanged);
    // Neither the grid size nor the colour changed, so no picture file is written.
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_TRUE(settings.SnapToGrid);
    EXPECT_TRUE(settings.ShowGuide);
    EXPECT_EQ(settings.GuideWidth, 1024);
    EXPECT_EQ(settings.GuideHeight, 768);
}

TEST_F(GridSettingsTest, GuideTextThatIsNoSizeKeepsTheOldValue) {
    // Text that is not a whole number above zero leaves the stored guide size at 800 by 600.
    for (const char* text : {"abc", "", "12.5", "0", "-4"}) {
        GridSettings g = ReadGridSettings(settings);
        g.guideWidth = text;
        g.guideHeight = text;
        WriteGridSettings(settings, g, picture);
        EXPECT_EQ(settings.GuideWidth, 800) << text;
        EXPECT_EQ(settings.GuideHeight, 600) << text;
    }
}

TEST_F(GridSettingsTest, NewSizeWithGridHiddenMakesThePictureButLeavesShowGrid) {
    GridSettings g = ReadGridSettings(settings);
    g.gridSize = 10;
    const GridSettingsResult r = WriteGridSettings(settings, g, picture);
    EXPECT_TRUE(r.gridPictureChanged);
    EXPECT_FALSE(r.showGrid);
    EXPECT_FALSE(settings.ShowGrid); // the editor applies it
    EXPECT_EQ(settings.GridSize, 10);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // The picture is one grid cell, 10 by 10, drawn in the default silver.
    EXPECT_EQ(image.size(), QSize(10, 10));
    EXPECT_EQ(QColor(image.pixel(0, 5)), QColor(192, 192, 192));
}

TEST_F(GridSettingsTest, ColourChangeMakesThePictureAndDefaultColourIsSilver) {
    GridSettings g = ReadGridSettings(settings);
    g.gridColor = RGBColor(255, 0, 0);
    g.showGrid = true;
    GridSettingsResult r = WriteGridSettings(settings, g, picture);
    EXPECT_TRUE(r.gridPictureChanged);
    EXPECT_TRUE(r.showGrid);
    EXPECT_EQ(settings.GridColor, RGBColor(255, 0, 0));
    EXPECT_EQ(QColor(QImage(picture).pixel(0, 3)), QColor(255, 0, 0));

    // Choosing "Default Color" still counts as a colour change: a concrete value is stored instead
    // of clNone, and the picture is redrawn.
    g.gridColor = clNone; // "Default Color"
    r = WriteGridSettings(settings, g, picture);
    EXPECT_TRUE(r.gridPictureChanged);
    EXPECT_EQ(settings.GridColor, TColor(12632256));
}

TEST_F(GridSettingsTest, SizeOutsideTheRangeIsBounded) {
    GridSettings g = ReadGridSettings(settings);
    g.gridSize = 100;
    WriteGridSettings(settings, g, picture);
    // Sizes outside the allowed range are clamped on write, and a stored 0 is raised to the
    // minimum on read.
    EXPECT_EQ(settings.GridSize, kMaxGridSize);
    settings.GridSize = 0; // hand-edited file
    EXPECT_EQ(ReadGridSettings(settings).gridSize, kMinGridSize);
}

TEST_F(GridSettingsTest, UnwritablePictureIsToldAfterTheValuesAreStored) {
    GridSettings g = ReadGridSettings(settings);
    g.gridSize = 30;
    // A picture path in a folder that does not exist makes the write throw, but the new size has
    // already been stored.
    EXPECT_THROW(WriteGridSettings(settings, g, env.tempPath("missing/dir/qlvbg.gif")),
                 std::runtime_error);
    EXPECT_EQ(settings.GridSize, 30);
}

} // namespace
