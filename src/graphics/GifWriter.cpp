#include "graphics/GifWriter.h"

#include "common/FileWriteError.h"
#include "common/gwCommonFunc.h"

#include <QFile>
#include <QFileInfo>

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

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
    quint32 id; // the number the histogram gave the colour
};

// A map from a colour (24 bits) to a number, open addressed: the pictures
// have a few hundred colours and every pixel is looked up, so this is much
// cheaper than a general hash.
class ColourTable {
public:
    explicit ColourTable(int expected = 512) {
        int size = 1024;
        while (size < expected * 2)
            size *= 2;
        reset(size);
    }

    // The value of c, inserted as 0 when missing.
    quint32& operator[](QRgb c) {
        size_t i = slot(c);
        while (m_keys[i] != kEmpty) {
            if (m_keys[i] == c)
                return m_values[i];
            i = (i + 1) & m_mask;
        }
        if ((m_count + 1) * 2 > m_keys.size()) {
            grow();
            return (*this)[c];
        }
        ++m_count;
        m_keys[i] = c;
        m_values[i] = 0;
        return m_values[i];
    }

private:
    static constexpr QRgb kEmpty = 0xFFFFFFFFu; // never a 24-bit colour

    size_t slot(QRgb c) const { return size_t((c * 0x9E3779B1u) >> m_shift) & m_mask; }

    void reset(int size) {
        m_keys.assign(size_t(size), kEmpty);
        m_values.assign(size_t(size), 0);
        m_mask = size_t(size) - 1;
        m_shift = 32;
        for (int s = size; s > 1; s /= 2)
            --m_shift;
        m_count = 0;
    }

    void grow() {
        std::vector<QRgb> keys;
        std::vector<quint32> values;
        keys.swap(m_keys);
        values.swap(m_values);
        reset(int(keys.size() * 2));
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kEmpty)
                (*this)[keys[i]] = values[i];
    }

    std::vector<QRgb> m_keys;
    std::vector<quint32> m_values;
    size_t m_mask = 0;
    int m_shift = 0;
    size_t m_count = 0;
};

// The distinct visible colours of the picture with their pixel counts, and
// in ids the number of every pixel's colour (kKeyId for the key colour).
// Numbering the pixels here spares a second search of every colour when
// the picture is indexed.
constexpr quint32 kKeyId = 0;
std::vector<ColourCount> histogram(const QImage& img, std::optional<QRgb> key, quint32* ids) {
    ColourTable numbers; // colour -> its id, 0 while it has none
    std::vector<ColourCount> out;
    const QRgb k = key ? (*key & 0xFFFFFF) : 0;
    const int w = img.width(), h = img.height();
    // The number of a colour met before; a new colour gets the next one.
    const auto numberOf = [&](QRgb c) {
        quint32& number = numbers[c];
        if (number == 0) {
            out.push_back(ColourCount{c, 0, quint32(out.size() + 1)});
            number = quint32(out.size());
        }
        return number;
    };
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        const QRgb* above = y > 0 ? reinterpret_cast<const QRgb*>(img.constScanLine(y - 1)) : nullptr;
        quint32* id = ids + size_t(y) * size_t(w);
        const quint32* aboveId = id - w;
        QRgb last = 0xFFFFFFFFu;
        quint32 lastId = kKeyId;
        for (int x = 0; x < w; ++x) {
            // Most pixels repeat the one to the left or one of the three
            // above (runs, bands, gradients): their number is taken from
            // there, and only the others are looked up.
            const QRgb c = line[x] & 0xFFFFFF;
            if (c != last) {
                last = c;
                if (key && c == k)
                    lastId = kKeyId;
                else if (above && (above[x] & 0xFFFFFF) == c)
                    lastId = aboveId[x];
                else if (above && x + 1 < w && (above[x + 1] & 0xFFFFFF) == c)
                    lastId = aboveId[x + 1];
                else if (above && x > 0 && (above[x - 1] & 0xFFFFFF) == c)
                    lastId = aboveId[x - 1];
                else
                    lastId = numberOf(c);
            }
            id[x] = lastId;
            if (lastId != kKeyId)
                ++out[lastId - 1].count;
        }
    }
    // A fixed order keeps the output independent of the pixels' order.
    std::sort(out.begin(), out.end(),
              [](const ColourCount& a, const ColourCount& b) { return a.rgb < b.rgb; });
    return out;
}

int channel(QRgb c, int which) {
    return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c);
}

// Median cut over the histogram: the box with the widest channel range is
// split at the pixel-weighted median of that channel until there are maxColours
// boxes; each box's colour is its weighted mean. indexOfId receives the box
// (palette index) of every distinct colour, by its id.
std::vector<QRgb> medianCut(std::vector<ColourCount>& colours, int maxColours,
                            std::vector<quint32>& indexOfId) {
    struct Box {
        size_t begin, end;
        int widest, range, least; // the widest channel, its range and least value
    };
    // The least and greatest value of each channel over some colours.
    struct Extent {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        void add(QRgb rgb) {
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], channel(rgb, c));
                hi[c] = std::max(hi[c], channel(rgb, c));
            }
        }
        // The box's widest channel and its range.
        void measure(Box& box) const {
            box.widest = 0;
            box.range = -1;
            for (int c = 0; c < 3; ++c)
                if (hi[c] - lo[c] > box.range) {
                    box.range = hi[c] - lo[c];
                    box.widest = c;
                }
            box.least = lo[box.widest];
        }
    };
    std::vector<Box> boxes;
    std::vector<ColourCount> scratch;
    boxes.push_back(Box{0, colours.size(), 0, 0, 0});
    {
        Extent all;
        for (const ColourCount& colour : colours)
            all.add(colour.rgb);
        all.measure(boxes.back());
    }
    // The boxes of more than one colour by their range, the widest first and
    // of equal ranges the one made first: the box a scan of all boxes for
    // the first of the widest would pick.
    const auto later = [&](int a, int b) {
        return boxes[size_t(a)].range != boxes[size_t(b)].range
                   ? boxes[size_t(a)].range < boxes[size_t(b)].range
                   : a > b;
    };
    std::vector<int> queue;
    const auto offer = [&](int i) {
        if (boxes[size_t(i)].end - boxes[size_t(i)].begin > 1) {
            queue.push_back(i);
            std::push_heap(queue.begin(), queue.end(), later);
        }
    };
    offer(0);
    while (int(boxes.size()) < maxColours) {
        if (queue.empty())
            break;
        std::pop_heap(queue.begin(), queue.end(), later);
        const int pick = queue.back();
        queue.pop_back();
        if (boxes[size_t(pick)].range <= 0)
            break;
        const Box box = boxes[size_t(pick)];
        const int c = box.widest;
        // The median: the least value of the channel that half the pixels
        // of the box reach. Colours up to it go low, the others high, each
        // side in the order it had (no sort: the split needs none); the
        // sides are measured on the way. The weights cover the box's own
        // values only: most boxes are a few colours close together, and a
        // whole table of 256 cleared and searched at each of the 255 splits
        // was most of the cut of a small picture.
        quint64 weight[256], total = 0;
        std::fill_n(weight, box.range + 1, quint64(0));
        for (size_t i = box.begin; i < box.end; ++i) {
            weight[channel(colours[i].rgb, c) - box.least] += colours[i].count;
            total += colours[i].count;
        }
        int median = 0;
        for (quint64 running = weight[0]; running * 2 < total; running += weight[++median]) {
        }
        // Half the pixels or more on the greatest value: that value alone
        // goes high (the box's range is not 0, so some colour stays low).
        median = box.least + std::min(median, box.range - 1);
        Extent lowExtent, highExtent;
        size_t split = box.begin;
        scratch.clear();
        for (size_t i = box.begin; i < box.end; ++i) {
            if (channel(colours[i].rgb, c) <= median) {
                lowExtent.add(colours[i].rgb);
                colours[split++] = colours[i];
            } else {
                highExtent.add(colours[i].rgb);
                scratch.push_back(colours[i]);
            }
        }
        std::copy(scratch.begin(), scratch.end(), colours.begin() + long(split));
        Box low{box.begin, split, 0, 0, 0}, high{split, box.end, 0, 0, 0};
        lowExtent.measure(low);
        highExtent.measure(high);
        boxes[size_t(pick)] = low;
        boxes.push_back(high);
        offer(pick);
        offer(int(boxes.size()) - 1);
    }
    std::vector<QRgb> palette;
    for (int b = 0; b < int(boxes.size()); ++b) {
        quint64 sum[3] = {0, 0, 0}, n = 0;
        for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            for (int c = 0; c < 3; ++c)
                sum[c] += quint64(channel(colours[i].rgb, c)) * colours[i].count;
            n += colours[i].count;
            indexOfId[colours[i].id] = quint32(b);
        }
        n = std::max<quint64>(n, 1);
        palette.push_back(
            qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
    }
    return palette;
}

Indexed indexImage(const QImage& img, std::optional<QRgb> key) {
    const int limit = key ? 255 : 256;
    const size_t count = size_t(img.width()) * size_t(img.height());
    const auto ids = std::make_unique_for_overwrite<quint32[]>(count);
    std::vector<ColourCount> colours = histogram(img, key, ids.get());
    std::vector<quint32> indexOfId(colours.size() + 1, 0);
    std::vector<QRgb> palette;
    if (int(colours.size()) <= limit) {
        for (const ColourCount& c : colours) {
            indexOfId[c.id] = quint32(palette.size());
            palette.push_back(c.rgb);
        }
    } else {
        palette = medianCut(colours, limit, indexOfId);
    }
    Indexed out;
    for (QRgb c : palette)
        out.palette.push_back(toGif(c));
    if (key) {
        out.transparentIndex = int(out.palette.size());
        indexOfId[kKeyId] = quint32(out.transparentIndex);
        out.palette.push_back(toGif(*key & 0xFFFFFF));
    }
    out.pixels.resize(count);
    std::transform(ids.get(), ids.get() + count, out.pixels.begin(),
                   [&](quint32 id) { return GifByteType(indexOfId[id]); });
    return out;
}

} // namespace

namespace {

// The LZW stream of a GIF image: the code-size byte, the codes in sub-blocks
// of at most 255 bytes and the empty block that ends them. The codes are the
// ones giflib's writer gives for the same pixels (the same table, the same
// points where the code width grows and the table is cleared), so the files
// are byte for byte what it writes, made several times faster.
class LzwWriter {
public:
    static constexpr int kMaxCode = 4095;
    static constexpr int kSlots = 8192; // twice the codes a table holds

    // The string table: entries are tagged with the generation that made
    // them, so a new generation empties it without touching its slots, and
    // one table serves every picture a thread writes.
    struct Table {
        int generation = 0;
        quint32 keys[kSlots] = {};
        quint16 codes[kSlots] = {};
        // Per code: generation, pixel and code of the child it led to last.
        quint32 lastChild[kMaxCode + 1] = {};
    };

    LzwWriter(QByteArray& out, int bitsPerPixel, Table& table) : m_out(out), m_table(table) {
        m_bitsPerPixel = std::max(2, bitsPerPixel);
        m_out.append(char(m_bitsPerPixel));
        m_clearCode = 1 << m_bitsPerPixel;
        m_eofCode = m_clearCode + 1;
        reset();
        put(m_clearCode);
    }

    void write(const GifByteType* pixels, size_t count) {
        if (count == 0)
            return;
        size_t i = 0;
        int current = m_current < 0 ? pixels[i++] : m_current;
        // The loop keeps what it reads on every pixel in locals: through
        // the object the compiler reloads them after each store.
        quint32* const keys = m_table.keys;
        quint16* const codes = m_table.codes;
        quint32* const lastChild = m_table.lastChild;
        quint32 generation = quint32(m_table.generation);
        for (; i < count; ++i) {
            const int pixel = pixels[i];
            const quint32 key = (quint32(current) << 8) | quint32(pixel);
            const quint32 tagged = (generation << 20) | key;
            // The string's child found or made last is most often the one
            // wanted again (a run of one colour, a row like the one above).
            const quint32 child = lastChild[current];
            if ((child >> 12) == ((generation << 8) | quint32(pixel))) {
                current = int(child & 0xFFF);
                continue;
            }
            size_t at = slot(key);
            quint32 held;
            while ((held = keys[at]) != tagged && (held >> 20) == generation)
                at = (at + 1) & (kSlots - 1);
            if (held == tagged) {
                lastChild[current] = (generation << 20) | (quint32(pixel) << 12) | codes[at];
                current = codes[at];
                continue;
            }
            put(current);
            if (m_runningCode >= kMaxCode) {
                put(m_clearCode);
                reset();
                generation = quint32(m_table.generation);
            } else {
                // The search ended on the free slot the string goes into.
                keys[at] = tagged;
                codes[at] = quint16(m_runningCode);
                lastChild[current] =
                    (generation << 20) | (quint32(pixel) << 12) | quint32(m_runningCode);
                ++m_runningCode;
            }
            current = pixel;
        }
        m_current = current;
    }

    void finish() {
        if (m_current >= 0)
            put(m_current);
        put(m_eofCode);
        while (m_shiftState > 0) {
            byte(quint8(m_shiftWord & 0xFF));
            m_shiftWord >>= 8;
            m_shiftState -= 8;
        }
        m_shiftState = 0;
        flushBlock();
        m_out.append(char(0));
    }

private:

    void reset() {
        m_runningCode = m_eofCode + 1;
        m_runningBits = m_bitsPerPixel + 1;
        m_maxCode1 = 1 << m_runningBits;
        // A new generation empties the table without touching its slots.
        if (++m_table.generation > 0xFFF) {
            std::fill(std::begin(m_table.keys), std::end(m_table.keys), 0u);
            std::fill(std::begin(m_table.lastChild), std::end(m_table.lastChild), 0u);
            m_table.generation = 1;
        }
    }

    static size_t slot(quint32 key) { return size_t((key * 0x9E3779B1u) >> 19) & (kSlots - 1); }

    // Out of line: inlined into the loop above it left too few registers
    // for the state the loop carries from pixel to pixel.
    [[gnu::noinline]] void put(int code) {
        m_shiftWord |= quint64(code) << m_shiftState;
        m_shiftState += m_runningBits;
        while (m_shiftState >= 8) {
            byte(quint8(m_shiftWord & 0xFF));
            m_shiftWord >>= 8;
            m_shiftState -= 8;
        }
        if (m_runningCode >= m_maxCode1 && code <= kMaxCode)
            m_maxCode1 = 1 << ++m_runningBits;
    }

    // The codes go out in sub-blocks of up to 255 bytes, each after its
    // length.
    void byte(quint8 b) {
        m_block[m_blockLength++] = char(b);
        if (m_blockLength == 255)
            flushBlock();
    }

    void flushBlock() {
        if (m_blockLength == 0)
            return;
        m_out.append(char(m_blockLength));
        m_out.append(m_block, m_blockLength);
        m_blockLength = 0;
    }

    QByteArray& m_out;
    int m_bitsPerPixel = 2;
    int m_clearCode = 4;
    int m_eofCode = 5;
    int m_runningCode = 0;
    int m_runningBits = 0;
    int m_maxCode1 = 0;
    int m_current = -1;
    quint64 m_shiftWord = 0;
    int m_shiftState = 0;
    char m_block[255];
    int m_blockLength = 0;
    Table& m_table;
};

void putWord(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

int bitsFor(int mapSize) {
    int bits = 1;
    while ((1 << bits) < mapSize)
        ++bits;
    return bits;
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
    const int bits = bitsFor(mapSize);
    const int w = img.width(), h = img.height();

    QByteArray out;
    out.reserve(qsizetype(w) * h / 4 + 3 * mapSize + 64);
    // Header and screen: a global colour table of mapSize entries, colour
    // resolution 8, no background colour, no aspect ratio.
    out.append("GIF89a", 6);
    putWord(out, w);
    putWord(out, h);
    out.append(char(0x80 | (7 << 4) | (bits - 1)));
    out.append(char(0));
    out.append(char(0));
    for (const GifColorType& c : idx.palette) {
        out.append(char(c.Red));
        out.append(char(c.Green));
        out.append(char(c.Blue));
    }
    if (idx.transparentIndex >= 0) {
        // Graphic control: no disposal, no user input, no delay, the
        // transparent index.
        const char control[] = {0x21, char(0xF9), 4, 1, 0, 0, char(idx.transparentIndex), 0};
        out.append(control, sizeof control);
    }
    // The image at 0, 0 over the whole screen, not interlaced, no local table.
    out.append(char(0x2C));
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, w);
    putWord(out, h);
    out.append(char(0));
    {
        // One table per thread, kept: clearing 64 KB for every picture cost
        // as much as coding a small one.
        thread_local auto table = std::make_unique<LzwWriter::Table>();
        LzwWriter lzw(out, bits, *table);
        lzw.write(idx.pixels.data(), idx.pixels.size());
        lzw.finish();
    }
    out.append(char(0x3B));
    return out;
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
