/*
 * Helpers shared by the graphics tests. They build a Component element inside a throwaway
 * document, read a picture file back as ARGB32, and compare or print colours channel by channel.
 */
#include "GraphicsTestUtil.h"

#include <QImageReader>

#include <cstdlib>

TXMLWebComponent MakeComponent(std::initializer_list<std::pair<const char*, QString>> attrs) {
    XmlDocument doc;
    // The "body" root gives the Component element a parent inside a real document.
    XmlElement root = doc.setDocumentElement(doc.createElement("body"));
    XmlElement e = root.appendChild(doc.createElement("Component"));
    for (const auto& [name, value] : attrs)
        e.setAttribute(QString::fromLatin1(name), value);
    return TXMLWebComponent(e);
}

QImage ReadPicture(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

bool Near(QRgb a, QRgb b, int tolerance) {
    // Alpha is not compared, so a transparent pixel and an opaque pixel with the same RGB count as
    // near.
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString Describe(QRgb c) {
    return QString::asprintf("argb(%d,%d,%d,%d)", qAlpha(c), qRed(c), qGreen(c), qBlue(c));
}
