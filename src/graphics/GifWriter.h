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
    // How a picture file reaches the disk.
    enum class Mode {
        // A file in one of the user's folders: written through QSaveFile,
        // whose commit syncs it to disk before it replaces the old file.
        Durable,
        // A scratch file of the work folder, deleted at exit: written to a
        // temporary name in the same folder and renamed over the target
        // without the sync, which costs more than drawing the picture. The
        // target name still never holds a partial file.
        Scratch,
    };

    // Encodes image (alpha ignored). With a key colour, the pixels of exactly
    // that colour, and only those, take the transparent index; every other
    // pixel keeps its colour when there are at most 255 other colours (256
    // without a key), else takes the mean colour of its box in a median-cut
    // palette of 255 colours (never the transparent index). Empty on failure.
    static QByteArray encode(const QImage& image, std::optional<QRgb> keyColor);
    // encode() written to path through a temporary file that replaces it;
    // false on failure.
    static bool write(const QImage& image, const QString& path, std::optional<QRgb> keyColor,
                      Mode mode = Mode::Durable);
    // write() that throws UserError (FileWriteError when writing failed).
    static void save(const QImage& image, const QString& path, std::optional<QRgb> keyColor,
                     Mode mode = Mode::Durable);
    // Writes bytes (a picture made elsewhere, such as one decoded from a
    // document) to path as save() does; throws FileWriteError on failure.
    static void saveBytes(const QByteArray& bytes, const QString& path, Mode mode);
};
