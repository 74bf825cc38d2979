/*
 * Converts bytes to and from base64 text and moves whole files through it. The encoder writes 57
 * input bytes per line joined by CRLF, while the decoder skips every character outside the
 * alphabet, so line breaks, padding and stray text are ignored. The file helpers read a file whole
 * before encoding, and decode into a QSaveFile so that a failed write leaves the target as it was.
 */
#include "common/gwBase64.h"

#include <QFile>
#include <QSaveFile>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 57 bytes encode to exactly 76 characters (19 groups of three), so each full line with its CRLF
// is 78 characters.
constexpr int kLineBytes = 57;
// Files are read in blocks of 48 lines; when the input is an exact multiple of
// a block the encoder's last line keeps its line break.
constexpr int kBlockBytes = 48 * kLineBytes;

// A short last group is padded: one leftover byte gives two digits and "==", two give three digits
// and "=".
void encodeLine(const char* p, int n, QString& out) {
    for (int i = 0; i < n; i += 3) {
        const int rest = n - i;
        const unsigned b0 = static_cast<unsigned char>(p[i]);
        const unsigned b1 = rest > 1 ? static_cast<unsigned char>(p[i + 1]) : 0;
        const unsigned b2 = rest > 2 ? static_cast<unsigned char>(p[i + 2]) : 0;
        const unsigned v = (b0 << 16) | (b1 << 8) | b2;
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += rest > 1 ? QLatin1Char(kAlphabet[(v >> 6) & 63]) : QLatin1Char('=');
        out += rest > 2 ? QLatin1Char(kAlphabet[v & 63]) : QLatin1Char('=');
    }
}

// Returns -1 for '=', CR, LF and any other character, which the decoder then skips.
int digitValue(ushort c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

QString EncodeBase64Lines(const QByteArray& data) {
    QString out;
    const int size = int(data.size());
    if (size == 0)
        return out;
    // 80 covers the last, shorter line plus the extra break a whole block adds.
    out.reserve(size / kLineBytes * 78 + 80);
    for (int pos = 0; pos < size; pos += kLineBytes) {
        const int n = std::min(kLineBytes, size - pos);
        encodeLine(data.constData() + pos, n, out);
        if (pos + n < size)
            out += QLatin1String("\r\n");
    }
    // For example 5472 bytes (two blocks) end in CRLF, while 5471 bytes do not.
    if (size % kBlockBytes == 0)
        out += QLatin1String("\r\n");
    return out;
}

QByteArray DecodeBase64Loose(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned acc = 0;
    int count = 0;
    for (QChar ch : text) {
        const int d = digitValue(ch.unicode());
        if (d < 0)
            continue;
        acc = (acc << 6) | unsigned(d);
        if (++count == 4) {
            out.append(char((acc >> 16) & 0xFF));
            out.append(char((acc >> 8) & 0xFF));
            out.append(char(acc & 0xFF));
            acc = 0;
            count = 0;
        }
    }
    // Two leftover digits hold 12 bits, so one byte (shift 4); three hold 18, so two bytes (shifts
    // 10 and 2). A single leftover digit is dropped.
    if (count == 2) {
        out.append(char((acc >> 4) & 0xFF));
    } else if (count == 3) {
        out.append(char((acc >> 10) & 0xFF));
        out.append(char((acc >> 2) & 0xFF));
    }
    return out;
}

QString EncodeFileBase64(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString text = EncodeBase64Lines(f.readAll());
    // Every non-empty result ends in CRLF whatever the size; an unreadable file gives a null
    // string and an empty file an empty one.
    if (!text.isEmpty() && !text.endsWith(QLatin1String("\r\n")))
        text += QLatin1String("\r\n");
    return text;
}

bool DecodeBase64ToFile(const QString& text, const QString& path) {
    const QByteArray bytes = DecodeBase64Loose(text);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // commit() does not notice a failed flush of the last buffer.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
