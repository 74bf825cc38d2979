// The rich-text document edited by the text and table editors: a QTextDocument
// with the editor's base styles, the text properties of runs as the HTML
// writer sees them, and the editing operations the editor windows call
// (hyperlinks, lists, symbols, alignment, character formatting).
#pragma once

#include "common/gwCommonFunc.h"
#include "model/cwLinks.h"

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

// Properties of our own kept on Qt's formats.
namespace RichProp {
enum : int {
    // character formats
    Charset = QTextFormat::UserProperty + 1,   // int: character set of a symbol's font
    NoFontSwitch = QTextFormat::UserProperty + 2, // bool: keep the font (inserted symbols)
    LinkFromColor = QTextFormat::UserProperty + 3,     // colour before the run became a link
    LinkFromUnderline = QTextFormat::UserProperty + 4, // underline before it became a link
    // list formats
    ListMarkerFont = QTextFormat::UserProperty + 20,
    ListMarkerSize = QTextFormat::UserProperty + 21,
    ListLeftIndent = QTextFormat::UserProperty + 22,
    ListFirstIndent = QTextFormat::UserProperty + 23,
    ListNumberFormat = QTextFormat::UserProperty + 24,
};
}

enum class RichVAlign : int { Normal = 0, Raised = 1, Lowered = 2 };
enum class RichAlign : int { Left = 0, Right = 1, Center = 2, Justify = 3 };

// Style 0 ("Normal text") is the base of both HTML forms; style 1 ("Jump 1")
// is the first hyperlink style.
struct RichTextStyles {
    QString normalFont = QStringLiteral("Arial");
    int normalSize = 10; // points
    TColor normalColor = clBlack;
    RichVAlign normalVAlign = RichVAlign::Normal;
    QString jumpFont = QStringLiteral("Arial");
    TColor hyperlinkColor = RGBColor(0, 0, 255);
    bool operator==(const RichTextStyles&) const = default;
};

// The text properties of one run, with everything the run does not set
// itself taken from style 0.
struct RichRunStyle {
    QString font;
    int size = 10;
    TColor color = clBlack;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    RichVAlign valign = RichVAlign::Normal;
    bool hyperlink = false;
    QString linkInfo; // TextLinkInfo of a hyperlink run
};

class TRichTextDocument {
public:
    TRichTextDocument();
    TRichTextDocument(const TRichTextDocument&) = delete;
    TRichTextDocument& operator=(const TRichTextDocument&) = delete;

    QTextDocument* document() const { return m_doc.get(); }
    const RichTextStyles& styles() const { return m_styles; }
    void setStyles(const RichTextStyles& styles);
    // The page's text colour (clNone: black) and hyperlink colour (clNone:
    // unchanged), set before each edit.
    void setDefaultTextColor(TColor color);
    void setHyperlinkColor(TColor color);
    // Empties the document; the styles stay.
    void clear();
    bool isEmpty() const;

    RichRunStyle runStyle(const QTextCharFormat& format) const;

private:
    std::unique_ptr<QTextDocument> m_doc;
    RichTextStyles m_styles;
};

// ---- character properties of a format (unset properties read as unset)
QString FormatFontName(const QTextCharFormat& f);
void SetFormatFontName(QTextCharFormat& f, const QString& name);
TColor FormatColor(const QTextCharFormat& f); // clNone when the run sets none
void SetFormatColor(QTextCharFormat& f, TColor color);
RichVAlign FormatVAlign(const QTextCharFormat& f);
void SetFormatVAlign(QTextCharFormat& f, RichVAlign v);
int PointsToPixels(int points); // points × 4 / 3, rounded

// ---- editing operations on a cursor of a TRichTextDocument's document

// Applies one property to the selection (or to the word-less caret format).
void ApplyFontName(QTextCursor& cursor, const QString& name);
// Size text of the size list: a text that is not a whole number applies 10.
void ApplyFontSize(QTextCursor& cursor, const QString& sizeText);
void ApplyFontSize(QTextCursor& cursor, int points);
void ApplyTextColor(QTextCursor& cursor, TColor color);
void ApplyBold(QTextCursor& cursor, bool on);
void ApplyItalic(QTextCursor& cursor, bool on);
// Removing underline leaves hyperlinks underlined.
void ApplyUnderline(QTextCursor& cursor, bool on);
void ApplyVAlign(QTextCursor& cursor, RichVAlign v);
void ApplyAlignment(QTextCursor& cursor, RichAlign align);
RichAlign BlockAlignment(const QTextBlock& block);

// The hyperlink data at the cursor ('' when it is in no hyperlink).
QString LinkInfoAt(const QTextCursor& cursor);
// Selects the stretch of text in one format around the caret (when nothing
// is selected); for a caret in a hyperlink, the whole hyperlinked stretch.
void SelectRunAtCaret(QTextCursor& cursor);
// Sets the link on the selection: an empty url removes the hyperlink instead.
// The text keeps its font and takes the hyperlink colour and underline.
void SetHyperlink(QTextCursor& cursor, const TextLink& link, TColor hyperlinkColor);
// Returns the selection (or the hyperlinked stretch at the caret) to the
// format it had before it became a link (or, when none is recorded, the same
// format without underline, in black), and detaches the link data.
void RemoveHyperlink(QTextCursor& cursor);

// Bulleted and numbered lists of the selected paragraphs. Switching on when
// the first paragraph is already in such a list switches the list off.
bool InBulletList(const QTextBlock& block);
bool InNumberList(const QTextBlock& block);
void ToggleBulletList(QTextCursor& cursor);
void ToggleNumberList(QTextCursor& cursor);

// Inserts a symbol in the current format with the symbol's font and
// character set, then restores the current format for further typing.
void InsertSymbol(QTextCursor& cursor, QChar symbol, const QString& fontName, int charset);
