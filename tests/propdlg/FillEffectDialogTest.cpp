/*
 * Drives the fill-effects dialog as a user would, against a rounded rectangle built fresh for each
 * test on a page in its own document. Each test loads the shape with LoadComponent, works the
 * controls exposed by controls(), and reads the outcome through Values(), the preview images or
 * the OK button's state. The shape is written only through WriteShapeFill or EditShapeFill. The
 * fill styles seen here fit style = group × 4 + variant + 1, so group 1 variant 0 is 5, group 0
 * variant 2 is 3 and group 2 variant 0 is 9.
 */
#include "graphics/ui/wShapeFillEffect.h"

#include "app/ui/ColorButton.h"
#include "model/dwWebPage.h"

#include "DialogShots.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// A left click: buttons are clicked, other widgets get the press.
void Click(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
        return;
    }
    // The global position is mapped from the same local point, so a handler reading either
    // position sees one spot.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

class FillEffectDialogTest : public ::testing::Test {
protected:
    // env is declared before page, so its context exists when page is built, and page must be
    // created in doc before it can make components.
    FillEffectDialogTest() : page(env.context()) {
        page.CreateIn(doc);
        auto made = page.NewComponent(ctRoundRect);
        made->SetWidth(80);
        made->SetHeight(50);
        made->SetAttr("shapetype", "1");
        // made has been moved into the page, so the test keeps a pointer looked up through
        // ComponentAt rather than using made.
        shape = page.ComponentAt(page.AddComponent(std::move(made)));
    }
    const TfrmShapeFillEffect::Controls& c() const { return dialog.controls(); }
    void click(QWidget* w) { Click(w); }

    TestEnvironment env;
    XmlDocument doc;
    TXMLWebPage page;
    TXMLWebComponent* shape = nullptr;
    // Declared last, the dialog is destroyed before the page and the shape it was loaded from.
    TfrmShapeFillEffect dialog;
};

TEST_F(FillEffectDialogTest, ANewShapeOpensOnTheGradientPageWithStyle5) {
    dialog.LoadComponent(*shape);
    EXPECT_EQ(dialog.windowTitle(), "Fill Effects");
    // A shape with no fillstyle attribute opens on the gradient page with the default fill, group
    // 1 variant 0, which is style 5.
    EXPECT_EQ(c().tabs->currentWidget(), c().gradientPage);
    EXPECT_TRUE(c().groups[1]->isChecked());
    EXPECT_EQ(dialog.Values().FillStyle(), 5);
    EXPECT_TRUE(c().ok->isEnabled());
}

TEST_F(FillEffectDialogTest, Style14OpensOnGroup4SecondVariant) {
    shape->SetAttr("fillstyle", "14");
    dialog.LoadComponent(*shape);
    // Style 14 is group 3, variant 1, so the fourth group button is checked.
    EXPECT_TRUE(c().groups[3]->isChecked());
    EXPECT_EQ(dialog.Values().variant, 1);
}

TEST_F(FillEffectDialogTest, PreviewsFollowColoursAndFrameTheChosenVariant) {
    dialog.LoadComponent(*shape);
    dialog.show();
    // Group 1, variant 0: a horizontal gradient from colour one at the left.
    click(c().groups[0]);
    EXPECT_EQ(dialog.Values().group, 0);
    // Colour two keeps its default mid grey of 128 per channel, so the previews run from red to
    // grey.
    c().color1->setColor(RGBColor(255, 0, 0));
    // The first strip of 256 is one step along: within a level of its colour.
    const QColor left0 = dialog.VariantImage(0).pixelColor(0, 10);
    EXPECT_EQ(left0.red(), 255);
    EXPECT_LE(left0.green(), 1);
    const QColor right0 = dialog.VariantImage(0).pixelColor(71, 10);
    // At x = 71, the right end the test checks, the gradient has reached the grey of colour two,
    // so red and blue are both about 128.
    EXPECT_NEAR(right0.red(), 128, 1);
    EXPECT_NEAR(right0.blue(), 128, 1);
    // Variant 1 swaps the colours.
    const QColor left1 = dialog.VariantImage(1).pixelColor(0, 10);
    EXPECT_NEAR(left1.red(), 128, 1);
    EXPECT_NEAR(left1.green(), 128, 1);
    const QColor right1 = dialog.VariantImage(1).pixelColor(71, 10);
    EXPECT_EQ(right1.red(), 255);
    EXPECT_LE(right1.blue(), 1);

    click(c().variants[2]);
    // Group 0 with variant 2 gives 0 × 4 + 2 + 1 = 3; the chosen preview's pixmap must then be
    // exactly red at (1,1) while variant 0's is not.
    EXPECT_EQ(dialog.Values().FillStyle(), 3);
    const QImage framed = c().variants[2]->pixmap().toImage();
    EXPECT_EQ(framed.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_NE(c().variants[0]->pixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(FillEffectDialogTest, TheConcentricGroupShowsTwoPreviews) {
    dialog.LoadComponent(*shape);
    dialog.show();
    // Variant 3 is chosen first, so the switch to group 4 must drop it: the concentric group has
    // two previews and the style becomes 17, group 4 variant 0.
    click(c().variants[3]);
    click(c().groups[4]);
    EXPECT_TRUE(c().variants[1]->isVisible());
    EXPECT_FALSE(c().variants[2]->isVisible());
    EXPECT_FALSE(c().variants[3]->isVisible());
    EXPECT_EQ(dialog.Values().FillStyle(), 17);
}

TEST_F(FillEffectDialogTest, NoColourAsColourOneGivesWhite) {
    shape->SetAttr("fromcolor", "#00ff00");
    dialog.LoadComponent(*shape);
    // Choosing no colour for colour one is turned into white, both in the values and on the button
    // itself.
    c().color1->setColor(clNone);
    EXPECT_EQ(dialog.Values().fromColor, clWhite);
    EXPECT_EQ(c().color1->color(), clWhite);
}

TEST_F(FillEffectDialogTest, OkOnTheGradientPageWritesTheStyle) {
    dialog.LoadComponent(*shape);
    // Clicks go through Click, so the group and variant buttons fire their handlers as they would
    // for a user before OK accepts.
    click(c().groups[1]);
    click(c().variants[0]);
    click(c().ok);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    WriteShapeFill(*shape, dialog.Values());
    EXPECT_EQ(shape->GetAttr("fillstyle"), "5");
    // Colours are written as #rrggbb text: white gives #ffffff, and the default grey of 128 per
    // channel gives #808080.
    EXPECT_EQ(shape->GetAttr("fromcolor"), "#ffffff");
    EXPECT_EQ(shape->GetAttr("tocolor"), "#808080");
}

TEST_F(FillEffectDialogTest, ThePicturePageNeedsAPathForOk) {
    dialog.LoadComponent(*shape);
    // Index 1 is the picture page; with no picture path OK stays disabled there, and going back to
    // the gradient page enables it again.
    c().tabs->setCurrentIndex(1);
    EXPECT_FALSE(c().ok->isEnabled());
    c().tabs->setCurrentIndex(0);
    EXPECT_TRUE(c().ok->isEnabled());

    // Style -1 marks a picture fill, and fillmode 1 loads as stretched.
    shape->SetAttr("fillstyle", "-1");
    shape->SetAttr("fillimage", "/some/pic.png");
    shape->SetAttr("fillmode", "1");
    dialog.LoadComponent(*shape);
    EXPECT_EQ(c().tabs->currentWidget(), c().picturePage);
    EXPECT_EQ(c().picture->text(), "/some/pic.png");
    EXPECT_TRUE(c().stretched->isChecked());
    EXPECT_TRUE(c().ok->isEnabled());
    c().tiled->setChecked(true);
    EXPECT_FALSE(dialog.Values().stretched);
}

TEST_F(FillEffectDialogTest, TheSampleShowsTheShapeWithItsFill) {
    // Style 1 is group 0 variant 0, the horizontal gradient from colour one on the left to colour
    // two on the right.
    shape->SetAttr("fillstyle", "1");
    shape->SetAttr("fromcolor", "#ff0000");
    shape->SetAttr("tocolor", "#0000ff");
    dialog.LoadComponent(*shape);
    dialog.show();
    const QImage sample = c().sample->pixmap().toImage();
    ASSERT_FALSE(sample.isNull());
    // Rounded corners are transparent; the middle row runs red to blue.
    EXPECT_EQ(qAlpha(sample.pixel(0, 0)), 0);
    const int y = sample.height() / 2;
    EXPECT_GT(QColor(sample.pixel(2, y)).red(), 200);
    EXPECT_GT(QColor(sample.pixel(sample.width() - 3, y)).blue(), 200);
    const QImage shot = GrabDialog(dialog, "fill_effects_gradient");
    // The grabbed screenshot must show more than 20 distinct colours.
    EXPECT_GT(DistinctColors(shot), 20);
}

TEST_F(FillEffectDialogTest, EditShapeFillWritesOnOkOnlyAndDrawsThePicture) {
    const QString before = shape->Node().xml();
    // The handler runs on the next modal TfrmShapeFillEffect and cancels it, so EditShapeFill
    // returns false and the shape's XML must be unchanged.
    OnNextModal<TfrmShapeFillEffect>([](TfrmShapeFillEffect& d) { d.controls().cancel->click(); });
    EXPECT_FALSE(EditShapeFill(nullptr, *shape, env.context()));
    EXPECT_EQ(shape->Node().xml(), before);

    // The work folder is created before the accepted edit, whose preview file must then exist.
    ForceDirectories(env.context().folders.workFolder);
    OnNextModal<TfrmShapeFillEffect>([](TfrmShapeFillEffect& d) {
        Click(d.controls().groups[2]);
        d.controls().ok->click();
    });
    EXPECT_TRUE(EditShapeFill(nullptr, *shape, env.context()));
    // Group 2 with the loaded variant 0 gives style 2 × 4 + 0 + 1 = 9.
    EXPECT_EQ(shape->GetAttr("fillstyle"), "9");
    EXPECT_TRUE(FileExists(shape->GetAttr("previewfile")));
}

} // namespace
