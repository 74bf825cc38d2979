/*
 * Maps a component type to the three attributes its rich text lives in and moves a
 * TRichTextDocument to and from them. Loading tries the encoded form first and falls back to the
 * stored HTML; storing writes all three forms from one document, so they always match. The import
 * rebuild decodes, restyles and then reuses StoreComponentRichText.
 */
#include "richtext/RichTextComponent.h"

#include "richtext/RichTextForm.h"
#include "richtext/RichTextHtml.h"
#include "richtext/RichTextImport.h"
#include "richtext/RichTextTable.h"

#include <algorithm>

RichTextAttrNames RichTextAttrNamesFor(int componentType) {
    // Every type other than a table, including types without rich text, gets the text block names.
    if (componentType == ctTable)
        return {QStringLiteral("editcode"), QStringLiteral("htmlcode"),
                QStringLiteral("exporthtml")};
    return {QStringLiteral("rvf"), QStringLiteral("html"), QStringLiteral("exporthtml")};
}

void SetPageColors(TRichTextDocument& doc, const QString& textColor,
                   const QString& hyperlinkColor) {
    doc.setDefaultTextColor(HtmlToColor(textColor));
    doc.setHyperlinkColor(HtmlToColor(hyperlinkColor));
}

bool LoadComponentRichText(const TXMLWebComponent& component, TRichTextDocument& doc) {
    doc.clear();
    const RichTextAttrNames names = RichTextAttrNamesFor(component.Type());
    const QString form = component.GetAttr(names.form);
    const bool hasForm = !form.trimmed().isEmpty();
    // A form that decodes wins; a failed decode falls through to the HTML.
    if (hasForm && DecodeRichTextForm(doc, form))
        return true;
    // Without a readable document the stored HTML is the content: opening
    // empty would let OK replace it with nothing.
    QString html = component.GetAttr(names.published);
    // The published HTML is preferred; the design HTML is used only when it is blank.
    if (html.trimmed().isEmpty())
        html = component.GetAttr(names.design);
    if (!html.trimmed().isEmpty() &&
        RichTextFromHtml(doc, html, std::max(component.GetIntAttr("width") - 10, 10)))
        return true;
    // No usable HTML: true when there was no form (an empty document is the right content), false
    // when a form existed but neither it nor the HTML could be read.
    return !hasForm;
}

void StoreComponentRichText(TXMLWebComponent& component, const TRichTextDocument& doc) {
    const RichTextAttrNames names = RichTextAttrNamesFor(component.Type());
    component.SetAttr(names.form, EncodeRichTextForm(doc));
    component.SetAttr(names.design, RichTextHtml(doc, RichHtmlForm::Design));
    component.SetAttr(names.published, RichTextHtml(doc, RichHtmlForm::Published));
}

QSize RichTableSize(const TRichTextDocument& doc) {
    QTextTable* table = FirstTable(doc.document());
    return table ? TableLaidOutSize(table) : QSize(0, 0);
}

bool RebuildImportedRichText(TXMLWebComponent& component, TColor defaultTextColor) {
    const int type = component.Type();
    const bool isTable = type == ctTable;
    if (!isTable && type != ctText && type != ctMarquee)
        return false;
    const QString stored = isTable ? component.GetAttr(QStringLiteral("editcode"))
                                   : component.Text();
    TRichTextDocument doc;
    doc.setDefaultTextColor(defaultTextColor);
    // A blank stored document is no error and gives empty forms; a failed decode returns before
    // anything is written.
    if (!stored.trimmed().isEmpty() && !DecodeRichTextForm(doc, stored))
        return false;
    RichTextStyles styles = doc.styles();
    styles.normalFont = QStringLiteral("Arial");
    styles.jumpFont = QStringLiteral("Arial");
    doc.setStyles(styles);
    ConvertOldTextLinks(doc);
    StoreComponentRichText(component, doc);
    // Only text blocks and marquees lose their old text; a table's editcode was just rewritten as
    // its form.
    if (!isTable) {
        component.SetAttr(QStringLiteral("text"), QString());
        component.SetText(QString());
    }
    return true;
}
