// Draws the navigation bar style library "navbar/all.nav": for every design a
// set of colour variants, each a normal and a mouse-over button picture drawn
// with the shape renderer, and a preview sheet on which every variant shows
// two sample buttons (normal and mouse-over look) drawn by the navigation bar
// itself. Everything is drawn without antialiasing except the sample
// captions, so the pictures stay small GIFs.
#include "common/gwBase64.h"
#include "common/XmlDocument.h"
#include "graphics/cwNavBar.h"
#include "graphics/cwWebShape.h"
#include "graphics/GifWriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Transparent pixels become this colour in the GIFs, so EncodeButton keeps visible pixels from
// ever taking it.
constexpr QRgb kKey = 0xFFFF00FF; // magenta: transparent in the button pictures

// One colour scheme of a design: a deep and a light tone, the accent of
// flat looks and the caption colour that reads well on the button.
struct Scheme {
    const char* key;
    QColor deep, light, accent, caption;
};

const Scheme kBlue{"blue", QColor(0x1f, 0x4e, 0x9a), QColor(0x9c, 0xc3, 0xf5),
                   QColor(0x2f, 0x7d, 0xe1), Qt::white};
const Scheme kGreen{"green", QColor(0x1e, 0x6b, 0x2a), QColor(0xa8, 0xe0, 0x9a),
                    QColor(0x3a, 0x9d, 0x3f), Qt::white};
const Scheme kOrange{"orange", QColor(0xb3, 0x4a, 0x00), QColor(0xff, 0xd0, 0x8a),
                     QColor(0xf0, 0x80, 0x10), Qt::white};
const Scheme kSilver{"silver", QColor(0x5a, 0x60, 0x68), QColor(0xe8, 0xea, 0xee),
                     QColor(0x80, 0x88, 0x94), Qt::white};
const Scheme kRed{"red", QColor(0x8e, 0x10, 0x16), QColor(0xf5, 0xa0, 0x9a),
                  QColor(0xd0, 0x2a, 0x2a), Qt::white};
const Scheme kPurple{"purple", QColor(0x4a, 0x20, 0x7a), QColor(0xd0, 0xb8, 0xf0),
                     QColor(0x7a, 0x45, 0xc0), Qt::white};
const Scheme kTeal{"teal", QColor(0x0b, 0x5c, 0x63), QColor(0x9a, 0xe4, 0xe0),
                   QColor(0x16, 0x9a, 0x9a), Qt::white};

TColor ToTColor(const QColor& c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

// Blends a toward b by t per channel, rounding to nearest; Mix(black, white, 0.35) gives 0 + 255 *
// 0.35 + 0.5 = 89.75, so 89.
QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor(int(a.red() + (b.red() - a.red()) * t + 0.5),
                  int(a.green() + (b.green() - a.green()) * t + 0.5),
                  int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

// Mixes toward white, so t 0 keeps c and t 1 gives white.
QColor Lighter(const QColor& c, double t) {
    return Mix(c, Qt::white, t);
}

// A shape drawn by the shape renderer, as a picture whose transparent pixels
// have alpha 0.
struct ShapeSpec {
    // Passed unchanged to the shape renderer; the fill style numbers used by the looks below go
    // through as they stand.
    int kind = skRectangle;
    int fillStyle = 0;
    QColor from = Qt::white;
    std::optional<QColor> to;
    int radius = 20;
    std::optional<QColor> border;
    int borderWidth = 1;
    // When set, the shape gets clNone as its fill colour instead of from, leaving only the border
    // if one is given.
    bool noFill = false;
};

QImage Shape(QSize size, const ShapeSpec& spec) {
    TWebShape s;
    s.Width = size.width();
    s.Height = size.height();
    s.ShapeType = spec.kind;
    s.FillStyle = spec.fillStyle;
    // The optional fields are copied only when present, so an unset to or border leaves the
    // renderer's own value.
    s.FromColor = spec.noFill ? clNone : ToTColor(spec.from);
    if (spec.to)
        s.ToColor = ToTColor(*spec.to);
    s.Radius = spec.radius;
    s.HasBorder = spec.border.has_value();
    if (spec.border)
        s.BorderColor = ToTColor(*spec.border);
    s.BorderWidth = spec.borderWidth;
    bool transparent = false;
    // RenderImage reports through transparent whether the key colour marks see-through pixels in
    // the returned picture.
    const QImage rgb = s.RenderImage(&transparent);
    const TColor key = s.KeyColor();
    // Only the RGB bits are compared, so the key matches whatever alpha byte the rendered pixel
    // carries.
    const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key)) & 0xFFFFFF;
    QImage out(rgb.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            // Key pixels become fully transparent (0); every other pixel is forced opaque.
            out.setPixel(x, y, transparent && (c & 0xFFFFFF) == keyRgb ? 0u : (c | 0xFF000000u));
        }
    return out;
}

QImage Blank(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Paints colour over the picture's opaque pixels only (a highlight, a shine).
void Atop(QImage& img, const QRect& rect, const QColor& colour) {
    QPainter p(&img);
    // SourceAtop keeps the picture's own alpha, so transparent corners stay transparent and only
    // the visible shape is tinted.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(rect, colour);
}

// Draws top over img with normal source-over blending, its origin at at.
void Over(QImage& img, const QImage& top, QPoint at = QPoint(0, 0)) {
    QPainter p(&img);
    p.drawImage(at, top);
}

// ------------------------------------------------------------------ looks

using Look = std::function<QImage(const Scheme&, bool over, QSize)>;

QImage VerticalGradient(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    // Each look returns the normal picture when over is false and the mouse-over picture when it
    // is true, at the given size.
    spec.fillStyle = over ? 6 : 5;
    spec.from = over ? s.accent : Lighter(s.accent, 0.35);
    spec.to = s.deep;
    spec.border = s.deep;
    return Shape(size, spec);
}

QImage SideFade(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.fillStyle = 1;
    spec.from = over ? s.accent : s.deep;
    spec.to = over ? Lighter(s.light, 0.4) : s.light;
    return Shape(size, spec);
}

QImage Metal(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.fillStyle = 7;
    spec.from = over ? s.accent : s.deep;
    spec.to = over ? Lighter(s.light, 0.5) : s.light;
    spec.border = s.deep;
    return Shape(size, spec);
}

QImage CornerLight(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.fillStyle = over ? 10 : 9;
    spec.from = s.deep;
    spec.to = s.light;
    spec.border = Mix(s.deep, Qt::black, 0.3);
    return Shape(size, spec);
}

QImage SoftGlow(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.fillStyle = 17;
    spec.from = s.deep;
    spec.to = over ? Mix(s.accent, s.light, 0.35) : s.accent;
    return Shape(size, spec);
}

QImage Rounded(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.kind = skRoundRect;
    spec.radius = 12;
    spec.fillStyle = 5;
    spec.from = over ? Lighter(s.accent, 0.25) : s.accent;
    spec.to = s.deep;
    spec.border = Mix(s.deep, Qt::black, 0.25);
    return Shape(size, spec);
}

QImage Capsule(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.kind = skRoundRect;
    // A radius equal to the height makes both ends fully round.
    spec.radius = size.height();
    spec.fillStyle = over ? 8 : 7;
    spec.from = s.deep;
    spec.to = s.accent;
    // The mouse-over look replaces the deep start colour set above with a lightened accent.
    if (over)
        spec.from = Lighter(s.accent, 0.3);
    return Shape(size, spec);
}

QImage Oval(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.kind = skEllipse;
    spec.fillStyle = 17;
    spec.from = s.deep;
    spec.to = over ? Mix(s.accent, s.light, 0.35) : s.accent;
    spec.border = Mix(s.deep, Qt::black, 0.3);
    return Shape(size, spec);
}

// A gloss over the upper half of the button.
void Gloss(QImage& img, int alpha) {
    // Tints only the top half, for 28 rows that is rows 0 to 13, with white at the given alpha.
    Atop(img, QRect(0, 0, img.width(), img.height() / 2), QColor(255, 255, 255, alpha));
}

QImage Glass(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.kind = skRoundRect;
    spec.radius = 10;
    spec.fillStyle = 5;
    spec.from = over ? s.accent : s.deep;
    spec.to = over ? Lighter(s.light, 0.2) : s.accent;
    spec.border = Mix(s.deep, Qt::black, 0.3);
    QImage img = Shape(size, spec);
    Gloss(img, over ? 110 : 80);
    return img;
}

QImage GlassBar(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.fillStyle = 5;
    spec.from = over ? s.accent : s.deep;
    spec.to = over ? s.deep : Mix(s.deep, Qt::black, 0.35);
    QImage img = Shape(size, spec);
    Gloss(img, over ? 90 : 60);
    return img;
}

QImage Bubble(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.kind = skRoundRect;
    spec.radius = size.height();
    spec.fillStyle = 6;
    spec.from = over ? Lighter(s.light, 0.3) : s.light;
    spec.to = over ? s.accent : s.deep;
    spec.border = Mix(s.deep, Qt::black, 0.2);
    QImage img = Shape(size, spec);
    // A highlight strip inset by a third of the height on each side: at 128 x 30 it covers x 10 to
    // 117, y 2 to 11.
    Atop(img, QRect(size.height() / 3, 2, size.width() - 2 * size.height() / 3, size.height() / 3),
         QColor(255, 255, 255, over ? 130 : 100));
    return img;
}

QImage FlatStripe(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.from = over ? s.light : Lighter(s.light, 0.6);
    QImage img = Shape(size, spec);
    ShapeSpec stripe;
    stripe.from = s.accent;
    // An accent bar on the left edge that widens from 5 to 10 pixels on mouse-over, then a 1-pixel
    // light rule along the bottom row.
    Over(img, Shape(QSize(over ? 10 : 5, size.height()), stripe));
    ShapeSpec rule;
    rule.from = s.light;
    Over(img, Shape(QSize(size.width(), 1), rule), QPoint(0, size.height() - 1));
    return img;
}

QImage Underline(const Scheme& s, bool over, QSize size) {
    // Starts fully transparent, so the normal look shows only the 3-pixel accent line at the
    // bottom.
    QImage img = Blank(size);
    if (over) {
        ShapeSpec pale;
        pale.from = Lighter(s.light, 0.55);
        Over(img, Shape(size, pale));
    }
    ShapeSpec line;
    line.from = s.accent;
    Over(img, Shape(QSize(size.width(), 3), line), QPoint(0, size.height() - 3));
    return img;
}

QImage Outline(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.kind = skRoundRect;
    spec.radius = 14;
    // Unfilled in the normal look, so only the 2-pixel border shows; the mouse-over look fills it
    // pale.
    spec.noFill = !over;
    spec.from = Lighter(s.light, 0.5);
    spec.border = s.accent;
    spec.borderWidth = 2;
    return Shape(size, spec);
}

QImage Bevel(const Scheme& s, bool over, QSize size) {
    ShapeSpec face;
    face.from = over ? Mix(s.light, s.accent, 0.35) : s.light;
    QImage img = Shape(size, face);
    const QColor lit = Lighter(face.from, 0.6), shade = Mix(s.deep, Qt::black, 0.2);
    QPainter p(&img);
    const int w = size.width(), h = size.height();
    // Raised: light top and left, dark bottom and right; mouse-over: pressed.
    const QColor topLeft = over ? shade : lit, bottomRight = over ? lit : shade;
    // The bottom and right strips are painted last, so at the top-right and bottom-left corners
    // their colour covers the other one.
    p.fillRect(0, 0, w, 2, topLeft);
    p.fillRect(0, 0, 2, h, topLeft);
    p.fillRect(0, h - 2, w, 2, bottomRight);
    p.fillRect(w - 2, 0, 2, h, bottomRight);
    return img;
}

QImage Arrow(const Scheme& s, bool over, QSize size) {
    ShapeSpec spec;
    spec.kind = skRoundRect;
    spec.radius = 8;
    spec.fillStyle = 2;
    spec.from = s.deep;
    spec.to = over ? s.accent : Mix(s.deep, s.accent, 0.4);
    QImage img = Shape(size, spec);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(over ? Lighter(s.light, 0.5) : s.light);
    // A triangle 6 wide and 10 tall centred on the height; at 28 rows its points are (8, 9), (14,
    // 14), (8, 19), moving 2 pixels right on mouse-over.
    const int cy = size.height() / 2, x = over ? 10 : 8;
    p.drawPolygon(QPolygon({QPoint(x, cy - 5), QPoint(x + 6, cy), QPoint(x, cy + 5)}));
    return img;
}

QImage Tab(const Scheme& s, bool over, QSize size) {
    // A rounded rectangle taller than the button, cut off at the bottom.
    ShapeSpec spec;
    spec.kind = skRoundRect;
    spec.radius = 14;
    spec.fillStyle = 5;
    spec.from = over ? Lighter(s.light, 0.4) : s.light;
    spec.to = over ? s.light : s.accent;
    spec.border = s.deep;
    // Rendered 16 rows taller and then cropped, so the rounded bottom corners and bottom border
    // fall outside the button; a deep line is drawn along the last row instead.
    const QImage tall = Shape(QSize(size.width(), size.height() + 16), spec);
    QImage img = tall.copy(0, 0, size.width(), size.height());
    QPainter p(&img);
    p.fillRect(0, size.height() - 1, size.width(), 1, s.deep);
    return img;
}

QImage Bullet(const Scheme& s, bool over, QSize size) {
    QImage img = Blank(size);
    if (over) {
        ShapeSpec band;
        band.kind = skRoundRect;
        band.radius = 10;
        band.from = Lighter(s.light, 0.5);
        Over(img, Shape(size, band));
    }
    ShapeSpec dot;
    dot.kind = skEllipse;
    dot.fillStyle = 17;
    dot.from = s.deep;
    dot.to = over ? s.light : s.accent;
    const int d = 10;
    // A 10-pixel dot at x 7, centred vertically: y (28 - 10) / 2 = 9 for a tall button.
    Over(img, Shape(QSize(d, d), dot), QPoint(7, (size.height() - d) / 2));
    return img;
}

// --------------------------------------------------------------- library

struct Design {
    const char* key;
    const char* name;
    // Written as the style attribute, and also chooses whether the two sample buttons stack and
    // how many samples share a row on the preview sheet.
    bool vertical;
    QSize button;
    Look look;
    // Each scheme becomes one variant, in this order; AddDesign numbers them from 1.
    std::vector<Scheme> schemes;
    bool darkCaption = false; // captions in the scheme's deep colour
};

struct Category {
    const char* name;
    std::vector<Design> designs;
};

std::vector<Category> Library() {
    // Every design below has four schemes; the five categories hold 18 designs, so 72 variants.
    const QSize tall(128, 28), wide(104, 26);
    return {
        {"Gradient",
         {
             {"grad",
              "Sky Gradient",
              true,
              tall,
              VerticalGradient,
              {kBlue, kGreen, kOrange, kSilver}},
             {"fade", "Side Fade", true, tall, SideFade, {kPurple, kBlue, kTeal, kRed}},
             {"metal",
              "Brushed Metal",
              false,
              wide,
              Metal,
              {kSilver, kBlue, kGreen, kOrange},
              true},
             {"corner", "Corner Light", false, wide, CornerLight, {kTeal, kRed, kBlue, kPurple}},
             {"glow", "Soft Glow", true, tall, SoftGlow, {kBlue, kOrange, kGreen, kPurple}},
         }},
        {"Rounded",
         {
             {"round", "Rounded", true, tall, Rounded, {kBlue, kGreen, kRed, kSilver}},
             {"capsule",
              "Capsule",
              false,
              QSize(108, 26),
              Capsule,
              {kTeal, kOrange, kPurple, kBlue}},
             {"oval", "Oval", false, QSize(112, 30), Oval, {kGreen, kBlue, kRed, kOrange}},
         }},
        {"Glass",
         {
             {"glass", "Glass", true, tall, Glass, {kBlue, kGreen, kPurple, kRed}},
             {"glassbar", "Glass Bar", false, wide, GlassBar, {kSilver, kBlue, kTeal, kOrange}},
             {"bubble", "Bubble", true, QSize(128, 30), Bubble, {kBlue, kTeal, kGreen, kPurple}},
         }},
        {"Flat",
         {
             {"stripe",
              "Side Stripe",
              true,
              tall,
              FlatStripe,
              {kBlue, kOrange, kGreen, kRed},
              true},
             {"under", "Underline", false, wide, Underline, {kBlue, kRed, kGreen, kPurple}, true},
             {"outline", "Outline", false, wide, Outline, {kTeal, kBlue, kOrange, kSilver}, true},
             {"bullet", "Bullet", true, tall, Bullet, {kRed, kBlue, kGreen, kTeal}, true},
         }},
        {"Classic",
         {
             {"bevel", "Bevel", true, tall, Bevel, {kSilver, kBlue, kGreen, kOrange}, true},
             {"arrow", "Arrow", true, tall, Arrow, {kBlue, kRed, kTeal, kPurple}},
             {"tab", "Tabs", false, wide, Tab, {kBlue, kGreen, kOrange, kSilver}, true},
         }},
    };
}

// The picture as a GIF: what is transparent takes the key colour.
QByteArray EncodeButton(const QImage& argb) {
    QImage flat(argb.size(), QImage::Format_RGB32);
    bool anyTransparent = false;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            // Pixels below half alpha count as transparent; the rest are unpremultiplied, because
            // the pictures are premultiplied, and made opaque.
            if (qAlpha(c) < 128) {
                flat.setPixel(x, y, kKey);
                anyTransparent = true;
            } else {
                QRgb rgb = qUnpremultiply(c) | 0xFF000000u;
                if (rgb == kKey)
                    rgb = 0xFFFF00FE; // a visible pixel never turns transparent
                flat.setPixel(x, y, rgb);
            }
        }
    const QByteArray gif =
        GifWriter::encode(flat, anyTransparent ? std::optional<QRgb>(kKey) : std::nullopt);
    if (gif.isEmpty())
        throw std::runtime_error("cannot encode a button picture");
    return gif;
}

// Base64 in lines of 76 characters, one per text line of the file.
QString Base64Text(const QByteArray& bytes) {
    QString text = EncodeBase64Lines(bytes);
    text.remove(QLatin1Char('\r'));
    // Carriage returns are dropped and the text starts on a new line after the element's opening
    // tag.
    return QLatin1Char('\n') + text;
}

QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    // A short write fails as well as a failed open, so the navigation bar never reads a truncated
    // picture.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a scratch file");
    return path;
}

struct VariantPictures {
    QString id;
    QByteArray in, over;
    // The navigation bar is given file paths, so the GIF bytes in in and over are also written to
    // the scratch folder.
    QString inPath, overPath; // scratch copies for the sample buttons
    QColor caption;
};

// The sample bar of one variant: two buttons, the first in its normal look,
// the second in its mouse-over look, drawn by the navigation bar itself.
QSize CellSize(const Design& d) {
    const int gap = 4;
    // The gap must match the 4 used in DrawSample: vertical 128 x 28 buttons give 128 x 60,
    // horizontal 104 x 26 buttons give 212 x 26.
    return d.vertical ? QSize(d.button.width(), 2 * d.button.height() + gap)
                      : QSize(2 * d.button.width() + gap, d.button.height());
}

void DrawSample(QPainter& p, QPoint at, const Design& d, const VariantPictures& v) {
    // A fresh bar for each sample, with two entries so that two buttons can be drawn with the
    // variant's pictures and caption colour.
    TNavBar bar;
    bar.SetFontName("DejaVu Sans");
    bar.SetFontSize(8);
    bar.SetFontStyle(nfsBold);
    bar.SetFontColor(ToTColor(v.caption));
    bar.SetNormalPicture(v.inPath);
    bar.SetMouseOverPicture(v.overPath);
    bar.Add(TNavBarRecord{"Home", "", "", 0, 0});
    bar.Add(TNavBarRecord{"Products", "", "", 0, 0});
    const int gap = 4;
    // The second button goes below the first in a vertical design and to its right otherwise, one
    // button size plus the gap away.
    bar.DrawButton(p, at.x(), at.y(), 0, 0);
    if (d.vertical)
        bar.DrawButton(p, at.x(), at.y() + d.button.height() + gap, 1, 1);
    else
        bar.DrawButton(p, at.x() + d.button.width() + gap, at.y(), 1, 1);
}

// Writes one design element: its preview sheet, its variants' rectangles and
// their pictures.
void AddDesign(XmlDocument& doc, XmlElement category, const Design& d,
               const QTemporaryDir& scratch) {
    std::vector<VariantPictures> variants;
    int n = 0;
    for (const Scheme& s : d.schemes) {
        VariantPictures v;
        // Ids are "q", the design key and a 1-based count, e.g. "qgrad1", whose scratch files are
        // qgrad1in.gif and qgrad1over.gif.
        v.id = QString("q%1%2").arg(QString::fromLatin1(d.key)).arg(++n);
        v.in = EncodeButton(d.look(s, false, d.button));
        v.over = EncodeButton(d.look(s, true, d.button));
        v.inPath = WriteTemp(scratch, v.id + "in.gif", v.in);
        v.overPath = WriteTemp(scratch, v.id + "over.gif", v.over);
        v.caption = d.darkCaption ? s.deep : s.caption;
        variants.push_back(v);
    }

    // Vertical samples stand side by side in rows of two, horizontal ones
    // one under the other.
    const int margin = 12, pad = 5;
    const QSize cell = CellSize(d);
    const int columns = d.vertical ? 2 : 1;
    // Rounds up: four vertical variants in two columns make two rows.
    const int rows = (int(variants.size()) + columns - 1) / columns;
    // Each cell is padded by pad on every side and followed by margin; for a vertical 128 x 28
    // design pitchX is 128 + 10 + 12 = 150 and pitchY 60 + 10 + 12 = 82, making a 312 x 176 sheet.
    const int pitchX = cell.width() + 2 * pad + margin, pitchY = cell.height() + 2 * pad + margin;
    QImage sheet(margin + columns * pitchX, margin + rows * pitchY, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    XmlElement design = category.appendChild(doc.createElement("Design"));
    design.setAttribute("name", QString::fromLatin1(d.name));
    design.setAttribute("style", d.vertical ? "true" : "false");
    // Appended before the items so it comes first in the design, but its text is set only after
    // every sample is drawn.
    XmlElement preview = design.appendChild(doc.createElement("PreviewData"));
    {
        // The painter lives in this block, so painting has finished before the sheet is encoded
        // below.
        QPainter p(&sheet);
        for (size_t i = 0; i < variants.size(); ++i) {
            const int col = int(i) % columns, row = int(i) / columns;
            // The fourth vertical variant (i 3) sits at column 1, row 1: at (12 + 150 + 5, 12 + 82
            // + 5) = (167, 99).
            const QPoint at(margin + col * pitchX + pad, margin + row * pitchY + pad);
            DrawSample(p, at, d, variants[i]);
            const QRect mask(at.x() - pad, at.y() - pad, cell.width() + 2 * pad,
                             cell.height() + 2 * pad);
            XmlElement item = design.appendChild(doc.createElement("Item"));
            item.setAttribute("id", variants[i].id);
            item.setAttribute("maskleft", QString::number(mask.left()));
            item.setAttribute("masktop", QString::number(mask.top()));
            // Right and bottom are written as left plus width and top plus height, one past the
            // last pixel; for the fourth vertical variant the mask is 162, 94, 300, 164.
            item.setAttribute("maskright", QString::number(mask.left() + mask.width()));
            item.setAttribute("maskbottom", QString::number(mask.top() + mask.height()));
            item.appendChild(doc.createElement("inActive")).setText(Base64Text(variants[i].in));
            item.appendChild(doc.createElement("MouseOver")).setText(Base64Text(variants[i].over));
        }
    }
    const QByteArray sheetGif = GifWriter::encode(sheet, std::nullopt);
    if (sheetGif.isEmpty())
        throw std::runtime_error("cannot encode a preview sheet");
    preview.setText(Base64Text(sheetGif));
}

} // namespace

int main(int argc, char** argv) {
    // Unless the caller chose a platform, Qt runs offscreen so the tool needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Draws the navigation bar style library.");
    parser.addHelpOption();
    parser.addPositionalArgument("output",
                                 "The library file to write, e.g. data/Component/navbar/all.nav");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: make_navlibrary OUTPUT_FILE\n");
        return 2;
    }
    const QString out = args.first();
    try {
        // The scratch folder and the button copies in it are removed when scratch goes out of
        // scope after the library is saved.
        QTemporaryDir scratch;
        if (!scratch.isValid())
            throw std::runtime_error("cannot create a scratch folder");
        XmlDocument doc;
        XmlElement root = doc.setDocumentElement(doc.createElement("NavBar"));
        int designs = 0, variants = 0;
        for (const Category& c : Library()) {
            XmlElement category = root.appendChild(doc.createElement("Category"));
            category.setAttribute("name", QString::fromLatin1(c.name));
            for (const Design& d : c.designs) {
                AddDesign(doc, category, d, scratch);
                ++designs;
                variants += int(d.schemes.size());
            }
        }
        // Creates any missing parent folders of the output file before saving.
        if (!QDir().mkpath(QFileInfo(out).absolutePath()))
            throw std::runtime_error("cannot create the output folder");
        doc.saveFile(out);
        std::printf("%s: %d designs, %d variants, %lld bytes\n", qPrintable(out), designs, variants,
                    QFileInfo(out).size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_navlibrary: %s\n", e.what());
        return 1;
    }
    return 0;
}
