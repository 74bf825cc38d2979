// Draws the picture library (data/Resource) in six folders:
//   Backgrounds  - seamless tiles and gradient strips for page backgrounds
//   Banners      - wide header pictures without text
//   Button Bars  - blank buttons and menu strips for navigation bars
//   Dividers     - horizontal lines and ornaments on a transparent ground
//   Icons        - 48 x 48 round badges with a white sign
//   Bullets      - small list marks
// Gradient fills come from the shape renderer, outlines and signs from
// QPainter with antialiasing; everything is written as PNG so edges can fade
// into transparency. All randomness is seeded, so a second run writes the same
// files.
#include "graphics/cwWebShape.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The library's colours: one deep tone per hue, lighter tones mixed from it.
const QColor kBlue(0x2b, 0x6c, 0xb0);
const QColor kTeal(0x12, 0x8f, 0x8b);
const QColor kGreen(0x3b, 0x93, 0x3f);
const QColor kOrange(0xe0, 0x7b, 0x16);
const QColor kRed(0xc2, 0x37, 0x3c);
const QColor kPurple(0x73, 0x48, 0xb5);
const QColor kSlate(0x4a, 0x55, 0x63);
const QColor kGold(0xc9, 0x9a, 0x1c);

// Blends each channel, alpha included, in a straight line from a (t = 0) to b (t = 1); every
// caller passes t between 0 and 1. For example, the red channel of kBlue (0x2b, about 0.169) mixed
// halfway with white gives 0.169 + (1 - 0.169) * 0.5 = 0.584, about 149 of 255.
QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
// Moves a colour toward white by t. The alpha of Qt::white is 1, so an opaque colour stays opaque;
// Light(c, 0.85) is close to white and serves as a pale tint.
QColor Light(const QColor& c, double t) {
    return Mix(c, Qt::white, t);
}
// Moves a colour toward black by t, the same way Light moves it toward white; used for outlines,
// lower gradient stops and shadows.
QColor Dark(const QColor& c, double t) {
    return Mix(c, Qt::black, t);
}
// Takes the colour by value, so the caller's colour is left as it was; a is the new alpha from 0
// (clear) to 1 (opaque).
QColor Alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// Hands only red, green and blue to the shape renderer's colour type, so any alpha in c is dropped
// before GradientFill sees it.
TColor ToTColor(const QColor& c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

// Uses a premultiplied ARGB image, so every picture has an alpha channel and can start
// transparent, which is the default fill; Save later decides whether that channel is kept in the
// file.
QImage Blank(int w, int h, const QColor& fill = Qt::transparent) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Turns on antialiasing for shapes and smooth filtering for drawn images; painters that skip it
// (Paper, Graph, Gingham, Bricks, DoubleLine, FadeLine, the skyline) draw hard lines that fall on
// whole pixels.
void Smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// A gradient of the shape renderer (fill patterns of GradientFill) over the
// whole picture.
QImage ShapeGradient(int w, int h, int pattern, const QColor& a, const QColor& b) {
    // The picture starts filled with a, so any pixel GradientFill leaves unpainted shows colour a
    // and not transparency; the pattern number goes to GradientFill unchanged.
    QImage img = Blank(w, h, a);
    QPainter p(&img);
    GradientFill(p, pattern, ToTColor(a), ToTColor(b), QRect(0, 0, w, h));
    return img;
}

// Keeps the picture inside path only, with a soft edge.
void ClipTo(QImage& img, const QPainterPath& path) {
    // The mask starts fully transparent and the path is filled into it with antialiasing, so the
    // pixels along the path's edge get partial alpha; that partial alpha is what makes the edge
    // soft.
    QImage mask = Blank(img.width(), img.height());
    {
        QPainter m(&mask);
        Smooth(m);
        m.fillPath(path, Qt::black);
    }
    // This painter opens only after the mask's painter has been ended by the block above, so the
    // mask is complete when it is drawn.
    QPainter p(&img);
    // DestinationIn keeps the picture's pixels scaled by the mask's alpha only, so the black used
    // for the mask never shows: inside the path the picture stays, outside it becomes clear, and
    // on the edge it fades.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, mask);
}

// One radius for both corners' x and y, in pixels; a radius of half the height, as the pill and
// the gradient bar use, turns the ends into half circles.
QPainterPath RoundRect(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// ------------------------------------------------------------ backgrounds

QImage Paper(const QColor& base, int seed) {
    // A 128-pixel square of the base colour with faint grain.
    const int size = 128;
    QImage img = Blank(size, size, base);
    // The seed fixes the grain, so each seed gives the same tile on every run, and the two paper
    // tiles differ only because they pass 1 and 2.
    QRandomGenerator rng{quint32(seed)};
    // Random numbers are drawn in row order, one per pixel, so the grain depends on this loop
    // order as well as on the seed.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // bounded(9) gives 0 to 8, so d runs from -4 to +4; one d is added to all three
            // channels, which makes the grain grey rather than coloured.
            const int d = int(rng.bounded(9)) - 4;
            const QColor c = QColor::fromRgb(img.pixel(x, y));
            // qBound keeps each channel in 0..255: a cream red channel of 0xfb (251) with d = +4
            // would reach 255 and stays there.
            img.setPixel(x, y,
                         qRgb(qBound(0, c.red() + d, 255), qBound(0, c.green() + d, 255),
                              qBound(0, c.blue() + d, 255)));
        }
    return img;
}

QImage Linen(const QColor& base) {
    // Starts from the paper grain with seed 7, so linen keeps its own fixed grain.
    QImage img = Paper(base, 7);
    QPainter p(&img);
    const QColor thread = Dark(base, 0.05);
    // Threads every 4 pixels: full-strength rows at y = 0, 4, ..., 124 and 60 % columns at x = 2,
    // 6, ..., 126; since 128 is a multiple of 4, the pattern runs on across the tile's edges.
    for (int i = 0; i < 128; i += 4) {
        p.setPen(QPen(thread, 1));
        p.drawLine(0, i, 127, i);
        p.setPen(QPen(Alpha(thread, 0.6), 1));
        p.drawLine(i + 2, 0, i + 2, 127);
    }
    return img;
}

QImage Stripes(const QColor& base, const QColor& stripe) {
    // Each stripe falls 48 pixels over 48, so a stripe leaving the bottom at x re-enters the top
    // at x + 48, which is the same place modulo 16.
    const int size = 48; // a multiple of the period keeps the tile seamless
    QImage img = Blank(size, size, base);
    QPainter p(&img);
    Smooth(p);
    p.setPen(QPen(stripe, 5));
    // k runs to 96 so that stripes starting beyond the right edge still cross the tile: k = 64
    // draws from (64, 0) to (16, 48) and appears inside from (48, 16) downward.
    for (int k = 0; k <= 2 * size; k += 16)
        p.drawLine(QPointF(k, 0), QPointF(k - size, size));
    return img;
}

// A 40-pixel tile with dots at (10, 10) and (30, 30), which tiles into staggered rows; each dot is
// also drawn shifted by a whole tile in every direction, so any part that would cross an edge
// shows on the opposite side.
QImage Dots(const QColor& base, const QColor& dot, double radius) {
    const int size = 40;
    QImage img = Blank(size, size, base);
    QPainter p(&img);
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    // two offset rows; the half dots at the edges meet their other halves
    for (const QPointF c : {QPointF(10, 10), QPointF(30, 30)})
        for (int dx = -size; dx <= size; dx += size)
            for (int dy = -size; dy <= size; dy += size)
                p.drawEllipse(c + QPointF(dx, dy), radius, radius);
    return img;
}

// A 50-pixel tile with faint lines every 10 pixels.
QImage Graph(const QColor& base, const QColor& line) {
    const int size = 50;
    QImage img = Blank(size, size, base);
    QPainter p(&img);
    p.setPen(QPen(Alpha(line, 0.35), 1));
    for (int i = 0; i < size; i += 10) {
        p.drawLine(i, 0, i, size);
        p.drawLine(0, i, size, i);
    }
    // Only the top row and left column are redrawn darker, so a page tiled with it shows a
    // stronger line every 50 pixels over the 10-pixel grid.
    p.setPen(QPen(Alpha(line, 0.7), 1));
    p.drawLine(0, 0, size, 0);
    p.drawLine(0, 0, 0, size);
    return img;
}

// Two translucent bands, the left half and the top half, overlap in the top-left quarter: 35 %
// over 35 % gives 1 - 0.65 * 0.65, about 58 % cover there, which makes the darker checks of
// gingham.
QImage Gingham(const QColor& base, const QColor& band) {
    const int size = 32;
    QImage img = Blank(size, size, base);
    QPainter p(&img);
    p.fillRect(0, 0, 16, size, Alpha(band, 0.35));
    p.fillRect(0, 0, size, 16, Alpha(band, 0.35));
    return img;
}

QImage Argyle(const QColor& base, const QColor& diamond) {
    // The tile is one diamond wide and one diamond tall: a full diamond in the centre, and four
    // quarter diamonds in the corners that join into whole diamonds when tiles meet.
    const int w = 48, h = 64;
    QImage img = Blank(w, h, base);
    QPainter p(&img);
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(diamond);
    auto diamondAt = [&](double cx, double cy) {
        p.drawPolygon(QPolygonF({QPointF(cx, cy - h / 2.0), QPointF(cx + w / 2.0, cy),
                                 QPointF(cx, cy + h / 2.0), QPointF(cx - w / 2.0, cy)}));
    };
    diamondAt(w / 2.0, h / 2.0);
    for (const QPointF c : {QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)})
        diamondAt(c.x(), c.y());
    // Dashed white diagonals run corner to corner, so they line up from tile to tile.
    p.setPen(QPen(Alpha(Qt::white, 0.5), 1, Qt::DashLine));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    return img;
}

QImage Waves(const QColor& base, const QColor& wave) {
    const int w = 60, h = 24;
    QImage img = Blank(w, h, base);
    QPainter p(&img);
    Smooth(p);
    p.setPen(QPen(wave, 2));
    // Two rows at y = 6 and 18, each one full sine period over the 60-pixel width, so x = 0 and x
    // = 60 have the same height and the waves join across tiles; the second row is shifted by half
    // a period, so its crests sit under the first row's troughs.
    for (int row = 0; row <= 1; ++row) {
        QPainterPath path;
        const double y0 = 6 + row * 12;
        for (int x = 0; x <= w; ++x) {
            const double y = y0 + 3 * std::sin(2 * M_PI * x / w + row * M_PI);
            // The first sample starts the path and every later one extends it, giving 61 points
            // across the tile.
            x == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
        }
        p.drawPath(path);
    }
    return img;
}

// Puts 2 * points corners on alternating outer and inner radii, starting straight up (-90 degrees,
// as y grows downward) and stepping 180 / points degrees; for five points the step is 36 degrees
// and the first corner is at (c.x, c.y - outer).
QPainterPath StarPath(QPointF c, double outer, double inner, int points = 5) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -M_PI / 2 + i * M_PI / points;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Nine stars of radius 2.5 to 5.5 at 55 % alpha on a 96-pixel tile, each drawn at nine positions a
// whole tile apart so stars near an edge wrap.
QImage StarField(const QColor& base, const QColor& star) {
    const int size = 96;
    QImage img = Blank(size, size, base);
    QPainter p(&img);
    Smooth(p);
    // Seeded with 11, so the star positions are fixed; the values are drawn in the order x, y,
    // radius, so adding another draw would move every later star.
    QRandomGenerator rng(11);
    for (int i = 0; i < 9; ++i) {
        const QPointF c(rng.bounded(size), rng.bounded(size));
        const double r = 2.5 + rng.bounded(3.0);
        for (int dx = -size; dx <= size; dx += size)
            for (int dy = -size; dy <= size; dy += size)
                p.fillPath(StarPath(c + QPointF(dx, dy), r, r * 0.45), Alpha(star, 0.55));
    }
    return img;
}

// Mortar at 50 % alpha on rows 0 and 16, with joints at x = 0 in the upper course and x = 32 in
// the lower one; when tiles repeat, the two courses are offset by half a brick.
QImage Bricks(const QColor& base, const QColor& mortar) {
    const int w = 64, h = 32;
    QImage img = Blank(w, h, base);
    QPainter p(&img);
    p.setPen(QPen(Alpha(mortar, 0.5), 1));
    p.drawLine(0, 0, w, 0);
    p.drawLine(0, 16, w, 16);
    p.drawLine(0, 0, 0, 16);
    p.drawLine(32, 16, 32, 32);
    return img;
}

// A strip that repeats across the page: light at the top, deeper below.
QImage GradientStrip(const QColor& top, const QColor& bottom) {
    // A 16 by 600 strip meant to repeat only across the page; pattern 2 is the one Sky uses for
    // its top-to-bottom banner gradients.
    return ShapeGradient(16, 600, 2, top, bottom);
}

// ---------------------------------------------------------------- banners

constexpr int kBannerW = 600, kBannerH = 100;

// The banners' sky: pattern 2 across the whole 600 by 100 banner, from top to bottom.
QImage Sky(const QColor& top, const QColor& bottom) {
    return ShapeGradient(kBannerW, kBannerH, 2, top, bottom);
}

// A filled band from a wavy top edge down to the banner's bottom: the edge is sampled every 4
// pixels up to x = 600, and y grows downward, so a larger base sits lower. For example Hill(66,
// 10, 420, 0.5) has crests at y = 56 and troughs at y = 76.
QPainterPath Hill(double base, double amp, double period, double phase) {
    QPainterPath path;
    path.moveTo(0, kBannerH);
    for (int x = 0; x <= kBannerW; x += 4)
        path.lineTo(x, base + amp * std::sin(2 * M_PI * x / period + phase));
    path.lineTo(kBannerW, kBannerH);
    path.closeSubpath();
    return path;
}

QImage BannerHills() {
    QImage img = Sky(QColor(0x6f, 0xb6, 0xf0), QColor(0xdc, 0xf0, 0xff));
    QPainter p(&img);
    Smooth(p);
    // The sun is a radial gradient that fades to full transparency at radius 40, so filling the
    // whole banner with it colours only a glowing disc around (500, 30).
    QRadialGradient sun(QPointF(500, 30), 40);
    sun.setColorAt(0, QColor(0xff, 0xf4, 0xc0));
    sun.setColorAt(0.45, QColor(0xff, 0xe0, 0x70));
    sun.setColorAt(1, Alpha(QColor(0xff, 0xe0, 0x70), 0));
    p.fillRect(img.rect(), sun);
    // Drawn from the back to the front: each hill lies lower and darker than the one before and
    // covers its lower part.
    p.fillPath(Hill(66, 10, 420, 0.5), QColor(0x8c, 0xc8, 0x6a));
    p.fillPath(Hill(80, 8, 300, 2.2), QColor(0x5d, 0xa6, 0x48));
    p.fillPath(Hill(92, 4, 500, 4.0), QColor(0x3f, 0x86, 0x34));
    return img;
}

QImage BannerOcean() {
    QImage img = Sky(QColor(0x9f, 0xd7, 0xf5), QColor(0xea, 0xf7, 0xff));
    QPainter p(&img);
    Smooth(p);
    const QColor sea[] = {QColor(0x5c, 0xb3, 0xdc), QColor(0x2f, 0x8c, 0xc4),
                          QColor(0x1b, 0x6a, 0xa4)};
    // Three sea layers at bases 62, 74 and 86, with longer periods and different phases for each,
    // so their crests do not line up.
    for (int i = 0; i < 3; ++i)
        p.fillPath(Hill(62 + i * 12, 3, 90 + i * 20, i * 1.7), sea[i]);
    p.setPen(QPen(Alpha(Qt::white, 0.6), 1.5));
    p.setBrush(Qt::NoBrush);
    // Arcs at x = 40, 150, ..., 590; drawArc takes sixteenths of a degree, so this draws the upper
    // part from 20 to 160 degrees, a crest of white foam.
    for (int x = 40; x < kBannerW; x += 110)
        p.drawArc(QRectF(x, 78, 26, 10), 20 * 16, 140 * 16);
    return img;
}

QImage BannerSunset() {
    QImage img = Sky(QColor(0x3b, 0x2a, 0x6e), QColor(0xff, 0x9a, 0x5a));
    QPainter p(&img);
    Smooth(p);
    // The sun's centre at y = 82 lies near the bottom edge, and the dark hill with base 86 then
    // covers its lower part, so the sun appears to set behind it.
    QRadialGradient sun(QPointF(300, 82), 60);
    sun.setColorAt(0, QColor(0xff, 0xe6, 0x9a));
    sun.setColorAt(0.35, QColor(0xff, 0xc0, 0x5a));
    sun.setColorAt(1, Alpha(QColor(0xff, 0x9a, 0x5a), 0));
    p.fillRect(img.rect(), sun);
    p.fillPath(Hill(86, 5, 260, 1.0), QColor(0x2a, 0x1c, 0x3c));
    return img;
}

QImage BannerSwoosh(const QColor& deep, const QColor& light) {
    // Pattern 1 runs from the deep colour to a mix 60 % of the way toward the light one.
    QImage img = ShapeGradient(kBannerW, kBannerH, 1, deep, Mix(deep, light, 0.6));
    QPainter p(&img);
    Smooth(p);
    // Three white sweeps, each starting 40 pixels further right and slightly more opaque (8 %, 12
    // %, 16 %); their paths end past the right and top edges, so no closing edge shows inside the
    // banner.
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        path.moveTo(180 + i * 40, kBannerH);
        path.cubicTo(300 + i * 30, 40, 420, 70 - i * 20, kBannerW + 10, -10 + i * 10);
        path.lineTo(kBannerW + 10, kBannerH);
        path.closeSubpath();
        p.fillPath(path, Alpha(Qt::white, 0.08 + 0.04 * i));
    }
    p.setPen(QPen(Alpha(Qt::white, 0.5), 2));
    QPainterPath line;
    line.moveTo(120, kBannerH + 2);
    line.cubicTo(300, 30, 460, 60, kBannerW + 4, 8);
    p.drawPath(line);
    return img;
}

QImage BannerNight() {
    QImage img = Sky(QColor(0x0b, 0x14, 0x3a), QColor(0x27, 0x3f, 0x7e));
    QPainter p(&img);
    Smooth(p);
    // Seeded with 5: seventy stars of radius 0.5 to 1.7 and 50 to 100 % opacity, kept out of the
    // bottom 10 rows.
    QRandomGenerator rng(5);
    for (int i = 0; i < 70; ++i) {
        const QPointF c(rng.bounded(kBannerW), rng.bounded(kBannerH - 10));
        const double r = 0.5 + rng.bounded(1.2);
        p.setPen(Qt::NoPen);
        p.setBrush(Alpha(Qt::white, 0.5 + rng.bounded(0.5)));
        p.drawEllipse(c, r, r);
    }
    QPainterPath moon;
    moon.addEllipse(QPointF(520, 42), 22, 22);
    QPainterPath bite;
    bite.addEllipse(QPointF(532, 34), 20, 20);
    // A crescent: the moon disc minus a slightly smaller disc shifted up and right.
    p.fillPath(moon.subtracted(bite), QColor(0xff, 0xf3, 0xc4));
    return img;
}

QImage BannerBokeh(const QColor& a, const QColor& b, int seed) {
    QImage img = ShapeGradient(kBannerW, kBannerH, 1, a, b);
    QPainter p(&img);
    Smooth(p);
    // The seed comes from the caller, so the two bokeh banners (seeds 4 and 9) get different
    // circles on fixed places.
    QRandomGenerator rng{quint32(seed)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        const QPointF c(rng.bounded(kBannerW), rng.bounded(kBannerH));
        // Radii from 8 to 34; each circle fades from 28 % white in the middle to 16 % at 80 % of
        // the radius and to nothing at the rim.
        const double r = 8 + rng.bounded(26.0);
        QRadialGradient g(c, r);
        g.setColorAt(0, Alpha(Qt::white, 0.28));
        g.setColorAt(0.8, Alpha(Qt::white, 0.16));
        g.setColorAt(1, Alpha(Qt::white, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    return img;
}

QImage BannerRibbons() {
    QImage img = Blank(kBannerW, kBannerH, QColor(0xfb, 0xf7, 0xf0));
    QPainter p(&img);
    Smooth(p);
    const QColor colours[] = {kRed, kOrange, kGold, kGreen, kTeal, kBlue, kPurple};
    int i = 0;
    // Bands 12 pixels wide every 22 pixels, each rising 100 pixels over 100; starting at x = -100
    // lets the bands whose foot lies left of the banner still cross its top-left, 32 bands in all.
    for (int x = -kBannerH; x < kBannerW; x += 22, ++i) {
        QPolygonF band({QPointF(x, kBannerH), QPointF(x + 12, kBannerH),
                        QPointF(x + 12 + kBannerH, 0), QPointF(x + kBannerH, 0)});
        p.setPen(Qt::NoPen);
        // The seven colours repeat in order, lightened by 35 % and drawn at 55 % alpha.
        p.setBrush(Alpha(Light(colours[i % 7], 0.35), 0.55));
        p.drawPolygon(band);
    }
    // The cream fade covers the left side almost fully (still 90 % at the middle) and clears
    // toward the right, so the ribbons show mainly on the right side.
    QLinearGradient fade(0, 0, kBannerW, 0);
    fade.setColorAt(0, QColor(0xfb, 0xf7, 0xf0));
    fade.setColorAt(0.55, Alpha(QColor(0xfb, 0xf7, 0xf0), 0.9));
    fade.setColorAt(1, Alpha(QColor(0xfb, 0xf7, 0xf0), 0));
    p.fillRect(img.rect(), fade);
    return img;
}

QImage BannerMountains() {
    QImage img = Sky(QColor(0xb9, 0xd4, 0xea), QColor(0xf2, 0xf6, 0xfa));
    QPainter p(&img);
    Smooth(p);
    const QColor layers[] = {QColor(0x9a, 0xb2, 0xc8), QColor(0x6d, 0x8a, 0xa6),
                             QColor(0x46, 0x62, 0x7e)};
    // Seeded with 3; the ridges depend on the order of the draws below, peak, step and valley,
    // layer after layer.
    QRandomGenerator rng(3);
    for (int l = 0; l < 3; ++l) {
        QPainterPath path;
        path.moveTo(0, kBannerH);
        // Each ridge starts 20 pixels left of the banner and runs until it passes 640, so its
        // first and last peaks lie outside and the ridge spans the full width.
        double x = -20;
        double base = 62 + l * 14;
        path.lineTo(x, base);
        while (x < kBannerW + 40) {
            // Peaks rise 14 to 40 pixels above the base in the back layer, and the range shrinks
            // by 6 per layer, so nearer layers are lower and flatter; steps are 40 to 90 pixels
            // wide.
            const double peak = base - 14 - rng.bounded(26.0 - l * 6);
            const double step = 40 + rng.bounded(50.0);
            path.lineTo(x + step / 2, peak);
            x += step;
            path.lineTo(x, base - rng.bounded(8.0));
        }
        path.lineTo(kBannerW + 40, kBannerH);
        path.closeSubpath();
        p.fillPath(path, layers[l]);
    }
    return img;
}

QImage BannerSkyline() {
    QImage img = Sky(QColor(0x2c, 0x3e, 0x6b), QColor(0xf3, 0xa6, 0x6b));
    QPainter p(&img);
    QRandomGenerator rng(21);
    const QColor building(0x1e, 0x24, 0x38);
    int x = 0;
    // No Smooth here, so buildings and windows keep sharp pixel edges; buildings are 18 to 47
    // pixels wide and 22 to 71 tall, with gaps of 0 to 3 pixels, and the last one may run past the
    // right edge, where the painter cuts it off.
    while (x < kBannerW) {
        const int w = 18 + int(rng.bounded(30));
        const int h = 22 + int(rng.bounded(50));
        p.fillRect(x, kBannerH - h, w, h, building);
        for (int wy = kBannerH - h + 5; wy < kBannerH - 6; wy += 7)
            for (int wx = x + 3; wx < x + w - 4; wx += 6)
                if (rng.bounded(3) == 0)
                    p.fillRect(wx, wy, 2, 3, QColor(0xff, 0xd8, 0x7a));
        x += w + int(rng.bounded(4));
    }
    return img;
}

QImage BannerCircuit() {
    QImage img =
        ShapeGradient(kBannerW, kBannerH, 1, QColor(0x0e, 0x2a, 0x3a), QColor(0x12, 0x4d, 0x5e));
    QPainter p(&img);
    Smooth(p);
    QRandomGenerator rng(8);
    // Twenty-two traces of three segments: two steps right of 20 to 80 pixels around one step of
    // 12 up or down, each ending in a round pad at its last point.
    for (int i = 0; i < 22; ++i) {
        double x = rng.bounded(kBannerW), y = rng.bounded(kBannerH);
        QPainterPath path;
        path.moveTo(x, y);
        for (int s = 0; s < 3; ++s) {
            if (s % 2 == 0)
                x += 20 + rng.bounded(60.0);
            else
                y += rng.bounded(2) ? 12 : -12;
            path.lineTo(x, y);
        }
        p.setPen(QPen(Alpha(QColor(0x6f, 0xe6, 0xe0), 0.45), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(Alpha(QColor(0x9f, 0xf5, 0xee), 0.8));
        p.drawEllipse(QPointF(x, y), 2.5, 2.5);
    }
    return img;
}

QImage BannerBlossom() {
    QImage img = Sky(QColor(0xfd, 0xe8, 0xef), QColor(0xfb, 0xf4, 0xf7));
    QPainter p(&img);
    Smooth(p);
    QRandomGenerator rng(14);
    // Twenty-eight flowers: five petal discs of radius 0.55 r spaced 72 degrees apart at 0.7 r
    // from the centre, so neighbours overlap, in one of two pinks at 75 % alpha, with a yellow
    // centre.
    for (int i = 0; i < 28; ++i) {
        const QPointF c(rng.bounded(kBannerW), rng.bounded(kBannerH));
        const double r = 4 + rng.bounded(7.0);
        const QColor petal =
            Alpha(rng.bounded(2) ? QColor(0xf2, 0x8d, 0xb2) : QColor(0xf7, 0xb7, 0xcf), 0.75);
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * M_PI / 5;
            p.setPen(Qt::NoPen);
            p.setBrush(petal);
            p.drawEllipse(c + QPointF(r * 0.7 * std::cos(a), r * 0.7 * std::sin(a)), r * 0.55,
                          r * 0.55);
        }
        // The centre uses the pen set in the petal loop, so it has no outline either.
        p.setBrush(QColor(0xf6, 0xd0, 0x5a));
        p.drawEllipse(c, r * 0.3, r * 0.3);
    }
    return img;
}

// ------------------------------------------------------------ button bars

// A blank button: the shape renderer's gradient inside a smooth outline,
// with a soft shine on the upper half for the glossy looks.
enum class ButtonLook { Glossy, Flat, Bevel, Tab, Pill };

// Fills the face, cuts it to the outline with a soft edge, adds the shine or bottom band only on
// the button's pixels, then strokes the edge; the corners outside the outline stay transparent.
QImage Button(int w, int h, const QColor& c, ButtonLook look) {
    QImage img;
    QPainterPath outline;
    // The rectangle is inset by half a pixel, so a 1-pixel pen along it covers whole pixels.
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    switch (look) {
    case ButtonLook::Glossy:
        img = ShapeGradient(w, h, 2, Light(c, 0.25), Dark(c, 0.2));
        outline = RoundRect(r, 7);
        break;
    case ButtonLook::Pill:
        img = ShapeGradient(w, h, 2, Light(c, 0.35), c);
        // A radius of half the height makes semicircular ends: a 140 by 34 pill has radius 17.
        outline = RoundRect(r, h / 2.0);
        break;
    case ButtonLook::Flat:
        img = Blank(w, h, c);
        outline = RoundRect(r, 4);
        break;
    case ButtonLook::Bevel:
        img = ShapeGradient(w, h, 11, Light(c, 0.3), Dark(c, 0.1));
        outline.addRect(r);
        break;
    case ButtonLook::Tab: {
        // The tab's top corners are 9-pixel quadratic curves; its bottom is a straight edge along
        // y = h, so the tab sits flat on a bar below it.
        img = ShapeGradient(w, h, 2, Light(c, 0.3), c);
        outline.moveTo(0, h);
        outline.lineTo(0, 9);
        outline.quadTo(0, 0, 9, 0);
        outline.lineTo(w - 9, 0);
        outline.quadTo(w, 0, w, 9);
        outline.lineTo(w, h);
        outline.closeSubpath();
        break;
    }
    }
    // Clipping must come first: the SourceAtop steps below paint only where the picture already
    // has alpha, and that alpha exists only after this cut.
    ClipTo(img, outline);
    QPainter p(&img);
    Smooth(p);
    // SourceAtop keeps the picture's alpha as it is, so the shine and the bottom band stay inside
    // the rounded outline.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    if (look == ButtonLook::Glossy || look == ButtonLook::Pill) {
        QLinearGradient shine(0, 0, 0, h / 2.0);
        shine.setColorAt(0, Alpha(Qt::white, 0.45));
        shine.setColorAt(1, Alpha(Qt::white, 0.08));
        p.fillRect(QRectF(0, 0, w, h / 2.0), shine);
    }
    if (look == ButtonLook::Flat) {
        p.fillRect(QRectF(0, h - 3, w, 3), Dark(c, 0.25));
    }
    // Back to normal blending for the edge strokes, which must show over the face.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(Qt::NoBrush);
    // The bevel gets light top and left edges and dark bottom and right ones, which makes it look
    // raised; flat buttons get no edge line at all.
    if (look == ButtonLook::Bevel) {
        p.setPen(QPen(Alpha(Qt::white, 0.6), 1));
        p.drawLine(QPointF(1.5, 1.5), QPointF(w - 1.5, 1.5));
        p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, h - 1.5));
        p.setPen(QPen(Dark(c, 0.45), 1));
        p.drawLine(QPointF(1.5, h - 1.5), QPointF(w - 1.5, h - 1.5));
        p.drawLine(QPointF(w - 1.5, 1.5), QPointF(w - 1.5, h - 1.5));
    } else if (look != ButtonLook::Flat) {
        p.setPen(QPen(Dark(c, 0.35), 1));
        p.drawPath(outline);
    }
    return img;
}

// A menu strip to lay under a row of buttons.
QImage MenuStrip(const QColor& c, bool glossy) {
    // A 640 by 40 bar: the glossy kind is a deep gradient with a shine on its upper half, the
    // other a pale tint of the colour.
    const int w = 640, h = 40;
    QImage img = glossy ? ShapeGradient(w, h, 2, Light(c, 0.2), Dark(c, 0.25))
                        : ShapeGradient(w, h, 2, Light(c, 0.85), Light(c, 0.6));
    QPainter p(&img);
    Smooth(p);
    if (glossy) {
        QLinearGradient shine(0, 0, 0, h / 2.0);
        shine.setColorAt(0, Alpha(Qt::white, 0.35));
        shine.setColorAt(1, Alpha(Qt::white, 0.05));
        p.fillRect(QRectF(0, 0, w, h / 2.0), shine);
    }
    // A darker or lighter line on the bottom row and a 70 % white line on the top row set the
    // strip off from what lies above and below it.
    p.setPen(glossy ? Dark(c, 0.45) : Light(c, 0.3));
    p.drawLine(0, h - 1, w, h - 1);
    p.setPen(Alpha(Qt::white, 0.7));
    p.drawLine(0, 0, w, 0);
    return img;
}

// --------------------------------------------------------------- dividers

constexpr int kDividerW = 600;

QImage FadeLine(const QColor& c, int thickness) {
    // Two transparent rows above the line and two below: FadeLine(kBlue, 2) is 600 by 6 with the
    // line on rows 2 and 3.
    const int h = thickness + 4;
    QImage img = Blank(kDividerW, h);
    QPainter p(&img);
    QLinearGradient g(0, 0, kDividerW, 0);
    // Transparent at both ends and full colour in the middle, so the line fades out toward the
    // sides.
    g.setColorAt(0, Alpha(c, 0));
    g.setColorAt(0.5, c);
    g.setColorAt(1, Alpha(c, 0));
    p.fillRect(QRect(0, 2, kDividerW, thickness), g);
    return img;
}

QImage DoubleLine(const QColor& c) {
    QImage img = Blank(kDividerW, 8);
    QPainter p(&img);
    // A 2-pixel line on rows 1 and 2 and a 1-pixel line on row 5, with one clear row between them
    // and at the edges.
    p.fillRect(0, 1, kDividerW, 2, c);
    p.fillRect(0, 5, kDividerW, 1, c);
    return img;
}

QImage DotLine(const QColor& c, bool round) {
    QImage img = Blank(kDividerW, 8);
    QPainter p(&img);
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Round dots of radius 2.2 every 10 pixels, centred on row 4; dashes are 8 by 2 every 14
    // pixels, leaving 6-pixel gaps, and the first dash starts at x = 0.
    for (int x = 4; x < kDividerW; x += round ? 10 : 14) {
        if (round)
            p.drawEllipse(QPointF(x, 4), 2.2, 2.2);
        else
            p.drawRect(QRectF(x - 4, 3, 8, 2));
    }
    return img;
}

QImage OrnamentLine(const QColor& c, int ornament) {
    const int h = 24;
    QImage img = Blank(kDividerW, h);
    QPainter p(&img);
    Smooth(p);
    // The ornament sits in the middle, at (300, 12).
    const double cx = kDividerW / 2.0, cy = h / 2.0;
    QLinearGradient left(0, 0, cx, 0), right(cx, 0, kDividerW, 0);
    left.setColorAt(0, Alpha(c, 0));
    left.setColorAt(1, c);
    right.setColorAt(0, c);
    right.setColorAt(1, Alpha(c, 0));
    // Each half line runs from its outer end to 22 pixels short of the centre, leaving room for
    // the ornament, and fades in toward it: the left from 0 to 278, the right from 322 to 600, 1.5
    // pixels thick on row 12.
    p.fillRect(QRectF(0, cy - 0.75, cx - 22, 1.5), left);
    p.fillRect(QRectF(cx + 22, cy - 0.75, cx - 22, 1.5), right);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // 0, 1 and 2 pick the diamond, the dots and the star; every other value draws the heart.
    switch (ornament) {
    case 0: // diamond
        p.drawPolygon(QPolygonF(
            {QPointF(cx, cy - 8), QPointF(cx + 8, cy), QPointF(cx, cy + 8), QPointF(cx - 8, cy)}));
        p.drawEllipse(QPointF(cx - 15, cy), 2, 2);
        p.drawEllipse(QPointF(cx + 15, cy), 2, 2);
        break;
    case 1: // three dots
        for (int k = -1; k <= 1; ++k)
            p.drawEllipse(QPointF(cx + k * 12, cy), 3, 3);
        break;
    case 2: // star
        p.fillPath(StarPath(QPointF(cx, cy), 10, 4.2), c);
        break;
    default: { // heart
        QPainterPath heart;
        heart.moveTo(cx, cy + 8);
        // Two curves meet at the notch (cx, cy - 4) and the tip (cx, cy + 8).
        heart.cubicTo(cx - 12, cy, cx - 8, cy - 10, cx, cy - 4);
        heart.cubicTo(cx + 8, cy - 10, cx + 12, cy, cx, cy + 8);
        p.fillPath(heart, c);
        break;
    }
    }
    return img;
}

QImage WaveLine(const QColor& c, bool zigzag) {
    const int h = 12;
    QImage img = Blank(kDividerW, h);
    QPainter p(&img);
    Smooth(p);
    QPainterPath path;
    // The zigzag takes a corner every 8 pixels, alternating between y = 3 and y = 9 (x / 8 even
    // gives 3), which reaches x = 600 after 75 steps; the wave samples every pixel with a 40-pixel
    // period between y = 2.5 and y = 9.5.
    for (int x = 0; x <= kDividerW; x += zigzag ? 8 : 1) {
        double y;
        if (zigzag)
            y = (x / 8) % 2 == 0 ? 3 : 9;
        else
            y = 6 + 3.5 * std::sin(2 * M_PI * x / 40.0);
        x == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
    }
    // Round caps and joins soften the zigzag's corners and the line's ends.
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    return img;
}

QImage GradientBar(const QColor& c) {
    // A 6-pixel bar with pattern 11 from a light tint to the full colour, cut to a rounded
    // rectangle of radius 3, half its height, so both ends are round.
    QImage img = ShapeGradient(kDividerW, 6, 11, Light(c, 0.5), c);
    ClipTo(img, RoundRect(QRectF(0, 0, kDividerW, 6), 3));
    return img;
}

// ------------------------------------------------------------------ icons

constexpr int kIcon = 48;

// The round badge every icon sits on.
QImage Badge(const QColor& c) {
    // A 44-pixel disc inset by 2 pixels, with a 12 % black copy one pixel lower underneath as a
    // shadow.
    QImage img = Blank(kIcon, kIcon);
    QPainter p(&img);
    Smooth(p);
    const QRectF disc(2, 2, kIcon - 4, kIcon - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(Alpha(Qt::black, 0.12));
    p.drawEllipse(disc.translated(0, 1));
    QLinearGradient g(0, disc.top(), 0, disc.bottom());
    // The disc runs from slightly lighter than the colour at the top to slightly darker at the
    // bottom.
    g.setColorAt(0, Light(c, 0.18));
    g.setColorAt(1, Dark(c, 0.12));
    p.setBrush(g);
    p.drawEllipse(disc);
    return img;
}

using Sign = std::function<void(QPainter&, const QColor& badge)>;

// Each icon gets a fresh painter with no pen and a white brush, which is the state every sign
// starts from; a sign that changes pen or brush changes them only for its own icon.
QImage Icon(const QColor& c, const Sign& sign) {
    QImage img = Badge(c);
    QPainter p(&img);
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The sign receives the badge colour so it can paint cut-outs in it, which read as gaps in the
    // white shape.
    sign(p, c);
    return img;
}

// The rounded stroke used by the outlined signs.
QPen WhitePen(double width) {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void SignPhone(QPainter& p, const QColor&) {
    // a handset: ear and mouth pieces joined by a curved grip
    p.save();
    // The handset is drawn around the badge centre and turned by -135 degrees; save and restore
    // undo the turn and the pen change when the sign is done.
    p.translate(24, 24);
    p.rotate(-135);
    p.translate(0, 2);
    QPainterPath path;
    // Ear and mouth pieces are 9-pixel rounded squares on either side of the centre, joined by the
    // grip's arch stroked 5 pixels wide.
    path.addRoundedRect(QRectF(-14, -3, 9, 9), 2.5, 2.5);
    path.addRoundedRect(QRectF(5, -3, 9, 9), 2.5, 2.5);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    p.setPen(WhitePen(5));
    QPainterPath grip;
    grip.moveTo(-10, -1);
    grip.cubicTo(-8, -11, 8, -11, 10, -1);
    p.drawPath(grip);
    p.restore();
}

void SignMail(QPainter& p, const QColor& badge) {
    p.drawRoundedRect(QRectF(12, 15, 24, 18), 2, 2);
    // The flap is a V in the badge colour across the top of the white envelope.
    p.setPen(QPen(badge, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(13.5, 17), QPointF(24, 25), QPointF(34.5, 17)}));
}

void SignPin(QPainter& p, const QColor& badge) {
    QPainterPath pin;
    // A teardrop from the tip at (24, 38): curves up to the left, arcs over the top of a 20-pixel
    // circle centred on (24, 20) from 180 degrees by -180, then curves back to the tip.
    pin.moveTo(24, 38);
    pin.cubicTo(18, 30, 14, 25, 14, 20);
    pin.arcTo(QRectF(14, 10, 20, 20), 180, -180);
    pin.cubicTo(34, 25, 30, 30, 24, 38);
    p.drawPath(pin);
    p.setBrush(badge);
    // The hole is painted in the badge colour at the centre of the arc.
    p.drawEllipse(QPointF(24, 20), 4, 4);
}

void SignClock(QPainter& p, const QColor&) {
    p.setBrush(Qt::NoBrush);
    p.setPen(WhitePen(3));
    // A ring of radius 12 with an hour hand 8 pixels up and a minute hand toward (30, 27).
    p.drawEllipse(QPointF(24, 24), 12, 12);
    p.setPen(WhitePen(2.5));
    p.drawLine(QPointF(24, 24), QPointF(24, 16));
    p.drawLine(QPointF(24, 24), QPointF(30, 27));
}

void SignArrow(QPainter& p, const QColor&) {
    // Seven corners: a shaft from x = 13 to 24 between y = 20 and 28, and a head from x = 24 to
    // its tip at (36, 24).
    p.drawPolygon(QPolygonF({QPointF(13, 20), QPointF(24, 20), QPointF(24, 13), QPointF(36, 24),
                             QPointF(24, 35), QPointF(24, 28), QPointF(13, 28)}));
}

void SignHome(QPainter& p, const QColor& badge) {
    // Roof peak at (24, 11), eaves out to x = 11 and 37 at y = 23, walls from 15 to 33 down to y =
    // 36.
    p.drawPolygon(QPolygonF({QPointF(24, 11), QPointF(37, 23), QPointF(33, 23), QPointF(33, 36),
                             QPointF(15, 36), QPointF(15, 23), QPointF(11, 23)}));
    p.setBrush(badge);
    // The door is a 6 by 9 opening in the badge colour at the bottom middle.
    p.drawRect(QRectF(21, 27, 6, 9));
}

void SignInfo(QPainter& p, const QColor&) {
    p.drawEllipse(QPointF(24, 14.5), 3, 3);
    p.drawRoundedRect(QRectF(21, 20, 6, 15), 1.5, 1.5);
}

void SignStar(QPainter& p, const QColor&) {
    // The star's centre is one pixel below the badge centre; outer radius 13, inner 5.6.
    p.drawPath(StarPath(QPointF(24, 25), 13, 5.6));
}

void SignHeart(QPainter& p, const QColor&) {
    QPainterPath heart;
    // Two lobes meet at the notch (24, 18), and the outer curves meet at the tip (24, 36).
    heart.moveTo(24, 36);
    heart.cubicTo(10, 27, 10, 14, 18, 14);
    heart.cubicTo(21, 14, 23, 16, 24, 18);
    heart.cubicTo(25, 16, 27, 14, 30, 14);
    heart.cubicTo(38, 14, 38, 27, 24, 36);
    p.drawPath(heart);
}

void SignCart(QPainter& p, const QColor&) {
    // The handle and frame are stroked, then pen and brush go back to the sign defaults for the
    // filled basket and the wheels.
    p.setPen(WhitePen(2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(11, 14), QPointF(15, 14), QPointF(19, 29), QPointF(33, 29)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(
        QPolygonF({QPointF(16, 17), QPointF(37, 17), QPointF(34, 26), QPointF(18.5, 26)}));
    p.drawEllipse(QPointF(20, 34), 2.6, 2.6);
    p.drawEllipse(QPointF(31, 34), 2.6, 2.6);
}

void SignCalendar(QPainter& p, const QColor& badge) {
    // A white page, a badge-coloured face inset into it, a 2 by 3 grid of white days 3.5 pixels
    // wide at a 5.5-pixel pitch, and two rings above the page.
    p.drawRoundedRect(QRectF(13, 14, 22, 21), 2, 2);
    p.setBrush(badge);
    p.drawRect(QRectF(15, 20, 18, 13));
    p.setBrush(Qt::white);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(16.5 + col * 5.5, 22 + row * 5.5, 3.5, 3.5));
    p.drawRoundedRect(QRectF(17, 11, 3, 6), 1.2, 1.2);
    p.drawRoundedRect(QRectF(28, 11, 3, 6), 1.2, 1.2);
}

void SignUser(QPainter& p, const QColor&) {
    // A head of radius 6 and shoulders curving from x = 12 to 36, closed along y = 36.
    p.drawEllipse(QPointF(24, 18), 6, 6);
    QPainterPath body;
    body.moveTo(12, 36);
    body.cubicTo(12, 27, 18, 26, 24, 26);
    body.cubicTo(30, 26, 36, 27, 36, 36);
    body.closeSubpath();
    p.drawPath(body);
}

void SignSearch(QPainter& p, const QColor&) {
    p.setBrush(Qt::NoBrush);
    p.setPen(WhitePen(3.2));
    // A lens ring stroked 3.2 wide and a thicker handle running down to the right at 45 degrees.
    p.drawEllipse(QPointF(21.5, 21.5), 7.5, 7.5);
    p.setPen(WhitePen(4.5));
    p.drawLine(QPointF(27, 27), QPointF(34, 34));
}

void SignCheck(QPainter& p, const QColor&) {
    p.setBrush(Qt::NoBrush);
    p.setPen(WhitePen(4.5));
    // A tick from (14, 25) down to (21, 32) and up to (34, 17).
    p.drawPolyline(QPolygonF({QPointF(14, 25), QPointF(21, 32), QPointF(34, 17)}));
}

void SignCamera(QPainter& p, const QColor& badge) {
    p.drawRoundedRect(QRectF(11, 17, 26, 17), 3, 3);
    p.drawRoundedRect(QRectF(18, 13, 10, 6), 1.5, 1.5);
    p.setBrush(badge);
    // The lens is a badge-coloured disc with a white one inside, which leaves a ring 2.5 pixels
    // wide.
    p.drawEllipse(QPointF(24, 25.5), 5.5, 5.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 25.5), 3, 3);
}

void SignMusic(QPainter& p, const QColor&) {
    // Two note heads, two stems rising from them, and a beam polygon joining the tops of the
    // stems.
    p.drawEllipse(QPointF(17.5, 33), 4.2, 3.3);
    p.drawEllipse(QPointF(31.5, 30), 4.2, 3.3);
    p.drawRect(QRectF(20, 14, 2.4, 19));
    p.drawRect(QRectF(34, 11, 2.4, 19));
    p.drawPolygon(
        QPolygonF({QPointF(20, 14), QPointF(36.4, 11), QPointF(36.4, 15.5), QPointF(20, 18.5)}));
}

void SignGlobe(QPainter& p, const QColor&) {
    p.setBrush(Qt::NoBrush);
    p.setPen(WhitePen(2.2));
    p.drawEllipse(QPointF(24, 24), 12, 12);
    p.drawEllipse(QPointF(24, 24), 5, 12);
    p.drawLine(QPointF(12, 24), QPointF(36, 24));
    p.setPen(WhitePen(1.6));
    p.drawLine(QPointF(14.5, 17.5), QPointF(33.5, 17.5));
    p.drawLine(QPointF(14.5, 30.5), QPointF(33.5, 30.5));
}

void SignChat(QPainter& p, const QColor& badge) {
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(11, 13, 26, 17), 5, 5);
    QPainterPath tail;
    tail.moveTo(16, 28);
    tail.lineTo(15, 36);
    tail.lineTo(23, 29);
    tail.closeSubpath();
    // Uniting the bubble and the tail gives a single outline, so they fill as one shape.
    p.drawPath(bubble.united(tail));
    p.setBrush(badge);
    for (int k = 0; k < 3; ++k)
        p.drawEllipse(QPointF(18 + k * 6, 21.5), 1.8, 1.8);
}

void SignLock(QPainter& p, const QColor& badge) {
    p.setBrush(Qt::NoBrush);
    p.setPen(WhitePen(3));
    // The shackle is the upper half of a 13 by 14 ellipse (0 to 180 degrees in sixteenths), with
    // straight legs down to the body's top at y = 22.
    p.drawArc(QRectF(17.5, 11, 13, 14), 0, 180 * 16);
    p.drawLine(QPointF(17.5, 18), QPointF(17.5, 22));
    p.drawLine(QPointF(30.5, 18), QPointF(30.5, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(14, 22, 20, 14), 2.5, 2.5);
    p.setBrush(badge);
    // The keyhole is a badge-coloured dot with a slot below it.
    p.drawEllipse(QPointF(24, 28), 2.2, 2.2);
    p.drawRect(QRectF(23, 28, 2, 4.5));
}

void SignDownload(QPainter& p, const QColor&) {
    // A down arrow whose tip at (24, 30) points into a tray stroked around it.
    p.drawPolygon(QPolygonF({QPointF(21, 11), QPointF(27, 11), QPointF(27, 21), QPointF(32, 21),
                             QPointF(24, 30), QPointF(16, 21), QPointF(21, 21)}));
    p.setBrush(Qt::NoBrush);
    p.setPen(WhitePen(3));
    p.drawPolyline(QPolygonF({QPointF(13, 30), QPointF(13, 35), QPointF(35, 35), QPointF(35, 30)}));
}

// ---------------------------------------------------------------- bullets

QImage Ball(const QColor& c) {
    // All bullets are 16 by 16 on a transparent ground.
    QImage img = Blank(16, 16);
    QPainter p(&img);
    Smooth(p);
    // The gradient's centre at (6, 5.5) lies up and left of the disc's centre, so the ball looks
    // lit from there.
    QRadialGradient g(QPointF(6, 5.5), 9);
    g.setColorAt(0, Light(c, 0.75));
    g.setColorAt(0.35, Light(c, 0.15));
    g.setColorAt(1, Dark(c, 0.3));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return img;
}

QImage SquareBullet(const QColor& c) {
    QImage img = Blank(16, 16);
    QPainter p(&img);
    Smooth(p);
    QLinearGradient g(0, 3, 0, 13);
    g.setColorAt(0, Light(c, 0.3));
    g.setColorAt(1, Dark(c, 0.15));
    p.setPen(QPen(Dark(c, 0.3), 1));
    p.setBrush(g);
    // A 9-pixel square inset by 3.5 pixels, so its 1-pixel outline covers whole pixels.
    p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
    return img;
}

QImage TriangleBullet(const QColor& c) {
    QImage img = Blank(16, 16);
    QPainter p(&img);
    Smooth(p);
    p.setPen(QPen(Dark(c, 0.2), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    // A triangle pointing right, from x = 5 to its tip at (13, 8).
    p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(13, 8), QPointF(5, 13)}));
    return img;
}

QImage CheckBullet(const QColor& c) {
    QImage img = Blank(16, 16);
    QPainter p(&img);
    Smooth(p);
    p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Only a stroke, 2.6 wide, with no fill.
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return img;
}

QImage StarBullet(const QColor& c) {
    QImage img = Blank(16, 16);
    QPainter p(&img);
    Smooth(p);
    p.setPen(QPen(Dark(c, 0.25), 0.8));
    p.setBrush(c);
    // The star's centre is 0.6 pixels below the tile's centre.
    p.drawPath(StarPath(QPointF(8, 8.6), 7, 3));
    return img;
}

QImage DiamondBullet(const QColor& c) {
    QImage img = Blank(16, 16);
    QPainter p(&img);
    Smooth(p);
    QLinearGradient g(0, 2, 0, 14);
    g.setColorAt(0, Light(c, 0.4));
    g.setColorAt(1, c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // A diamond with its corners 6 pixels out from the centre, lit lighter at the top.
    p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 8), QPointF(8, 14), QPointF(2, 8)}));
    return img;
}

// ---------------------------------------------------------------- output

struct Picture {
    // The subfolder under the output folder.
    QString folder;
    // The file name inside that folder; a second entry with the same folder and name would be
    // written over the first.
    QString name;
    // Runs only when main writes the picture, so anything it uses must be captured by value.
    std::function<QImage()> draw;
};

// Lists every picture in output order: 100 in all. Each folder's entries stay together, since
// ContactSheet starts a new heading whenever the folder changes.
std::vector<Picture> Library() {
    std::vector<Picture> all;
    // Folder and file names are Latin-1 text; the drawing function is moved into the list.
    auto add = [&](const char* folder, const char* name, std::function<QImage()> draw) {
        all.push_back({QString::fromLatin1(folder), QString::fromLatin1(name), std::move(draw)});
    };

    const char* bg = "Backgrounds";
    add(bg, "paper-cream.png", [] { return Paper(QColor(0xfb, 0xf6, 0xe9), 1); });
    add(bg, "paper-grey.png", [] { return Paper(QColor(0xf1, 0xf2, 0xf3), 2); });
    add(bg, "linen.png", [] { return Linen(QColor(0xf3, 0xee, 0xe2)); });
    add(bg, "stripes-blue.png",
        [] { return Stripes(QColor(0xf2, 0xf7, 0xfc), QColor(0xe3, 0xee, 0xf9)); });
    add(bg, "stripes-mint.png",
        [] { return Stripes(QColor(0xf1, 0xfa, 0xf4), QColor(0xdf, 0xf2, 0xe5)); });
    add(bg, "dots-rose.png",
        [] { return Dots(QColor(0xfd, 0xf5, 0xf6), QColor(0xf4, 0xd9, 0xdf), 3.2); });
    add(bg, "dots-sky.png",
        [] { return Dots(QColor(0xf3, 0xf8, 0xfd), QColor(0xd6, 0xe7, 0xf6), 2.4); });
    add(bg, "graph-paper.png", [] { return Graph(QColor(0xfc, 0xfd, 0xff), kBlue); });
    add(bg, "gingham-sky.png", [] { return Gingham(Qt::white, QColor(0xb9, 0xd5, 0xf0)); });
    add(bg, "gingham-sun.png", [] { return Gingham(Qt::white, QColor(0xf6, 0xdb, 0x9a)); });
    add(bg, "argyle.png",
        [] { return Argyle(QColor(0xf4, 0xf1, 0xfa), QColor(0xea, 0xe4, 0xf5)); });
    add(bg, "waves.png", [] { return Waves(QColor(0xf0, 0xf8, 0xfa), QColor(0xdb, 0xed, 0xf2)); });
    add(bg, "stars.png", [] { return StarField(QColor(0xf7, 0xf8, 0xfc), kGold); });
    add(bg, "bricks.png",
        [] { return Bricks(QColor(0xf8, 0xf1, 0xea), QColor(0xc9, 0xa8, 0x8a)); });
    add(bg, "gradient-sky.png",
        [] { return GradientStrip(QColor(0xc9, 0xe3, 0xf8), QColor(0xfa, 0xfd, 0xff)); });
    add(bg, "gradient-sand.png",
        [] { return GradientStrip(QColor(0xf3, 0xe1, 0xc0), QColor(0xff, 0xfb, 0xf3)); });
    add(bg, "gradient-mint.png",
        [] { return GradientStrip(QColor(0xcf, 0xee, 0xdc), QColor(0xfa, 0xff, 0xfb)); });
    add(bg, "gradient-lavender.png",
        [] { return GradientStrip(QColor(0xe0, 0xd6, 0xf3), QColor(0xfc, 0xfa, 0xff)); });
    add(bg, "gradient-slate.png",
        [] { return GradientStrip(QColor(0x4a, 0x55, 0x63), QColor(0xd5, 0xda, 0xe0)); });

    const char* ban = "Banners";
    add(ban, "hills.png", BannerHills);
    add(ban, "ocean.png", BannerOcean);
    add(ban, "sunset.png", BannerSunset);
    add(ban, "swoosh-blue.png", [] { return BannerSwoosh(Dark(kBlue, 0.2), kTeal); });
    add(ban, "swoosh-green.png", [] { return BannerSwoosh(Dark(kGreen, 0.2), kGold); });
    add(ban, "night.png", BannerNight);
    add(ban, "bokeh-purple.png", [] { return BannerBokeh(Dark(kPurple, 0.2), kRed, 4); });
    add(ban, "bokeh-teal.png", [] { return BannerBokeh(Dark(kTeal, 0.2), kBlue, 9); });
    add(ban, "ribbons.png", BannerRibbons);
    add(ban, "mountains.png", BannerMountains);
    add(ban, "skyline.png", BannerSkyline);
    add(ban, "circuit.png", BannerCircuit);
    add(ban, "blossom.png", BannerBlossom);

    const char* bar = "Button Bars";
    struct Named {
        const char* name;
        QColor colour;
    };
    // The six hues used for glossy buttons and ball bullets; the smaller sets below pick from it
    // by index.
    const Named hues[] = {{"blue", kBlue}, {"green", kGreen},   {"orange", kOrange},
                          {"red", kRed},   {"purple", kPurple}, {"slate", kSlate}};
    for (const Named& h : hues) {
        // The colour is copied into the lambda, since h belongs to the loop and is gone when the
        // picture is drawn.
        const QColor c = h.colour;
        const QString n = h.name;
        all.push_back(
            {bar, "glossy-" + n + ".png", [c] { return Button(140, 36, c, ButtonLook::Glossy); }});
    }
    // Flat buttons in blue, green, red and slate.
    for (const Named& h : {hues[0], hues[1], hues[3], hues[5]}) {
        const QColor c = h.colour;
        all.push_back({bar, QString("flat-") + h.name + ".png",
                       [c] { return Button(140, 36, c, ButtonLook::Flat); }});
    }
    // Pills in blue, orange and purple.
    for (const Named& h : {hues[0], hues[2], hues[4]}) {
        const QColor c = h.colour;
        all.push_back({bar, QString("pill-") + h.name + ".png",
                       [c] { return Button(140, 34, c, ButtonLook::Pill); }});
    }
    // Bevels in blue and slate.
    for (const Named& h : {hues[0], hues[5]}) {
        const QColor c = h.colour;
        all.push_back({bar, QString("bevel-") + h.name + ".png",
                       [c] { return Button(140, 36, c, ButtonLook::Bevel); }});
    }
    // Tabs in blue and green.
    for (const Named& h : {hues[0], hues[1]}) {
        const QColor c = h.colour;
        all.push_back({bar, QString("tab-") + h.name + ".png",
                       [c] { return Button(120, 34, c, ButtonLook::Tab); }});
    }
    add(bar, "strip-blue.png", [] { return MenuStrip(kBlue, true); });
    add(bar, "strip-slate.png", [] { return MenuStrip(kSlate, true); });
    add(bar, "strip-light.png", [] { return MenuStrip(kBlue, false); });

    const char* div = "Dividers";
    add(div, "fade-grey.png", [] { return FadeLine(QColor(0x8a, 0x93, 0x9e), 1); });
    add(div, "fade-blue.png", [] { return FadeLine(kBlue, 2); });
    add(div, "double.png", [] { return DoubleLine(kSlate); });
    add(div, "dots.png", [] { return DotLine(Light(kSlate, 0.2), true); });
    add(div, "dashes.png", [] { return DotLine(Light(kBlue, 0.1), false); });
    add(div, "diamond.png", [] { return OrnamentLine(kSlate, 0); });
    add(div, "three-dots.png", [] { return OrnamentLine(kTeal, 1); });
    add(div, "star.png", [] { return OrnamentLine(kGold, 2); });
    add(div, "heart.png", [] { return OrnamentLine(kRed, 3); });
    add(div, "wave.png", [] { return WaveLine(kTeal, false); });
    add(div, "zigzag.png", [] { return WaveLine(kOrange, true); });
    add(div, "bar-blue.png", [] { return GradientBar(kBlue); });
    add(div, "bar-green.png", [] { return GradientBar(kGreen); });

    const char* ico = "Icons";
    struct IconDef {
        const char* name;
        QColor colour;
        void (*sign)(QPainter&, const QColor&);
    };
    const IconDef icons[] = {
        {"phone", kGreen, SignPhone},        {"mail", kBlue, SignMail},
        {"map-pin", kRed, SignPin},          {"clock", kSlate, SignClock},
        {"arrow", kTeal, SignArrow},         {"home", kOrange, SignHome},
        {"info", kBlue, SignInfo},           {"star", kGold, SignStar},
        {"heart", kRed, SignHeart},          {"cart", kGreen, SignCart},
        {"calendar", kPurple, SignCalendar}, {"user", kSlate, SignUser},
        {"search", kTeal, SignSearch},       {"check", kGreen, SignCheck},
        {"camera", kSlate, SignCamera},      {"music", kPurple, SignMusic},
        {"globe", kBlue, SignGlobe},         {"chat", kOrange, SignChat},
        {"lock", kSlate, SignLock},          {"download", kTeal, SignDownload},
    };
    for (const IconDef& d : icons) {
        // The lambda keeps its own copy of the definition, since it runs in main after the icons
        // array is gone.
        const IconDef def = d;
        all.push_back(
            {ico, QString(def.name) + ".png", [def] { return Icon(def.colour, def.sign); }});
    }

    const char* bul = "Bullets";
    for (const Named& h : hues) {
        const QColor c = h.colour;
        all.push_back({bul, QString("ball-") + h.name + ".png", [c] { return Ball(c); }});
    }
    add(bul, "square-blue.png", [] { return SquareBullet(kBlue); });
    add(bul, "square-orange.png", [] { return SquareBullet(kOrange); });
    add(bul, "triangle-teal.png", [] { return TriangleBullet(kTeal); });
    add(bul, "triangle-red.png", [] { return TriangleBullet(kRed); });
    add(bul, "check-green.png", [] { return CheckBullet(kGreen); });
    add(bul, "check-blue.png", [] { return CheckBullet(kBlue); });
    add(bul, "star-gold.png", [] { return StarBullet(kGold); });
    add(bul, "diamond-purple.png", [] { return DiamondBullet(kPurple); });
    add(bul, "diamond-teal.png", [] { return DiamondBullet(kTeal); });
    return all;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// any earlier file in place.
bool Save(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Opaque pictures are stored without an alpha channel: smaller files.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool opaque = true;
    // The scan stops at the first pixel that is not fully opaque.
    for (int y = 0; y < argb.height() && opaque; ++y)
        for (int x = 0; x < argb.width() && opaque; ++x)
            opaque = qAlpha(argb.pixel(x, y)) == 255;
    // Opaque pictures become RGB32 and are stored without alpha; any transparency keeps the ARGB
    // image.
    const QImage out = opaque ? argb.convertToFormat(QImage::Format_RGB32) : argb;
    // The file is committed only if the PNG was written fully.
    return out.save(&file, "PNG", 9) && file.commit();
}

// One sheet with every picture under its folder's heading, on a checkered
// ground so transparency shows.
QImage ContactSheet(const std::vector<std::pair<Picture, QImage>>& drawn) {
    // The sheet is 1400 pixels wide; its height comes from laying out every picture before
    // anything is drawn.
    const int width = 1400, margin = 12;
    // lay out first to learn the height
    struct Placed {
        QPoint at;
        // Points into drawn, which stays unchanged while the sheet is drawn.
        const QImage* image;
        QString caption;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<int, QString>> headings;
    int x = margin, y = margin, rowHeight = 0;
    QString folder;
    for (const auto& [picture, image] : drawn) {
        const QImage* img = &image;
        // A new folder closes the current row if it holds anything, adds a 22-pixel heading and
        // starts a fresh row.
        if (picture.folder != folder) {
            if (x > margin)
                y += rowHeight + 24;
            folder = picture.folder;
            headings.push_back({y, folder});
            y += 22;
            x = margin;
            rowHeight = 0;
        }
        // Pictures are shown at most 600 by 160, cut rather than scaled: a 16 by 600 gradient
        // strip shows as its top 16 by 160.
        const QSize shown = img->size().boundedTo(QSize(600, 160));
        // A picture that would pass the right margin at 1388 starts a new row, 24 pixels below the
        // tallest picture of the current one.
        if (x + shown.width() > width - margin) {
            x = margin;
            y += rowHeight + 24;
            rowHeight = 0;
        }
        placed.push_back({QPoint(x, y), img, picture.name});
        // Each slot is at least 90 pixels wide, so narrow pictures still leave room for their
        // captions.
        x += std::max(shown.width(), 90) + margin;
        rowHeight = std::max(rowHeight, shown.height());
    }
    // Adds the last row, its caption gap and the bottom margin.
    y += rowHeight + 24 + margin;
    QImage sheet = Blank(width, y, Qt::white);
    QPainter p(&sheet);
    p.setPen(Qt::black);
    for (const auto& [hy, name] : headings)
        p.drawText(margin, hy + 14, name);
    for (const Placed& pl : placed) {
        const QSize shown = pl.image->size().boundedTo(QSize(600, 160));
        // A checkerboard of 8-pixel squares behind each picture; the squares at the right and
        // bottom are cut to fit, so clear parts show as grey and white checks.
        for (int cy = 0; cy < shown.height(); cy += 8)
            for (int cx = 0; cx < shown.width(); cx += 8)
                p.fillRect(pl.at.x() + cx, pl.at.y() + cy, std::min(8, shown.width() - cx),
                           std::min(8, shown.height() - cy),
                           ((cx + cy) / 8) % 2 ? QColor(0xdd, 0xdd, 0xdd) : Qt::white);
        // Draws only the top-left part that fits the shown size.
        p.drawImage(QRect(pl.at, shown), *pl.image, QRect(QPoint(0, 0), shown));
        QFont f = p.font();
        f.setPixelSize(10);
        p.setFont(f);
        // The caption sits 12 pixels below the picture, inside the 24-pixel gap between rows.
        p.drawText(pl.at.x(), pl.at.y() + shown.height() + 12, pl.caption);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    // With no platform set, the offscreen one is used, so the tool runs without a display; a
    // platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString sheetPath;
    // --sheet and the name after it may stand anywhere and are taken out of the list; "--sheet" as
    // the last argument has no value, stays in the list and leads to the usage message.
    if (const int i = int(args.indexOf("--sheet")); i >= 0 && i + 1 < args.size()) {
        sheetPath = args.at(i + 1);
        args.remove(i, 2);
    }
    // Exactly one argument must remain: the output folder.
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: make_image_library OUTPUT_FOLDER [--sheet FILE]\n");
        return 2;
    }
    // cleanPath removes any trailing slash, so exactly one is added here.
    const QString out = QDir::cleanPath(args.first()) + "/";
    std::vector<std::pair<Picture, QImage>> drawn;
    for (const Picture& picture : Library()) {
        const QString folder = out + picture.folder;
        // mkpath also succeeds when the folder already exists, so calling it for each picture is
        // harmless; the first failure stops the run with nothing after it written.
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "make_image_library: cannot create %s\n", qPrintable(folder));
            return 1;
        }
        const QImage image = picture.draw();
        const QString path = folder + "/" + picture.name;
        if (!Save(image, path)) {
            std::fprintf(stderr, "make_image_library: cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Every drawn picture is kept in memory for the contact sheet.
        drawn.push_back({picture, image});
    }
    std::printf("%d pictures written to %s\n", int(drawn.size()), qPrintable(out));
    // The sheet is drawn only after every picture has been written, and its file type comes from
    // the name given.
    if (!sheetPath.isEmpty() && !ContactSheet(drawn).save(sheetPath)) {
        std::fprintf(stderr, "make_image_library: cannot write %s\n", qPrintable(sheetPath));
        return 1;
    }
    return 0;
}
