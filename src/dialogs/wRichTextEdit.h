// The text widget of the text and table editors: a QTextEdit over a
// TRichTextDocument whose pasted and dropped hyperlinks are turned into the
// editor's own link data, so that they are written with their addresses.
#pragma once

#include "dialogs/RichTextDocument.h"

#include <QTextEdit>

class TRichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    TRichTextEdit(TRichTextDocument& doc, QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    TRichTextDocument* m_doc;
};
