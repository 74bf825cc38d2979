// Draws the pictures of the demo site from code: nothing is taken from
// elsewhere. GIFs with a transparent key keep their corners clear. Given the
// site file as well, it embeds the design picture of the greeting script in
// it, as a script taken from the library carries one.
#include "common/gwBase64.h"
#include "graphics/GifWriter.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

const QRgb kKey = qRgb(255, 0, 255);

QFont Font(int pixels, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QImage Canvas(int w, int h, QRgb fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// A landscape: sky, sun, two hills and a lake.
QImage Photo() {
    QImage img = Canvas(240, 160, qRgb(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(1, QColor(200, 225, 250));
    p.fillRect(0, 0, 240, 110, sky);
    QRadialGradient sun(180, 40, 22);
    sun.setColorAt(0, QColor(255, 250, 200));
    sun.setColorAt(1, QColor(255, 200, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(180, 40), 20, 20);
    QPainterPath far;
    far.moveTo(0, 110);
    far.cubicTo(60, 50, 110, 60, 160, 100);
    far.lineTo(240, 110);
    far.lineTo(240, 160);
    far.lineTo(0, 160);
    p.setBrush(QColor(70, 140, 80));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(60, 160);
    near.cubicTo(120, 80, 200, 90, 240, 120);
    near.lineTo(240, 160);
    p.setBrush(QColor(40, 110, 50));
    p.drawPath(near);
    QLinearGradient lake(0, 125, 0, 160);
    lake.setColorAt(0, QColor(90, 150, 220));
    lake.setColorAt(1, QColor(30, 80, 160));
    p.setBrush(lake);
    p.drawEllipse(QRectF(10, 125, 110, 28));
    return img;
}

// A button face with a caption, in a rounded frame on the key colour.
QImage Button(int w, int h, QColor top, QColor bottom, QColor ink, const QString& caption,
              int textPixels) {
    QImage img = Canvas(w, h, kKey);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(140), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRect(0, 0, w - 1, h - 1), 6, 6);
    if (!caption.isEmpty()) {
        p.setPen(ink);
        p.setFont(Font(textPixels, true));
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, caption);
    }
    return img;
}

QImage Logo() {
    QImage img = Canvas(200, 60, kKey);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 60, 20));
    p.drawEllipse(QRect(6, 10, 40, 40));
    p.setBrush(QColor(240, 220, 190));
    p.drawEllipse(QRect(14, 18, 24, 24));
    p.setPen(QColor(120, 60, 20));
    p.setFont(Font(28, true));
    p.drawText(QRect(54, 0, 146, 60), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8("Caf\u00e9"));
    return img;
}

QImage Rule() {
    QImage img = Canvas(300, 8, qRgb(255, 255, 255));
    QPainter p(&img);
    QLinearGradient g(0, 0, 300, 0);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(0.5, QColor(160, 60, 20));
    g.setColorAt(1, QColor(255, 255, 255));
    p.fillRect(0, 2, 300, 4, g);
    return img;
}

QImage Tile() {
    QImage img = Canvas(40, 40, qRgb(250, 246, 238));
    QPainter p(&img);
    p.setPen(QColor(236, 226, 210));
    p.drawLine(0, 0, 39, 39);
    p.drawLine(0, 39, 39, 0);
    return img;
}

// The greeting script (js1) as a browser shows it in the morning: its text in
// the chosen colour, in Arial's metrics at the page's 10 pt, on the key colour
// so that the box shows through.
QImage GreetingPreview() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(13);
    f.setStyleStrategy(QFont::NoAntialias);
    const QString text = QStringLiteral("Hello, good morning!");
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter measure(&probe);
    measure.setFont(f);
    const QRect bounds = measure.boundingRect(QRect(0, 0, 1000, 100), Qt::AlignLeft, text);
    measure.end();
    QImage img = Canvas(bounds.width() + 4, bounds.height() + 4, kKey);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(QColor(0x80, 0x40, 0x20));
    p.drawText(QRect(2, 2, bounds.width(), bounds.height()), Qt::AlignLeft, text);
    return img;
}

// Sets the "previewdata" of the component with the given id in the site file's
// text to base64 (CR LF line ends written as character references, as the
// site writer does). Only that attribute changes; the file is otherwise kept
// byte for byte.
bool EmbedPreview(const QString& siteFile, const QString& id, const QString& base64) {
    QFile in(siteFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(in.readAll());
    in.close();
    const QString marker = QStringLiteral(" id=\"%1\" ").arg(id);
    const qsizetype at = text.indexOf(marker);
    const qsizetype start = text.lastIndexOf(QStringLiteral("<Component "), at);
    const qsizetype end = text.indexOf(QStringLiteral("/>"), at);
    if (at < 0 || start < 0 || end < 0)
        return false;
    QString element = text.mid(start, end - start);
    QString value = base64;
    value.replace(QStringLiteral("\r"), QStringLiteral("&#13;"))
        .replace(QStringLiteral("\n"), QStringLiteral("&#10;"));
    const QString attr = QStringLiteral(" previewdata=\"");
    const qsizetype old = element.indexOf(attr);
    if (old >= 0) {
        const qsizetype close = element.indexOf(QLatin1Char('"'), old + attr.size());
        element.remove(old, close + 1 - old);
    }
    element += attr + value + QLatin1Char('"');
    text.replace(start, end - start, element);
    QFile out(siteFile);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(text.toUtf8()) == text.toUtf8().size() && out.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_demo_pictures OUTPUT_FOLDER [SITE_FILE]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "make_demo_pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    struct Item {
        const char* name;
        std::function<QImage()> draw;
        bool keyed;
    };
    const QColor blue1(90, 140, 220), blue2(30, 70, 150), orange1(255, 200, 90),
        orange2(220, 110, 20);
    const Item items[] = {
        {"photo.jpg", Photo, false},
        {"logo.gif", Logo, true},
        {"roll1.gif", [&] { return Button(150, 50, blue1, blue2, Qt::white, "Point here", 16); },
         true},
        {"roll2.gif",
         [&] { return Button(150, 50, orange1, orange2, QColor(60, 20, 0), "Hello!", 18); }, true},
        {"navnormal.gif", [&] { return Button(110, 30, blue1, blue2, Qt::white, "", 0); }, true},
        {"navover.gif", [&] { return Button(110, 30, orange1, orange2, Qt::white, "", 0); }, true},
        {"go.gif", [&] { return Button(60, 26, orange1, orange2, QColor(60, 20, 0), "GO", 14); },
         true},
        {"rule.gif", Rule, false},
        {"tile.gif", Tile, false},
    };
    int failures = 0;
    for (const Item& item : items) {
        const QString path = out + "/" + item.name;
        const QImage img = item.draw();
        bool ok = false;
        if (path.endsWith(".jpg"))
            ok = img.save(path, "JPEG", 85);
        else
            ok = GifWriter::write(img, path, item.keyed ? std::optional<QRgb>(kKey) : std::nullopt);
        if (!ok) {
            std::fprintf(stderr, "make_demo_pictures: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    if (argc == 3) {
        // Framed as a file embedded by the script dialog: every line ends
        // with CR LF.
        const QByteArray gif = GifWriter::encode(GreetingPreview(), kKey);
        QString base64 = EncodeBase64Lines(gif);
        if (!base64.endsWith(QLatin1String("\r\n")))
            base64 += QLatin1String("\r\n");
        if (gif.isEmpty() || !EmbedPreview(QString::fromLocal8Bit(argv[2]), "js1", base64)) {
            std::fprintf(stderr, "make_demo_pictures: cannot embed the script picture in %s\n",
                         argv[2]);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
