#include "dialogs/wRichTextEdit.h"

#include "dialogs/RichTextHtml.h"

TRichTextEdit::TRichTextEdit(TRichTextDocument& doc, QWidget* parent)
    : QTextEdit(parent), m_doc(&doc) {
    setDocument(doc.document());
    setAcceptRichText(true);
}

void TRichTextEdit::insertFromMimeData(const QMimeData* source) {
    QTextEdit::insertFromMimeData(source);
    // Links from other programs carry a bare address; links already in our
    // form are left as they are.
    ConvertOldTextLinks(*m_doc);
}
