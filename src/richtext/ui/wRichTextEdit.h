// The text widget of the text and table editors: a QTextEdit over a
// TRichTextDocument whose pasted and dropped hyperlinks are turned into the
// editor's own link data, so that they are written with their addresses.
#pragma once

#include "richtext/RichTextDocument.h"

#include <QTextEdit>

class QMenu;

#include <functional>

class TRichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    TRichTextEdit(TRichTextDocument& doc, QWidget* parent = nullptr);

    // The context menu is built afresh by make at each request and goes when
    // it closes.
    void setContextMenuMaker(std::function<QMenu*()> make);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    TRichTextDocument* m_doc;
};

// Set Hyperlink of both editors: the selection, else the run at the caret,
// gets the link ask gives, starting from the link it already has. False when
// there is nothing to link or ask declined.
bool SetHyperlinkAtCaret(QTextEdit& edit, const std::function<bool(TextLink& link)>& ask,
                         TColor hyperlinkColor);
