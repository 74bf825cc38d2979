// The HTML fragments written from a rich-text document: the published form
// (inside <div class="qlvd">) and the design form (inside a FONT tag carrying
// the base style), with paragraphs, lists, runs, hyperlinks and tables.
//
// Text is escaped for HTML: "&", "<", ">" and '"' become entities, a
// non-breaking space "&nbsp;", a blank at the start of a line or after
// another blank "&nbsp;" (so the user's spacing shows as typed), a tab four
// "&nbsp;", a line break "<br>"; other control characters are dropped.
// Characters outside ASCII are kept: the page writer encodes them for the
// page's character set. Values inside hyperlink attributes are escaped the
// same way ("&", "<", ">", '"'), so a title or address can never break out of
// its attribute.
#pragma once

#include "richtext/RichTextDocument.h"

#include <QString>

enum class RichHtmlForm { Design, Published };

QString RichTextHtml(const TRichTextDocument& doc, RichHtmlForm form);

// Escapes one run of text (see above); atLineStart tells whether the text
// begins a line, and is updated for the next run.
QString EscapeRichText(const QString& text, bool& atLineStart, bool& afterBlank);
QString EscapeHtmlAttribute(const QString& value);

// Reads every hyperlink's data in the older marker form and writes it back
// in the current TextLinkInfo form. Data already in the current form (it
// starts with a "url=" item) is left as it is.
void ConvertOldTextLinks(TRichTextDocument& doc);
