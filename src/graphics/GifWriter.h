// Writes pictures the program draws as GIF files: exact colours when the
// picture has few enough of them, a median-cut palette otherwise, and exactly
// the pixels of the key colour transparent.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class GifWriter {
public:
    // Encodes image (alpha ignored). With a key colour, the pixels of exactly
    // that colour, and only those, take the transparent index; every other
    // pixel keeps its colour when there are at most 255 other colours (256
    // without a key), else takes the mean colour of its box in a median-cut
    // palette of 255 colours (never the transparent index). Empty on failure.
    static QByteArray encode(const QImage& image, std::optional<QRgb> keyColor);
    // encode() written to path through a temporary file that replaces it;
    // false on failure.
    static bool write(const QImage& image, const QString& path, std::optional<QRgb> keyColor);
    // write() that throws std::runtime_error with a readable text on failure.
    static void save(const QImage& image, const QString& path, std::optional<QRgb> keyColor);
};
