/*
 * Draws one grid cell, white with a grid-colour top row and left column, and writes it as GIF with
 * white keyed transparent.
 */
#include "graphics/GridImage.h"

#include "graphics/GifWriter.h"
#include "graphics/PictureBudget.h"

#include <QImage>

#include <algorithm>

bool WriteGridImage(const QString& path, int gridSize, TColor gridColor) {
    // A gridSize of 0 or below gives n 1: a single pixel, which the loop paints in the line
    // colour.
    const int n = std::max(1, gridSize);
    // A grid step from a damaged setting is not drawn at all.
    if (n > kMaxPictureSide || qint64(n) * n > kMaxPicturePixels)
        return false;
    QImage image(n, n, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(Qt::white);
    const QRgb line = qRgb(RedOf(gridColor), GreenOf(gridColor), BlueOf(gridColor));
    for (int i = 0; i < n; ++i) {
        image.setPixel(i, 0, line);
        image.setPixel(0, i, line);
    }
    return GifWriter::write(image, path, qRgb(255, 255, 255));
}
