/*
 * Escapes and formats text for HTML, JavaScript and CSS, replaces and fills in strings, turns line
 * breaks into CR LF, and encodes page text into bytes. For encoding, a page is cut into markup and
 * the content of script and style elements. Markup becomes ASCII with numeric references. Content
 * is written in the page's charset where a character survives the round trip, and as references
 * where it does not. Long segments are handled in pieces of at most kPieceChars characters.
 * PageTextEncoder keeps one CrLfJoiner across its feed calls, so line breaks stay whole between
 * pieces, and finish must follow the last feed.
 */
#include "html/gwHtmlText.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Replaces &, < and > with entities, and " only when quotes is set; a single quote always passes
// through, so attribute values built this way need double quotes around them. Example: a<"b" gives
// a&lt;&quot;b&quot; with quotes and a&lt;"b" without.
QString Escape(const QString& text, bool quotes) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            if (quotes)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QString HtmlAttrEscape(const QString& text) {
    return Escape(text, true);
}

QString HtmlTextEscape(const QString& text) {
    return Escape(text, false);
}

// Puts a backslash before each backslash and single quote, and turns CR and LF into \r and \n, so
// the text fits a single-quoted script string. The result is then attribute-escaped for the
// double-quoted attribute around it. Example: it's gives it\'s.
QString JsStringInAttr(const QString& text) {
    QString js;
    js.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            js += QLatin1Char('\\');
        if (c == QLatin1Char('\r'))
            js += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            js += QLatin1String("\\n");
        else
            js += c;
    }
    return HtmlAttrEscape(js);
}

// The text comes back unquoted only when every character is a letter, digit or one of # % . - _ +
// ,. Example: 12% stays 12%, while a b becomes "a b". Empty text counts as plain and comes back
// empty, with no quotes.
QString BareAttrValue(const QString& text) {
    bool plain = true;
    for (QChar c : text) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '#' || u == '%' || u == '.' || u == '-' ||
                        u == '_' || u == '+' || u == ',';
        if (!ok) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    return QLatin1Char('"') + HtmlAttrEscape(text) + QLatin1Char('"');
}

QString CssUrlValue(const QString& address) {
    bool plain = true;
    for (QChar c : address)
        if (c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(')') ||
            c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('\\') ||
            c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char(';')) {
            plain = false;
            break;
        }
    if (plain)
        return address;
    QString css;
    for (QChar c : address) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            css += QLatin1Char('\\');
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        css += c;
    }
    return QLatin1Char('\'') + HtmlAttrEscape(css) + QLatin1Char('\'');
}

// Quotes, backslashes, < > & and control characters become CSS hex escapes, each ended by a space
// so a following hex digit is not read into the escape. Example: a"b gives "a\22 b".
QString CssStringInSheet(const QString& text) {
    QString css = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char('&') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            css += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
        else
            css += c;
    }
    return css + QLatin1Char('"');
}

// The text is returned unchanged when it is empty, when oldText is empty, or when oldText is
// longer than the text. Matches do not overlap, because scanning resumes after each one. With all
// false, only the first match is replaced and the rest is copied.
QString FastReplace(const QString& text, const QString& oldText, const QString& newText, bool all,
                    bool ignoreCase) {
    const qsizetype n = text.size();
    const qsizetype m = oldText.size();
    if (n == 0 || m == 0 || n < m)
        return text;
    // The buffer starts at the size the result is likely to need and grows by
    // half when a replacement does not fit.
    qsizetype capacity = n;
    // The capacity guess scales with the growth ratio and is capped at ten times the input.
    // Example: n=100, m=2, newText of 5 gives 250.
    if (newText.size() > m)
        capacity = std::min<qsizetype>(n * newText.size() / m, n * 10);
    QString out;
    out.reserve(capacity);
    const QChar* src = text.constData();
    QString pattern = oldText;
    // Case is ignored by upper-casing the pattern once and each compared text character, one QChar
    // at a time.
    if (ignoreCase)
        for (QChar& c : pattern)
            c = c.toUpper();
    const QChar* pat = pattern.constData();
    qsizetype i = 0;
    bool replacing = true;
    while (i < n) {
        bool match = false;
        if (replacing && i + m <= n) {
            match = true;
            for (qsizetype k = 0; k < m; ++k) {
                const QChar c = ignoreCase ? src[i + k].toUpper() : src[i + k];
                if (c != pat[k]) {
                    match = false;
                    break;
                }
            }
        }
        if (match) {
            // Growth is at least newText's size, so a single replacement always fits after one
            // reserve.
            if (out.size() + newText.size() > out.capacity())
                out.reserve(out.capacity() +
                            std::max<qsizetype>(out.capacity() / 2, newText.size()));
            out += newText;
            i += m;
            if (!all)
                replacing = false;
        } else {
            out += src[i];
            ++i;
        }
    }
    return out;
}

// The template must hold exactly one %d; %% gives a literal %. A second %d, any other % sequence,
// a trailing % or no %d at all throws HtmlWriteError naming what. Example: "Page %d" with 3 gives
// "Page 3".
QString FormatOneInteger(const QString& templ, int value, const QString& what) {
    QString out;
    int filled = 0;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        const QChar c = templ[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        const QChar next = i + 1 < templ.size() ? templ[i + 1] : QChar();
        if (next == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else if (next == QLatin1Char('d') && filled == 0) {
            out += QString::number(value);
            ++filled;
            ++i;
        } else {
            throw HtmlWriteError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(what));
        }
    }
    if (filled != 1)
        throw HtmlWriteError(
            QStringLiteral("Format '%1' invalid or incompatible with argument").arg(what));
    return out;
}

// Each %s takes the next argument in order; a %s with no argument left adds nothing, and unused
// arguments are ignored. %% gives %, and any other % is copied as it stands.
QString FormatStrings(const QString& templ, const QStringList& args) {
    QString out;
    out.reserve(templ.size());
    int next = 0;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        const QChar c = templ[i];
        const QChar after = i + 1 < templ.size() ? templ[i + 1] : QChar();
        if (c == QLatin1Char('%') && after == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else if (c == QLatin1Char('%') && after == QLatin1Char('s')) {
            if (next < args.size())
                out += args[next];
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// CR LF, a lone CR and a lone LF each become one CR LF, and a non-empty result always ends with CR
// LF. Example: "a\nb" gives "a\r\nb\r\n". Empty text stays empty, with no break added.
QString JoinLinesCrLf(const QString& text) {
    if (text.isEmpty())
        return QString("");
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    if (!out.endsWith(QLatin1String("\r\n")))
        out += QLatin1String("\r\n");
    return out;
}

// The file is read whole as UTF-8. A file that cannot be opened throws HtmlWriteError with the
// path and Qt's error text.
QString ReadTextLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw HtmlWriteError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return JoinLinesCrLf(QString::fromUtf8(f.readAll()));
}

namespace {

// Writes a decimal numeric reference. Example: code 233 gives &#233;.
void AppendReference(QByteArray& out, char32_t code) {
    out += "&#";
    out += QByteArray::number(uint(code));
    out += ';';
}

// Blank or empty names count as ISO-8859-1, and the name is compared after trimming and
// lower-casing.
bool IsLatin1Name(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == QLatin1String("iso-8859-1") || n == QLatin1String("iso8859-1") ||
           n == QLatin1String("iso_8859-1") || n == QLatin1String("latin1") ||
           n == QLatin1String("latin-1") || n == QLatin1String("l1");
}

// Characters that round-trip through the encoder are written as its bytes,
// the others as references.
QByteArray EncodeWith(QStringView text, const QString& charset) {
    // An unknown charset name gives an empty array, which EncodeForCharset takes as failure. The
    // whole text is tried first; only when encoding it and decoding it back does not reproduce it
    // is the text done character by character.
    const QByteArray name = charset.trimmed().toLatin1();
    QStringEncoder whole(name.constData(), QStringConverter::Flag::Stateless);
    QStringDecoder back(name.constData(), QStringConverter::Flag::Stateless);
    if (!whole.isValid() || !back.isValid())
        return QByteArray();
    QByteArray bytes = whole.encode(text);
    if (!whole.hasError()) {
        const QString again = back.decode(bytes);
        if (!back.hasError() && again == text)
            return bytes;
    }
    QByteArray out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        const QStringView one = text.mid(i, len);
        const char32_t code =
            len == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        if (code < 0x80) {
            out += char(code);
        } else {
            // A fresh encoder and decoder for each character keep an error from one character from
            // affecting the next.
            QStringEncoder enc(name.constData(), QStringConverter::Flag::Stateless);
            QStringDecoder dec(name.constData(), QStringConverter::Flag::Stateless);
            const QByteArray b = enc.encode(one);
            const QString round = dec.decode(b);
            if (!enc.hasError() && !dec.hasError() && round == one && !b.isEmpty())
                out += b;
            else
                AppendReference(out, code);
        }
        i += len;
    }
    return out;
}

// With latin1, characters up to 0xFF are written as single bytes, otherwise only ASCII is; C1
// controls always become references. Example: é is byte 0xE9 with latin1 and &#233; without. A
// surrogate pair becomes one reference to its code point, and an unpaired surrogate a reference to
// its own value.
QByteArray EncodeAsciiReferences(QStringView text, bool latin1) {
    QByteArray out;
    out.reserve(text.size() + 16);
    const uint top = latin1 ? 0xFF : 0x7F;
    // C1 controls are never meant as text; browsers would read their bytes
    // as Windows-1252 characters.
    const auto plain = [top](char16_t c) { return c <= top && !(c >= 0x80 && c < 0xA0); };
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        // A run of characters that stand for themselves is copied in one go.
        qsizetype end = i;
        // Surrogates are above 0xFF, so they never count as plain and always reach the reference
        // path below.
        while (end < size && plain(chars[end]))
            ++end;
        if (end > i) {
            const qsizetype at = out.size();
            out.resize(at + (end - i));
            char* dst = out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *dst++ = char(chars[k]);
            i = end;
            continue;
        }
        char32_t code = chars[i];
        if (QChar::isHighSurrogate(code) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1])) {
            code = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
            ++i;
        }
        AppendReference(out, code);
        ++i;
    }
    return out;
}

} // namespace

// Latin-1 names skip the converter. An empty result for non-empty text means the charset was not
// usable, and the text falls back to pure ASCII with references.
QByteArray EncodeForCharset(QStringView text, const QString& charset) {
    if (IsLatin1Name(charset))
        return EncodeAsciiReferences(text, true);
    QByteArray bytes = EncodeWith(text, charset);
    if (bytes.isEmpty() && !text.isEmpty())
        return EncodeAsciiReferences(text, false);
    return bytes;
}

namespace {

// Where tag (ASCII, lower case, starting with '<') first stands in html from
// from on, in any case; -1 when nowhere. A search for '<' finds the places to
// compare: a search ignoring case compared every character, and the pages
// are searched twice over.
qsizetype IndexOfTag(QStringView html, QLatin1StringView tag, qsizetype from) {
    // last keeps every compared index inside html. Comparison starts at k=1 because the search
    // already matched '<', and only ASCII capitals are folded.
    const qsizetype last = html.size() - tag.size();
    for (qsizetype at = html.indexOf(u'<', from); at >= 0 && at <= last;
         at = html.indexOf(u'<', at + 1)) {
        qsizetype k = 1;
        while (k < tag.size()) {
            const char16_t c = html[at + k].unicode();
            const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            if (lower != tag[k].unicode())
                break;
            ++k;
        }
        if (k == tag.size())
            return at;
    }
    return -1;
}

// Where the raw text element opening at from ends: the start of its closing
// tag ("</script" or "</style", any case), or the end of the text.
qsizetype RawTextEnd(QStringView html, qsizetype from, QLatin1String closing) {
    const qsizetype at = IndexOfTag(html, closing, from);
    return at < 0 ? html.size() : at;
}

// Pieces of a large text are encoded one at a time, so the page is never
// held a second time in full.
constexpr qsizetype kPieceChars = qsizetype(1) << 20;

// Line breaks (CR LF, LF, CR) made CR LF across pieces: a CR ending one piece
// and the LF starting the next are one break.
class CrLfJoiner {
public:
    // m_afterCr carries a CR that ended the previous call, so an LF opening this call is dropped.
    // Example: "a\r" then "\nb" gives "a\r\n", then "b".
    QString join(QStringView text) {
        QString out;
        out.reserve(text.size() + text.size() / 16 + 2);
        const QChar* chars = text.data();
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size;) {
            // The text between line breaks is copied a run at a time.
            qsizetype end = i;
            while (end < size && chars[end] != QLatin1Char('\r') && chars[end] != QLatin1Char('\n'))
                ++end;
            if (end > i) {
                out.append(chars + i, end - i);
                m_afterCr = false;
                i = end;
                continue;
            }
            const QChar c = chars[i++];
            if (c == QLatin1Char('\n') && m_afterCr) {
                m_afterCr = false;
                continue;
            }
            m_afterCr = c == QLatin1Char('\r');
            out += QLatin1String("\r\n");
        }
        // An empty result, such as that swallowed LF alone, leaves m_endsWithBreak as the previous
        // call left it.
        if (!out.isEmpty())
            m_endsWithBreak = out.endsWith(QLatin1String("\r\n"));
        return out;
    }
    bool endsWithBreak() const { return m_endsWithBreak; }

private:
    // True when the last character handled was a CR, so a following LF belongs to the same break.
    bool m_afterCr = false;
    // Whether the last non-empty output ended in CR LF; finish reads it to decide on the final
    // break.
    bool m_endsWithBreak = false;
};

// The page's segments in order: markup (false) and the content of <script>
// and <style> elements (true), as views into html.
void ForEachPageSegment(QStringView html, const std::function<void(QStringView, bool)>& segment) {
    // -2 means not yet searched and -1 means no such tag remains. Whichever of the two tags comes
    // first is handled next. Example: "<p><script>x</script>" gives markup "<p><script>", content
    // "x", then markup "</script>".
    static const QLatin1String kScript("<script"), kStyle("<style");
    qsizetype pos = 0;
    // The next of each tag is found once and kept until passed, so a page of
    // many scripts is scanned once, not once per script.
    qsizetype script = -2, style = -2;
    while (pos < html.size()) {
        if (script != -1 && script < pos)
            script = IndexOfTag(html, kScript, pos);
        if (style != -1 && style < pos)
            style = IndexOfTag(html, kStyle, pos);
        qsizetype open = script;
        QLatin1String closing("</script");
        if (style >= 0 && (open < 0 || style < open)) {
            open = style;
            closing = QLatin1String("</style");
        }
        if (open < 0) {
            segment(html.mid(pos), false);
            return;
        }
        // The tag itself is markup; what follows up to the closing tag is not.
        const qsizetype tagEnd = html.indexOf(QLatin1Char('>'), open);
        // With no closing '>', the rest of the page is markup and the content segment is empty,
        // which ends the loop.
        const qsizetype bodyStart = tagEnd < 0 ? html.size() : tagEnd + 1;
        segment(html.mid(pos, bodyStart - pos), false);
        const qsizetype bodyEnd = RawTextEnd(html, bodyStart, closing);
        segment(html.mid(bodyStart, bodyEnd - bodyStart), true);
        pos = bodyEnd;
    }
}

// text cut into pieces of at most kPieceChars, never between the halves of
// a surrogate pair.
void ForEachPiece(QStringView text, const std::function<void(QStringView)>& piece) {
    // A cut that would end on a high surrogate with more text after it is moved back one
    // character, keeping the pair together. Empty text gives no pieces.
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype len = std::min(kPieceChars, text.size() - pos);
        if (pos + len < text.size() && text[pos + len - 1].isHighSurrogate() && len > 1)
            --len;
        piece(text.mid(pos, len));
        pos += len;
    }
}

// Only script and style content uses the page charset; markup is always ASCII with references.
QByteArray EncodeSegment(QStringView text, bool raw, const QString& charset) {
    return raw ? EncodeForCharset(text, charset) : EncodeAsciiReferences(text, false);
}

} // namespace

// Line breaks are left as they are; each segment's pieces are encoded and appended in page order.
QByteArray EncodePageText(const QString& html, const QString& charset) {
    QByteArray out;
    out.reserve(html.size() + 64);
    ForEachPageSegment(html, [&](QStringView text, bool raw) {
        ForEachPiece(text, [&](QStringView piece) { out += EncodeSegment(piece, raw, charset); });
    });
    return out;
}

// Holds the joiner whose state must outlive each feed call.
struct PageTextEncoder::Lines {
    CrLfJoiner joiner;
};

PageTextEncoder::PageTextEncoder(const QString& charset, PageBytesSink sink)
    : m_charset(charset), m_sink(std::move(sink)), m_lines(std::make_unique<Lines>()) {}

PageTextEncoder::~PageTextEncoder() = default;

// Empty pieces are ignored and do not count as fed. Each part is joined to CR LF before encoding,
// so the breaks come out as ASCII bytes in either kind of segment. Segments are found within each
// fed piece on its own.
void PageTextEncoder::feed(QStringView piece) {
    if (piece.isEmpty())
        return;
    m_fed = true;
    ForEachPageSegment(piece, [&](QStringView text, bool raw) {
        ForEachPiece(text, [&](QStringView part) {
            const QString joined = m_lines->joiner.join(part);
            if (!joined.isEmpty())
                m_sink(EncodeSegment(joined, raw, m_charset));
        });
    });
}

// Adds the final CR LF only when something was fed and the output so far did not end in a break;
// an encoder never fed writes nothing.
void PageTextEncoder::finish() {
    if (m_fed && !m_lines->joiner.endsWithBreak())
        m_sink(QByteArrayLiteral("\r\n"));
}

// Handles a whole page in one feed followed by finish.
void EncodePageLines(QStringView html, const QString& charset, const PageBytesSink& sink) {
    PageTextEncoder encoder(charset, sink);
    encoder.feed(html);
    encoder.finish();
}
