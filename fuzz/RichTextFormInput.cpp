/*
 * Checks one fuzz input against the rich-text form loader. A refused load must leave no text and
 * no table. An accepted one must give the same design HTML, published HTML and form bytes after it
 * is saved and loaded again. The first table of the reloaded document is then read the way the
 * table editor reads it, and those results are not checked.
 */
#include "RichTextFormInput.h"

#include "richtext/RichTextForm.h"
#include "richtext/RichTextHtml.h"
#include "richtext/RichTextTable.h"

#include <QTextTable>

QString RunRichTextFormInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TRichTextDocument doc;
    if (!LoadRichTextForm(doc, bytes)) {
        if (!doc.isEmpty() || FirstTable(doc.document()) != nullptr)
            return "a refused form left content behind";
        return QString();
    }
    const QString design = RichTextHtml(doc, RichHtmlForm::Design);
    const QString published = RichTextHtml(doc, RichHtmlForm::Published);
    const QByteArray form = SaveRichTextForm(doc);

    TRichTextDocument again;
    if (!LoadRichTextForm(again, form))
        return "a written form does not load";
    if (RichTextHtml(again, RichHtmlForm::Design) != design)
        return "the design form changed across form -> load -> form";
    if (RichTextHtml(again, RichHtmlForm::Published) != published)
        return "the published form changed across form -> load -> form";
    if (SaveRichTextForm(again) != form)
        return "the document form changed across load and save";

    // The table editor's reads of a loaded table.
    if (QTextTable* table = FirstTable(again.document())) {
        // The selection spans every row and column, so the merge test and both dialog readers see
        // the whole table; their return values are dropped.
        TableSelection all;
        all.rows = table->rows();
        all.columns = table->columns();
        CanMergeTableCells(table, all);
        TableDialogValuesOf(TableProps(table));
        CellDialogValuesOf(CellProps(table->cellAt(0, 0)));
    }
    return QString();
}
