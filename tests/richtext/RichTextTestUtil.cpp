/*
 * Helpers that build test documents run by run and assemble the HTML fragments the rich-text tests
 * expect. The document builders work through a QTextCursor, and the fragment builders only join
 * strings, so the expected output can be written out piece by piece.
 */
#include "RichTextTestUtil.h"

#include <QTextBlock>

const QString kCrLf = QStringLiteral("\r\n");

QTextCursor EndOf(TRichTextDocument& doc) {
    QTextCursor c(doc.document());
    c.movePosition(QTextCursor::End);
    return c;
}

// Empty block and character formats keep the new paragraph from taking on the formatting of the
// one before.
void NewParagraph(QTextCursor& cursor) { cursor.insertBlock(QTextBlockFormat(), QTextCharFormat()); }

QTextCharFormat Fmt(const QString& font, int points, TColor color, bool bold) {
    QTextCharFormat f;
    // Each attribute is set only when given: an empty font name, a size of 0 or less, clNone, or
    // false for bold leave it unset, so it inherits.
    if (!font.isEmpty())
        SetFormatFontName(f, font);
    if (points > 0)
        f.setFontPointSize(points);
    if (color != clNone)
        SetFormatColor(f, color);
    if (bold)
        f.setFontWeight(QFont::Bold);
    return f;
}

void AddRun(QTextCursor& cursor, const QString& text, const QTextCharFormat& f) {
    cursor.insertText(text, f);
}

QTextCursor Selection(TRichTextDocument& doc, int start, int end) {
    QTextCursor c(doc.document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    return c;
}

QString DesignOpen(int points, const QString& color, const QString& face) {
    // Points are turned into pixels as points * 4 / 3, rounded: 10 points give 13px and 14 give
    // 19px.
    return "<FONT" + QString(" style=\"font-size:") + QString::number(qRound(points * 4 / 3.0)) +
           "px\"" + " color=\"" + color + "\"" + " face=\"" + face + "\"" + ">";
}
QString DesignClose() { return "</FONT>"; }
QString PublishedOpen() { return "<div class=\"qlvd\">"; }
QString PublishedClose() { return "</div>"; }
// Each paragraph is written followed by CRLF.
QString Div(const QString& inner) { return "<div>" + inner + "</div>" + kCrLf; }
