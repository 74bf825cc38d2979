/*
 * Checks the ShapeFill value and the functions that move it to and from a shape's attributes.
 * These cover splitting a fill style into group and variant and back, reading and writing the
 * fillstyle, colour and picture attributes, and drawing a preview picture into a folder. Every
 * listed style from 1 to 18 fits style = group × 4 + variant + 1; group 4 holds only variants 0
 * and 1, and the other styles tried leave a default ShapeFill. A fixture builds a 60 by 40 ellipse
 * on a fresh page for the attribute tests.
 */
#include "graphics/ShapeFill.h"

#include "model/dwWebPage.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class ShapeFillTest : public ::testing::Test {
protected:
    // env must exist before page, which takes its context, so the member order below matters.
    ShapeFillTest() : page(env.context()) {
        page.CreateIn(doc);
        auto made = page.NewComponent(ctEllipse);
        made->SetWidth(60);
        made->SetHeight(40);
        shape = page.ComponentAt(page.AddComponent(std::move(made)));
    }
    // Writes a real 4 by 4 blue PNG to a temp path, so WriteShapeFill finds an existing file and
    // can store its data.
    QString picture() {
        const QString path = env.tempPath("fill.png");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(path);
        return path;
    }

    TestEnvironment env;
    XmlDocument doc;
    TXMLWebPage page;
    TXMLWebComponent* shape = nullptr;
};

struct StyleCase {
    int style;
    int group;
    int variant;
};

class FillStyleSplit : public ::testing::TestWithParam<StyleCase> {};

TEST_P(FillStyleSplit, GroupAndVariantRoundTrip) {
    ShapeFill fill;
    fill.SetFillStyle(GetParam().style);
    // Setting a pattern style also marks the fill as not a picture.
    EXPECT_FALSE(fill.picture);
    EXPECT_EQ(fill.group, GetParam().group);
    EXPECT_EQ(fill.variant, GetParam().variant);
    EXPECT_EQ(fill.FillStyle(), GetParam().style);
}

// Each case is style, group, variant: for example 14 is 3 × 4 + 1 + 1, and 17 starts group 4 at
// variant 0.
INSTANTIATE_TEST_SUITE_P(Styles, FillStyleSplit,
                         ::testing::Values(StyleCase{1, 0, 0}, StyleCase{4, 0, 3},
                                           StyleCase{5, 1, 0}, StyleCase{14, 3, 1},
                                           StyleCase{16, 3, 3}, StyleCase{17, 4, 0},
                                           StyleCase{18, 4, 1}));

TEST(ShapeFillValue, NewFillIsTheSecondGroupFirstVariant) {
    ShapeFill fill;
    // The default is group 1 variant 0, style 1 × 4 + 0 + 1 = 5, running from white to mid grey.
    EXPECT_EQ(fill.FillStyle(), 5);
    EXPECT_EQ(fill.fromColor, clWhite);
    EXPECT_EQ(fill.toColor, RGBColor(128, 128, 128));
}

TEST(ShapeFillValue, StylesNoPatternPaintsAreIgnored) {
    // 0, 19 and 20 sit just outside 1 to 18, while -2 and 100 lie further out; each must leave the
    // whole value equal to a new ShapeFill, not only the style.
    for (int style : {0, 19, 20, -2, 100}) {
        ShapeFill fill;
        fill.SetFillStyle(style);
        EXPECT_EQ(fill, ShapeFill()) << style;
    }
}

TEST(ShapeFillValue, TheConcentricGroupNeverKeepsAThirdOrFourthVariant) {
    ShapeFill fill;
    fill.SetFillStyle(12); // group 2, variant 3
    // Group 4 has only variants 0 and 1, so variant 3 is reset to 0 and the style becomes 4 × 4 +
    // 0 + 1 = 17.
    fill.SetGroup(4);
    EXPECT_EQ(fill.FillStyle(), 17);
    fill.SetFillStyle(10); // variant 1 is kept
    fill.SetGroup(4);
    // Variant 1 survives both moves: into group 4 it gives 18, and back to group 0 it gives 0 × 4
    // + 1 + 1 = 2.
    EXPECT_EQ(fill.FillStyle(), 18);
    fill.SetGroup(0);
    EXPECT_EQ(fill.FillStyle(), 2);
}

TEST_F(ShapeFillTest, ReadsTheStoredStyleAndColours) {
    shape->SetAttr("fillstyle", "14");
    shape->SetAttr("fromcolor", "#ff0000");
    shape->SetAttr("tocolor", "#0000ff");
    // Colours are read from #rrggbb text, so #ff0000 becomes RGBColor(255, 0, 0).
    const ShapeFill fill = ReadShapeFill(*shape);
    EXPECT_EQ(fill.group, 3);
    EXPECT_EQ(fill.variant, 1);
    EXPECT_EQ(fill.fromColor, RGBColor(255, 0, 0));
    EXPECT_EQ(fill.toColor, RGBColor(0, 0, 255));
}

TEST_F(ShapeFillTest, EmptyColoursKeepTheDefaults) {
    // An empty colour attribute is not taken as a colour, so the defaults of a new ShapeFill stay.
    shape->SetAttr("fromcolor", "");
    shape->SetAttr("tocolor", "");
    const ShapeFill fill = ReadShapeFill(*shape);
    EXPECT_EQ(fill.fromColor, clWhite);
    EXPECT_EQ(fill.toColor, RGBColor(128, 128, 128));
}

TEST_F(ShapeFillTest, ReadsAPictureFill) {
    // -1 marks a picture fill, and fillmode 1 means stretched.
    shape->SetAttr("fillstyle", "-1");
    shape->SetAttr("fillimage", "/x/a.png");
    shape->SetAttr("fillmode", "1");
    const ShapeFill fill = ReadShapeFill(*shape);
    EXPECT_TRUE(fill.picture);
    EXPECT_TRUE(fill.stretched);
    EXPECT_EQ(fill.picturePath, "/x/a.png");
}

TEST_F(ShapeFillTest, WritesAGradient) {
    ShapeFill fill;
    fill.group = 1;
    fill.variant = 0;
    fill.fromColor = RGBColor(0x12, 0x34, 0x56);
    // Only fromColor is changed, so tocolor still writes the default grey as #808080.
    EXPECT_TRUE(WriteShapeFill(*shape, fill));
    EXPECT_EQ(shape->GetAttr("fillstyle"), "5");
    EXPECT_EQ(shape->GetAttr("fromcolor"), "#123456");
    EXPECT_EQ(shape->GetAttr("tocolor"), "#808080");
    // WriteShapeFill returns whether it changed any attribute, so an identical second write gives
    // false.
    EXPECT_FALSE(WriteShapeFill(*shape, fill)) << "nothing changed the second time";
}

TEST_F(ShapeFillTest, WritesAnExistingPictureWithItsData) {
    ShapeFill fill;
    fill.picture = true;
    fill.picturePath = picture();
    fill.stretched = true;
    WriteShapeFill(*shape, fill);
    EXPECT_EQ(shape->GetAttr("fillstyle"), "-1");
    EXPECT_EQ(shape->GetAttr("fillmode"), "1");
    EXPECT_EQ(shape->GetAttr("fillimage"), fill.picturePath);
    // The picture exists, so its contents go into fillimagedata as well as its path into
    // fillimage.
    EXPECT_FALSE(shape->GetAttr("fillimagedata").isEmpty());
}

TEST_F(ShapeFillTest, AMissingPictureKeepsTheOldOneButSetsStyleAndMode) {
    shape->SetAttr("fillimage", "/old.png");
    ShapeFill fill;
    fill.picture = true;
    // The path points at a file that is never created.
    fill.picturePath = env.tempPath("gone.png");
    WriteShapeFill(*shape, fill);
    EXPECT_EQ(shape->GetAttr("fillstyle"), "-1");
    // stretched is false by default, so fillmode becomes 0, while the missing file leaves
    // fillimage and fillimagedata as they were.
    EXPECT_EQ(shape->GetAttr("fillmode"), "0");
    EXPECT_EQ(shape->GetAttr("fillimage"), "/old.png");
    EXPECT_EQ(shape->GetAttr("fillimagedata"), "");
}

TEST_F(ShapeFillTest, RenderingDrawsANewPictureInTheWorkFolder) {
    shape->SetAttr("fillstyle", "5");
    const QString folder = env.tempPath("work");
    ForceDirectories(folder);
    RenderShapePreview(*shape, folder);
    const QString path = shape->GetAttr("previewfile");
    // The file name begins with shape inside the given folder, ends in .gif, and the picture has
    // the component's 60 by 40 size.
    EXPECT_TRUE(path.startsWith(IncludeTrailingSlash(folder) + "shape"));
    EXPECT_TRUE(path.endsWith(".gif"));
    EXPECT_EQ(QImage(path).size(), QSize(60, 40));
}

TEST_F(ShapeFillTest, APlainRectangleGetsNoPicture) {
    auto made = page.NewComponent(ctShape);
    TXMLWebComponent* rect = page.ComponentAt(page.AddComponent(std::move(made)));
    // Style 0 on a plain shape is not a pattern, so no preview file is made and previewfile stays
    // empty.
    rect->SetAttr("fillstyle", "0");
    RenderShapePreview(*rect, env.root());
    EXPECT_EQ(rect->GetAttr("previewfile"), "");
}

} // namespace
