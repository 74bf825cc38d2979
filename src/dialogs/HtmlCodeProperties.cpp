/*
 * Converts the "script" text of an HTML code component between its stored form, with CR LF after
 * each line, and the editor's form, with plain line feeds. It also decodes the files opened into
 * the editor. WriteHtmlCode passes the editor text through HtmlCodeFromEditor, which first
 * normalises it with HtmlCodeToEditor, and compares the result with the stored attribute to report
 * a change. DecodeTextFile tries a marked UTF-16 or UTF-32 decoding first, then UTF-8, then
 * Latin-1.
 */
#include "dialogs/HtmlCodeProperties.h"

#include "model/dwWebComponent.h"

#include <QStringDecoder>
#include <QStringList>

const char* const kHtmlCodeOpenFilter =
    "Text Files (*.txt)|*.txt|Html Files (*.htm, *.html)|*.htm;*.html|All Files (*.*)|*.*";

namespace {

// Strips only spaces and tabs from the end, so leading blanks and other whitespace stay; "a \t"
// gives "a".
QString trimRight(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == QLatin1Char(' ') || line[end - 1] == QLatin1Char('\t')))
        --end;
    return line.left(end);
}

} // namespace

QString HtmlCodeToEditor(const QString& stored) {
    QString text = stored;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString HtmlCodeFromEditor(const QString& text) {
    QString lf = HtmlCodeToEditor(text);
    if (lf.isEmpty())
        return QString();
    // Without this chop, a text ending in a line break would split into an extra empty last line;
    // "a\n" gives the lines {"a"} and is stored as "a\r\n", not "a\r\n\r\n".
    if (lf.endsWith(QLatin1Char('\n')))
        lf.chop(1);
    QStringList lines = lf.split(QLatin1Char('\n'));
    QString out;
    for (const QString& line : lines)
        out += trimRight(line) + QLatin1String("\r\n");
    return out;
}

QString ReadHtmlCode(const TXMLWebComponent& c) {
    return HtmlCodeToEditor(c.GetAttr("script"));
}

bool WriteHtmlCode(TXMLWebComponent& c, const QString& editorText) {
    const QString stored = HtmlCodeFromEditor(editorText);
    // The comparison must come before SetAttr, since afterwards the attribute would always read
    // equal.
    const bool changed = c.GetAttr("script") != stored;
    c.SetAttr("script", stored);
    return changed;
}

QString DecodeTextFile(const QByteArray& bytes) {
    // A "Unicode" text file (UTF-16 or UTF-32 with its byte order mark) read
    // as Latin-1 would be garbage full of NULs, cut at the first on saving.
    const std::optional<QStringConverter::Encoding> marked =
        QStringConverter::encodingForData(bytes);
    const bool wide32 = marked == QStringConverter::Utf32LE || marked == QStringConverter::Utf32BE;
    // Only a byte order mark other than UTF-8's is tried here, and only when the length is a whole
    // number of code units (4 bytes for UTF-32, 2 for UTF-16); a 5-byte marked UTF-16 file falls
    // through to UTF-8.
    if (marked && *marked != QStringConverter::Utf8 && bytes.size() % (wide32 ? 4 : 2) == 0) {
        QStringDecoder wide(*marked, QStringDecoder::Flag::Stateless);
        QString text = wide.decode(bytes);
        if (!wide.hasError()) {
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    // Latin-1 maps every byte to a character, so this last step always gives text.
    return QString::fromLatin1(bytes);
}
