/*
 * Checks shape drawing: the rounding integer helper MulDiv behind gradient steps, how a loaded
 * component's attributes fill a TWebShape, which colour is chosen as the transparent key, the
 * colours of each gradient fill style, where borders and picture fills land, and what RenderShape
 * writes to a GIF. Most tests build a shape with the Shape helper, which passes six attributes
 * through LoadFromComponent. They then set fields such as HasBorder, BorderWidth or Radius
 * directly before calling RenderImage or RenderShape. RenderImage returns pixels in memory, where
 * the transparent area holds the key colour. RenderShape writes a file, and ReadPicture reads that
 * area back with alpha 0.
 */
#include "GraphicsTestUtil.h"
#include "TestSupport.h"

#include "graphics/cwWebShape.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Turns a TColor into an opaque QRgb channel by channel, so shape colours compare directly with
// image pixels.
QRgb Rgb(TColor c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Builds a shape from a component holding only size, kind, fill style and the two colours; every
// other field keeps what LoadFromComponent leaves when an attribute is absent.
TWebShape Shape(int kind, int w, int h, int fillStyle, const QString& from, const QString& to) {
    TWebShape s;
    s.LoadFromComponent(MakeComponent({{"width", QString::number(w)},
                                       {"height", QString::number(h)},
                                       {"shapetype", QString::number(kind)},
                                       {"fillstyle", QString::number(fillStyle)},
                                       {"fromcolor", from},
                                       {"tocolor", to}}));
    return s;
}

TEST(MulDivTest, RoundsHalvesAwayFromZero) {
    // Each case is a * b / c rounded half away from zero: 20 * -127 / 40 is -63.5 and gives -64,
    // and 255 * 300 / 256 is 298.8 and gives 299. A zero divisor (5, 5, 0) and a quotient outside
    // int (65536 * 65536 = 2^32) both give -1.
    struct Case {
        int a, b, c, expected;
    } cases[] = {{1, 1, 2, 1},         {-1, 1, 2, -1},       {20, -127, 40, -64}, {3, 5, 2, 8},
                 {255, 300, 256, 299}, {7, 0, 3, 0},         {5, 5, 0, -1},       {-3, -5, 2, 8},
                 {1, 1, -2, -1},       {65536, 65536, 1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(WebShapeTest, DefaultsAndLoading) {
    TWebShape fresh;
    EXPECT_EQ(fresh.Width, 100);
    EXPECT_EQ(fresh.Height, 60);
    EXPECT_EQ(fresh.Radius, 20);
    EXPECT_EQ(fresh.ToColor, RGBColor(128, 128, 128));
    EXPECT_EQ(fresh.FromColor, clWhite);

    // Attributes that read as zero or '' keep the defaults where the loader
    // says so; "fromcolor" '' becomes no colour.
    TWebShape s;
    // Radius 0 and borderwidth 0 do not take effect: radius stays 20 and the border width reads 1.
    // Empty bordercolor and tocolor give black and the default grey, and spborder 2 sets
    // HasBorder.
    s.LoadFromComponent(MakeComponent({{"width", "30"},
                                       {"height", "40"},
                                       {"radius", "0"},
                                       {"borderwidth", "0"},
                                       {"bordercolor", ""},
                                       {"tocolor", ""},
                                       {"fromcolor", ""},
                                       {"spborder", "2"},
                                       {"shapetype", "1"}}));
    EXPECT_EQ(s.Width, 30);
    EXPECT_EQ(s.Height, 40);
    EXPECT_EQ(s.Radius, 20);
    EXPECT_EQ(s.BorderWidth, 1);
    EXPECT_EQ(s.BorderColor, clBlack);
    EXPECT_EQ(s.ToColor, RGBColor(128, 128, 128));
    EXPECT_EQ(s.FromColor, clNone);
    EXPECT_TRUE(s.HasBorder);
    EXPECT_EQ(s.ShapeType, 1);
}

TEST(WebShapeTest, KeyColorRule) {
    struct Case {
        const char* from;
        const char* border;
        TColor key;
    } cases[] = {{"#ffffff", "#000000", RGBColor(255, 0, 255)},
                 {"#ff00ff", "#000000", RGBColor(0, 0, 255)},
                 {"#ff00ff", "#0000ff", clWhite},
                 {"#00ff00", "#ff00ff", clWhite},
                 {"", "#000000", RGBColor(255, 0, 255)}};
    // Magenta is the key unless the fill or border uses it. A magenta fill moves the key to blue,
    // or to white when the border is blue, and a magenta border moves it to white. An empty fill
    // colour leaves magenta.
    for (const Case& c : cases) {
        TWebShape s;
        s.LoadFromComponent(MakeComponent({{"fromcolor", c.from}, {"bordercolor", c.border}}));
        EXPECT_EQ(s.KeyColor(), c.key) << c.from << " " << c.border;
    }
}

TEST(WebShapeTest, VerticalGradientOnFortyRowsUsesOneRowPerStep) {
    TWebShape s = Shape(skRectangle, 100, 40, 5, "#ffffff", "#808080");
    const QImage img = s.RenderImage();
    ASSERT_EQ(img.size(), QSize(100, 40));
    for (int y = 0; y < 40; ++y) {
        // Fill style 5 runs top to bottom. Row 20 gets 255 + MulDiv(20, -127, 40) = 255 - 64 = 191
        // on every channel, and row 39 gets 255 - 124 = 131.
        const int v = 255 + MulDiv(y, 128 - 255, 40);
        EXPECT_EQ(img.pixel(0, y), qRgb(v, v, v)) << "row " << y;
        EXPECT_EQ(img.pixel(99, y), qRgb(v, v, v)) << "row " << y;
    }
    // The middle of the top row carries step 0, pure white, the same as both edges of that row.
    EXPECT_EQ(img.pixel(50, 0), qRgb(255, 255, 255));
}

TEST(WebShapeTest, EvenFillStyleIsTheOddOneWithColoursSwapped) {
    // Pairs each odd style from 1 to 17 with the next even one; the even style with colours A, B
    // must render the same image as the odd one with B, A.
    for (int odd = 1; odd <= 17; odd += 2) {
        const QImage even =
            Shape(skRectangle, 120, 90, odd + 1, "#204080", "#f0c010").RenderImage();
        const QImage swapped = Shape(skRectangle, 120, 90, odd, "#f0c010", "#204080").RenderImage();
        EXPECT_EQ(even, swapped) << "fill style " << odd + 1;
    }
    // Style 2 with these colours equals style 1 with them swapped, so the left edge comes within
    // one per channel of #f0c010 and the right edge of #204080.
    const QImage two = Shape(skRectangle, 120, 90, 2, "#204080", "#f0c010").RenderImage();
    // The first and last of the 256 strips are empty on 120 pixels, so the
    // edges show the second and the last but one step.
    EXPECT_TRUE(Near(two.pixel(0, 45), qRgb(0xf0, 0xc0, 0x10), 1));
    EXPECT_TRUE(Near(two.pixel(119, 45), qRgb(0x20, 0x40, 0x80), 1));
}

// Where each pattern has colour A, B and the half-way colour on a 300 x 300
// rectangle (every pattern then takes its 256-step or per-pixel form).
struct GradientCase {
    const char* name;
    int fillStyle;
    // Pixels expected to show colour A, the half-way colour and colour B.
    QPoint start, middle, end;
    int tolerance; // at the start and the end
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const GradientCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the same three-point colour check for each GradientCase instantiated below.
class GradientPatternTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientPatternTest, StartMiddleAndEndColours) {
    const GradientCase c = GetParam();
    const TColor a = RGBColor(250, 10, 100), b = RGBColor(10, 240, 60);
    const QImage img =
        Shape(skRectangle, 300, 300, c.fillStyle, ColorToHtml(a), ColorToHtml(b)).RenderImage();
    // The half-way colour is the channel average (130, 125, 80). The middle point may differ from
    // it by Near's tolerance of 4, whatever the case's own tolerance is.
    const QRgb mid = qRgb((250 + 10) / 2, (10 + 240) / 2, (100 + 60) / 2);
    EXPECT_TRUE(Near(img.pixel(c.start), Rgb(a), c.tolerance))
        << Describe(img.pixel(c.start)).toStdString();
    EXPECT_TRUE(Near(img.pixel(c.middle), mid, 4)) << Describe(img.pixel(c.middle)).toStdString();
    EXPECT_TRUE(Near(img.pixel(c.end), Rgb(b), c.tolerance))
        << Describe(img.pixel(c.end)).toStdString();
}

// Mirrored styles 3, 7, 11 and 15 and the concentric style 17 put colour B at or next to the
// centre (150, 150), so that is their end point. The name generator turns each case name into the
// test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Patterns, GradientPatternTest,
    ::testing::Values(GradientCase{"Horizontal", 1, {0, 150}, {150, 10}, {299, 150}, 0},
                      GradientCase{"VerticalMirrored", 3, {299, 20}, {75, 200}, {150, 150}, 0},
                      GradientCase{"Vertical", 5, {150, 0}, {10, 150}, {150, 299}, 0},
                      GradientCase{"HorizontalMirrored", 7, {20, 299}, {200, 75}, {150, 150}, 0},
                      GradientCase{"DiagonalTopLeft", 9, {0, 0}, {150, 149}, {299, 299}, 2},
                      GradientCase{"TwoCornersTopLeft", 11, {299, 299}, {75, 75}, {150, 149}, 2},
                      GradientCase{"DiagonalTopRight", 13, {299, 0}, {150, 150}, {0, 299}, 2},
                      GradientCase{"TwoCornersTopRight", 15, {0, 299}, {225, 75}, {150, 150}, 2},
                      // The first ellipses all cover the corners, and the last ones shrink
                      // around the centre, so neither end is the exact colour.
                      GradientCase{"Concentric", 17, {0, 0}, {150, 38}, {150, 150}, 12}),
    [](const auto& info) { return std::string(info.param.name); });

// Exact step colours where the pattern's bands are whole pixels: the
// 256-step strips of pattern 1 on 512 pixels, the 256-step bands of pattern
// 2 on 512 rows and of pattern 11 on 1020 rows (h = 510), and the per-column
// form of pattern 12 on 201 columns (h = 100).
TEST(WebShapeTest, GradientStepsAreExact) {
    const TColor a = RGBColor(250, 10, 100), b = RGBColor(10, 240, 60);
    // Expected colour of step i out of n: A plus MulDiv(i, B - A, n) per channel. For example,
    // step 150 of 255 has red 250 + MulDiv(150, -240, 255) = 250 - 141 = 109.
    auto step = [&](int i, int n) {
        return qRgb(RedOf(a) + MulDiv(i, RedOf(b) - RedOf(a), n),
                    GreenOf(a) + MulDiv(i, GreenOf(b) - GreenOf(a), n),
                    BlueOf(a) + MulDiv(i, BlueOf(b) - BlueOf(a), n));
    };
    struct Case {
        int fillStyle, w, h;
        bool alongX;      // the position runs along x (else along y)
        int position;     // x or y
        int stepIndex, n; // expected step
    } cases[] = {
        {1, 512, 4, true, 0, 0, 255},       {1, 512, 4, true, 1, 0, 255},
        {1, 512, 4, true, 2, 1, 255},       {1, 512, 4, true, 301, 150, 255},
        {1, 512, 4, true, 511, 255, 255},   {5, 4, 512, false, 0, 0, 255},
        {5, 4, 512, false, 257, 128, 255},  {5, 4, 512, false, 511, 255, 255},
        {7, 4, 1020, false, 0, 0, 255},     {7, 4, 1020, false, 101, 50, 255},
        {7, 4, 1020, false, 1019, 0, 255},  {7, 4, 1020, false, 918, 50, 255},
        {7, 4, 1020, false, 509, 255, 255}, {3, 201, 4, true, 0, 0, 100},
        {3, 201, 4, true, 37, 37, 100},     {3, 201, 4, true, 100, 100, 100},
        {3, 201, 4, true, 150, 50, 100},    {3, 201, 4, true, 200, 0, 100},
    };
    // Style 1 on 512 columns gives two columns per step (x 301 is step 150), and style 5 does the
    // same down 512 rows. Style 7 on 1020 rows rises to step 255 at row 509 and falls back, so
    // rows 101 and 918 share step 50. Style 3 on 201 columns moves one of 100 steps per column up
    // to column 100, then mirrors back (x 150 is step 50).
    for (const Case& c : cases) {
        const QImage img =
            Shape(skRectangle, c.w, c.h, c.fillStyle, ColorToHtml(a), ColorToHtml(b)).RenderImage();
        // The sample sits halfway across the other axis, away from any edge.
        const QPoint at = c.alongX ? QPoint(c.position, c.h / 2) : QPoint(c.w / 2, c.position);
        // Comparing Describe strings makes a failure print both colours readably.
        EXPECT_EQ(Describe(img.pixel(at)), Describe(step(c.stepIndex, c.n)))
            << "fill style " << c.fillStyle << " at " << c.position;
    }
}

// The key colour rule seen in the written file: the outside of an ellipse is
// transparent whichever colour is the key, and fill and border stay visible.
TEST(WebShapeTest, KeyColourRuleReadBackFromTheGif) {
    TestEnvironment env;
    struct Case {
        const char* from;
        const char* border;
        QRgb key;
    } cases[] = {{"#336699", "#000000", qRgb(255, 0, 255)},
                 {"#ff00ff", "#000000", qRgb(0, 0, 255)},
                 {"#ff00ff", "#0000ff", qRgb(255, 255, 255)},
                 {"#ffffff", "#ff00ff", qRgb(255, 255, 255)},
                 {"#0000ff", "#ff00ff", qRgb(255, 255, 255)}};
    for (const Case& c : cases) {
        // With fill style 0 the centre is expected near the from colour. The two-pixel border is
        // set on the fields after loading.
        TWebShape s = Shape(skEllipse, 60, 40, 0, c.from, "");
        s.HasBorder = true;
        s.BorderWidth = 2;
        s.BorderColor = HtmlToColor(c.border);
        // The first three cases move the key from magenta to blue to white. The last two keep a
        // white key whether or not the fill is white.
        EXPECT_EQ(Describe(Rgb(s.KeyColor())), Describe(c.key)) << c.from << " " << c.border;
        const QString path = env.tempPath("key.gif");
        s.RenderShape(path);
        const QImage back = ReadPicture(path);
        ASSERT_EQ(back.size(), QSize(60, 40));
        const QRgb from = Rgb(HtmlToColor(c.from)), border = Rgb(HtmlToColor(c.border));
        // Both corners lie outside the ellipse and must read back with alpha 0.
        EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0) << c.from << " " << c.border;
        EXPECT_EQ(qAlpha(back.pixel(59, 39)), 0) << c.from << " " << c.border;
        // A fill of exactly the key colour is kept visible one step away.
        const QRgb centre = back.pixel(30, 20);
        EXPECT_EQ(qAlpha(centre), 255) << c.from << " " << c.border;
        // The fourth case is the one this guards: its white fill equals its white key.
        EXPECT_TRUE(Near(centre, from, 1)) << Describe(centre).toStdString();
        // The leftmost and rightmost pixels of the middle row are border, fully opaque.
        EXPECT_EQ(back.pixel(0, 20), border | 0xFF000000u) << c.from << " " << c.border;
        EXPECT_EQ(back.pixel(59, 20), border | 0xFF000000u) << c.from << " " << c.border;
    }
}

// The fill of a bordered ellipse or rounded rectangle stays inside the
// one-pixel border: on every row and column, nothing but transparency lies
// beyond the outermost border pixels, and the centre is filled.
TEST(WebShapeTest, FillNeverShowsOutsideAOnePixelBorder) {
    const QRgb border = qRgb(0, 0, 0), fill = qRgb(200, 40, 40);
    // The sizes run from tiny to long and thin, and a radius of 200 exceeds half of every size.
    const QSize sizes[] = {{7, 5}, {40, 30}, {128, 28}, {300, 41}, {61, 200}};
    for (int kind : {skRoundRect, skEllipse})
        for (const QSize& size : sizes)
            for (int radius : {4, 12, 28, 200}) {
                TWebShape s = Shape(kind, size.width(), size.height(), 0, "#c82828", "");
                s.Radius = radius;
                s.HasBorder = true;
                s.BorderColor = clBlack;
                bool transparent = false;
                // RenderImage sets the flag when the image has a transparent area; in memory that
                // area holds the key colour.
                const QImage img = s.RenderImage(&transparent);
                ASSERT_TRUE(transparent);
                const QRgb key = Rgb(s.KeyColor());
                const std::string where =
                    "kind " + std::to_string(kind) + " " + std::to_string(size.width()) + "x" +
                    std::to_string(size.height()) + " r " + std::to_string(radius);
                EXPECT_EQ(img.pixel(size.width() / 2, size.height() / 2), fill) << where;
                // For each row or column, finds the first and last border pixel. Every pixel
                // outside that span, or the whole line if it holds no border, must be the key
                // colour.
                auto check = [&](bool rows) {
                    const int lines = rows ? size.height() : size.width();
                    const int length = rows ? size.width() : size.height();
                    for (int l = 0; l < lines; ++l) {
                        auto at = [&](int i) { return rows ? img.pixel(i, l) : img.pixel(l, i); };
                        int first = -1, last = -1;
                        for (int i = 0; i < length; ++i)
                            if (at(i) == border) {
                                if (first < 0)
                                    first = i;
                                last = i;
                            }
                        for (int i = 0; i < length; ++i)
                            if ((first < 0 || i < first || i > last) && at(i) != key)
                                ADD_FAILURE()
                                    << where << (rows ? " row " : " column ") << l << " at " << i
                                    << ": " << Describe(at(i)).toStdString();
                    }
                };
                check(true);
                check(false);
            }
}

// A wide border of an ellipse or rounded rectangle covers the same pixels
// across the middle as a rectangle border of that width: d pixels on each
// side, from the outer edge in.
TEST(WebShapeTest, WideRoundBordersSitLikeRectangleBorders) {
    for (int kind : {skRectangle, skRoundRect, skEllipse})
        for (int d : {2, 3, 4, 5}) {
            TWebShape s = Shape(kind, 61, 41, 0, "#ffffff", "");
            s.Radius = 10;
            s.HasBorder = true;
            s.BorderWidth = d;
            s.BorderColor = RGBColor(0, 0, 200);
            const QImage img = s.RenderImage();
            for (int x = 0; x < 61; ++x) {
                // For d = 3, row 20 has border at x 0..2 and 58..60, and column 30 at y 0..2 and
                // 38..40, for all three kinds.
                const bool onBorder = x < d || x >= 61 - d;
                EXPECT_EQ(img.pixel(x, 20) == qRgb(0, 0, 200), onBorder)
                    << "kind " << kind << " width " << d << " x " << x;
            }
            for (int y = 0; y < 41; ++y) {
                const bool onBorder = y < d || y >= 41 - d;
                EXPECT_EQ(img.pixel(30, y) == qRgb(0, 0, 200), onBorder)
                    << "kind " << kind << " width " << d << " y " << y;
            }
        }
}

TEST(WebShapeTest, DiagonalBandsLeaveNoCornerUnpainted) {
    // Bands that turn a corner take the corner with them: the pixels next to
    // the far corners carry band colours, not the pattern's background.
    for (int style : {9, 13}) {
        const QImage img = Shape(skRectangle, 800, 600, style, "#000000", "#ffffff").RenderImage();
        const QPoint turned[] = {{799, 0}, {0, 599}, {799, 599}, {0, 0}};
        for (const QPoint& p : turned) {
            // Compares each corner with the pixel three in from both edges, allowing 4 per
            // channel.
            const QPoint inner(p.x() == 0 ? 3 : 796, p.y() == 0 ? 3 : 596);
            EXPECT_TRUE(Near(img.pixel(p), img.pixel(inner), 4))
                << "style " << style << " at " << p.x() << "," << p.y();
        }
    }
}

TEST(WebShapeTest, RectangleBorderOfWidthThreeFillsTheOuterThreePixels) {
    TWebShape s = Shape(skRectangle, 50, 50, 0, "#ffffff", "");
    s.HasBorder = true;
    s.BorderWidth = 3;
    s.BorderColor = RGBColor(0, 0, 200);
    const QImage img = s.RenderImage();
    const QRgb border = qRgb(0, 0, 200), fill = qRgb(255, 255, 255);
    for (int i = 0; i < 50; ++i) {
        // On 50 pixels a width of 3 means indices 0..2 and 47..49; the corners checked below are
        // border too.
        const bool onBorder = i <= 2 || i >= 47;
        EXPECT_EQ(img.pixel(i, 25), onBorder ? border : fill) << "x " << i;
        EXPECT_EQ(img.pixel(25, i), onBorder ? border : fill) << "y " << i;
    }
    EXPECT_EQ(img.pixel(0, 0), border);
    EXPECT_EQ(img.pixel(49, 49), border);
}

TEST(WebShapeTest, EllipseAndRoundedRectangleAreTransparentOutsideInTheGif) {
    TestEnvironment env;
    struct Case {
        int kind;
        QPoint outside[3];
        QPoint inside[3];
    } cases[] = {
        {skEllipse, {{0, 0}, {79, 49}, {2, 2}}, {{40, 25}, {3, 25}, {40, 2}}},
        {skRoundRect, {{0, 0}, {79, 0}, {0, 49}}, {{40, 25}, {1, 25}, {40, 1}}},
    };
    for (const Case& c : cases) {
        // With no border, points such as (3, 25) on the ellipse and (1, 25) on the rounded
        // rectangle lie just inside the curve and must carry the opaque fill.
        TWebShape s = Shape(c.kind, 80, 50, 0, "#3366cc", "");
        const QString path = env.tempPath(QString("shape%1.gif").arg(c.kind));
        // A shape drawn to the file returns false here. The picture-filled rectangle further down
        // returns true and writes nothing.
        EXPECT_FALSE(s.RenderShape(path));
        const QImage back = ReadPicture(path);
        ASSERT_EQ(back.size(), QSize(80, 50));
        for (const QPoint& p : c.outside)
            EXPECT_EQ(qAlpha(back.pixel(p)), 0) << c.kind << " " << p.x() << "," << p.y();
        for (const QPoint& p : c.inside)
            EXPECT_EQ(back.pixel(p), qRgba(0x33, 0x66, 0xcc, 255))
                << c.kind << " " << p.x() << "," << p.y();
    }
}

TEST(WebShapeTest, EllipseWithoutFillColourShowsOnlyItsOutline) {
    TestEnvironment env;
    // An empty from colour loads as clNone, so the inside stays transparent and only the border is
    // drawn.
    TWebShape s = Shape(skEllipse, 41, 31, 0, "", "");
    s.HasBorder = true;
    s.BorderWidth = 1;
    s.BorderColor = clBlack;
    const QString path = env.tempPath("outline.gif");
    s.RenderShape(path);
    const QImage back = ReadPicture(path);
    // The one-pixel outline runs through the pixels 0 .. width - 2.
    EXPECT_EQ(back.pixel(0, 15), qRgba(0, 0, 0, 255));
    EXPECT_EQ(back.pixel(39, 15), qRgba(0, 0, 0, 255));
    EXPECT_EQ(back.pixel(20, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(back.pixel(20, 15)), 0);
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    // Column 40, the last of 41, lies outside the outline.
    EXPECT_EQ(qAlpha(back.pixel(40, 15)), 0);
}

TEST(WebShapeTest, MagentaShapeUsesBlueAsTransparentAndStaysVisible) {
    TestEnvironment env;
    TWebShape s = Shape(skEllipse, 30, 30, 0, "#ff00ff", "");
    // A magenta fill moves the key to blue, so the fill reads back as opaque magenta.
    EXPECT_EQ(s.KeyColor(), RGBColor(0, 0, 255));
    const QString path = env.tempPath("magenta.gif");
    s.RenderShape(path);
    const QImage back = ReadPicture(path);
    EXPECT_EQ(back.pixel(15, 15), qRgba(255, 0, 255, 255));
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
}

TEST(WebShapeTest, FillThatReachesTheKeyColourStaysVisible) {
    // White ellipse with a magenta border: the key becomes white, yet the white
    // inside must not turn transparent; a gradient into magenta likewise.
    TestEnvironment env;
    TWebShape white = Shape(skEllipse, 40, 40, 0, "#ffffff", "");
    white.HasBorder = true;
    white.BorderColor = RGBColor(255, 0, 255);
    ASSERT_EQ(white.KeyColor(), clWhite);
    // Fill style 1 across 300 columns ends in magenta at the right. The pixel three from that edge
    // must still be opaque.
    TWebShape toMagenta = Shape(skEllipse, 300, 40, 1, "#00ff00", "#ff00ff");
    // Both shapes write to the same path; each read follows its own render.
    for (TWebShape* s : {&white, &toMagenta}) {
        const QString path = env.tempPath("visible.gif");
        s->RenderShape(path);
        const QImage back = ReadPicture(path);
        const int w = back.width(), h = back.height();
        EXPECT_EQ(qAlpha(back.pixel(w / 2, h / 2)), 255);
        EXPECT_EQ(qAlpha(back.pixel(w - 3, h / 2)), 255);
        EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    }
}

class PictureFillTest : public ::testing::Test {
protected:
    // Writes a 2 x 2 picture with a different colour in each pixel, so any sampled pixel shows
    // which source pixel it came from.
    void SetUp() override {
        // 2 x 2 picture, four colours.
        QImage pic(2, 2, QImage::Format_RGB32);
        pic.setPixel(0, 0, qRgb(255, 0, 0));
        pic.setPixel(1, 0, qRgb(0, 255, 0));
        pic.setPixel(0, 1, qRgb(0, 0, 255));
        pic.setPixel(1, 1, qRgb(255, 255, 0));
        picture = pic;
        path = env.tempPath("fill.png");
        ASSERT_TRUE(pic.save(path));
    }
    // Builds a 10 x 10 shape of radius 2 with fill style -1, which takes its fill from the picture
    // at path. Mode 0 tiles and mode 1 stretches, as the tests below check.
    TWebShape Filled(int kind, int mode) {
        TWebShape s;
        s.LoadFromComponent(MakeComponent({{"width", "10"},
                                           {"height", "10"},
                                           {"radius", "2"},
                                           {"shapetype", QString::number(kind)},
                                           {"fillstyle", "-1"},
                                           {"fillimage", path},
                                           {"fillmode", QString::number(mode)}}));
        return s;
    }
    TestEnvironment env;
    QImage picture;
    QString path;
};

TEST_F(PictureFillTest, TiledFromTheTopLeft) {
    const QImage img = Filled(skRoundRect, 0).RenderImage();
    // Rows and columns 1..7 stay off the rounded corners; pixel (x, y) repeats source pixel (x %
    // 2, y % 2).
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 8; ++x)
            EXPECT_EQ(img.pixel(x, y), picture.pixel(x % 2, y % 2)) << x << "," << y;
}

TEST_F(PictureFillTest, StretchedOverTheShape) {
    const QImage img = Filled(skRoundRect, 1).RenderImage();
    // Stretched over 10 pixels, each source pixel covers a 5 x 5 block: 0..4 maps to source 0 and
    // 5..9 to source 1. (4, 4) and (5, 5) sit on either side of the seam.
    EXPECT_EQ(img.pixel(2, 2), picture.pixel(0, 0));
    EXPECT_EQ(img.pixel(7, 2), picture.pixel(1, 0));
    EXPECT_EQ(img.pixel(2, 7), picture.pixel(0, 1));
    EXPECT_EQ(img.pixel(7, 7), picture.pixel(1, 1));
    EXPECT_EQ(img.pixel(4, 4), picture.pixel(0, 0));
    EXPECT_EQ(img.pixel(5, 5), picture.pixel(1, 1));
}

TEST_F(PictureFillTest, RectangleUsesThePictureItselfAndWritesNoFile) {
    TWebShape s = Filled(skRectangle, 0);
    const QString out = env.tempPath("never.gif");
    // A plain rectangle with a picture fill returns true, writes nothing, and points previewfile
    // at the picture file itself.
    EXPECT_TRUE(s.RenderShape(out));
    EXPECT_FALSE(FileExists(out));
    EXPECT_EQ(s.Component().GetAttr("previewfile"), path);
}

TEST_F(PictureFillTest, MissingPictureLeavesTheShapeTransparent) {
    TWebShape s = Filled(skEllipse, 0);
    // The picture is removed after loading, so only the render finds it missing. A file is still
    // written, with the shape left transparent.
    ASSERT_TRUE(QFile::remove(path));
    const QString out = env.tempPath("empty.gif");
    EXPECT_FALSE(s.RenderShape(out));
    const QImage back = ReadPicture(out);
    EXPECT_EQ(qAlpha(back.pixel(5, 5)), 0);
}

TEST_F(PictureFillTest, UnreadablePictureIsReported) {
    // A file that is not an image makes RenderShape throw std::runtime_error, unlike a missing
    // file.
    WriteAll(path, "this is no picture");
    TWebShape s = Filled(skEllipse, 0);
    EXPECT_THROW(s.RenderShape(env.tempPath("bad.gif")), std::runtime_error);
}

TEST(WebShapeTest, UnwritablePathIsReported) {
    TestEnvironment env;
    TWebShape s = Shape(skEllipse, 20, 20, 3, "#ffffff", "#000000");
    // A path whose folders do not exist also makes RenderShape throw std::runtime_error.
    EXPECT_THROW(s.RenderShape(env.tempPath("missing/folder/x.gif")), std::runtime_error);
}

TEST(WebShapeTest, GradientFillRespectsTheCanvasClip) {
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        // The clip keeps columns 0..9 and the fill rectangle covers 5..14 on both axes. Only their
        // overlap, x 5..9 and y 5..14, turns white.
        p.setClipRect(QRect(0, 0, 10, 20));
        GradientFill(p, 1, clWhite, clWhite, QRect(5, 5, 10, 10));
    }
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(9, 14), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(0, 0, 0)); // clipped
    EXPECT_EQ(canvas.pixel(4, 4), qRgb(0, 0, 0));   // outside the rectangle
}

} // namespace
