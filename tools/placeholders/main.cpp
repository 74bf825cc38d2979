// Draws the placeholder pictures that the design surface shows for components
// without a visible published form. Everything is drawn from code (shapes and
// a small pixel font), without antialiasing, so the output is the same on every
// machine.
#include "graphics/GifWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdio>
#include <map>

namespace {

// 5 x 7 glyphs, one string per row, '#' = ink.
const std::map<char, const char*> kGlyphs = {
    {'F', "#####"
          "#...."
          "#...."
          "####."
          "#...."
          "#...."
          "#...."},
    {'O', ".###."
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          ".###."},
    {'R', "####."
          "#...#"
          "#...#"
          "####."
          "#.#.."
          "#..#."
          "#...#"},
    {'M', "#...#"
          "##.##"
          "#.#.#"
          "#.#.#"
          "#...#"
          "#...#"
          "#...#"},
    {'H', "#...#"
          "#...#"
          "#...#"
          "#####"
          "#...#"
          "#...#"
          "#...#"},
    {'I', "#####"
          "..#.."
          "..#.."
          "..#.."
          "..#.."
          "..#.."
          "#####"},
    {'D', "####."
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          "#...#"
          "####."},
    {'E', "#####"
          "#...."
          "#...."
          "####."
          "#...."
          "#...."
          "#####"},
    {'N', "#...#"
          "##..#"
          "#.#.#"
          "#..##"
          "#...#"
          "#...#"
          "#...#"},
};

// Each character takes a cell 6 pixels wide: its 5 glyph columns plus one blank column. A glyph
// string is read row by row, so pixel (col, row) is character row * 5 + col. A character missing
// from kGlyphs still uses its cell, which leaves a blank gap.
void DrawText(QImage& image, int x, int y, const char* text, QRgb ink) {
    // For example, "FORM" drawn at x = 4 puts its glyphs at x = 4, 10, 16 and 22.
    for (const char* p = text; *p; ++p, x += 6) {
        const auto it = kGlyphs.find(*p);
        if (it == kGlyphs.end())
            continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (it->second[row * 5 + col] == '#')
                    image.setPixel(x + col, y + row, ink);
    }
}

// RGB32 has no alpha channel, so every pixel gets the fill colour. Transparency comes only from
// the key colour that Save hands to the GIF writer.
QImage Canvas(int w, int h, QColor fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A raised 3-D frame like a dialog control.
void Raised(QPainter& p, QRect r) {
    // The light top and left edges stop one pixel short of the far corners, so the dark right and
    // bottom edges own those corners. The grey lines sit one pixel inside the dark edges as a
    // second shadow. With QRect(0, 0, 16, 17), right() is 15 and bottom() is 16.
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
}

QImage LabelPicture(const char* text, QColor back, QColor ink) {
    // Glyph cells plus a margin. "FORM" gives 4 * 6 + 7 = 31 pixels. Text drawn from x = 4 ends at
    // x = 27, and the frame sits at x = 30.
    const int w = int(strlen(text)) * 6 + 7;
    QImage image = Canvas(w, 15, back);
    {
        // The painter lives in its own block, so it has ended before DrawText sets pixels directly
        // on the image.
        QPainter p(&image);
        p.setPen(QColor(128, 128, 128));
        // Without antialiasing, a one-pixel pen traces the outermost pixels: columns 0 and w - 1,
        // rows 0 and 14. The 7-row text at y = 4 is left with a 3-pixel gap above and below.
        p.drawRect(0, 0, w - 1, 14);
    }
    DrawText(image, 4, 4, text, ink.rgb());
    return image;
}

QImage Arrow() {
    // A grey button face with a raised frame and a black triangle pointing down to its tip at (7,
    // 10). It is saved as JPEG, so it has no key colour.
    QImage image = Canvas(16, 17, QColor(212, 208, 200));
    QPainter p(&image);
    Raised(p, QRect(0, 0, 16, 17));
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(4, 7), QPoint(10, 7), QPoint(7, 10)}));
    return image;
}

// The background colour of every picture saved with transparent set. Save passes it to GifWriter
// as the transparent colour, so nothing meant to be visible may use this exact colour.
const QRgb kKey = qRgb(255, 0, 255);

QImage Mark() {
    // A dark pole with a foot at its base, and a blue pennant at its top.
    QImage image = Canvas(16, 16, QColor(kKey));
    QPainter p(&image);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(3, 1, 3, 14);
    p.drawLine(1, 14, 6, 14);
    p.setPen(QColor(0, 0, 160));
    p.setBrush(QColor(0, 64, 224));
    p.drawPolygon(QPolygon({QPoint(4, 1), QPoint(13, 4), QPoint(4, 8)}));
    return image;
}

QImage Audio() {
    // A speaker body with its cone, and two arcs that spread to the right.
    QImage image = Canvas(32, 32, QColor(kKey));
    QPainter p(&image);
    p.setPen(QColor(32, 32, 32));
    p.setBrush(QColor(96, 96, 96));
    p.drawRect(4, 12, 6, 8);
    p.setBrush(QColor(160, 160, 160));
    p.drawPolygon(QPolygon({QPoint(10, 12), QPoint(17, 5), QPoint(17, 27), QPoint(10, 20)}));
    p.setPen(QPen(QColor(0, 96, 192), 2));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, with 0 at three o'clock. Starting at -60 and
    // spanning 120 degrees gives an arc centred on the right.
    p.drawArc(QRect(14, 10, 8, 12), -60 * 16, 120 * 16);
    p.drawArc(QRect(14, 6, 14, 20), -60 * 16, 120 * 16);
    return image;
}

QImage MediaPlayer() {
    // A screen with a dark frame and a blue display, a green play triangle, and a two-step stand
    // under it.
    QImage image = Canvas(32, 32, QColor(kKey));
    QPainter p(&image);
    p.setPen(QColor(32, 32, 32));
    p.setBrush(QColor(48, 48, 64));
    p.drawRect(2, 4, 27, 20);
    p.setBrush(QColor(0, 0, 96));
    p.drawRect(4, 6, 23, 16);
    p.setPen(QColor(0, 160, 0));
    p.setBrush(QColor(0, 208, 0));
    p.drawPolygon(QPolygon({QPoint(12, 9), QPoint(21, 14), QPoint(12, 19)}));
    p.setPen(QColor(32, 32, 32));
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(11, 25, 9, 2);
    p.drawRect(7, 27, 17, 2);
    return image;
}

QImage Real() {
    QImage image = Canvas(32, 32, QColor(kKey));
    {
        QPainter p(&image);
        p.setPen(QColor(0, 0, 128));
        p.setBrush(QColor(32, 64, 192));
        p.drawEllipse(QRect(2, 2, 27, 27));
    }
    // A bold R from the pixel font, drawn twice side by side.
    DrawText(image, 12, 12, "R", qRgb(255, 255, 255));
    // The second copy, one pixel to the right, thickens every vertical stroke to two pixels.
    DrawText(image, 13, 12, "R", qRgb(255, 255, 255));
    return image;
}

QImage Html() {
    // A page with a folded top-right corner, holding an orange "< >" pair split by a blue slash.
    QImage image = Canvas(32, 32, QColor(kKey));
    QPainter p(&image);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(
        QPolygon({QPoint(6, 2), QPoint(20, 2), QPoint(26, 8), QPoint(26, 29), QPoint(6, 29)}));
    p.setBrush(QColor(208, 208, 208));
    p.drawPolygon(QPolygon({QPoint(20, 2), QPoint(20, 8), QPoint(26, 8)}));
    p.setPen(QPen(QColor(192, 64, 0), 1));
    p.drawLine(13, 13, 9, 17);
    p.drawLine(9, 17, 13, 21);
    p.drawLine(19, 13, 23, 17);
    p.drawLine(23, 17, 19, 21);
    p.setPen(QColor(0, 96, 192));
    p.drawLine(17, 12, 15, 22);
    return image;
}

// The format follows the extension. ".jpg" is written as JPEG at quality 95, and everything else
// goes to GifWriter. The key colour is passed only when transparent is set. The result is false if
// the file could not be written.
bool Save(const QImage& image, const QString& path, bool transparent) {
    if (path.endsWith(".jpg"))
        return image.save(path, "JPEG", 95);
    return GifWriter::write(image, path, transparent ? std::optional<QRgb>(kKey) : std::nullopt);
}

} // namespace

// Exits with 2 on wrong usage and 1 if the folder cannot be made or any file fails; otherwise 0.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_placeholders OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder already exists, so the tool can be run again over the
    // same output.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "make_placeholders: cannot create %s\n", argv[1]);
        return 1;
    }
    struct Item {
        const char* name;
        QImage image;
        bool transparent;
    };
    // Every picture is drawn before the first file is written.
    const Item items[] = {
        {"form.gif", LabelPicture("FORM", QColor(255, 255, 224), QColor(0, 0, 160)), false},
        {"hidden.gif", LabelPicture("HIDDEN", QColor(240, 240, 240), QColor(96, 96, 96)), false},
        {"arrow.jpg", Arrow(), false},
        {"mark.gif", Mark(), true},
        {"audio.gif", Audio(), true},
        {"mplayer.gif", MediaPlayer(), true},
        {"real.gif", Real(), true},
        {"html.gif", Html(), true},
    };
    int failures = 0;
    for (const Item& item : items) {
        const QString path = out + "/" + item.name;
        // A failed write is counted and the loop goes on, so every file is still tried.
        if (!Save(item.image, path, item.transparent)) {
            std::fprintf(stderr, "make_placeholders: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
