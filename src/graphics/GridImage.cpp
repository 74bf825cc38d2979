#include "graphics/GridImage.h"

#include "graphics/GifWriter.h"

#include <QImage>

#include <algorithm>

bool WriteGridImage(const QString& path, int gridSize, TColor gridColor) {
    const int n = std::max(1, gridSize);
    QImage image(n, n, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb line = qRgb(RedOf(gridColor), GreenOf(gridColor), BlueOf(gridColor));
    for (int i = 0; i < n; ++i) {
        image.setPixel(i, 0, line);
        image.setPixel(0, i, line);
    }
    return GifWriter::write(image, path, qRgb(255, 255, 255));
}
