// The grid of the symbol dialog: which character each cell holds for a
// character set, which sets a font offers, and what a cell reports.
#pragma once

#include <QFontDatabase>
#include <QList>
#include <QString>

#include <vector>

inline constexpr int kSymbolColumns = 28;
inline constexpr int kFirstSymbolCode = 32;
// Character set numbers as a rich-text style stores them.
inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kSymbolCharset = 2;
// The "Unicode" entry of the list.
inline constexpr int kUnicodeCharset = -1;

struct TSymbolCharset {
    int number;
    QString name;
};

// The list of character sets for a font that covers the given writing
// systems: the default entry first when wanted, the one-byte sets the font
// offers, then "Unicode".
std::vector<TSymbolCharset>
CharsetsForWritingSystems(const QList<QFontDatabase::WritingSystem>& systems, bool withDefault);
// The same for an installed font family.
std::vector<TSymbolCharset> FontCharsets(const QString& family, bool withDefault);

// Rows of the grid: 8 for a one-byte set (codes 32 to 255), 2340 for Unicode.
int SymbolRowCount(int charset);
// The code of the cell at row, column: row * 28 + column + 32.
int SymbolCodeAt(int row, int column);

// The text of a code in a character set: one-byte codes go through the
// set's code page, the symbol set keeps the code itself (a symbol font draws
// its pictures there), Unicode codes stand for themselves. Empty when the
// cell holds no character: past 65535, a half of a surrogate pair, a code
// Unicode keeps out of text, a control code, or a byte the code page leaves
// undefined.
QString SymbolText(int charset, int code);
// Whether the cell can be inserted: it holds a character.
bool SymbolInsertable(int charset, int code);
// What the dialog shows for the selected cell: "Character code : 175" for a
// one-byte set, "Character code: Unicode 9731" for Unicode, and
// "(no character)" when the cell holds none.
QString SymbolCodeCaption(int charset, int code);
