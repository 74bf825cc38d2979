// The editors' own document form, kept Base64-encoded in "rvf" (text blocks,
// marquees) and "editcode" (tables): a versioned JSON text holding the base
// styles, lists, paragraphs, runs with their formats and link data, and
// tables with spans, widths, colours, padding, spacing, borders, the tag and
// the cells' last dialog colours.
#pragma once

#include "richtext/RichTextDocument.h"

#include <QByteArray>
#include <QString>

// Version written by this program; newer versions are refused.
constexpr int kRichTextFormVersion = 1;

QByteArray SaveRichTextForm(const TRichTextDocument& doc);
// Replaces the document's content. A damaged or foreign form loads nothing:
// the document is left empty and false is returned. The base font and size
// come from the form; the text and hyperlink colours stay as the caller set
// them (they follow the page).
bool LoadRichTextForm(TRichTextDocument& doc, const QByteArray& form);

// The same, Base64-encoded in lines of 76 characters.
QString EncodeRichTextForm(const TRichTextDocument& doc);
bool DecodeRichTextForm(TRichTextDocument& doc, const QString& base64);
