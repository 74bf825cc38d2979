#include "graphics/FlashHeader.h"

#include <QFile>

#include <zlib.h>

namespace {

// The first `want` bytes of the zlib stream at the device's position, or
// fewer when the stream ends, breaks off or is damaged.
QByteArray InflateStart(QIODevice& in, int want) {
    QByteArray out(want, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return QByteArray();
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(want);
    char chunk[4096];
    int res = Z_OK;
    while (res == Z_OK && z.avail_out > 0) {
        const qint64 got = in.read(chunk, sizeof chunk);
        if (got <= 0)
            break;
        z.next_in = reinterpret_cast<Bytef*>(chunk);
        z.avail_in = uInt(got);
        while (res == Z_OK && z.avail_in > 0 && z.avail_out > 0)
            res = inflate(&z, Z_NO_FLUSH);
    }
    out.truncate(want - int(z.avail_out));
    inflateEnd(&z);
    return res == Z_OK || res == Z_STREAM_END ? out : QByteArray();
}

} // namespace

bool ReadFlashFrameSize(const QString& path, QSize& size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    if (head.size() < 8 || head[1] != 'W' || head[2] != 'S')
        return false;
    QByteArray body;
    if (head[0] == 'F') {
        body = file.read(32);
    } else if (head[0] == 'C') {
        // zlib stream after the 8-byte header; the frame rectangle lies in
        // the first bytes, so only those are unpacked: the stored length and
        // the rest of the file are not trusted (a cut-off or huge file).
        body = InflateStart(file, 32);
    } else {
        return false;
    }
    if (body.isEmpty())
        return false;
    // The frame rectangle: 5 bits giving the field width, then xmin, xmax,
    // ymin, ymax in twips.
    auto bit = [&body](int index) { return (quint8(body[index / 8]) >> (7 - index % 8)) & 1; };
    const int n = (quint8(body[0]) >> 3) & 0x1F;
    if (n == 0 || (5 + 4 * n + 7) / 8 > body.size())
        return false;
    int pos = 5;
    auto field = [&]() {
        qint64 value = 0;
        for (int i = 0; i < n; ++i)
            value = (value << 1) | bit(pos++);
        if (value & (qint64(1) << (n - 1)))
            value -= qint64(1) << n; // signed
        return value;
    };
    const qint64 xmin = field(), xmax = field(), ymin = field(), ymax = field();
    const qint64 w = (xmax - xmin) / 20, h = (ymax - ymin) / 20;
    if (w <= 0 || h <= 0 || w > 100000 || h > 100000)
        return false;
    size = QSize(int(w), int(h));
    return true;
}

