/*
 * Tests the navigation bar model TNavBar: its defaults, saving to and loading from a Component
 * element's attributes, reordering its button list, and rendering its buttons into GIF files.
 * Saving writes the bar's overall size, adding the spacing once per button along the bar's
 * direction, and loading reads back only navcount button entries. The picture tests write GIF
 * fixtures through GifWriter in SetUp and check how normal and mouse-over pictures fix the button
 * size and fall back on each other. The render tests read the written files back with ReadPicture
 * and count transparent, caption-coloured and other pixels to check the key colour that KeyColor
 * picks.
 */
#include "GraphicsTestUtil.h"
#include "TestSupport.h"

#include "graphics/cwNavBar.h"
#include "graphics/GifWriter.h"

#include <QDir>
#include <QFont>

#include <gtest/gtest.h>

namespace {

// Rendered buttons use magenta as the transparency key by default. The render cases show the key
// switching to white when the font or active colour is magenta itself.
constexpr TColor kMagenta = RGBColor(255, 0, 255);

// Each button gets the caption "B0", "B1" and so on, which the reordering test uses to follow it;
// every other record field is empty or zero.
TNavBar BarWithButtons(int n) {
    TNavBar bar;
    for (int i = 0; i < n; ++i)
        bar.Add(TNavBarRecord{QString("B%1").arg(i), QString(), QString(), 0, 0});
    return bar;
}

// Shows the state of a bar fresh from its constructor: a 1 by 1 button, a vertical layout, and no
// active colour (clNone) until one is set.
TEST(NavBarTest, Defaults) {
    TNavBar bar;
    EXPECT_EQ(bar.ButtonWidth(), 1);
    EXPECT_EQ(bar.ButtonHeight(), 1);
    EXPECT_EQ(bar.FontName(), "Tahoma");
    EXPECT_EQ(bar.FontSize(), 10);
    EXPECT_EQ(bar.FontColor(), RGBColor(128, 128, 128));
    EXPECT_EQ(bar.FontStyle(), nfsBold);
    EXPECT_TRUE(bar.Vertical());
    EXPECT_EQ(bar.Spacing(), 5);
    EXPECT_EQ(bar.ActiveColor(), clNone);
}

TEST(NavBarTest, SavedBarSizeCountsTheSpacingOncePerButton) {
    // Horizontal: 4 buttons of width 100 with the default spacing 5 give a width of 4 * (100 + 5)
    // = 420 and keep the height of 24. Vertical: 3 buttons give a height of 3 * (24 + 5) = 87.
    // With no buttons the height is 0 and the width is still saved.
    struct Case {
        bool vertical;
        int buttons, width, height;
        int savedWidth, savedHeight;
    } cases[] = {{false, 4, 100, 24, 420, 24}, {true, 3, 80, 24, 80, 87}, {true, 0, 80, 24, 80, 0}};
    for (const Case& c : cases) {
        TNavBar bar = BarWithButtons(c.buttons);
        bar.SetVertical(c.vertical);
        bar.SetButtonWidth(c.width);
        bar.SetButtonHeight(c.height);
        // A fresh element each round means no attribute left by an earlier case can be read back.
        TXMLWebComponent comp = MakeComponent({});
        bar.SaveToComponent(comp);
        EXPECT_EQ(comp.GetIntAttr("width"), c.savedWidth);
        EXPECT_EQ(comp.GetIntAttr("height"), c.savedHeight);
    }
}

TEST(NavBarTest, SaveWritesAttributesInOrderWithDecimalColours) {
    TNavBar bar = BarWithButtons(2);
    bar.Item(1).Link = "page://p1";
    bar.Item(1).Target = "_blank";
    bar.Item(1).State = 1;
    TXMLWebComponent comp = MakeComponent({});
    bar.SaveToComponent(comp);
    // attributeNames lists attributes in the order they were written, so this pins the exact save
    // order as well as the set.
    const QStringList expected = {
        "width",          "height",      "fontname",  "fontsize",    "fontcolor",
        "fontstyle",      "activecolor", "navspace",  "navstyle",    "hormargin",
        "vermargin",      "navwidth",    "navheight", "normalimage", "mouseoverimage",
        "mouseoversound", "navcount",    "navtext0",  "navurl0",     "navtarget0",
        "navstate0",      "navtext1",    "navurl1",   "navtarget1",  "navstate1"};
    EXPECT_EQ(comp.Node().attributeNames(), expected);
    // Colours are written as decimal integers: the default grey is 128 * 65536 + 128 * 256 + 128 =
    // 8421504.
    EXPECT_EQ(comp.GetAttr("fontcolor"), "8421504");
    // clNone is written as its own decimal value, and the load below turns it back into clNone.
    EXPECT_EQ(comp.GetAttr("activecolor"), "536870911");
    // The default bold style is written as 1, and navstyle 1 stands for the default vertical
    // layout.
    EXPECT_EQ(comp.GetAttr("fontstyle"), "1");
    EXPECT_EQ(comp.GetAttr("navstyle"), "1");
    EXPECT_EQ(comp.GetAttr("navurl1"), "page://p1");

    TNavBar back;
    back.LoadFromComponent(comp);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.FontColor(), RGBColor(128, 128, 128));
    EXPECT_EQ(back.ActiveColor(), clNone);
    EXPECT_EQ(back.Item(1).Target, "_blank");
    EXPECT_EQ(back.Item(1).State, 1);
    // On load ShownState takes the saved navstate, so a reloaded button shows its saved state.
    EXPECT_EQ(back.Item(1).ShownState, 1);
}

// Saving never removes attributes. The second save rewrites navcount and the first button's
// entries but leaves navtext1 and navtext2 from the three-button bar. Loading reads only navcount
// entries, so those leftovers are ignored.
TEST(NavBarTest, SavingFewerButtonsLeavesTheOldOnesAttributes) {
    TXMLWebComponent comp = MakeComponent({});
    BarWithButtons(3).SaveToComponent(comp);
    BarWithButtons(1).SaveToComponent(comp);
    EXPECT_EQ(comp.GetIntAttr("navcount"), 1);
    EXPECT_EQ(comp.GetAttr("navtext2"), "B2");
    TNavBar back;
    back.LoadFromComponent(comp);
    EXPECT_EQ(back.Count(), 1);
}

TEST(NavBarTest, ButtonListOperations) {
    TNavBar bar = BarWithButtons(3);
    // MoveUp on the first button and MoveDown on the last one change nothing.
    bar.MoveUp(0);
    bar.MoveDown(2);
    EXPECT_EQ(bar.Item(0).Caption, "B0");
    EXPECT_EQ(bar.Item(2).Caption, "B2");
    // The order becomes B0, B2, B1.
    bar.MoveUp(2);
    EXPECT_EQ(bar.Item(1).Caption, "B2");
    // The order becomes B2, B0, B1.
    bar.MoveDown(0);
    EXPECT_EQ(bar.Item(0).Caption, "B2");
    // Inserting at Count appends: B2, B0, B1, End. Then Start goes in front, and Delete(1) drops
    // B2.
    bar.Insert(3, TNavBarRecord{"End", "", "", 0, 0});
    bar.Insert(0, TNavBarRecord{"Start", "", "", 0, 0});
    bar.Delete(1);
    QStringList captions;
    for (int i = 0; i < bar.Count(); ++i)
        captions << bar.Item(i).Caption;
    EXPECT_EQ(captions, QStringList({"Start", "B0", "B1", "End"}));
    // After the edits Count is 4, so index 4 and index -1 both fail the bounds check with
    // AssertionError.
    EXPECT_THROW(bar.Item(4), AssertionError);
    EXPECT_THROW(bar.Delete(-1), AssertionError);
    bar.Clear();
    EXPECT_EQ(bar.Count(), 0);
}

class NavPictureTest : public ::testing::Test {
protected:
    // normal.gif is 120 x 30 green with its top-left 60 x 15 quarter white, and white is its GIF
    // transparency key. over.gif is 60 x 15 blue with no key, half the size of the normal picture,
    // so stretching it shows.
    void SetUp() override {
        normalPath = env.tempPath("normal.gif");
        overPath = env.tempPath("over.gif");
        QImage normal(120, 30, QImage::Format_RGB32);
        normal.fill(qRgb(0, 128, 0));
        // The top-left quarter transparent through the key colour white.
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 60; ++x)
                normal.setPixel(x, y, qRgb(255, 255, 255));
        ASSERT_TRUE(GifWriter::write(normal, normalPath, qRgb(255, 255, 255)));
        QImage over(60, 15, QImage::Format_RGB32);
        over.fill(qRgb(0, 0, 160));
        ASSERT_TRUE(GifWriter::write(over, overPath, std::nullopt));
    }
    TestEnvironment env;
    QString normalPath, overPath;
};

// The picture's 120 x 30 replaces the 50 x 10 that was set. The vertical bar's saved height is 2 *
// (30 + 5) = 70, and normalimage keeps the path as given.
TEST_F(NavPictureTest, NormalPictureFixesTheButtonSize) {
    TNavBar bar = BarWithButtons(2);
    bar.SetButtonWidth(50);
    bar.SetButtonHeight(10);
    bar.SetNormalPicture(normalPath);
    TXMLWebComponent comp = MakeComponent({});
    bar.SaveToComponent(comp);
    EXPECT_EQ(comp.GetIntAttr("navwidth"), 120);
    EXPECT_EQ(comp.GetIntAttr("navheight"), 30);
    EXPECT_EQ(comp.GetIntAttr("height"), 2 * 30 + 2 * 5);
    EXPECT_EQ(comp.GetAttr("normalimage"), normalPath);
}

TEST_F(NavPictureTest, MouseOverPictureFallsBackToTheNormalPicture) {
    struct Case {
        bool normalExists;
        bool overExists;
        QRgb expectedCentre; // of the mouse-over picture; 0 = none loaded
    } cases[] = {{true, false, qRgb(0, 128, 0)},
                 {true, true, qRgb(0, 0, 160)},
                 {false, true, qRgb(0, 0, 160)},
                 {false, false, 0}};
    // If the mouse-over file is missing, the normal picture (green) is used. An existing
    // mouse-over file wins, and it still loads when the normal picture is missing. With neither
    // file the picture is null.
    for (const Case& c : cases) {
        TNavBar bar;
        bar.SetNormalPicture(c.normalExists ? normalPath : env.tempPath("gone.gif"));
        const QString over = c.overExists ? overPath : env.tempPath("nothing.gif");
        bar.SetMouseOverPicture(over);
        // The path is kept exactly as set, even when its file does not exist.
        EXPECT_EQ(bar.MouseOverPicturePath(), over);
        if (c.expectedCentre == 0) {
            EXPECT_TRUE(bar.MouseOverPicture().isNull());
        } else {
            ASSERT_FALSE(bar.MouseOverPicture().isNull());
            const QImage& pic = bar.MouseOverPicture();
            // OR-ing in 0xFF000000 forces an opaque alpha, so the pixel can be compared with qRgb,
            // which is always opaque. The bottom-right pixel lies outside the white, keyed quarter
            // of the normal picture.
            EXPECT_EQ(pic.pixel(pic.width() - 1, pic.height() - 1) | 0xFF000000u, c.expectedCentre);
        }
    }
}

TEST_F(NavPictureTest, ButtonsStretchThePicturesAndKeepTheirTransparency) {
    TNavBar bar = BarWithButtons(1);
    // With an empty caption, only picture pixels end up in the files.
    bar.Item(0).Caption = "";
    bar.SetNormalPicture(normalPath);
    bar.SetMouseOverPicture(overPath);
    // RenderButtons returns a base path. Button i is written to base + i + "i.gif" for its normal
    // look and to base + i + "a.gif" for mouse-over.
    const QString base = bar.RenderButtons(env.folders().workFolder);
    const QImage normal = ReadPicture(base + "0i.gif");
    const QImage over = ReadPicture(base + "0a.gif");
    ASSERT_EQ(normal.size(), QSize(120, 30));
    ASSERT_EQ(over.size(), QSize(120, 30));
    // (10, 5) lies in the white quarter keyed out in the fixture, so it stays transparent after
    // the render and read-back.
    EXPECT_EQ(qAlpha(normal.pixel(10, 5)), 0);
    EXPECT_EQ(normal.pixel(100, 25), qRgba(0, 128, 0, 255));
    // The 60 x 15 mouse-over picture covers the whole button.
    EXPECT_EQ(over.pixel(0, 0), qRgba(0, 0, 160, 255));
    EXPECT_EQ(over.pixel(119, 29), qRgba(0, 0, 160, 255));
}

// Counts pixels of the picture by kind.
struct PixelCensus {
    int transparent = 0;
    int ofColour = 0;
    int other = 0;
};
// A pixel with alpha 0 counts as transparent whatever its RGB. Any other pixel is matched against
// colour on its RGB bits only.
PixelCensus Census(const QImage& img, QRgb colour) {
    PixelCensus c;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) == 0)
                ++c.transparent;
            else if ((p & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++c.ofColour;
            else
                ++c.other;
        }
    return c;
}

TEST(NavRenderTest, CaptionOnlyButtonsAreTransparentWithTheActiveColourOnMouseOver) {
    TestEnvironment env;
    // The key is magenta unless the font or active colour is magenta, in which case it is white.
    // The mouse-over caption takes the active colour, or the font colour when the active colour is
    // clNone.
    struct Case {
        TColor font, active;
        TColor key;
        TColor overCaption;
    } cases[] = {{RGBColor(0, 0, 200), RGBColor(200, 0, 0), kMagenta, RGBColor(200, 0, 0)},
                 {RGBColor(0, 0, 200), clNone, kMagenta, RGBColor(0, 0, 200)},
                 {kMagenta, RGBColor(0, 150, 0), clWhite, RGBColor(0, 150, 0)},
                 {RGBColor(0, 0, 0), kMagenta, clWhite, kMagenta}};
    for (const Case& c : cases) {
        TNavBar bar = BarWithButtons(2);
        bar.Item(0).Caption = "Home";
        bar.Item(1).Caption = "About us";
        bar.SetButtonWidth(90);
        bar.SetButtonHeight(28);
        bar.SetFontName("DejaVu Sans");
        bar.SetFontSize(12);
        bar.SetFontColor(c.font);
        bar.SetActiveColor(c.active);
        EXPECT_EQ(bar.KeyColor(), c.key);
        const QString base = bar.RenderButtons(env.folders().workFolder);
        // The file names of rendered buttons begin with "Nav".
        EXPECT_TRUE(ExtractFileName(base).startsWith("Nav"));
        for (int i = 0; i < 2; ++i) {
            const QImage normal = ReadPicture(base + QString::number(i) + "i.gif");
            const QImage over = ReadPicture(base + QString::number(i) + "a.gif");
            ASSERT_EQ(normal.size(), QSize(90, 28));
            const PixelCensus n =
                Census(normal, qRgb(RedOf(c.font), GreenOf(c.font), BlueOf(c.font)));
            const PixelCensus o = Census(
                over, qRgb(RedOf(c.overCaption), GreenOf(c.overCaption), BlueOf(c.overCaption)));
            // Mostly transparent, the caption in its colour and nothing else.
            EXPECT_GT(n.transparent, 90 * 28 / 2);
            EXPECT_GT(n.ofColour, 20);
            EXPECT_EQ(n.other, 0);
            EXPECT_GT(o.ofColour, 20);
            EXPECT_EQ(o.other, 0);
            // The corner lies outside the centred caption.
            EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0);
            // The caption is centred: ink on both sides of the middle.
            int left = 0, right = 0;
            // Counts opaque pixels left of column 45 against those to its right. The difference
            // must stay below half their sum.
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 90; ++x)
                    if (qAlpha(normal.pixel(x, y)) != 0)
                        (x < 45 ? left : right)++;
            EXPECT_GT(left, 5);
            EXPECT_GT(right, 5);
            EXPECT_LT(std::abs(left - right), (left + right) / 2);
        }
    }
}

TEST(NavRenderTest, DrawnPixelsOfTheKeyColourStayVisible) {
    // A magenta font makes white the key; a white picture and a white
    // mouse-over caption must not turn transparent with it.
    TestEnvironment env;
    const QString white = env.tempPath("white.gif");
    QImage pic(60, 20, QImage::Format_RGB32);
    pic.fill(Qt::white);
    // Written without a transparency key, so every pixel of the picture file is opaque white.
    ASSERT_TRUE(GifWriter::write(pic, white, std::nullopt));
    // With the picture, all 60 x 20 pixels must stay opaque in both files. Without it, only the
    // caption is checked, which needs more than 10 opaque pixels.
    struct Case {
        bool picture;
        int minOpaqueNormal, minOpaqueOver;
    } cases[] = {{true, 60 * 20, 60 * 20}, {false, 10, 10}};
    for (const Case& c : cases) {
        TNavBar bar = BarWithButtons(1);
        bar.Item(0).Caption = "Menu";
        bar.SetButtonWidth(60);
        bar.SetButtonHeight(20);
        bar.SetFontName("DejaVu Sans");
        bar.SetFontColor(kMagenta);
        bar.SetActiveColor(clWhite);
        if (c.picture) {
            bar.SetNormalPicture(white);
            bar.SetMouseOverPicture(white);
        }
        ASSERT_EQ(bar.KeyColor(), clWhite);
        const QString base = bar.RenderButtons(env.folders().workFolder);
        const QImage normal = ReadPicture(base + "0i.gif");
        const QImage over = ReadPicture(base + "0a.gif");
        const PixelCensus n = Census(normal, qRgb(255, 0, 255));
        // The white mouse-over caption is expected as (255, 255, 254), one step below white in
        // blue, so it does not match the white key.
        const PixelCensus o = Census(over, qRgb(255, 255, 254));
        EXPECT_GE(60 * 20 - n.transparent, c.minOpaqueNormal) << c.picture;
        EXPECT_GE(60 * 20 - o.transparent, c.minOpaqueOver) << c.picture;
        EXPECT_GT(n.ofColour, 10) << c.picture;
        EXPECT_GT(o.ofColour, 10) << c.picture;
    }
}

TEST(NavRenderTest, NoButtonsWriteNoFilesButGiveABase) {
    TestEnvironment env;
    TNavBar bar;
    // navwidth is read even though there are no buttons; navcount 0 leaves the list empty.
    bar.LoadFromComponent(MakeComponent({{"navcount", "0"}, {"navwidth", "80"}}));
    EXPECT_EQ(bar.Count(), 0);
    const QString folder = env.folders().workFolder;
    // A base path is formed even though no button files are written.
    const QString base = bar.RenderButtons(folder);
    EXPECT_TRUE(base.startsWith(IncludeTrailingSlash(folder) + "Nav"));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(NavRenderTest, LoadReadsEveryField) {
    TNavBar bar;
    // navstyle 0 gives a horizontal bar. fontcolor 255 reads as red and activecolor 16711680 (255
    // * 65536) as blue, so red sits in the low byte. fontstyle 6 reads as italic plus underline
    // without bold.
    bar.LoadFromComponent(MakeComponent({{"navwidth", "70"},
                                         {"navheight", "20"},
                                         {"navspace", "3"},
                                         {"navstyle", "0"},
                                         {"hormargin", "4"},
                                         {"vermargin", "6"},
                                         {"fontname", "Arial"},
                                         {"fontsize", "9"},
                                         {"fontcolor", "255"},
                                         {"fontstyle", "6"},
                                         {"activecolor", "16711680"},
                                         {"mouseoversound", "/x/beep.wav"},
                                         {"navcount", "2"},
                                         {"navtext0", "One"},
                                         {"navurl0", "http://a/"},
                                         {"navtext1", "Two"},
                                         {"navstate1", "1"}}));
    EXPECT_EQ(bar.ButtonWidth(), 70);
    EXPECT_EQ(bar.ButtonHeight(), 20);
    EXPECT_EQ(bar.Spacing(), 3);
    EXPECT_FALSE(bar.Vertical());
    EXPECT_EQ(bar.HorMargin(), 4);
    EXPECT_EQ(bar.VerMargin(), 6);
    EXPECT_EQ(bar.FontName(), "Arial");
    EXPECT_EQ(bar.FontSize(), 9);
    EXPECT_EQ(bar.FontColor(), RGBColor(255, 0, 0));
    EXPECT_EQ(bar.FontStyle(), nfsItalic | nfsUnderline);
    EXPECT_EQ(bar.ActiveColor(), RGBColor(0, 0, 255));
    EXPECT_EQ(bar.SoundPath(), "/x/beep.wav");
    // Horizontal width: 2 * (70 + 3) = 146.
    EXPECT_EQ(bar.BarWidth(), 2 * 70 + 2 * 3);
    ASSERT_EQ(bar.Count(), 2);
    EXPECT_EQ(bar.Item(0).Link, "http://a/");
    EXPECT_EQ(bar.Item(1).ShownState, 1);
    // Font() carries the style flags through to a QFont.
    const QFont font = bar.Font();
    EXPECT_FALSE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
}

} // namespace
