/*
 * Maps the symbol dialog's grid cells to characters for one character set, and lists the sets a
 * font offers. The one-byte sets come from the kCodePages table: CharsetsForWritingSystems keeps
 * those whose writing system Offers finds in the font, with "Default" in front when asked and
 * "Unicode" always last. A cell's code comes from SymbolCodeAt. SymbolText turns that code into
 * text, through the set's code page or directly for Unicode, and filters it with Printable.
 * SymbolInsertable and SymbolCodeCaption both rest on SymbolText, so a cell with empty text can be
 * neither inserted nor captioned with a code.
 */
#include "dialogs/SymbolTable.h"

#include <QStringDecoder>

namespace {

// Codes 32 to 255 fill exactly 224 / 28 rows: the last cell, row 7 and column 27, is 7 * 28 + 27 +
// 32 = 255.
constexpr int kOneByteRows = (256 - kFirstSymbolCode) / kSymbolColumns; // 8
// 2340 * 28 = 65520 cells, so the codes run from 32 to 65551; the cells past 65535 get empty text
// from Printable.
constexpr int kUnicodeRows = 2340;

struct CodePage {
    int number;
    const char* name;
    const char* encoding;
};

// The one-byte sets in list order, with the code page that turns their
// codes into Unicode.
const CodePage kCodePages[] = {
    {kAnsiCharset, "Western", "windows-1252"},
    {kSymbolCharset, "Symbol", nullptr},
    {238, "Central European", "windows-1250"},
    {204, "Cyrillic", "windows-1251"},
    {161, "Greek", "windows-1253"},
    {162, "Turkish", "windows-1254"},
    {177, "Hebrew", "windows-1255"},
    {178, "Arabic", "windows-1256"},
    {186, "Baltic", "windows-1257"},
    {163, "Vietnamese", "windows-1258"},
    {222, "Thai", "windows-874"},
};

// An unknown set number gives null, which SymbolText turns into empty text.
const CodePage* FindCodePage(int charset) {
    if (charset == kDefaultCharset)
        charset = kAnsiCharset; // the default set of this system is Western
    for (const CodePage& page : kCodePages)
        if (page.number == charset)
            return &page;
    return nullptr;
}

// Each one-byte set counts as offered when the font covers its script; the four Latin-script sets
// all depend on Latin alone.
bool Offers(const QList<QFontDatabase::WritingSystem>& systems, int charset) {
    using WS = QFontDatabase::WritingSystem;
    auto has = [&](WS ws) { return systems.contains(ws); };
    switch (charset) {
    case kAnsiCharset:
    case 238:
    case 162:
    case 186:
        return has(WS::Latin);
    case kSymbolCharset:
        return has(WS::Symbol);
    case 204:
        return has(WS::Cyrillic);
    case 161:
        return has(WS::Greek);
    case 177:
        return has(WS::Hebrew);
    case 178:
        return has(WS::Arabic);
    case 163:
        return has(WS::Vietnamese);
    case 222:
        return has(WS::Thai);
    default:
        return false;
    }
}

// A cell holds one QChar, so anything past the Basic Multilingual Plane is refused, as are
// surrogate halves and U+FFFD.
bool Printable(char32_t u) {
    if (u > 0xFFFF || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFD)
        return false;
    // Since codes above 0xFFFF are already out, the mask catches exactly 0xFFFE and 0xFFFF.
    if ((u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE) // not characters
        return false;
    // C0 controls below 32 and DEL with the C1 controls 0x7F to 0x9F hold no character.
    return !(u < 0x20 || (u >= 0x7F && u <= 0x9F));
}

} // namespace

std::vector<TSymbolCharset>
CharsetsForWritingSystems(const QList<QFontDatabase::WritingSystem>& systems, bool withDefault) {
    std::vector<TSymbolCharset> list;
    if (withDefault)
        list.push_back({kDefaultCharset, QStringLiteral("Default")});
    for (const CodePage& page : kCodePages)
        if (Offers(systems, page.number))
            list.push_back({page.number, QString::fromLatin1(page.name)});
    list.push_back({kUnicodeCharset, QStringLiteral("Unicode")});
    return list;
}

std::vector<TSymbolCharset> FontCharsets(const QString& family, bool withDefault) {
    return CharsetsForWritingSystems(QFontDatabase::writingSystems(family), withDefault);
}

int SymbolRowCount(int charset) {
    return charset == kUnicodeCharset ? kUnicodeRows : kOneByteRows;
}

int SymbolCodeAt(int row, int column) {
    return row * kSymbolColumns + column + kFirstSymbolCode;
}

QString SymbolText(int charset, int code) {
    // The cast to char16_t loses nothing because Printable has already refused every code above
    // 0xFFFF.
    if (charset == kUnicodeCharset)
        return Printable(char32_t(code)) ? QString(QChar(char16_t(code))) : QString();
    if (code < kFirstSymbolCode || code > 255)
        return QString();
    const CodePage* page = FindCodePage(charset);
    if (!page)
        return QString();
    if (!page->encoding) // the symbol set: the font draws its own picture at the code
        return code == 0x7F ? QString() : QString(QChar(char16_t(code)));
    QStringDecoder decode(page->encoding);
    // A code page the Qt build cannot decode leaves the whole set's cells empty.
    if (!decode.isValid())
        return QString();
    const QString text = decode(QByteArray(1, char(code)));
    // One byte must decode to exactly one printable UTF-16 unit; anything else leaves the cell
    // empty.
    if (text.size() != 1 || !Printable(text.at(0).unicode()))
        return QString();
    return text;
}

bool SymbolInsertable(int charset, int code) {
    return !SymbolText(charset, code).isEmpty();
}

QString SymbolCodeCaption(int charset, int code) {
    if (!SymbolInsertable(charset, code))
        return QStringLiteral("(no character)");
    if (charset == kUnicodeCharset)
        return QStringLiteral("Character code: Unicode %1").arg(code);
    return QStringLiteral("Character code : %1").arg(code);
}
