#include "graphics/GifWriter.h"

#include "common/FileWriteError.h"
#include "common/gwCommonFunc.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

GifColorType toGif(QRgb c) {
    return GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
}

struct Indexed {
    std::vector<GifByteType> pixels;
    std::vector<GifColorType> palette;
    int transparentIndex = -1;
};

struct ColourCount {
    QRgb rgb;
    quint32 count;
};

// The distinct visible colours of the picture with their pixel counts.
std::vector<ColourCount> histogram(const QImage& img, std::optional<QRgb> key) {
    QHash<QRgb, quint32> counts;
    const QRgb k = key ? (*key & 0xFFFFFF) : 0;
    QRgb last = 0xFFFFFFFFu;
    quint32* lastCount = nullptr;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x] & 0xFFFFFF;
            if (key && c == k)
                continue;
            if (c != last || !lastCount) {
                lastCount = &counts[c];
                last = c;
            }
            ++*lastCount;
        }
    }
    std::vector<ColourCount> out;
    out.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.push_back(ColourCount{it.key(), it.value()});
    // A fixed order keeps the output independent of the hash's order.
    std::sort(out.begin(), out.end(),
              [](const ColourCount& a, const ColourCount& b) { return a.rgb < b.rgb; });
    return out;
}

int channel(QRgb c, int which) {
    return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c);
}

// Median cut over the histogram: the box with the widest channel range is
// split at the pixel-weighted median of that channel until there are maxColours
// boxes; each box's colour is its weighted mean. colourIndex receives the box
// (palette index) of every distinct colour.
std::vector<QRgb> medianCut(std::vector<ColourCount>& colours, int maxColours,
                            QHash<QRgb, int>& colourIndex) {
    struct Box {
        size_t begin, end;
        int widest, range;
    };
    auto measure = [&](Box& box) {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (size_t i = box.begin; i < box.end; ++i)
            for (int c = 0; c < 3; ++c) {
                const int v = channel(colours[i].rgb, c);
                lo[c] = std::min(lo[c], v);
                hi[c] = std::max(hi[c], v);
            }
        box.widest = 0;
        box.range = -1;
        for (int c = 0; c < 3; ++c)
            if (hi[c] - lo[c] > box.range) {
                box.range = hi[c] - lo[c];
                box.widest = c;
            }
    };
    std::vector<Box> boxes;
    boxes.push_back(Box{0, colours.size(), 0, 0});
    measure(boxes.back());
    while (int(boxes.size()) < maxColours) {
        int pick = -1;
        for (int i = 0; i < int(boxes.size()); ++i)
            if (boxes[i].end - boxes[i].begin > 1 &&
                (pick < 0 || boxes[i].range > boxes[pick].range))
                pick = i;
        if (pick < 0 || boxes[pick].range <= 0)
            break;
        Box box = boxes[pick];
        const int c = box.widest;
        std::sort(colours.begin() + long(box.begin), colours.begin() + long(box.end),
                  [c](const ColourCount& a, const ColourCount& b) {
                      return channel(a.rgb, c) < channel(b.rgb, c);
                  });
        quint64 total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += colours[i].count;
        quint64 running = 0;
        size_t split = box.begin + 1;
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            running += colours[i].count;
            split = i + 1;
            if (running * 2 >= total)
                break;
        }
        // Keep equal channel values on one side where possible.
        while (split < box.end - 1 &&
               channel(colours[split].rgb, c) == channel(colours[split - 1].rgb, c))
            ++split;
        Box low{box.begin, split, 0, 0}, high{split, box.end, 0, 0};
        measure(low);
        measure(high);
        boxes[size_t(pick)] = low;
        boxes.push_back(high);
    }
    std::vector<QRgb> palette;
    for (int b = 0; b < int(boxes.size()); ++b) {
        quint64 sum[3] = {0, 0, 0}, n = 0;
        for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            for (int c = 0; c < 3; ++c)
                sum[c] += quint64(channel(colours[i].rgb, c)) * colours[i].count;
            n += colours[i].count;
            colourIndex.insert(colours[i].rgb, b);
        }
        n = std::max<quint64>(n, 1);
        palette.push_back(
            qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
    }
    return palette;
}

Indexed indexImage(const QImage& img, std::optional<QRgb> key) {
    const int limit = key ? 255 : 256;
    std::vector<ColourCount> colours = histogram(img, key);
    QHash<QRgb, int> colourIndex;
    std::vector<QRgb> palette;
    if (int(colours.size()) <= limit) {
        for (const ColourCount& c : colours) {
            colourIndex.insert(c.rgb, int(palette.size()));
            palette.push_back(c.rgb);
        }
    } else {
        palette = medianCut(colours, limit, colourIndex);
    }
    Indexed out;
    for (QRgb c : palette)
        out.palette.push_back(toGif(c));
    const QRgb k = key ? (*key & 0xFFFFFF) : 0;
    if (key) {
        out.transparentIndex = int(out.palette.size());
        out.palette.push_back(toGif(k));
    }
    const int w = img.width(), h = img.height();
    out.pixels.resize(size_t(w) * size_t(h));
    QRgb last = 0xFFFFFFFFu;
    GifByteType lastIndex = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        GifByteType* dst = out.pixels.data() + size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xFFFFFF;
            if (c != last) {
                last = c;
                lastIndex = (key && c == k) ? GifByteType(out.transparentIndex)
                                            : GifByteType(colourIndex.value(c));
            }
            dst[x] = lastIndex;
        }
    }
    return out;
}

} // namespace

QByteArray GifWriter::encode(const QImage& source, std::optional<QRgb> keyColor) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0 || source.width() > 65535 ||
        source.height() > 65535)
        return QByteArray();
    const QImage img = source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    Indexed idx = indexImage(img, keyColor);
    const int mapSize = paletteSizeFor(int(idx.palette.size()));
    idx.palette.resize(size_t(mapSize), GifColorType{0, 0, 0});

    QByteArray out;
    out.reserve(img.width() * img.height() / 4 + 1024);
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

bool GifWriter::write(const QImage& image, const QString& path, std::optional<QRgb> keyColor,
                      Mode mode) {
    try {
        save(image, path, keyColor, mode);
        return true;
    } catch (const UserError&) {
        return false;
    }
}

void GifWriter::save(const QImage& image, const QString& path, std::optional<QRgb> keyColor,
                     Mode mode) {
    const QByteArray bytes = encode(image, keyColor);
    if (bytes.isEmpty())
        throw UserError(QStringLiteral("Cannot make a GIF picture of %1 x %2 pixels for %3.")
                            .arg(image.width())
                            .arg(image.height())
                            .arg(path));
    saveBytes(bytes, path, mode);
}

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& reason, int error) {
    const WriteFailure failure = ClassifyWriteFailure(path, error, reason);
    throw FileWriteError(QStringLiteral("Cannot write %1: %2").arg(path, reason), failure,
                         WriteFailureReason(failure, path, reason));
}

void saveScratch(const QByteArray& bytes, const QString& path) {
    // A leftover of an interrupted run under the temporary name is removed
    // (a link itself, never its target) and the file made anew, exclusively:
    // nothing planted there is ever written through.
    const QString temp = path + QStringLiteral(".part");
    if (QFileInfo(temp).exists() || QFileInfo(temp).isSymLink())
        QFile::remove(temp);
    QFile f(temp);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        cannotWrite(path, f.errorString(), errno);
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const int error = errno;
        const QString reason = f.errorString();
        f.close();
        QFile::remove(temp);
        cannotWrite(path, reason, error);
    }
    f.close();
    // rename() replaces an existing target in one step; QFile::rename would
    // refuse it.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) !=
        0) {
        const int error = errno;
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        QFile::remove(temp);
        cannotWrite(path, reason, error);
    }
}

} // namespace

void GifWriter::saveBytes(const QByteArray& bytes, const QString& path, Mode mode) {
    if (mode == Mode::Scratch)
        saveScratch(bytes, path);
    else
        WriteFileAtomically(path, bytes);
}
