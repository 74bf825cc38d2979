#include "graphics/GifWriter.h"

#include <QHash>
#include <QSaveFile>

#include <gif_lib.h>

#include <vector>

namespace {

int writeToBuffer(GifFileType* gif, const GifByteType* data, int size) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
    return size;
}

int paletteSizeFor(int colours) {
    int size = 2;
    while (size < colours)
        size *= 2;
    return size;
}

struct Indexed {
    std::vector<GifByteType> pixels;
    std::vector<GifColorType> palette;
    int transparentIndex = -1;
};

// Exact palette; fails (returns false) when there are too many colours.
bool indexExact(const QImage& img, std::optional<QRgb> key, Indexed& out) {
    const int limit = key ? 255 : 256;
    QHash<QRgb, int> index;
    const int w = img.width(), h = img.height();
    out.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xFFFFFF;
            if (key && c == (*key & 0xFFFFFF)) {
                out.pixels[size_t(y) * w + x] = 0; // patched below
                continue;
            }
            auto it = index.find(c);
            if (it == index.end()) {
                if (index.size() >= limit)
                    return false;
                it = index.insert(c, int(index.size()));
                out.palette.push_back(
                    GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
            }
            out.pixels[size_t(y) * w + x] = GifByteType(it.value());
        }
    }
    if (key) {
        out.transparentIndex = int(out.palette.size());
        out.palette.push_back(GifColorType{GifByteType(qRed(*key)), GifByteType(qGreen(*key)),
                                           GifByteType(qBlue(*key))});
        const QRgb k = *key & 0xFFFFFF;
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if ((line[x] & 0xFFFFFF) == k)
                    out.pixels[size_t(y) * w + x] = GifByteType(out.transparentIndex);
        }
    }
    return true;
}

// Many colours: a median-cut palette of at most 255 visible colours, the last
// index kept for the key.
bool indexQuantised(const QImage& img, std::optional<QRgb> key, Indexed& out) {
    const int w = img.width(), h = img.height();
    const size_t n = size_t(w) * size_t(h);
    std::vector<GifByteType> r(n), g(n), b(n);
    std::vector<bool> transparent(n, false);
    const QRgb k = key ? (*key & 0xFFFFFF) : 0;
    QRgb filler = 0;
    bool haveFiller = false;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xFFFFFF;
            if (key && c == k) {
                transparent[size_t(y) * w + x] = true;
            } else if (!haveFiller) {
                filler = c;
                haveFiller = true;
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            // Key pixels take a visible colour so they do not pull the palette.
            const QRgb c = transparent[i] ? filler : (line[x] & 0xFFFFFF);
            r[i] = GifByteType(qRed(c));
            g[i] = GifByteType(qGreen(c));
            b[i] = GifByteType(qBlue(c));
        }
    }
    int mapSize = key ? 255 : 256;
    std::vector<GifColorType> map(256);
    out.pixels.resize(n);
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &mapSize, r.data(), g.data(), b.data(),
                          out.pixels.data(), map.data()) != GIF_OK)
        return false;
    const int visible = key ? std::min(mapSize, 255) : std::min(mapSize, 256);
    out.palette.assign(map.begin(), map.begin() + visible);
    if (key) {
        out.transparentIndex = int(out.palette.size());
        out.palette.push_back(GifColorType{GifByteType(qRed(*key)), GifByteType(qGreen(*key)),
                                           GifByteType(qBlue(*key))});
        for (size_t i = 0; i < n; ++i) {
            if (transparent[i])
                out.pixels[i] = GifByteType(out.transparentIndex);
            else if (out.pixels[i] >= out.transparentIndex)
                out.pixels[i] = GifByteType(out.transparentIndex - 1);
        }
    }
    return true;
}

} // namespace

QByteArray GifWriter::encode(const QImage& source, std::optional<QRgb> keyColor) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return QByteArray();
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    Indexed idx;
    if (!indexExact(img, keyColor, idx)) {
        idx = Indexed();
        if (!indexQuantised(img, keyColor, idx))
            return QByteArray();
    }
    const int mapSize = paletteSizeFor(int(idx.palette.size()));
    idx.palette.resize(size_t(mapSize), GifColorType{0, 0, 0});

    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToBuffer, &error);
    if (!gif)
        return QByteArray();
    ColorMapObject* map = GifMakeMapObject(mapSize, idx.palette.data());
    bool ok = map != nullptr;
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, img.width(), img.height(), 8, 0, map) == GIF_OK;
    if (ok && idx.transparentIndex >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = idx.transparentIndex;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < img.height(); ++y)
        ok = EGifPutLine(gif, idx.pixels.data() + size_t(y) * img.width(), img.width()) == GIF_OK;
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    if (map)
        GifFreeMapObject(map);
    return ok ? out : QByteArray();
}

bool GifWriter::write(const QImage& image, const QString& path, std::optional<QRgb> keyColor) {
    const QByteArray bytes = encode(image, keyColor);
    if (bytes.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}
