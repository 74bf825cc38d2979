// Writes pictures the program draws as GIF files: exact colours when the
// picture has few enough of them, a quantised palette otherwise, and exactly
// the pixels of the key colour transparent.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class GifWriter {
public:
    // Encodes image; pixels of exactly keyColor (alpha ignored) become the
    // transparent index, and no other pixel ever does. Empty on failure.
    static QByteArray encode(const QImage& image, std::optional<QRgb> keyColor);
    // encode() written to path atomically; false on failure.
    static bool write(const QImage& image, const QString& path, std::optional<QRgb> keyColor);
};
