// Rich text kept on components: loading a text block's, marquee's or
// table's document for editing, storing the three forms on OK, and the
// rebuild of text blocks, marquees and tables that arrive from imported files.
#pragma once

#include "model/dwWebComponent.h"
#include "richtext/RichTextDocument.h"

#include <QSize>
#include <QString>

// The attributes of the three forms: "rvf", "html", "exporthtml" for text
// blocks and marquees; "editcode", "htmlcode", "exporthtml" for tables.
struct RichTextAttrNames {
    QString form;
    QString design;
    QString published;
};
RichTextAttrNames RichTextAttrNamesFor(int componentType);

// Prepares the document for an edit on a page: the page's "textcolor" (black
// when empty) and "hyperlinkcolor" (unchanged when empty).
void SetPageColors(TRichTextDocument& doc, const QString& textColor,
                   const QString& hyperlinkColor);

// Clears the document and loads the component's stored form. Without a
// readable form the document is rebuilt from the component's stored HTML
// (published form first), so content made elsewhere opens as it shows.
// Without either the document opens empty; false when a damaged form could
// not be replaced by the HTML.
bool LoadComponentRichText(const TXMLWebComponent& component, TRichTextDocument& doc);
// Writes the document form, the design form and the published form.
void StoreComponentRichText(TXMLWebComponent& component, const TRichTextDocument& doc);

// The laid-out width and height of the document's table (0 x 0 without one).
QSize RichTableSize(const TRichTextDocument& doc);

// Rebuilds an imported text block, marquee or table: its stored document
// (the element text for text blocks and marquees, "editcode" for tables) is
// decoded, the fonts of the normal and the hyperlink style become "Arial",
// old link data is converted, and the three forms are written; text blocks
// and marquees then lose their "text" attribute value and element text.
// defaultTextColor is the page's text colour (clNone: black). A document that
// cannot be read leaves the component untouched and gives false.
bool RebuildImportedRichText(TXMLWebComponent& component, TColor defaultTextColor);
