// Helpers of the rich-text tests: building documents run by run and the
// pieces of the expected fragments.
#pragma once

#include "richtext/RichTextDocument.h"

#include <QString>
#include <QTextCharFormat>

extern const QString kCrLf;

// A cursor at the end of the document (in its last paragraph).
QTextCursor EndOf(TRichTextDocument& doc);
// Starts a new paragraph at the cursor.
void NewParagraph(QTextCursor& cursor);
void AddRun(QTextCursor& cursor, const QString& text, const QTextCharFormat& f = {});
QTextCharFormat Fmt(const QString& font, int points, TColor color, bool bold = false);
// Selects [start, end) of the document.
QTextCursor Selection(TRichTextDocument& doc, int start, int end);

// The design wrapper for style 0: size in points, colour "#RRGGBB", face.
QString DesignOpen(int points, const QString& color, const QString& face);
QString DesignClose();
QString PublishedOpen();
QString PublishedClose();
// One left-aligned paragraph.
QString Div(const QString& inner);
