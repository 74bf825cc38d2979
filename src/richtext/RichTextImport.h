// Rich text rebuilt from a stored HTML fragment: components that carry their
// HTML but no document form of their own (sites made by hand or by other
// tools, older sites) open in the editors with their content instead of
// empty, so OK never replaces the user's words or table with nothing.
#pragma once

#include "richtext/RichTextDocument.h"

#include <QString>

// Replaces the document's content with the fragment (the published or the
// design form, or plain HTML of the same kind): paragraphs and their
// alignment, line breaks, lists, runs with font, size ("wsN" classes, pixel
// and point sizes), colour, bold, italic, underline, strike-through, raised
// and lowered text, hyperlinks with their title, target and link style
// class, and tables with their border, padding, spacing, colours and cell
// widths. tableWidth is the width in pixels a table with a relative or no
// width is given (its columns share it). The text and hyperlink colours
// stay as the caller set them (they follow the page). False, with the
// document empty, when the fragment holds no content.
bool RichTextFromHtml(TRichTextDocument& doc, const QString& html, int tableWidth);
