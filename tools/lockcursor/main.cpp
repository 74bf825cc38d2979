// Draws the lock cursor from code and writes it as a Windows cursor file
// (one 32 x 32 picture, 32 bits with alpha, hot spot at the arrow's tip).
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <cstdio>

namespace {

// Appends v as two bytes, low byte first, as the cursor format's little-endian fields need; only
// the low 16 bits of v survive.
void Put16(QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// Writes the low half before the high half, so 4264 (0x10A8) becomes the bytes A8 10 00 00.
void Put32(QByteArray& out, quint32 v) {
    Put16(out, int(v & 0xffff));
    Put16(out, int(v >> 16));
}

QImage DrawCursor() {
    // Straight, not premultiplied, ARGB, so pixel() later returns the colour and alpha exactly as
    // the file stores them.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The outline starts at (1, 1), the tip that main passes as the hot spot.
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    // The padlock: a shackle over a body.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    // Angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the circle centred
    // at (22, 19); the two legs start at its ends, at x 17 and 27.
    p.drawArc(QRectF(17, 14, 10, 10), 0, 180 * 16);
    p.drawLine(QPointF(17, 19), QPointF(17, 22));
    p.drawLine(QPointF(27, 19), QPointF(27, 22));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(218, 165, 32));
    // Half-pixel edges put the 1-pixel outline on whole pixels; the body spans y 21.5 to 31.5,
    // just inside the 32 rows.
    p.drawRect(QRectF(14.5, 21.5, 15, 10));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(20.5, 24.5, 3, 3));
    p.end();
    return image;
}

// Builds the file in memory: a 6-byte header, one 16-byte directory entry, then a 40-byte bitmap
// header, the colour rows and the mask rows.
QByteArray CursorFile(const QImage& image, int hotX, int hotY) {
    const int w = image.width(), h = image.height();
    // Mask rows hold one bit per pixel, padded to whole 32-bit words; for w 32 that is 4 bytes,
    // giving bitmapSize 40 + 4096 + 128 = 4264.
    const int maskRow = ((w + 31) / 32) * 4;
    const quint32 bitmapSize = quint32(40 + w * h * 4 + maskRow * h);
    QByteArray out;
    Put16(out, 0); // reserved
    Put16(out, 2); // cursor
    Put16(out, 1); // one picture
    out.append(char(w));
    out.append(char(h));
    out.append(char(0)); // no palette
    out.append(char(0));
    Put16(out, hotX);
    Put16(out, hotY);
    Put32(out, bitmapSize);
    Put32(out, 6 + 16); // the picture follows the directory
    Put32(out, 40);
    Put32(out, quint32(w));
    Put32(out, quint32(h * 2)); // colour rows and mask rows
    // One plane at 32 bits per pixel; the six zero words after it leave compression, image size,
    // resolution and palette counts unset.
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    // Rows run bottom-up, each pixel as blue, green, red, alpha.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            out.append(char(qBlue(c)));
            out.append(char(qGreen(c)));
            out.append(char(qRed(c)));
            out.append(char(qAlpha(c)));
        }
    }
    // The AND mask: opaque where the picture has alpha.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRow, 0);
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_lock_cursor <output.cur>\n");
        return 2;
    }
    // QSaveFile writes beside the target and replaces it only on commit, so a failed run leaves
    // any earlier file untouched.
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(CursorFile(DrawCursor(), 1, 1)) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
